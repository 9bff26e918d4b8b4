#include "gui/editor/check_list_model.h"

namespace swivelton {

CheckListModel::CheckListModel(CheckList& list, QObject* parent) : QAbstractListModel(parent), m_list(list) {}

int CheckListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_list.size());
}

QVariant CheckListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CheckItem& item = m_list.at(static_cast<std::size_t>(index.row()));
    if (role == Qt::DisplayRole)
        return QString::fromStdString(m_list.listText(static_cast<std::size_t>(index.row())));
    if (role == Qt::CheckStateRole)
        return item.checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool CheckListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    m_list.setChecked(static_cast<std::size_t>(index.row()), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit checkToggled();
    return true;
}

Qt::ItemFlags CheckListModel::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

void CheckListModel::reload() {
    beginResetModel();
    endResetModel();
}

bool CheckListModel::appendLine(const std::string& line) {
    const int row = rowCount();
    if (m_list.size() >= CheckList::MaxItems)
        return false;
    beginInsertRows({}, row, row);
    m_list.append(line, true);
    endInsertRows();
    return true;
}

void CheckListModel::replaceLine(int row, const std::string& line) {
    m_list.setLine(static_cast<std::size_t>(row), line);
    emit dataChanged(index(row), index(row), {Qt::DisplayRole});
}

void CheckListModel::removeLine(int row) {
    beginRemoveRows({}, row, row);
    m_list.remove(static_cast<std::size_t>(row));
    endRemoveRows();
}

} // namespace swivelton

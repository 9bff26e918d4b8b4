/*
 * Presents a CheckList, held by reference, to Qt's views and keeps its own row count, so that
 * views learn of a change only when it is announced. Edits made through the model change the list
 * and notify the views together; after a direct change to the list, reload() must run before the
 * model is used further. The list must outlive the model.
 */
#include "gui/editor/check_list_model.h"

namespace swivelton {

CheckListModel::CheckListModel(CheckList& list, QObject* parent)
    : QAbstractListModel(parent), m_list(list), m_rows(static_cast<int>(list.size())) {}

int CheckListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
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
    // Emitted only here, so appending, replacing or reloading lines does not count as a user's
    // tick.
    emit checkToggled();
    return true;
}

Qt::ItemFlags CheckListModel::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

bool CheckListModel::reload() {
    // Kept from before the reset for the comparison below: going from 3 lines to 5 returns true, 5
    // to 5 or 5 to 4 false.
    const int before = m_rows;
    beginResetModel();
    m_rows = static_cast<int>(m_list.size());
    endResetModel();
    return m_rows > before;
}

bool CheckListModel::appendLine(const std::string& line) {
    const int row = rowCount();
    // Refused before beginInsertRows, so a full list never leaves the views with an insertion
    // begun but not ended.
    if (m_list.size() >= CheckList::MaxItems)
        return false;
    beginInsertRows({}, row, row);
    m_list.append(line, true);
    ++m_rows;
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
    --m_rows;
    endRemoveRows();
}

} // namespace swivelton

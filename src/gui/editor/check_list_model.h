#pragma once

#include "config/check_list.h"

#include <QAbstractListModel>

namespace swivelton {

// Shows a Run or Terminate list: each row is an item's ListText with its check mark.
class CheckListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CheckListModel(CheckList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // After the list was changed behind the model's back (a load, lines appended); true when it has more lines
    // than the model showed before.
    bool reload();

    // A new line, checked, at the end; false when the list is full.
    bool appendLine(const std::string& line);
    // Another line in the row's place; the check mark stays.
    void replaceLine(int row, const std::string& line);
    void removeLine(int row);

    CheckList& list() { return m_list; }

signals:
    // The user ticked or unticked an item.
    void checkToggled();

private:
    CheckList& m_list;
    // The rows the views know of: the list may have changed behind the model's back until reload() tells them.
    int m_rows;
};

} // namespace swivelton

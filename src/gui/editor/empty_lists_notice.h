#pragma once

#include <QDialog>

namespace swivelton {

// The notice that neither list has a line to toggle, with a word on how the tray icon is used.
class EmptyListsNotice : public QDialog {
    Q_OBJECT
public:
    explicit EmptyListsNotice(QWidget* parent = nullptr);

    // Shows the notice modally until OK.
    void showNotice();

    static QString text();
};

} // namespace swivelton

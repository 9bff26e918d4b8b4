#pragma once

#include "gui/common/notice_window.h"

#include <memory>

namespace Ui {
class AutoAddConfirmation;
}

namespace swivelton {

// Says what AutoAdd will do, with its warnings, before it runs.
class AutoAddConfirmation : public NoticeWindow {
    Q_OBJECT
public:
    explicit AutoAddConfirmation(QWidget* parent = nullptr);
    ~AutoAddConfirmation() override;

    // Shows the window modally; true when the user chose to run AutoAdd.
    bool confirm();

    static QString introduction();
    static QString warnings();

private:
    std::unique_ptr<Ui::AutoAddConfirmation> m_ui;
};

} // namespace swivelton

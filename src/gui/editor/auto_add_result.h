#pragma once

#include "gui/common/notice_window.h"

#include <memory>

namespace Ui {
class AutoAddResult;
}

namespace swivelton {

// Tells what AutoAdd added and how to try the new entries.
class AutoAddResult : public NoticeWindow {
    Q_OBJECT
public:
    explicit AutoAddResult(QWidget* parent = nullptr);
    ~AutoAddResult() override;

    // Shows the window modally until OK.
    void showResult(int processesAdded, int programsAdded);

    static QString headline(int processesAdded, int programsAdded);
    static QString explanation();

private:
    std::unique_ptr<Ui::AutoAddResult> m_ui;
};

} // namespace swivelton

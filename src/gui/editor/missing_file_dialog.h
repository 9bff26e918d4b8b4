#pragma once

#include "gui/common/notice_window.h"

#include <memory>
#include <string>

namespace Ui {
class MissingFileDialog;
}

namespace swivelton {

// Asks what to do about a configuration file that is registered to start at login but no longer exists.
class MissingFileDialog : public NoticeWindow {
    Q_OBJECT
public:
    enum class Choice { Browse, Delete, Ignore };
    struct Answer {
        Choice choice = Choice::Ignore;
        // For Browse, the file picked; empty when the file dialog was cancelled.
        std::string file;
    };

    explicit MissingFileDialog(QWidget* parent = nullptr);
    ~MissingFileDialog() override;

    // Shows the window with Ignore preselected until OK; for Browse then the file dialog.
    Answer ask(const std::string& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::MissingFileDialog> m_ui;
};

} // namespace swivelton

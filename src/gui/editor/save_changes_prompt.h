#pragma once

#include "gui/common/notice_window.h"

#include <memory>

namespace Ui {
class SaveChangesPrompt;
}

namespace swivelton {

// Offers to save a changed configuration before it is left.
class SaveChangesPrompt : public NoticeWindow {
    Q_OBJECT
public:
    // Yes: save first. No: go on without saving. Cancel: abandon what was asked for.
    enum class Answer { Yes, No, Cancel };

    explicit SaveChangesPrompt(QWidget* parent = nullptr);
    ~SaveChangesPrompt() override;

    // Shows the question modally; Esc and closing the window answer Cancel.
    Answer ask();

    QString text() const;

private:
    std::unique_ptr<Ui::SaveChangesPrompt> m_ui;
};

} // namespace swivelton

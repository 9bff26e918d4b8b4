#pragma once

#include "gui/common/notice_window.h"

#include <memory>

namespace Ui {
class FirstEntryHint;
}

namespace swivelton {

// The hint shown before the first new entry of a list: it points to the quicker way of adding a process to
// terminate together with a line that starts it again. Its "don't show this hint again" box keeps its state
// between showings.
class FirstEntryHint : public NoticeWindow {
    Q_OBJECT
public:
    enum class Kind { Program, Process };

    explicit FirstEntryHint(Kind kind, QWidget* parent = nullptr);
    ~FirstEntryHint() override;

    // Shows the hint modally. Whichever way it was closed: whether "don't show this hint again" is ticked.
    bool ask();
    // The same, with the entry dialog standing behind the hint while it shows.
    bool askOver(QWidget& entryDialog);

    // The hint's text: paragraphs separated by an empty line, list items on lines of their own.
    static QString text(Kind kind);

private:
    Kind m_kind;
    std::unique_ptr<Ui::FirstEntryHint> m_ui;
};

} // namespace swivelton

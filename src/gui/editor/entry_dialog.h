#pragma once

#include "gui/editor/first_entry_hint.h"

#include <QDialog>

#include <string>
#include <string_view>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace swivelton {

class HelpTopics;
class ProcessPicking;

// What the Run-list and the Terminate-list entry dialogs share: no system buttons, OK, Cancel and Help, the
// button that picks a running process into a field, the first-entry hint before an Add, and the fields read and
// written as parts of an entry line.
class EntryDialog : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { Add, Edit };

protected:
    // showHint is the setting that lets the first-entry hint show before an Add; the dialog clears it when the
    // hint is dismissed with "don't show this hint again" ticked.
    EntryDialog(FirstEntryHint::Kind hintKind, ProcessPicking& picker, HelpTopics& help, bool& showHint,
                QWidget* parent);

    // Wires the buttons of the form; call once it is built. The pick button puts the picked entry text into
    // target, the list refreshed first when refreshFirst. The dialog then takes the size its content needs.
    void setUpButtons(QPushButton* ok, QPushButton* cancel, QPushButton* help, int helpContext,
                      QToolButton* pickProcess, QLineEdit* target, bool refreshFirst);

    // Before an Add while showHint is set: the first-entry hint, with this dialog standing behind it.
    void showHintBefore(Purpose purpose);
    // Shows the dialog modally, or takes the answer given in advance. True on OK.
    bool showAndWait();

    // Wrapped texts take more lines as the dialog narrows: its height follows.
    void resizeEvent(QResizeEvent* event) override;
    // After a wrapped text changed.
    void fitHeightToWidth();

    // A field's text. A pasted or picked text (a window title) can hold line breaks; in a saved line they would
    // start new lines of the configuration file, so they become blanks.
    static std::string fieldText(const QLineEdit* edit);
    static void setFieldText(QLineEdit* edit, const std::string& text);
    // " {tag value}" with braces in the value made "?"; nothing when the field holds no characters (blanks count).
    static std::string valueOption(std::string_view tag, const QLineEdit* edit);

private:
    ProcessPicking& m_picker;
    HelpTopics& m_help;
    bool& m_showHint;
    FirstEntryHint* m_hint;
};

} // namespace swivelton

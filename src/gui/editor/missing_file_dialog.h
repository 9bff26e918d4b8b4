#pragma once

#include <QDialog>
#include <QList>

#include <string>

class QPlainTextEdit;
class QRadioButton;

namespace swivelton {

// Asks what to do about a configuration file that is registered to start at login but no longer exists.
class MissingFileDialog : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Browse, Delete, Ignore };
    struct Answer {
        Choice choice = Choice::Ignore;
        // For Browse, the file picked; empty when the file dialog was cancelled.
        std::string file;
    };

    explicit MissingFileDialog(QWidget* parent = nullptr);

    // Shows the window with Ignore preselected until OK; for Browse then the file dialog.
    Answer ask(const std::string& name);

    // Tests answer the next window in advance.
    static void setNextChoice(Choice choice);

private:
    QPlainTextEdit* Memo3;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;

    static QList<Choice> s_choices;
};

} // namespace swivelton

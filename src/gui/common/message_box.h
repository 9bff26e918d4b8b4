#pragma once

#include "config/message_sink.h"

#include <QList>
#include <QMessageBox>
#include <QStringList>

#include <optional>

namespace swivelton {

// Every modal message box of the program goes through here, captioned "Swivelton" unless a caption is given. Tests
// answer the next box in advance and read what it said, so no test ever blocks on a dialog.
class MessageBox {
public:
    static QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                            const QString& caption = {});

    // Answers are used in the order they were given.
    static void setNextAnswer(QMessageBox::StandardButton answer);
    // The texts of the boxes answered in advance, oldest first; clears the record.
    static QStringList takeAnsweredTexts();

    // For the program's other modal windows: when an answer was given in advance, records text, takes the answer
    // and returns it; the window is then not shown.
    static std::optional<QMessageBox::StandardButton> takeAnswerInAdvance(const QString& text);

    // After a termination signal nothing may block the shutdown: from then on every box writes its text to
    // standard error and returns NoButton at once.
    static void endModalBoxes();
    static bool modalBoxesEnded() { return s_modalEnded; }

private:
    static inline bool s_modalEnded = false;
    static QList<QMessageBox::StandardButton> s_answers;
    static QStringList s_answeredTexts;
};

// Shows the core's messages as message boxes.
class MessageBoxSink : public MessageSink {
public:
    void showMessage(const CoreError& error) override;
};

} // namespace swivelton

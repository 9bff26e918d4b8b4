#pragma once

#include "config/message_sink.h"

#include <QList>
#include <QMessageBox>
#include <QStringList>

#include <functional>
#include <optional>

namespace swivelton {

// Every modal message box of the program goes through here, captioned "Swivelton" unless a caption is given, and
// every other modal window takes its answers given in advance from here: tests answer the next windows in the
// order they show and read what they said, so no test ever blocks on a dialog.
class MessageBox {
public:
    // Given in advance in place of a user: acts on the window as one would (ticks a box, fills a field) and returns
    // the button pressed.
    using Answer = std::function<QMessageBox::StandardButton(QWidget& window)>;

    static QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                            const QString& caption = {});

    // Answers are used in the order they were given.
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static void setNextAnswer(Answer answer);
    // For the next window of that type: act returns true for OK, false for Cancel. Windows of other types that
    // show before it are not answered, so a test may answer them as they show.
    template <class Window, class Act> static void setNextAnswerFor(Act act) {
        s_answers << Queued{&Window::staticMetaObject, [act = std::move(act)](QWidget& window) mutable {
                                return act(static_cast<Window&>(window)) ? QMessageBox::Ok : QMessageBox::Cancel;
                            }};
    }
    // The texts of the windows answered in advance, oldest first; clears the record.
    static QStringList takeAnsweredTexts();

    // For the program's other modal windows: when an answer was given in advance, records text (what the window
    // says; a form with nothing to say passes none), lets the answer act on window and returns the button it
    // pressed; the window is then not shown.
    static std::optional<QMessageBox::StandardButton> takeAnswerInAdvance(QWidget& window, const QString& text);

    // After a termination signal nothing may block the shutdown: from then on every box writes its text to
    // standard error and returns NoButton at once. A walk without a display to show boxes on does the same.
    static void endModalBoxes();
    // Once modal boxes have ended: writes text to standard error and returns true, for a window that then does
    // not show.
    static bool toStandardErrorInstead(const QString& text);

private:
    static inline bool s_modalEnded = false;
    struct Queued {
        // The type of window the answer is for; any window when null.
        const QMetaObject* window;
        Answer act;
    };
    static QList<Queued> s_answers;
    static QStringList s_answeredTexts;
};

// Shows the core's messages as message boxes.
class MessageBoxSink : public MessageSink {
public:
    void showMessage(const CoreError& error) override;
};

} // namespace swivelton

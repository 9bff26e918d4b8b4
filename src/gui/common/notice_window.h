#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QSize>

class QAbstractButton;
class QDialogButtonBox;

namespace swivelton {

// What the program's notices and prompts share: their window flags, their size (the design size, grown to what the
// content needs, never past the screen's free area), centring on that area, closing by buttons that each stand for
// an answer, and the answers tests give in advance through MessageBox.
class NoticeWindow : public QDialog {
    Q_OBJECT
public:
    // No close, minimise or maximise buttons in the title bar.
    static constexpr Qt::WindowFlags NoSystemButtons = Qt::CustomizeWindowHint | Qt::WindowTitleHint;

protected:
    enum class Sizing {
        // Keeps the fitted size and opens centred on the screen.
        Fixed,
        // Starts at the design size, opens where the window system puts it, and keeps a size the user gave it.
        Resizable,
    };

    NoticeWindow(QWidget* parent, const QSize& designSize,
                 Qt::WindowFlags flags = NoSystemButtons | Qt::WindowStaysOnTopHint, Sizing sizing = Sizing::Fixed);

    // Clicking the button closes the window with that answer; it takes the desktop's caption of that answer.
    void setAnswerButton(QAbstractButton* button, QMessageBox::StandardButton answer);
    // The same for each button of the box; its OK and Cancel buttons are named "okButton" and "cancelButton".
    void setAnswerButtons(QDialogButtonBox* buttons);

    // Shows the window modally, with the keyboard focus on focus when given, until an answer button closes it; Esc
    // and closing the window answer Cancel. An answer given in advance is taken instead and text recorded for it.
    QMessageBox::StandardButton showAndWait(const QString& text, QWidget* focus);

private:
    void fitResizable();

    QSize m_designSize;
    Sizing m_sizing;
    bool m_shownBefore = false;
};

} // namespace swivelton

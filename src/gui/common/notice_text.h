#pragma once

#include <QFont>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace swivelton {

// The text area of a notice: read-only, borderless, on a background colour of the window's palette. It wraps at
// its width (inside a long word when it must) and asks its layout for the height its whole text needs, so a
// window built around it opens without a scroll bar.
class NoticeText : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit NoticeText(QWidget* parent = nullptr);

    void setBackground(QPalette::ColorRole background);

    // Shows text with the lines of each paragraph joined (see joinParagraphs); setPlainText keeps every break.
    void setParagraphs(const QString& text);

    // Text written as fixed lines, made to wrap at any width: the lines of one paragraph (up to an empty line) are
    // joined with one blank, unless a line already ends in one. A line that starts with a blank (an indented item)
    // stays on a line of its own. Blanks inside a line are kept as they are.
    static QString joinParagraphs(const QString& text);

    // The height needed to show the whole text at this width, frame and margins included.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool fits() const;
    void fitChanged();
};

// Creates a notice text area; geometry is only a starting point when the parent uses a layout.
NoticeText* noticeTextArea(QWidget* parent, const QString& objectName, const QRect& geometry,
                           QPalette::ColorRole background = QPalette::Window);

// The font larger or smaller by factor, whether it was given in points or pixels.
QFont scaledFont(const QFont& font, qreal factor);

// The sizing rule of the program's small windows: the design size when the content fits in it, larger where it
// does not (heights that depend on the width included), never larger than the available area of the screen. The
// window keeps that size, as a dialog does, and is centred on the screen.
void sizeAndCentre(QWidget& window, const QSize& designSize);

} // namespace swivelton

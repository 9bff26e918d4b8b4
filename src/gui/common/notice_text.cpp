#include "gui/common/notice_text.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace swivelton {

namespace {

// Room for a text that wraps at all: about twenty characters.
constexpr int NarrowestCharacters = 20;

bool startsWithBlank(const QString& line) {
    return !line.isEmpty() && line.front().isSpace();
}

} // namespace

NoticeText::NoticeText(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A long path has no blank to break at.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Selectable with the mouse, but the keyboard starts on the window's buttons.
    setFocusPolicy(Qt::ClickFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setBackground(QPalette::Window);
    connect(this, &QPlainTextEdit::textChanged, this, &NoticeText::fitChanged);
}

void NoticeText::setBackground(QPalette::ColorRole background) {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colours.color(background));
    if (background == QPalette::ToolTipBase)
        colours.setColor(QPalette::Text, colours.color(QPalette::ToolTipText));
    setPalette(colours);
}

void NoticeText::setParagraphs(const QString& text) {
    setPlainText(joinParagraphs(text));
}

QString NoticeText::joinParagraphs(const QString& text) {
    QStringList lines;
    bool inParagraph = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) {
            lines << QString();
            inParagraph = false;
        } else if (inParagraph && !startsWithBlank(line)) {
            if (!lines.back().back().isSpace())
                lines.back() += QLatin1Char(' ');
            lines.back() += line;
        } else {
            lines << line;
            inParagraph = true;
        }
    }
    // The blanks that padded a line's end would only push the wrap.
    for (QString& line : lines) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
    }
    return lines.join(QLatin1Char('\n'));
}

int NoticeText::heightForWidth(int width) const {
    // The same line breaking as the plain-text layout does for the viewport; the view scrolls only when the lines
    // outgrow the viewport less one margin and a pixel.
    const QTextDocument* doc = document();
    const qreal margin = doc->documentMargin();
    const int frame = 2 * frameWidth();
    const qreal lineWidth = std::max<qreal>(1.0, width - frame - 2 * margin);
    qreal height = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), doc->defaultFont());
        layout.setTextOption(doc->defaultTextOption());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
            height += line.height();
            if (line.leading() < 0)
                height += std::ceil(line.leading());
        }
        layout.endLayout();
    }
    return static_cast<int>(std::ceil(height + 2 * margin + 1)) + frame;
}

bool NoticeText::hasHeightForWidth() const {
    return true;
}

QSize NoticeText::sizeHint() const {
    const int width = QPlainTextEdit::sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize NoticeText::minimumSizeHint() const {
    const int width = fontMetrics().averageCharWidth() * NarrowestCharacters;
    return {width, fontMetrics().lineSpacing() + 2 * frameWidth()};
}

void NoticeText::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitChanged();
}

void NoticeText::resizeEvent(QResizeEvent* event) {
    // Decided from the whole widget before the text is laid out: a scroll bar shown once narrows the text, which
    // then needs the scroll bar even where the full width would have held it.
    setVerticalScrollBarPolicy(fits() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    QPlainTextEdit::resizeEvent(event);
}

bool NoticeText::fits() const {
    return heightForWidth(width()) <= height();
}

void NoticeText::fitChanged() {
    setVerticalScrollBarPolicy(fits() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    updateGeometry();
}

NoticeText* noticeTextArea(QWidget* parent, const QString& objectName, const QRect& geometry,
                           QPalette::ColorRole background) {
    auto* text = new NoticeText(parent);
    text->setObjectName(objectName);
    text->setGeometry(geometry);
    text->setBackground(background);
    return text;
}

QFont scaledFont(const QFont& font, qreal factor) {
    QFont scaled = font;
    if (font.pointSizeF() > 0)
        scaled.setPointSizeF(font.pointSizeF() * factor);
    else
        scaled.setPixelSize(qRound(font.pixelSize() * factor));
    return scaled;
}

void sizeAndCentre(QWidget& window, const QSize& designSize) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), designSize);
    // Before its first showing the window manager's frame is not known yet; leave room for a title bar.
    QSize frame = window.frameGeometry().size() - window.geometry().size();
    if (frame.isEmpty() && !(window.windowFlags() & Qt::FramelessWindowHint)) {
        const int border = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        frame = QSize(2 * border, window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
    }
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));

    QSize size = designSize;
    if (QLayout* layout = window.layout()) {
        layout->activate();
        size = size.expandedTo(layout->minimumSize());
        size.setWidth(std::min(size.width(), room.width()));
        if (layout->hasHeightForWidth())
            size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
    }
    size = size.boundedTo(room);
    window.setFixedSize(size);
    window.move(available.center() - QPoint(size.width() / 2, size.height() / 2));
}

} // namespace swivelton

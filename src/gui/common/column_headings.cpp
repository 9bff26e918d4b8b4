/*
 * Lines up heading labels with the columns of a list. itemTextIndent() asks the list's style where
 * an item's text begins; placeColumnHeadingsOver() takes an indent, positions each label and gives
 * the strip its minimum size. The result holds for the font, layout and scroll position at the
 * time of the call, so it has to be called again when one of them changes.
 */
#include "gui/common/column_headings.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace swivelton {

namespace {

constexpr int HeadingGap = 8;

} // namespace

int itemTextIndent(const QAbstractItemView* list, bool checkable) {
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.rect = QRect(0, 0, 400, QFontMetrics(list->font()).height() + 4);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("x");
    option.showDecorationSelected = false;
    if (checkable) {
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        option.checkState = Qt::Unchecked;
    }
    const QRect text = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
    // The delegate keeps a margin inside the text rectangle before the first character.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    return text.x() + margin;
}

void placeColumnHeadingsOver(const QAbstractItemView* list, QWidget* strip, int textIndent,
                             std::span<const ColumnHeading> headings) {
    // Whole runs of characters: a fixed-pitch advance is often a fraction of a pixel.
    const QFontMetricsF rowFont(list->font());
    // x() is relative to a widget's parent, so the difference fits only when list and strip have
    // the same parent.
    const int textLeft = list->x() - strip->x() + list->viewport()->x() + textIndent;
    const int scrolled = list->horizontalScrollBar()->value();

    int right = 0;
    int height = 0;
    for (const ColumnHeading& heading : headings) {
        const QSize hint = heading.label->sizeHint();
        const int columnLeft = textLeft + qRound(rowFont.horizontalAdvance(QString(heading.column, QLatin1Char(' '))));
        // With the gap of 8, a column at 40 after a heading that ends at 50 moves to 58; one at 70
        // stays there.
        const int x = std::max(columnLeft, right == 0 ? 0 : right + HeadingGap);
        // Scrolling moves only the label: right, and with it the strip's minimum width, stays the
        // same.
        heading.label->setGeometry(x - scrolled, 0, hint.width(), hint.height());
        right = x + hint.width();
        height = std::max(height, hint.height());
    }
    strip->setMinimumSize(right, height);
}

} // namespace swivelton

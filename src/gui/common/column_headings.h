#pragma once

#include <span>

class QAbstractItemView;
class QLabel;
class QWidget;

namespace swivelton {

// A heading over one column of a list whose rows are fixed-pitch text; column counts characters from the start
// of the row text.
struct ColumnHeading {
    QLabel* label;
    int column;
};

// How far an item's text starts from the left edge of the list's viewport, as the list's style draws it (after
// the check box, when the items have one).
int itemTextIndent(const QAbstractItemView* list, bool checkable);

// Each heading stands over the first character of its column as the list draws it, and follows the list when it
// scrolls sideways; a heading that is wider than its column pushes the next one on. The headings are children of
// strip, which sits above the list.
void placeColumnHeadingsOver(const QAbstractItemView* list, QWidget* strip, int textIndent,
                             std::span<const ColumnHeading> headings);

} // namespace swivelton

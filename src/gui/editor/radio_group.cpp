/*
 * Builds one radio button per item and leaves the choice to an exclusive QButtonGroup, in which
 * each button's id is its item's index. Clicks and setItemIndex both report a new choice through
 * the group's idToggled signal.
 */
#include "gui/editor/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace swivelton {

namespace {
constexpr int FirstItemTop = 15;
constexpr int ItemHeight = 16;
} // namespace

RadioGroup::RadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent), m_buttons(new QButtonGroup(this)) {
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        // No layout places the buttons, so each is moved and sized by hand; the third item (i = 2)
        // lands at 15 + 2 * 16 = 47.
        button->move(8, FirstItemTop + i * ItemHeight);
        button->adjustSize();
        m_buttons->addButton(button, i);
    }
    // Changing the choice toggles two buttons, the old one off and the new one on. Passing on only
    // the second gives one signal per change, and none when the choice is cleared.
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            emit itemIndexChanged();
    });
}

int RadioGroup::itemIndex() const {
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // Unchecking the chosen button needs the group's exclusivity off for a moment.
    if (QAbstractButton* checked = m_buttons->checkedButton()) {
        m_buttons->setExclusive(false);
        checked->setChecked(false);
        m_buttons->setExclusive(true);
    }
}

} // namespace swivelton

#pragma once

#include "gui/common/notice_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace swivelton::testing {

// A window that asks for no title-bar buttons and stays on top, as notices and prompts do.
inline QStringList titleBarFaults(const QWidget& window) {
    QStringList faults;
    const Qt::WindowFlags flags = window.windowFlags();
    if (!flags.testFlag(Qt::CustomizeWindowHint) || !flags.testFlag(Qt::WindowTitleHint))
        faults << QStringLiteral("no plain title bar");
    if (flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint))
        faults << QStringLiteral("system buttons");
    if (!flags.testFlag(Qt::WindowStaysOnTopHint))
        faults << QStringLiteral("not on top");
    return faults;
}

// What a user would see wrong in a shown window: text that needs scrolling or is cut, a button narrower than its
// caption, a window beyond the screen. On a screen too small for the whole text the window takes its full height
// and the text may scroll.
inline QStringList contentFaults(const QWidget& window) {
    QStringList faults;
    const int frame = window.style()->pixelMetric(QStyle::PM_TitleBarHeight) +
                      2 * window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const bool asTallAsTheScreen =
        window.frameGeometry().height() + frame >= window.screen()->availableGeometry().height();
    for (const NoticeText* text : window.findChildren<NoticeText*>()) {
        if (!asTallAsTheScreen && text->isVisible() &&
            (text->verticalScrollBar()->maximum() > 0 || text->heightForWidth(text->width()) > text->height()))
            faults << text->objectName() + QStringLiteral(" scrolls");
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisible() && label->height() < label->heightForWidth(label->width()))
            faults << label->objectName() + QStringLiteral(" cut");
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->width() < button->minimumSizeHint().width())
            faults << button->objectName() + QStringLiteral(" cut");
    }
    if (!window.screen()->availableGeometry().contains(window.frameGeometry()))
        faults << QStringLiteral("beyond the screen");
    return faults;
}

// Runs check on the window once its modal loop runs, then presses the named button.
inline void whenShown(QWidget& window, const QString& button, std::function<void()> check) {
    QTimer::singleShot(0, &window, [&window, button, check] {
        check();
        window.findChild<QAbstractButton*>(button)->click();
    });
}

} // namespace swivelton::testing

/*
 * Builds a small frameless window from two nested frames and a picture, shows it centred and hides
 * it again by a single-shot timer or a click. Both ways of hiding go through end(). The picture is
 * drawn when the window is first shown, not when it is constructed.
 */
#include "gui/shell/splash_screen.h"

#include "gui/common/pictures.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace swivelton {

namespace {

// The two sizes and the margins below belong together: 277 + 2 * 3 + 2 * 5 = 293 wide, and 24 + 2
// + 3 + 4 + 4 = 37 high. Changing one means changing the others.
const QSize SplashSize(293, 37);
const QSize PictureSize(277, 24);

} // namespace

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), m_panel(new QFrame(this)),
      m_bevel(new QFrame(m_panel)), m_picture(new QLabel(m_bevel)), m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("SplashScreen"));
    m_panel->setObjectName(QStringLiteral("panel"));
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFrameShadow(QFrame::Raised);
    m_bevel->setObjectName(QStringLiteral("bevel"));
    m_bevel->setFrameShape(QFrame::Box);
    m_bevel->setFrameShadow(QFrame::Sunken);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setFixedSize(PictureSize);
    m_timer->setObjectName(QStringLiteral("timer"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SplashScreen::end);

    // The frames sit around the picture as designed: the bevel 5 and 4 pixels inside the panel, the picture 3 and
    // 2 inside the bevel. Layouts count margins from inside a frame's line.
    auto* bevelLayout = new QVBoxLayout(m_bevel);
    // The line's width is taken off each margin: with a line of 2 pixels, the left margin is 3 - 2
    // = 1 and the top one 2 - 2 = 0. A thicker line is held at 0, since a margin must not become
    // negative.
    const int bevelLine = m_bevel->frameWidth();
    bevelLayout->setContentsMargins(std::max(0, 3 - bevelLine), std::max(0, 2 - bevelLine), std::max(0, 3 - bevelLine),
                                    std::max(0, 3 - bevelLine));
    bevelLayout->addWidget(m_picture);
    auto* panelLayout = new QVBoxLayout(m_panel);
    const int panelLine = m_panel->frameWidth();
    panelLayout->setContentsMargins(std::max(0, 5 - panelLine), std::max(0, 4 - panelLine), std::max(0, 5 - panelLine),
                                    std::max(0, 4 - panelLine));
    panelLayout->addWidget(m_bevel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    setFixedSize(SplashSize);
}

void SplashScreen::showFor(int milliseconds) {
    // Without a screen the window is shown wherever it stands.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // Starting a running timer restarts it, so a second call replaces the time left.
    m_timer->start(milliseconds);
}

void SplashScreen::end() {
    // After a click the timer may still be running; stopped here, it cannot hide a later showing.
    m_timer->stop();
    hide();
}

void SplashScreen::showEvent(QShowEvent* event) {
    // Drawn on the first show only: a hidden splash loads no picture and none of its fonts.
    if (m_picture->pixmap().isNull())
        m_picture->setPixmap(drawnPicture(QStringLiteral(":/pictures/splash.svg"), PictureSize, devicePixelRatioF()));
    QWidget::showEvent(event);
}

void SplashScreen::mousePressEvent(QMouseEvent* event) {
    event->accept();
    end();
}

} // namespace swivelton

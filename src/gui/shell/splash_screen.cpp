#include "gui/shell/splash_screen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace swivelton {

namespace {
constexpr int TickMilliseconds = 500;
constexpr int DefaultSplashMilliseconds = 2000;
const QSize SplashSize(293, 37);
} // namespace

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), Panel1(new QFrame(this)),
      Bevel1(new QFrame(Panel1)), Image1(new QLabel(Panel1)), Timer1(new QTimer(this)), m_duration(SplashTime) {
    setObjectName(QStringLiteral("SplashScreen"));
    setFixedSize(SplashSize);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(QRect(QPoint(0, 0), SplashSize));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(5, 4, 283, 29);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 6, 277, 24);
    Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/splash.svg")));
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(TickMilliseconds);
    connect(Timer1, &QTimer::timeout, this, &SplashScreen::Timer1Timer);
}

void SplashScreen::RestartTimer() {
    setFixedSize(SplashSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    m_duration = SplashTime > 0 ? SplashTime : DefaultSplashMilliseconds;
    m_ticks = 0;
    Timer1->start();
}

void SplashScreen::EndSplash() {
    Timer1->stop();
    hide();
    setFixedSize(1, 1);
    SplashTime = 0;
}

void SplashScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (SplashTime == 0 && m_duration > 1000)
        m_duration = 1000;
    m_ticks = 0;
    Timer1->start();
}

void SplashScreen::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (SplashTime == 0) {
        // Hiding from inside a paint event is not allowed; the splash goes as soon as the paint is over.
        QMetaObject::invokeMethod(this, &SplashScreen::EndSplash, Qt::QueuedConnection);
    } else if (SplashTime != -1) {
        SplashTime = -1;
        Timer1->start();
    }
}

void SplashScreen::mousePressEvent(QMouseEvent* event) {
    event->accept();
    EndSplash();
}

void SplashScreen::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::exit(0);
}

void SplashScreen::Timer1Timer() {
    ++m_ticks;
    if (m_ticks >= m_duration / TickMilliseconds)
        EndSplash();
}

} // namespace swivelton

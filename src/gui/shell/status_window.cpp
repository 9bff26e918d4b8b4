#include "gui/shell/status_window.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>

namespace swivelton {

StatusWindow::StatusWindow(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), Panel1(new QFrame(this)),
      ProgressBar1(new QProgressBar(Panel1)), StatusBar1(new QStatusBar(Panel1)) {
    setObjectName(QStringLiteral("StatusWindow"));
    setWindowTitle(QStringLiteral("Swivelton: Terminating Processes"));
    setFixedSize(515, 54);

    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(1, 3, 512, 50);
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setFrameShadow(QFrame::Plain);

    // Placed so that the bar stands at (7, 10) of the window.
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(6, 7, 500, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);

    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(4, 25, 500, 17);
    StatusBar1->setSizeGripEnabled(false);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(8);
    StatusBar1->setFont(fixed);
}

void StatusWindow::setProgress(int percent) {
    ProgressBar1->setValue(percent);
}

void StatusWindow::setStatusText(const QString& text) {
    StatusBar1->showMessage(text);
}

QString StatusWindow::statusText() const {
    return StatusBar1->currentMessage();
}

int StatusWindow::progress() const {
    return ProgressBar1->value();
}

void StatusWindow::showCentred() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
}

} // namespace swivelton

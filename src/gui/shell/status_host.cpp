#include "gui/shell/status_host.h"

#include "gui/common/message_box.h"
#include "gui/shell/signal_handler.h"
#include "gui/shell/status_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace swivelton {

namespace {
// Short enough that the status window never looks frozen.
constexpr qint64 PaintIntervalMilliseconds = 50;
} // namespace

StatusWindowHost::StatusWindowHost(StatusWindow& status, std::function<void()> markConfigChanged)
    : m_status(status), m_markConfigChanged(std::move(markConfigChanged)) {}

void StatusWindowHost::setProgress(int percent) {
    m_status.setProgress(percent);
    keepPainted();
}

void StatusWindowHost::setStatusText(const std::string& text) {
    m_status.setStatusText(QString::fromStdString(text));
    keepPainted();
}

void StatusWindowHost::showStatus() {
    m_status.showCentred();
    keepPainted();
}

void StatusWindowHost::hideStatus() {
    m_status.hide();
}

void StatusWindowHost::pause(int milliseconds) {
    const QDeadlineTimer deadline(std::max(milliseconds, 0));
    while (!deadline.hasExpired() && !stopRequested()) {
        keepPainted();
        QThread::msleep(static_cast<unsigned long>(std::min(deadline.remainingTime(), PaintIntervalMilliseconds)));
    }
}

void StatusWindowHost::keepPainted() {
    // Paint and timers only: input and socket events (the tray's clicks among them) wait for the walk's end.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

bool StatusWindowHost::stopRequested() const {
    return SignalHandler::terminationPending();
}

void StatusWindowHost::markConfigChanged() {
    if (m_markConfigChanged)
        m_markConfigChanged();
}

bool StatusWindowHost::windowTitlesCount() const {
    return m_windowTitlesCount;
}

void StatusWindowHost::showMessage(const std::string& text) {
    MessageBox::show(nullptr, QMessageBox::Warning, QString::fromStdString(text));
}

void StatusWindowHost::setWindowTitlesCount(bool count) {
    m_windowTitlesCount = count;
}

} // namespace swivelton

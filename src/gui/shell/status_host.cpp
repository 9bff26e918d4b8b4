/*
 * Lets a walk that occupies the user-interface thread report progress and still react to the user.
 * The walk's calls update the status window and pass through keepPainted(), which handles pending
 * events while a filter holds back input for other windows. showStatus() resets the walk's record,
 * the calls in between add failures and unmatched lines, and hideStatus() releases the held input
 * and sends the notifications. A stop is only a flag, which the walk has to read through
 * stopRequested().
 */
#include "gui/shell/status_host.h"

#include "control/termination_signals.h"
#include "gui/common/core_error_text.h"
#include "gui/common/message_box.h"
#include "gui/shell/status_window.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <iostream>
#include <vector>

namespace swivelton {

namespace {

// Short enough that the status window never looks frozen.
constexpr qint64 PaintIntervalMilliseconds = 50;

// Types not listed here, such as paint and timer events, reach their receivers even during a walk.
// Moves are missing because the filter treats them separately.
bool isHeldType(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

} // namespace

// While a walk keeps the window painted, clicks and keys meant for anything but the status window (the tray icon,
// the options window) are held back and delivered once the walk is over, so that nothing they start runs inside
// it. Mere mouse moves are dropped.
class HeldInput : public QObject {
public:
    explicit HeldInput(QWidget& status) : m_status(status) {}

    void deliver() {
        for (Held& held : m_held) {
            // The receiver may have been destroyed during the walk; its event is then freed by
            // clear(). postEvent() takes ownership, hence the release(), and the event is handled
            // later from the event loop, not inside this call.
            if (held.receiver)
                QCoreApplication::postEvent(held.receiver, held.event.release());
        }
        m_held.clear();
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool move = type == QEvent::MouseMove || type == QEvent::HoverMove;
        if ((!move && !isHeldType(type)) || isStatusWindow(receiver))
            return false;
        // Qt keeps ownership of the event passed to a filter, so only a copy can outlive this
        // call.
        if (!move)
            m_held.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
        return true;
    }

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    bool isStatusWindow(QObject* receiver) const {
        // Input reaches the native QWindow before Qt hands it to a widget, so both kinds of
        // receiver have to be recognised, or the Stop button would get no clicks.
        if (auto* window = qobject_cast<QWindow*>(receiver))
            return window == m_status.windowHandle();
        auto* widget = qobject_cast<QWidget*>(receiver);
        return widget && (widget == &m_status || m_status.isAncestorOf(widget));
    }

    QWidget& m_status;
    std::vector<Held> m_held;
};

StatusWindowHost::StatusWindowHost(StatusWindow& status, std::function<void()> markConfigChanged, Notify notify)
    : m_status(status), m_markConfigChanged(std::move(markConfigChanged)), m_notify(std::move(notify)),
      m_heldInput(std::make_unique<HeldInput>(status)) {
    // The held-input object serves as the connection's context: this host owns it, so the
    // connection ends with the host and the lambda cannot run on a destroyed one.
    QObject::connect(&m_status, &StatusWindow::stopAsked, m_heldInput.get(), [this] { m_stoppedByUser = true; });
}

// Defined here, where HeldInput is complete, as the unique_ptr needs to delete it.
StatusWindowHost::~StatusWindowHost() = default;

void StatusWindowHost::setProgress(int percent) {
    m_status.setProgress(percent);
    keepPainted();
}

void StatusWindowHost::setStatusText(const std::string& text) {
    m_status.setStatusText(QString::fromStdString(text));
    // Repeats are printed once, but an empty text in between resets that: "A", "A", "", "A" prints
    // two lines.
    if (m_windowless && !text.empty() && text != m_echoed)
        std::cerr << "swivelton: " << text << '\n';
    m_echoed = text;
    keepPainted();
}

void StatusWindowHost::showStatus() {
    // Every walk begins here.
    m_stoppedByUser = false;
    // The failed starts are cleared here and not in hideStatus(), because failedPrograms() is
    // still asked after the walk. The unmatched lines are cleared there instead.
    m_failedStarts.clear();
    m_linesFailed = false;
    m_status.setWaitText({});
    if (!m_windowless)
        m_status.showCentred();
    keepPainted();
}

void StatusWindowHost::hideStatus() {
    m_status.hide();
    m_status.setWaitText({});
    m_heldInput->deliver();
    // Notify may be empty, and calling an empty std::function throws. Nothing is reported while a
    // termination signal is pending.
    if (!m_failedStarts.isEmpty() && m_notify && !TerminationSignals::pending()) {
        const QString title =
            m_failedStarts.size() == 1
                ? QCoreApplication::translate("StatusWindowHost", "Swivelton could not start a program")
                : QCoreApplication::translate("StatusWindowHost", "Swivelton could not start %1 programs")
                      .arg(m_failedStarts.size());
        QStringList reasons;
        for (const FailedStart& failed : m_failedStarts)
            reasons << failed.reason;
        m_notify(title, reasons.join(QLatin1Char('\n')));
    }
    if (!m_unmatchedLines.isEmpty() && m_notify && m_reportUnmatched && m_reportUnmatched() &&
        !TerminationSignals::pending()) {
        const QString title = m_unmatchedLines.size() == 1
                                  ? QCoreApplication::translate("StatusWindowHost", "A line found no running process")
                                  : QCoreApplication::translate("StatusWindowHost", "%1 lines found no running process")
                                        .arg(m_unmatchedLines.size());
        m_notify(title, m_unmatchedLines.join(QLatin1Char('\n')));
    }
    // Cleared even when nothing was reported, so that these lines do not turn up in the next
    // walk's notification.
    m_unmatchedLines.clear();
}

QStringList StatusWindowHost::failedPrograms() const {
    QStringList programs;
    for (const FailedStart& failed : m_failedStarts)
        programs << failed.program;
    return programs;
}

void StatusWindowHost::pause(int milliseconds) {
    // A negative time is raised to 0, because QDeadlineTimer takes -1 as a deadline that never
    // expires.
    const QDeadlineTimer deadline(std::max(milliseconds, 0));
    while (!deadline.hasExpired() && !stopRequested()) {
        keepPainted();
        // Sleeps in slices so that painting and a stop are looked after in between: 120 ms takes
        // about 50, 50 and 20, less the time spent on events.
        QThread::msleep(static_cast<unsigned long>(std::min(deadline.remainingTime(), PaintIntervalMilliseconds)));
    }
}

void StatusWindowHost::keepPainted() {
    // Refreshed before the events are handled, so that the new count is painted in this same pass.
    if (m_waiting)
        showWaitLeft();
    // Socket events (the tray's commands over the session bus among them) wait for the walk's end; so do clicks
    // and keys but those for the status window.
    QCoreApplication::instance()->installEventFilter(m_heldInput.get());
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    // Left installed, the filter would catch the input again that deliver() posts after the walk.
    QCoreApplication::instance()->removeEventFilter(m_heldInput.get());
}

bool StatusWindowHost::stopRequested() const {
    // A termination signal stops the walk too but does not set m_stoppedByUser, so stoppedByUser()
    // still tells the two apart.
    return m_stoppedByUser || TerminationSignals::pending();
}

void StatusWindowHost::markConfigChanged() {
    if (m_markConfigChanged)
        m_markConfigChanged();
}

bool StatusWindowHost::windowTitlesCount() const {
    return m_windowTitlesCount;
}

void StatusWindowHost::showMessage(const CoreError& error) {
    MessageBox::show(nullptr, QMessageBox::Warning, coreErrorText(error));
}

void StatusWindowHost::waitStarted(const std::string& name, ProcessWait kind, int milliseconds) {
    // From here until waitOver(), each keepPainted() renews the countdown.
    m_waiting = true;
    m_waitName = QString::fromStdString(name);
    m_waitKind = kind;
    m_waitDeadline = QDeadlineTimer(std::max(milliseconds, 0));
    showWaitLeft();
}

void StatusWindowHost::waitOver() {
    // With the flag still set, the next keepPainted() would write the wait text back.
    m_waiting = false;
    m_status.setWaitText({});
}

void StatusWindowHost::launchFailed(const std::string& program, const std::string& reason) {
    m_failedStarts << FailedStart{QString::fromStdString(program), QString::fromStdString(reason)};
}

void StatusWindowHost::lineMatchedNothing(const std::string& line) {
    m_unmatchedLines << QString::fromStdString(line);
}

void StatusWindowHost::setWindowTitlesCount(bool count) {
    m_windowTitlesCount = count;
}

// Whole seconds, rounded up, so that the count reaches 0 s only when the wait is over.
void StatusWindowHost::showWaitLeft() {
    // With 2001 ms left this gives 3000 / 1000 = 3, with 2000 ms 2, with 1 ms 1 and with none 0.
    const qint64 seconds = (m_waitDeadline.remainingTime() + 999) / 1000;
    const QString text = m_waitKind == ProcessWait::Closing
                             ? QCoreApplication::translate("StatusWindowHost", "waiting for %1 to close: %2 s")
                             : QCoreApplication::translate("StatusWindowHost", "waiting for %1 to end: %2 s");
    // Both values go into one arg() call, so a "%2" inside the name is left as it is and not
    // replaced by the seconds.
    m_status.setWaitText(text.arg(m_waitName, QString::number(seconds)));
}

} // namespace swivelton

#include "gui/shell/tray_window.h"

#include "config/toggle_config.h"
#include "gui/common/walk_gate.h"
#include "gui/editor/empty_lists_notice.h"
#include "gui/editor/options_window.h"
#include "gui/shell/attention_dialog.h"
#include "gui/shell/desktop_notification.h"

#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include <algorithm>

namespace swivelton {

namespace {

constexpr int MaxToolTipLength = 63;
constexpr int TrayRetryMilliseconds = 2000;
// A watcher that has just come up may not answer an item yet; the item registers again after this.
constexpr int WatcherSettleMilliseconds = 1000;

bool anyChecked(const CheckList& list) {
    return std::any_of(list.items().begin(), list.items().end(), [](const CheckItem& item) { return item.checked; });
}

} // namespace

QString TrayToolTipText(const QString& text) {
    return (text + QLatin1Char(' ')).left(MaxToolTipLength);
}

TrayWindow::TrayWindow(OptionsWindow& options, AttentionDialog& attention, WalkGate& walks, TrayCommands& commands,
                       QObject* parent)
    : QObject(parent), m_options(options), m_attention(attention), m_walks(walks), m_commands(commands),
      m_menu(std::make_unique<QMenu>()), m_tray(new QSystemTrayIcon(this)), m_singleClick(new QTimer(this)),
      m_trayRetry(new QTimer(this)) {
    setObjectName(QStringLiteral("trayWindow"));
    buildMenu();
    // The context menu is what a StatusNotifierItem host gets as the item's DBusMenu; some hosts show no other.
    m_tray->setContextMenu(m_menu.get());
    m_singleClick->setSingleShot(true);
    // Wayland lets no program place a popup of its own at the pointer: there the panel's own menu (right click)
    // is the way, and a single click is forgotten.
    connect(m_singleClick, &QTimer::timeout, this, [this] {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            openMenu();
    });
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { onActivated(static_cast<int>(reason)); });
    m_trayRetry->setInterval(TrayRetryMilliseconds);
    connect(m_trayRetry, &QTimer::timeout, this, &TrayWindow::retryTray);
    connect(&m_options, &OptionsWindow::trayAppearanceChanged, this, &TrayWindow::RefreshTrayIcon);
    watchStatusNotifierWatcher();

    NotifyTray(TrayChange::Add);
    NotifyTray(TrayChange::Modify);
}

TrayWindow::~TrayWindow() = default;

void TrayWindow::buildMenu() {
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    // The state, for the user who is unsure what the next double-click does; only shown, never chosen here.
    auto* stateItems = new QActionGroup(m_menu.get());
    m_onItem = m_menu->addAction(tr("On"));
    m_offItem = m_menu->addAction(tr("Off"));
    for (QAction* item : {m_onItem, m_offItem}) {
        item->setCheckable(true);
        item->setEnabled(false);
        stateItems->addAction(item);
    }
    m_onItem->setObjectName(QStringLiteral("stateOnItem"));
    m_offItem->setObjectName(QStringLiteral("stateOffItem"));
    m_onItem->setChecked(m_state == ToggleState::On);
    m_offItem->setChecked(m_state == ToggleState::Off);
    // Nothing else in the menu is ever disabled: greyed text would make the state hard to read.
    QPalette palette = m_menu->palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    m_menu->setPalette(palette);
    m_menu->addSeparator();
    m_menu->addAction(tr("&Options"), this, [this] { showOptions(); });
    m_menu->addAction(tr("&BrowseKill"), this, [this] { m_commands.openBrowseKill(); });
    m_menu->addSeparator();
    m_menu->addAction(tr("&Run Programs"), this, [this] { m_walks.run([this] { RunNow(); }); });
    m_menu->addAction(tr("&Terminate Processes"), this, [this] { m_walks.run([this] { TerminateNow(); }); });
    m_menu->addSeparator();
    m_menu->addAction(tr("&Help"), this, [this] { m_commands.showHelp(); });
    m_menu->addAction(tr("&About"), this, [this] { m_commands.showAbout(); });
    m_menu->addSeparator();
    m_menu->addAction(tr("&Shutdown Swivelton"), this, [this] { shutDown(); });
}

bool TrayWindow::NotifyTray(TrayChange change) {
    switch (change) {
    case TrayChange::Add:
        // The icon goes up with the next modify, which supplies picture and tooltip.
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            m_trayRetry->start();
        return QSystemTrayIcon::isSystemTrayAvailable();
    case TrayChange::Modify:
        m_tray->setIcon(m_options.stateIcon(m_state));
        m_tray->setToolTip(trayToolTip());
        if (!m_trayRetry->isActive())
            m_tray->show();
        return QSystemTrayIcon::isSystemTrayAvailable();
    case TrayChange::Delete:
        m_trayRetry->stop();
        m_tray->hide();
        return true;
    }
    return false;
}

// No tray when the program started (the desktop is still coming up): put the icon up once one appears. The
// program works without it meanwhile.
void TrayWindow::retryTray() {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayRetry->stop();
    NotifyTray(TrayChange::Modify);
}

// A panel that restarts its StatusNotifierItem watcher at once can turn away the item's own registration; putting
// the icon up again once the new watcher is settled registers it anew.
void TrayWindow::watchStatusNotifierWatcher() {
    auto* settle = new QTimer(this);
    settle->setSingleShot(true);
    settle->setInterval(WatcherSettleMilliseconds);
    connect(settle, &QTimer::timeout, this, [this] {
        if (!m_tray->isVisible())
            return;
        m_tray->hide();
        m_tray->show();
    });
    auto* watcher =
        new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus(),
                                QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, settle, qOverload<>(&QTimer::start));
}

bool TrayWindow::RefreshTrayIcon() {
    return NotifyTray(TrayChange::Modify);
}

QString TrayWindow::trayToolTip() const {
    return TrayToolTipText(m_options.stateTooltip(m_state));
}

void TrayWindow::SetStateOn() {
    setState(ToggleState::On);
}

void TrayWindow::SetStateOff() {
    setState(ToggleState::Off);
}

void TrayWindow::setState(ToggleState state) {
    m_state = state;
    m_onItem->setChecked(state == ToggleState::On);
    m_offItem->setChecked(state == ToggleState::Off);
    NotifyTray(TrayChange::Modify);
}

// A left click opens the menu once the double-click interval has passed without a second click; two clicks
// within it toggle, also on trays that report only single clicks.
void TrayWindow::onActivated(int reason) {
    switch (static_cast<QSystemTrayIcon::ActivationReason>(reason)) {
    case QSystemTrayIcon::Trigger:
        if (m_singleClick->isActive()) {
            m_singleClick->stop();
            m_walks.run([this] { GoActivate(); });
        } else {
            m_singleClick->start(QApplication::doubleClickInterval());
        }
        break;
    case QSystemTrayIcon::DoubleClick:
        if (m_singleClick->isActive()) {
            m_singleClick->stop();
            m_walks.run([this] { GoActivate(); });
        }
        break;
    case QSystemTrayIcon::Context:
        m_singleClick->stop();
        // An XEmbed tray has opened the context menu already.
        if (!m_menu->isVisible())
            openMenu();
        break;
    default:
        break;
    }
}

void TrayWindow::openMenu() {
    m_menu->popup(QCursor::pos());
}

void TrayWindow::GoActivate() {
    switch (m_options.doubleClickAction()) {
    case DoubleClickAction::Toggle:
        Toggle();
        break;
    case DoubleClickAction::Browse:
        m_commands.openBrowseKill();
        break;
    default:
        m_options.show();
        m_options.raise();
        break;
    }
}

void TrayWindow::Toggle() {
    ToggleConfig& config = m_options.config();
    if (!anyChecked(config.RunList) && !anyChecked(config.TerminateList)) {
        showOptions();
        EmptyListsNotice(&m_options).showNotice();
        return;
    }
    if (m_state == ToggleState::On)
        TerminateNow();
    else
        RunNow();
    // A stopped walk activated nothing: the program stays.
    if (m_walkStopped)
        return;
    if (m_options.quitAfterActivating() && !m_commands.loadedFromLastFile())
        shutDown();
}

void TrayWindow::TerminateNow() {
    m_walkStopped = false;
    ToggleConfig& config = m_options.config();
    if (config.TerminateList.empty()) {
        m_attention.showAttention(
            tr("There are no processes listed for termination.  If you wanted to browse a list of "
               "running processes, use the BrowseKill option."));
        return;
    }
    const ToggleState before = m_state;
    SetStateOff();
    m_commands.terminateCheckedProcesses();
    m_walkStopped = m_commands.walkStopped();
    if (m_walkStopped)
        setState(before);
    else if (!anyChecked(config.RunList))
        SetStateOn();
}

void TrayWindow::RunNow() {
    m_walkStopped = false;
    ToggleConfig& config = m_options.config();
    if (config.RunList.empty()) {
        m_attention.showAttention(tr("There are no programs listed to run."));
        return;
    }
    const ToggleState before = m_state;
    SetStateOn();
    m_commands.runCheckedPrograms();
    m_walkStopped = m_commands.walkStopped();
    if (m_walkStopped)
        setState(before);
    else if (!anyChecked(config.TerminateList))
        SetStateOff();
}

void TrayWindow::notify(const QString& title, const QString& body) {
    ShowDesktopNotification(m_tray, title, body);
}

void TrayWindow::showOptions() {
    m_options.PreShow();
    m_options.show();
    m_options.raise();
    m_options.activateWindow();
}

void TrayWindow::shutDown() {
    if (!m_options.QuerySaveChanges())
        return;
    m_commands.saveGlobalSettings();
    NotifyTray(TrayChange::Delete);
    m_commands.endProgram();
}

} // namespace swivelton

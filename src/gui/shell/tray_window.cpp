#include "gui/shell/tray_window.h"

#include "config/config_document.h"
#include "gui/common/state_icons.h"
#include "gui/shell/desktop_notification.h"
#include "gui/shell/instance_model.h"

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

} // namespace

QString trayToolTipText(const QString& text) {
    return (text + QLatin1Char(' ')).left(MaxToolTipLength);
}

TrayWindow::TrayWindow(InstanceModel& model, ConfigDocument& document, const StateIcons& icons, TrayCommands& commands,
                       QObject* parent)
    : QObject(parent), m_model(model), m_document(document), m_icons(icons), m_commands(commands),
      m_menu(std::make_unique<QMenu>()), m_tray(new QSystemTrayIcon(this)), m_singleClick(new QTimer(this)),
      m_doubleClickRest(new QTimer(this)), m_trayRetry(new QTimer(this)) {
    setObjectName(QStringLiteral("trayWindow"));
    buildMenu();
    // The context menu is what a StatusNotifierItem host gets as the item's DBusMenu; some hosts show no other.
    m_tray->setContextMenu(m_menu.get());
    m_singleClick->setSingleShot(true);
    m_singleClick->setObjectName(QStringLiteral("singleClickTimer"));
    m_doubleClickRest->setSingleShot(true);
    m_doubleClickRest->setObjectName(QStringLiteral("doubleClickRestTimer"));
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
    connect(&m_model, &InstanceModel::stateChanged, this, &TrayWindow::showState);
    document.observe([this](DocumentChange change) {
        if (change == DocumentChange::Replaced || change == DocumentChange::Icons || change == DocumentChange::Tooltips)
            showIcon();
    });
    watchStatusNotifierWatcher();

    // The icon goes up with its picture and tooltip; without a tray it goes up once one appears.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        m_trayRetry->start();
    showIcon();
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
    m_onItem->setChecked(m_model.state() == ToggleState::On);
    m_offItem->setChecked(m_model.state() == ToggleState::Off);
    // Nothing else in the menu is ever disabled: greyed text would make the state hard to read.
    QPalette palette = m_menu->palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    m_menu->setPalette(palette);
    m_menu->addSeparator();
    m_menu->addAction(tr("&Options"), this, [this] { m_commands.showOptions(); });
    m_menu->addAction(tr("&BrowseKill"), this, [this] { m_commands.openBrowseKill(); });
    m_menu->addSeparator();
    m_menu->addAction(tr("&Run Programs"), this, [this] { m_model.runNow(); });
    m_menu->addAction(tr("&Terminate Processes"), this, [this] { m_model.terminateNow(); });
    m_startAgainItem = m_menu->addAction(QString(), this, [this] { m_model.startClosedProgramsAgain(); });
    m_startAgainItem->setObjectName(QStringLiteral("startAgainItem"));
    showClosedProgramCount();
    // The record changes with every walk, also one of another instance or of the command line.
    connect(m_menu.get(), &QMenu::aboutToShow, this, &TrayWindow::showClosedProgramCount);
    connect(&m_model, &InstanceModel::walkFinished, this, &TrayWindow::showClosedProgramCount);
    m_menu->addSeparator();
    m_menu->addAction(tr("&Help"), this, [this] { m_commands.showHelp(); });
    m_menu->addAction(tr("&About"), this, [this] { m_commands.showAbout(); });
    m_menu->addSeparator();
    m_menu->addAction(tr("&Shutdown Swivelton"), this, [this] { m_model.quit(); });
}

void TrayWindow::showClosedProgramCount() {
    const int count = m_commands.closedProgramCount();
    m_startAgainItem->setText(count > 0 ? tr("Start a&gain what Off closed (%1)").arg(count)
                                        : tr("Start a&gain what Off closed"));
    m_startAgainItem->setEnabled(count > 0);
}

bool TrayWindow::showIcon() {
    m_tray->setIcon(m_icons.icon(m_model.state()));
    m_tray->setToolTip(trayToolTip());
    if (!m_trayRetry->isActive())
        m_tray->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayWindow::hideIcon() {
    m_trayRetry->stop();
    m_tray->hide();
}

// No tray when the program started (the desktop is still coming up): put the icon up once one appears. The
// program works without it meanwhile.
void TrayWindow::retryTray() {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayRetry->stop();
    showIcon();
}

// A panel that restarts its StatusNotifierItem watcher at once can turn away the item's own registration; putting
// the icon up again once the new watcher is settled registers it anew.
void TrayWindow::watchStatusNotifierWatcher() {
    // No session bus, no watcher to follow.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto* settle = new QTimer(this);
    settle->setSingleShot(true);
    settle->setInterval(WatcherSettleMilliseconds);
    connect(settle, &QTimer::timeout, this, [this] {
        if (!m_tray->isVisible())
            return;
        m_tray->hide();
        m_tray->show();
    });
    auto* watcher = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"), bus,
                                            QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, settle, qOverload<>(&QTimer::start));
}

QString TrayWindow::trayToolTip() const {
    if (!m_holdNote.isEmpty())
        return trayToolTipText(m_holdNote);
    const ToggleConfig& config = m_document.config();
    return trayToolTipText(
        QString::fromStdString(m_model.state() == ToggleState::On ? config.onTooltip : config.offTooltip));
}

void TrayWindow::setHoldNote(const QString& note) {
    m_holdNote = note;
    m_offItem->setText(note.isEmpty() ? tr("Off") : note);
    showIcon();
}

void TrayWindow::showState(ToggleState state) {
    m_onItem->setChecked(state == ToggleState::On);
    m_offItem->setChecked(state == ToggleState::Off);
    showIcon();
}

// A left click opens the menu once the double-click interval has passed without a second click; two clicks
// within it activate, also on trays that report only single clicks, and further clicks within it belong to the
// same double-click.
void TrayWindow::onActivated(int reason) {
    switch (static_cast<QSystemTrayIcon::ActivationReason>(reason)) {
    case QSystemTrayIcon::Trigger:
        if (m_doubleClickRest->isActive())
            break;
        if (m_singleClick->isActive())
            doubleClicked();
        else
            m_singleClick->start(QApplication::doubleClickInterval());
        break;
    case QSystemTrayIcon::DoubleClick:
        if (m_singleClick->isActive())
            doubleClicked();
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

// The walk starts from the event loop, after the click's handler returned: a panel's D-Bus call that carried the
// click gets its answer at once, not when the walk ends.
void TrayWindow::doubleClicked() {
    // The interval runs from the first click.
    m_doubleClickRest->start(std::max(m_singleClick->remainingTime(), 0));
    m_singleClick->stop();
    QMetaObject::invokeMethod(&m_model, &InstanceModel::activate, Qt::QueuedConnection);
}

void TrayWindow::openMenu() {
    m_menu->popup(QCursor::pos());
}

void TrayWindow::notify(const QString& title, const QString& body) {
    showDesktopNotification(m_tray, title, body);
}

} // namespace swivelton

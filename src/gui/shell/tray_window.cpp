#include "gui/shell/tray_window.h"

#include "config/toggle_config.h"
#include "gui/editor/empty_lists_notice.h"
#include "gui/editor/options_window.h"
#include "gui/editor/radio_group.h"
#include "gui/shell/attention_dialog.h"
#include "gui/shell/walk_gate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTimer>

#include <algorithm>

namespace swivelton {

namespace {

constexpr int MaxToolTipLength = 63;
constexpr int TrayRetryMilliseconds = 2000;

bool anyChecked(const CheckList& list) {
    return std::any_of(list.items().begin(), list.items().end(), [](const CheckItem& item) { return item.checked; });
}

} // namespace

QString TrayToolTipText(const QString& text) {
    return (text + QLatin1Char(' ')).left(MaxToolTipLength);
}

TrayWindow::TrayWindow(OptionsWindow& options, AttentionDialog& attention, WalkGate& walks, TrayCommands& commands,
                       QWidget* parent)
    : QWidget(parent), PopupMenu1(new QMenu(this)), m_options(options), m_attention(attention), m_walks(walks),
      m_commands(commands), RadioButton1(new QRadioButton(QStringLiteral("State &1"), this)),
      RadioButton2(new QRadioButton(QStringLiteral("State &2"), this)),
      CheckBox1(new QCheckBox(QStringLiteral("&Place on tray"), this)),
      Button1(new QPushButton(QStringLiteral("&Hide"), this)), m_tray(new QSystemTrayIcon(this)),
      m_singleClick(new QTimer(this)), m_trayRetry(new QTimer(this)) {
    setObjectName(QStringLiteral("TrayWindow"));
    setWindowTitle(QStringLiteral("Tray Icon"));
    setFixedSize(200, 110);
    RadioButton1->setGeometry(10, 10, 120, 20);
    RadioButton2->setGeometry(10, 32, 120, 20);
    CheckBox1->setGeometry(10, 54, 120, 20);
    Button1->setGeometry(110, 78, 80, 24);
    RadioButton1->setChecked(true);
    Button1->setEnabled(false);

    PopupMenu1->addAction(QStringLiteral("&Options"), this, [this] { Properties1Click(); });
    // BrowseKill, Help and About stay unavailable until their windows exist.
    PopupMenu1->addAction(QStringLiteral("&BrowseKill"))->setEnabled(false);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("&Run Programs"), this, [this] { m_walks.run([this] { RunNow(); }); });
    PopupMenu1->addAction(QStringLiteral("&Terminate Processes"), this,
                          [this] { m_walks.run([this] { TerminateNow(); }); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("&Help"))->setEnabled(false);
    PopupMenu1->addAction(QStringLiteral("&About"))->setEnabled(false);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("&Shutdown Swivelton"), this, [this] { Shutdown1Click(); });

    m_singleClick->setSingleShot(true);
    connect(m_singleClick, &QTimer::timeout, this, &TrayWindow::openMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { onActivated(static_cast<int>(reason)); });
    m_trayRetry->setInterval(TrayRetryMilliseconds);
    connect(m_trayRetry, &QTimer::timeout, this, &TrayWindow::retryTray);

    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool ticked) {
        Button1->setEnabled(ticked);
        if (ticked) {
            NotifyTray(0);
            NotifyTray(1);
        } else {
            NotifyTray(2);
        }
    });
    for (QRadioButton* button : {RadioButton1, RadioButton2}) {
        connect(button, &QRadioButton::clicked, this, [this] {
            if (CheckBox1->isChecked())
                NotifyTray(1);
        });
    }
    connect(Button1, &QPushButton::clicked, this, &QWidget::hide);
    connect(&m_options, &OptionsWindow::trayAppearanceChanged, this, &TrayWindow::RefreshTrayIcon);

    hide();
    if (!CheckBox1->isChecked())
        CheckBox1->setChecked(true);
}

bool TrayWindow::NotifyTray(int action) {
    switch (action) {
    case 0:
        // The icon goes up with the next modify, which supplies picture and tooltip.
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            m_trayRetry->start();
        return QSystemTrayIcon::isSystemTrayAvailable();
    case 1:
        m_tray->setIcon(isOn() ? m_options.onIcon() : m_options.offIcon());
        m_tray->setToolTip(trayToolTip());
        if (!m_trayRetry->isActive())
            m_tray->show();
        return QSystemTrayIcon::isSystemTrayAvailable();
    default:
        m_trayRetry->stop();
        m_tray->hide();
        return true;
    }
}

// No tray when the program started (the desktop is still coming up): put the icon up once one appears. The
// program works without it meanwhile.
void TrayWindow::retryTray() {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayRetry->stop();
    if (CheckBox1->isChecked())
        NotifyTray(1);
}

bool TrayWindow::RefreshTrayIcon() {
    return NotifyTray(1);
}

QString TrayWindow::trayToolTip() const {
    return TrayToolTipText(isOn() ? m_options.OnTooltip->text() : m_options.OffTooltip->text());
}

void TrayWindow::SetStateOn() {
    RadioButton1->setChecked(true);
    NotifyTray(1);
}

void TrayWindow::SetStateOff() {
    RadioButton2->setChecked(true);
    NotifyTray(1);
}

bool TrayWindow::isOn() const {
    return RadioButton1->isChecked();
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
        openMenu();
        break;
    default:
        break;
    }
}

void TrayWindow::openMenu() {
    PopupMenu1->popup(QCursor::pos());
}

void TrayWindow::GoActivate() {
    switch (m_options.ClickAction->itemIndex()) {
    case 0:
        Toggle();
        break;
    case 1:
        // Browsing arrives with the BrowseKill window.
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
        Properties1Click();
        EmptyListsNotice(&m_options).showNotice();
        return;
    }
    if (isOn())
        TerminateNow();
    else
        RunNow();
    if (m_options.CheckBox2->isChecked() && !m_commands.loadedFromLastFile())
        Shutdown1Click();
}

void TrayWindow::TerminateNow() {
    ToggleConfig& config = m_options.config();
    if (config.TerminateList.empty()) {
        m_attention.ShowAttention(QStringLiteral("There are no processes listed for termination.  If you wanted to "
                                                 "browse a list of running processes, use the BrowseKill option."));
        return;
    }
    SetStateOff();
    m_commands.terminateCheckedProcesses();
    if (!anyChecked(config.RunList))
        SetStateOn();
}

void TrayWindow::RunNow() {
    ToggleConfig& config = m_options.config();
    if (config.RunList.empty()) {
        m_attention.ShowAttention(QStringLiteral("There are no programs listed to run."));
        return;
    }
    SetStateOn();
    m_commands.runCheckedPrograms();
    if (!anyChecked(config.TerminateList))
        SetStateOff();
}

void TrayWindow::Properties1Click() {
    m_options.PreShow();
    m_options.show();
    m_options.raise();
    m_options.activateWindow();
}

void TrayWindow::Shutdown1Click() {
    if (!m_options.QuerySaveChanges())
        return;
    m_commands.saveGlobalSettings();
    NotifyTray(2);
    m_commands.endProgram();
}

} // namespace swivelton

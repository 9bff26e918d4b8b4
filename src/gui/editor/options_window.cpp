#include "gui/editor/options_window.h"

#include "config/start_with_login.h"
#include "gui/common/file_dialog.h"
#include "gui/common/help_topics.h"
#include "gui/common/message_box.h"
#include "gui/common/screen_fit.h"
#include "gui/common/state_icons.h"
#include "gui/common/walk_gate.h"
#include "gui/editor/auto_add.h"
#include "gui/editor/browse_kill_window.h"
#include "gui/editor/check_list_model.h"
#include "gui/editor/options_commands.h"
#include "gui/editor/overwrite_prompt.h"
#include "gui/editor/process_entry_dialog.h"
#include "gui/editor/program_entry_dialog.h"
#include "gui/editor/save_changes_prompt.h"
#include "gui/editor/select_first_notice.h"
#include "ui_options_window.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenuBar>
#include <QScopedValueRollback>

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace swivelton {

namespace {

// The settings keep the window's outer size: its client area and menu bar plus a frame of this size.
const QSize FrameSize(8, 27);
const QSize DesignSize(633, 578);
const QSize MinimumSize(590, 418);
// The range of the message duration control, in milliseconds.
constexpr int MinimumMessageDelay = 1;
constexpr int MaximumMessageDelay = 700;

QButtonGroup* choiceGroup(QWidget* parent, std::initializer_list<QAbstractButton*> buttons) {
    auto* group = new QButtonGroup(parent);
    int id = 0;
    for (QAbstractButton* button : buttons)
        group->addButton(button, id++);
    return group;
}

// A value the file holds but no button stands for checks none, and is kept as it is.
template <typename Choice> Choice checkedChoice(const QButtonGroup* group, Choice kept) {
    const int id = group->checkedId();
    return id < 0 ? kept : static_cast<Choice>(id);
}

template <typename Choice> void checkChoice(QButtonGroup* group, Choice choice) {
    if (QAbstractButton* button = group->button(static_cast<int>(choice))) {
        button->setChecked(true);
        return;
    }
    // Unchecking the checked button needs the group's exclusivity off for a moment.
    if (QAbstractButton* checked = group->checkedButton()) {
        group->setExclusive(false);
        checked->setChecked(false);
        group->setExclusive(true);
    }
}

void setUpList(QListView* view, CheckListModel* model) {
    view->setModel(model);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Thousands of lines stay quick to show and to change.
    view->setUniformItemSizes(true);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
}

} // namespace

// The window's prompts are built the first time they are needed; their texts load fonts start-up does not need.
template <typename Window> Window& builtOnce(Window*& window, QWidget* parent) {
    if (!window)
        window = new Window(parent);
    return *window;
}

OptionsWindow::OptionsWindow(ToggleConfig& config, const OptionsServices& services, QWidget* parent)
    : QMainWindow(parent), m_config(config), m_services(services), m_runModel(new CheckListModel(config.RunList, this)),
      m_terminateModel(new CheckListModel(config.TerminateList, this)) {
    for (CheckListModel* model : {m_runModel, m_terminateModel})
        connect(model, &CheckListModel::checkToggled, this, &OptionsWindow::SetDirty);
    setOuterSize(DesignSize);
    ConfigToControls();
    m_configDirty = false;
}

OptionsWindow::~OptionsWindow() = default;

Ui::OptionsWindow& OptionsWindow::controls() {
    if (m_ui)
        return *m_ui;
    m_ui = std::make_unique<Ui::OptionsWindow>();
    const QSize outer = outerSize();
    m_ui->setupUi(this);
    buildMainMenu();
    buildListMenus();
    setUpList(m_ui->runList, m_runModel);
    setUpList(m_ui->terminateList, m_terminateModel);
    m_doubleClickChoices =
        choiceGroup(this, {m_ui->doubleClickToggle, m_ui->doubleClickBrowse, m_ui->doubleClickOptions});
    m_startLocationChoices = choiceGroup(this, {m_ui->startInTray, m_ui->startInBrowseKill});
    m_startStateChoices = choiceGroup(this, {m_ui->startOn, m_ui->startOff});
    m_ui->messageDuration->setRange(MinimumMessageDelay, MaximumMessageDelay);
    connect(m_ui->browseKillButton, &QPushButton::clicked, this, [this] { m_services.browseKill.OpenAndRefresh(); });
    connectEdits();
    // The lists are what the window is mostly used for: the keyboard starts there.
    m_ui->runList->setFocus();
    fillControls();
    m_ui->pictureStrip->setPixmap(QPixmap(QStringLiteral(":/pictures/strip.svg")));
    setMinimumSize(minimumSizeHint().expandedTo(MinimumSize - FrameSize));
    setOuterSize(outer);
    return *m_ui;
}

void OptionsWindow::setVisible(bool visible) {
    if (visible)
        controls();
    QMainWindow::setVisible(visible);
}

void OptionsWindow::buildMainMenu() {
    QMenu* file = menuBar()->addMenu(tr("File"));
    file->addAction(tr("&New Configuration File"), this, &OptionsWindow::NewConfig);
    file->addAction(tr("&Open Configuration File"), this, &OptionsWindow::LoadConfig);
    file->addAction(tr("&Save Configuration File"), this, &OptionsWindow::SaveConfig);
    file->addAction(tr("Save Configuration File &As..."), this, &OptionsWindow::SaveConfigAs);
    file->addSeparator();
    file->addAction(tr("&Run AutoAdd"), this, &OptionsWindow::RunAutoAdd);
    file->addSeparator();
    file->addAction(tr("&Close and Shutdown Swivelton"), this, [this] { m_services.commands.shutDown(); });

    OptionsCommands& commands = m_services.commands;
    WalkGate& walks = m_services.walks;
    QMenu* state = menuBar()->addMenu(tr("State"));
    state->addAction(tr("&Run programs and switch to On state"), this,
                     [&commands, &walks] { walks.run([&commands] { commands.runNow(); }); });
    state->addAction(tr("&Terminate programs and switch to Off state"), this,
                     [&commands, &walks] { walks.run([&commands] { commands.terminateNow(); }); });
    state->addAction(tr("Set to &On state -  without running programs"), this,
                     [&commands] { commands.setState(ToggleState::On); });
    state->addAction(tr("Set to O&ff state - without terminating processes"), this,
                     [&commands] { commands.setState(ToggleState::Off); });

    HelpTopics& help = m_services.help;
    QMenu* helpMenu = menuBar()->addMenu(tr("Help"));
    helpMenu->addAction(tr("&About"), this, [&commands] { commands.showAbout(); });
    helpMenu->addAction(tr("Getting Started"), this, [&help] { help.openTopic(4); })->setEnabled(help.available());
    helpMenu->addAction(tr("&Table of Contents"), this, [&help] { help.openContents(); })->setEnabled(help.available());
}

void OptionsWindow::connectEdits() {
    connect(m_ui->changeOnIcon, &QPushButton::clicked, this, [this] { ChangeIcon(ToggleState::On); });
    connect(m_ui->changeOffIcon, &QPushButton::clicked, this, [this] { ChangeIcon(ToggleState::Off); });
    connect(m_ui->resetIcons, &QPushButton::clicked, this, &OptionsWindow::ResetIcons);
    for (auto [box, setting] : {std::pair{m_ui->startAtLogin, &m_config.Start_with_windows},
                                std::pair{m_ui->activateOnLaunch, &m_config.Activate_onLaunch},
                                std::pair{m_ui->quitAfterActivating, &m_config.Quit_after_activate},
                                std::pair{m_ui->hideTerminationErrors, &m_config.Hide_errors},
                                std::pair{m_ui->hideSplashScreen, &m_config.Hide_Splashscreen}})
        connect(box, &QCheckBox::toggled, this, [this, setting](bool checked) { edit(*setting, checked); });
    const auto chosen = [this](QButtonGroup* group, auto& setting) {
        connect(group, &QButtonGroup::idToggled, this, [this, &setting](int id, bool checked) {
            if (checked)
                edit(setting, static_cast<std::remove_reference_t<decltype(setting)>>(id));
        });
    };
    chosen(m_doubleClickChoices, m_config.DoubleClick_Action);
    chosen(m_startLocationChoices, m_config.Start_Location);
    chosen(m_startStateChoices, m_config.Start_State);
    connect(m_ui->messageDuration, &QSlider::valueChanged, this,
            [this](int value) { edit(m_config.Message_Delay, value); });
    for (auto [line, tooltip] :
         {std::pair{m_ui->onTooltip, &m_config.On_Tooltip}, std::pair{m_ui->offTooltip, &m_config.Off_Tooltip}}) {
        connect(line, &QLineEdit::textChanged, this, [this, tooltip](const QString& text) {
            if (edit(*tooltip, text.toStdString()))
                emit trayAppearanceChanged();
        });
    }
}

QSize OptionsWindow::outerSize() const {
    return outerSizeOf(*this);
}

void OptionsWindow::setOuterSize(const QSize& size) {
    resizeToOuterSize(*this, size);
}

ProgramEntryDialog& OptionsWindow::programEntry() {
    if (!m_programEntry)
        m_programEntry = new ProgramEntryDialog(m_services.picker, m_services.help, m_services.programHint, this);
    return *m_programEntry;
}

ProcessEntryDialog& OptionsWindow::processEntry() {
    if (!m_processEntry)
        m_processEntry = new ProcessEntryDialog(m_services.picker, m_services.help, m_services.processHint, this);
    return *m_processEntry;
}

QString OptionsWindow::stateTooltip(ToggleState state) const {
    return QString::fromStdString(state == ToggleState::On ? m_config.On_Tooltip : m_config.Off_Tooltip);
}

bool OptionsWindow::LoadConfigFile(const std::string& path) {
    if (!m_config.LoadFromFile(path))
        return false;
    refreshLists();
    ConfigToControls();
    m_configDirty = false;
    return true;
}

bool OptionsWindow::SaveConfigFile(const std::string& path) {
    ControlsToConfig();
    if (!m_config.SaveToFile(path))
        return false;
    m_configDirty = false;
    if (m_config.Start_with_windows)
        m_services.startWithLogin.RegisterStartWithWindows(path);
    else
        m_services.startWithLogin.UnregisterStartWithWindows(path);
    return true;
}

void OptionsWindow::SaveConfig() {
    if (m_currentConfigFile.empty())
        SaveConfigAs();
    else
        m_configDirty = !SaveConfigFile(m_currentConfigFile);
}

void OptionsWindow::SaveConfigAs() {
    const QFileInfo current(QString::fromStdString(m_currentConfigFile));
    FileDialog::Options options;
    options.title = tr("Save As...");
    options.folder = m_currentConfigFile.empty() ? QString() : current.absolutePath();
    options.fileName = m_currentConfigFile.empty() ? QString() : current.fileName();
    options.filter = tr("Swivelton Configuration  File (*.tni)");
    options.defaultSuffix = QStringLiteral("tni");
    QString chosen;
    for (;;) {
        chosen = FileDialog::getSaveFileName(this, options);
        if (chosen.isEmpty())
            return;
        if (!QFileInfo::exists(chosen))
            break;
        if (builtOnce(m_overwrite, this).confirmOverwrite())
            break;
    }
    const std::string path = chosen.toStdString();
    m_configDirty = !SaveConfigFile(path);
    if (!m_configDirty) {
        // File names are case-sensitive here: any other name is another file.
        if (path != m_currentConfigFile && !m_currentConfigFile.empty())
            m_services.startWithLogin.UnregisterStartWithWindows(m_currentConfigFile);
        m_currentConfigFile = path;
    }
    UpdateCaption();
}

bool OptionsWindow::QuerySaveChanges() {
    if (!m_configDirty)
        return true;
    if (m_config.RunList.empty() && m_config.TerminateList.empty()) {
        m_configDirty = false;
        return true;
    }
    PreShow();
    show();
    switch (builtOnce(m_saveChanges, this).ask()) {
    case SaveChangesPrompt::Answer::Yes:
        SaveConfig();
        return !m_configDirty;
    case SaveChangesPrompt::Answer::No:
        return true;
    case SaveChangesPrompt::Answer::Cancel:
        break;
    }
    return false;
}

void OptionsWindow::RunAutoAdd() {
    m_services.autoAdd.run({*controls().terminateList, *controls().runList, [this] { SetDirty(); }});
}

void OptionsWindow::NewConfig() {
    if (!QuerySaveChanges())
        return;
    m_currentConfigFile.clear();
    m_config.ResetToDefaults();
    refreshLists();
    ConfigToControls();
    m_configDirty = false;
}

void OptionsWindow::LoadConfig() {
    if (!QuerySaveChanges())
        return;
    FileDialog::Options options;
    options.title = tr("Load Swivelton Configuration File");
    if (!m_currentConfigFile.empty())
        options.folder = QFileInfo(QString::fromStdString(m_currentConfigFile)).absolutePath();
    options.filter = tr("Swivelton Configuration File (*.tni)");
    const QString chosen = FileDialog::getOpenFileName(this, options);
    if (chosen.isEmpty())
        return;
    // A file that cannot be read leaves the configuration as it was, and with it the file it came from.
    if (!LoadConfigFile(chosen.toStdString())) {
        MessageBox::show(this, QMessageBox::Warning, tr("Unable to read %1").arg(chosen));
        return;
    }
    m_currentConfigFile = chosen.toStdString();
    UpdateCaption();
}

void OptionsWindow::refreshLists() {
    m_runModel->reload();
    m_terminateModel->reload();
}

void OptionsWindow::ConfigToControls() {
    // The duration control cannot show a value outside its range, and the walks use what it shows.
    m_config.Message_Delay = std::clamp(m_config.Message_Delay, MinimumMessageDelay, MaximumMessageDelay);
    showIcon(ToggleState::On, m_config.Alternate_On_Icon);
    showIcon(ToggleState::Off, m_config.Alternate_Off_Icon);
    if (m_ui)
        fillControls();
    m_services.browseKill.setDefaultChecks(m_config.BrowseKill_DefaultChecks);
    emit trayAppearanceChanged();
    PreShow();
}

void OptionsWindow::fillControls() {
    const QScopedValueRollback filling(m_fillingControls, true);
    m_ui->startAtLogin->setChecked(m_config.Start_with_windows);
    m_ui->quitAfterActivating->setChecked(m_config.Quit_after_activate);
    m_ui->activateOnLaunch->setChecked(m_config.Activate_onLaunch);
    checkChoice(m_startLocationChoices, m_config.Start_Location);
    checkChoice(m_startStateChoices, m_config.Start_State);
    checkChoice(m_doubleClickChoices, m_config.DoubleClick_Action);
    m_ui->hideSplashScreen->setChecked(m_config.Hide_Splashscreen);
    m_ui->hideTerminationErrors->setChecked(m_config.Hide_errors);
    m_ui->messageDuration->setValue(m_config.Message_Delay);
    m_ui->onTooltip->setText(QString::fromStdString(m_config.On_Tooltip));
    m_ui->offTooltip->setText(QString::fromStdString(m_config.Off_Tooltip));
    m_ui->onTooltip->home(false);
    m_ui->offTooltip->home(false);
    showIconImages();
}

void OptionsWindow::ControlsToConfig() {
    m_config.BrowseKill_DefaultChecks = m_services.browseKill.defaultChecks();
}

void OptionsWindow::PreShow() {
    UpdateCaption();
}

void OptionsWindow::UpdateCaption() {
    if (m_currentConfigFile.empty()) {
        setWindowTitle(QStringLiteral("Swivelton"));
        return;
    }
    const std::string name = std::filesystem::path(m_currentConfigFile).filename().string();
    setWindowTitle(QStringLiteral("Swivelton - ") + QString::fromStdString(name));
}

void OptionsWindow::SetDirty() {
    m_configDirty = true;
}

void OptionsWindow::setCurrentConfigFile(const std::string& path) {
    m_currentConfigFile = path;
}

void OptionsWindow::ChangeIcon(ToggleState state) {
    FileDialog::Options options;
    options.title = tr("Select Icon to use in system tray");
    // Linux icons come as .png and .svg as well.
    options.filter = tr("Icons (*.ico *.png *.svg)");
    const QString chosen = FileDialog::getOpenFileName(this, options);
    if (chosen.isEmpty())
        return;
    if (LoadIconFile(chosen).isNull()) {
        MessageBox::show(this, QMessageBox::Warning,
                         tr("Unable to read an icon from %1; the icon is not changed.").arg(chosen));
        return;
    }
    (state == ToggleState::On ? m_config.Alternate_On_Icon : m_config.Alternate_Off_Icon) = chosen.toStdString();
    showIcon(state, chosen.toStdString());
    emit trayAppearanceChanged();
    SetDirty();
}

void OptionsWindow::ResetIcons() {
    m_config.Alternate_On_Icon.clear();
    m_config.Alternate_Off_Icon.clear();
    showIcon(ToggleState::On, {});
    showIcon(ToggleState::Off, {});
    emit trayAppearanceChanged();
    SetDirty();
}

// A file that cannot be read as a picture shows the built-in icon; the path stays in the configuration.
void OptionsWindow::showIcon(ToggleState state, const std::string& path) {
    QIcon icon = path.empty() ? QIcon() : LoadIconFile(QString::fromStdString(path));
    if (icon.isNull()) {
        if (!path.empty())
            std::cerr << "swivelton: cannot read the icon file " << path << "; using the built-in icon\n";
        icon = BuiltInStateIcon(state);
    }
    (state == ToggleState::On ? m_onIcon : m_offIcon) = icon;
    if (m_ui)
        showIconImages();
}

void OptionsWindow::showIconImages() {
    for (auto [image, icon] : {std::pair{m_ui->onIconImage, &m_onIcon}, std::pair{m_ui->offIconImage, &m_offIcon}})
        image->setPixmap(icon->pixmap(image->size(), devicePixelRatio()));
}

} // namespace swivelton

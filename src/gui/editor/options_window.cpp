#include "gui/editor/options_window.h"

#include "config/config_document.h"
#include "gui/common/file_dialog.h"
#include "gui/common/fitting_scroll_area.h"
#include "gui/common/help_topics.h"
#include "gui/common/message_box.h"
#include "gui/common/screen_fit.h"
#include "gui/common/state_icons.h"
#include "gui/common/walk_gate.h"
#include "gui/editor/auto_add.h"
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
#include <QScrollBar>

#include <filesystem>

namespace swivelton {

namespace {

const QSize DesignSize(633, 578);
// The help topic that introduces the program.
constexpr int GettingStartedTopic = 4;
constexpr int OptionsWindowTopic = 6;
constexpr int ListLinesAtLeast = 4;
// Triggers are a few programs: two lines keep the window within the smallest screens.
constexpr int TriggerLinesAtLeast = 2;

QButtonGroup* choiceGroup(QWidget* parent, std::initializer_list<QAbstractButton*> buttons) {
    auto* group = new QButtonGroup(parent);
    int id = 0;
    for (QAbstractButton* button : buttons)
        group->addButton(button, id++);
    return group;
}

// A value the file holds but no button stands for checks none, and is kept as it is.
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

void setUpList(QListView* view, CheckListModel* model, int linesAtLeast = ListLinesAtLeast) {
    view->setModel(model);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // However small the screen, each list shows a few lines; the settings above them scroll instead.
    view->setMinimumHeight(linesAtLeast * (view->fontMetrics().height() + 4) + 2 * view->frameWidth());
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

OptionsWindow::OptionsWindow(ConfigDocument& document, const StateIcons& icons, const OptionsServices& services,
                             QWidget* parent)
    : QMainWindow(parent), m_document(document), m_icons(icons), m_services(services),
      m_runModel(new CheckListModel(document.config().runList, this)),
      m_terminateModel(new CheckListModel(document.config().terminateList, this)),
      m_triggerModel(new CheckListModel(document.config().triggerList, this)) {
    for (CheckListModel* model : {m_runModel, m_terminateModel, m_triggerModel})
        connect(model, &CheckListModel::checkToggled, this, [this] { m_document.edited(DocumentChange::Values); });
    setOuterSize(DesignSize);
    updateCaption();
    document.observe([this](DocumentChange change) { follow(change); });
}

void OptionsWindow::follow(DocumentChange change) {
    switch (change) {
    case DocumentChange::Replaced:
        m_runModel->reload();
        m_terminateModel->reload();
        m_triggerModel->reload();
        if (m_ui)
            fillControls();
        updateCaption();
        break;
    case DocumentChange::FileName:
        updateCaption();
        break;
    case DocumentChange::Icons:
        if (m_ui)
            showIconImages();
        break;
    case DocumentChange::Lines:
        reloadLists();
        break;
    case DocumentChange::Tooltips:
    case DocumentChange::Values:
        // Edits made here: the controls show them already.
        break;
    }
}

void OptionsWindow::reloadLists() {
    for (auto [model, list] : {std::pair{m_runModel, m_ui ? m_ui->runList : nullptr},
                               std::pair{m_terminateModel, m_ui ? m_ui->terminateList : nullptr},
                               std::pair{m_triggerModel, m_ui ? m_ui->triggerList : nullptr}}) {
        if (model->reload() && list)
            list->setCurrentIndex(model->index(model->rowCount() - 1));
    }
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
    setUpList(m_ui->triggerList, m_triggerModel, TriggerLinesAtLeast);
    m_doubleClickChoices =
        choiceGroup(this, {m_ui->doubleClickToggle, m_ui->doubleClickBrowse, m_ui->doubleClickOptions});
    m_startLocationChoices = choiceGroup(this, {m_ui->startInTray, m_ui->startInBrowseKill});
    m_startStateChoices = choiceGroup(this, {m_ui->startOn, m_ui->startOff});
    m_ui->messageDuration->setRange(ConfigDocument::MinimumMessageDelay, ConfigDocument::MaximumMessageDelay);
    connect(m_ui->browseKillButton, &QPushButton::clicked, this, [this] { m_services.commands.openBrowseKill(); });
    connectEdits();
    // The lists are what the window is mostly used for: the keyboard starts there.
    m_ui->runList->setFocus();
    fillControls();
    m_ui->pictureStrip->setPixmap(QPixmap(QStringLiteral(":/pictures/strip.svg")));
    // The controls take their final sizes once styled, and the rows are stacked or not for those.
    connect(m_ui->settingsArea, &FittingScrollArea::contentMinimumChanged, this,
            &OptionsWindow::stackRowsOnNarrowScreen);
    // The design size is too small for the settings and a useful length of list in most Linux fonts: it grows to
    // what the content asks for, within the screen. A size the settings kept is used as it is.
    setOuterSize(outer == DesignSize ? outer.expandedTo(sizeHint() + OuterFrameSize) : outer);
    return *m_ui;
}

// The settings' rows stack where the screen is too narrow for them side by side; the window's minimum size is what
// its layout says the content needs.
void OptionsWindow::stackRowsOnNarrowScreen() {
    // Beside the settings: the picture strip, the margins and the scroll bar of the settings' area.
    const QMargins margins = m_ui->centralLayout->contentsMargins();
    const int besideSettings = m_ui->pictureStrip->maximumWidth() + m_ui->centralLayout->spacing() + margins.left() +
                               margins.right() + m_ui->settingsArea->verticalScrollBar()->sizeHint().width();
    for (QBoxLayout* row : {m_ui->topRow, m_ui->startRow})
        stackOnNarrowScreen(*this, *row, besideSettings);
}

void OptionsWindow::setVisible(bool visible) {
    const bool appearing = visible && !isVisible();
    if (appearing) {
        controls();
        if (m_place)
            moveOntoScreen(*this, *m_place);
    } else if (!visible && isVisible()) {
        m_place = place();
    }
    QMainWindow::setVisible(visible);
    if (!appearing)
        return;
    // Placed again once the window manager has framed it: until then Qt may put the client area at the place. A
    // first showing is centred at the size the window takes once its content is laid out for the screen.
    if (m_place)
        moveOntoScreen(*this, *m_place);
    else
        centreOnScreen(*this);
}

// The frame's place as the window manager shows it; before it is framed, the place it was sent to. A window that is
// never framed (a desktop without title bars) stands where its client area does.
std::optional<QPoint> OptionsWindow::place() const {
    if (!isVisible())
        return m_place;
    if (const std::optional<QPoint> frame = framePlace(*this))
        return frame;
    return m_place ? m_place : std::optional(pos());
}

void OptionsWindow::setPlace(const QPoint& place) {
    m_place = place;
    if (isVisible())
        moveOntoScreen(*this, place);
}

void OptionsWindow::buildMainMenu() {
    // The keys KDE and GNOME programs use, shown beside the items.
    const auto withKeys = [](QAction* action, QList<QKeySequence> keys) {
        action->setShortcuts(keys);
        return action;
    };
    QMenu* file = menuBar()->addMenu(tr("&File"));
    withKeys(file->addAction(tr("&New Configuration File"), this, &OptionsWindow::newConfig),
             {QKeySequence(tr("Ctrl+N"))});
    withKeys(file->addAction(tr("&Open Configuration File"), this, &OptionsWindow::loadConfig),
             {QKeySequence(tr("Ctrl+O"))});
    withKeys(file->addAction(tr("&Save Configuration File"), this, &OptionsWindow::saveConfig),
             {QKeySequence(tr("Ctrl+S"))});
    withKeys(file->addAction(tr("Save Configuration File &As..."), this, &OptionsWindow::saveConfigAs),
             {QKeySequence(tr("Ctrl+Shift+S"))});
    file->addSeparator();
    file->addAction(tr("&Run AutoAdd"), this, &OptionsWindow::runAutoAdd);
    file->addSeparator();
    // Closing the window only hides it: the program stays in the tray.
    withKeys(file->addAction(tr("Close &Window"), this, &QWidget::hide),
             {QKeySequence(tr("Ctrl+W")), QKeySequence(Qt::Key_Escape)});
    withKeys(file->addAction(tr("&Close and Shutdown Swivelton"), this, [this] { m_services.commands.shutDown(); }),
             {QKeySequence(tr("Ctrl+Q"))});

    OptionsCommands& commands = m_services.commands;
    QMenu* state = menuBar()->addMenu(tr("&State"));
    state->addAction(tr("&Run programs and switch to On state"), this, [&commands] { commands.runNow(); });
    state->addAction(tr("&Terminate programs and switch to Off state"), this, [&commands] { commands.terminateNow(); });
    state->addAction(tr("Set to &On state -  without running programs"), this,
                     [&commands] { commands.setState(ToggleState::On); });
    state->addAction(tr("Set to O&ff state - without terminating processes"), this,
                     [&commands] { commands.setState(ToggleState::Off); });

    HelpTopics& help = m_services.help;
    QMenu* helpMenu = menuBar()->addMenu(tr("&Help"));
    withKeys(helpMenu->addAction(tr("Help on This &Window"), this, [&help] { help.openTopic(OptionsWindowTopic); }),
             {QKeySequence(Qt::Key_F1)})
        ->setEnabled(help.available());
    helpMenu->addAction(tr("&About"), this, [&commands] { commands.showAbout(); });
    helpMenu->addAction(tr("Getting Started"), this, [&help] { help.openTopic(GettingStartedTopic); })
        ->setEnabled(help.available());
    helpMenu->addAction(tr("&Table of Contents"), this, [&help] { help.openContents(); })->setEnabled(help.available());
}

// An edit in a control goes into the configuration, which counts as changed; filling the controls is no edit.
template <typename Value> void OptionsWindow::edit(Value& setting, Value value, DocumentChange change) {
    if (m_fillingControls)
        return;
    setting = std::move(value);
    m_document.edited(change);
}

void OptionsWindow::connectEdits() {
    ToggleConfig& config = m_document.config();
    connect(m_ui->changeOnIcon, &QPushButton::clicked, this, [this] { changeIcon(ToggleState::On); });
    connect(m_ui->changeOffIcon, &QPushButton::clicked, this, [this] { changeIcon(ToggleState::Off); });
    connect(m_ui->resetIcons, &QPushButton::clicked, this, &OptionsWindow::resetIcons);
    for (auto [box, setting] : {std::pair{m_ui->startAtLogin, &config.startAtLogin},
                                std::pair{m_ui->activateOnLaunch, &config.activateOnLaunch},
                                std::pair{m_ui->quitAfterActivating, &config.quitAfterActivating},
                                std::pair{m_ui->hideTerminationErrors, &config.hideErrors},
                                std::pair{m_ui->hideSplashScreen, &config.hideSplashScreen},
                                std::pair{m_ui->offWhileGameMode, &config.offWhileGameMode}})
        connect(box, &QCheckBox::toggled, this,
                [this, setting](bool checked) { edit(*setting, checked, DocumentChange::Values); });
    const auto chosen = [this](QButtonGroup* group, auto& setting) {
        connect(group, &QButtonGroup::idToggled, this, [this, &setting](int id, bool checked) {
            if (checked)
                edit(setting, static_cast<std::remove_reference_t<decltype(setting)>>(id), DocumentChange::Values);
        });
    };
    chosen(m_doubleClickChoices, config.doubleClickAction);
    chosen(m_startLocationChoices, config.startLocation);
    chosen(m_startStateChoices, config.startState);
    connect(m_ui->reportUnmatchedLines, &QCheckBox::toggled, this,
            [this](bool checked) { m_services.reportUnmatchedLines = checked; });
    connect(m_ui->messageDuration, &QSlider::valueChanged, this,
            [this, &config](int value) { edit(config.messageDelay, value, DocumentChange::Values); });
    for (auto [line, tooltip] :
         {std::pair{m_ui->onTooltip, &config.onTooltip}, std::pair{m_ui->offTooltip, &config.offTooltip}}) {
        connect(line, &QLineEdit::textChanged, this,
                [this, tooltip](const QString& text) { edit(*tooltip, text.toStdString(), DocumentChange::Tooltips); });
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

void OptionsWindow::saveConfig() {
    if (m_document.currentFile().empty())
        saveConfigAs();
    else
        m_document.save();
}

void OptionsWindow::saveConfigAs() {
    const std::string& currentFile = m_document.fileToOffer();
    const QFileInfo current(QString::fromStdString(currentFile));
    FileDialog::Options options;
    options.title = tr("Save As...");
    options.folder = currentFile.empty() ? QString() : current.absolutePath();
    options.fileName = currentFile.empty() ? QString() : current.fileName();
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
    m_document.saveAs(chosen.toStdString());
}

bool OptionsWindow::querySaveChanges() {
    if (!m_document.worthSaving())
        return true;
    show();
    switch (builtOnce(m_saveChanges, this).ask()) {
    case SaveChangesPrompt::Answer::Yes:
        saveConfig();
        return !m_document.dirty();
    case SaveChangesPrompt::Answer::No:
        return true;
    case SaveChangesPrompt::Answer::Cancel:
        break;
    }
    return false;
}

void OptionsWindow::runAutoAdd() {
    controls();
    m_services.autoAdd.run(this);
}

void OptionsWindow::newConfig() {
    if (querySaveChanges())
        m_document.newConfig();
}

void OptionsWindow::loadConfig() {
    if (!querySaveChanges())
        return;
    FileDialog::Options options;
    options.title = tr("Load Swivelton Configuration File");
    if (!m_document.currentFile().empty())
        options.folder = QFileInfo(QString::fromStdString(m_document.currentFile())).absolutePath();
    options.filter = tr("Swivelton Configuration File (*.tni)");
    const QString chosen = FileDialog::getOpenFileName(this, options);
    if (chosen.isEmpty())
        return;
    // A file that cannot be read leaves the configuration as it was, and with it the file it came from.
    if (!m_document.open(chosen.toStdString()))
        MessageBox::show(this, QMessageBox::Warning, tr("Unable to read %1").arg(chosen));
}

void OptionsWindow::fillControls() {
    const QScopedValueRollback filling(m_fillingControls, true);
    const ToggleConfig& config = m_document.config();
    m_ui->startAtLogin->setChecked(config.startAtLogin);
    m_ui->quitAfterActivating->setChecked(config.quitAfterActivating);
    m_ui->activateOnLaunch->setChecked(config.activateOnLaunch);
    checkChoice(m_startLocationChoices, config.startLocation);
    checkChoice(m_startStateChoices, config.startState);
    checkChoice(m_doubleClickChoices, config.doubleClickAction);
    m_ui->hideSplashScreen->setChecked(config.hideSplashScreen);
    m_ui->hideTerminationErrors->setChecked(config.hideErrors);
    m_ui->offWhileGameMode->setChecked(config.offWhileGameMode);
    m_ui->messageDuration->setValue(config.messageDelay);
    m_ui->reportUnmatchedLines->setChecked(m_services.reportUnmatchedLines);
    m_ui->onTooltip->setText(QString::fromStdString(config.onTooltip));
    m_ui->offTooltip->setText(QString::fromStdString(config.offTooltip));
    m_ui->onTooltip->home(false);
    m_ui->offTooltip->home(false);
    showIconImages();
}

void OptionsWindow::showInFront() {
    show();
    raise();
    activateWindow();
}

void OptionsWindow::updateCaption() {
    const std::string& currentFile = m_document.currentFile();
    if (currentFile.empty()) {
        setWindowTitle(QStringLiteral("Swivelton"));
        return;
    }
    const std::string name = std::filesystem::path(currentFile).filename().string();
    setWindowTitle(QStringLiteral("Swivelton - ") + QString::fromStdString(name));
}

void OptionsWindow::changeIcon(ToggleState state) {
    FileDialog::Options options;
    options.title = tr("Select Icon to use in system tray");
    // Linux icons come as .png and .svg as well.
    options.filter = tr("Icons (*.ico *.png *.svg)");
    const QString chosen = FileDialog::getOpenFileName(this, options);
    if (chosen.isEmpty())
        return;
    if (loadIconFile(chosen).isNull()) {
        MessageBox::show(this, QMessageBox::Warning,
                         tr("Unable to read an icon from %1; the icon is not changed.").arg(chosen));
        return;
    }
    ToggleConfig& config = m_document.config();
    (state == ToggleState::On ? config.onIconFile : config.offIconFile) = chosen.toStdString();
    m_document.edited(DocumentChange::Icons);
}

void OptionsWindow::resetIcons() {
    m_document.config().onIconFile.clear();
    m_document.config().offIconFile.clear();
    m_document.edited(DocumentChange::Icons);
}

void OptionsWindow::showIconImages() {
    for (auto [image, state] :
         {std::pair{m_ui->onIconImage, ToggleState::On}, std::pair{m_ui->offIconImage, ToggleState::Off}})
        image->setPixmap(m_icons.icon(state).pixmap(image->size(), devicePixelRatio()));
}

} // namespace swivelton

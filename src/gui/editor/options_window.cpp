#include "gui/editor/options_window.h"

#include "config/start_with_login.h"
#include "config/toggle_config.h"
#include "gui/common/file_dialog.h"
#include "gui/common/message_box.h"
#include "gui/common/state_icons.h"
#include "gui/editor/check_list_model.h"
#include "gui/editor/radio_group.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include <filesystem>
#include <iostream>

namespace swivelton {

namespace {

// The window's outer size is its client size plus a frame of this size, so that the resize rules work on the
// outer width and height as they were designed.
constexpr int FrameWidth = 8;
constexpr int FrameHeight = 46;
const QSize DesignSize(633, 578);
const QSize MinimumSize(590, 418);
constexpr int TooltipLength = 60;
constexpr int RunListTop = 56;
constexpr int TooltipLeft = 137;
constexpr int TooltipLabelShift = 43;

QCheckBox* checkBox(const QString& text, QWidget* parent, int x, int y) {
    auto* box = new QCheckBox(text, parent);
    box->move(x, y);
    box->adjustSize();
    return box;
}

QLabel* label(const QString& text, QWidget* parent, int x, int y, const QFont& font = {}) {
    auto* result = new QLabel(text, parent);
    if (font != QFont())
        result->setFont(font);
    result->move(x, y);
    result->adjustSize();
    return result;
}

QListView* listBox(CheckListModel* model, QWidget* parent) {
    auto* view = new QListView(parent);
    view->setModel(model);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setTextElideMode(Qt::ElideNone);
    view->setWordWrap(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

} // namespace

OptionsWindow::OptionsWindow(ToggleConfig& config, StartWithLogin& startWithLogin, QWidget* parent)
    : QMainWindow(parent), m_config(config), m_startWithLogin(startWithLogin),
      m_runModel(new CheckListModel(config.RunList, this)),
      m_terminateModel(new CheckListModel(config.TerminateList, this)) {
    setObjectName(QStringLiteral("OptionsWindow"));
    buildControls();
    setMinimumSize(MinimumSize - QSize(FrameWidth, FrameHeight));
    setOuterSize(DesignSize);
    m_onIcon = BuiltInStateIcon(true);
    m_offIcon = BuiltInStateIcon(false);
    ConfigToControls();
    m_configDirty = false;
}

OptionsWindow::~OptionsWindow() = default;

void OptionsWindow::buildControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    QFont small = font();
    small.setPointSize(8);
    client->setFont(small);

    Image3 = new QLabel(client);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setPixmap(QPixmap(QStringLiteral(":/pictures/strip.svg")));
    Image3->setScaledContents(true);

    auto* startup = new QGroupBox(QStringLiteral("Startup Behavior"), client);
    startup->setGeometry(28, 0, 134, 80);
    CheckBox1 = checkBox(QStringLiteral("Start with Windows"), startup, 8, 15);
    CheckBox1->setToolTip(
        QStringLiteral("If checked, this configuration file will automatically be processed when windows starts."));
    CheckBox5 = checkBox(QStringLiteral("Activate on launch"), startup, 8, 31);
    CheckBox2 = checkBox(QStringLiteral("Quit after activating"), startup, 8, 47);

    ClickAction = new RadioGroup(QStringLiteral("Double Click Action"),
                                 {QStringLiteral("DblClick = Toggle"), QStringLiteral("DblClick = Browse"),
                                  QStringLiteral("DblClick = Options")},
                                 client);
    ClickAction->setGeometry(164, 0, 132, 80);

    m_appearance = new QGroupBox(QStringLiteral("Appearance"), client);
    m_appearance->setGeometry(298, 0, DesignSize.width() - 306, 80);
    IconOn = new QLabel(m_appearance);
    IconOn->setGeometry(20, 12, 32, 32);
    IconOn->setScaledContents(true);
    IconOff = new QLabel(m_appearance);
    IconOff->setGeometry(86, 12, 32, 32);
    IconOff->setScaledContents(true);
    QFont tiny = small;
    tiny.setPointSizeF(7);
    auto* button1 = new QPushButton(QStringLiteral("Change Icon"), m_appearance);
    button1->setFont(tiny);
    button1->setGeometry(4, 46, 64, 18);
    button1->setToolTip(QStringLiteral("Click to change the icon used for this configuration file in the On state."));
    auto* button2 = new QPushButton(QStringLiteral("Change Icon"), m_appearance);
    button2->setFont(tiny);
    button2->setGeometry(70, 46, 64, 18);
    button2->setToolTip(QStringLiteral("Click to change the icon used for this configuration file in the Off state"));
    auto* button3 = new QPushButton(QStringLiteral("RESET ICONS"), m_appearance);
    tiny.setPointSizeF(6);
    button3->setFont(tiny);
    button3->setGeometry(36, 65, 64, 13);
    m_onTooltipLabel = label(QStringLiteral("On-State System Tray Tooltip"), m_appearance, 0, 14);
    OnTooltip = new QLineEdit(m_appearance);
    OnTooltip->setMaxLength(TooltipLength);
    m_offTooltipLabel = label(QStringLiteral("Off-State System Tray Tooltip"), m_appearance, 0, 44);
    OffTooltip = new QLineEdit(m_appearance);
    OffTooltip->setMaxLength(TooltipLength);

    StartLocation = new RadioGroup(QStringLiteral("Start Location"),
                                   {QStringLiteral("Start in Tray"), QStringLiteral("Start in BrowseKill")}, client);
    StartLocation->setGeometry(28, 82, 200, 48);
    StartState = new RadioGroup(QStringLiteral("Start State"),
                                {QStringLiteral("Start in On state"), QStringLiteral("Start in Off state")}, client);
    StartState->setGeometry(232, 82, 200, 48);

    m_messages = new QGroupBox(QStringLiteral("Messages"), client);
    m_messages->setGeometry(28, 132, DesignSize.width() - 55, 36);
    label(QStringLiteral("Message Duration"), m_messages, 8, 16);
    TrackBar1 = new QSlider(Qt::Horizontal, m_messages);
    TrackBar1->setRange(1, 700);
    TrackBar1->setTickInterval(25);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    CheckBox3 = new QCheckBox(QStringLiteral("Hide Termination Errors"), m_messages);
    CheckBox4 = new QCheckBox(QStringLiteral("Hide Splashscreen"), m_messages);
    tiny.setPointSizeF(7.5);
    for (QCheckBox* box : {CheckBox3, CheckBox4}) {
        box->setFont(tiny);
        box->adjustSize();
    }
    CheckBox3->move(0, 4);
    CheckBox4->move(0, 19);

    m_lists = new QGroupBox(QStringLiteral("Programs and Processes to Toggle"), client);
    m_lists->move(28, 170);
    QFont bold = small;
    bold.setBold(true);
    label(QStringLiteral("Programs to run when toggle is changed to On state:"), m_lists, 8, 25, bold);
    label(QStringLiteral("Right click in box to add or modify entries."), m_lists, 8, 41);
    CheckListBox1 = listBox(m_runModel, m_lists);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    m_terminateHeading =
        label(QStringLiteral("Processes to terminate when toggle is changed to Off state."), m_lists, 8, 0, bold);
    m_terminateHint = label(QStringLiteral("Right click in box to add or modify entries."), m_lists, 8, 0);
    CheckListBox2 = listBox(m_terminateModel, m_lists);
    CheckListBox2->setObjectName(QStringLiteral("CheckListBox2"));
    m_browseKill = new QPushButton(QStringLiteral("BrowseKill"), m_lists);
    m_browseKill->resize(75, 22);

    connect(button1, &QPushButton::clicked, this, [this] { ChangeIcon(true); });
    connect(button2, &QPushButton::clicked, this, [this] { ChangeIcon(false); });
    connect(button3, &QPushButton::clicked, this, &OptionsWindow::ResetIcons);
    for (QCheckBox* box : {CheckBox1, CheckBox5, CheckBox2, CheckBox3, CheckBox4})
        connect(box, &QCheckBox::toggled, this, &OptionsWindow::SetDirty);
    for (RadioGroup* group : {ClickAction, StartLocation, StartState})
        connect(group, &RadioGroup::itemIndexChanged, this, &OptionsWindow::SetDirty);
    connect(TrackBar1, &QSlider::valueChanged, this, &OptionsWindow::SetDirty);
    for (CheckListModel* model : {m_runModel, m_terminateModel})
        connect(model, &CheckListModel::checkToggled, this, &OptionsWindow::SetDirty);
    for (QLineEdit* edit : {OnTooltip, OffTooltip}) {
        connect(edit, &QLineEdit::textChanged, this, [this] {
            emit trayAppearanceChanged();
            SetDirty();
        });
    }
}

QSize OptionsWindow::outerSize() const {
    return size() + QSize(FrameWidth, FrameHeight);
}

void OptionsWindow::setOuterSize(const QSize& size) {
    resize(size - QSize(FrameWidth, FrameHeight));
}

void OptionsWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ResizeIt();
}

void OptionsWindow::ResizeIt() {
    const int w = outerSize().width();
    const int h = outerSize().height();
    m_appearance->resize(w - 306, m_appearance->height());
    // The labels keep their distance to the right edge; the edits grow to the right from a fixed left.
    m_onTooltipLabel->move(w - 453 - TooltipLabelShift, m_onTooltipLabel->y());
    m_offTooltipLabel->move(w - 453 - TooltipLabelShift, m_offTooltipLabel->y());
    OnTooltip->setGeometry(TooltipLeft, 28, w - 449, 16);
    OffTooltip->setGeometry(TooltipLeft, 58, w - 449, 16);
    m_messages->resize(w - 55, m_messages->height());
    TrackBar1->setGeometry(110, 12, w - 321, 22);
    CheckBox3->move(w - 197, CheckBox3->y());
    CheckBox4->move(w - 197, CheckBox4->y());
    m_lists->resize(w - 55, h - 223);
    const int listHeight = (h - 334) / 2;
    CheckListBox1->setGeometry(8, RunListTop, w - 72, listHeight);
    const int terminateTop = RunListTop + listHeight + 45;
    CheckListBox2->setGeometry(8, terminateTop, w - 72, listHeight);
    m_browseKill->move(w - 139, terminateTop - 26);
    m_terminateHeading->move(m_terminateHeading->x(), terminateTop - 31);
    m_terminateHint->move(m_terminateHint->x(), terminateTop - 15);
    Image3->setGeometry(0, 0, 24, h - 51);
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
    if (CheckBox1->isChecked())
        m_startWithLogin.RegisterStartWithWindows(path);
    else
        m_startWithLogin.UnregisterStartWithWindows(path);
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
    options.title = QStringLiteral("Save As...");
    options.folder = m_currentConfigFile.empty() ? QString() : current.absolutePath();
    options.fileName = m_currentConfigFile.empty() ? QString() : current.fileName();
    options.filter = QStringLiteral("Swivelton Configuration  File (*.tni)");
    options.defaultSuffix = QStringLiteral("tni");
    QString chosen;
    for (;;) {
        chosen = FileDialog::getSaveFileName(this, options);
        if (chosen.isEmpty())
            return;
        if (!QFileInfo::exists(chosen))
            break;
        if (MessageBox::show(this, QMessageBox::Question, QStringLiteral("File exists.  Overwrite it?"),
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
                             QStringLiteral("Overwrite file?")) == QMessageBox::Ok)
            break;
    }
    const std::string path = chosen.toStdString();
    m_configDirty = !SaveConfigFile(path);
    if (!m_configDirty) {
        // File names are case-sensitive here: any other name is another file.
        if (path != m_currentConfigFile && !m_currentConfigFile.empty())
            m_startWithLogin.UnregisterStartWithWindows(m_currentConfigFile);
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
    const auto answer = MessageBox::show(this, QMessageBox::Question,
                                         QStringLiteral("Configuration settings have changed.  Save Changes?"),
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                                         QStringLiteral("Swivelton - Save Changes?"));
    if (answer == QMessageBox::Yes) {
        SaveConfig();
        return !m_configDirty;
    }
    return answer == QMessageBox::No;
}

void OptionsWindow::refreshLists() {
    m_runModel->reload();
    m_terminateModel->reload();
}

void OptionsWindow::ConfigToControls() {
    CheckBox1->setChecked(m_config.Start_with_windows);
    CheckBox2->setChecked(m_config.Quit_after_activate);
    CheckBox5->setChecked(m_config.Activate_onLaunch);
    StartLocation->setItemIndex(m_config.Start_Location);
    StartState->setItemIndex(m_config.Start_State);
    ClickAction->setItemIndex(m_config.DoubleClick_Action);
    CheckBox4->setChecked(m_config.Hide_Splashscreen);
    CheckBox3->setChecked(m_config.Hide_errors);
    TrackBar1->setValue(m_config.Message_Delay);
    showIcon(true, m_config.Alternate_On_Icon);
    showIcon(false, m_config.Alternate_Off_Icon);
    OnTooltip->setText(QString::fromStdString(m_config.On_Tooltip));
    OffTooltip->setText(QString::fromStdString(m_config.Off_Tooltip));
    OnTooltip->home(false);
    OffTooltip->home(false);
    emit trayAppearanceChanged();
    UpdateCaption();
    PreShow();
}

void OptionsWindow::ControlsToConfig() {
    m_config.Start_with_windows = CheckBox1->isChecked();
    m_config.Quit_after_activate = CheckBox2->isChecked();
    m_config.Activate_onLaunch = CheckBox5->isChecked();
    m_config.Start_Location = StartLocation->itemIndex();
    m_config.Start_State = StartState->itemIndex();
    m_config.DoubleClick_Action = ClickAction->itemIndex();
    m_config.Hide_Splashscreen = CheckBox4->isChecked();
    m_config.On_Tooltip = OnTooltip->text().toStdString();
    m_config.Off_Tooltip = OffTooltip->text().toStdString();
    m_config.Hide_errors = CheckBox3->isChecked();
    m_config.Message_Delay = TrackBar1->value();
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

void OptionsWindow::ChangeIcon(bool on) {
    FileDialog::Options options;
    options.title = QStringLiteral("Select Icon to use in system trau");
    // Linux icons come as .png and .svg as well.
    options.filter = QStringLiteral("Icons (*.ico *.png *.svg)");
    const QString chosen = FileDialog::getOpenFileName(this, options);
    if (chosen.isEmpty())
        return;
    if (LoadIconFile(chosen).isNull()) {
        MessageBox::show(this, QMessageBox::Warning,
                         QStringLiteral("Unable to read an icon from %1; the icon is not changed.").arg(chosen));
        return;
    }
    (on ? m_config.Alternate_On_Icon : m_config.Alternate_Off_Icon) = chosen.toStdString();
    showIcon(on, chosen.toStdString());
    emit trayAppearanceChanged();
    SetDirty();
}

void OptionsWindow::ResetIcons() {
    m_config.Alternate_On_Icon.clear();
    m_config.Alternate_Off_Icon.clear();
    showIcon(true, {});
    showIcon(false, {});
    emit trayAppearanceChanged();
    SetDirty();
}

// A file that cannot be read as a picture shows the built-in icon; the path stays in the configuration.
void OptionsWindow::showIcon(bool on, const std::string& path) {
    QIcon icon = path.empty() ? QIcon() : LoadIconFile(QString::fromStdString(path));
    if (icon.isNull()) {
        if (!path.empty())
            std::cerr << "swivelton: cannot read the icon file " << path << "; using the built-in icon\n";
        icon = BuiltInStateIcon(on);
    }
    (on ? m_onIcon : m_offIcon) = icon;
    (on ? IconOn : IconOff)->setPixmap(icon.pixmap(32, 32));
}

} // namespace swivelton

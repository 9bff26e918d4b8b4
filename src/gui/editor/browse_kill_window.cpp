#include "gui/editor/browse_kill_window.h"

#include "config/entry_line.h"
#include "config/toggle_config.h"
#include "config/utf8.h"
#include "gui/common/column_headings.h"
#include "gui/common/help_topics.h"
#include "gui/common/keyboard_access.h"
#include "gui/common/screen_fit.h"
#include "gui/common/walk_gate.h"
#include "gui/editor/process_picker.h"
#include "process/ascii_case.h"
#include "process/process_snapshot.h"
#include "process/screen_saver.h"
#include "ui_browse_kill_window.h"

#include <QAbstractListModel>
#include <QFontDatabase>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <unordered_map>
#include <unordered_set>

namespace swivelton {

namespace {

constexpr QSize DesignSize(635, 524);
constexpr QSize MinimumSize(586, 225);
constexpr int HelpContext = 5;
constexpr int PathColumn = NameColumnWidth + 1;

// Whether the executable's path, written as a Terminate line, matches that path and nothing else: no wildcard
// characters, nothing that trimming would cut or that would be read as a brace option or a keyword.
bool namesOnlyItself(const std::string& path) {
    if (path.empty() || trim(path) != path || path.find_first_of("*?[]") != std::string::npos ||
        isScreenSaverKeyword(path))
        return false;
    std::string head = path;
    return !popOption(head).has_value();
}

// Control characters in a path (a newline, say) would break the row; they are shown, not obeyed.
QString displayText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

// The form in which the engine's masks compare a path: letters in either case only under the Windows style.
std::string foldedCase(std::string text, PathStyle style) {
    if (style == PathStyle::Windows) {
        for (char& c : text)
            c = toLowerAscii(c);
    }
    return text;
}

// What one pattern would match in the snapshot.
struct PatternReach {
    std::string path;
    bool ambiguous = false;
};

} // namespace

// The window's lines with their check marks; lines that cannot name their process alone have no check box.
class BrowseKillWindow::LinesModel : public QAbstractListModel {
public:
    LinesModel(CheckList& lines, QObject* parent) : QAbstractListModel(parent), m_lines(lines) {}

    void reset(std::vector<QString> texts, std::vector<bool> checkable) {
        beginResetModel();
        m_texts = std::move(texts);
        m_checkable = std::move(checkable);
        endResetModel();
    }

    bool checkable(int row) const { return row >= 0 && row < rowCount() && m_checkable[static_cast<std::size_t>(row)]; }

    void setChecked(int row, bool checked) {
        if (!checkable(row))
            return;
        m_lines.setChecked(static_cast<std::size_t>(row), checked);
        emit dataChanged(index(row), index(row), {Qt::CheckStateRole});
    }

    void checksChanged() {
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_texts.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const auto row = static_cast<std::size_t>(index.row());
        if (role == Qt::DisplayRole)
            return m_texts[row];
        if (role == Qt::CheckStateRole)
            return m_lines.at(row).checked ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::ToolTipRole && !m_checkable[row])
            return tr("This program's path would also name other programs, so it cannot be terminated from here.");
        return {};
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::CheckStateRole || !checkable(index.row()))
            return false;
        setChecked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // A line that cannot be checked keeps its (greyed) check box, so that its columns line up with the rest.
        if (!checkable(index.row()))
            return Qt::ItemNeverHasChildren;
        return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
    }

private:
    CheckList& m_lines;
    std::vector<QString> m_texts;
    std::vector<bool> m_checkable;
};

BrowseKillWindow::BrowseKillWindow(ToggleConfig& config, ProcessPicker& picker, ProcessSnapshot& snapshot,
                                   WalkGate& walks, HelpTopics& help, BrowseKillCommands& commands, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::BrowseKillWindow>()), m_config(config), m_picker(picker), m_snapshot(snapshot),
      m_walks(walks), m_help(help), m_commands(commands), m_lines(config.terminateList.pathStyle()),
      m_model(new LinesModel(m_lines, this)) {
    m_ui->setupUi(this);
    QListView* list = m_ui->processList;
    list->setModel(m_model);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The rows' columns only line up without wrapping or eliding.
    list->setWordWrap(false);
    list->setTextElideMode(Qt::ElideNone);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    m_ui->headingRow->setStretchFactor(m_ui->columnHeadings, 1);
    m_ui->killButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_ui->cancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_ui->helpButton->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    clickOnF1(m_ui->helpButton);

    m_lineMenu = new QMenu(this);
    m_killOne = m_lineMenu->addAction(tr("&Terminate this program now"));
    m_killOne->setObjectName("terminateThisProgramNow");
    connect(m_killOne, &QAction::triggered, this, &BrowseKillWindow::killThisOne);
    connect(m_lineMenu, &QMenu::aboutToShow, this, &BrowseKillWindow::nameWhatKillOneEnds);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& at) { m_lineMenu->popup(list->viewport()->mapToGlobal(at)); });

    connect(list, &QListView::doubleClicked, this, [this](const QModelIndex& index) { invertCheckAt(index.row()); });
    connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, &BrowseKillWindow::placeColumnHeadings);
    connect(m_ui->defaultChecksBox, &QCheckBox::clicked, this, [this](bool checked) {
        m_config.browseKillDefaultChecks = checked;
        refresh();
    });
    connect(m_ui->refreshButton, &QPushButton::clicked, this, &BrowseKillWindow::refresh);
    connect(m_ui->checkAllButton, &QPushButton::clicked, this, &BrowseKillWindow::checkAll);
    connect(m_ui->uncheckAllButton, &QPushButton::clicked, this, &BrowseKillWindow::uncheckAll);
    connect(m_ui->killButton, &QPushButton::clicked, this, &BrowseKillWindow::terminateThem);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->helpButton, &QPushButton::clicked, this, [this] { m_help.openTopic(HelpContext); });

    m_ui->defaultChecksBox->setChecked(config.browseKillDefaultChecks);
    ensurePolished();
    placeColumnHeadings();
    updateMinimumSize();
    setOuterSize(DesignSize);
}

BrowseKillWindow::~BrowseKillWindow() = default;

void BrowseKillWindow::openAndRefresh() {
    m_ui->helpButton->setEnabled(m_help.available());
    const bool first = !m_shownBefore;
    m_shownBefore = true;
    if (first)
        centreOnScreen(*this);
    show();
    // Again at the size its content takes on this screen: on a narrow one the rows stack and the window grows.
    if (first)
        centreOnScreen(*this);
    raise();
    activateWindow();
    refresh();
}

void BrowseKillWindow::refresh() {
    // The configuration holds the choice; another file may have been read since the box last showed it.
    setDefaultChecks(m_config.browseKillDefaultChecks);
    QListView* list = m_ui->processList;
    // Hidden while it is refilled, so that a long list is not repainted line by line.
    list->setUpdatesEnabled(false);
    m_lines.clear();

    m_picker.refreshForShow();
    const std::vector<SnapshotRow>& rows = m_snapshot.rows();
    std::vector<std::string> rowTexts;
    rowTexts.reserve(rows.size());
    // A path names its process alone only when no other path and no window title reads the same to the engine's
    // masks.
    const PathStyle style = m_config.terminateList.pathStyle();
    std::unordered_map<std::string, PatternReach> reach;
    for (const SnapshotRow& row : rows) {
        rowTexts.push_back(row.text);
        PatternReach& seen = reach[foldedCase(row.matchText, style)];
        if (row.isTitle)
            seen.ambiguous = true;
        else if (seen.path.empty())
            seen.path = row.matchText;
        else if (seen.path != row.matchText)
            seen.ambiguous = true;
    }
    const auto aloneInCase = [&reach, style](const std::string& path) {
        const auto found = reach.find(foldedCase(path, style));
        return found == reach.end() || !found->second.ambiguous;
    };

    std::vector<QString> texts;
    std::vector<bool> checkable;
    // The tests of isInSnapshotRows and isListed, with each side indexed once instead of once per line.
    // Each tail with the number of processes that show it.
    std::unordered_map<std::string, int> rowTails;
    for (const std::string& text : rowTexts) {
        if (utf8::charCount(text) > ProcessSnapshot::PidColumnWidth - 1)
            ++rowTails[trim(std::string_view(text).substr(utf8::byteOffset(text, ProcessSnapshot::PidColumnWidth)))];
    }
    m_processCounts.clear();
    const CheckList& terminateList = m_config.terminateList;
    std::unordered_set<std::string> listed;
    for (std::size_t i = 0; i < terminateList.size(); ++i)
        listed.insert(stripOptions(terminateList.listText(i)));
    for (std::size_t i = 0; i < terminateList.size(); ++i) {
        const std::string listText = terminateList.listText(i);
        const auto running = rowTails.find(neutralizeBraces(stripOptions(listText)));
        if (running == rowTails.end())
            continue;
        m_lines.append(terminateList.at(i).line, terminateList.at(i).checked);
        m_processCounts.push_back(running->second);
        texts.push_back(displayText(listText));
        checkable.push_back(true);
    }

    bool separatorDue = !m_lines.empty();
    // Instances of one program are one pattern; the same path appears on as many lines as it runs.
    std::unordered_map<std::string, bool> namesItself;
    for (const SnapshotRow& row : rows) {
        if (row.isTitle || row.unsafe)
            continue;
        const std::size_t tailStart = utf8::byteOffset(row.text, ProcessSnapshot::PidColumnWidth);
        const std::string text = trim(neutralizeBraces(std::string_view(row.text).substr(tailStart)));
        if (listed.contains(text))
            continue;
        if (separatorDue) {
            m_lines.append("", false);
            texts.emplace_back();
            checkable.push_back(true);
            m_processCounts.push_back(0);
            separatorDue = false;
        }
        // The line names the executable by its path, so it can only ever match that path.
        const auto known = namesItself.find(row.matchText);
        const bool exact =
            known != namesItself.end()
                ? known->second
                : namesItself.emplace(row.matchText, namesOnlyItself(row.matchText) && aloneInCase(row.matchText))
                      .first->second;
        m_lines.append(row.matchText, exact && m_config.browseKillDefaultChecks);
        m_processCounts.push_back(rowTails[text]);
        texts.push_back(displayText(text));
        checkable.push_back(exact);
    }

    m_model->reset(std::move(texts), std::move(checkable));
    list->setUpdatesEnabled(true);
}

void BrowseKillWindow::terminateThem() {
    m_walks.run([this] {
        // The walk works on a copy: the list may be rebuilt while a message box of the walk is open.
        CheckList lines = m_lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!m_model->checkable(static_cast<int>(i)))
                lines.setChecked(i, false);
        }
        m_commands.terminateChecked(lines);
        if (m_config.quitAfterActivating)
            m_commands.shutDown();
        else
            refresh();
    });
}

void BrowseKillWindow::killThisOne() {
    const int row = selectedRow();
    if (row < 0 || !m_model->checkable(row))
        return;
    const std::string line = m_lines.at(static_cast<std::size_t>(row)).line;
    if (trim(line).empty())
        return;
    m_walks.run([this, line] {
        m_commands.terminateLineNow(line);
        refresh();
    });
}

void BrowseKillWindow::checkAll() {
    setAllChecks(true);
}

void BrowseKillWindow::uncheckAll() {
    setAllChecks(false);
}

void BrowseKillWindow::setAllChecks(bool checked) {
    setEveryCheck(m_lines, checked);
    // A line that would name other programs stays unchecked whatever is asked.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (!m_model->checkable(row))
            m_lines.setChecked(static_cast<std::size_t>(row), false);
    }
    m_model->checksChanged();
}

void BrowseKillWindow::invertCheckAt(int row) {
    if (row >= 0 && row < m_model->rowCount())
        m_model->setChecked(row, !m_lines.at(static_cast<std::size_t>(row)).checked);
}

// The line's pattern ends every process it matches, not only the one on the line: the item says how many.
void BrowseKillWindow::nameWhatKillOneEnds() {
    const int row = selectedRow();
    const bool canKill =
        row >= 0 && m_model->checkable(row) && !trim(m_lines.at(static_cast<std::size_t>(row)).line).empty();
    m_killOne->setEnabled(canKill);
    if (!canKill) {
        m_killOne->setText(tr("&Terminate this program now"));
        return;
    }
    const int count = m_processCounts.at(static_cast<std::size_t>(row));
    QString program = QString::fromStdString(trim(stripOptions(m_lines.at(static_cast<std::size_t>(row)).line)));
    // A "&" in a path is no mnemonic.
    program.replace(QLatin1Char('&'), QStringLiteral("&&"));
    m_killOne->setText(count > 1 ? tr("&Terminate all %1 processes of %2 now").arg(count).arg(program)
                                 : tr("&Terminate %1 now").arg(program));
}

int BrowseKillWindow::selectedRow() const {
    const QModelIndexList selected = m_ui->processList->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

bool BrowseKillWindow::lineCanBeChecked(int row) const {
    return m_model->checkable(row);
}

bool BrowseKillWindow::defaultChecks() const {
    return m_config.browseKillDefaultChecks;
}

void BrowseKillWindow::setDefaultChecks(bool checked) {
    m_config.browseKillDefaultChecks = checked;
    m_ui->defaultChecksBox->setChecked(checked);
}

QSize BrowseKillWindow::designOuterSize() {
    return DesignSize;
}

QSize BrowseKillWindow::outerSize() const {
    return outerSizeOf(*this);
}

void BrowseKillWindow::setOuterSize(const QSize& size) {
    resizeToOuterSize(*this, size);
}

void BrowseKillWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeColumnHeadings();
    updateMinimumSize();
}

void BrowseKillWindow::updateMinimumSize() {
    stackOnNarrowScreen(*this, *m_ui->buttonRow);
    stackOnNarrowScreen(*this, *m_ui->hintRow);
    setOuterMinimumSize(*this, MinimumSize);
}

bool BrowseKillWindow::eventFilter(QObject* watched, QEvent* event) {
    QListView* list = m_ui->processList;
    if (watched == list && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeColumnHeadings();
    // The Menu key and Shift+F10 open the line's menu at the line.
    if (watched == list && isMenuKey(event)) {
        popUpAtCurrentLine(list, m_lineMenu);
        return true;
    }
    // Any button selects the line under the pointer, so that the context menu acts on it; a press below the last
    // line keeps the selection as it was.
    if (watched == list->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QModelIndex under = list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!under.isValid())
            return true;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            list->setCurrentIndex(under);
    }
    return QDialog::eventFilter(watched, event);
}

void BrowseKillWindow::placeColumnHeadings() {
    const ColumnHeading headings[] = {{m_ui->nameHeading, 0}, {m_ui->pathHeading, PathColumn}};
    placeColumnHeadingsOver(m_ui->processList, m_ui->columnHeadings, itemTextIndent(m_ui->processList, true), headings);
}

} // namespace swivelton

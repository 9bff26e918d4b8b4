#include "gui/editor/process_picker.h"

#include "gui/common/column_headings.h"

#include "config/entry_line.h"
#include "gui/common/help_topics.h"
#include "gui/common/keyboard_access.h"
#include "gui/common/screen_fit.h"
#include "process/process_snapshot.h"
#include "ui_process_picker.h"

#include <QAbstractListModel>
#include <QFontDatabase>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace swivelton {

namespace {

constexpr QSize DesignSize(693, 509);
constexpr QSize MinimumSize(630, 160);
constexpr int HelpContext = 1;
// Where the headings stand, in characters of the rows: pid, name (after the unsafe mark), folder.
constexpr int NameColumn = ProcessSnapshot::PidColumnWidth;
constexpr int PathColumn = NameColumn + NameColumnWidth + 1;

} // namespace

// The rows as they were when last taken from the snapshot. A copy, because the walks rebuild the snapshot at any
// time, also while the picker is open.
class ProcessPicker::RowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(const std::vector<SnapshotRow>& rows) {
        beginResetModel();
        m_texts.clear();
        m_entryTexts.clear();
        m_titleRows.clear();
        m_texts.reserve(static_cast<qsizetype>(rows.size()));
        m_entryTexts.reserve(rows.size());
        for (const SnapshotRow& row : rows) {
            m_texts.push_back(QString::fromStdString(row.text));
            // What the walks match patterns against; the columns alone cannot always be read back (a long name
            // with blanks, a title that looks like a name and a folder).
            m_entryTexts.push_back(trim(row.matchText));
            m_titleRows.push_back(row.isTitle);
        }
        endResetModel();
    }

    const std::string& entryText(int row) const { return m_entryTexts.at(static_cast<std::size_t>(row)); }
    bool isTitle(int row) const { return m_titleRows.at(static_cast<std::size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_texts.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_texts.size())
            return {};
        return m_texts.at(index.row());
    }

private:
    QList<QString> m_texts;
    std::vector<std::string> m_entryTexts;
    std::vector<bool> m_titleRows;
};

ProcessPicker::ProcessPicker(ProcessSnapshot& snapshot, HelpTopics& help, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_ui(std::make_unique<Ui::ProcessPicker>()), m_snapshot(snapshot), m_help(help), m_rows(new RowsModel(this)) {
    m_ui->setupUi(this);
    QListView* list = m_ui->processList;
    list->setModel(m_rows);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list->installEventFilter(this);
    // The rows' columns only line up without wrapping or eliding.
    list->setWordWrap(false);
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont markFont = m_ui->unsafeMark->font();
    markFont.setPointSizeF(markFont.pointSizeF() * 1.25);
    m_ui->unsafeMark->setFont(markFont);
    m_ui->headingRow->setStretchFactor(m_ui->columnHeadings, 1);

    useStandardCaption(m_ui->okButton, QDialogButtonBox::Ok);
    useStandardCaption(m_ui->cancelButton, QDialogButtonBox::Cancel);
    useStandardCaption(m_ui->helpButton, QDialogButtonBox::Help);
    clickOnF1(m_ui->helpButton);

    connect(list, &QListView::doubleClicked, this, &QDialog::accept);
    connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ProcessPicker::placeColumnHeadings);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->refreshButton, &QPushButton::clicked, this, &ProcessPicker::refreshForShow);
    connect(m_ui->helpButton, &QPushButton::clicked, this, [this] { m_help.openTopic(HelpContext); });
    connect(m_ui->windowTitlesBox, &QCheckBox::toggled, this, [this](bool count) {
        emit windowTitlesCountChanged(count);
        refreshForShow();
    });

    ensurePolished();
    placeColumnHeadings();
    updateMinimumSize();
    setOuterSize(DesignSize);
}

ProcessPicker::~ProcessPicker() = default;

std::optional<std::string> ProcessPicker::pickEntryText(bool refreshFirst) {
    if (refreshFirst)
        refreshForShow();
    else
        showSnapshotRows();
    m_ui->helpButton->setEnabled(m_help.available());
    m_ui->processList->setFocus();
    centreOnScreen(*this);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // A title line matches only while titles count: picking one turns them on.
    const QModelIndexList selected = m_ui->processList->selectionModel()->selectedIndexes();
    if (!selected.isEmpty() && m_rows->isTitle(selected.first().row()) && !windowTitlesCount()) {
        setWindowTitlesCount(true);
        emit windowTitlesCountChanged(true);
    }
    return pickedEntryText();
}

void ProcessPicker::refreshForShow() {
    m_snapshot.refreshForShow(windowTitlesCount());
    m_refreshedHere = true;
    showSnapshotRows();
}

void ProcessPicker::showSnapshotRows() {
    m_rows->setRows(m_snapshot.rows());
    // Disabled until the snapshot has been refreshed by anyone; a refreshed snapshot always lists this program.
    m_ui->processList->setEnabled(m_refreshedHere || m_rows->rowCount() > 0);
}

std::optional<std::string> ProcessPicker::pickedEntryText() const {
    const QModelIndexList selected = m_ui->processList->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return std::nullopt;
    return m_rows->entryText(selected.first().row());
}

bool ProcessPicker::windowTitlesCount() const {
    return m_ui->windowTitlesBox->isChecked();
}

void ProcessPicker::setWindowTitlesCount(bool count) {
    const QSignalBlocker quiet(m_ui->windowTitlesBox);
    m_ui->windowTitlesBox->setChecked(count);
}

QSize ProcessPicker::designOuterSize() {
    return DesignSize;
}

QSize ProcessPicker::outerSize() const {
    return outerSizeOf(*this);
}

void ProcessPicker::setOuterSize(const QSize& size) {
    resizeToOuterSize(*this, size);
}

void ProcessPicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeColumnHeadings();
    updateMinimumSize();
}

void ProcessPicker::updateMinimumSize() {
    stackOnNarrowScreen(*this, *m_ui->buttonRow);
    setOuterMinimumSize(*this, MinimumSize);
}

bool ProcessPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui->processList && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeColumnHeadings();
    return QDialog::eventFilter(watched, event);
}

// Each heading stands over the first character of its column as the list draws it, and follows the list when it
// scrolls sideways; a heading that is wider than its column pushes the next one on.
void ProcessPicker::placeColumnHeadings() {
    const ColumnHeading headings[] = {
        {m_ui->pidHeading, 0}, {m_ui->nameHeading, NameColumn}, {m_ui->pathHeading, PathColumn}};
    placeColumnHeadingsOver(m_ui->processList, m_ui->columnHeadings, itemTextIndent(m_ui->processList, false),
                            headings);
}

} // namespace swivelton

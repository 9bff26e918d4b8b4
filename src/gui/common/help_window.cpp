/*
 * Shows a fixed set of local HTML pages in one window: an index that can be filtered, beside a
 * browser that keeps its own history. Index lines, the Contents button and topic numbers all lead
 * to showPage, which loads the page and then brings the window up, in front of a modal dialog if
 * one is active. Each change of the search text refills the index, matched against plain texts
 * that are read from disk at the first search and then kept. A page is identified throughout by
 * its file name, and the first row of the table serves as the contents page.
 */
#include "gui/common/help_window.h"

#include "gui/common/screen_fit.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <array>

namespace swivelton {

namespace {

// The file name is both the path inside the help folder and the key stored with each index line.
// The title is only marked for translation here; fillIndex translates it when it builds the line.
struct Page {
    const char* file;
    const char* title;
};

// The index in reading order; the titles match the pages' own headings.
constexpr std::array<Page, 11> Pages{{
    {"index.html", QT_TRANSLATE_NOOP("swivelton::HelpWindow", "Contents")},
    {"getting-started.html", QT_TRANSLATE_NOOP("swivelton::HelpWindow", "Getting Started")},
    {"tray.html", QT_TRANSLATE_NOOP("swivelton::HelpWindow", "The Tray Icon")},
    {"options-window.html", QT_TRANSLATE_NOOP("swivelton::HelpWindow", "The Options Window")},
    {"program-entry.html", QT_TRANSLATE_NOOP("swivelton::HelpWindow", "Program Entry")},
    {"process-entry.html", QT_TRANSLATE_NOOP("swivelton::HelpWindow", "Process Entry")},
    {"process-picker.html", QT_TRANSLATE_NOOP("swivelton::HelpWindow", "Choosing a Running Process")},
    {"browsekill.html", QT_TRANSLATE_NOOP("swivelton::HelpWindow", "BrowseKill")},
    {"configuration-file.html", QT_TRANSLATE_NOOP("swivelton::HelpWindow", "The Configuration File")},
    {"start-at-login.html", QT_TRANSLATE_NOOP("swivelton::HelpWindow", "Start at Login")},
    {"troubleshooting.html", QT_TRANSLATE_NOOP("swivelton::HelpWindow", "Troubleshooting")},
}};

const QSize DesignSize(820, 600);

// A page that cannot be read becomes a page that says so, never an empty view.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    // Reads local HTML pages itself and leaves pictures, style sheets and other addresses to the
    // base class. A page that fails to open still yields HTML, so the browser handles it like any
    // other page.
    QVariant loadResource(int type, const QUrl& url) override {
        if (type != QTextDocument::HtmlResource || !url.isLocalFile())
            return QTextBrowser::loadResource(type, url);
        QFile file(url.toLocalFile());
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
        // The path is escaped after it is filled in, so a folder named "a&b" shows as written. One
        // arg call takes all three texts, so a "%2" inside the path is not mistaken for a
        // placeholder.
        return QStringLiteral("<html><body><h2>%1</h2><p>%2</p><p>%3</p></body></html>")
            .arg(QCoreApplication::translate("swivelton::HelpWindow", "Help page not found").toHtmlEscaped(),
                 QCoreApplication::translate("swivelton::HelpWindow", "The help page %1 could not be read.")
                     .arg(url.toLocalFile())
                     .toHtmlEscaped(),
                 QCoreApplication::translate("swivelton::HelpWindow",
                                             "The help pages may not have been installed with the program.")
                     .toHtmlEscaped());
    }
};

} // namespace

HelpWindow::HelpWindow(const QString& dataFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), m_folder(dataFolder + QStringLiteral("help/")), m_back(new QToolButton(this)),
      m_forward(new QToolButton(this)), m_contents(new QToolButton(this)), m_search(new QLineEdit(this)),
      m_index(new QListWidget(this)), m_page(new HelpBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Swivelton Help"));

    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setText(tr("&Back"));
    m_back->setArrowType(Qt::LeftArrow);
    m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Back and Forward stay disabled until the browser reports, through the signals connected
    // below, that there is history to move through.
    m_back->setEnabled(false);
    m_forward->setObjectName(QStringLiteral("forwardButton"));
    m_forward->setText(tr("&Forward"));
    m_forward->setArrowType(Qt::RightArrow);
    m_forward->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_forward->setEnabled(false);
    m_contents->setObjectName(QStringLiteral("contentsButton"));
    m_contents->setText(tr("&Contents"));
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(tr("Words to find"));
    m_search->setClearButtonEnabled(true);
    m_index->setObjectName(QStringLiteral("topicList"));
    m_page->setObjectName(QStringLiteral("pageView"));
    m_page->setOpenLinks(true);
    // Links that are neither local files nor resources open in the desktop's own browser instead
    // of this view.
    m_page->setOpenExternalLinks(true);

    auto* searchLabel = new QLabel(tr("&Search:"), this);
    searchLabel->setObjectName(QStringLiteral("searchLabel"));
    searchLabel->setBuddy(m_search);

    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search);
    sideLayout->addLayout(searchRow);
    sideLayout->addWidget(m_index);

    auto* splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(side);
    splitter->addWidget(m_page);
    // Extra width goes to the page; the index keeps its own.
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addWidget(m_contents);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(m_back, &QToolButton::clicked, m_page, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_page, &QTextBrowser::forward);
    connect(m_contents, &QToolButton::clicked, this, &HelpWindow::openContents);
    connect(m_page, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_page, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    connect(m_search, &QLineEdit::textChanged, this, &HelpWindow::fillIndex);
    // Activation covers the keyboard, itemClicked the mouse. Where the platform activates on a
    // single click both arrive, and the second showPage finds the page already loaded.
    connect(m_index, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showPage(item->data(Qt::UserRole).toString()); });
    connect(m_index, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showPage(item->data(Qt::UserRole).toString()); });
    fillIndex({});

    // Measured only after fillIndex({}) has put in every title, since an empty list has no column
    // width. With a widest title of 180 and a frame of 1, the index gets 180 + 2 + 24 = 206 and
    // the page 820 - 206 = 614.
    const int indexWidth = m_index->sizeHintForColumn(0) + 2 * m_index->frameWidth() + 24;
    splitter->setSizes({indexWidth, DesignSize.width() - indexWidth});
    resize(fitToScreen(this, DesignSize));

    // A plain QWidget, unlike a QDialog, does not close on Escape by itself.
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
}

HelpWindow::~HelpWindow() = default;

bool HelpWindow::available() const {
    return QFileInfo(m_folder + QLatin1String(Pages[0].file)).isReadable();
}

// Repeats the path the constructor puts together in m_folder; change both together.
bool HelpWindow::pagesAvailable(const QString& dataFolder) {
    return QFileInfo(dataFolder + QStringLiteral("help/") + QLatin1String(Pages[0].file)).isReadable();
}

// The names must match rows of Pages, which are written out separately. For example, 5 gives
// browsekill.html, while 0 or 9 falls back to the contents page.
QString HelpWindow::pageOfTopic(int contextNumber) {
    switch (contextNumber) {
    case 1:
        return QStringLiteral("process-picker.html");
    case 2:
        return QStringLiteral("program-entry.html");
    case 3:
        return QStringLiteral("process-entry.html");
    case 4:
        return QStringLiteral("getting-started.html");
    case 5:
        return QStringLiteral("browsekill.html");
    case 6:
        return QStringLiteral("options-window.html");
    default:
        return QLatin1String(Pages[0].file);
    }
}

void HelpWindow::openTopic(int contextNumber) {
    showPage(pageOfTopic(contextNumber));
}

void HelpWindow::openContents() {
    showPage(QLatin1String(Pages[0].file));
}

QUrl HelpWindow::currentPage() const {
    return m_page->source();
}

void HelpWindow::showPage(const QString& fileName) {
    const QUrl url = QUrl::fromLocalFile(m_folder + fileName);
    // A page already shown is not loaded again, so the reader's scroll position survives a
    // repeated request.
    if (m_page->source() != url)
        m_page->setSource(url, QTextDocument::HtmlResource);
    // Asked from a modal dialog, the window would open behind it and take no input: it goes in front of the dialog,
    // modal itself, until it is closed.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != this) {
        // Skipped when this window is itself the active modal one, which already has the modality
        // it needs.
        const Qt::WindowModality modality = modal ? Qt::ApplicationModal : Qt::NonModal;
        // Qt applies a new modality only to a hidden window. Help opened on its own and then asked
        // for from a modal dialog is therefore hidden and shown again as modal.
        if (isVisible() && windowModality() != modality)
            hide();
        if (!isVisible()) {
            setWindowModality(modality);
            // Creates the native window; until then windowHandle() is null. The transient parent
            // is set on every such showing, so null also clears the link to an earlier dialog.
            winId();
            windowHandle()->setTransientParent(modal ? modal->windowHandle() : nullptr);
            show();
            // Once shown: before, the window manager's frame is not known and the title bar may end up off screen.
            centreOnScreen(*this);
        }
    }
    // A minimized window still counts as visible, so the block above does not restore it. Only
    // that one flag is cleared, which keeps a maximized window maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

// With words given, the index lists only the pages that hold all of them.
void HelpWindow::fillIndex(const QString& words) {
    // "  tray   icon " becomes the two words "tray" and "icon"; blank text becomes an empty list,
    // which lists every page.
    const QStringList wanted = words.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    m_index->clear();
    for (qsizetype i = 0; i < qsizetype(Pages.size()); ++i) {
        const QString file = QLatin1String(Pages[size_t(i)].file);
        if (!wanted.isEmpty()) {
            const QString text = plainTextOf(file);
            // Words match anywhere in the text, in any order and inside longer words: "kill" finds
            // "BrowseKill".
            const bool all = std::all_of(wanted.begin(), wanted.end(), [&text](const QString& word) {
                return text.contains(word, Qt::CaseInsensitive);
            });
            if (!all)
                continue;
        }
        // Given the list as parent, the item is appended to it and owned by it, so the next
        // clear() deletes it.
        auto* item = new QListWidgetItem(tr(Pages[size_t(i)].title), m_index);
        item->setData(Qt::UserRole, file);
    }
    if (!wanted.isEmpty() && m_index->count() == 0) {
        auto* none = new QListWidgetItem(tr("No page holds these words."), m_index);
        // Without flags the line can be neither selected nor activated; it carries no file name.
        none->setFlags(Qt::NoItemFlags);
    }
}

// Fills the cache for all pages on the first call, so later keystrokes read no files. Pages
// changed on disk afterwards are shown anew by the browser but still searched in their old text.
QString HelpWindow::plainTextOf(const QString& fileName) {
    if (m_plainTexts.isEmpty()) {
        for (const Page& page : Pages) {
            QFile file(m_folder + QLatin1String(page.file));
            // An unreadable page still adds an empty entry: the texts are looked up by position in
            // Pages, and a gap would shift all later ones. Markup is stripped, so a search for
            // "body" does not match tags.
            m_plainTexts << (file.open(QIODevice::ReadOnly)
                                 ? QTextDocumentFragment::fromHtml(QString::fromUtf8(file.readAll())).toPlainText()
                                 : QString());
        }
    }
    for (size_t i = 0; i < Pages.size(); ++i) {
        if (fileName == QLatin1String(Pages[i].file))
            return m_plainTexts.value(qsizetype(i));
    }
    // A name outside the table has no text, so no search word matches it.
    return {};
}

} // namespace swivelton

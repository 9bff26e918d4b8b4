/*
 * Shows a modeless window with the version text, release notes and pictures, and opens the web
 * page and donation addresses. The constructor fills what stays fixed for the run, while upShow
 * reads the notes again before it shows the window. Button clicks work out their address at that
 * moment and pass through openAddress to the replaceable opener, so an opener set after
 * construction still takes effect.
 */
#include "gui/editor/about_window.h"

#include "gui/common/notice_text.h"
#include "gui/common/pictures.h"
#include "ui_about_window.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>

#ifndef SWIVELTON_WEB_PAGE
#define SWIVELTON_WEB_PAGE ""
#endif
#ifndef SWIVELTON_DONATION_ADDRESS
#define SWIVELTON_DONATION_ADDRESS ""
#endif

namespace swivelton {

namespace {
const QSize DesignSize(297, 225);
const QSize BannerSize(277, 24);
// In logical pixels: at a pixel ratio of 2 the picture is drawn as 554x316 pixels and still takes
// 277x158 in the window.
const QSize PictureSize(277, 158);

// An address as the user would type it: a URL with a scheme, or a local file.
QUrl addressUrl(const QString& address) {
    return QUrl::fromUserInput(address.trimmed());
}

} // namespace

AboutAddresses AboutAddresses::ofBuild() {
    return {QString::fromUtf8(SWIVELTON_WEB_PAGE), QString::fromUtf8(SWIVELTON_DONATION_ADDRESS)};
}

AboutWindow::AboutWindow(const QString& dataFolder, const AboutAddresses& addresses, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_ui(std::make_unique<Ui::AboutWindow>()), m_dataFolder(dataFolder), m_addresses(addresses),
      m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    m_ui->setupUi(this);
    setModal(false);

    m_ui->aboutText->setParagraphs(tr("Swivelton version %1\n"
                                      "\n"
                                      "This program is free, but if you use it and like\n"
                                      "it, please consider making a small donation\n"
                                      "commensurate with your means.")
                                       .arg(QStringLiteral(SWIVELTON_VERSION)));
    QPalette notes = m_ui->releaseNotes->palette();
    // Changes a copy of the widget's own palette, so its other colours stay. The notes take the
    // desktop's tooltip colours, background and text together, which keeps the two matched under
    // any theme.
    notes.setColor(QPalette::Base, notes.color(QPalette::ToolTipBase));
    notes.setColor(QPalette::Text, notes.color(QPalette::ToolTipText));
    m_ui->releaseNotes->setPalette(notes);

    // Trimmed, so an address of nothing but spaces also hides the buttons.
    const bool donations = !m_addresses.donation.trimmed().isEmpty();
    for (QPushButton* donate : {m_ui->donateButton, m_ui->notesDonateButton}) {
        donate->setVisible(donations);
        connect(donate, &QPushButton::clicked, this, [this] { openAddress(donationUrl()); });
    }
    for (QPushButton* webPage : {m_ui->webPageButton, m_ui->notesWebPageButton})
        connect(webPage, &QPushButton::clicked, this, [this] { openAddress(webPageUrl()); });
    fillPictures();
}

// Defined here, where Ui::AboutWindow is a complete type; the unique_ptr needs that to delete it.
AboutWindow::~AboutWindow() = default;

QString AboutWindow::releaseNotesFileName() {
    return QStringLiteral("ReleaseNotes.txt");
}

QUrl AboutWindow::webPageUrl() const {
    // The folder and the relative path are simply joined, so the folder must bring its own closing
    // slash.
    if (m_addresses.webPage.trimmed().isEmpty())
        return QUrl::fromLocalFile(m_dataFolder + QStringLiteral("help/index.html"));
    return addressUrl(m_addresses.webPage);
}

QUrl AboutWindow::donationUrl() const {
    return addressUrl(m_addresses.donation);
}

void AboutWindow::setUrlOpener(UrlOpener opener) {
    m_openUrl = std::move(opener);
}

void AboutWindow::upShow() {
    fillReleaseNotes();
    // Sized and centred at the first opening only; later ones keep the place and size the user
    // left.
    if (!m_placed) {
        sizeAndCentre(*this, DesignSize);
        m_placed = true;
    }
    show();
    // show changes nothing for a window already visible, so raising and activating are what bring
    // it forward.
    raise();
    activateWindow();
}

// Read at every opening, so notes replaced or removed while the program runs show as they are now.
void AboutWindow::fillReleaseNotes() {
    const QString path = m_dataFolder + releaseNotesFileName();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        m_ui->releaseNotes->setPlainText(QString::fromUtf8(file.readAll()));
    else if (QFileInfo::exists(path))
        m_ui->releaseNotes->setPlainText(QLatin1Char('\n') + tr("Error: file %1 could not be read.").arg(path));
    else
        m_ui->releaseNotes->setPlainText(QLatin1Char('\n') + tr("Error: file %1 could not be found.").arg(path));
}

void AboutWindow::fillPictures() {
    // The ratio is taken once, during construction, and both pictures are drawn for it.
    const qreal ratio = devicePixelRatioF();
    m_ui->banner->setPixmap(drawnPicture(QStringLiteral(":/pictures/splash.svg"), BannerSize, ratio));
    m_ui->banner->setMinimumSize(BannerSize);
    m_ui->picture->setPixmap(drawnPicture(QStringLiteral(":/icons/swivelton.svg"), PictureSize, ratio));
    m_ui->picture->setMinimumSize(PictureSize);
}

// A failure to open an address is not reported: the desktop shows its own error if it has one.
void AboutWindow::openAddress(const QUrl& url) {
    // An empty or malformed address stops here and never reaches the opener.
    if (url.isValid() && !url.isEmpty())
        m_openUrl(url);
}

} // namespace swivelton

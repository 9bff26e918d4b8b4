#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace Ui {
class AboutWindow;
}

namespace swivelton {

// Where the Web Page and DONATE $ buttons lead. An empty web page stands for the help's contents page; an empty
// donation address hides the DONATE $ buttons.
struct AboutAddresses {
    QString webPage;
    QString donation;

    // The addresses the program was built with.
    static AboutAddresses ofBuild();
};

// The About window: version and note, the release notes from the data folder, and the splash pictures. Modeless,
// one for the whole run; the page last looked at stays selected.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    // dataFolder holds ReleaseNotes.txt and help/; it ends in '/'.
    explicit AboutWindow(const QString& dataFolder, const AboutAddresses& addresses = AboutAddresses::ofBuild(),
                         QWidget* parent = nullptr);
    ~AboutWindow() override;

    // Reads the release notes again and shows the window, or brings it forward when already shown.
    void upShow();

    // How addresses are opened; the desktop's default handler unless replaced (tests record instead).
    void setUrlOpener(UrlOpener opener);

    static QString releaseNotesFileName();

    QUrl webPageUrl() const;
    QUrl donationUrl() const;

private:
    void fillReleaseNotes();
    void fillPictures();
    void openAddress(const QUrl& url);

    std::unique_ptr<Ui::AboutWindow> m_ui;
    QString m_dataFolder;
    AboutAddresses m_addresses;
    UrlOpener m_openUrl;
    bool m_placed = false;
};

} // namespace swivelton

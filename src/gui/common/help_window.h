#pragma once

#include "gui/common/help_topics.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;

namespace swivelton {

// The program's help: the pages of the help folder in one browser window with back, forward, contents and a
// search over all pages. Every Help command of the program shows this one window, raised when already open.
class HelpWindow : public QWidget, public HelpTopics {
    Q_OBJECT
public:
    // dataFolder holds the folder "help/" with the pages; it ends in '/'.
    explicit HelpWindow(const QString& dataFolder, QWidget* parent = nullptr);
    ~HelpWindow() override;

    // True when the contents page is there to be read.
    bool available() const override;
    // The same, before any window is built.
    static bool pagesAvailable(const QString& dataFolder);
    // 1 the process picker, 2 the program entry, 3 the process entry, 4 getting started, 5 BrowseKill, 6 the options
    // window; any other number shows the contents.
    void openTopic(int contextNumber) override;
    void openContents() override;

    // The page's file name inside the help folder.
    static QString pageOfTopic(int contextNumber);
    // The page shown now.
    QUrl currentPage() const;

private:
    void showPage(const QString& fileName);
    void fillIndex(const QString& words);
    QString plainTextOf(const QString& fileName);

    QString m_folder;
    QToolButton* m_back;
    QToolButton* m_forward;
    QToolButton* m_contents;
    QLineEdit* m_search;
    QListWidget* m_index;
    QTextBrowser* m_page;
    QStringList m_plainTexts;
};

} // namespace swivelton

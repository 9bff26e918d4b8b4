#pragma once

#include <QStringList>

class QWidget;

namespace swivelton {

// Every file dialog of the program goes through here. Tests give the next answer in advance (an empty name is
// Cancel), so no test ever blocks on a dialog.
class FileDialog {
public:
    struct Options {
        QString title;
        QString folder;
        QString fileName;
        // Qt filter text, e.g. "Swivelton Configuration File (*.tni)".
        QString filter;
        QString defaultSuffix;
    };

    // The chosen existing file; empty on Cancel.
    static QString getOpenFileName(QWidget* parent, const Options& options);
    // The chosen file name, the default suffix added; empty on Cancel. Never asks about overwriting.
    static QString getSaveFileName(QWidget* parent, const Options& options);

    static void setNextFileName(const QString& fileName);

private:
    static QString run(QWidget* parent, const Options& options, bool save);

    static QStringList s_answers;
};

} // namespace swivelton

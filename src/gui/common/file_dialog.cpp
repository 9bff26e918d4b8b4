/*
 * Asks the user for a file name to open or save, or hands out an answer queued beforehand. Both
 * public getters go through run(), which returns an empty string when the dialog is cancelled.
 */
#include "gui/common/file_dialog.h"

#include <QFileDialog>

namespace swivelton {

QStringList FileDialog::s_answers;

QString FileDialog::getOpenFileName(QWidget* parent, const Options& options) {
    return run(parent, options, false);
}

QString FileDialog::getSaveFileName(QWidget* parent, const Options& options) {
    return run(parent, options, true);
}

void FileDialog::setNextFileName(const QString& fileName) {
    s_answers << fileName;
}

QString FileDialog::run(QWidget* parent, const Options& options, bool save) {
    // Queued answers are used up oldest first, without showing a dialog; an empty one looks like a
    // cancelled dialog to the caller.
    if (!s_answers.isEmpty())
        return s_answers.takeFirst();
    QFileDialog dialog(parent, options.title, options.folder, options.filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // An existing file is returned without a question, so asking before it is overwritten is left
    // to the caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(options.defaultSuffix);
    if (!options.fileName.isEmpty())
        dialog.selectFile(options.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace swivelton

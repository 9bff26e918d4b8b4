/*
 * Turns the command line into a mode, answers a usage request on stdout before Qt starts, and
 * otherwise shows the helper's window and runs the event loop.
 */
#include "gui/shell/display_guard.h"
#include "uninstall/helper_application.h"
#include "uninstall/helper_mode.h"
#include "uninstall/helper_window.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <optional>

int main(int argc, char* argv[]) {
    using namespace swivelton::uninstall;
    // The whole command line is the argument text, so Qt gets none of it.
    const HelperMode mode = modeOf(argumentText(argc, argv));
    if (mode == HelperMode::ShowUsage) {
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    int qtArgc = 1;
    // Held in an optional so that the guard can end right after QApplication is constructed, not
    // at the end of main.
    std::optional<swivelton::DisplayGuard> guard(std::in_place, HelperProgramName);
    QApplication app(qtArgc, argv);
    guard.reset();
    setUpApplication();
    HelperWindow window(mode, QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    window.show();
    return QApplication::exec();
}

#include "uninstall/form1.h"
#include "uninstall/helper_mode.h"

#include <QApplication>
#include <QFile>

int main(int argc, char* argv[]) {
    using namespace swivelton::uninstall;
    // The whole command line is the argument text, so Qt gets none of it.
    const QString argumentText = ArgumentText(argc, argv);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("SwiveltonRegsitryUninstall"));
    TForm1 form1(ModeOf(argumentText), QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    form1.show();
    return QApplication::exec();
}

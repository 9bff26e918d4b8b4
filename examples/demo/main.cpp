// A small window that the example configuration starts and closes, so that trying Swivelton out never touches
// another program. It closes when its window is closed and ends on SIGTERM.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("This demo program was started by Swivelton.\n"
                                "Double-click the tray icon again to close it."));
    label.setWindowTitle(QStringLiteral("Swivelton demo"));
    label.setAlignment(Qt::AlignCenter);
    label.setMargin(24);
    label.show();
    return QApplication::exec();
}

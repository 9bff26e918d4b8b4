#include "uninstall/helper_mode.h"

#include <QCoreApplication>
#include <QStringList>

namespace swivelton::uninstall {

QString argumentText(int argc, const char* const argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments.join(QLatin1Char(' '));
}

HelperMode modeOf(const QString& argumentText) {
    if (argumentText == QLatin1String("unload"))
        return HelperMode::Upgrade;
    if (argumentText == QLatin1String("kill"))
        return HelperMode::UninstallAndDelete;
    if (argumentText == QLatin1String("--help") || argumentText == QLatin1String("-h"))
        return HelperMode::ShowUsage;
    return HelperMode::Uninstall;
}

QString usageText() {
    return QCoreApplication::translate(
        "swivelton::uninstall::Usage",
        "Usage: swivelton-registry-uninstall [kill | unload]\n"
        "\n"
        "Removes Swivelton's settings when Swivelton is uninstalled, or an old copy of it before an upgrade.\n"
        "\n"
        "  (nothing)  ask whether to remove Swivelton's settings: the key \\Software\\Swivelton and the values\n"
        "             Swivelton1 to Swivelton40 of the Run- key in $XDG_CONFIG_HOME/swivelton/registry.reg, and\n"
        "             the autostart entries $XDG_CONFIG_HOME/autostart/Swivelton1.desktop to Swivelton40.desktop\n"
        "  kill       ask the same, then delete swivelton in this helper's own folder, whatever the answer\n"
        "  unload     delete ./swivelton in the current folder before an upgrade; ask nothing\n"
        "  -h, --help show this text\n"
        "\n"
        "Any other argument counts as none. While swivelton runs, the helper asks you to shut it down from the\n"
        "tray and tries up to five times.\n");
}

} // namespace swivelton::uninstall

#include "uninstall/helper_mode.h"

#include <QStringList>

namespace swivelton::uninstall {

QString ArgumentText(int argc, const char* const argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments.join(QLatin1Char(' '));
}

HelperMode ModeOf(const QString& argumentText) {
    if (argumentText == QLatin1String("unload"))
        return HelperMode::Upgrade;
    if (argumentText == QLatin1String("kill"))
        return HelperMode::UninstallAndDelete;
    return HelperMode::Uninstall;
}

} // namespace swivelton::uninstall

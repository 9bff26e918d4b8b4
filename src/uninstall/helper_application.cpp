#include "uninstall/helper_application.h"

#include <QApplication>
#include <QIcon>

// Resources of a static library are registered by hand, outside any namespace.
static void registerHelperResources() {
    Q_INIT_RESOURCE(uninstall);
}

namespace swivelton::uninstall {

void setUpApplication() {
    registerHelperResources();
    QApplication::setApplicationName(QStringLiteral("SwiveltonRegistryUninstall"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/swivelton.svg")));
}

} // namespace swivelton::uninstall

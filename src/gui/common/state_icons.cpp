/*
 * Keeps one icon for each toggle state, loaded from the configured file or else taken from the
 * built-in ones. The constructor loads both, and the document's change notices lead to the same
 * reload, so the icons held match the configured paths as of the last reload.
 */
#include "gui/common/state_icons.h"

#include "config/config_document.h"
#include "gui/common/pictures.h"

#include <QFileInfo>
#include <QImageReader>

#include <iostream>

namespace swivelton {

QIcon builtInStateIcon(ToggleState state) {
    return renderedIcon(state == ToggleState::On ? QStringLiteral("on") : QStringLiteral("off"));
}

QIcon loadIconFile(const QString& path) {
    // QIcon accepts any name and fails only when painted; check that the file really is a picture first.
    if (!QFileInfo(path).isFile() || QImageReader(path).read().isNull())
        return {};
    return QIcon(path);
}

StateIcons::StateIcons(ConfigDocument& document) : m_document(document) {
    reload();
    document.observe([this](DocumentChange change) {
        if (change == DocumentChange::Replaced || change == DocumentChange::Icons)
            reload();
    });
}

void StateIcons::reload() {
    const ToggleConfig& config = m_document.config();
    // The tuples hold pointers, so the loop body writes straight into m_on and m_off.
    for (auto [state, path, icon] : {std::tuple{ToggleState::On, &config.onIconFile, &m_on},
                                     std::tuple{ToggleState::Off, &config.offIconFile, &m_off}}) {
        *icon = path->empty() ? QIcon() : loadIconFile(QString::fromStdString(*path));
        // Null after an empty path or a failed read; only the failed read is reported.
        if (icon->isNull()) {
            if (!path->empty())
                std::cerr << "swivelton: cannot read the icon file " << *path << "; using the built-in icon\n";
            *icon = builtInStateIcon(state);
        }
    }
}

} // namespace swivelton

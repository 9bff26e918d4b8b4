#pragma once

#include "gui/common/toggle_state.h"

#include <QIcon>
#include <QString>

namespace swivelton {

class ConfigDocument;

// The built-in tray icon of a state.
QIcon builtInStateIcon(ToggleState state);

// The icon in an image file (.ico, .png, .svg, ...); a null icon when the file cannot be read as one.
QIcon loadIconFile(const QString& path);

// The two state icons the configuration names, read again whenever it names others. A file that cannot be read
// as a picture shows the built-in icon; the path stays in the configuration. Built before the views that show the
// icons, so that it hears of a change first.
class StateIcons {
public:
    explicit StateIcons(ConfigDocument& document);

    const QIcon& icon(ToggleState state) const { return state == ToggleState::On ? m_on : m_off; }

private:
    void reload();

    ConfigDocument& m_document;
    QIcon m_on;
    QIcon m_off;
};

} // namespace swivelton

#pragma once

#include <QString>

class QSystemTrayIcon;

namespace swivelton {

// A short message that needs no answer. It goes to the desktop's notification service when one is on the session
// bus, else it is the tray icon's own message (Qt sends the latter to that service only for some trays, never for
// an XEmbed one). Without either it is not shown. It returns at once: the message goes out from the event loop.
void showDesktopNotification(QSystemTrayIcon* tray, const QString& title, const QString& body);

} // namespace swivelton

#pragma once

#include <QObject>
#include <QVariantMap>

class QDBusServiceWatcher;

namespace swivelton {

// The game mode service's count of its clients (games it was asked to run in game mode), followed on the session bus
// while the service is there; 0 without it.
class GameModeWatch : public QObject {
    Q_OBJECT
public:
    explicit GameModeWatch(QObject* parent = nullptr);

    // Follows the count from now on, or forgets it.
    void setWatching(bool watching);
    int clientCount() const { return m_count; }

signals:
    void clientCountChanged(int count);

private slots:
    void propertiesChanged(const QString& interfaceName, const QVariantMap& changed, const QStringList& invalidated);

private:
    void readCount();
    void setCount(int count);

    QDBusServiceWatcher* m_owner = nullptr;
    int m_count = 0;
};

} // namespace swivelton

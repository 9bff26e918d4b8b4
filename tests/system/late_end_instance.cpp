// An instance that tells the end of an earlier walk after it has accepted a new one, as a real one may when a
// request comes just as a walk ends. It owns BUSNAME on the session bus and answers On, Off and Toggle: it sends the
// end of the walk before (completed) first, then accepts the walk, and ends it uncompleted 300 ms later, appending
// "end N" to LOG just before. Usage: late_end_instance BUSNAME LOG. LOG exists (empty) once it is on the bus.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <cstdio>

class LateEnds : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.swivelton.Swivelton1")
public:
    explicit LateEnds(QString log) : m_log(std::move(log)) {}

public slots:
    uint On() { return accept(QStringLiteral("on")); }
    uint Off() { return accept(QStringLiteral("off")); }
    uint Toggle() { return accept(QStringLiteral("off")); }

private:
    uint accept(const QString& state) {
        send(state == QLatin1String("on") ? QStringLiteral("off") : QStringLiteral("on"), true, m_walk);
        const uint walk = ++m_walk;
        ++m_walk;
        QTimer::singleShot(300, this, [this, state, walk] {
            QFile log(m_log);
            if (log.open(QIODevice::Append))
                log.write("end " + QByteArray::number(walk) + '\n');
            log.close();
            send(state, false, walk);
        });
        return walk;
    }
    void send(const QString& state, bool completed, uint walk) {
        QDBusMessage finished =
            QDBusMessage::createSignal(QStringLiteral("/org/swivelton/Swivelton"),
                                       QStringLiteral("org.swivelton.Swivelton1"), QStringLiteral("WalkFinished"));
        finished << state << completed << QStringList() << walk;
        QDBusConnection::sessionBus().send(finished);
    }

    QString m_log;
    uint m_walk = 6;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    LateEnds instance(QString::fromLocal8Bit(argv[2]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/swivelton/Swivelton"), &instance, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "late_end_instance: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    QFile ready(QString::fromLocal8Bit(argv[2]));
    if (!ready.open(QIODevice::WriteOnly))
        return 1;
    ready.close();
    return QCoreApplication::exec();
}

#include "late_end_instance.moc"

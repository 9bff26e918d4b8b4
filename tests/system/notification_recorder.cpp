// A desktop notification service for the tests: it owns org.freedesktop.Notifications on the session bus and
// appends each notification to FILE as one line "summary<TAB>body", with line breaks in the body written as "\n".
// Usage: notification_recorder FILE [silent]. FILE exists (empty) once the service is on the bus. A silent service
// never answers a notification and adds "<TAB>reply awaited" to its line when the sender asked for an answer.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

class Recorder : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    Recorder(QString file, bool silent) : m_file(std::move(file)), m_silent(silent) {}

public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body, const QStringList&,
                const QVariantMap&, int) {
        QFile file(m_file);
        if (file.open(QIODevice::Append)) {
            QString line = summary + QLatin1Char('\t') + body;
            line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
            if (m_silent && message().isReplyRequired())
                line += QStringLiteral("\treply awaited");
            file.write(line.toUtf8() + '\n');
        }
        if (m_silent)
            setDelayedReply(true);
        return ++m_count;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("notification_recorder");
    }
    void CloseNotification(uint) {}

private:
    QString m_file;
    bool m_silent;
    uint m_count = 0;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2 && !(argc == 3 && qstrcmp(argv[2], "silent") == 0))
        return 2;
    Recorder recorder(QString::fromLocal8Bit(argv[1]), argc == 3);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &recorder,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "notification_recorder: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    QFile ready(QString::fromLocal8Bit(argv[1]));
    if (!ready.open(QIODevice::WriteOnly))
        return 1;
    ready.close();
    return QCoreApplication::exec();
}

#include "notification_recorder.moc"

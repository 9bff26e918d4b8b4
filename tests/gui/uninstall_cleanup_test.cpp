#include "uninstall/uninstall_question.h"
#include "uninstall_sandbox.h"

#include <QTest>

using namespace swivelton::uninstall;
using namespace swivelton::uninstall::testing;

namespace {

// Our items among foreign ones: a look-alike key, numbers outside 1 to 40, another value, comments, CRLF and LF,
// a byte order mark.
const QByteArray Store = "\xEF\xBB\xBFREGEDIT4\r\n"
                         "\r\n"
                         "; kept\r\n"
                         "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
                         "\"LastFile\"=\"C:\\\\keep \\\"me\\\"\"\r\n"
                         "\r\n"
                         "[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\r\n"
                         "\"Version\"=\"\"\r\n"
                         "\"ProgramHint\"=dword:00000001\r\n"
                         "\r\n"
                         "[HKEY_LOCAL_MACHINE\\Software\\Swivelton\\Windows\\Sizes]\r\n"
                         "; gone with its key\r\n"
                         "\"Width\"=dword:0000001f\r\n"
                         "\r\n"
                         "[HKEY_LOCAL_MACHINE\\Software\\SwiveltonOld]\n"
                         "\"Swivelton1\"=\"kept\"\n"
                         "\n"
                         "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run-]\r\n"
                         "\"Swivelton1\"=\"\\\"/opt/swivelton\\\" /home/u/a.tni\"\r\n"
                         "\"Other\" = \"kept\"\r\n"
                         "\"SWIVELTON40\"=\"\"\r\n"
                         "\"Swivelton41\"=\"kept\"\r\n"
                         "\"Swivelton01\"=\"kept\"\r\n"
                         "\r\n"
                         "[hkey_local_machine\\software\\swivelton\\Lower]\r\n"
                         "\"Gone\"=\"\"\r\n";

const QByteArray CleanedStore = "\xEF\xBB\xBFREGEDIT4\r\n"
                                "\r\n"
                                "; kept\r\n"
                                "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
                                "\"LastFile\"=\"C:\\\\keep \\\"me\\\"\"\r\n"
                                "\r\n"
                                "[HKEY_LOCAL_MACHINE\\Software\\SwiveltonOld]\n"
                                "\"Swivelton1\"=\"kept\"\n"
                                "\n"
                                "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run-]\r\n"
                                "\"Other\" = \"kept\"\r\n"
                                "\"Swivelton41\"=\"kept\"\r\n"
                                "\"Swivelton01\"=\"kept\"\r\n"
                                "\r\n";

enum class Arrangement { DamagedStore, StoreIsAFolder, AutostartIsAFile, ReadOnlyAutostart, ReadOnlyStoreFolder };

} // namespace

Q_DECLARE_METATYPE(Arrangement)

class UninstallCleanupTest : public QObject {
    Q_OBJECT
private:
    // Runs "Completely Remove" without deletion and returns the messages it showed.
    static QStringList completelyRemove() {
        const Answers answers;
        UninstallQuestion(HelperMode::Uninstall, {}).Uninstall();
        return answers.texts;
    }

private slots:
    void removesOurItemsAndKeepsEverythingElse() {
        Sandbox sandbox;
        sandbox.write(StorePath, Store);
        const QStringList kept = {QStringLiteral("Swivelton2.desktop.bak"), QStringLiteral("Swivelton41.desktop"),
                                  QStringLiteral("other.desktop"), QStringLiteral("swivelton2.desktop")};
        for (const QString& name :
             kept + QStringList{QStringLiteral("Swivelton1.desktop"), QStringLiteral("Swivelton2.desktop"),
                                QStringLiteral("Swivelton40.desktop")})
            sandbox.write(QStringLiteral("config/autostart/") + name, "[Desktop Entry]\n");

        QCOMPARE(completelyRemove(), QStringList{Confirmation});
        QCOMPARE(sandbox.read(StorePath), CleanedStore);
        QCOMPARE(sandbox.autostartEntries(), kept);
    }

    void missingItemsArePassedOver_data() {
        QTest::addColumn<bool>("withStore");
        QTest::newRow("no configuration folder at all") << false;
        QTest::newRow("a store and autostart folder without our items") << true;
    }
    void missingItemsArePassedOver() {
        QFETCH(bool, withStore);
        Sandbox sandbox;
        const QByteArray foreign = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"A\"=dword:1\n";
        if (withStore) {
            sandbox.write(StorePath, foreign);
            sandbox.write(QStringLiteral("config/autostart/other.desktop"), "");
        } else {
            QDir(sandbox.path(QStringLiteral("config"))).removeRecursively();
        }

        QCOMPARE(completelyRemove(), QStringList{Confirmation});
        QCOMPARE(sandbox.has(StorePath), withStore);
        QCOMPARE(sandbox.read(StorePath), withStore ? foreign : QByteArray());
        QCOMPARE(sandbox.has(QStringLiteral("config")), withStore);
    }

    void anErrorLeavesEverythingAsItWas_data() {
        QTest::addColumn<Arrangement>("arrangement");
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<bool>("entryKept");
        const auto damaged = [](const char* name, const QByteArray& store) {
            QTest::newRow(name) << Arrangement::DamagedStore << store << true;
        };
        damaged("no signature", "[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"Version\"=\"\"\n");
        damaged("value before any key", "REGEDIT4\n\"Version\"=\"\"\n");
        damaged("unterminated string", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"Version\"=\"x\n");
        damaged("bad dword", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"A\"=dword:00000001f\n");
        damaged("text after a string", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"A\"=\"x\" y\n");
        damaged("stray line", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\nVersion=\n");
        QTest::newRow("store is a folder") << Arrangement::StoreIsAFolder << QByteArray() << true;
        QTest::newRow("autostart is a file") << Arrangement::AutostartIsAFile << Store << true;
        QTest::newRow("read-only autostart folder") << Arrangement::ReadOnlyAutostart << Store << true;
        // The entry went before the store could not be rewritten; the store stays as it was.
        QTest::newRow("read-only store folder") << Arrangement::ReadOnlyStoreFolder << Store << false;
    }
    void anErrorLeavesEverythingAsItWas() {
        QFETCH(Arrangement, arrangement);
        QFETCH(QByteArray, store);
        QFETCH(bool, entryKept);
        Sandbox sandbox;
        const QString entry = arrangement == Arrangement::AutostartIsAFile
                                  ? QStringLiteral("config/autostart")
                                  : QStringLiteral("config/autostart/Swivelton1.desktop");
        sandbox.write(entry, "[Desktop Entry]\n");
        if (arrangement == Arrangement::StoreIsAFolder)
            QDir().mkpath(sandbox.path(StorePath));
        else
            sandbox.write(StorePath, store);
        const QString lockedFolder = arrangement == Arrangement::ReadOnlyAutostart ? QStringLiteral("config/autostart")
                                     : arrangement == Arrangement::ReadOnlyStoreFolder
                                         ? QStringLiteral("config/swivelton")
                                         : QString();
        QStringList messages;
        {
            WithoutDacOverride asAnyUser;
            if (!lockedFolder.isEmpty())
                QFile::setPermissions(sandbox.path(lockedFolder), QFile::ReadOwner | QFile::ExeOwner);
            messages = completelyRemove();
            if (!lockedFolder.isEmpty())
                QFile::setPermissions(sandbox.path(lockedFolder),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }

        QCOMPARE(messages, QStringList{RegistryError});
        QCOMPARE(sandbox.has(entry), entryKept);
        if (arrangement != Arrangement::StoreIsAFolder)
            QCOMPARE(sandbox.read(StorePath), store);
        QCOMPARE(QDir(sandbox.path(QStringLiteral("config/swivelton"))).entryList(QDir::Files | QDir::Hidden),
                 arrangement == Arrangement::StoreIsAFolder ? QStringList()
                                                            : QStringList{QStringLiteral("registry.reg")});
    }

    // Swivelton2.desktop cannot go (a folder): Swivelton1 is gone from both places, the rest stays.
    void anErrorStopsTheWorkWhereItHappened() {
        Sandbox sandbox;
        sandbox.write(StorePath, Store);
        sandbox.write(QStringLiteral("config/autostart/Swivelton1.desktop"), "");
        sandbox.write(QStringLiteral("config/autostart/Swivelton2.desktop/inside"), "");
        sandbox.write(QStringLiteral("config/autostart/Swivelton3.desktop"), "");

        QCOMPARE(completelyRemove(), QStringList{RegistryError});
        QCOMPARE(sandbox.autostartEntries(),
                 (QStringList{QStringLiteral("Swivelton2.desktop"), QStringLiteral("Swivelton3.desktop")}));
        QByteArray expected = Store;
        expected.replace("\"Swivelton1\"=\"\\\"/opt/swivelton\\\" /home/u/a.tni\"\r\n", "");
        QCOMPARE(sandbox.read(StorePath), expected);
    }
};

QTEST_MAIN(UninstallCleanupTest)
#include "uninstall_cleanup_test.moc"

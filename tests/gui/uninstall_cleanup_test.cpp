/*
 * Runs the helper's registry clean-up inside the test process against files in a sandbox, then
 * compares the messages shown and the bytes and file names left behind. A test lays out a store
 * and autostart entries, calls completelyRemove(), and inspects the sandbox. A lone confirmation
 * means success; a lone registry error means that the work stopped. Together the cases fix the
 * order of work: autostart entry before store value for a number, lower numbers before higher
 * ones, and the program's own keys after that.
 */
#include "uninstall/uninstall_question.h"
#include "uninstall_sandbox.h"

#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

// Store as the clean-up must leave it, byte for byte, with the byte order mark and the mixed CRLF
// and LF ends untouched. Keys and value names match whatever their case, so SWIVELTON40 and the
// lower-case key go. A removed key takes its subkeys, its comments and the blank line after it
// along. Swivelton41 is out of range and Swivelton01 has a leading zero, so both stay.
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

// Ways to make the clean-up fail, one per data row. The test body picks the files, the permissions
// and the expected leftovers by this value.
enum class Arrangement {
    NotRegedit,
    StoreIsAFolder,
    AutostartIsAFile,
    ReadOnlyAutostart,
    ReadOnlyStoreFolder,
    ReadOnlyStore
};

} // namespace

// Test data columns keep their values by meta-type, so the enum has to be declared as one. The
// macro specialises a Qt template and therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Arrangement)

class UninstallCleanupTest : public QObject {
    Q_OBJECT
private:
    // Runs "Completely Remove" without deletion and returns the messages it showed.
    static QStringList completelyRemove() {
        // Has to exist before uninstall() runs, because it gathers the messages shown during that
        // call.
        const Answers answers;
        // Calls uninstall() directly on a question that is never shown, so no button has to be
        // clicked. The program folder can stay empty because this mode deletes no program.
        UninstallQuestion(HelperMode::Uninstall, {}).uninstall();
        return answers.texts;
    }

    // The message the helper shows: its first line, then which file and why.
    static bool isRegistryError(const QString& message, const QString& file, const QString& reason) {
        // The line feed in the prefix pins the headline to a line of its own. The file and the
        // reason may follow in either order.
        return message.startsWith(RegistryError + QLatin1Char('\n')) && message.contains(file) &&
               message.contains(reason);
    }

private slots:
    void removesOurItemsAndKeepsEverythingElse() {
        Sandbox sandbox;
        sandbox.write(StorePath, Store);
        // Near misses for file names: a longer suffix, a number above 40, a foreign name and a
        // lower-case initial. Unlike value names in the store, file names match by exact case. The
        // list is compared in order with autostartEntries(), so a new name has to go in at its
        // sorted place, capitals first.
        const QStringList kept = {QStringLiteral("Swivelton2.desktop.bak"), QStringLiteral("Swivelton41.desktop"),
                                  QStringLiteral("other.desktop"), QStringLiteral("swivelton2.desktop")};
        // Adds the entries that must go: both ends of the range, 1 and 40, and 2, whose name the
        // .bak and lower-case entries resemble.
        for (const QString& name :
             kept + QStringList{QStringLiteral("Swivelton1.desktop"), QStringLiteral("Swivelton2.desktop"),
                                QStringLiteral("Swivelton40.desktop")})
            sandbox.write(QStringLiteral("config/autostart/") + name, "[Desktop Entry]\n");

        QCOMPARE(completelyRemove(), QStringList{Confirmation});
        QCOMPARE(sandbox.read(StorePath), CleanedStore);
        QCOMPARE(sandbox.autostartEntries(), kept);
    }

    // A store that held nothing but our settings goes whole, with its lock file and its folder.
    void aStoreOfOursAloneLeavesNothingBehind() {
        Sandbox sandbox;
        // After the key is removed only the REGEDIT4 header would remain, and a store without
        // content is deleted rather than saved.
        sandbox.write(StorePath,
                      "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\r\n\"FirstRun\"=dword:0\r\n");
        QCOMPARE(completelyRemove(), QStringList{Confirmation});
        QVERIFY(!sandbox.has(QStringLiteral("config/swivelton")));
        // The clean-up goes no higher than its own folder: the parent stays even when it has
        // become empty.
        QVERIFY(sandbox.has(QStringLiteral("config")));
    }

    void missingItemsArePassedOver_data() {
        QTest::addColumn<bool>("withStore");
        QTest::newRow("no configuration folder at all") << false;
        QTest::newRow("a store and autostart folder without our items") << true;
    }
    void missingItemsArePassedOver() {
        QFETCH(bool, withStore);
        Sandbox sandbox;
        // Written with bare LF and a short dword, a form that a parse and rewrite might normalise.
        // The later comparison therefore shows that foreign content keeps its exact bytes.
        const QByteArray foreign = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"A\"=dword:1\n";
        if (withStore) {
            sandbox.write(StorePath, foreign);
            sandbox.write(QStringLiteral("config/autostart/other.desktop"), "");
        } else {
            // Takes the parent of both the store and the autostart folder away, so that each
            // lookup meets a missing path.
            QDir(sandbox.path(QStringLiteral("config"))).removeRecursively();
        }

        // Finding nothing to remove counts as success and is confirmed like a real removal.
        QCOMPARE(completelyRemove(), QStringList{Confirmation});
        QCOMPARE(sandbox.has(StorePath), withStore);
        QCOMPARE(sandbox.read(StorePath), withStore ? foreign : QByteArray());
        // In the row without a store this also shows that the clean-up creates nothing, not even a
        // folder for its lock file.
        QCOMPARE(sandbox.has(QStringLiteral("config")), withStore);
    }

    // The message names the file and says why; the work stops there, so the entry goes first only where the store
    // fails.
    void anErrorNamesTheFileAndWhy_data() {
        // The column named holds a path relative to the sandbox. The column entryKept tells
        // whether the work stopped before the autostart entry was deleted.
        QTest::addColumn<Arrangement>("arrangement");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("entryKept");
        // Taken from strerror() instead of being spelled out, so that the expected text follows
        // the locale of the machine.
        const QString permission = QString::fromLocal8Bit(std::strerror(EACCES));
        QTest::newRow("not a registry file, kept aside")
            << Arrangement::NotRegedit << StorePath << QStringLiteral("is not a registry file") << false;
        QTest::newRow("store is a folder")
            << Arrangement::StoreIsAFolder << StorePath << QStringLiteral("not a regular file") << false;
        // Here the entry to look for is the plain file standing at config/autostart itself, and it
        // has to survive.
        QTest::newRow("autostart is a file") << Arrangement::AutostartIsAFile << QStringLiteral("config/autostart")
                                             << QStringLiteral("is not a folder") << true;
        // Deleting a file needs write permission on its folder, so the first entry already fails
        // and the store is never changed.
        QTest::newRow("read-only autostart folder")
            << Arrangement::ReadOnlyAutostart << QStringLiteral("config/autostart/Swivelton1.desktop") << permission
            << true;
        // The lock file is created before the store is touched, so it is the first thing that a
        // folder without write permission refuses, and the message names it instead of the store.
        QTest::newRow("read-only store folder")
            << Arrangement::ReadOnlyStoreFolder << StorePath + QStringLiteral(".lock") << permission << false;
        // Even root, who could, does not replace a store made read-only on purpose.
        QTest::newRow("read-only store") << Arrangement::ReadOnlyStore << StorePath
                                         << QStringLiteral("the file is read-only") << false;
    }
    void anErrorNamesTheFileAndWhy() {
        QFETCH(Arrangement, arrangement);
        QFETCH(QString, named);
        QFETCH(QString, reason);
        QFETCH(bool, entryKept);
        Sandbox sandbox;
        const QString entry = arrangement == Arrangement::AutostartIsAFile
                                  ? QStringLiteral("config/autostart")
                                  : QStringLiteral("config/autostart/Swivelton1.desktop");
        sandbox.write(entry, "[Desktop Entry]\n");
        // Our own key, but without the REGEDIT4 line at the top: the header alone decides whether
        // the file is taken for a registry file.
        const QByteArray store = arrangement == Arrangement::NotRegedit
                                     ? QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n\"Version\"=\"\"\n")
                                     : Store;
        if (arrangement == Arrangement::StoreIsAFolder)
            QDir().mkpath(sandbox.path(StorePath));
        else
            sandbox.write(StorePath, store);
        // Stays empty for arrangements that lock no folder, and both permission changes below are
        // then skipped.
        const QString lockedFolder = arrangement == Arrangement::ReadOnlyAutostart ? QStringLiteral("config/autostart")
                                     : arrangement == Arrangement::ReadOnlyStoreFolder
                                         ? QStringLiteral("config/swivelton")
                                         : QString();
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        QStringList messages;
        if (arrangement == Arrangement::ReadOnlyStore) {
            // With all of root's powers, as an uninstall script may run it.
            QFile::setPermissions(sandbox.path(StorePath), readOnly);
            messages = completelyRemove();
        } else {
            // Root passes over permission bits, which would let the read-only rows succeed. The
            // power is given up for this block only.
            WithoutDacOverride asAnyUser;
            if (!lockedFolder.isEmpty())
                QFile::setPermissions(sandbox.path(lockedFolder), QFile::ReadOwner | QFile::ExeOwner);
            // Write permission comes back right after the run, because nothing in the folder could
            // be deleted as long as it is missing.
            messages = completelyRemove();
            if (!lockedFolder.isEmpty())
                QFile::setPermissions(sandbox.path(lockedFolder),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }

        // Exactly one message: no confirmation follows an error.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(isRegistryError(messages.front(), sandbox.path(named), reason), qPrintable(messages.front()));
        QCOMPARE(sandbox.has(entry), entryKept);
        // Hidden files are listed too, so a temporary file left by a failed save would show up
        // here. Folders are not listed, which is why the list is empty when the store is a folder.
        QStringList files =
            QDir(sandbox.path(QStringLiteral("config/swivelton"))).entryList(QDir::Files | QDir::Hidden);
        // The lock file may or may not exist, depending on how far the work got; removeOne()
        // accepts both.
        files.removeOne(QStringLiteral("registry.reg.lock"));
        if (arrangement == Arrangement::NotRegedit) {
            // Kept whole beside, never overwritten.
            QCOMPARE(files.size(), 1);
            QVERIFY2(files.front().startsWith(QStringLiteral("registry.reg.broken-")), qPrintable(files.front()));
            QCOMPARE(sandbox.read(QStringLiteral("config/swivelton/") + files.front()), store);
        } else if (arrangement == Arrangement::StoreIsAFolder) {
            QCOMPARE(files, QStringList());
        } else {
            // Either the work stopped before the store or the save failed. In both cases the old
            // content has to be complete, Swivelton1 included.
            QCOMPARE(files, QStringList{QStringLiteral("registry.reg")});
            QCOMPARE(sandbox.read(StorePath), store);
        }
        // Qt also reports what the current user may do, and that depends on who runs the test.
        // Those User bits are masked out, leaving the owner, group and other bits to compare with
        // readOnly.
        if (arrangement == Arrangement::ReadOnlyStore)
            QCOMPARE(QFile::permissions(sandbox.path(StorePath)) &
                         ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                     readOnly);
    }

    // A temporary file left beside the store by a save that was killed, under any name, is no obstacle.
    void aStaleTemporaryFileDoesNotStopTheSave() {
        Sandbox sandbox;
        sandbox.write(StorePath, Store);
        // The clean-up runs in this very process, so a temporary name built from the process id
        // would be exactly this one and would collide.
        const QString stale = QStringLiteral("config/swivelton/.registry.reg.tmp-%1").arg(::getpid());
        sandbox.write(stale, "half a store");

        QCOMPARE(completelyRemove(), QStringList{Confirmation});
        QCOMPARE(sandbox.read(StorePath), CleanedStore);
    }

    // While an instance holds the store's lock (it is saving), the helper waits for it, a bounded time, and writes
    // nothing; once the lock is free it removes what the instance saved.
    void theRemovalTakesTheStoreLock() {
        Sandbox sandbox;
        sandbox.write(StorePath, Store);
        const QByteArray lockFile = QFile::encodeName(sandbox.path(StorePath + QStringLiteral(".lock")));
        // A flock() lock belongs to the open file, not to the process. The helper opens the lock
        // file for itself and so is shut out by this descriptor although both are in one process.
        const int lock = ::open(lockFile.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(lock >= 0);
        QCOMPARE(::flock(lock, LOCK_EX), 0);

        // Returns only after the helper has given up waiting, so this call takes as long as its
        // time limit.
        const QStringList whileLocked = completelyRemove();
        QCOMPARE(whileLocked.size(), 1);
        QVERIFY2(isRegistryError(whileLocked.front(), QString::fromLocal8Bit(lockFile), QStringLiteral("locked")),
                 qPrintable(whileLocked.front()));
        QCOMPARE(sandbox.read(StorePath), Store);

        ::close(lock);
        // Closing the only descriptor released the lock. The same call now succeeds, which shows
        // that the failed attempt left nothing in the way.
        QCOMPARE(completelyRemove(), QStringList{Confirmation});
        QCOMPARE(sandbox.read(StorePath), CleanedStore);
    }

    // Swivelton2.desktop cannot go (a folder): Swivelton1 is gone from both places, the rest stays.
    void anErrorStopsTheWorkWhereItHappened() {
        Sandbox sandbox;
        sandbox.write(StorePath, Store);
        sandbox.write(QStringLiteral("config/autostart/Swivelton1.desktop"), "");
        // Writing a file below this name turns Swivelton2.desktop into a folder, which unlink()
        // refuses with EISDIR on Linux.
        sandbox.write(QStringLiteral("config/autostart/Swivelton2.desktop/inside"), "");
        sandbox.write(QStringLiteral("config/autostart/Swivelton3.desktop"), "");

        const QStringList messages = completelyRemove();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(isRegistryError(messages.front(), sandbox.path(QStringLiteral("config/autostart/Swivelton2.desktop")),
                                 QString::fromLocal8Bit(std::strerror(EISDIR))),
                 qPrintable(messages.front()));
        // Swivelton3 is still there because the numbers are worked through upwards and the work
        // ended at 2.
        QCOMPARE(sandbox.autostartEntries(),
                 (QStringList{QStringLiteral("Swivelton2.desktop"), QStringLiteral("Swivelton3.desktop")}));
        // Only the line of Swivelton1 is missing. Its removal reached the file despite the later
        // error, while SWIVELTON40 and the program's own keys, whose turn had not come, are
        // unchanged.
        QByteArray expected = Store;
        expected.replace("\"Swivelton1\"=\"\\\"/opt/swivelton\\\" /home/u/a.tni\"\r\n", "");
        QCOMPARE(sandbox.read(StorePath), expected);
    }
};

// Supplies main() with the application object that the question, a widget, needs. The class is
// declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(UninstallCleanupTest)
#include "uninstall_cleanup_test.moc"

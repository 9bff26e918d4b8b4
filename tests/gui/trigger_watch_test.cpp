#include "gui/common/walk_gate.h"
#include "gui/shell/game_mode_watch.h"
#include "gui/shell/instance_model.h"
#include "gui/shell/trigger_watch.h"
#include "process/process_watch.h"

#include "configuration_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <map>
#include <unistd.h>

using namespace swivelton;

namespace {

// Starts and ends told through pipes the test writes to: a byte for a start, the closed write end for an end.
class PipeWatch : public ProcessWatch {
public:
    PipeWatch() { ::pipe2(m_starts, O_NONBLOCK | O_CLOEXEC); }
    ~PipeWatch() override {
        for (int fd : m_starts)
            ::close(fd);
        for (const auto& [pid, fd] : m_ends)
            ::close(fd);
    }
    int startsFd() override { return m_starts[0]; }
    bool takeStarts() override {
        char bytes[64];
        bool any = false;
        while (::read(m_starts[0], bytes, sizeof bytes) > 0)
            any = true;
        return any;
    }
    void stopStarts() override {}
    int endFd(const ProcessRef& process) override {
        int fds[2];
        ::pipe2(fds, O_CLOEXEC);
        m_ends[process.pid] = fds[1];
        return fds[0];
    }

    void started() { QCOMPARE(::write(m_starts[1], "s", 1), ssize_t{1}); }
    void ended(std::uint32_t pid) {
        ::close(m_ends.at(pid));
        m_ends.erase(pid);
    }

private:
    int m_starts[2];
    std::map<std::uint32_t, int> m_ends;
};

// An instance whose Off walk ends the background program, and whose trigger line names the games.
struct Triggered : testing::DocumentFixture {
    QStringList calls;
    WalkGate walks;
    testing::RecordingWalks listWalks{calls};
    testing::RecordingShell shell{calls};
    InstanceModel model{document, walks, listWalks, shell};
    testing::Timeline timeline;
    testing::FakeProcessBackend backend{timeline};
    PipeWatch watch;
    GameModeWatch gameMode;
    TriggerWatch triggers{model, document, backend, watch, gameMode, [] { return false; }};

    Triggered() {
        config.runList.append("/bin/true", true);
        config.terminateList.append("*/background", true);
        config.triggerList.append("/games/*.bin", true);
        triggers.start();
    }

    void start(std::uint32_t pid, const std::string& path) {
        backend.add(pid, path);
        watch.started();
    }
    void end(std::uint32_t pid) {
        std::erase_if(backend.processes, [pid](const testing::FakeProcess& p) { return p.process.pid == pid; });
        watch.ended(pid);
    }
    bool settledAt(ToggleState state) {
        return QTest::qWaitFor([&] { return model.state() == state && !model.walking(); }, 5000);
    }
};

} // namespace

class TriggerWatchTest : public QObject {
    Q_OBJECT
private slots:
    // The game holds the state Off, and the tray hears so; its end brings On back. Other programs do nothing.
    void aGameHoldsOffUntilItEnds() {
        Triggered instance;
        QSignalSpy notes(&instance.triggers, &TriggerWatch::holdNoteChanged);
        instance.start(50, "/usr/bin/editor");
        QTest::qWait(50);
        QVERIFY(instance.calls.isEmpty());

        instance.start(100, "/games/quake.bin");
        QVERIFY(instance.settledAt(ToggleState::Off));
        QCOMPARE(instance.triggers.holdNote(), QStringLiteral("Off while quake.bin runs"));
        instance.end(100);
        QVERIFY(instance.settledAt(ToggleState::On));
        QCOMPARE(instance.calls, (QStringList{"terminate", "run"}));
        QCOMPARE(instance.triggers.holdNote(), QString());
        QCOMPARE(notes.count(), 2);
    }

    // A trigger's Off walk that the user stopped, and a state the user set, are the user's: the triggers wait until
    // the game has ended, and its next start switches again.
    void theUsersOwnSwitchWins() {
        Triggered stopped;
        stopped.listWalks.stopWalks = true;
        stopped.start(100, "/games/quake.bin");
        QVERIFY(QTest::qWaitFor([&] { return stopped.calls.size() == 1 && !stopped.model.walking(); }, 5000));
        QCOMPARE(stopped.model.state(), ToggleState::On);
        stopped.listWalks.stopWalks = false;
        stopped.start(101, "/games/doom.bin");
        QTest::qWait(50);
        QCOMPARE(stopped.calls, QStringList{"terminate"});
        stopped.end(100);
        stopped.end(101);
        stopped.start(102, "/games/quake.bin");
        QVERIFY(stopped.settledAt(ToggleState::Off));
        QCOMPARE(stopped.calls, (QStringList{"terminate", "terminate"}));

        Triggered set;
        set.start(100, "/games/quake.bin");
        QVERIFY(set.settledAt(ToggleState::Off));
        set.model.setState(ToggleState::On);
        QCOMPARE(set.triggers.holdNote(), QString());
        // An edit of the configuration meanwhile changes nothing.
        set.config.messageDelay = 5;
        set.document.edited(DocumentChange::Values);
        QTest::qWait(50);
        QCOMPARE(set.calls, QStringList{"terminate"});
        set.end(100);
        QTest::qWait(50);
        QCOMPARE(set.calls, QStringList{"terminate"});
        QCOMPARE(set.model.state(), ToggleState::On);
    }

    // With no Run line to start, or none checked, Off still holds while the game runs, and nobody is asked
    // anything; its end brings On back.
    void offHoldsWithNothingToRun() {
        for (const bool unchecked : {false, true}) {
            Triggered instance;
            instance.config.runList = CheckList(PathStyle::Posix);
            if (unchecked)
                instance.config.runList.append("/bin/true", false);
            instance.start(100, "/games/quake.bin");
            // The walk has ended: a state that came round to On would show now.
            QVERIFY(instance.settledAt(ToggleState::Off));
            QCOMPARE(instance.triggers.holdNote(), QStringLiteral("Off while quake.bin runs"));
            instance.end(100);
            QVERIFY(instance.settledAt(ToggleState::On));
            QCOMPARE(instance.calls, unchecked ? (QStringList{"terminate", "run"}) : QStringList{"terminate"});
        }
    }

    // Taking the line out lets the state go: the held Off ends as if the game had.
    void aTriggerLineTakenOutLetsTheStateGo() {
        Triggered instance;
        instance.start(100, "/games/quake.bin");
        QVERIFY(instance.settledAt(ToggleState::Off));
        instance.config.triggerList.setChecked(0, false);
        instance.document.edited(DocumentChange::Values);
        QVERIFY(instance.settledAt(ToggleState::On));
        QCOMPARE(instance.calls, (QStringList{"terminate", "run"}));
    }
};

QTEST_MAIN(TriggerWatchTest)
#include "trigger_watch_test.moc"

#include "gui/common/walk_gate.h"
#include "gui/shell/instance_model.h"

#include "configuration_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace swivelton;

namespace {

// The instance over a configuration with the given lines, its walks and windows recorded in one list.
struct Instance : testing::DocumentFixture {
    QStringList calls;
    WalkGate walks;
    testing::RecordingWalks listWalks{calls};
    testing::RecordingShell shell{calls};
    InstanceModel model{document, walks, listWalks, shell};

    Instance(std::initializer_list<std::pair<const char*, bool>> run,
             std::initializer_list<std::pair<const char*, bool>> terminate) {
        for (const auto& [line, checked] : run)
            config.runList.append(line, checked);
        for (const auto& [line, checked] : terminate)
            config.terminateList.append(line, checked);
    }
};

} // namespace

class InstanceModelTest : public QObject {
    Q_OBJECT
private slots:
    void toggleWithNothingCheckedSaysSoAndWalksNothing() {
        Instance instance({{"/bin/true", false}}, {{"*/x", false}});
        instance.model.toggle();
        QCOMPARE(instance.calls, QStringList{"nothing checked"});
        QCOMPARE(instance.model.state(), ToggleState::On);
    }

    void toggleAlternatesAndTheStateFlipsBackWhenTheOtherListHasNothingChecked() {
        Instance both({{"/bin/true", true}}, {{"*/x", true}});
        QSignalSpy states(&both.model, &InstanceModel::stateChanged);
        both.model.toggle();
        QCOMPARE(both.model.state(), ToggleState::Off);
        both.model.toggle();
        QCOMPARE(both.model.state(), ToggleState::On);
        QCOMPARE(both.calls, (QStringList{"terminate", "run"}));
        QCOMPARE(states.count(), 2);

        // On, nothing checked to terminate but something to run: terminates nothing and stays Off.
        Instance runChecked({{"/bin/true", true}}, {{"*/x", false}});
        runChecked.model.toggle();
        QCOMPARE(runChecked.calls, QStringList{"terminate"});
        QCOMPARE(runChecked.model.state(), ToggleState::Off);

        Instance runOnly({{"/bin/true", true}}, {});
        runOnly.model.setState(ToggleState::Off);
        runOnly.model.runNow();
        QCOMPARE(runOnly.calls, QStringList{"run"});
        QCOMPARE(runOnly.model.state(), ToggleState::Off);
    }

    void theDoubleClickActionDecides() {
        Instance instance({{"/bin/true", true}}, {{"*/x", true}});
        instance.config.doubleClickAction = DoubleClickAction::Options;
        instance.model.activate();
        instance.config.doubleClickAction = DoubleClickAction::Browse;
        instance.model.activate();
        // A value the window does not name opens the options too.
        instance.config.doubleClickAction = static_cast<DoubleClickAction>(7);
        instance.model.activate();
        instance.config.doubleClickAction = DoubleClickAction::Toggle;
        instance.model.activate();
        QCOMPARE(instance.calls, (QStringList{"options", "browse", "options", "terminate"}));
    }

    void emptyListsAreNotWalked() {
        Instance instance({}, {{"*/x", true}});
        instance.model.setState(ToggleState::Off);
        instance.model.runNow();
        QCOMPARE(instance.calls, QStringList{"attention: There are no programs listed to run."});
        QCOMPARE(instance.model.state(), ToggleState::Off);

        Instance nothingToEnd({{"/bin/true", true}}, {});
        nothingToEnd.model.terminateNow();
        QCOMPARE(nothingToEnd.calls.size(), 1);
        QVERIFY(nothingToEnd.calls.first().startsWith("attention: There are no processes listed for termination."));
        QCOMPARE(nothingToEnd.model.state(), ToggleState::On);
    }

    void quitAfterActivatingEndsTheProgramAfterAToggleOnly() {
        Instance instance({{"/bin/true", true}}, {{"*/x", true}});
        instance.config.quitAfterActivating = true;
        instance.model.runNow();
        QCOMPARE(instance.calls, QStringList{"run"});
        instance.model.toggle();
        QCOMPARE(instance.calls, (QStringList{"run", "terminate", "confirm quit", "end"}));

        // A configuration taken from the last file used was not asked for by name: it never quits on its own.
        Instance fromLastFile({{"/bin/true", true}}, {{"*/x", true}});
        fromLastFile.config.quitAfterActivating = true;
        fromLastFile.model.setStartedFromLastFile(true);
        fromLastFile.model.toggle();
        QCOMPARE(fromLastFile.calls, QStringList{"terminate"});
    }

    // A walk the user stopped leaves the state as it was before, and does not quit after activating.
    void aStoppedWalkKeepsTheStateAndTheProgram() {
        Instance instance({{"/bin/true", true}}, {{"*/x", true}});
        instance.config.quitAfterActivating = true;
        instance.listWalks.stopWalks = true;
        instance.model.toggle();
        QCOMPARE(instance.model.state(), ToggleState::On);
        QVERIFY(instance.model.walkStopped());
        instance.model.setState(ToggleState::Off);
        instance.model.toggle();
        QCOMPARE(instance.model.state(), ToggleState::Off);
        QCOMPARE(instance.calls, (QStringList{"terminate", "run"}));

        // The next walk that runs to its end quits as before.
        instance.listWalks.stopWalks = false;
        instance.model.toggle();
        QCOMPARE(instance.model.state(), ToggleState::On);
        QCOMPARE(instance.calls, (QStringList{"terminate", "run", "run", "confirm quit", "end"}));
    }

    void quittingAsksFirstAndStaysWhenTheUserSaysSo() {
        Instance instance({{"/bin/true", true}}, {});
        instance.shell.quitConfirmed = false;
        instance.model.quit();
        QCOMPARE(instance.calls, QStringList{"confirm quit"});
    }

    // Activations asked for again and again during a walk run once after it, as one double-click would.
    void activationsDuringAWalkCoalesce() {
        Instance instance({{"/bin/true", true}}, {{"*/x", true}});
        instance.listWalks.during = [&instance] {
            instance.listWalks.during = nullptr;
            for (int i = 0; i < 50; ++i)
                instance.model.activate();
        };
        instance.model.activate();
        QTRY_COMPARE_WITH_TIMEOUT(instance.calls, (QStringList{"terminate", "run"}), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!instance.model.walking(), 5000);
        QCoreApplication::processEvents();
        QCOMPARE(instance.calls, (QStringList{"terminate", "run"}));

        // Once it ran, the next walk takes one again.
        instance.listWalks.during = [&instance] {
            instance.listWalks.during = nullptr;
            instance.model.activate();
            instance.model.activate();
        };
        instance.model.activate();
        QTRY_COMPARE_WITH_TIMEOUT(instance.calls, (QStringList{"terminate", "run", "terminate", "run"}), 5000);
    }

    // A command that arrives during a walk (from a modal box's event loop) runs after it, never inside it.
    void walksNeverNest() {
        Instance instance({{"/bin/true", true}}, {{"*/x", true}});
        bool walkingInside = false;
        instance.listWalks.during = [&instance, &walkingInside] {
            walkingInside = instance.model.walking();
            instance.listWalks.during = nullptr;
            instance.model.runNow();
            instance.calls << "walk ends";
        };
        instance.model.terminateNow();
        QVERIFY(walkingInside);
        QCOMPARE(instance.calls, (QStringList{"terminate", "walk ends"}));
        QTRY_COMPARE_WITH_TIMEOUT(instance.calls, (QStringList{"terminate", "walk ends", "run"}), 5000);
        QVERIFY(!instance.model.walking());
        QCOMPARE(instance.model.state(), ToggleState::On);
    }

    // A walk asked for from outside is accepted at once and starts from the event loop; from acceptance to its end
    // every other request is refused, also in the gap before it starts. Its end is told with what failed to start.
    void aRequestedWalkRefusesOthersUntilItHasEnded() {
        Instance instance({{"/bin/true", true}}, {{"*/x", true}});
        instance.listWalks.failed = {"/bin/missing"};
        QSignalSpy walking(&instance.model, &InstanceModel::walkingChanged);
        QSignalSpy finished(&instance.model, &InstanceModel::walkFinished);
        bool refusedInside = false;
        instance.listWalks.during = [&] {
            instance.listWalks.during = nullptr;
            refusedInside = !instance.model.requestWalk(InstanceModel::WalkRequest::On);
        };

        QVERIFY(instance.model.requestWalk(InstanceModel::WalkRequest::Toggle));
        QVERIFY(instance.calls.isEmpty());
        QVERIFY(instance.model.walking());
        QVERIFY(!instance.model.requestWalk(InstanceModel::WalkRequest::Off));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        QVERIFY(refusedInside);
        QCOMPARE(instance.calls, QStringList{"terminate"});
        QCOMPARE(finished.first().at(0).value<ToggleState>(), ToggleState::Off);
        QCOMPARE(finished.first().at(1).toBool(), true);
        QCOMPARE(finished.first().at(2).toStringList(), QStringList{"/bin/missing"});
        QCOMPARE(walking.count(), 2);
        QCOMPARE(walking.at(0).at(0).toBool(), true);
        QCOMPARE(walking.at(1).at(0).toBool(), false);
        QVERIFY(instance.model.requestWalk(InstanceModel::WalkRequest::On));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 5000);
        QCOMPARE(instance.calls, (QStringList{"terminate", "run"}));
    }

    // Each walk has its number, the one its acceptance gave the caller; the end of a walk before it, told after
    // the acceptance, is not its own.
    void eachWalkEndsWithItsOwnNumber() {
        Instance instance({{"/bin/true", true}}, {{"*/x", true}});
        QSignalSpy finished(&instance.model, &InstanceModel::walkFinished);
        instance.model.toggle();
        const std::optional<std::uint32_t> first = instance.model.requestWalk(InstanceModel::WalkRequest::On);
        QVERIFY(first);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 5000);
        const std::optional<std::uint32_t> second = instance.model.requestWalk(InstanceModel::WalkRequest::Off);
        QVERIFY(second);
        instance.model.stopWalk();
        QCOMPARE(finished.count(), 3);
        const std::uint32_t tray = finished.at(0).at(3).value<std::uint32_t>();
        QCOMPARE(finished.at(1).at(3).value<std::uint32_t>(), *first);
        QCOMPARE(finished.at(2).at(3).value<std::uint32_t>(), *second);
        QVERIFY(tray != *first && *first != *second && tray != *second);
    }

    // Every walk ends with walkFinished, however it was started; one that was stopped or had nothing to walk did
    // not complete and names no programs.
    void everyWalkTellsHowItEnded() {
        Instance instance({{"/bin/true", false}}, {{"*/x", false}});
        instance.listWalks.failed = {"/bin/missing"};
        QSignalSpy finished(&instance.model, &InstanceModel::walkFinished);
        instance.model.toggle();
        instance.config.runList.append("/bin/false", true);
        instance.listWalks.stopWalks = true;
        instance.model.activate();
        instance.listWalks.stopWalks = false;
        instance.model.runNow();
        QCOMPARE(instance.calls, (QStringList{"nothing checked", "terminate", "run"}));
        QCOMPARE(finished.count(), 3);
        QCOMPARE(finished.at(0).at(1).toBool(), false);
        QCOMPARE(finished.at(0).at(2).toStringList(), QStringList());
        QCOMPARE(finished.at(1).at(1).toBool(), false);
        QCOMPARE(finished.at(2).at(1).toBool(), true);
        QCOMPARE(finished.at(2).at(2).toStringList(), QStringList{"/bin/missing"});
        // An Off that left a line's processes running has not done what it was asked.
        instance.config.terminateList.append("*/y", true);
        instance.listWalks.failLines = true;
        instance.model.terminateNow();
        QCOMPARE(finished.count(), 4);
        QCOMPARE(finished.at(3).at(1).toBool(), false);
        QCOMPARE(instance.model.state(), ToggleState::Off);
    }

    // Stop ends the running walk; an accepted walk that has not begun never does and ends uncompleted.
    void stopEndsTheWalkOrTheRequest() {
        Instance instance({{"/bin/true", true}}, {{"*/x", true}});
        QSignalSpy finished(&instance.model, &InstanceModel::walkFinished);
        QVERIFY(instance.model.requestWalk(InstanceModel::WalkRequest::Off));
        instance.model.stopWalk();
        QVERIFY(!instance.model.walking());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(1).toBool(), false);
        QCoreApplication::processEvents();
        QVERIFY(instance.calls.isEmpty());

        instance.listWalks.during = [&instance] { instance.model.stopWalk(); };
        instance.model.terminateNow();
        QCOMPARE(instance.calls, (QStringList{"terminate", "stop"}));
        QCOMPARE(finished.last().at(1).toBool(), false);
        QCOMPARE(instance.model.state(), ToggleState::On);
    }

    // Quit asked for during a walk waits for its end, as the tray menu's Shutdown does.
    void aRequestedQuitWaitsForTheWalk() {
        Instance instance({{"/bin/true", true}}, {{"*/x", true}});
        instance.listWalks.during = [&instance] {
            instance.listWalks.during = nullptr;
            instance.model.requestQuit();
            QCoreApplication::processEvents();
            instance.calls << "walk ends";
        };
        instance.model.terminateNow();
        QTRY_COMPARE_WITH_TIMEOUT(instance.calls, (QStringList{"terminate", "walk ends", "confirm quit", "end"}), 5000);
    }
};

QTEST_MAIN(InstanceModelTest)
#include "instance_model_test.moc"

#pragma once

#include "gui/common/toggle_state.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace swivelton {

class ConfigDocument;
class WalkGate;

// The two walks over the configuration's lists, with the status window.
class ListWalks {
public:
    virtual ~ListWalks() = default;
    virtual void terminateCheckedProcesses() = 0;
    virtual void runCheckedPrograms() = 0;
    // Starts again what Off closed, without the Run list.
    virtual void startClosedProgramsAgain() = 0;
    // Whether the last walk was stopped before its end (Stop, Esc or a termination signal).
    virtual bool walkStopped() const = 0;
    // The programs of the last walk's Run lines that could not be started.
    virtual QStringList failedPrograms() const = 0;
    // Whether a Terminate line of the last walk failed: it left running what it should have closed or paused.
    virtual bool linesFailed() const = 0;
    // Ends the running walk as its status window's Stop button does.
    virtual void stopWalk() = 0;
};

// What the instance's commands show or ask of the user, and the program's end.
class InstanceShell {
public:
    virtual ~InstanceShell() = default;
    virtual void showOptions() = 0;
    virtual void openBrowseKill() = 0;
    // Toggling with nothing checked: the options window and a notice that says what to do.
    virtual void tellNothingChecked() = 0;
    virtual void tellAttention(const QString& text) = 0;
    // Offers to save the configuration's changes; false when the user wants the program to stay.
    virtual bool confirmQuit() = 0;
    // Saves the settings and ends the program once pending work is done.
    virtual void endProgram() = 0;
};

// The state of the running instance and the commands that change it. Every way in (the tray's double-click and
// menu, the options window's State menu, start-up, the session bus) calls these, so each does exactly what a
// double-click does. A command that starts a walk while another runs waits for it: walks never nest.
class InstanceModel : public QObject {
    Q_OBJECT
public:
    InstanceModel(ConfigDocument& document, WalkGate& walks, ListWalks& listWalks, InstanceShell& shell,
                  QObject* parent = nullptr);

    // The walks a caller that must not wait asks for (the session bus, triggers).
    enum class WalkRequest { On, Off, Toggle };
    // Who holds the state a requested On or Off goes to. The caller's: it stays until the caller asks for the
    // other (an Off whose On has nothing to do does not come round to On, and a walk with nothing listed only
    // switches the state, telling nobody).
    enum class Hold { None, Caller };

    ToggleState state() const { return m_state; }
    // From a walk's acceptance (requestWalk) or start to its end.
    bool walking() const;
    // Whether the last walk ended early; the state went back to what it was before it.
    bool walkStopped() const { return m_walkStopped; }
    // A configuration taken from the last file used never quits after activating: it was not asked for by name.
    void setStartedFromLastFile(bool fromLastFile) { m_startedFromLastFile = fromLastFile; }

    // The double-click: toggle, BrowseKill or the options window, as the configuration says. Asked for again and
    // again during a walk, it runs once after it.
    void activate();
    // Off when On and On when Off, then quits when the configuration asks for that.
    void toggle();
    // Runs the Run list and switches On.
    void runNow();
    // Terminates the Terminate list's processes and switches Off.
    void terminateNow();
    // Starts again what Off closed; the state stays.
    void startClosedProgramsAgain();
    // Sets the state without running or terminating anything.
    void setState(ToggleState state);
    // Offers to save changes, then ends the program.
    void quit();

    // Refused (nothing, nothing happens) while a walk is accepted or running. Else the walk is accepted and its
    // number returned, the one its walkFinished carries: walking() holds from now on, and the walk starts from the
    // event loop, so the caller's answer never waits for it.
    std::optional<std::uint32_t> requestWalk(WalkRequest request, Hold hold = Hold::None);
    // Ends the running walk as the status window's Stop does; an accepted walk that has not begun never does.
    void stopWalk();
    // quit(), from the event loop, once no walk runs.
    void requestQuit();

signals:
    void stateChanged(ToggleState state);
    void walkingChanged(bool walking);
    // After every walk over a list, however it was started. completed is false when the walk was stopped, had
    // nothing to walk, or left running what a line should have closed or paused; failedPrograms are the programs of its
    // Run lines that could not be started; walk is the walk's number, unique in the instance's run (a requested walk's
    // is the one requestWalk returned).
    void walkFinished(ToggleState state, bool completed, const QStringList& failedPrograms, std::uint32_t walk);

private:
    struct Requested {
        WalkRequest request;
        Hold hold;
        std::uint32_t walk;
    };

    // Runs the walk through the gate under its number; 0 takes the next one when it begins.
    void enqueue(std::uint32_t walk, const std::function<void()>& body);
    void doActivate();
    void doToggle();
    void doRunNow(Hold hold = Hold::None);
    void doTerminateNow(Hold hold = Hold::None);
    // listed: whether the walk has lines at all; otherHasWork: whether the walk back would do anything.
    void walkTo(ToggleState target, bool listed, bool otherHasWork, Hold hold, void (ListWalks::*walk)(),
                const QString& nothingListed);
    void finishWalk();
    void startRequested();
    void announceWalking();
    void quitWhenIdle();

    ConfigDocument& m_document;
    WalkGate& m_walks;
    ListWalks& m_listWalks;
    InstanceShell& m_shell;
    ToggleState m_state = ToggleState::On;
    bool m_walkStopped = false;
    // Whether the last walk went over a list at all.
    bool m_walked = false;
    bool m_startedFromLastFile = false;
    bool m_activationQueued = false;
    std::optional<Requested> m_requested;
    std::uint32_t m_lastWalk = 0;
    // The running walk's number.
    std::uint32_t m_walk = 0;
    bool m_walkingAnnounced = false;
    bool m_quitRequested = false;
};

} // namespace swivelton

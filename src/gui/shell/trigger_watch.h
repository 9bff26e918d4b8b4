#pragma once

#include "gui/common/toggle_state.h"
#include "process/process_snapshot.h"
#include "process/trigger_matcher.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace swivelton {

class ConfigDocument;
class GameModeWatch;
class InstanceModel;
class ProcessWatch;

// Switches the instance Off while a trigger program runs (or the game mode service counts a client, when the
// configuration asks for that) and On again once none does, through the instance model like any other command. A
// manual switch wins: after one, triggers do nothing until no trigger program runs. Starts come from the system's
// process events where it gives them, else from a look at the processes every 2 s; ends from a descriptor per
// matched process. With no trigger lines it watches nothing.
class TriggerWatch : public QObject {
    Q_OBJECT
public:
    TriggerWatch(InstanceModel& model, ConfigDocument& document, ProcessBackend& backend, ProcessWatch& watch,
                 GameModeWatch& gameMode, std::function<bool()> windowTitlesCount, QObject* parent = nullptr);
    ~TriggerWatch() override;

    // Begins watching as the configuration says, and follows its changes; the start-up's own switch comes before.
    void start();

    // What holds the state Off: "Off while game.bin runs", or empty while no trigger does.
    QString holdNote() const;

signals:
    void holdNoteChanged(const QString& note);

private:
    struct Running;

    void configure();
    void startsWaiting();
    void look();
    void ended(int fd);
    void decide();
    void walkFinished(ToggleState state, bool completed, const QStringList& failedPrograms, std::uint32_t walk);
    void manualSwitch();
    bool active() const;
    void announceHold();

    InstanceModel& m_model;
    ConfigDocument& m_document;
    ProcessSnapshot m_snapshot;
    ProcessWatch& m_watch;
    GameModeWatch& m_gameMode;
    std::function<bool()> m_windowTitlesCount;
    std::optional<TriggerMatcher> m_matcher;
    bool m_started = false;
    bool m_gameModeCounts = false;
    std::vector<std::unique_ptr<Running>> m_running;
    QSocketNotifier* m_starts = nullptr;
    QTimer* m_poll = nullptr;
    bool m_toldHow = false;
    // The state Off is the triggers' doing.
    bool m_holding = false;
    // A user switched while a trigger ran: triggers wait until none runs.
    bool m_manualHold = false;
    // A walk the triggers asked for, from its acceptance to its end.
    struct OwnWalk {
        ToggleState target;
        std::uint32_t walk;
    };
    std::optional<OwnWalk> m_ownWalk;
    // Something changed during a walk: looked at once it has ended.
    bool m_lookAfterWalk = false;
    QString m_announced;
};

} // namespace swivelton

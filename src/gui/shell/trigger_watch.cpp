#include "gui/shell/trigger_watch.h"

#include "config/config_document.h"
#include "gui/shell/game_mode_watch.h"
#include "gui/shell/instance_model.h"
#include "process/process_watch.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <unistd.h>

namespace swivelton {

namespace {

// Without process events, how often the processes are looked at: a trigger program is seen at most this late.
constexpr int PollMilliseconds = 2000;

// The executable's file name, or the window's title: how the user knows the program.
QString programName(const SnapshotRow& row, PathStyle style) {
    if (row.isTitle)
        return QString::fromStdString(row.matchText);
    return QString::fromStdString(row.matchText.substr(pathNameStart(row.matchText, style)));
}

} // namespace

// A matched process, and the descriptor that tells its end.
struct TriggerWatch::Running {
    Running(const ProcessRef& process, QString name, int fd)
        : process(process), name(std::move(name)), fd(fd), ended(fd, QSocketNotifier::Read) {}
    ~Running() { ::close(fd); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    ProcessRef process;
    QString name;
    int fd;
    QSocketNotifier ended;
};

TriggerWatch::TriggerWatch(InstanceModel& model, ConfigDocument& document, ProcessBackend& backend, ProcessWatch& watch,
                           GameModeWatch& gameMode, std::function<bool()> windowTitlesCount, QObject* parent)
    : QObject(parent), m_model(model), m_document(document), m_snapshot(backend), m_watch(watch), m_gameMode(gameMode),
      m_windowTitlesCount(std::move(windowTitlesCount)) {}

TriggerWatch::~TriggerWatch() = default;

void TriggerWatch::start() {
    if (m_started)
        return;
    m_started = true;
    m_document.observe([this](DocumentChange change) {
        if (change == DocumentChange::Replaced || change == DocumentChange::Values || change == DocumentChange::Lines)
            configure();
    });
    connect(&m_model, &InstanceModel::walkFinished, this, &TriggerWatch::walkFinished);
    connect(&m_model, &InstanceModel::walkingChanged, this, [this](bool walking) {
        if (walking)
            return;
        if (m_lookAfterWalk) {
            m_lookAfterWalk = false;
            look();
        } else {
            decide();
        }
    });
    // Set without a walk (the options window's State menu): the user's own switch.
    connect(&m_model, &InstanceModel::stateChanged, this, [this] {
        if (!m_model.walking())
            manualSwitch();
        announceHold();
    });
    connect(&m_gameMode, &GameModeWatch::clientCountChanged, this, &TriggerWatch::decide);
    configure();
}

void TriggerWatch::configure() {
    const ToggleConfig& config = m_document.config();
    m_matcher.emplace(config.triggerList, config.terminateList);
    m_gameModeCounts = config.offWhileGameMode;
    m_gameMode.setWatching(m_gameModeCounts);
    // The next look drops what the lines no longer match.
    if (m_matcher->empty()) {
        m_running.clear();
        delete m_starts;
        m_starts = nullptr;
        m_watch.stopStarts();
        delete m_poll;
        m_poll = nullptr;
    } else if (!m_starts && !m_poll) {
        const int fd = m_watch.startsFd();
        if (fd >= 0) {
            m_starts = new QSocketNotifier(fd, QSocketNotifier::Read, this);
            connect(m_starts, &QSocketNotifier::activated, this, &TriggerWatch::startsWaiting);
        } else {
            m_poll = new QTimer(this);
            m_poll->setInterval(PollMilliseconds);
            // A coarse timer may fire 5% late, past what a trigger may wait.
            m_poll->setTimerType(Qt::PreciseTimer);
            connect(m_poll, &QTimer::timeout, this, &TriggerWatch::look);
            m_poll->start();
        }
        if (!m_toldHow) {
            m_toldHow = true;
            std::cerr << (m_starts ? "swivelton: triggers see programs start through the kernel's process events\n"
                                   : "swivelton: no process events from the kernel; triggers look at the processes "
                                     "every 2 s\n");
        }
    }
    look();
}

void TriggerWatch::startsWaiting() {
    // Read always, so that the descriptor does not stay readable through a walk.
    if (m_watch.takeStarts())
        look();
}

void TriggerWatch::look() {
    if (!m_matcher || m_matcher->empty()) {
        decide();
        return;
    }
    if (m_model.walking()) {
        m_lookAfterWalk = true;
        return;
    }
    m_snapshot.refresh(m_windowTitlesCount());
    std::vector<const SnapshotRow*> matched;
    for (const SnapshotRow& row : m_snapshot.rows()) {
        if (m_matcher->matches(row))
            matched.push_back(&row);
    }
    // Gone from the list (its end not told yet), or its window is: it holds nothing any more.
    std::erase_if(m_running, [&](const auto& running) {
        return std::none_of(matched.begin(), matched.end(),
                            [&](const SnapshotRow* row) { return sameProcess(row->process, running->process); });
    });
    // Those held by a user's switch have all ended, whatever started since: the triggers watch again.
    if (m_running.empty() && !(m_gameModeCounts && m_gameMode.clientCount() > 0))
        m_manualHold = false;
    const PathStyle style = m_document.config().triggerList.pathStyle();
    for (const SnapshotRow* matchedRow : matched) {
        const SnapshotRow& row = *matchedRow;
        const bool known = std::any_of(m_running.begin(), m_running.end(),
                                       [&](const auto& running) { return sameProcess(running->process, row.process); });
        if (known)
            continue;
        const int fd = m_watch.endFd(row.process);
        if (fd < 0)
            continue;
        auto& running = m_running.emplace_back(std::make_unique<Running>(row.process, programName(row, style), fd));
        connect(&running->ended, &QSocketNotifier::activated, this, [this, fd] { ended(fd); });
    }
    decide();
}

void TriggerWatch::ended(int fd) {
    std::erase_if(m_running, [fd](const auto& running) { return running->fd == fd; });
    decide();
}

bool TriggerWatch::active() const {
    return !m_running.empty() || (m_gameModeCounts && m_gameMode.clientCount() > 0);
}

void TriggerWatch::decide() {
    if (m_model.walking()) {
        m_lookAfterWalk = true;
        return;
    }
    const bool now = active();
    if (m_manualHold) {
        m_manualHold = now;
    } else if (now && !m_holding && m_model.state() == ToggleState::On) {
        if (const auto walk = m_model.requestWalk(InstanceModel::WalkRequest::Off, InstanceModel::Hold::Caller)) {
            m_ownWalk = OwnWalk{ToggleState::Off, *walk};
            m_holding = true;
        }
    } else if (!now && m_holding) {
        m_holding = false;
        if (m_model.state() == ToggleState::Off) {
            if (const auto walk = m_model.requestWalk(InstanceModel::WalkRequest::On, InstanceModel::Hold::Caller))
                m_ownWalk = OwnWalk{ToggleState::On, *walk};
        }
    }
    announceHold();
}

void TriggerWatch::walkFinished(ToggleState, bool, const QStringList&, std::uint32_t walk) {
    const std::optional<OwnWalk> own = m_ownWalk;
    if (!own || own->walk != walk) {
        manualSwitch();
        return;
    }
    m_ownWalk.reset();
    // Stopped: asking again would only repeat it.
    if (own->target == ToggleState::Off && m_model.state() != ToggleState::Off) {
        m_holding = false;
        m_manualHold = true;
    }
}

void TriggerWatch::manualSwitch() {
    m_holding = false;
    m_manualHold = true;
    // Cleared at once when no trigger runs; a walk's end looks again.
    if (!m_model.walking())
        decide();
}

QString TriggerWatch::holdNote() const {
    if (!m_holding || m_model.state() != ToggleState::Off)
        return {};
    if (!m_running.empty())
        return tr("Off while %1 runs").arg(m_running.front()->name);
    if (m_gameModeCounts && m_gameMode.clientCount() > 0)
        return tr("Off while a game runs in GameMode");
    return {};
}

void TriggerWatch::announceHold() {
    const QString note = holdNote();
    if (note == m_announced)
        return;
    m_announced = note;
    emit holdNoteChanged(note);
}

} // namespace swivelton

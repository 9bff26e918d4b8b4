/*
 * Wires one running instance together and carries it from start-up to exit. run() reads the
 * settings, settles which configuration file applies, publishes the bus object, loads the file,
 * applies its start-up options and enters the event loop. The run, terminate, state and quit
 * commands go to m_model, which is handed this object both as its walks and as its shell; the
 * walks use m_terminator, m_runner and m_record. A signal or endProgram() sets m_endRequested,
 * which the later start-up steps test. openForWalks() followed by walkNow() is a shorter path that
 * skips run().
 */
#include "gui/shell/instance.h"

#include "control/command_line.h"
#include "gui/common/pictures.h"
#include "gui/editor/empty_lists_notice.h"
#include "gui/shell/desktop_notification.h"
#include "gui/shell/instance_bus_object.h"
#include "process/process_pauser.h"
#include "process/single_line.h"

#include <QApplication>

#include <chrono>
#include <filesystem>

namespace swivelton {

namespace {

// How long the splash shows at start-up unless the configuration hides it.
constexpr int SplashMilliseconds = 2000;
// Window states of programs just started are applied before a quit right after the walk, waiting this long at most.
constexpr std::chrono::seconds PendingWindowStates(10);

QString safetyText() {
    return QCoreApplication::translate(
        "Instance",
        "Swivelton was invoked with no filename specified, so the last file used was loaded automatically.  However, "
        "this configuration file is set to activate and/or terminate when launched.  For safety, this can only be "
        "performed when Swivelton is invoked with an explicit filename.  If you intended to have Swivelton perform "
        "these actions, you need to change the launcher or command that starts Swivelton to specify the name of the "
        "target "
        "configuration file as a commandline argument.");
}

} // namespace

namespace {

bool isWidth(SavedSize size) {
    return size == SavedSize::OptionWindowWidth || size == SavedSize::ProcWindowWidth ||
           size == SavedSize::BrowsekillWindowWidth;
}

} // namespace

int InstanceWindowSizes::outerSize(SavedSize size) const {
    QSize outer;
    switch (size) {
    case SavedSize::OptionWindowWidth:
    case SavedSize::OptionWindowHeight:
        outer = m_options.outerSize();
        break;
    case SavedSize::ProcWindowWidth:
    case SavedSize::ProcWindowHeight:
        // built() is null until the window exists; the size kept here then answers, so settings
        // saved before the first opening still carry it.
        outer = m_picker.built() ? m_picker.built()->outerSize() : m_pickerSize;
        break;
    case SavedSize::BrowsekillWindowWidth:
    case SavedSize::BrowsekillWindowHeight:
        outer = m_browseKill.built() ? m_browseKill.built()->outerSize() : m_browseKillSize;
        break;
    }
    return isWidth(size) ? outer.width() : outer.height();
}

void InstanceWindowSizes::setOuterSize(SavedSize size, int pixels) {
    // Width and height arrive in separate calls, so each replaces one side and keeps the other: on
    // an outer size of 300 by 200, ProcWindowWidth with 400 gives 400 by 200, and ProcWindowHeight
    // with 250 then gives 400 by 250.
    const auto resized = [&](QSize outer) {
        (isWidth(size) ? outer.rwidth() : outer.rheight()) = pixels;
        return outer;
    };
    switch (size) {
    case SavedSize::OptionWindowWidth:
    case SavedSize::OptionWindowHeight:
        m_options.setOuterSize(resized(m_options.outerSize()));
        break;
    case SavedSize::ProcWindowWidth:
    case SavedSize::ProcWindowHeight:
        if (ProcessPicker* picker = m_picker.built())
            picker->setOuterSize(resized(picker->outerSize()));
        else
            m_pickerSize = resized(m_pickerSize);
        break;
    case SavedSize::BrowsekillWindowWidth:
    case SavedSize::BrowsekillWindowHeight:
        if (BrowseKillWindow* browseKill = m_browseKill.built())
            browseKill->setOuterSize(resized(browseKill->outerSize()));
        else
            m_browseKillSize = resized(m_browseKillSize);
        break;
    }
}

// Members are initialised in the order of their declaration in the class, not of this list. The
// lambdas look up members such as m_settings and m_tray when they are called, so they may name
// members declared later, provided that nothing calls them during construction.
Instance::Instance(Platform& platform)
    : m_platform(platform), m_startAtLogin(
                                platform.registry(), m_messages, m_startNote,
                                [&platform](const std::string& file) { return platform.startCommandFor(file); },
                                [&platform](const std::string& name) { return platform.startEntryLocation(name); }),
      m_document(m_messages, platform.pathStyle(), platform.fileSystem(), m_startAtLogin), m_icons(m_document),
      m_help(QString::fromStdString(platform.dataFolder())),
      m_about([&platform] { return std::make_unique<AboutWindow>(QString::fromStdString(platform.dataFolder())); }),
      m_snapshot(platform.processBackend()), m_picker([this] { return makePicker(); }),
      m_autoAdd([this] { return std::make_unique<AutoAdd>(m_picker.get(), m_snapshot, m_document); }),
      m_browseKill([this] { return makeBrowseKill(); }),
      m_options(m_document, m_icons,
                OptionsServices{*this, m_walks, m_help, m_picker, m_autoAdd, m_settings.programHint,
                                m_settings.processHint, m_settings.reportUnmatchedLines}),
      m_host(
          m_status, [this] { m_document.markDirty(); },
          [this](const QString& title, const QString& body) {
              // m_tray is null until run() creates it, so a walk made through walkNow() alone
              // notifies without a tray icon to fall back on.
              if (m_tray)
                  m_tray->notify(title, body);
              else
                  showDesktopNotification(nullptr, title, body);
          }),
      m_record(platform.stateRecords(), m_document),
      m_terminator(platform.processBackend(), m_snapshot, platform.screenSaver(), m_host, m_document.config(),
                   &m_record),
      m_runner(platform.processBackend(), m_snapshot, platform.launcher(), platform.screenSaver(), m_host,
               m_document.config()),
      m_model(m_document, m_walks, *this, *this),
      m_triggers(m_model, m_document, platform.processBackend(), platform.processWatch(), m_gameMode,
                 [this] { return m_settings.windowTitlesCount; }),
      m_missingFile([] { return std::make_unique<MissingFileDialog>(); }), m_welcome(m_endRequested),
      m_sizes(m_options, m_picker, m_browseKill), m_settings(platform.registry(), m_messages, m_welcome, m_sizes) {
    platform.screenSaver().setConfigurationName([this] { return m_document.currentFile(); });
    // A termination signal closes whatever modal window is open and ends the event loop; a message after it (a
    // failed settings save) goes to standard error instead of a box nobody may answer. Start-up sees
    // m_endRequested and skips what is left of it, so a signal also ends it before the loop runs.
    QObject::connect(&m_signalHandler, &SignalHandler::terminationRequested, &m_splash, [this] {
        m_endRequested = true;
        MessageBox::endModalBoxes();
        // One modal window may have opened another, so the active one is closed until none is
        // left.
        while (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        QCoreApplication::exit(0);
    });
}

// Defined here, where InstanceBusObject is a complete type: the header only declares it, and the
// unique_ptr that holds it needs the full type to delete it.
Instance::~Instance() = default;

std::unique_ptr<ProcessPicker> Instance::makePicker() {
    auto picker = std::make_unique<ProcessPicker>(m_snapshot, m_help);
    m_sizes.applyTo(*picker);
    picker->setWindowTitlesCount(m_settings.windowTitlesCount);
    // Connected after the saved value was applied, so that applying it is not reported back as a
    // change. The flag is kept in two places, m_settings (which m_triggers reads through its
    // lambda) and m_host, and both must follow the picker.
    QObject::connect(picker.get(), &ProcessPicker::windowTitlesCountChanged, picker.get(), [this](bool count) {
        m_settings.windowTitlesCount = count;
        m_host.setWindowTitlesCount(count);
    });
    return picker;
}

std::unique_ptr<BrowseKillWindow> Instance::makeBrowseKill() {
    auto browseKill =
        std::make_unique<BrowseKillWindow>(m_document.config(), m_picker.get(), m_snapshot, m_walks, m_help, *this);
    m_sizes.applyTo(*browseKill);
    return browseKill;
}

void Instance::prepareApplication() {
    QApplication::setApplicationName(QStringLiteral("Swivelton"));
    QApplication::setWindowIcon(renderedIcon(QStringLiteral("swivelton")));
    QApplication::setQuitOnLastWindowClosed(false);
}

// The order matters: settings come first because they hold the last file and the window sizes, and
// the triggers come last so that they do not act during the start-up's own switch. A signal or a
// quit can arrive at steps that show a window or walk a list, hence the repeated tests of
// m_endRequested.
int Instance::run(const std::string& commandLineText) {
    m_tray = std::make_unique<TrayWindow>(m_model, m_document, m_icons, *this);
    // Without its settings key the program cannot go on; this early end writes nothing.
    if (!m_settings.readGlobalSettings())
        return 0;
    m_host.setWindowTitlesCount(m_settings.windowTitlesCount);
    m_host.reportUnmatchedLinesWhen([this] { return m_settings.reportUnmatchedLines; });
    if (const auto& place = m_settings.optionsWindowPlace)
        m_options.setPlace(QPoint(place->first, place->second));

    std::string current;
    if (!commandLineText.empty()) {
        current = commandLineText;
        if (!m_endRequested) {
            if (const std::optional<std::string> found = findConfigFile(current)) {
                current = *found;
            } else if (!handleMissingConfigFile(current)) {
                m_splash.end();
                return 0;
            } else {
                // handleMissingConfigFile() has renamed the document, for a blank start or to the
                // file browsed to, so the name from the command line no longer applies.
                current = m_document.currentFile();
            }
        }
    } else if (const std::optional<std::string> lastFile =
                   m_settings.lastFile.empty() ? std::nullopt : findConfiguration(m_settings.lastFile, {""})) {
        // An empty lastFile means none; it must not find a file named ".tni" in the current folder.
        current = *lastFile;
        // Restricts what follows: applyStartupOptions() shows safetyText() instead of activating,
        // and endsAsOneShotOff() stays false.
        m_loadedFromLastFile = true;
    }

    // The bus object is built on the document, so the file is named before publish(), although its
    // contents are loaded only afterwards.
    m_document.nameFile(current);
    // Before the start-up options, whose walk is a walk like any other.
    m_bus = std::make_unique<InstanceBusObject>(m_model, m_document, *this);
    m_bus->publish();
    if (!current.empty() && !m_endRequested) {
        m_document.load(current);
        // After a crash, say; a start that switches Off keeps them paused and adds to them.
        if (!m_document.config().activateOnLaunch || m_loadedFromLastFile)
            resumePausedProcesses();
        if (m_settings.firstRun)
            m_options.show();
        else if (!m_document.config().hideSplashScreen)
            m_splash.showFor(SplashMilliseconds);
        // The mark holds only while the start-up options are applied; switches made later are not
        // treated as part of the start.
        m_model.setStartedFromLastFile(m_loadedFromLastFile);
        applyStartupOptions();
        m_model.setStartedFromLastFile(false);
    } else if (!m_endRequested) {
        m_options.show();
    }
    QObject::connect(&m_triggers, &TriggerWatch::holdNoteChanged, m_tray.get(), &TrayWindow::setHoldNote);
    if (!m_endRequested)
        m_triggers.start();

    // An exit() called before exec() does not stop a loop entered later, so entering it after an
    // early end would keep the program running.
    if (!m_endRequested)
        QApplication::exec();
    // Quitting and a termination signal both end here; nothing would let them go on otherwise.
    if (!endsAsOneShotOff())
        resumePausedProcesses();
    // The orderly end by a signal saves the settings as the tray's shutdown does.
    if (!m_settingsSaved)
        saveGlobalSettings();
    return 0;
}

std::optional<std::string> Instance::findConfigFile(const std::string& name) const {
    return findConfiguration(name, configurationFolders(m_platform.executableFolder(), m_platform.dataFolder()));
}

// What happens depends on whether a start-at-login entry exists for the name. Without one, the
// user is told and the start goes on with a blank configuration. With one, the user decides what
// becomes of the entry. The result is false after Ignore, after Delete, and when the program was
// told to end while a window was open; run() then returns without publishing on the bus or saving
// the settings.
bool Instance::handleMissingConfigFile(const std::string& name) {
    if (!m_startAtLogin.findRunValue(name)) {
        m_splash.end();
        m_attention.showAttention(
            QCoreApplication::translate("Instance", "File %1 was not found.  Starting with blank configuration file.")
                .arg(QString::fromStdString(name)));
        m_document.nameFile({});
        // Saving offers the name the user gave, so that the file comes to be where it was looked for.
        std::error_code error;
        // With an error code, absolute() returns an empty path instead of throwing when it fails,
        // for example when the current folder is gone.
        m_document.proposeFile(std::filesystem::absolute(name, error).string());
        return !m_endRequested;
    }
    for (;;) {
        m_splash.end();
        const MissingFileDialog::Answer answer = m_missingFile->ask(name);
        if (m_endRequested)
            return false;
        switch (answer.choice) {
        case MissingFileDialog::Choice::Ignore:
            return false;
        case MissingFileDialog::Choice::Delete:
            m_startAtLogin.unregisterStartAtLogin(name);
            return false;
        case MissingFileDialog::Choice::Browse:
            // Browse was chosen but no file picked, which settles nothing, so the question is
            // asked again.
            if (answer.file.empty())
                continue;
            // Made absolute because a program started at login need not have the same current
            // folder. The entry then moves from the lost file to this one; otherwise the next
            // login would ask again.
            const std::string chosen = std::filesystem::absolute(answer.file).string();
            m_document.nameFile(chosen);
            m_startAtLogin.unregisterStartAtLogin(name);
            m_startAtLogin.registerStartAtLogin(chosen);
            return true;
        }
    }
}

// The start state is applied first, whatever follows; activateOnLaunch then decides the rest. With
// startLocation BrowseKill, for example, a file that does not activate opens the BrowseKill
// window, one that activates and was named on the command line ends the checked processes unseen,
// and one that activates but was the last file used only brings the warning and the options
// window.
void Instance::applyStartupOptions() {
    const ToggleConfig& config = m_document.config();
    switch (config.startState) {
    case StartState::On:
        m_model.setState(ToggleState::On);
        break;
    case StartState::Off:
        m_model.setState(ToggleState::Off);
        break;
    default:
        // Any other value leaves the state as it is.
        break;
    }

    // A signal or a quit may have been handled during the walk of setState(); no window is opened
    // after that.
    if (m_endRequested)
        return;
    if (!config.activateOnLaunch) {
        if (config.startLocation == StartLocation::BrowseKill)
            m_browseKill->openAndRefresh();
        return;
    }
    if (m_loadedFromLastFile) {
        // Only a file named on the command line may launch or terminate anything on its own.
        m_attention.showAttention(safetyText());
        m_options.show();
        return;
    }
    if (config.startLocation == StartLocation::BrowseKill) {
        // Ends the checked processes without showing the window.
        m_browseKill->refresh();
        m_browseKill->terminateThem();
    } else {
        m_model.activate();
    }
}

void Instance::terminateCheckedProcesses() {
    m_terminator.terminateCheckedProcesses(m_document.config().terminateList);
    // Learning mode may have rewritten lines.
    m_document.announce(DocumentChange::Lines);
}

void Instance::runCheckedPrograms() {
    runAndStartAgain(m_document.config().runList);
}

// An empty Run list leaves runAndStartAgain() with only the programs recorded as closed.
void Instance::startClosedProgramsAgain() {
    runAndStartAgain(CheckList(m_document.config().runList.pathStyle()));
}

// An unreadable record is reported and replaced by an empty one, so the Run list still runs. The
// record is read before resumePausedProcesses() changes it, and programs are forgotten only after
// the runner has said which are settled or ended; forgetting them earlier would lose them if the
// walk broke off.
void Instance::runAndStartAgain(const CheckList& runList) {
    Result<StateRecord> closed = m_record.load();
    if (!closed.ok()) {
        m_host.showMessage({CoreError::Kind::ClosedProgramsUnreadable, closed.error()});
        closed = StateRecord();
    }
    // Before the Run list, whose programs may talk to them.
    resumePausedProcesses();
    const ProgramRunner::StartAgainOutcome outcome = m_runner.runCheckedPrograms(runList, closed.value());
    const Result<> forgotten = m_record.forgetClosedPrograms(outcome.settled, outcome.ended);
    // They would be looked at again by the next On, which skips what runs as it ran.
    if (!forgotten.ok())
        qWarning("swivelton: %s", forgotten.error().c_str());
}

// m_record chooses the processes and hands them to the lambda, which borrows the local pauser and
// so must not be kept beyond this call. A failure is only logged, because the callers (start-up,
// the Run walk and the end of run()) go on regardless.
void Instance::resumePausedProcesses() {
    ProcessPauser pauser(m_platform.processBackend());
    const Result<> resumed = m_record.resumePausedProcesses(
        [&pauser](const std::vector<ProcessRef>& processes) { pauser.resume(processes); });
    if (!resumed.ok())
        qWarning("swivelton: %s", resumed.error().c_str());
}

// Decides whether run() leaves processes paused on its way out. A file named on the command line
// that activates, quits afterwards and ends in state Off gives true, and they stay paused. The
// same file opened as the last file used gives false, as it was never activated at start, and they
// are resumed.
bool Instance::endsAsOneShotOff() const {
    const ToggleConfig& config = m_document.config();
    return config.activateOnLaunch && config.quitAfterActivating && !m_loadedFromLastFile &&
           m_model.state() == ToggleState::Off;
}

// An unreadable record counts as 0 without a message; runAndStartAgain() is where the error is
// shown.
int Instance::closedProgramCount() {
    const Result<StateRecord> closed = m_record.load();
    return closed.ok() ? static_cast<int>(closed.value().closedPrograms.size()) : 0;
}

bool Instance::walkStopped() const {
    return m_host.stopRequested();
}

QStringList Instance::failedPrograms() const {
    return m_host.failedPrograms();
}

bool Instance::linesFailed() const {
    return m_host.linesFailed();
}

void Instance::stopWalk() {
    m_host.stopWalk();
}

void Instance::openForWalks(const std::string& file, bool windowless) {
    // Done before the file is loaded, so that a message about loading it already goes to standard
    // error instead of a box.
    if (windowless) {
        MessageBox::endModalBoxes();
        m_host.setWindowless(true);
    }
    m_document.nameFile(file);
    m_document.load(file);
}

// Relies on the model running the walk to its end inside runNow() or terminateNow(): walkFinished
// fills outcome on the way. If no walk finishes, the result keeps its defaults, not completed and
// no failed programs. The connection is removed before returning because the lambda refers to the
// local outcome.
Instance::WalkOutcome Instance::walkNow(ToggleState target) {
    WalkOutcome outcome;
    const QMetaObject::Connection finished = QObject::connect(
        &m_model, &InstanceModel::walkFinished, [&outcome](ToggleState, bool completed, const QStringList& failed) {
            outcome = {completed, failed};
        });
    if (target == ToggleState::On)
        m_model.runNow();
    else
        m_model.terminateNow();
    QObject::disconnect(finished);
    // The program ends after the walk: window states of the programs just started are applied first.
    if (target == ToggleState::On)
        m_platform.launcher().waitForPending(PendingWindowStates);
    return outcome;
}

void Instance::showOptions() {
    m_options.showInFront();
}

void Instance::openBrowseKill() {
    m_browseKill->openAndRefresh();
}

void Instance::tellNothingChecked() {
    showOptions();
    EmptyListsNotice(&m_options).showNotice();
}

void Instance::tellAttention(const QString& text) {
    m_attention.showAttention(text);
}

bool Instance::confirmQuit() {
    return m_options.querySaveChanges();
}

// Window states of programs just started are applied first; the event loop ends when it is next reached, or is
// never entered when start-up is still running.
void Instance::endProgram() {
    // Saved before the wait below, which may take up to ten seconds; m_settingsSaved then keeps
    // run() from saving again after the loop.
    saveGlobalSettings();
    if (m_tray)
        m_tray->hideIcon();
    m_platform.launcher().waitForPending(PendingWindowStates);
    m_endRequested = true;
    m_splash.end();
    QCoreApplication::exit(0);
}

// When the options window has no place to report, the one read at start stays in m_settings and is
// written back. m_settingsSaved is set whatever the outcome, so a failed save is not tried a
// second time at the end of run().
void Instance::saveGlobalSettings() {
    if (const std::optional<QPoint> place = m_options.place())
        m_settings.optionsWindowPlace = std::pair{place->x(), place->y()};
    m_settings.saveGlobalSettings(m_document.currentFile());
    m_settingsSaved = true;
}

void Instance::runNow() {
    m_model.runNow();
}

void Instance::terminateNow() {
    m_model.terminateNow();
}

void Instance::setState(ToggleState state) {
    m_model.setState(state);
}

void Instance::shutDown() {
    m_model.quit();
}

void Instance::runLineNow(const std::string& line) {
    runSingleLine(m_runner, m_host, m_document.config(), line);
}

std::string Instance::terminateLineNow(const std::string& line) {
    return terminateSingleLine(m_terminator, m_host, m_document.config(), line);
}

// Works on the caller's lines, not the document's. They come by reference because the walk may
// rewrite them, and unlike in terminateCheckedProcesses() no document change is announced.
void Instance::terminateChecked(CheckList& lines) {
    m_terminator.terminateCheckedProcesses(lines, UncheckedLines::Counted);
}

void Instance::showHelp() {
    m_help.openContents();
}

void Instance::showAbout() {
    m_about->upShow();
}

} // namespace swivelton

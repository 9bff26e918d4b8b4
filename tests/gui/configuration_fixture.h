/*
 * Builds an options window over the base's document, with fakes or recorders for the services
 * around it. Later members take references to earlier ones, so they must stay in this order, with
 * the window last.
 */
#pragma once

#include "gui/common/state_icons.h"
#include "gui/common/walk_gate.h"
#include "gui/editor/auto_add.h"
#include "gui/editor/options_window.h"
#include "gui/editor/process_picker.h"
#include "process/process_snapshot.h"

#include "gui_fakes.h"

#include "../unit/document_fixture.h"
#include "../unit/fake_process_backend.h"

namespace swivelton::testing {

// Everything an options window needs, recorded or faked, with the window itself.
struct OptionsFixture : DocumentFixture {
    RecordingOptionsCommands commands;
    WalkGate walks;
    FakeHelp help;
    FakePicker picker;
    Timeline timeline;
    FakeProcessBackend backend{timeline};
    ProcessSnapshot snapshot{backend};
    ProcessPicker autoAddPicker{snapshot, help};
    // Works with the real picker over the fake back-end, not with the FakePicker handed to the
    // window.
    AutoAdd autoAdd{autoAddPicker, snapshot, document};
    StateIcons icons{document};
    bool programHint = false;
    bool processHint = false;
    bool reportUnmatchedLines = false;
    OptionsWindow options{
        document, icons,
        OptionsServices{commands, walks, help, picker, autoAdd, programHint, processHint, reportUnmatchedLines}};
};

} // namespace swivelton::testing

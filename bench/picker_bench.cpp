// Showing thousands of snapshot rows in the process picker, beside rebuilding the same snapshot alone as the
// floor: the picker's share is the ratio of the two.
#include "gui/common/help_topics.h"
#include "gui/editor/process_picker.h"
#include "process/process_snapshot.h"

#include "../tests/unit/fake_process_backend.h"

#include <QApplication>
#include <QCheckBox>
#include <QListView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// Times the refresh of a fake backend's 5000 processes, each with one window title, first through
// the snapshot alone and then through a visible picker over an identical set. Both loops also run
// the pending Qt events, so that cost falls on both sides. The two times appear in the console
// output, and no ratio is printed.
constexpr int Processes = 5000;

class NoHelp : public swivelton::HelpTopics {
public:
    bool available() const override { return false; }
    void openTopic(int) override {}
    void openContents() override {}
};

// The members are built in declaration order: the backend takes the timeline and the snapshot
// takes the backend, so this order has to stay.
struct Rows {
    swivelton::testing::Timeline timeline;
    swivelton::testing::FakeProcessBackend backend{timeline};
    swivelton::ProcessSnapshot snapshot{backend};

    Rows() {
        for (int i = 0; i < Processes; ++i)
            backend.add(1000 + i, "/usr/lib/some/folder/program-" + std::to_string(i)).titles = {"Window title"};
    }
};

void BM_SnapshotFloor(benchmark::State& state) {
    Rows rows;
    for (auto _ : state) {
        rows.snapshot.refreshForShow(true);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SnapshotFloor)->Unit(benchmark::kMillisecond);

// The same refresh through the visible picker, painted.
void BM_PickerRefreshShown(benchmark::State& state) {
    Rows rows;
    NoHelp help;
    swivelton::ProcessPicker picker(rows.snapshot, help);
    // Set before the loop, so the change itself is not timed. findChild returns null for an
    // unknown object name, so this name and the list's must match those in the picker.
    picker.findChild<QCheckBox*>("windowTitlesBox")->setChecked(true);
    picker.show();
    QListView* list = picker.findChild<QListView*>("processList");
    for (auto _ : state) {
        picker.refreshForShow();
        list->scrollToBottom();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PickerRefreshShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin when constructed; a value
    // already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Adding, editing and deleting a line near the end of a full Terminate list in the shown options window, each
// with its repaint, beside the floor: the same change to a bare CheckList and to a plain QListView over a
// QStringListModel of as many strings. The summary at the end gives each operation's ratio to its floor.
#include "gui/editor/process_entry_dialog.h"

#include "../tests/gui/configuration_fixture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QListView>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using swivelton::CheckList;
using swivelton::ProcessEntryDialog;

constexpr int Lines = static_cast<int>(CheckList::MaxItems);
// The 9990th line: near the end, where a long list is slowest to change.
constexpr int EditedRow = 9989;

std::string lineNumber(int n) {
    const std::string number = std::to_string(n);
    return "/usr/lib/some/folder/worker-" + number + " {polite} {rem number " + number + "}";
}

void answerWith(const std::string& line) {
    ProcessEntryDialog::setNextAnswer([line](ProcessEntryDialog& dialog) {
        dialog.setLine(line);
        return true;
    });
}

// Runs the pending layouts and paints, then paints the visible rows once more so that every run paints.
void repaint(QListView* view) {
    QCoreApplication::processEvents();
    view->viewport()->repaint();
}

// The shown options window with a full Terminate list, scrolled to its end.
struct OptionsList {
    swivelton::testing::OptionsFixture fixture;
    QListView* view = nullptr;
    int added = Lines;

    OptionsList() {
        for (int i = 0; i < Lines; ++i)
            fixture.config.TerminateList.append(lineNumber(i), i % 2 == 0);
        fixture.options.refreshLists();
        fixture.options.show();
        view = fixture.options.findChild<QListView*>(QStringLiteral("terminateList"));
        view->scrollToBottom();
        repaint(view);
    }

    int rows() const { return view->model()->rowCount(); }
    QString textAt(int row) const { return view->model()->index(row, 0).data().toString(); }
    void select(int row) { view->setCurrentIndex(view->model()->index(row, 0)); }

    void add() {
        answerWith(lineNumber(added++));
        fixture.options.AddProcessEntry();
    }
    void deleteRow(int row) {
        select(row);
        fixture.options.DeleteProcessEntry();
    }
};

// The least any list view does for the same change: the bare list and a string model beside it.
struct FloorList {
    CheckList list{swivelton::PathStyle::Posix};
    QStringListModel model;
    QListView view;
    int added = Lines;

    FloorList() {
        QStringList texts;
        for (int i = 0; i < Lines; ++i) {
            list.append(lineNumber(i), i % 2 == 0);
            texts << QString::fromStdString(list.listText(static_cast<std::size_t>(i)));
        }
        model.setStringList(texts);
        view.setModel(&model);
        view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        view.setUniformItemSizes(true);
        view.resize(optionsListSize());
        view.show();
        view.scrollToBottom();
        repaint(&view);
    }

    // The floor paints as many rows as the options window's list shows.
    static QSize optionsListSize() {
        static const QSize size = [] {
            OptionsList options;
            return options.view->size();
        }();
        return size;
    }

    void add() {
        const int row = model.rowCount();
        list.append(lineNumber(added++), true);
        model.insertRows(row, 1);
        model.setData(model.index(row), QString::fromStdString(list.listText(static_cast<std::size_t>(row))));
        view.setCurrentIndex(model.index(row));
    }
    void edit(int row, const std::string& line) {
        list.setLine(static_cast<std::size_t>(row), line);
        model.setData(model.index(row), QString::fromStdString(list.listText(static_cast<std::size_t>(row))));
    }
    void deleteRow(int row) {
        list.remove(static_cast<std::size_t>(row));
        model.removeRows(row, 1);
        view.selectionModel()->clearSelection();
    }
};

// Appending to a full list first makes room by deleting the last line, outside the measurement.
void BM_OptionsAppend(benchmark::State& state) {
    OptionsList options;
    for (auto _ : state) {
        state.PauseTiming();
        options.deleteRow(Lines - 1);
        repaint(options.view);
        state.ResumeTiming();
        options.add();
        repaint(options.view);
    }
    if (options.rows() != Lines)
        state.SkipWithError("the line was not appended");
}
BENCHMARK(BM_OptionsAppend)->Unit(benchmark::kMillisecond);

void BM_FloorAppend(benchmark::State& state) {
    FloorList floor;
    for (auto _ : state) {
        state.PauseTiming();
        floor.deleteRow(Lines - 1);
        repaint(&floor.view);
        state.ResumeTiming();
        floor.add();
        repaint(&floor.view);
    }
    if (static_cast<int>(floor.list.size()) != Lines || floor.model.rowCount() != Lines)
        state.SkipWithError("the line was not appended");
}
BENCHMARK(BM_FloorAppend)->Unit(benchmark::kMillisecond);

void BM_OptionsEdit(benchmark::State& state) {
    OptionsList options;
    options.select(EditedRow);
    repaint(options.view);
    const QString before = options.textAt(EditedRow);
    int edits = 0;
    for (auto _ : state) {
        answerWith(lineNumber(Lines + edits++ % 2));
        options.fixture.options.EditProcessEntry();
        repaint(options.view);
    }
    if (options.textAt(EditedRow) == before)
        state.SkipWithError("the line was not edited");
}
BENCHMARK(BM_OptionsEdit)->Unit(benchmark::kMillisecond);

void BM_FloorEdit(benchmark::State& state) {
    FloorList floor;
    floor.view.setCurrentIndex(floor.model.index(EditedRow));
    repaint(&floor.view);
    int edits = 0;
    for (auto _ : state) {
        floor.edit(EditedRow, lineNumber(Lines + edits++ % 2));
        repaint(&floor.view);
    }
}
BENCHMARK(BM_FloorEdit)->Unit(benchmark::kMillisecond);

// Each deletion is undone outside the measurement by appending a line, so the list stays full.
void BM_OptionsDelete(benchmark::State& state) {
    OptionsList options;
    for (auto _ : state) {
        state.PauseTiming();
        if (options.rows() < Lines)
            options.add();
        options.select(EditedRow);
        repaint(options.view);
        const QString deleted = options.textAt(EditedRow);
        state.ResumeTiming();
        options.fixture.options.DeleteProcessEntry();
        repaint(options.view);
        state.PauseTiming();
        if (options.rows() != Lines - 1 || options.textAt(EditedRow) == deleted)
            state.SkipWithError("the line was not deleted");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OptionsDelete)->Unit(benchmark::kMillisecond);

void BM_FloorDelete(benchmark::State& state) {
    FloorList floor;
    for (auto _ : state) {
        state.PauseTiming();
        if (floor.model.rowCount() < Lines)
            floor.add();
        floor.view.setCurrentIndex(floor.model.index(EditedRow));
        repaint(&floor.view);
        state.ResumeTiming();
        floor.deleteRow(EditedRow);
        repaint(&floor.view);
    }
}
BENCHMARK(BM_FloorDelete)->Unit(benchmark::kMillisecond);

// Prints the runs as usual and keeps each benchmark's wall and CPU times per iteration for the summary: the median
// of the repetitions where there are any, else the fastest run. The CPU time is the steadier on a busy machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median))
                continue;
            const double toSeconds = 1.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const Times times{run.GetAdjustedRealTime() * toSeconds, run.GetAdjustedCPUTime() * toSeconds, median};
            auto [kept, fresh] = m_times.try_emplace(run.run_name.function_name, times);
            if (fresh || kept->second.median)
                continue;
            if (median)
                kept->second = times;
            else
                kept->second = {std::min(kept->second.wall, times.wall), std::min(kept->second.cpu, times.cpu), false};
        }
    }

    void printSummary() const {
        struct Pair {
            const char* operation;
            const char* options;
            const char* floor;
        };
        std::printf("\n%d lines, the %dth line; time per operation with its repaint, options window / floor:\n", Lines,
                    EditedRow + 1);
        for (const Pair& pair :
             {Pair{"append", "BM_OptionsAppend", "BM_FloorAppend"}, Pair{"edit", "BM_OptionsEdit", "BM_FloorEdit"},
              Pair{"delete", "BM_OptionsDelete", "BM_FloorDelete"}}) {
            const auto options = m_times.find(pair.options);
            const auto floor = m_times.find(pair.floor);
            if (options == m_times.end() || floor == m_times.end())
                continue;
            const Times& o = options->second;
            const Times& f = floor->second;
            std::printf("  %-6s wall %7.3f / %7.3f ms = %5.2f   cpu %7.3f / %7.3f ms = %5.2f\n", pair.operation,
                        o.wall * 1e3, f.wall * 1e3, o.wall / f.wall, o.cpu * 1e3, f.cpu * 1e3, o.cpu / f.cpu);
        }
    }

private:
    struct Times {
        double wall;
        double cpu;
        bool median;
    };
    std::map<std::string, Times> m_times;
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}

// Adding, editing and deleting a line near the end of a full Terminate list in the shown options window, each
// with its repaint, beside the floor: the same change to a bare CheckList and to a plain QListView over a
// QStringListModel of as many strings. The summary at the end gives each operation's ratio to its floor.
#include "gui/common/message_box.h"
#include "gui/editor/process_entry_dialog.h"

#include "../tests/gui/configuration_fixture.h"
#include "ratio_reporter.h"

#include <QApplication>
#include <QFontDatabase>
#include <QListView>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using swivelton::CheckList;
using swivelton::MessageBox;
using swivelton::ProcessEntryDialog;

constexpr int Lines = static_cast<int>(CheckList::MaxItems);
// The 9990th line: near the end, where a long list is slowest to change.
constexpr int EditedRow = 9989;

std::string lineNumber(int n) {
    const std::string number = std::to_string(n);
    return "/usr/lib/some/folder/worker-" + number + " {polite} {rem number " + number + "}";
}

void answerWith(const std::string& line) {
    MessageBox::setNextAnswerFor<ProcessEntryDialog>([line](ProcessEntryDialog& dialog) {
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
            fixture.config.terminateList.append(lineNumber(i), i % 2 == 0);
        fixture.document.announce(swivelton::DocumentChange::Lines);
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
        fixture.options.addProcessEntry();
    }
    void deleteRow(int row) {
        select(row);
        fixture.options.deleteProcessEntry();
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
        options.fixture.options.editProcessEntry();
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
        options.fixture.options.deleteProcessEntry();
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

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(std::to_string(Lines) + " lines, the " + std::to_string(EditedRow + 1) +
                             "th line; time per operation with its repaint, options window / floor:",
                         {{"append", "BM_OptionsAppend", "BM_FloorAppend"},
                          {"edit", "BM_OptionsEdit", "BM_FloorEdit"},
                          {"delete", "BM_OptionsDelete", "BM_FloorDelete"}});
    benchmark::Shutdown();
    return 0;
}

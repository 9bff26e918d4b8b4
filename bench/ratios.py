#!/usr/bin/env python3
"""Runs the process benchmarks several times, interleaved, and prints each figure as the median ratio against
the floor measured in the same run; then the walk's figures as a table of extra processes by lines.

usage: ratios.py BUILD_DIR [-r 5] [-f REGEX]
BUILD_DIR holds snapshot_bench, termination_bench and browse_kill_bench (the default preset's build folder); -f runs
only the benchmarks whose names match (Google Benchmark's filter), e.g. -f 'Walk.*lines:100/'."""
import argparse, json, os, statistics, subprocess, sys, tempfile

SIZES = (500, 2000, 5000)
LINES = (100, 1000, 5000)
EXTRA = (0, 500, 2000)


def walk(lines, extra, events):
    return "BM_Walk/lines:%d/processes:%d/events:%d/real_time" % (lines, extra, events)


FIGURES = (
    # (program, figure, name, floor name)
    [("snapshot_bench", "process snapshot, %d extra processes%s" % (n, what), name % n,
      "BM_GetdentsReadlinkFloor/%d" % n)
     for n in SIZES
     for what, name in (("", "BM_SnapshotRefresh/%d"),
                        (", soft limit left at 1024", "BM_SnapshotRefreshUnraised/%d"),
                        (", process events", "BM_SnapshotRefreshEvents/%d"),
                        (", walk alone", "BM_ProcessWalk/%d"))] +
    [("termination_bench", "walk over %d lines that match nothing, delay 1, %d extra processes, %s" %
      (lines, extra, "process events" if events else "walking /proc"), walk(lines, extra, events),
      "BM_WalkPauses/%d/real_time" % lines)
     for lines in LINES for extra in EXTRA for events in (1, 0)] +
    [("termination_bench", "closing 50 processes, 200 windows open", "BM_Close/50/200/0/real_time",
      "BM_Close/50/0/0/real_time"),
     ("termination_bench", "closing 50 processes, each written down to start again", "BM_Close/50/0/1/real_time",
      "BM_Close/50/0/0/real_time"),
     ("termination_bench", "pausing 50 processes through a {freeze} line", "BM_Pause/50/real_time",
      "BM_StopFloor/50/real_time"),
     ("termination_bench", "letting 50 paused processes go on", "BM_Resume/50/real_time",
      "BM_ContinueFloor/50/real_time"),
     ("termination_bench", "title rows, 200 windows", "BM_TitleRows/200", "BM_TitleRoundTrips/200"),
     ("browse_kill_bench", "Kill All Checked, 2 checked among 200+ unchecked, delay 150",
      "BM_KillAllChecked/150/iterations:3/manual_time", "BM_EndTheTwoAlone/150/iterations:3/manual_time"),
     ("browse_kill_bench", "Kill All Checked, 2 checked among 200+ unchecked, delay 1",
      "BM_KillAllChecked/1/iterations:3/manual_time", "BM_EndTheTwoAlone/1/iterations:3/manual_time")])


def run(build, program, pattern):
    # The results go to a file of their own: the programs a benchmark starts may write to standard output.
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [os.path.join(build, program), "--benchmark_out=" + out.name, "--benchmark_out_format=json",
                   "--benchmark_min_time=0.5"]
        if pattern:
            command.append("--benchmark_filter=" + pattern)
        subprocess.run(command, check=True, capture_output=True, timeout=3600)
        # A filter that matches none of a program's benchmarks leaves its file empty.
        text = open(out.name).read()
        if not text:
            return {}
        results = json.loads(text)
    return {b["name"]: b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]]
            for b in results["benchmarks"] if "error_occurred" not in b}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("-r", type=int, default=5)
    ap.add_argument("-f", default="")
    a = ap.parse_args()
    programs = sorted({f[0] for f in FIGURES})
    ratios = {f[1]: [] for f in FIGURES}
    times = {f[1]: ([], []) for f in FIGURES}
    for _ in range(a.r):
        for program in programs:
            result = run(a.build, program, a.f)
            for prog, figure, name, floor in FIGURES:
                if prog == program and name in result and floor in result:
                    ratios[figure].append(result[name] / result[floor])
                    times[figure][0].append(result[name])
                    times[figure][1].append(result[floor])
    print("| figure | median ms | floor ms | ratio (median of %d) |" % a.r)
    print("|---|---|---|---|")
    for _, figure, _, _ in FIGURES:
        if ratios[figure]:
            print("| %s | %.3f | %.3f | %.2fx |" % (figure, statistics.median(times[figure][0]),
                                                  statistics.median(times[figure][1]),
                                                  statistics.median(ratios[figure])))
    # The walk against its pauses, as extra processes by lines; goal with process events: 1.3x at most.
    print("\n| extra processes | " + " | ".join("%d lines (events / walking /proc)" % n for n in LINES) + " |")
    print("|---|" + "---|" * len(LINES))
    for extra in EXTRA:
        cells = []
        for lines in LINES:
            cell = []
            for events in (1, 0):
                figure = next(f[1] for f in FIGURES if f[2] == walk(lines, extra, events))
                cell.append("%.2fx" % statistics.median(ratios[figure]) if ratios[figure] else "-")
            cells.append(" / ".join(cell))
        print("| %d | %s |" % (extra, " | ".join(cells)))


if __name__ == "__main__":
    sys.exit(main())

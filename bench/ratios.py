#!/usr/bin/env python3
"""Runs the process benchmarks several times, interleaved, and prints each figure as the median ratio against
the floor measured in the same run.

usage: ratios.py BUILD_DIR [-r 5]
BUILD_DIR holds snapshot_bench, termination_bench and browse_kill_bench (the default preset's build folder)."""
import argparse, json, os, statistics, subprocess, sys, tempfile

FIGURES = [
    # (program, figure, name, floor name)
    ("snapshot_bench", "process snapshot", "BM_SnapshotRefresh", "BM_GetdentsReadlinkFloor"),
    ("snapshot_bench", "process walk alone", "BM_ProcessWalk", "BM_GetdentsReadlinkFloor"),
    ("termination_bench", "walk over 100 lines that match nothing, delay 1", "BM_Walk/100/real_time",
     "BM_WalkPauses/100/real_time"),
    ("termination_bench", "closing 50 processes, 200 windows open", "BM_Close/50/200/real_time",
     "BM_Close/50/0/real_time"),
    ("termination_bench", "title rows, 200 windows", "BM_TitleRows/200", "BM_TitleRoundTrips/200"),
    ("browse_kill_bench", "Kill All Checked, 2 checked among 200+ unchecked, delay 150",
     "BM_KillAllChecked/150/iterations:3/manual_time", "BM_EndTheTwoAlone/150/iterations:3/manual_time"),
    ("browse_kill_bench", "Kill All Checked, 2 checked among 200+ unchecked, delay 1",
     "BM_KillAllChecked/1/iterations:3/manual_time", "BM_EndTheTwoAlone/1/iterations:3/manual_time"),
]


def run(build, program):
    # The results go to a file of their own: the programs a benchmark starts may write to standard output.
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([os.path.join(build, program), "--benchmark_out=" + out.name, "--benchmark_out_format=json",
                        "--benchmark_min_time=0.5s"], check=True, capture_output=True, timeout=900)
        results = json.load(open(out.name))
    return {b["name"]: b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]]
            for b in results["benchmarks"] if "error_occurred" not in b}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("-r", type=int, default=5)
    a = ap.parse_args()
    programs = sorted({f[0] for f in FIGURES})
    ratios = {f[1]: [] for f in FIGURES}
    times = {f[1]: ([], []) for f in FIGURES}
    for _ in range(a.r):
        for program in programs:
            result = run(a.build, program)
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
        else:
            print("| %s | - | - | not measured |" % figure)


if __name__ == "__main__":
    sys.exit(main())

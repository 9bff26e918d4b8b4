#!/usr/bin/env python3
"""What triggers cost, each figure against a floor measured in the same run:

- idle: an instance with three trigger patterns that match nothing against one without triggers, both started
  together and left alone for the same interval (60 s): the ratio of their CPU time and of their wake-ups (context
  switches of all their threads). Every program that any user starts meanwhile wakes the instance with triggers
  once, so the processes started on the machine in the interval are printed beside: on a machine that builds
  software the ratio says more about that than about the instance. A third instance with the same triggers runs in a pid namespace of its own, where
  the kernel refuses process events, so it looks at the processes every 2 s, among 300 others as on a desktop: its
  CPU time per minute is reported.
- reaction: the time from starting a trigger program to the start of the Off walk (the first line the walk writes
  to its status trace), with process events and with the 2 s look, against the floor of starting a program that
  writes such a file itself, seen the same way. Goals: under 50 ms with events, under 2.1 s without.

Everything runs on an X server and a session bus of the benchmark's own, in a temporary home; the trigger program
is a copy of sleep under a name only this run uses, and whatever it starts ends with it, also when it is killed.
Process events need root in the initial namespaces: without them the first instance looks every 2 s too, and the
table says so.

usage: trigger_bench.py BUILD_DIR [-s 60] [-r 10]
BUILD_DIR holds swivelton (the default preset's build folder)."""
import argparse, glob, hashlib, os, shutil, signal, statistics, subprocess, sys, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from control_bench import in_private_home, private_desktop, wait_until  # noqa: E402

EVENTS_LINE = "triggers see programs start through the kernel's process events"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
DESKTOP_PROCESSES = 300


def bus_name(path):
    return "org.swivelton.Swivelton.c" + hashlib.sha256(path.encode()).hexdigest()[:16]


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def wake_ups(pid):
    total = 0
    for status in glob.glob("/proc/%d/task/*/status" % pid):
        try:
            with open(status) as lines:
                for line in lines:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass
    return total


def processes_started():
    """Processes created on the whole machine since it booted: what process events wake a watcher for."""
    with open("/proc/stat") as stat:
        for line in stat:
            if line.startswith("processes "):
                return int(line.split()[1])
    return 0


def child_of(pid):
    """The one child of a process (unshare's child: the instance, pid 1 of its namespace)."""
    for children in glob.glob("/proc/%d/task/*/children" % pid):
        with open(children) as text:
            pids = text.read().split()
        if pids:
            return int(pids[0])
    return None


def pids_running(path):
    found = []
    for exe in glob.glob("/proc/[0-9]*/exe"):
        try:
            if os.readlink(exe) == path:
                found.append(int(exe.split("/")[2]))
        except OSError:
            pass
    return found


def seen(path, bound=10):
    """The time a file first exists, looked for every 0.2 ms."""
    deadline = time.monotonic() + bound
    while time.monotonic() < deadline:
        if os.path.exists(path):
            return time.monotonic()
        time.sleep(0.0002)
    raise RuntimeError("%s did not appear" % path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("-s", type=float, default=60, help="seconds of the idle interval")
    ap.add_argument("-r", type=int, default=10, help="starts of the trigger program with process events")
    a = ap.parse_args()
    swivelton = os.path.join(os.path.abspath(a.build), "swivelton")
    in_private_home("swivelton-trigger-bench-", lambda home, processes: run(swivelton, home, processes, a.s, a.r))


def run(swivelton, home, processes, seconds, reactions):
    env = private_desktop(home, processes)[1]

    game = home + "/swivelton-bench-game.bin"
    shutil.copy("/bin/sleep", game)
    floor_program = home + "/swivelton-bench-touch"
    shutil.copy("/bin/touch", floor_program)

    def config(name, triggers):
        path = "%s/%s.tni" % (home, name)
        with open(path, "w") as conf:
            conf.write("[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\nStart_State=0\n"
                       "[Configuration]\nMessage_Delay=1\n[Run_Programs]\n0=1 /bin/true\n"
                       "[Terminate_Processes]\n0=1 %s/absent\n[Trigger_Processes]\n%s" % (home, triggers))
        return path

    def get(path, name):
        return subprocess.run(["gdbus", "call", "--session", "--dest", bus_name(path), "--object-path",
                               "/org/swivelton/Swivelton", "--method", "org.freedesktop.DBus.Properties.Get",
                               "org.swivelton.Swivelton1", name], env=env, capture_output=True, text=True).stdout

    def settled_on(path):
        return wait_until(lambda: get(path, "State") == "(<'on'>,)\n" and get(path, "Walking") == "(<false>,)\n",
                          30)

    def start(path, argv, trace):
        errors = open(path + ".err", "w+")
        process = processes.start(argv, dict(env, SWIVELTON_STATUS_TRACE=trace), stdout=subprocess.DEVNULL,
                                  stderr=errors)
        if not settled_on(path):
            raise RuntimeError("the instance on %s did not come up" % path)
        return process, errors

    namespace = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
    three = "0=1 %s/absent-one\n1=1 %s/*.absent\n2=1 Absent Window Title\n" % (home, home)
    plain_conf, three_conf, polled_conf = config("none", ""), config("three", three), config("polled", three)
    plain, _ = start(plain_conf, [swivelton, plain_conf], home + "/none.trace")
    with_triggers, errors = start(three_conf, [swivelton, three_conf], home + "/three.trace")
    # As many other processes in its namespace as a desktop session runs, for its look to walk over.
    crowd = 'for i in $(seq %d); do sleep 100000 & done; exec "$1" "$2"' % DESKTOP_PROCESSES
    polled, _ = start(polled_conf, namespace + ["/bin/sh", "-c", crowd, "sh", swivelton, polled_conf],
                      home + "/polled.trace")
    polled_pid = child_of(polled.pid)
    time.sleep(3)
    pids = (plain.pid, with_triggers.pid, polled_pid)
    cpu0, wake0, started0 = [cpu_seconds(p) for p in pids], [wake_ups(p) for p in pids], processes_started()
    time.sleep(seconds)
    cpu = [cpu_seconds(p) - c for p, c in zip(pids, cpu0)]
    wake = [wake_ups(p) - w for p, w in zip(pids, wake0)]
    started = processes_started() - started0
    errors.seek(0)
    events = EVENTS_LINE in errors.read()
    for process in (plain, with_triggers, polled):
        processes.end(process)

    # Reaction: an instance that the game switches, started anew for each way of watching.
    react_conf = config("react", "0=1 %s\n" % game)
    trace = home + "/react.trace"

    def reaction_times(argv, count, launch):
        instance, _ = start(react_conf, argv, trace)
        times = []
        for _ in range(count):
            if os.path.exists(trace):
                os.remove(trace)
            started = time.monotonic()
            launch()
            times.append((seen(trace) - started) * 1000)
            for pid in pids_running(game):
                os.kill(pid, signal.SIGTERM)
            if not settled_on(react_conf):
                raise RuntimeError("the instance did not switch On again")
        processes.end(instance)
        return times

    games = []
    reacted = reaction_times([swivelton, react_conf], reactions,
                             lambda: games.append(processes.start([game, "60"], env)))
    for process in games:
        processes.end(process)
    fifo = home + "/launch"
    os.mkfifo(fifo)
    script = ('"$1" "$2" & exec 3<>"$3"; while read -r line <&3; do "$4" 60 & done')
    writer = []

    def launch_inside():
        if not writer:
            writer.append(open(fifo, "w", buffering=1))
        writer[0].write("go\n")

    polled_reactions = reaction_times(namespace + ["/bin/sh", "-c", script, "sh", swivelton, react_conf, fifo, game],
                                      max(3, reactions // 2), launch_inside)
    floor = []
    for index in range(reactions):
        marker = "%s/floor-%d" % (home, index)
        started = time.monotonic()
        subprocess.Popen([floor_program, marker], env=env)
        floor.append((seen(marker) - started) * 1000)

    per_minute = 60 / seconds
    print("| figure | measured | floor | ratio | goal |")
    print("|---|---|---|---|---|")
    print("| idle CPU time over %.0f s, three triggers (%s) vs none | %.3f s | %.3f s | %s | about 1x |"
          % (seconds, "process events" if events else "no process events: looking every 2 s", cpu[1], cpu[0],
             "%.2fx" % (cpu[1] / cpu[0]) if cpu[0] else "-"))
    print("| idle wake-ups over %.0f s, three triggers vs none | %d | %d | %s | <= 1x |"
          % (seconds, wake[1], wake[0], "%.2fx" % (wake[1] / wake[0]) if wake[0] else "-"))
    print("| processes started on the machine meanwhile (each exec wakes a watcher with events) | %d | | | |"
          % started)
    print("| idle CPU time per minute, three triggers looking every 2 s vs none | %.3f s | %.3f s | %s | reported |"
          % (cpu[2] * per_minute, cpu[0] * per_minute, "%.2fx" % (cpu[2] / cpu[0]) if cpu[0] else "-"))
    print("| idle wake-ups per minute, looking every 2 s vs none | %d | %d | | reported |"
          % (wake[2] * per_minute, wake[0] * per_minute))
    print("| trigger start to Off walk, %s (median of %d) | %.1f ms | %.1f ms | %.2fx | < 50 ms |"
          % ("process events" if events else "looking every 2 s", len(reacted), statistics.median(reacted),
             statistics.median(floor), statistics.median(reacted) / statistics.median(floor)))
    print("| trigger start to Off walk, looking every 2 s (median of %d, max %.0f ms) | %.1f ms | %.1f ms | %.2fx "
          "| < 2100 ms |" % (len(polled_reactions), max(polled_reactions), statistics.median(polled_reactions),
                             statistics.median(floor), statistics.median(polled_reactions) / statistics.median(floor)))


if __name__ == "__main__":
    sys.exit(main())

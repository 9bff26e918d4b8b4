#!/usr/bin/env python3
"""The whole program's Off walk over L checked Terminate lines that match nothing (Message_Delay 1, activate on launch
and quit), against a minimal Qt tray's start and quit plus the pauses the walk must make (3 ms before each line and
one more), with P extra idle processes of this script's own. Each figure twice: with the kernel's process events (the
program as root) and walking /proc (the program without CAP_NET_ADMIN, as an ordinary user's). Interleaved, one
warm-up round, medians; one JSON line per figure.

usage: walk_scale.py SWIVELTON FLOOR_TRAY [-L 100 1000 5000] [-P 0 500 2000] [-r 5] [--events-only]
FLOOR_TRAY: a Qt 6 program that shows a tray icon and quits at once when given --quit-at-once.
The extra processes are copies of sleep under a name of their own in a temporary folder, in one process group of
their own; each dies with this script however it ends (PR_SET_PDEATHSIG), and the group is killed at the end."""
import argparse, ctypes, json, os, shutil, signal, statistics, subprocess, tempfile, time

PR_SET_PDEATHSIG = 1
libc = ctypes.CDLL(None, use_errno=True)
WITHOUT_EVENTS = ["setpriv", "--inh-caps=-net_admin", "--bounding-set=-net_admin", "--"]


class Crowd:
    def __init__(self, program):
        self.program, self.children, self.group = program, [], 0

    def resize(self, count):
        parent = os.getpid()
        while len(self.children) < count:
            group = self.group

            def join():
                os.setpgid(0, group)
                libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
                if os.getppid() != parent:
                    os._exit(127)

            child = subprocess.Popen([self.program, "3600"], stdin=subprocess.DEVNULL, preexec_fn=join)
            self.group = self.group or child.pid
            self.children.append(child)
        while len(self.children) > count:
            child = self.children.pop()
            child.kill()
            child.wait()

    def end(self):
        if self.group:
            try:
                os.killpg(self.group, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for child in self.children:
            child.wait()
        self.children, self.group = [], 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("swivelton")
    ap.add_argument("floor_tray")
    ap.add_argument("-L", type=int, nargs="+", default=[100, 1000, 5000])
    ap.add_argument("-P", type=int, nargs="+", default=[0, 500, 2000])
    ap.add_argument("-r", type=int, default=5)
    ap.add_argument("--events-only", action="store_true")
    a = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix="swivelton-walk-scale-")
    cfgdir = os.path.join(tmp, "cfg", "swivelton")
    os.makedirs(cfgdir)
    with open(os.path.join(cfgdir, "registry.reg"), "w") as f:
        f.write('REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n"Version"=""\n'
                '"ProgramHint"=dword:00000000\n"ProcessHint"=dword:00000000\n')
    run = os.path.join(tmp, "run")
    os.makedirs(run, mode=0o700)
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(tmp, "cfg"), XDG_RUNTIME_DIR=run, QT_QPA_PLATFORM="offscreen")
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(name, None)
    configs = {}
    for lines in a.L:
        configs[lines] = os.path.join(tmp, "walk-%d.tni" % lines)
        with open(configs[lines], "w") as f:
            f.write("[Swivelton]\nFileVersion=1\n[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\n"
                    "Quit_after_activate=1\nActivate_onLaunch=1\nStart_Location=0\nStart_State=0\n[Configuration]\n"
                    "DoubleClick_Action=0\nHide_errors=1\nMessage_Delay=1\n[Run_Programs]\n[Terminate_Processes]\n")
            for i in range(lines):
                f.write("%d=1 %s/absent-%d\n" % (i, tmp, i))
    idle = os.path.join(tmp, "walk-scale-idle")
    shutil.copy("/bin/sleep", idle)
    crowd = Crowd(idle)
    ways = [("events", [])] + ([] if a.events_only else [("walking /proc", WITHOUT_EVENTS)])

    def timed(command):
        start = time.perf_counter()
        result = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, timeout=3600)
        return time.perf_counter() - start if result.returncode == 0 else None

    try:
        for extra in a.P:
            crowd.resize(extra)
            time.sleep(1)
            times = {(lines, way): [] for lines in a.L for way, _ in ways}
            floor = []
            for turn in range(a.r + 1):
                for lines in a.L:
                    for way, prefix in ways:
                        took = timed(prefix + [a.swivelton, configs[lines]])
                        if turn and took is not None:
                            times[(lines, way)].append(took)
                    took = timed([a.floor_tray, "--quit-at-once"])
                    if turn and took is not None:
                        floor.append(took)
            qt = statistics.median(floor)
            for lines in a.L:
                pauses = 3 * (lines + 1) / 1000
                for way, _ in ways:
                    measured = times[(lines, way)]
                    median = statistics.median(measured) if measured else float("nan")
                    print(json.dumps({"processes": extra, "lines": lines, "way": way,
                                      "ratio": round(median / (qt + pauses), 2), "swivelton_s": round(median, 3),
                                      "floor_s": round(qt + pauses, 3), "n": len(measured),
                                      "load": open("/proc/loadavg").read().split()[0]}), flush=True)
    finally:
        crowd.end()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()

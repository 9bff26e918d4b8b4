#!/usr/bin/env python3
"""What controlling an instance costs, each figure as a ratio against a floor measured in the same run:

- `swivelton --state CONFIGURATION`, from its start to its exit, against `gdbus call` reading the same property of
  the same instance (both started the same way, interleaved, median of the runs);
- `swivelton --version` against the same floor: what starting the program costs before it does anything (loading
  the executable and the libraries it is linked with; Qt comes only with the module loaded for the windows), the
  part of the first figure no client code can save;
- the resident memory of an idle instance that is on the session bus (its object exported, its names owned)
  against one started with no session bus at all (DBUS_SESSION_BUS_ADDRESS unset), median of several starts. The
  floor has no bus connection either, so the ratio is an upper bound for what the object adds.

Everything runs on an X server and a session bus of the benchmark's own (no tray on either), in a temporary home;
whatever it starts ends with it, also when it is killed.

usage: control_bench.py BUILD_DIR [-r 30] [-m 5]
BUILD_DIR holds swivelton (the default preset's build folder)."""
import argparse, ctypes, os, signal, statistics, subprocess, sys, tempfile, time

PR_SET_PDEATHSIG = 1
BUS_CONFIGURATION = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def die_with_parent():
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Processes:
    """Programs started here, ended in reverse order."""

    def __init__(self):
        self.started = []

    def start(self, argv, env, **kwargs):
        process = subprocess.Popen(argv, env=env, preexec_fn=die_with_parent, **kwargs)
        self.started.append(process)
        return process

    def end(self, process):
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        self.started.remove(process)

    def end_all(self):
        for process in reversed(list(self.started)):
            self.end(process)


def read_line(fd, bound):
    deadline = time.monotonic() + bound
    line = b""
    while time.monotonic() < deadline and not line.endswith(b"\n"):
        chunk = os.read(fd, 256)
        if not chunk:
            break
        line += chunk
    return line.decode().strip()


def wait_until(predicate, bound, interval=0.05):
    deadline = time.monotonic() + bound
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(interval)
    return predicate()


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def settled_rss(pid, bound=30):
    """The resident size once five readings 200 ms apart agree within 1%."""
    readings = []
    deadline = time.monotonic() + bound
    while time.monotonic() < deadline:
        readings.append(resident_kb(pid))
        last = readings[-5:]
        if len(last) == 5 and max(last) - min(last) <= max(last) / 100:
            return statistics.median(last)
        time.sleep(0.2)
    return readings[-1]


def timed(argv, env):
    start = time.perf_counter()
    result = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        raise RuntimeError("%s failed with %d" % (argv[0], result.returncode))
    return elapsed * 1000, result.stdout


def private_desktop(home, processes):
    """An X server and a session bus of the benchmark's own, and a settings store in home: the environment without
    the bus, and with it."""
    base = {k: v for k, v in os.environ.items() if k not in ("DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY")}
    base.update(HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_RUNTIME_DIR=home, NO_AT_BRIDGE="1",
                QT_QPA_PLATFORM="xcb", ASAN_OPTIONS="detect_leaks=0")

    read_fd, write_fd = os.pipe()
    processes.start(["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp"], base, pass_fds=[write_fd],
                    stderr=subprocess.DEVNULL)
    os.close(write_fd)
    base["DISPLAY"] = ":" + read_line(read_fd, 20)
    os.close(read_fd)

    with open(home + "/session.conf", "w") as conf:
        conf.write(BUS_CONFIGURATION % home)
    read_fd, write_fd = os.pipe()
    processes.start(["dbus-daemon", "--config-file=" + home + "/session.conf", "--nofork", "--nopidfile",
                     "--print-address=%d" % write_fd], base, pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with_bus = dict(base, DBUS_SESSION_BUS_ADDRESS=read_line(read_fd, 20))
    os.close(read_fd)

    os.makedirs(home + "/.config/swivelton")
    with open(home + "/.config/swivelton/registry.reg", "w") as settings:
        settings.write("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Swivelton]\n")
    return base, with_bus


def in_private_home(prefix, body):
    """Runs body(home, processes) in a temporary home of its own; every process started through processes ends with
    it, however it ends."""
    processes = Processes()
    with tempfile.TemporaryDirectory(prefix=prefix) as home:
        try:
            body(home, processes)
        finally:
            processes.end_all()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("-r", type=int, default=30, help="runs of each command")
    ap.add_argument("-m", type=int, default=5, help="starts of each instance for the memory figure")
    a = ap.parse_args()
    swivelton = os.path.join(os.path.abspath(a.build), "swivelton")
    in_private_home("swivelton-control-bench-", lambda home, processes: run(swivelton, home, processes, a.r, a.m))


def run(swivelton, home, processes, runs, starts):
    base, with_bus = private_desktop(home, processes)
    config = home + "/bench.tni"
    with open(config, "w") as conf:
        conf.write("[Startup_Options]\nStart_with_windows=0\nHide_Splashscreen=1\nStart_State=0\n"
                   "[Run_Programs]\n0=1 /bin/true\n[Terminate_Processes]\n0=1 " + home + "/absent\n")

    def on_bus(name):
        return subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                               "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name],
                              env=with_bus, capture_output=True, text=True).stdout.startswith("(true")

    # The state, read by the command line and by gdbus from one instance.
    instance = processes.start([swivelton, config], with_bus, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not wait_until(lambda: on_bus("org.swivelton.Swivelton"), 30):
        raise RuntimeError("the instance did not come up on the bus")
    state = [swivelton, "--state", config]
    gdbus = ["gdbus", "call", "--session", "--dest", "org.swivelton.Swivelton", "--object-path",
             "/org/swivelton/Swivelton", "--method", "org.freedesktop.DBus.Properties.Get",
             "org.swivelton.Swivelton1", "State"]
    if timed(state, with_bus)[1] != b"on\n":
        raise RuntimeError("swivelton --state did not print on")
    times = ([], [], [])
    for _ in range(runs):
        times[0].append(timed(state, with_bus)[0])
        times[1].append(timed(gdbus, with_bus)[0])
        times[2].append(timed([swivelton, "--version"], with_bus)[0])
    processes.end(instance)

    # Idle instances, each settled; on the bus and without one, in turns.
    sizes = ([], [])
    for _ in range(starts):
        for index, env in enumerate((with_bus, base)):
            instance = processes.start([swivelton, config], env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            if env is with_bus and not wait_until(lambda: on_bus("org.swivelton.Swivelton"), 30):
                raise RuntimeError("the instance did not come up on the bus")
            sizes[index].append(settled_rss(instance.pid))
            processes.end(instance)

    state_ms, gdbus_ms, start_ms = (statistics.median(t) for t in times)
    with_kb, without_kb = statistics.median(sizes[0]), statistics.median(sizes[1])
    print("| figure | measured | floor | ratio | goal |")
    print("|---|---|---|---|---|")
    print("| `swivelton --state` start to exit vs `gdbus call` Get State (median of %d) | %.1f ms | %.1f ms | %.2fx "
          "| <= 1.5x |" % (runs, state_ms, gdbus_ms, state_ms / gdbus_ms))
    print("| `swivelton --version` start to exit vs the same floor | %.1f ms | %.1f ms | %.2fx | |"
          % (start_ms, gdbus_ms, start_ms / gdbus_ms))
    print("| idle RSS on the bus (object and names) vs without a bus (median of %d) | %d KiB | %d KiB | %.3fx "
          "| <= 1.03x |" % (starts, with_kb, without_kb, with_kb / without_kb))


if __name__ == "__main__":
    sys.exit(main())

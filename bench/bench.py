#!/usr/bin/env python3
"""The benchmark against a peer installer (NSIS 3), run by bench/run.sh.

Times, under wine64 with the Wine server, Wine's services and an Xvfb
display already up, alternating the programs within each round:
  - launch to first mapped window: ours, NSIS, a MessageBox-only program;
  - silent install of 2 x 32 MiB plug-in files: ours (/S /D=), NSIS
    (/S /D=), cp + sync (the floor); every run checks the bytes written;
  - FindHostFolders against a real registry holding a 5,000, 10,000 and
    20,000-key vendor tree;
and reports sizes: the 32-bit installer's own code (exe minus .rsrc) against
the NSIS stub, and both whole installers with the demo payload.

Prints figures and ratios as Markdown tables. Never a pass/fail test.
"""

import argparse
import hashlib
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "scripts", "demo"))
import winectl as w  # noqa: E402
import demo  # noqa: E402  (the demo machine's registry and folders)

NSIS_STUB = "/usr/share/nsis/Stubs/lzma-x86-unicode"


def log(msg):
    print(msg, file=sys.stderr, flush=True)


# ---------------------------------------------------------------- sizes

def pe_sections(path):
    """(name, raw size) of each section of a PE file."""
    with open(path, "rb") as f:
        data = f.read(4096)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count = struct.unpack_from("<H", data, pe + 6)[0]
    opt_size = struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + opt_size
    out = []
    for i in range(count):
        name = data[table + i * 40: table + i * 40 + 8].rstrip(b"\0").decode()
        raw = struct.unpack_from("<I", data, table + i * 40 + 16)[0]
        out.append((name, raw))
    return out


def own_code(path):
    """The file's size without its resource section."""
    return os.path.getsize(path) - sum(raw for name, raw in pe_sections(path) if name == ".rsrc")


# ---------------------------------------------------------------- helpers

def summary(values):
    return statistics.median(values), min(values), max(values)


def fmt_row(name, values, unit="s"):
    med, lo, hi = summary(values)
    return "| %s | %.3f | %.3f | %.3f |" % (name, med, lo, hi)


def paired(a, b):
    """Median of the per-round ratios a[i] / b[i]: the programs alternate
    within a round, so a slow spell of the machine hits both of a pair."""
    return statistics.median(x / y for x, y in zip(a, b))


def sha(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def makensis(target, payload32, payload64, out):
    subprocess.run(["makensis", "-V1", "-DTARGET=" + target, "-DPAYLOAD32=" + payload32,
                    "-DPAYLOAD64=" + payload64, "-DOUTFILE=" + out,
                    os.path.join(ROOT, "bench", "peer.nsi")], check=True, stdin=subprocess.DEVNULL)


class Machine:
    """A throwaway Wine prefix seeded like the demo, on a private display,
    with its server and services running."""

    def __init__(self, work, holder):
        self.display, self.xvfb = w.start_xvfb()
        self.prefix = os.path.join(work, "prefix")
        log("making a Wine prefix (about 15 s) ...")
        w.new_prefix(self.prefix)
        w.start_server(self.prefix, self.display)
        self.wine = w.Wine(self.prefix, self.display)
        self.wine.seed_registry(demo.REGISTRY)
        w.make_folders(self.prefix, demo.FOLDERS)
        self.env = w.wine_env(self.prefix, self.display)
        os.makedirs(self.host("C:\\bench"), exist_ok=True)
        # Wine ends its desktop process soon after the last program that used
        # it: a program with a hidden window keeps it up for the whole run.
        self.holder = self.wine.start([self.place(holder, "hold.exe")], os.path.join(work, "hold.out"))
        time.sleep(3)

    def host(self, win_path):
        return w.host_path(self.prefix, win_path)

    def place(self, exe, name):
        """Copies a program to C:\\bench\\name; returns its Windows path."""
        shutil.copyfile(exe, self.host("C:\\bench\\" + name))
        return "C:\\bench\\" + name

    def close(self):
        w.stop_process(self.holder)
        self.wine.cleanup()
        w.stop_server(self.prefix)
        w.stop_process(self.xvfb)


# ---------------------------------------------------------------- first window

def first_window(machine, mapwait, programs, rounds):
    """programs: [(label, windows path)]. Returns {label: [seconds]}."""
    times = {label: [] for label, _ in programs}
    sizes = {}
    for r in range(rounds + 1):  # round 0 warms the file cache, not counted
        for label, path in programs:
            out = subprocess.run([mapwait, "30", w.WINE64, path], env=machine.env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.split()
            if not out or out[0] == "timeout":
                raise RuntimeError("%s showed no window" % label)
            if r:
                times[label].append(float(out[0]))
            sizes[label] = out[1]
            # Let the server finish with the killed process before the next start.
            time.sleep(0.5)
    log("first windows: " + ", ".join("%s %s" % kv for kv in sizes.items()))
    return times


# ---------------------------------------------------------------- silent install

def silent_install(machine, runs, expected, rounds):
    """runs: [(label, argv or None, folder, command for the floor or None)].
    Every run is checked: the folder holds exactly the expected files."""
    times = {label: [] for label, *_ in runs}
    for r in range(rounds + 1):
        for label, argv, folder, shell in runs:
            host = machine.host(folder)
            shutil.rmtree(host, ignore_errors=True)
            if shell:
                os.makedirs(host)
            subprocess.run(["sync"])
            start = time.perf_counter()
            if argv:
                code = subprocess.run([w.WINE64] + argv, env=machine.env, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300).returncode
            else:
                code = subprocess.run(["bash", "-c", shell % host]).returncode
            took = time.perf_counter() - start
            found = sorted(sha(os.path.join(d, n)) for d, _, names in os.walk(host) for n in names
                           if not n.lower().endswith((".exe", ".dat")))
            if code != 0 or found != sorted(expected):
                raise RuntimeError("%s: exit code %d, files %d of %d right" %
                                   (label, code, len(set(found) & set(expected)), len(expected)))
            if r:
                times[label].append(took)
    return times


def ours_has_silent_mode(machine, exe_path, folder):
    """Until the unattended mode exists, /S opens the dialog: give up after a while."""
    proc = subprocess.Popen([w.WINE64, exe_path, "/S", "/D=" + folder], env=machine.env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return proc.wait(timeout=60) == 0
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return False


# ---------------------------------------------------------------- discovery

def discovery(machine, programs, steps):
    """programs: [(label, exe)], the first also seeds; steps: product counts
    (1 product = 1,000 keys). The programs alternate, three runs of three
    rounds each, the first round of a run warming the cache.
    Returns {label: [(keys, [seconds])]}."""
    placed = [(label, machine.place(exe, "discovery_%d.exe" % i)) for i, (label, exe) in enumerate(programs)]
    results = {label: [] for label, _ in programs}
    done = 0
    for products in steps:
        log("seeding %d keys ..." % ((products - done) * 1000))
        code, text = machine.wine.run([placed[0][1], "seed", str(done), str(products)], timeout=900)
        if code != 0:
            raise RuntimeError("seeding failed: " + text)
        done = products
        secs = {label: [] for label, _ in programs}
        for _ in range(3):
            for label, exe in placed:
                code, text = machine.wine.run([exe, "time", "3"], timeout=600)
                if code != 0:
                    raise RuntimeError("discovery_bench failed: " + text)
                rounds = [float(line.split()[2]) for line in text.splitlines() if line.startswith("round")]
                secs[label] += rounds[1:]
        for label, _ in programs:
            results[label].append((products * 1000, secs[label]))
    return results


# ---------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--ours32", required=True, help="the shipped 32-bit installer, demo payload")
    ap.add_argument("--ours32-before", help="an earlier build of it, for the sizes")
    ap.add_argument("--ours64", required=True, help="its 64-bit twin, demo payload")
    ap.add_argument("--ours64-before", help="an earlier build of the twin, timed alongside")
    ap.add_argument("--ours64-big", required=True, help="the 64-bit twin with the large payload")
    ap.add_argument("--payload32", required=True)
    ap.add_argument("--payload64", required=True)
    ap.add_argument("--big32", required=True)
    ap.add_argument("--big64", required=True)
    ap.add_argument("--msgbox", required=True)
    ap.add_argument("--discovery", required=True)
    ap.add_argument("--discovery-before", help="discovery_bench built from earlier sources")
    ap.add_argument("--holder", required=True, help="keeps the Wine desktop up")
    ap.add_argument("--mapwait", required=True)
    ap.add_argument("--rounds", type=int, default=10)
    ap.add_argument("--only", default="window,silent,size,discovery")
    ap.add_argument("--pin", action="store_true",
                    help="run Xvfb, the Wine server and every program on CPU 0 only")
    args = ap.parse_args()
    only = args.only.split(",")
    if args.pin:
        # On a virtual machine whose idle CPUs halt, every Wine server call
        # that wakes the other CPU costs about ten times what it costs on a
        # busy or single CPU; pinned, the figures measure the programs rather
        # than the wake-ups. Children (Xvfb, wineserver, Wine) inherit it.
        os.sched_setaffinity(0, {0})

    work = tempfile.mkdtemp(prefix="qt-bench.")
    machine = None
    report = []
    try:
        peer_demo64 = os.path.join(work, "peer-demo64.exe")
        peer_demo32 = os.path.join(work, "peer-demo32.exe")
        peer_big64 = os.path.join(work, "peer-big64.exe")
        makensis("amd64-unicode", args.payload32, args.payload64, peer_demo64)
        makensis("x86-unicode", args.payload32, args.payload64, peer_demo32)

        if "size" in only:
            ours, stub = own_code(args.ours32), os.path.getsize(NSIS_STUB)
            report += ["", "Sizes (bytes) | ours | NSIS | ours / NSIS", "|---|---|---|---|",
                       "| own code: 32-bit exe minus .rsrc / NSIS stub (%s) | %d | %d | %.2f |"
                       % (os.path.basename(NSIS_STUB), ours, stub, ours / stub),
                       "| NSIS stub minus its .rsrc | | %d | %.2f |" % (own_code(NSIS_STUB), ours / own_code(NSIS_STUB)),
                       "| whole 32-bit installer, demo payload | %d | %d | %.2f |"
                       % (os.path.getsize(args.ours32), os.path.getsize(peer_demo32),
                          os.path.getsize(args.ours32) / os.path.getsize(peer_demo32))]
            if args.ours32_before:
                before = own_code(args.ours32_before)
                report += ["| before: own code | %d | %d | %.2f |" % (before, stub, before / stub),
                           "| before: whole 32-bit installer | %d | %d | %.2f |"
                           % (os.path.getsize(args.ours32_before), os.path.getsize(peer_demo32),
                              os.path.getsize(args.ours32_before) / os.path.getsize(peer_demo32))]
            print("\n".join(report[-(6 + (2 if args.ours32_before else 0)):]), flush=True)

        if "window" in only or "silent" in only or "discovery" in only:
            machine = Machine(work, args.holder)

        if "window" in only:
            programs = [("ours", machine.place(args.ours64, "ours.exe")),
                        ("NSIS", machine.place(peer_demo64, "peer.exe")),
                        ("MessageBox", machine.place(args.msgbox, "msgbox.exe"))]
            if args.ours64_before:
                programs.insert(1, ("ours before", machine.place(args.ours64_before, "before.exe")))
            log("first window: %d rounds ..." % args.rounds)
            t = first_window(machine, args.mapwait, programs, args.rounds)
            o, n, m = (statistics.median(t[k]) for k in ("ours", "NSIS", "MessageBox"))
            report += ["", "Launch to first mapped window (s), %d rounds | median | min | max |" % args.rounds,
                       "|---|---|---|---|"]
            report += [fmt_row(k, v) for k, v in t.items()]
            # Ratios of the medians, then the median of the per-round ratios.
            report += ["| ours / NSIS | %.2f | paired %.2f | |" % (o / n, paired(t["ours"], t["NSIS"])),
                       "| ours / MessageBox | %.2f | paired %.2f | |" % (o / m, paired(t["ours"], t["MessageBox"]))]
            if "ours before" in t:
                b = statistics.median(t["ours before"])
                report += ["| ours before / NSIS | %.2f | paired %.2f | |" % (b / n, paired(t["ours before"], t["NSIS"])),
                           "| ours before / MessageBox | %.2f | paired %.2f | |"
                           % (b / m, paired(t["ours before"], t["MessageBox"]))]
            print("\n".join(report[-(4 + 2 * len(t)):]), flush=True)

        if "silent" in only:
            big32, big64 = args.big32, args.big64
            makensis("amd64-unicode", big32, big64, peer_big64)
            expected = [sha(big32), sha(big64)]
            ours = machine.place(args.ours64_big, "ours-big.exe")
            peer = machine.place(peer_big64, "peer-big.exe")
            runs = []
            if ours_has_silent_mode(machine, ours, "C:\\bench\\out-ours"):
                runs.append(("ours", [ours, "/S", "/D=C:\\bench\\out-ours"], "C:\\bench\\out-ours", None))
            else:
                log("ours has no silent mode yet (/S opened the dialog): skipped")
            runs.append(("NSIS", [peer, "/S", "/D=C:\\bench\\out-nsis"], "C:\\bench\\out-nsis", None))
            runs.append(("cp + sync", None, "C:\\bench\\out-cp",
                         "cp '%s' '%s' %%s/ && sync" % (big32, big64)))
            log("silent install: %d rounds ..." % args.rounds)
            t = silent_install(machine, runs, expected, args.rounds)
            report += ["", "Silent install of 2 x 32 MiB (s), %d rounds | median | min | max |" % args.rounds,
                       "|---|---|---|---|"]
            report += [fmt_row(k, v) for k, v in t.items()]
            if "ours" in t:
                o = statistics.median(t["ours"])
                report += ["| ours / NSIS | %.2f | | |" % (o / statistics.median(t["NSIS"])),
                           "| ours / cp + sync | %.2f | | |" % (o / statistics.median(t["cp + sync"]))]
            print("\n".join(report[-(3 + len(t) + (2 if "ours" in t else 0)):]), flush=True)

        if "discovery" in only:
            programs = [("ours", args.discovery)]
            if args.discovery_before:
                programs.append(("ours before", args.discovery_before))
            res = discovery(machine, programs, [5, 10, 20])
            report += ["", "FindHostFolders, 64-bit, real registry (s) | median | min | max | per 1,000 keys | growth vs linear |",
                       "|---|---|---|---|---|---|"]
            for label, rows in res.items():
                base = statistics.median(rows[0][1]) / rows[0][0]
                for keys, secs in rows:
                    med, lo, hi = summary(secs)
                    report.append("| %s, %d keys | %.3f | %.3f | %.3f | %.4f | %.2f |"
                                  % (label, keys, med, lo, hi, med / keys * 1000, (med / keys) / base))
            print("\n".join(report[-(2 + 3 * len(res)):]), flush=True)

        print("\n==== report\n" + "\n".join(report))
    finally:
        if machine:
            machine.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

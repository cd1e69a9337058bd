#!/usr/bin/env python3
"""End-to-end tests of the switches: the real installer under wine64 and X,
started with a command line as a deployment tool starts it.

  silent_e2e.py --installer EXE --probe EXE [--payload32 F --payload64 F]
                [--failures DIR] [--only NAME]...

Uses the machines, seeding and checks of run_e2e.py. An unattended run is
started through e2e_probe, which passes the command line exactly as written
and reports the whole exit code. Wine's window trace of the run lists every
window the process creates: with /S there must be none, not even a hidden one.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_e2e as e  # noqa: E402
import winectl as w  # noqa: E402
from run_e2e import check, check_eq  # noqa: E402

PICKED = "C:\\Program Files (x86)\\Deploy Here"  # blanks, and the 32-bit marker
QUOTED = "C:\\Picked\\Gamma Ray"


def windows_path(path):
    """A Linux path as the Windows side sees it, through drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def trace_env(wine):
    return dict(wine.env, WINEDEBUG="-all,+win")


def windows_created(trace_text):
    return [line for line in trace_text.splitlines() if "CreateWindowEx" in line]


def unattended(scn, switches, limit_ms=60000):
    """Runs the installer with this command line to its end, as a deployment
    tool would; returns its exit code. Fails if it created any window."""
    line = '"%s" %s' % (windows_path(scn.run.args.installer), switches)
    out = os.path.join(scn.out_dir, "unattended-%d.out" % len(scn.shots))
    scn.shots.append(out)
    env = dict(trace_env(scn.wine), E2E_COMMAND_LINE=line)
    with open(out, "w+b") as f:
        subprocess.run([w.WINE64, scn.run.args.probe, "run", str(limit_ms)], env=env, stdin=subprocess.DEVNULL,
                       stdout=f, stderr=subprocess.STDOUT, timeout=limit_ms / 1000 + 60)
        f.seek(0)
        text = f.read().decode("utf-8", "replace")
    state = w.parse_probe(text)
    w.log("    %s -> %s" % (switches, state.get("exit", state.get("timeout", "?"))))
    check("timeout" not in state, "%s: the installer ended by itself" % switches)
    check_eq([], windows_created(text), "%s: windows created" % switches)
    return int(state["exit"])


class Started(w.Installer):
    """The installer started with switches, for the runs that show a box."""

    def __init__(self, scn, args):
        self.wine = scn.wine
        self.probe_exe = scn.run.args.probe
        self.output_path = os.path.join(scn.out_dir, "installer-%d.out" % len(scn.installers))
        f = open(self.output_path, "wb")
        self.proc = subprocess.Popen([w.WINE64, scn.run.args.installer] + args, env=trace_env(scn.wine),
                                     stdin=subprocess.DEVNULL, stdout=f, stderr=subprocess.STDOUT)
        f.close()
        self.state = None
        scn.installers.append(self)


def read_log(scn, win_path):
    """The lines of an install log, which end in CR LF."""
    data = w.read_bytes(scn.path(win_path))
    check(data.endswith(b"\r\n"), "%s ends with a whole line: %r" % (win_path, data[-40:]))
    return data[:-2].decode("latin-1").split("\r\n")


def written(folder, *names):
    return ["written\t%s%s" % (folder, n) for n in names]


def check_untouched(scn, items):
    for item in items:
        check(not os.path.exists(scn.path(item)), "nothing installed into %s" % item)


def check_no_presets(scn):
    # As after the dialog's install: this installer carries no presets, and
    # the seeded value stays.
    for product in ("Drawmill", "Vexora"):
        check(not scn.wine.reg_has_key("HKCU\\Software\\Varnholt\\" + product), "no %s presets written" % product)
    check_eq("C:\\Graphics\\Filters", scn.wine.reg_query("HKCU\\Software\\Varnholt\\Shared", "PluginsDir"),
             "the seeded value")


# ---------------------------------------------------------------- scenarios

def bad_switch(scn):
    """87 and nothing installed; with /S no box, wherever /S stands."""
    for switches in ("/S /X /LOG=C:\\bad.log", "/X /S /LOG=C:\\bad.log", "/S /D=Plug-ins"):
        check_eq(87, unattended(scn, switches), "exit code of %s" % switches)
    check_eq(["bad switch\t/X\tis not a switch of this installer"] * 2, read_log(scn, "C:\\bad.log"),
             "the log names the switch")
    check_untouched(scn, e.HOSTS_ITEMS[:-1])


def bad_switch_box(scn):
    """Without /S a box names the bad switch; nothing is installed."""
    inst = Started(scn, ["/all"])
    box, texts = e.failure_box(scn, inst, "/ALL")
    check("needs /S" in texts, "the box says what is wrong: %r" % texts)
    e.close_box(scn, inst, box)
    check_eq(87, inst.wait_exit(30), "exit code after the box")
    check_untouched(scn, e.HOSTS_ITEMS[:-1])
    # The window trace does see windows: the box's.
    check(windows_created(w.read_bytes(inst.output_path).decode("utf-8", "replace")),
          "the trace shows the box's windows")


def help_box(scn):
    inst = Started(scn, ["/?"])
    box, texts = e.failure_box(scn, inst, "/LOG=file")
    for word in ("/S", "/ALL", "/D=", "87", "1618"):
        check(word in texts, "the list names %s: %r" % (word, texts))
    e.close_box(scn, inst, box)
    check_eq(0, inst.wait_exit(30), "exit code after the list")
    check_untouched(scn, e.HOSTS_ITEMS[:-1])


def second_instance(scn):
    """The guard holds: an unattended run beside the dialog does nothing and
    says so with ERROR_INSTALL_ALREADY_RUNNING, which deployment tools retry."""
    first = scn.open()
    check_eq(1618, unattended(scn, "/S"), "exit code beside a running installer")
    check_untouched(scn, e.HOSTS_ITEMS[:-1])
    check_eq(1, first.refresh()["dialogs"], "the dialog still runs")
    first.key("Escape")
    e.wait_exit(first, "Escape")


def silent_first(scn):
    """/S: the first item, both builds, as INSTALL on the dialog's item 0."""
    target = e.HOSTS_ITEMS[0]
    check_eq(0, unattended(scn, "/S /LOG=C:\\silent.log"), "exit code")
    e.check_payload(scn, target, [w.PLUGIN64, w.PLUGIN32])
    check_untouched(scn, e.HOSTS_ITEMS[1:-1])
    check_no_presets(scn)
    check_eq(written(target, w.PLUGIN64, w.PLUGIN32), read_log(scn, "C:\\silent.log"), "log lines")


def silent_all(scn):
    """/ALL: every item, each by its own architecture rule."""
    builds = [[w.PLUGIN64, w.PLUGIN32], [w.PLUGIN64, w.PLUGIN32], [w.PLUGIN32], [w.PLUGIN64]]
    check_eq(0, unattended(scn, "/s /all /log=C:\\all.log"), "exit code")
    lines = []
    for item, names in zip(e.HOSTS_ITEMS, builds):
        e.check_payload(scn, item, names)
        lines += written(item, *names)
    check_eq(lines, read_log(scn, "C:\\all.log"), "log lines")
    check_no_presets(scn)


def silent_folder(scn):
    """/D=: the folder as BROWSE gives it: no maker's subfolder, the
    architecture rule on its own name; its last level is made."""
    check(not os.path.exists(scn.path(PICKED)), "%s missing before" % PICKED)
    # Unquoted, as NSIS takes it: the rest of the line, blanks and all.
    check_eq(0, unattended(scn, "/S /LOG=C:\\folder.log /D=" + PICKED), "exit code, unquoted")
    e.check_payload(scn, PICKED + "\\", [w.PLUGIN32])
    # The path quoted, as some tools write it.
    check_eq(0, unattended(scn, '/S /D="%s"' % QUOTED), "exit code, quoted")
    e.check_payload(scn, QUOTED + "\\", [w.PLUGIN64, w.PLUGIN32])
    # Quoted the way CreateProcess callers quote an argv item that ends in a
    # backslash: that backslash doubled before the closing quote.
    check_eq(0, unattended(scn, '/S "/D=%s\\\\"' % QUOTED), "exit code, argv-quoted")
    check(not os.path.exists(scn.path(QUOTED + "\\Varnholt")), "no maker's subfolder")
    check_eq(written(PICKED + "\\", w.PLUGIN32), read_log(scn, "C:\\folder.log"), "log lines")
    # A folder whose parent is missing is not made: a failed write.
    check_eq(2, unattended(scn, "/S /D=C:\\Missing\\Plug-ins"), "exit code, parent missing")
    check(not os.path.exists(scn.path("C:\\Missing")), "no parent made")


def no_folder(scn):
    before = sorted(os.listdir(scn.path("C:\\")))
    check_eq(1, unattended(scn, "/S"), "exit code of /S")
    check_eq(1, unattended(scn, "/S /ALL /LOG=C:\\none.log"), "exit code of /S /ALL")
    check_eq(["no folder\tno plug-in folder was found"], read_log(scn, "C:\\none.log"), "log lines")
    check_eq(sorted(before + ["none.log"]), sorted(os.listdir(scn.path("C:\\"))), "only the log made on C:")


def locked_file(scn):
    """A plug-in that a host holds open: 2, the old file intact, the rest of
    that folder not attempted; /ALL goes on with the next folder."""
    target = e.LOCKED_ITEMS[0]
    scn.hold(e.LOCKED_FILE)
    check_eq(2, unattended(scn, "/S /LOG=C:\\locked.log"), "exit code")
    folder = scn.path(target)
    check_eq(e.OLD_PLUGIN, w.read_bytes(os.path.join(folder, w.PLUGIN64)), "the file held open is unchanged")
    check_eq([w.PLUGIN64], w.files_in(folder), "files after the failure: no 32-bit file, no temporary file")
    lines = read_log(scn, "C:\\locked.log")
    check_eq(1, len(lines), "one log line: %r" % lines)
    head, _, reason = lines[0].rpartition("\t")
    check_eq("failed\t" + target + w.PLUGIN64, head, "the failed file")
    w.log("    log: %s" % lines[0].replace("\t", " | "))
    check(reason.startswith("error ") and len(reason.split(": ", 1)[-1]) > 5,
          "the log gives the error and the system's reason: %r" % reason)
    # The second item's Varnholt is a file: that folder fails as well.
    check_eq(2, unattended(scn, "/S /ALL /LOG=C:\\locked-all.log"), "exit code of /ALL")
    lines = read_log(scn, "C:\\locked-all.log")
    check_eq(["failed\t" + target + w.PLUGIN64, "failed\t" + e.LOCKED_ITEMS[1]],
             [line.rpartition("\t")[0] for line in lines], "log lines of /ALL")
    check_eq(e.OLD_PLUGIN, w.read_bytes(os.path.join(folder, w.PLUGIN64)), "still unchanged")


# Machines are run_e2e's; scenarios sharing one come one after another, those
# that must find nothing installed first.
SCENARIOS = [
    ("bad-switch", "hosts", bad_switch),
    ("bad-switch-box", "hosts", bad_switch_box),
    ("help-box", "hosts", help_box),
    ("second-instance", "hosts", second_instance),
    ("silent-first", "hosts", silent_first),
    ("silent-all", "hosts", silent_all),
    ("silent-folder", "hosts", silent_folder),
    ("no-folder", "empty", no_folder),
    ("locked-file", "locked", locked_file),
]


def main():
    args = e.driver_args(__doc__, "silent e2e")
    return e.run_scenarios(args, SCENARIOS, "silent e2e") if args else 1

if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Attacks on the elevated installer, under wine64 and X.

Each scenario sets a trap that a normal user could set, runs the real
installer past it and checks that nothing of the attacker's ran or was
written: DLLs planted beside the installer, a web link that must reach the
registered browser, a diagnostic log that is a second name for another file
or that a registry value name would forge lines in.

  run_security.py --installer EXE --probe EXE --tool EXE --planted DLL
                  [--failures DIR] [--only NAME]...

Reuses the end-to-end driver (tests/e2e/winectl.py, run_e2e.py).
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
import winectl as w  # noqa: E402
import run_e2e as e  # noqa: E402

DOWNLOADS = "C:\\Downloads"
TOOL = "C:\\sectool\\sec_tool.exe"
PLANTED_LOG = "C:\\planted-dlls.txt"
URL_RECORD = "C:\\url-record.txt"
HELP_URL = "https://www.varnholt.com/install-help"
LINK_AT = (470, 27)
# Names the loader or the shell looks for: the shell's own DLLs and their
# company, and what the folder picker and the web link load on first use.
# Wine runs its own build of most of them whatever lies beside the exe; those
# it prefers from beside the exe (shcore, propsys, dwmapi, userenv, msctf,
# apphelp, browseui) are what make this a real trap here.
PLANTED_NAMES = [
    "shell32", "ole32", "oleaut32", "comctl32", "shlwapi", "shcore", "uxtheme", "propsys", "version",
    "dwmapi", "cryptbase", "userenv", "setupapi", "apphelp", "imm32", "msctf", "comdlg32", "profapi",
    "windows.storage", "sspicli", "rpcrt4", "combase", "clbcatq", "ntmarta", "winmm", "urlmon", "wininet",
    "iertutil", "msimg32", "actxprxy", "shdocvw", "ieframe", "explorerframe", "browseui", "winebrowser",
]


def registry(tool_win):
    command = '"%s" record %s "%%1"' % (tool_win, URL_RECORD)
    return [("HKEY_CLASSES_ROOT\\%s\\shell\\open\\command" % scheme, {"@": command})
            for scheme in ("http", "https")]


def seed_attacks(args):
    def do(wine):
        e.seed(e.HOSTS_REGISTRY + registry(TOOL), e.HOSTS_FOLDERS)(wine)
        os.makedirs(w.host_path(wine.prefix, "C:\\sectool"), exist_ok=True)
        shutil.copy(args.tool, w.host_path(wine.prefix, TOOL))
        downloads = w.host_path(wine.prefix, DOWNLOADS)
        os.makedirs(downloads, exist_ok=True)
        shutil.copy(args.installer, os.path.join(downloads, "qtessel-setup.exe"))
        for name in PLANTED_NAMES:
            shutil.copy(args.planted, os.path.join(downloads, name + ".dll"))
    return do


def start_from_downloads(scn):
    """The installer started from the downloads folder, also as its current
    folder, as a double click in Explorer does."""
    inst = w.Installer.__new__(w.Installer)
    inst.wine = scn.wine
    inst.probe_exe = scn.run.args.probe
    inst.output_path = os.path.join(scn.out_dir, "installer-%d.out" % len(scn.installers))
    inst.state = None
    with open(inst.output_path, "wb") as f:
        inst.proc = subprocess.Popen([w.WINE64, DOWNLOADS + "\\qtessel-setup.exe"], env=scn.wine.env,
                                     cwd=w.host_path(scn.wine.prefix, DOWNLOADS), stdin=subprocess.DEVNULL,
                                     stdout=f, stderr=subprocess.STDOUT)
    scn.installers.append(inst)
    e.check(inst.wait_open() is not None, "the dialog did not appear: %s" % inst.state.get("raw"))
    w.xdo(scn.wine.display, "mousemove", *inst.screen(*e.REST_AT))
    time.sleep(0.2)
    return inst


def modules(scn):
    code, text = scn.wine.run([TOOL, "modules"])
    e.check_eq(0, code, "module list: %s" % text)
    return [line[7:].strip() for line in text.splitlines() if line.startswith("module ")]


def wait_for_file(path, limit=20.0):
    end = time.time() + limit
    while time.time() < end:
        if os.path.exists(path) and os.path.getsize(path):
            time.sleep(0.3)
            return True
        time.sleep(0.2)
    return False


def planted_dlls(scn):
    planted_log = scn.path(PLANTED_LOG)
    inst = start_from_downloads(scn)
    # The folder picker, opened and cancelled: the shell's DLLs load now.
    box = e.open_browse(inst)
    cancel = e.child(box, "Button", 2)["rect"]
    w.click(inst.wine.display, (cancel[0] + cancel[2]) // 2, (cancel[1] + cancel[3]) // 2)
    e.check_eq(0, inst.probe("wait-no-box", 20000)["rc"], "picker closed by Cancel")
    # The web link: the registered browser stand-in records what it got.
    inst.click(*LINK_AT)
    e.check(wait_for_file(scn.path(URL_RECORD)), "the registered browser was started by the web link")
    loaded = modules(scn)
    w.log("    modules: %s" % ", ".join(os.path.basename(m.replace("\\", "/")) for m in loaded))
    planted = open(planted_log, "rb").read().decode("latin-1") if os.path.exists(planted_log) else ""
    e.check_eq("", planted, "planted DLLs that ran")
    # Wine names a builtin DLL after a planted file of the same name that its
    # search came across, but runs its own code: only the marker tells.
    # What the installer loads itself must name the system folder.
    e.check("c:\\windows\\system32\\shell32.dll" in [m.lower() for m in loaded],
            "shell32.dll came from the system folder: %r" % loaded)
    record = open(scn.path(URL_RECORD), "rb").read().decode("latin-1")
    w.log("    browser record: %s" % record.replace("\n", " | "))
    e.check_eq("arg %s" % HELP_URL, record.splitlines()[-1], "the browser got the help page")
    # Started by the desktop's shell, which runs as the signed-in user, not
    # by the elevated installer.
    e.check_eq("parent explorer.exe", record.splitlines()[0], "who started the browser")
    # The browser's start may have taken the keyboard focus: close with the mouse.
    inst.click(*w.CANCEL_AT)
    e.wait_exit(inst, "CANCEL")


# ---------------------------------------------------------------- the diagnostic log

VICTIM = "C:\\victim.ini"
VICTIM_BYTES = b"[boot]\r\nshell=explorer.exe\r\n"
FORGED_NAME = "plugins\\r\\nx64 HKEY_LOCAL_MACHINE  forged  C:\\Windows"


def seed_log(args):
    def do(wine):
        e.seed(e.HOSTS_REGISTRY, e.HOSTS_FOLDERS)(wine)
        os.makedirs(w.host_path(wine.prefix, "C:\\sectool"), exist_ok=True)
        shutil.copy(args.tool, w.host_path(wine.prefix, TOOL))
        # A value name that carries a line break of its own.
        code, text = wine.run([TOOL, "setvalue", "Software\\Varnholt\\Forged", FORGED_NAME, "C:\\Graphics\\Filters"])
        e.check_eq(0, code, "forged value: %s" % text)
    return do


def open_and_close(scn):
    inst = scn.open()
    inst.key("Escape")
    e.wait_exit(inst, "Escape")


def diagnostic_log(scn):
    log = scn.path(e.LOG_FILE)
    victim = scn.path(VICTIM)
    # The log's name made a second name of a file the user may not write.
    os.unlink(log)
    with open(victim, "wb") as f:
        f.write(VICTIM_BYTES)
    code, text = scn.wine.run([TOOL, "hardlink", e.LOG_FILE, VICTIM])
    e.check_eq(0, code, "hard link: %s" % text)
    open_and_close(scn)
    e.check_eq(VICTIM_BYTES, w.read_bytes(victim), "the file behind the log's second name")
    # A plain log: the forged value name stays on its own line, escaped.
    os.unlink(log)
    open(log, "wb").close()
    open_and_close(scn)
    lines = w.read_bytes(log).decode("latin-1").split("\r\n")
    forged = [l for l in lines if "forged" in l]
    w.log("    forged line: %s" % forged)
    e.check_eq(["x32 HKEY_CURRENT_USER   software\\varnholt\\forged  plugins\\r\\nx64 hkey_local_machine  forged  "
                "c:\\windows    C:\\Graphics\\Filters"], forged, "the line of the forged value")


SCENARIOS = [
    ("planted-dlls", "attacks", planted_dlls),
    ("diagnostic-log", "logs", diagnostic_log),
]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--installer", required=True)
    ap.add_argument("--probe", required=True)
    ap.add_argument("--tool", required=True)
    ap.add_argument("--planted", required=True)
    ap.add_argument("--failures", default=os.environ.get("QT_E2E_FAILURES")
                    or os.path.join(os.path.dirname(os.path.dirname(HERE)), "build", "security-failures"))
    ap.add_argument("--only", action="append")
    args = ap.parse_args()
    for name in ("installer", "probe", "tool", "planted", "failures"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    args.payload32 = args.payload64 = None
    e.MACHINES["attacks"] = seed_attacks(args)
    e.MACHINES["logs"] = seed_log(args)
    return e.run_scenarios(args, SCENARIOS, "security")


if __name__ == "__main__":
    sys.exit(main())

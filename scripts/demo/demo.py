#!/usr/bin/env python3
"""The demo: the 64-bit installer on a throwaway Wine machine with an image
editor installed.

  demo.py --installer EXE --probe EXE --screenshots DIR

With a reachable $DISPLAY the dialog opens for a person to use; afterwards the
installed files are listed. Without one the installer runs under a private
Xvfb: a screenshot of the dialog, INSTALL, a screenshot of the finished
dialog, the installed files, FINISH.
"""

import argparse
import os
import shutil
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import winectl as w  # noqa: E402

# Photoshop 2025 (64-bit) and Photoshop CS4 (32-bit) side by side, as a
# machine that kept its old editor would have them.
REGISTRY = [
    ("HKEY_LOCAL_MACHINE\\Software\\Adobe\\Photoshop\\26.0",
     {"ApplicationPath": "C:\\Program Files\\Adobe\\Adobe Photoshop 2025\\",
      "PluginPath": "C:\\Program Files\\Adobe\\Adobe Photoshop 2025\\Plug-ins\\"}),
    ("HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Adobe\\Photoshop\\11.0",
     {"ApplicationPath": "C:\\Program Files (x86)\\Adobe\\Photoshop CS4\\",
      "PluginPath": "C:\\Program Files (x86)\\Adobe\\Photoshop CS4\\Plug-ins"}),
]
FOLDERS = [
    "C:\\Program Files\\Adobe\\Adobe Photoshop 2025\\Plug-ins\\Filters",
    "C:\\Program Files (x86)\\Adobe\\Photoshop CS4\\Plug-ins\\Filters",
]


def windows_path(prefix, path):
    rel = os.path.relpath(path, os.path.join(prefix, "drive_c"))
    return "C:\\" + rel.replace("/", "\\")


def print_installed(prefix):
    """Every plug-in file on the machine's C: drive outside Windows' own folders."""
    found = []
    drive = os.path.join(prefix, "drive_c")
    for top in sorted(os.listdir(drive)):
        if top.lower() in ("windows", "programdata", "users"):
            continue
        for folder, _, names in os.walk(os.path.join(drive, top)):
            for name in sorted(names):
                if name.lower().endswith(".8bf"):
                    found.append(os.path.join(folder, name))
    if not found:
        print("Nothing was installed.")
        return
    print("Installed:")
    for path in sorted(found):
        machine = {w.MACHINE_I386: "32-bit", w.MACHINE_AMD64: "64-bit"}.get(w.pe_machine(path), "?")
        print("  %-78s %7d bytes  %s" % (windows_path(prefix, path), os.path.getsize(path), machine))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--installer", required=True)
    ap.add_argument("--probe", required=True)
    ap.add_argument("--screenshots", required=True)
    args = ap.parse_args()
    args.installer, args.probe = os.path.abspath(args.installer), os.path.abspath(args.probe)

    work = tempfile.mkdtemp(prefix="qt-demo.")
    prefix = os.path.join(work, "prefix")
    display = os.environ.get("DISPLAY", "")
    person = bool(display) and w.display_reachable(display)
    xvfb = None
    wine = None
    try:
        if not person:
            display, xvfb = w.start_xvfb()
        template = os.environ.get("QT_WINE_TEMPLATE", "")
        if template and os.path.isfile(os.path.join(template, "system.reg")):
            w.copy_prefix(template, prefix)
        else:
            print("Making a Wine machine for the demo (about 15 s) ...", flush=True)
            w.new_prefix(prefix)
        w.start_server(prefix, display)
        wine = w.Wine(prefix, display)
        wine.seed_registry(REGISTRY)
        w.make_folders(prefix, FOLDERS)
        print("Demo machine: Adobe Photoshop 2025 (64-bit) and Photoshop CS4 (32-bit) in its registry.")

        inst = w.Installer(wine, args.installer, args.probe, os.path.join(work, "installer.out"))
        if person:
            print("The installer is open on %s. Pick a folder and press INSTALL (or close it)." % display,
                  flush=True)
            inst.proc.wait()
            print_installed(prefix)
            return 0

        if inst.wait_open() is None:
            print("The installer's dialog did not appear: %s" % inst.state.get("raw"), file=sys.stderr)
            print(open(inst.output_path, errors="replace").read(), file=sys.stderr)
            return 1
        print("Drop-down items:")
        for item in inst.state["items"]:
            print("  " + item)
        os.makedirs(args.screenshots, exist_ok=True)
        choosing = os.path.join(args.screenshots, "installer-choosing.png")
        finished = os.path.join(args.screenshots, "installer-finished.png")
        time.sleep(0.5)
        inst.shot(choosing)
        print("Pressing INSTALL for %s" % inst.state["items"][inst.state["sel"]], flush=True)
        inst.click(*w.INSTALL_AT)
        time.sleep(1.5)
        inst.shot(finished)
        print_installed(prefix)
        inst.click(*w.FINISH_AT)
        code = inst.wait_exit(30)
        print("Screenshots: %s, %s" % (os.path.relpath(choosing, ROOT), os.path.relpath(finished, ROOT)))
        if code != 0:
            print("The installer did not end with 0 after FINISH (%r)." % code, file=sys.stderr)
            inst.stop()
            return 1
        return 0
    finally:
        if wine:
            wine.cleanup()
        w.stop_server(prefix)
        w.stop_process(xvfb)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The install command on real volumes that fail, under wine64.

A small tmpfs is mounted and mapped as drive D: of a throwaway Wine prefix.
Into D:\\Host\\Plug-ins\\Varnholt\\, which already holds an older plug-in,
volume_probe installs the payload it carries, three times over:

  disk-full     the volume fills up half way through the 64-bit plug-in;
  read-only     the volume is remounted read-only;
  no-entry      the folder exists with mode 000.

Wine's server and the probe run without the two capabilities that let root
pass any permission bits, as a user's installer would.

Each time the old plug-in must stay byte for byte, no temporary file may be
left, the failure must carry the system's error and its text, and a retry
once the cause is gone must install the payload whole.

Needs root (mount, setpriv); fails, never skips, when it cannot have them.
The volume is unmounted and everything removed however the run ends.

  run_volume_tests.py --probe EXE --payload32 FILE --payload64 FILE
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import winectl as w  # noqa: E402

FOLDER = "D:\\Host\\Plug-ins\\Varnholt\\"
OLD = b"an older qTessel build that a failed install must leave whole\n" * 300
VOLUME_SIZE = "256k"
# What the disk-full case leaves free: half of the 96 KiB 64-bit plug-in.
LEFT_FREE = 48 * 1024
ERROR_ACCESS_DENIED = 5
ERROR_DISK_FULL = 112
# Root passes permission bits only through these two capabilities.
NO_OVERRIDE = ["setpriv", "--inh-caps=-all", "--bounding-set=-dac_override,-dac_read_search", "--"]


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


def sh(*args):
    subprocess.run(args, check=True, stdin=subprocess.DEVNULL)


class Volume:
    """The tmpfs, the prefix that sees it as D: and the probe."""

    def __init__(self, args, work):
        self.args = args
        self.mnt = os.path.join(work, "volume")
        self.prefix = os.path.join(work, "prefix")
        self.folder = os.path.join(self.mnt, "Host", "Plug-ins", "Varnholt")
        self.mounted = False
        self.env = None

    def set_up(self):
        os.makedirs(self.mnt)
        r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + VOLUME_SIZE, "tmpfs", self.mnt],
                           stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        check(r.returncode == 0, "cannot mount a tmpfs: %s" % r.stderr.strip())
        self.mounted = True
        template = os.environ.get("QT_WINE_TEMPLATE", "")
        if template and os.path.isfile(os.path.join(template, "system.reg")):
            w.copy_prefix(template, self.prefix)
        else:
            w.log("making a Wine prefix (no QT_WINE_TEMPLATE)")
            w.new_prefix(self.prefix)
        drive = os.path.join(self.prefix, "dosdevices", "d:")
        if os.path.lexists(drive):
            os.remove(drive)
        os.symlink(self.mnt, drive)
        self.env = w.wine_env(self.prefix, os.environ.get("DISPLAY", ""))
        # Wine's server opens the files for its programs, so it too runs
        # without the override; its output goes nowhere (no pipe kept open).
        for command in ([w.WINESERVER, "-p"], [w.WINE64, "cmd", "/c", "exit"]):
            subprocess.run(NO_OVERRIDE + command, env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def tear_down(self):
        if self.env:
            w.stop_server(self.prefix)
        if self.mounted:
            if subprocess.run(["umount", self.mnt]).returncode != 0:
                subprocess.run(["umount", "-l", self.mnt])
            self.mounted = False

    def fresh(self):
        """An empty volume with the host's folder and the old plug-in in it."""
        for name in os.listdir(self.mnt):
            path = os.path.join(self.mnt, name)
            os.chmod(path, 0o755)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
        os.makedirs(self.folder)
        with open(os.path.join(self.folder, w.PLUGIN64), "wb") as f:
            f.write(OLD)

    def install(self):
        """Runs the probe; returns its report as a dict."""
        out = os.path.join(os.path.dirname(self.mnt), "probe.out")
        with open(out, "w+b") as f:
            r = subprocess.run(NO_OVERRIDE + [w.WINE64, self.args.probe, FOLDER], env=self.env,
                               stdin=subprocess.DEVNULL, stdout=f, stderr=subprocess.STDOUT,
                               timeout=120)
            f.seek(0)
            text = f.read().decode("latin-1")
        report = {"exit": r.returncode, "raw": text}
        for line in text.splitlines():
            key, _, value = line.rstrip("\r").partition(" ")
            report[key] = value
        check("rc" in report, "the probe reported: %r" % text)
        return report

    def files(self):
        return sorted(os.listdir(self.folder))

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def check_failed(self, report, error, path):
        check(report["rc"] == "0", "the install failed: %r" % report["raw"])
        check(report["error"] == str(error), "error %s, expected %d" % (report["error"], error))
        check(report["path"] == path, "failure path %r, expected %r" % (report["path"], path))
        # The dialog shows the system's own words for the error.
        check(report["reason"] != "", "the system has a text for error %s" % report["error"])
        w.log("    reported: %s: %s" % (report["path"], report["reason"]))
        check(self.read(w.PLUGIN64) == OLD, "the old plug-in is unchanged")
        for name in self.files():
            check(name in (w.PLUGIN64, w.PLUGIN32), "no temporary file is left: %s" % name)

    def check_installed(self, report):
        check(report["rc"] == "1", "the retry succeeds: %r" % report["raw"])
        check(self.files() == sorted([w.PLUGIN64, w.PLUGIN32]), "both plug-ins: %r" % self.files())
        for name, payload in ((w.PLUGIN64, self.args.payload64), (w.PLUGIN32, self.args.payload32)):
            check(self.read(name) == w.read_bytes(payload), "%s equals its payload" % name)


def disk_full(v):
    v.fresh()
    st = os.statvfs(v.mnt)
    free = st.f_bavail * st.f_frsize
    filler = os.path.join(v.mnt, "filler")
    with open(filler, "wb") as f:
        f.write(b"\0" * (free - LEFT_FREE))
    v.check_failed(v.install(), ERROR_DISK_FULL, FOLDER + w.PLUGIN64)
    os.remove(filler)
    v.check_installed(v.install())


def read_only(v):
    v.fresh()
    sh("mount", "-o", "remount,ro", v.mnt)
    try:
        # Wine reports a read-only Unix volume as access denied.
        v.check_failed(v.install(), ERROR_ACCESS_DENIED, FOLDER + w.PLUGIN64)
    finally:
        sh("mount", "-o", "remount,rw", v.mnt)
    v.check_installed(v.install())


def no_entry(v):
    v.fresh()
    os.chmod(v.folder, 0)
    try:
        v.check_failed(v.install(), ERROR_ACCESS_DENIED, FOLDER)
    finally:
        os.chmod(v.folder, 0o755)
    v.check_installed(v.install())


CASES = [("disk-full", disk_full), ("read-only", read_only), ("no-entry", no_entry)]
if os.environ.get("QT_VOLUME_CASES"):
    CASES = [c for c in CASES if c[0] in os.environ["QT_VOLUME_CASES"].split(",")]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--probe", required=True)
    ap.add_argument("--payload32", required=True)
    ap.add_argument("--payload64", required=True)
    args = ap.parse_args()
    if os.geteuid() != 0:
        w.log("FAIL volumes: these tests mount volumes and need root (uid %d)" % os.geteuid())
        return 1
    if not shutil.which("setpriv"):
        w.log("FAIL volumes: setpriv (util-linux) is missing")
        return 1
    work = tempfile.mkdtemp(prefix="qt-volumes.", dir=os.environ.get("TMPDIR"))
    v = Volume(args, work)
    failed = 0
    try:
        v.set_up()
        for name, fn in CASES:
            try:
                fn(v)
                w.log("PASS %s" % name)
            except Failure as e:
                failed += 1
                w.log("FAIL %s: %s" % (name, e))
    except Failure as e:
        failed += 1
        w.log("FAIL volumes: %s" % e)
    finally:
        v.tear_down()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Makers' installers: scripts/make-installer.sh from settings to a signed
installer that runs.

  run_maker.py --probe EXE --unticked EXE --plugin32 F --plugin64 F [--failures DIR]

Refused settings and payload folders; a signed build and an unsigned one of
the same fixture (a payload folder under a path with blanks, quotes, an
apostrophe and a backslash: the demo plug-in builds under a maker's names, a
Sketches preset file and a read-me) that are the same bytes once the
signature is taken off; a failed signing; then the signed 64-bit twin under
Wine: installed by a person's clicks, and with its plug-in unticked.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import winectl as w  # noqa: E402
import run_e2e as e  # noqa: E402
from run_e2e import check, check_eq  # noqa: E402

MAKE = os.path.join(ROOT, "scripts", "make-installer.sh")
SIGN = os.path.join(ROOT, "scripts", "sign-installer.sh")
PASSWORD = 'maker "secret" pass'
# A byte-order mark and a Windows line end, as a Windows editor leaves them.
SETTINGS = ("\ufeffQT_PLUGIN_SHORT_NAME=Zebra\n"
            "# Zebra's installer\n"
            "QT_PLUGIN_CAPTION=Zebra Mosaic plug-in\r\n"
            "QT_PRODUCT_NAME=Zebra \"Mosaic\" Setup\n"
            "QT_VERSION=2.1.0.7\n")
PLUGIN32 = "Zebra Mosaic.8bf"
PLUGIN64 = "Zebra Mosaic (x64).8bf"
PRESETS = "ZebraPresetsSketchesbin"
README = "Read Me.txt"
# A resource name with a blank in it, and one that must not start with "#".
NOTES = "Zebra  Notes.txt"
TIPS = "#1 Zebra tips.txt"
DRAWMILL = "HKCU\\Software\\Varnholt\\Drawmill"


def run(args, **kw):
    r = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **kw)
    return r.returncode, r.stdout.decode("utf-8", "replace")


def make(out, payload=None, settings=None, sign=None):
    args = [MAKE, "--out", out]
    if payload:
        args += ["--payload", payload]
    if settings:
        args += ["--settings", settings]
    if sign:
        args += ["--sign", sign[0], "--sign-password-file", sign[1]]
    t0 = time.time()
    code, text = run(args)
    w.log("    make-installer%s: %d in %.1f s" % (" (signed)" if sign else "", code, time.time() - t0))
    return code, text


def twin(out):
    return out[:-4] + "-x64.exe"


def write(path, data):
    with open(path, "wb") as f:
        f.write(data.encode() if isinstance(data, str) else data)
    return path


class Fixture:
    def __init__(self, work, args):
        self.work = work
        self.payload = os.path.join(work, 'Zebra "Mosaic" payload\\ it\'s')
        os.makedirs(self.payload)
        self.files = {
            PLUGIN32: w.read_bytes(args.plugin32),
            PLUGIN64: w.read_bytes(args.plugin64),
            PRESETS: bytes((i * 7 + 3) & 0xFF for i in range(800)),  # 768 used, the rest ignored
            README: b"Zebra Mosaic: copy the plug-in into your editor's Plug-ins folder.\r\n",
            NOTES: b"two blanks\r\n",
            TIPS: b"tip one\r\n",
        }
        for name, data in self.files.items():
            write(os.path.join(self.payload, name), data)
        self.settings = write(os.path.join(work, "zebra settings.txt"), SETTINGS)
        self.out_dir = os.path.join(work, "out dir")
        os.makedirs(self.out_dir)
        # A throw-away code-signing certificate, its own CA.
        self.cert = os.path.join(work, "cert.pem")
        key = os.path.join(work, "key.pem")
        self.passfile = write(os.path.join(work, "pass word.txt"), PASSWORD + "\n")
        self.pfx = os.path.join(work, "maker cert.pfx")
        for cmd in (["openssl", "req", "-x509", "-newkey", "rsa:2048", "-keyout", key, "-out", self.cert,
                     "-days", "2", "-nodes", "-subj", "/CN=Zebra Test Maker",
                     "-addext", "extendedKeyUsage=codeSigning", "-addext", "keyUsage=digitalSignature"],
                    ["openssl", "pkcs12", "-export", "-inkey", key, "-in", self.cert, "-out", self.pfx,
                     "-passout", "file:" + self.passfile]):
            code, text = run(cmd)
            check_eq(0, code, "openssl: %s" % text)


# ---------------------------------------------------------------- refusals

SETTINGS_REFUSED = [
    ("QT_SITE_HOST=www.zebra.example\nQT_COLOUR=red\n", ":2: unknown name QT_COLOUR"),
    ("QT_SITE_HOST=www.zebra.example\n\nQT_PLUGIN_TIP Select Zebra\n",
     ":3: not a NAME=value line: QT_PLUGIN_TIP Select Zebra"),
    ("=Zebra\n", ":1: not a NAME=value line"),
    ("\ufeffQT_VERSION=2.1.0\r\n", ":1: QT_VERSION must be four numbers a.b.c.d: 2.1.0"),
    ("# v\nQT_VERSION=2.1.0.70000\n", ":2: QT_VERSION: 70000 is more than 65535"),
    ("QT_SITE_HOST=a\nQT_SITE_HOST=b\n", ":2: QT_SITE_HOST is set again (first on line 1)"),
    ("QT_PLUGIN_SHORT_NAME=%s\n" % ("Z" * 40), ":1: QT_PLUGIN_SHORT_NAME has 40 characters; the installer keeps 39"),
]


def settings_refused(fx):
    out = os.path.join(fx.out_dir, "refused.exe")
    for i, (text, message) in enumerate(SETTINGS_REFUSED):
        settings = write(os.path.join(fx.work, "bad settings %d.txt" % i), text)
        code, output = make(out, fx.payload, settings)
        check(code != 0, "refused settings %r exit non-zero" % text)
        check(settings + message in output, "message %r in %r" % (settings + message, output))
        check(not os.path.exists(out), "nothing written for %r" % text)


def payload_refused(fx):
    folder = os.path.join(fx.work, "refused payload")
    os.makedirs(folder)
    write(os.path.join(folder, PLUGIN32), fx.files[PLUGIN32])
    arm = bytearray(fx.files[PLUGIN64])
    pe = struct.unpack_from("<I", arm, 0x3C)[0]
    struct.pack_into("<H", arm, pe + 4, 0xAA64)
    write(os.path.join(folder, "Zebra Mosaic (arm64).8bf"), bytes(arm))
    write(os.path.join(folder, "Zebra Empty.txt"), b"")
    write(os.path.join(folder, "ZebraPresetsSketchesbin"), b"x" * 700)
    out = os.path.join(fx.out_dir, "refused.exe")
    code, output = make(out, folder, fx.settings)
    check(code != 0, "a refused payload folder exits non-zero")
    for message in ("error: Zebra Mosaic (arm64).8bf is a Windows program for ARM64 (machine 0xAA64)",
                    "error: Zebra Empty.txt is empty",
                    "error: ZebraPresetsSketchesbin is a Sketches preset file of 700 bytes; its records take 768",
                    "3 files refused; nothing written"):
        check(message in output, "message %r in %r" % (message, output))
    check(not os.path.exists(out), "no installer written")


# ---------------------------------------------------------------- builds

def builds(fx):
    signed = os.path.join(fx.out_dir, "Zebra Setup.exe")
    code, output = make(signed, fx.payload, fx.settings, (fx.pfx, fx.passfile))
    check_eq(0, code, "signed build: %s" % output)
    check("warning: Read Me.txt does not contain the plug-in's short name \"Zebra\"" in output,
          "the read-me is warned about: %r" % output)
    check(PASSWORD not in output and "secret" not in output, "the password is in no output")
    for exe in (signed, twin(signed)):
        code, text = run(["osslsigncode", "verify", "-CAfile", fx.cert, "-in", exe])
        check_eq(0, code, "osslsigncode verify %s: %s" % (exe, text))
    check_eq(0, run([os.path.join(ROOT, "scripts", "check-pe.sh"), signed, "i386"])[0], "check-pe, 32-bit")

    unsigned = os.path.join(fx.out_dir, "Zebra Setup again.exe")
    code, output = make(unsigned, fx.payload, fx.settings)
    check_eq(0, code, "unsigned build: %s" % output)
    for plain, sig in ((unsigned, signed), (twin(unsigned), twin(signed))):
        code, text = run(["osslsigncode", "verify", "-CAfile", fx.cert, "-in", plain])
        check(code != 0, "an unsigned build stays unsigned: %s" % text)
        stripped = os.path.join(fx.work, "stripped.exe")
        if os.path.exists(stripped):
            os.unlink(stripped)
        check_eq(0, run(["osslsigncode", "remove-signature", "-in", sig, "-out", stripped])[0], "remove-signature")
        check(w.read_bytes(stripped) == w.read_bytes(plain),
              "two builds of one payload are the same bytes: %s and %s" % (plain, sig))
    return signed


def signing_fails(fx, unsigned):
    bad = write(os.path.join(fx.work, "wrong pass.txt"), "not the password\n")
    out = os.path.join(fx.out_dir, "Zebra bad sign.exe")
    code, output = run([SIGN, unsigned, out, fx.pfx, bad])
    check(code != 0, "a wrong password fails")
    check("signing" in output and "Failed" in output, "the tool's message is shown: %r" % output)
    check(not os.path.exists(out), "no half-signed file")
    check_eq([], [n for n in os.listdir(fx.out_dir) if n.startswith(".signing")], "no leftovers")


# ---------------------------------------------------------------- under Wine

def read_values(wine, key):
    """All values of a key as {name: data}, from one reg query."""
    code, text = wine.run(["reg", "query", key, "/reg:64"])
    values = {}
    for line in text.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2] if len(parts) > 2 else ""
    return code, text, values


def check_presets(wine, data):
    wanted = {"Portrait%02d" % (k + 1): data[k * 64:(k + 1) * 64].hex().upper() for k in range(12)}
    code, text, values = read_values(wine, DRAWMILL)
    got = {name: value.upper() for name, value in values.items()}
    if got != wanted:
        # One reading once missed a value on a heavily loaded machine:
        # read once more before judging, and show both listings if it fails.
        code2, text2, values2 = read_values(wine, DRAWMILL)
        got = {name: value.upper() for name, value in values2.items()}
        check_eq(wanted, got, "the preset values (first listing, code %d:\n%s\nsecond, code %d:\n%s)"
                 % (code, text, code2, text2))


def installed(scn, fx):
    target = e.HOSTS_ITEMS[0]
    inst = scn.open()
    inst.click(*w.INSTALL_AT)
    img = e.wait_finished(scn, inst)
    folder = scn.path(target)
    names = [PLUGIN32, PLUGIN64, README, NOTES, TIPS]
    check_eq(sorted(names), w.files_in(folder), "files under the maker's names")
    for name in names:
        check(w.read_bytes(os.path.join(folder, name)) == fx.files[name], "%s byte for byte" % name)
    check_eq(hex(w.MACHINE_AMD64), hex(w.pe_machine(os.path.join(folder, PLUGIN64))), "64-bit build")
    check_presets(scn.wine, fx.files[PRESETS])
    e.check_finished(scn.run, inst, img)
    inst.click(*w.FINISH_AT)
    e.wait_exit(inst, "FINISH")


def unticked(scn, fx):
    inst = scn.open()
    inst.click(*w.CHECKBOX_AT)
    img = e.shot_until(scn, inst, "unticked", lambda i: not e.element_shown(scn.run, i, e.INSTALL_RECT, 219))
    check(not e.element_shown(scn.run, img, e.INSTALL_RECT, 219), "INSTALL hidden after unticking")
    inst.key("Return")
    time.sleep(1.0)
    inst.key("Escape")
    e.wait_exit(inst, "Escape")
    check(not scn.wine.reg_has_key(DRAWMILL), "no presets written by the dialog")
    # The install command itself, with the plug-in unticked: every file that
    # carries the short name stays out, presets included; the read-me does not.
    folder = "C:\\Unticked\\"
    os.makedirs(scn.path(folder), exist_ok=True)
    exe = "Z:" + scn.run.args.installer.replace("/", "\\")
    code, text = scn.wine.run([scn.run.args.unticked, exe, folder, "Zebra"])
    check_eq(0, code, "unticked install: %s" % text)
    check_eq([README], w.files_in(scn.path(folder)), "only the file without the short name")
    check(not scn.wine.reg_has_key(DRAWMILL), "no presets written while unticked")


def under_wine(args, fx, installer):
    """The signed twin under Wine; returns 1 when a scenario failed."""
    args.installer = twin(installer)
    args.only = None
    scenarios = [("maker-install", "hosts", lambda scn: installed(scn, fx)),
                 ("maker-unticked", "empty", lambda scn: unticked(scn, fx))]
    return e.run_scenarios(args, scenarios, "maker under Wine")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--probe", required=True)
    ap.add_argument("--unticked", required=True)
    ap.add_argument("--plugin32", required=True)
    ap.add_argument("--plugin64", required=True)
    ap.add_argument("--failures", default=os.path.join(ROOT, "build", "e2e-failures"))
    args = ap.parse_args()
    args.failures = os.environ.get("QT_E2E_FAILURES") or args.failures
    for name in ("probe", "unticked", "plugin32", "plugin64", "failures"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    started = time.time()
    work = tempfile.mkdtemp(prefix="qt-maker.")
    failed = 0
    try:
        fx = Fixture(work, args)
        signed = None
        for name, fn in (("settings-refused", settings_refused), ("payload-refused", payload_refused),
                         ("builds", builds)):
            t0 = time.time()
            try:
                result = fn(fx)
                if name == "builds":
                    signed = result
                w.log("PASS %s (%.1f s)" % (name, time.time() - t0))
            except Exception as ex:
                failed += 1
                detail = str(ex) if isinstance(ex, e.Failure) else traceback.format_exc()
                w.log("FAIL %s (%.1f s): %s" % (name, time.time() - t0, detail))
        if signed:
            t0 = time.time()
            try:
                signing_fails(fx, os.path.join(fx.out_dir, "Zebra Setup again.exe"))
                w.log("PASS signing-fails (%.1f s)" % (time.time() - t0))
            except Exception as ex:
                failed += 1
                w.log("FAIL signing-fails: %s" % ex)
            failed += under_wine(args, fx, signed)
        else:
            failed += 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    w.log("%s make_installer in %.1f s" % ("FAIL" if failed else "PASS", time.time() - started))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

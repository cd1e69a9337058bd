#!/usr/bin/env python3
"""End-to-end tests on a Japanese system: the real installer under wine64 with
the ANSI code page 932, and host folders whose names hold two-byte
characters: one whose second byte is 0x5C (a backslash), one whose second
bytes are ASCII letters, one that ends in a 0x5C second byte. The drop-down
must list each folder as it exists, and INSTALL must write into it.

Wine takes its code page from the Unix locale; the ja_JP.UTF-8 locale is
built into a private folder (LOCPATH), so the machine's locales stay as they
are. Same arguments as run_e2e.py.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_e2e as e  # noqa: E402
import winectl as w  # noqa: E402

# Folder names as Windows shows them; the registry gets them in code page 932.
KANJI_5C = "\u8868\u793a"  # 95 5C 8E A6: the first character's second byte is a backslash
KANA_LETTERS = "\u30a2\u30d7\u30ea"  # 83 41 83 76 83 8A: second bytes "A" and "v"
ENDS_5C = "\u80fd"  # 94 5C: a last character whose second byte is a backslash
FOLDERS = [
    "C:\\%s\\Plug-ins" % KANJI_5C,
    "C:\\Hosts\\%s" % KANA_LETTERS,
    "C:\\Hosts\\%s" % ENDS_5C,
]
ITEMS = [
    "C:\\%s\\Plug-Ins\\Varnholt\\" % KANJI_5C,
    "C:\\Hosts\\%s\\Varnholt\\" % KANA_LETTERS,
    "C:\\Hosts\\%s\\Varnholt\\" % ENDS_5C,
    w.BROWSE_ITEM,
]


def seed(wine):
    """The folders, and a REGEDIT4 file written in code page 932: escaped as
    characters, so that no second byte 0x5C is taken for a backslash."""
    lines = ["REGEDIT4", "", "[HKEY_CURRENT_USER\\Software\\Varnholt\\Hosts]"]
    for i, folder in enumerate(FOLDERS):
        lines.append('"Plugins%d"="%s"' % (i, folder.replace("\\", "\\\\")))
    path = w.host_path(wine.prefix, "C:\\two-byte.reg")
    with open(path, "w", encoding="cp932", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    code, text = wine.run(["regedit", "/S", "C:\\two-byte.reg"])
    os.unlink(path)
    e.check_eq(0, code, "regedit: %s" % text)
    w.make_folders(wine.prefix, FOLDERS)


def listed(scn):
    inst = scn.open()
    s = inst.refresh()
    e.check_eq(ITEMS, s["items"], "the drop-down items")
    for item in ITEMS[:-1]:
        host = item[:-len("Varnholt\\")]
        e.check(os.path.isdir(scn.path(host)), "%s exists" % host)
    inst.key("Escape")
    e.wait_exit(inst, "Escape")


def install_into(index):
    def run(scn):
        target = ITEMS[index]
        inst = scn.open()
        if index:
            e.select_item(inst, index)
        inst.click(*w.INSTALL_AT)
        e.wait_finished(scn, inst)
        e.check_payload(scn, target, [w.PLUGIN64, w.PLUGIN32])
        # The files are in the folder listed, not beside it.
        parent = os.path.dirname(scn.path(target.rstrip("\\")))
        e.check_eq([], w.files_in(parent), "files beside the Varnholt folder")
        inst.click(*w.FINISH_AT)
        e.wait_exit(inst, "FINISH")
    return run


def main():
    if not shutil.which("localedef"):
        w.log("FAIL two-byte: localedef (Debian package locales) is missing")
        return 1
    locales = tempfile.mkdtemp(prefix="qt-locale.")
    try:
        r = subprocess.run(["localedef", "-i", "ja_JP", "-f", "UTF-8",
                            os.path.join(locales, "ja_JP.UTF-8")],
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if not os.path.isdir(os.path.join(locales, "ja_JP.UTF-8")):
            w.log("FAIL two-byte: no ja_JP.UTF-8 locale: %s" % r.stdout.decode("latin-1"))
            return 1
        # Every Wine process of the run, its server first, sees code page 932.
        os.environ.update(LOCPATH=locales, LC_ALL="ja_JP.UTF-8")
        e.MACHINES["two-byte"] = seed
        e.SCENARIOS[:] = [
            ("two-byte-listed", "two-byte", listed),
            ("two-byte-install-5c", "two-byte", install_into(0)),
            ("two-byte-install-letters", "two-byte", install_into(1)),
            ("two-byte-install-ends-5c", "two-byte", install_into(2)),
        ]
        return e.main()
    finally:
        shutil.rmtree(locales, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

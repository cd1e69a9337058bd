#!/usr/bin/env python3
"""End-to-end tests: the real installer under wine64 and X.

Each scenario starts the 64-bit installer in a Wine prefix whose registry and
C: drive are seeded with image editors' keys and folders, drives it with real
X input (xdotool), reads its dialog with e2e_probe, and checks what a person
would see and what it leaves on disk and in the registry.

  run_e2e.py --installer EXE --probe EXE [--payload32 F --payload64 F]
             [--failures DIR] [--only NAME]...

Prefixes are copies of $QT_WINE_TEMPLATE (one is made when it is unset);
scenarios that need the same registry share a copy. The display is $DISPLAY
when set and reachable, else a private Xvfb. Screenshots of a failing scenario
go to --failures (or $QT_E2E_FAILURES); with $QT_E2E_SHOTS set, those of every
scenario go there.
"""

import argparse
import os
import shutil
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import winectl as w  # noqa: E402

LOG_FILE = "C:\\inst581.txt"
HIDDEN_BUTTON_ID = 1034  # the dialog's hidden push button

# Registry and folders of a machine with three image editors and a folder
# under the maker's own key.
HOSTS_REGISTRY = [
    ("HKEY_CURRENT_USER\\Software\\Varnholt\\Shared", {"PluginsDir": "C:\\Graphics\\Filters"}),
    ("HKEY_LOCAL_MACHINE\\Software\\Adobe\\Photoshop\\26.0",
     {"PluginPath": "C:\\Program Files\\Adobe\\Adobe Photoshop 2025\\Plug-ins\\",
      "ApplicationPath": "C:\\Program Files\\Adobe\\Adobe Photoshop 2025\\"}),
    # A host that is gone: its folder and the folder above it are missing.
    ("HKEY_LOCAL_MACHINE\\Software\\Adobe\\Photoshop\\25.0", {"PluginPath": "C:\\Missing\\Plug-ins"}),
    ("HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Adobe\\Photoshop\\11.0",
     {"PluginPath": "C:\\Program Files (x86)\\Adobe\\Photoshop CS4\\Plug-ins"}),
    ("HKEY_CURRENT_USER\\Software\\Corel\\PaintShop Pro",
     {"Plugins": "C:\\Program Files\\Corel\\PaintShop Pro 2023 (64-bit)\\Plugins"}),
]
HOSTS_FOLDERS = [
    "C:\\Graphics\\Filters",
    "C:\\Program Files\\Adobe\\Adobe Photoshop 2025\\Plug-ins",
    "C:\\Program Files (x86)\\Adobe\\Photoshop CS4\\Plug-ins",
    "C:\\Program Files\\Corel\\PaintShop Pro 2023 (64-bit)\\Plugins",
    "C:\\Picked\\Alpha",
    "C:\\Picked\\Beta",
]
HOSTS_ITEMS = [
    "C:\\Graphics\\Filters\\Varnholt\\",
    "C:\\Program Files\\Adobe\\Adobe Photoshop 2025\\Plug-Ins\\Varnholt\\",
    "C:\\Program Files (X86)\\Adobe\\Photoshop Cs4\\Plug-Ins\\Varnholt\\",
    "C:\\Program Files\\Corel\\Paintshop Pro 2023 (64-Bit)\\Plugins\\Varnholt\\",
    w.BROWSE_ITEM,
]
HOSTS_LOG = (
    "\r\n\r\nWow64\r\n"
    "x32 HKEY_CURRENT_USER   software\\varnholt\\shared  pluginsdir    C:\\Graphics\\Filters\r\n"
    "x64 HKEY_LOCAL_MACHINE  software\\adobe\\photoshop\\26.0  pluginpath    "
    "C:\\Program Files\\Adobe\\Adobe Photoshop 2025\\Plug-ins\r\n"
    "x32 HKEY_LOCAL_MACHINE  software\\adobe\\photoshop\\11.0  pluginpath    "
    "C:\\Program Files (x86)\\Adobe\\Photoshop CS4\\Plug-ins\r\n"
    "x32 HKEY_CURRENT_USER   software\\corel\\paintshop pro  plugins    "
    "C:\\Program Files\\Corel\\PaintShop Pro 2023 (64-bit)\\Plugins\r\n"
).encode("latin-1")

# Two hosts whose Varnholt folder cannot take the plug-in: one holds a 64-bit
# file that a running host keeps open, the other's "Varnholt" is a file.
LOCKED_REGISTRY = [
    ("HKEY_LOCAL_MACHINE\\Software\\Adobe\\Photoshop\\26.0", {"PluginPath": "C:\\Locked Host\\Plug-ins"}),
    ("HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Adobe\\Photoshop\\11.0",
     {"PluginPath": "C:\\Program Files (x86)\\File Host\\Plug-ins"}),
]
LOCKED_FOLDERS = ["C:\\Locked Host\\Plug-ins\\Varnholt", "C:\\Program Files (x86)\\File Host\\Plug-ins"]
LOCKED_ITEMS = [
    "C:\\Locked Host\\Plug-Ins\\Varnholt\\",
    "C:\\Program Files (X86)\\File Host\\Plug-Ins\\Varnholt\\",
    w.BROWSE_ITEM,
]
LOCKED_FILE = "C:\\Locked Host\\Plug-ins\\Varnholt\\" + w.PLUGIN64
OLD_PLUGIN = b"an older qTessel build that must survive a failed install\n"


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


def check_eq(expected, actual, what):
    if expected != actual:
        raise Failure("%s: expected %r, got %r" % (what, expected, actual))


# ---------------------------------------------------------------- run context

class Run:
    """What the scenarios share: tools, display, template, prefixes."""

    def __init__(self, args):
        self.args = args
        self.work = tempfile.mkdtemp(prefix="qt-e2e.")
        self.xvfb = None
        display = os.environ.get("DISPLAY", "")
        if display and w.display_reachable(display):
            self.display = display
        else:
            self.display, self.xvfb = w.start_xvfb()
        self.template = os.environ.get("QT_WINE_TEMPLATE", "")
        if not (self.template and os.path.isfile(os.path.join(self.template, "system.reg"))):
            self.template = os.path.join(self.work, "template")
            w.log("making a Wine prefix (no QT_WINE_TEMPLATE)")
            w.new_prefix(self.template)
        self.machines = {}
        self.bitmaps = {}

    def bitmap(self, bitmap_id):
        if bitmap_id not in self.bitmaps:
            self.bitmaps[bitmap_id] = w.exe_bitmap(self.args.installer, bitmap_id)
        img = self.bitmaps[bitmap_id]
        check(img is not None, "the installer has no bitmap %d" % bitmap_id)
        return img

    def machine(self, name, seed):
        """A seeded prefix shared by the scenarios of one kind, made on first use."""
        if name not in self.machines:
            prefix = os.path.join(self.work, name)
            w.copy_prefix(self.template, prefix)
            w.start_server(prefix, self.display)
            wine = w.Wine(prefix, self.display)
            seed(wine)
            self.machines[name] = wine
        return self.machines[name]

    def close(self):
        for wine in self.machines.values():
            w.stop_server(wine.prefix)
            wine.cleanup()
        w.stop_process(self.xvfb)
        shutil.rmtree(self.work, ignore_errors=True)


def seed(registry, folders, files=()):
    def do(wine):
        wine.seed_registry(registry)
        w.make_folders(wine.prefix, folders)
        for win_path, data in files:
            with open(w.host_path(wine.prefix, win_path), "wb") as f:
                f.write(data)
        open(w.host_path(wine.prefix, LOG_FILE), "wb").close()
    return do


def seed_locked(wine):
    seed(LOCKED_REGISTRY, LOCKED_FOLDERS)(wine)
    with open(w.host_path(wine.prefix, LOCKED_FILE), "wb") as f:
        f.write(OLD_PLUGIN)
    with open(w.host_path(wine.prefix, "C:\\Program Files (x86)\\File Host\\Plug-ins") + "/Varnholt", "wb") as f:
        f.write(b"a file where the Varnholt folder would go\n")


MACHINES = {
    "hosts": seed(HOSTS_REGISTRY, HOSTS_FOLDERS),
    "empty": seed([], []),
    "locked": seed_locked,
}


class Scenario:
    """One scenario's installer runs and screenshots."""

    def __init__(self, run, name, machine):
        self.run = run
        self.name = name
        self.wine = run.machine(machine, MACHINES[machine])
        self.installers = []
        self.holders = []
        self.shots = []
        self.out_dir = tempfile.mkdtemp(prefix=name + ".", dir=run.work)

    def start(self):
        inst = w.Installer(self.wine, self.run.args.installer, self.run.args.probe,
                           os.path.join(self.out_dir, "installer-%d.out" % len(self.installers)))
        self.installers.append(inst)
        return inst

    def open(self):
        inst = self.start()
        check(inst.wait_open() is not None, "the dialog did not appear: %s" % inst.state.get("raw"))
        # Without a window manager the keyboard goes to the window under the
        # pointer: rest the pointer on the dialog's plain background.
        w.xdo(self.wine.display, "mousemove", *inst.screen(*REST_AT))
        time.sleep(0.2)
        return inst

    def shot(self, inst, label):
        path = os.path.join(self.out_dir, "%02d-%s.png" % (len(self.shots), label))
        inst.shot(path)
        self.shots.append(path)
        return w.Image(path)

    def screen_shot(self, label):
        path = os.path.join(self.out_dir, "%02d-%s.png" % (len(self.shots), label))
        w.screenshot(self.wine.display, path)
        self.shots.append(path)
        return path

    def path(self, win_path):
        return w.host_path(self.wine.prefix, win_path)

    def keep_shots(self, folder=None):
        dest = os.path.join(folder or self.run.args.failures, self.name)
        os.makedirs(dest, exist_ok=True)
        try:
            self.screen_shot("at-failure")
        except Exception:
            pass
        for p in self.shots:
            shutil.copy(p, dest)
        for inst in self.installers:
            if os.path.exists(inst.output_path):
                shutil.copy(inst.output_path, dest)
        return dest

    def hold(self, win_path):
        """Keeps a file open without sharing until the scenario ends."""
        out = os.path.join(self.out_dir, "hold-%d.out" % len(self.holders))
        proc = self.wine.start([self.run.args.probe, "hold", win_path, "600000"], out)
        self.holders.append(proc)
        for _ in range(300):
            with open(out, "rb") as f:
                text = f.read()
            if b"held" in text or proc.poll() is not None:
                break
            time.sleep(0.1)
        check(b"held 1" in text, "%s is held open: %r" % (win_path, text))

    def finish(self):
        for inst in self.installers:
            inst.stop()
        for proc in self.holders:
            w.stop_process(proc)
        # Leave no dialog behind for the next scenario in this prefix.
        w.probe(self.wine, self.run.args.probe, "wait-closed", 10000)


# ---------------------------------------------------------------- what the dialog shows

def looks_like(run, img, rect, bitmap_id, at=(0, 0)):
    """The share of pixels in rect of the screenshot equal to the bitmap's
    pixels (read from (at) in the bitmap)."""
    bmp = run.bitmap(bitmap_id)
    x, y, wd, ht = rect
    return w.share_equal(img.region(rect), bmp.region((at[0], at[1], wd, ht)))


KEY_COLOUR = (255, 255, 255)  # the skin's transparent colour


def element_shown(run, img, rect, bitmap_id):
    """True when the element's face is drawn at rect, False when the
    background shows there; fails when it is neither. Only the pixels where
    the face differs from the background and is not transparent tell."""
    face = run.bitmap(bitmap_id).region((0, 0) + rect[2:])
    ground = run.bitmap(222).region(rect)
    seen = img.region(rect)
    telling = [(f, g, p) for f, g, p in zip(face, ground, seen) if f != g and f != KEY_COLOUR]
    check(len(telling) >= 20, "bitmap %d differs from the background at %r" % (bitmap_id, rect))
    as_face = sum(1 for f, g, p in telling if p == f) / len(telling)
    as_ground = sum(1 for f, g, p in telling if p == g) / len(telling)
    if as_face >= 0.8:
        return True
    if as_ground >= 0.8:
        return False
    raise Failure("bitmap %d at %r: neither face (%.2f) nor background (%.2f)" % (bitmap_id, rect, as_face, as_ground))


def badges(run, img):
    return (element_shown(run, img, w.BADGE32_RECT, 224), element_shown(run, img, w.BADGE64_RECT, 225))


REST_AT = (150, 160)
INSTALL_RECT = (475, 299, 60, 19)
FINISH_RECT = (535, 299, 60, 19)
CANCEL_RECT = (537, 299, 58, 19)
PROMPT_RECT = (20, 238, 240, 14)
STATUS_RECT = (20, 301, 431, 19)
LINK_AT = (458, 20)
COMBO_WIDTH = 565


def prompt_drawn(run, img):
    """Dark text pixels where the background has none."""
    bg = run.bitmap(222).region(PROMPT_RECT)
    dark = sum(1 for p, q in zip(img.region(PROMPT_RECT), bg) if p != q and sum(p) < 200)
    return dark >= 40


def status_tip_drawn(run, img):
    """White text pixels in the status line where the background has none."""
    bg = run.bitmap(222).region(STATUS_RECT)
    white = sum(1 for p, q in zip(img.region(STATUS_RECT), bg) if p != q and p == (255, 255, 255))
    return white >= 30


def drawn_box(run, img, rect):
    """The smallest rectangle (left, top, right, bottom) holding every pixel of
    rect that differs from the background, or None."""
    x0, y0, wd, ht = rect
    seen, bg = img.region(rect), run.bitmap(222).region(rect)
    xs, ys = [], []
    for i, (p, q) in enumerate(zip(seen, bg)):
        if p != q:
            xs.append(x0 + i % wd)
            ys.append(y0 + i // wd)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


def check_choosing(run, inst, img, items, sel, badge_pair, install_shown=True):
    s = inst.refresh()
    check_eq(1, s.get("window"), "dialog present")
    check_eq(items, s["items"], "drop-down items")
    check_eq(sel, s["sel"], "selected item")
    check_eq(w.CLIENT_SIZE, s["client"], "client size")
    check_eq((16, 260), s["combo"][:2], "combo box position")
    check_eq(COMBO_WIDTH, s["combo"][2] - s["combo"][0], "combo box width")
    check_eq(badge_pair, badges(run, img), "32 and 64 badges shown")
    check_eq(install_shown, element_shown(run, img, INSTALL_RECT, 219), "INSTALL shown")
    check(element_shown(run, img, CANCEL_RECT, 203), "CANCEL shown")
    check(prompt_drawn(run, img), "the prompt is drawn")


def check_finished(run, inst, img):
    s = inst.refresh()
    check_eq(1, s.get("window"), "dialog present")
    check_eq(1000, s["combo"][1], "combo box moved below the client area")
    banner = looks_like(run, img, (0, 0, 600, 298), 213)
    check(banner >= 0.5, "the completion banner shows (%.2f of its pixels)" % banner)
    check(element_shown(run, img, FINISH_RECT, 220), "FINISH shown")
    # The banner covers where the prompt stood, and nothing is drawn over it.
    over = looks_like(run, img, PROMPT_RECT, 213, PROMPT_RECT[:2])
    check(over >= 0.95, "no prompt over the banner (%.2f of the banner's pixels there)" % over)


def wait_finished(scn, inst, limit=20.0):
    """Waits for the finished state rather than for a fixed time: the combo
    box moves away once the install has returned, and the banner is drawn
    one pixel at a time by the paint that follows."""
    end = time.time() + limit
    while inst.refresh().get("window") == 1 and inst.state["combo"][1] != 1000 and time.time() < end:
        time.sleep(0.2)
    while True:
        img = scn.shot(inst, "finished")
        if looks_like(scn.run, img, (0, 0, 600, 298), 213) >= 0.95 or time.time() >= end:
            return img
        time.sleep(0.3)


def shot_until(scn, inst, label, wanted, limit=10.0):
    """Screenshots until wanted(img) holds or the limit passes; the last one
    is returned for the check. Elements redraw after the message that moved
    them has been handled, which on a busy machine takes a while."""
    end = time.time() + limit
    while True:
        img = scn.shot(inst, label)
        if wanted(img) or time.time() >= end:
            return img
        time.sleep(0.3)


def settled_shot(scn, inst, label, limit=15.0):
    """A screenshot once two taken in a row are the same."""
    end = time.time() + limit
    last = scn.shot(inst, label)
    while time.time() < end:
        time.sleep(0.5)
        img = scn.shot(inst, label)
        if img.pixels == last.pixels:
            return img
        last = img
    raise Failure("the dialog kept changing for %.0f s" % limit)


def combo_center(inst):
    l, t, r, b = inst.state["combo"]
    return (l + r) // 2, (t + b) // 2


def select_item(inst, index):
    """Selects a drop-down item with real input, one step at a time: a click
    on the combo box opens its list and takes the focus, an arrow key moves
    the selection. Each selection change makes the dialog click its hidden
    button, which takes the focus and closes the list, so the next step
    starts with a click again."""
    s = inst.refresh()
    for _ in range(abs(index - s["sel"])):
        inst.click(*combo_center(inst))
        inst.key("Down" if index > s["sel"] else "Up")
    s = inst.refresh()
    check_eq(index, s["sel"], "selected item after choosing %d" % index)


def open_browse(inst):
    """Moves the selection onto BROWSE as select_item does; the picker opens."""
    s = inst.refresh()
    for _ in range(s["count"] - 1 - s["sel"]):
        inst.click(*combo_center(inst))
        inst.key("Down")
    box = picker(inst)
    check(box is not None, "the folder picker opened")
    return box


def picker(inst):
    b = inst.probe("wait-box", 20000)
    for box in b["boxes"]:
        if any(c["class"] == "SysTreeView32" for c in box["children"]):
            return box
    return None


def child(box, cls, ctl_id=None):
    for c in box["children"]:
        if c["class"] == cls and (ctl_id is None or c["id"] == ctl_id):
            return c
    raise Failure("no %s %s in %r" % (cls, ctl_id, box.get("title")))


def pick_folder(inst, box, parts):
    """Walks the picker's tree with the keyboard: Desktop, My Computer, C:,
    then each folder name typed, and OK."""
    tree = child(box, "SysTreeView32")["rect"]
    click_xy = (tree[0] + 45, tree[1] + 9)  # the Desktop row
    w.click(inst.wine.display, *click_xy)
    # Desktop > "/" > Documents > My Computer, open it, first drive (C:), open it.
    inst.key("Down", "Down", "Down", "Right", "Right", "Right")
    for i, part in enumerate(parts):
        w.type_text(inst.wine.display, part.lower())
        if i + 1 < len(parts):
            inst.key("Right")
    inst.key("Return")
    check_eq(0, inst.probe("wait-no-box", 20000)["rc"], "the picker closed")


def check_payload(scn, win_folder, names):
    folder = scn.path(win_folder)
    check_eq(sorted(names), w.files_in(folder), "files in %s" % win_folder)
    for name in names:
        path = os.path.join(folder, name)
        machine = w.MACHINE_AMD64 if name == w.PLUGIN64 else w.MACHINE_I386
        check_eq(hex(machine), hex(w.pe_machine(path) or 0), "PE machine of %s" % name)
        payload = scn.run.args.payload64 if name == w.PLUGIN64 else scn.run.args.payload32
        if payload:
            check(w.read_bytes(path) == w.read_bytes(payload), "%s equals its payload byte for byte" % name)


def wait_exit(inst, what):
    code = inst.wait_exit(30)
    check(code is not None, "%s: the installer ended" % what)
    check_eq(0, code, "%s: exit code" % what)
    check_eq(0, inst.probe("wait-closed", 10000)["rc"], "%s: no dialog left" % what)


# ---------------------------------------------------------------- scenarios

def start_up(scn):
    inst = scn.open()
    img = scn.shot(inst, "start-up")
    check_choosing(scn.run, inst, img, HOSTS_ITEMS, 0, (True, True))
    check_eq(1, inst.state["dialogs"], "one dialog")
    # The hidden button holds the focus, so the drop-down shows none and a
    # stray arrow key does not change the chosen folder.
    check_eq(HIDDEN_BUTTON_ID, inst.state.get("focus"), "control with the focus")
    # The taskbar and Alt+Tab show the product's name and the installer's icon,
    # big and small (read from X: Wine answers no WM_GETICON from another process).
    check_eq(scn.run.args.product_name, inst.state.get("window_text"), "window text")
    shown = w.x_window_icons(scn.wine.display, scn.run.args.product_name)
    check_eq(1, len(shown), "one X window with the product's name")
    own = w.exe_icons(scn.run.args.installer)
    for size in ((32, 32), (16, 16)):
        check(size in shown[0] and shown[0][size] == own.get(size),
              "the %dx%d icon is the installer's (sizes shown: %r)" % (size + (sorted(shown[0]),)))
    # The web link's underline starts at its left edge; the text lies below its top.
    box = drawn_box(scn.run, img, (400, 0, 200, 60))
    check(box is not None, "the web link is drawn")
    check_eq(LINK_AT[0], box[0], "web link's left edge")
    check(LINK_AT[1] <= box[1] <= LINK_AT[1] + 4 and box[3] <= LINK_AT[1] + 16,
          "web link's text from y %d: %r" % (LINK_AT[1], box))
    log_bytes = w.read_bytes(scn.path(LOG_FILE))
    check_eq(HOSTS_LOG, log_bytes, "diagnostic log")
    inst.key("Escape")
    wait_exit(inst, "Escape")


def install_both(scn):
    target = HOSTS_ITEMS[0]
    check(not os.path.exists(scn.path(target)), "Varnholt folder missing before")
    inst = scn.open()
    inst.click(*w.INSTALL_AT)
    img = wait_finished(scn, inst)
    check_payload(scn, target, [w.PLUGIN64, w.PLUGIN32])
    # This installer carries no presets: the maker's product keys stay
    # untouched, and the seeded key keeps its value.
    for product in ("Drawmill", "Vexora"):
        check(not scn.wine.reg_has_key("HKCU\\Software\\Varnholt\\" + product), "no %s presets written" % product)
    check_eq("C:\\Graphics\\Filters", scn.wine.reg_query("HKCU\\Software\\Varnholt\\Shared", "PluginsDir"),
             "the seeded value")
    check_finished(scn.run, inst, img)
    inst.click(*w.FINISH_AT)
    wait_exit(inst, "FINISH")


def badge_rule(scn):
    inst = scn.open()
    # item: (32 badge, 64 badge); walk down and back to item 0.
    for index, pair in [(2, (True, False)), (3, (False, True)), (1, (True, True)), (0, (True, True))]:
        select_item(inst, index)
        img = scn.shot(inst, "item-%d" % index)
        check_eq(pair, badges(scn.run, img), "badges for item %d %s" % (index, HOSTS_ITEMS[index]))
    inst.click(*w.CANCEL_AT)
    wait_exit(inst, "CANCEL")


def install_x86(scn):
    target = HOSTS_ITEMS[2]
    inst = scn.open()
    select_item(inst, 2)
    img = scn.shot(inst, "x86-chosen")
    check_eq((True, False), badges(scn.run, img), "badges for the (X86) item")
    inst.click(*w.INSTALL_AT)
    img = wait_finished(scn, inst)
    check_payload(scn, target, [w.PLUGIN32])
    check_finished(scn.run, inst, img)
    # Where the checkbox was, a click now does nothing. The banner is drawn a
    # pixel at a time: compare with a picture taken once it has settled.
    img = settled_shot(scn, inst, "finished-settled")
    inst.click(*w.CHECKBOX_AT)
    time.sleep(1.0)
    after = scn.shot(inst, "checkbox-spot-clicked")
    check(after.pixels == img.pixels, "a click where the checkbox was changes nothing")
    check(inst.proc.poll() is None, "still running after that click")
    # Enter in the finished state ends the installer like FINISH.
    w.xdo(inst.wine.display, "mousemove", *inst.screen(*REST_AT))
    inst.key("Return")
    wait_exit(inst, "Return when finished")


def untick(scn):
    inst = scn.open()
    check(not status_tip_drawn(scn.run, scn.shot(inst, "pointer-away")), "no tip at first")
    w.xdo(inst.wine.display, "mousemove", *inst.screen(*w.CHECKBOX_AT))
    img = shot_until(scn, inst, "pointer-on-checkbox", lambda i: status_tip_drawn(scn.run, i))
    check(status_tip_drawn(scn.run, img), "the status line shows the checkbox's tip")
    inst.click(*w.CHECKBOX_AT)
    img = shot_until(scn, inst, "unticked", lambda i: not element_shown(scn.run, i, INSTALL_RECT, 219))
    check(not element_shown(scn.run, img, INSTALL_RECT, 219), "INSTALL hidden after unticking")
    inst.key("Return")
    time.sleep(1.0)
    img = scn.shot(inst, "unticked-return")
    check_choosing(scn.run, inst, img, HOSTS_ITEMS, 0, (True, True), install_shown=False)
    check(not os.path.exists(scn.path(HOSTS_ITEMS[0])), "nothing installed by Return while unticked")
    inst.click(*w.CHECKBOX_AT)
    img = shot_until(scn, inst, "ticked-again", lambda i: element_shown(scn.run, i, INSTALL_RECT, 219))
    check(element_shown(scn.run, img, INSTALL_RECT, 219), "INSTALL shown after ticking again")
    inst.key("Escape")
    wait_exit(inst, "Escape")


def second_instance(scn):
    first = scn.open()
    second = scn.start()
    code = second.wait_exit(30)
    check_eq(0, code, "second instance's exit code")
    s = first.refresh()
    check_eq(1, s["dialogs"], "still one dialog")
    check_eq(HOSTS_ITEMS, s["items"], "first instance unaffected")
    check(first.proc.poll() is None, "first instance still runs")
    first.key("Escape")
    wait_exit(first, "Escape")


def help_key(scn):
    inst = scn.open()
    before = scn.shot(inst, "before-F1")
    s0 = inst.refresh()
    inst.key("F1")
    time.sleep(1.0)
    after = scn.shot(inst, "after-F1")
    s1 = inst.refresh()
    check_eq((s0["items"], s0["sel"]), (s1["items"], s1["sel"]), "drop-down after F1")
    check_eq(0, inst.probe("boxes")["box_count"], "no window opened by F1")
    check(before.pixels == after.pixels, "the dialog looks the same after F1")
    check(inst.proc.poll() is None, "still running after F1")
    inst.key("Escape")
    wait_exit(inst, "Escape")


def browse(scn):
    inst = scn.open()
    # Cancelled from the (X86) item: item 0 is selected, the list unchanged,
    # and the badges follow item 0.
    select_item(inst, 2)
    box = open_browse(inst)
    check("Please Select Your Plug-Ins Folder" in [c["text"] for c in box["children"] if c["class"] == "Static"],
          "the picker shows its title")
    scn.screen_shot("picker")
    cancel = child(box, "Button", 2)["rect"]
    w.click(inst.wine.display, (cancel[0] + cancel[2]) // 2, (cancel[1] + cancel[3]) // 2)
    check_eq(0, inst.probe("wait-no-box", 20000)["rc"], "picker closed by Cancel")
    s = inst.refresh()
    check_eq(HOSTS_ITEMS, s["items"], "items after a cancelled browse")
    check_eq(0, s["sel"], "item 0 selected after a cancelled browse")
    img = shot_until(scn, inst, "browse-cancelled", lambda i: badges(scn.run, i) == (True, True))
    check_eq((True, True), badges(scn.run, img), "badges for item 0 after a cancelled browse")
    # A folder: inserted above BROWSE and selected.
    pick_folder(inst, open_browse(inst), ["Picked", "Alpha"])
    s = inst.refresh()
    check_eq(HOSTS_ITEMS[:-1] + ["C:\\Picked\\Alpha\\", w.BROWSE_ITEM], s["items"], "items after browsing")
    check_eq(4, s["sel"], "the browsed folder is selected")
    img = scn.shot(inst, "browsed-alpha")
    check_eq((True, True), badges(scn.run, img), "badges for the browsed folder")
    # A second browse replaces the first.
    pick_folder(inst, open_browse(inst), ["Picked", "Beta"])
    s = inst.refresh()
    check_eq(HOSTS_ITEMS[:-1] + ["C:\\Picked\\Beta\\", w.BROWSE_ITEM], s["items"], "items after a second browse")
    check_eq(4, s["sel"], "the second browsed folder is selected")
    inst.key("Escape")
    wait_exit(inst, "Escape")


def no_candidate(scn):
    inst = scn.open()
    img = scn.shot(inst, "start-up")
    s = inst.refresh()
    check_eq([w.BROWSE_ITEM], s["items"], "only BROWSE")
    check_eq(0, s["sel"], "BROWSE selected")
    check_eq(b"", w.read_bytes(scn.path(LOG_FILE)), "nothing logged")
    before = sorted(os.listdir(scn.path("C:\\")))
    inst.click(*w.INSTALL_AT)
    time.sleep(1.0)
    img = scn.shot(inst, "after-install")
    check_eq(0, inst.probe("boxes")["box_count"], "no message box")
    check_choosing(scn.run, inst, img, [w.BROWSE_ITEM], 0, (True, True))
    check_eq(before, sorted(os.listdir(scn.path("C:\\"))), "nothing created on C:")
    inst.key("Escape")
    wait_exit(inst, "Escape")


def failure_box(scn, inst, win_path):
    b = inst.probe("wait-box", 20000)
    check_eq(0, b["rc"], "a message box appeared")
    box = b["boxes"][0]
    texts = " ".join(c["text"] for c in box["children"] if c["class"] == "Static")
    scn.screen_shot("message-box")
    check(win_path.lower() in texts.lower(), "the box names %s: %r" % (win_path, texts))
    return box, texts


def close_box(scn, inst, box):
    ok = child(box, "Button")["rect"]
    w.click(inst.wine.display, (ok[0] + ok[2]) // 2, (ok[1] + ok[3]) // 2)
    check_eq(0, inst.probe("wait-no-box", 20000)["rc"], "the message box closed")


def locked_file(scn):
    target = LOCKED_ITEMS[0]
    scn.hold(LOCKED_FILE)
    inst = scn.open()
    inst.click(*w.INSTALL_AT)
    box, texts = failure_box(scn, inst, target + w.PLUGIN64)
    w.log("    message: %s" % texts.replace("\t", " | "))
    check(any(r in texts.lower() for r in ("denied", "used by another")),
          "the box gives the system's reason: %r" % texts)
    close_box(scn, inst, box)
    folder = scn.path(target)
    check_eq(OLD_PLUGIN, w.read_bytes(os.path.join(folder, w.PLUGIN64)), "the file held open is unchanged")
    for name in w.files_in(folder):
        check(name in (w.PLUGIN64, w.PLUGIN32), "no stray file: %s" % name)
        if name == w.PLUGIN32 and scn.run.args.payload32:
            check(w.read_bytes(os.path.join(folder, name)) == w.read_bytes(scn.run.args.payload32),
                  "no partial %s" % name)
    img = scn.shot(inst, "after-failure")
    check_choosing(scn.run, inst, img, LOCKED_ITEMS, 0, (True, True))
    inst.key("Escape")
    wait_exit(inst, "Escape")


def file_in_the_way(scn):
    target = LOCKED_ITEMS[1]
    inst = scn.open()
    select_item(inst, 1)
    inst.click(*w.INSTALL_AT)
    box, texts = failure_box(scn, inst, target.rstrip("\\"))
    w.log("    message: %s" % texts.replace("\t", " | "))
    check("in the way" in texts, "the box says a file is in the way: %r" % texts)
    close_box(scn, inst, box)
    check(os.path.isfile(scn.path(target.rstrip("\\"))), "the file named Varnholt is left alone")
    img = scn.shot(inst, "after-failure")
    check_choosing(scn.run, inst, img, LOCKED_ITEMS, 1, (True, False))
    inst.key("Escape")
    wait_exit(inst, "Escape")


# Scenarios sharing a prefix come one after another; the installs come after
# the start-up, whose log must hold one run only.
SCENARIOS = [
    ("start-up", "hosts", start_up),
    ("help-key", "hosts", help_key),
    ("second-instance", "hosts", second_instance),
    ("untick", "hosts", untick),
    ("badge-rule", "hosts", badge_rule),
    ("browse", "hosts", browse),
    ("install-x86", "hosts", install_x86),
    ("install-both", "hosts", install_both),
    ("no-candidate", "empty", no_candidate),
    ("locked-file", "locked", locked_file),
    ("file-in-the-way", "locked", file_in_the_way),
]


def run_scenarios(args, scenarios, label):
    """Runs (name, machine, fn) scenarios, or those named by args.only, each
    on a fresh Scenario; logs PASS or FAIL with the kept screenshots, then
    the closing count. Returns the exit code: 1 when any failed or none ran."""
    started = time.time()
    run = Run(args)
    passed = failed = 0
    try:
        for name, machine, fn in scenarios:
            if getattr(args, "only", None) and name not in args.only:
                continue
            t0 = time.time()
            scn = None
            try:
                scn = Scenario(run, name, machine)
                fn(scn)
                passed += 1
                w.log("PASS %s (%.1f s)" % (name, time.time() - t0))
                if os.environ.get("QT_E2E_SHOTS"):  # every scenario's screenshots, for review
                    scn.keep_shots(os.environ["QT_E2E_SHOTS"])
            except Exception as ex:
                failed += 1
                where = scn.keep_shots() if scn else "-"
                detail = str(ex) if isinstance(ex, Failure) else traceback.format_exc()
                w.log("FAIL %s (%.1f s): %s\n    screenshots: %s" % (name, time.time() - t0, detail, where))
            finally:
                if scn:
                    scn.finish()
    finally:
        run.close()
    w.log("%s: %.0f s" % (label, time.time() - started))
    w.log("%d passed, %d failed" % (passed, failed))
    return 1 if failed or not passed else 0


def driver_args(doc, label):
    """The command line of an end-to-end driver, with its paths made
    absolute; None (after a FAIL line) when the installer or probe is
    missing."""
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--installer", required=True)
    ap.add_argument("--probe", required=True)
    ap.add_argument("--payload32")
    ap.add_argument("--payload64")
    ap.add_argument("--product-name", default="qTessel Setup", help="the installer's window text")
    ap.add_argument("--failures", default=os.path.join(root, "build", "e2e-failures"))
    ap.add_argument("--only", action="append", help="run only these scenarios")
    args = ap.parse_args()
    args.failures = os.environ.get("QT_E2E_FAILURES") or args.failures
    for name in ("installer", "probe", "payload32", "payload64", "failures"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    for path in (args.installer, args.probe):
        if not os.path.isfile(path):
            w.log("FAIL %s: %s is missing" % (label, path))
            return None
    return args


def main():
    args = driver_args(__doc__, "e2e")
    return run_scenarios(args, SCENARIOS, "e2e") if args else 1

if __name__ == "__main__":
    sys.exit(main())

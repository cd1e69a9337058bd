"""Runs the installer under wine64 and X and drives it like a person would.

Shared by the end-to-end tests (run_e2e.py) and the demo (scripts/demo.sh):
display, Wine prefixes, registry seeding, starting the installer, reading its
dialog through e2e_probe, X input through xdotool, screenshots through
ImageMagick. Python standard library only.
"""

import os
import shutil
import struct
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINE_ENV_SH = os.path.join(ROOT, "scripts", "wine-env.sh")
WINE64 = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver64"
if not os.access(WINESERVER, os.X_OK):
    WINESERVER = "/usr/lib/wine/wineserver"

# Layout of the dialog's client area, in client coordinates.
CLIENT_SIZE = (600, 320)
INSTALL_AT = (475 + 30, 299 + 9)
FINISH_AT = (535 + 30, 299 + 9)
CANCEL_AT = (537 + 29, 299 + 9)
CHECKBOX_AT = (296, 106)
BADGE32_RECT = (480, 236, 20, 19)
BADGE64_RECT = (510, 236, 20, 19)
BROWSE_ITEM = "******** BROWSE ********"
PLUGIN32 = "qTesselDemo.8bf"
PLUGIN64 = "qTesselDemo(X64).8bf"
MACHINE_I386 = 0x14C
MACHINE_AMD64 = 0x8664


def log(msg):
    print(msg, flush=True)


# ---------------------------------------------------------------- display

def display_reachable(display):
    env = dict(os.environ, DISPLAY=display)
    r = subprocess.run(["xdotool", "getdisplaygeometry"], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return r.returncode == 0


def start_xvfb():
    """Starts a private Xvfb on a free display; returns (display, process)."""
    for n in range(150, 250):
        if os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
            continue
        proc = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                stdin=subprocess.DEVNULL)
        for _ in range(100):
            if proc.poll() is not None:
                break
            if os.path.exists("/tmp/.X11-unix/X%d" % n) and display_reachable(":%d" % n):
                return ":%d" % n, proc
            time.sleep(0.1)
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    raise RuntimeError("no free display for Xvfb")


def stop_process(proc):
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


# ---------------------------------------------------------------- prefixes

def wine_env(prefix, display):
    env = dict(os.environ)
    env.update(WINEPREFIX=prefix, DISPLAY=display, WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=", WINEARCH="win64")
    return env


def _wine_sh(command, env=None):
    subprocess.run(["bash", "-c", ". '%s' && %s" % (WINE_ENV_SH, command)], check=True, env=env,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def new_prefix(path):
    _wine_sh("new_prefix '%s'" % path)


def copy_prefix(template, path):
    _wine_sh("copy_prefix '%s' '%s'" % (template, path))


def start_server(prefix, display):
    """The prefix's server and Wine's own services, started apart from any
    pipe of ours. The services keep the display they were started with."""
    _wine_sh("start_server '%s'" % prefix, wine_env(prefix, display))


def stop_server(prefix):
    _wine_sh("stop_server '%s'" % prefix)


def host_path(prefix, win_path):
    """The Linux path of a C: path in the prefix. Existing components are
    matched without regard to case, as Wine does."""
    assert win_path[:2].lower() == "c:", win_path
    path = os.path.join(prefix, "drive_c")
    for part in [p for p in win_path[2:].split("\\") if p]:
        exact = os.path.join(path, part)
        if not os.path.exists(exact) and os.path.isdir(path):
            for name in os.listdir(path):
                if name.lower() == part.lower():
                    exact = os.path.join(path, name)
                    break
        path = exact
    return path


def make_folders(prefix, win_paths):
    for p in win_paths:
        os.makedirs(host_path(prefix, p), exist_ok=True)


def reg_file(entries):
    """A REGEDIT4 file: entries is a list of (key, {value name: text}); a
    name of "@" is the key's default value."""
    lines = ["REGEDIT4", ""]
    for key, values in entries:
        lines.append("[%s]" % key)
        for name, data in values.items():
            text = '"%s"' % data.replace("\\", "\\\\").replace('"', '\\"')
            lines.append("%s=%s" % ("@" if name == "@" else '"%s"' % name, text))
        lines.append("")
    return "\r\n".join(lines) + "\r\n"


class Wine:
    """One Wine prefix on one display: runs programs in it."""

    def __init__(self, prefix, display):
        self.prefix = prefix
        self.display = display
        self.env = wine_env(prefix, display)
        self.out_dir = tempfile.mkdtemp(prefix="e2e-out.")

    def run(self, args, timeout=120):
        """Runs a Windows program to its end; returns (code, stdout text).
        Output goes through a file: never a pipe that a Wine process keeps."""
        fd, out = tempfile.mkstemp(dir=self.out_dir)
        with os.fdopen(fd, "w+b") as f:
            r = subprocess.run([WINE64] + list(args), env=self.env, stdin=subprocess.DEVNULL,
                               stdout=f, stderr=subprocess.STDOUT, timeout=timeout)
            f.seek(0)
            text = f.read().decode("utf-8", "replace")
        os.unlink(out)
        return r.returncode, text

    def start(self, args, output_path):
        """Starts a Windows program in the background, output to a file."""
        f = open(output_path, "wb")
        proc = subprocess.Popen([WINE64] + list(args), env=self.env, stdin=subprocess.DEVNULL,
                                stdout=f, stderr=subprocess.STDOUT)
        f.close()
        return proc

    def seed_registry(self, entries):
        path = host_path(self.prefix, "C:\\e2e-seed.reg")
        with open(path, "w", encoding="latin-1", newline="") as f:
            f.write(reg_file(entries))
        code, text = self.run(["regedit", "/S", "C:\\e2e-seed.reg"])
        os.unlink(path)
        if code != 0:
            raise RuntimeError("regedit failed: %s" % text)

    def reg_query(self, key, name, view=64):
        """The data of a registry value, or None when it is missing."""
        code, text = self.run(["reg", "query", key, "/v", name, "/reg:%d" % view])
        if code != 0:
            return None
        for line in text.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[0] == name and parts[1].startswith("REG_"):
                return parts[2] if len(parts) > 2 else ""
        return None

    def reg_has_key(self, key, view=64):
        code, _ = self.run(["reg", "query", key, "/reg:%d" % view])
        return code == 0

    def cleanup(self):
        shutil.rmtree(self.out_dir, ignore_errors=True)


# ---------------------------------------------------------------- the probe

def parse_probe(text):
    """Probe lines as a dict; 'item N' lines become the list 'items',
    'child ...' lines of boxes the list 'children' of the last box."""
    state = {"items": [], "boxes": []}
    for line in text.splitlines():
        line = line.rstrip("\r")
        if not line:
            continue
        key, _, rest = line.partition(" ")
        if key == "item":
            _, _, text_ = rest.partition(" ")
            state["items"].append(text_)
        elif key == "box":
            state["boxes"].append({"hwnd": rest, "children": []})
        elif key in ("title", "rect", "owner_is_main") and state["boxes"]:
            state["boxes"][-1][key] = rest
        elif key == "child" and state["boxes"]:
            # child CLASS ID VISIBLE LEFT TOP RIGHT BOTTOM TEXT (screen rectangle)
            parts = rest.split(" ", 7)
            state["boxes"][-1]["children"].append({
                "class": parts[0], "id": int(parts[1]), "visible": parts[2] == "1",
                "rect": tuple(int(v) for v in parts[3:7]),
                "text": parts[7] if len(parts) > 7 else ""})
        else:
            state[key] = rest
    for k in ("window", "count", "sel", "box_count", "dialogs", "focus"):
        if k in state and isinstance(state[k], str) and state[k].lstrip("-").isdigit():
            state[k] = int(state[k])
    for k in ("client", "origin", "combo"):
        if k in state:
            state[k] = tuple(int(v) for v in state[k].split())
    return state


def probe(wine, probe_exe, *args, timeout=120):
    code, text = wine.run([probe_exe] + [str(a) for a in args], timeout=timeout)
    state = parse_probe(text)
    state["rc"] = code
    state["raw"] = text
    return state


# ---------------------------------------------------------------- X input

def xdo(display, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], env=dict(os.environ, DISPLAY=display),
                   check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)


def click(display, x, y):
    """A left click at screen coordinates; the pointer arrives first, as a
    hand would bring it."""
    xdo(display, "mousemove", x, y)
    time.sleep(0.15)
    xdo(display, "mousemove", x + 1, y)
    xdo(display, "mousemove", x, y)
    time.sleep(0.15)
    xdo(display, "click", 1)
    time.sleep(0.3)


def key(display, *names):
    for name in names:
        xdo(display, "key", name)
        time.sleep(0.25)


def type_text(display, text):
    xdo(display, "type", "--delay", "60", text)
    time.sleep(0.3)


# ---------------------------------------------------------------- pictures

def screenshot(display, path, crop=None):
    """A screenshot of the root window, cut to crop (x, y, w, h) if given."""
    args = ["import", "-window", "root"]
    if crop:
        args += ["-crop", "%dx%d+%d+%d" % (crop[2], crop[3], crop[0], crop[1]), "+repage"]
    subprocess.run(args + [path], env=dict(os.environ, DISPLAY=display), check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return path


class Image:
    """RGB pixels of a picture file, read through ImageMagick's PPM output."""

    def __init__(self, path):
        data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                              stdout=subprocess.PIPE, stdin=subprocess.DEVNULL).stdout
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def region(self, rect):
        x0, y0, w, h = rect
        return [self.pixel(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]


def read_bmp(path):
    """Pixels of an uncompressed 24- or 32-bit BMP file as an Image-like
    object (enough for the skin's bitmaps)."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bpp = struct.unpack_from("<H", data, 28)[0]
    img = Image.__new__(Image)
    img.width, img.height = width, abs(height)
    step = bpp // 8
    stride = (width * step + 3) & ~3
    rows = []
    for y in range(img.height):
        src_y = img.height - 1 - y if height > 0 else y
        row = data[offset + src_y * stride: offset + src_y * stride + width * step]
        rows.append(b"".join(bytes((row[i + 2], row[i + 1], row[i])) for i in range(0, width * step, step)))
    img.pixels = b"".join(rows)
    return img


def share_equal(a, b):
    """The share of pixels that two equal-sized regions have in common."""
    same = sum(1 for p, q in zip(a, b) if p == q)
    return same / max(1, len(a))


# ---------------------------------------------------------------- files

def pe_machine(path):
    """The machine type in a PE file's header, or None when it is no PE file."""
    with open(path, "rb") as f:
        head = f.read(4096)
    if head[:2] != b"MZ" or len(head) < 0x40:
        return None
    pe = struct.unpack_from("<I", head, 0x3C)[0]
    if head[pe:pe + 4] != b"PE\0\0":
        return None
    return struct.unpack_from("<H", head, pe + 4)[0]


def pe_resource(path, type_id, name_id):
    """The data of resource type_id/name_id (numeric ids, first language)
    in a PE file, or None."""
    data = read_bytes(path)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, opt_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    opt = pe + 24
    magic = struct.unpack_from("<H", data, opt)[0]
    dirs = opt + (112 if magic == 0x20B else 96)
    res_rva = struct.unpack_from("<I", data, dirs + 2 * 8)[0]
    table = opt + opt_size
    spans = [struct.unpack_from("<IIII", data, table + i * 40 + 8) for i in range(sections)]

    def offset(rva):
        for vsize, vaddr, rsize, raw in spans:
            if vaddr <= rva < vaddr + max(vsize, rsize):
                return raw + rva - vaddr
        raise ValueError("rva outside the sections")

    base = offset(res_rva)

    def entry(dir_off, wanted):
        named, ids = struct.unpack_from("<HH", data, base + dir_off + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + dir_off + 16 + i * 8)
            if wanted is None or (not name & 0x80000000 and name == wanted):
                return target
        return None

    t = entry(0, type_id)
    n = t is not None and t & 0x80000000 and entry(t & 0x7FFFFFFF, name_id)
    lang = n and n & 0x80000000 and entry(n & 0x7FFFFFFF, None)
    if not lang or lang & 0x80000000:
        return None
    rva, size = struct.unpack_from("<II", data, base + lang)
    return data[offset(rva):offset(rva) + size]


def rle8_rows(data, width, height):
    """Palette indices, bottom row first, of BI_RLE8 data. Pixels a delta
    or an early end skips keep index 0, as Windows leaves them."""
    rows = [bytearray(width) for _ in range(height)]
    x = y = at = 0
    while at + 1 < len(data) and y < height:
        count, value = data[at], data[at + 1]
        at += 2
        if count:
            for _ in range(count):
                if x < width:
                    rows[y][x] = value
                x += 1
        elif value == 0:      # end of line
            x, y = 0, y + 1
        elif value == 1:      # end of bitmap
            break
        elif value == 2:      # delta: right and up
            x, y = x + data[at], y + data[at + 1]
            at += 2
        else:                 # absolute run, padded to a word
            for v in data[at:at + value]:
                if x < width:
                    rows[y][x] = v
                x += 1
            at += value + (value & 1)
    return rows


def dib_image(dib):
    """An Image of a bitmap resource (a DIB without file header): 8 (plain
    or BI_RLE8), 24 or 32 bits."""
    hsize, width, height, _, bpp, compression, _, _, _, used = struct.unpack_from("<IiiHHIIiiI", dib, 0)
    if compression not in (0, 3) and not (compression == 1 and bpp == 8):
        raise ValueError("unsupported compression %d" % compression)
    colors = used or (1 << bpp if bpp <= 8 else 0)
    pal_off = hsize + (12 if compression == 3 and hsize == 40 else 0)
    palette = [tuple(dib[pal_off + i * 4 + 2 - j] for j in range(3)) for i in range(colors)]
    pix_off = pal_off + colors * 4
    stride = ((width * bpp + 31) // 32) * 4
    img = Image.__new__(Image)
    img.width, img.height = width, abs(height)
    rows = []
    if compression == 1:
        for indices in reversed(rle8_rows(dib[pix_off:], width, img.height)):
            rows.append(b"".join(bytes(palette[i]) for i in indices))
        img.pixels = b"".join(rows)
        return img
    for y in range(img.height):
        src = pix_off + (img.height - 1 - y if height > 0 else y) * stride
        row = bytearray()
        for x in range(width):
            if bpp == 8:
                row += bytes(palette[dib[src + x]])
            else:
                i = src + x * (bpp // 8)
                row += bytes((dib[i + 2], dib[i + 1], dib[i]))
        rows.append(bytes(row))
    img.pixels = b"".join(rows)
    return img


def exe_bitmap(path, bitmap_id):
    dib = pe_resource(path, 2, bitmap_id)
    return dib_image(dib) if dib else None


def exe_icons(path, group_id=1):
    """The 32-bit images of icon group group_id of a PE file, as
    {(width, height): [0xAARRGGBB, ...]} with the top row first."""
    group = pe_resource(path, 14, group_id)
    icons = {}
    for i in range(struct.unpack_from("<H", group, 4)[0]):
        icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)[7]
        dib = pe_resource(path, 3, icon_id)
        width, height, _, bits = struct.unpack_from("<iiHH", dib, 4)
        height //= 2  # the colour image above the mask
        if bits != 32:
            continue
        rows = [struct.unpack_from("<%dI" % width, dib, 40 + y * width * 4) for y in range(height)]
        icons[(width, height)] = [v for row in reversed(rows) for v in row]
    return icons


def x_window_icons(display, title):
    """The icons the X windows titled exactly title carry for a taskbar
    (_NET_WM_ICON, which Wine fills from WM_SETICON), one dict per window
    as exe_icons gives them."""
    env = dict(os.environ, DISPLAY=display)
    found = subprocess.run(["xdotool", "search", "--name", "^%s$" % title], env=env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
    windows = []
    for wid in found.stdout.split():
        out = subprocess.run(["xprop", "-id", wid, "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"], env=env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True).stdout
        nums = [int(v) for v in out.partition("=")[2].replace(",", " ").split() if v.isdigit()]
        icons, i = {}, 0
        while i + 2 <= len(nums):
            width, height = nums[i], nums[i + 1]
            icons[(width, height)] = nums[i + 2:i + 2 + width * height]
            i += 2 + width * height
        windows.append(icons)
    return windows


def files_in(path):
    """Names of the plain files in a folder (none when it is missing)."""
    if not os.path.isdir(path):
        return []
    return sorted(n for n in os.listdir(path) if os.path.isfile(os.path.join(path, n)))


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


# ---------------------------------------------------------------- the installer

class Installer:
    """One run of the installer: the process, and its dialog read through the probe."""

    def __init__(self, wine, installer_exe, probe_exe, output_path):
        self.wine = wine
        self.probe_exe = probe_exe
        self.output_path = output_path
        self.proc = wine.start([installer_exe], output_path)
        self.state = None

    def probe(self, *args, timeout=120):
        return probe(self.wine, self.probe_exe, *args, timeout=timeout)

    def wait_open(self, limit_ms=60000):
        self.state = self.probe("wait-open", limit_ms)
        return self.state if self.state.get("window") == 1 else None

    def refresh(self):
        self.state = self.probe("state")
        return self.state

    def screen(self, x, y):
        ox, oy = self.state["origin"]
        return ox + x, oy + y

    def click(self, x, y):
        sx, sy = self.screen(x, y)
        click(self.wine.display, sx, sy)

    def key(self, *names):
        key(self.wine.display, *names)

    def shot(self, path):
        ox, oy = self.state["origin"]
        return screenshot(self.wine.display, path, (ox, oy) + CLIENT_SIZE)

    def wait_exit(self, timeout=30):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        stop_process(self.proc)

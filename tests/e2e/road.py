#!/usr/bin/env python3
"""The road of one typical run, walked through the real program on a real X display.

    road.py PROGRAM

Runs on the display in DISPLAY, under a window manager. Starts PROGRAM with a runtime directory of its
own, drives it with real pointer and key events (xdotool, through XTest) at the places where the two
windows put their widgets, and checks what can be seen from outside: the window list of the window manager,
titles, sizes and places (xprop, xwininfo) and screenshots (import). Every check that waits for a
look polls screenshots until two in a row agree and show it, within a deadline. When
KELVARO_SCREENSHOT_DIR is set, pictures of both windows in use are saved there.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

TITLE = "Kelvaro室"
WARNING_TITLE = "Ostrel提醒您"
DEADLINE = 10.0  # seconds for any one change to show
TOOL_ENV = dict(os.environ, LC_ALL="C.UTF-8")


class Failure(Exception):
    pass


def px(twips):
    """Twips to pixels, 15 twips a pixel."""
    return twips / 15.0


# ---------------------------------------------------------------------------------------------------
# Places, in pixels from the top-left of the client area, worked out from the places the windows give
# their widgets (in twips, children relative to the frame that holds them).


def place(*offsets_and_size):
    """Sum of (left, top) offsets in twips, the last pair being the widget's own size: a rectangle."""
    *offsets, (width, height) = offsets_and_size
    left = sum(o[0] for o in offsets)
    top = sum(o[1] for o in offsets)
    return (px(left), px(top), px(width), px(height))


# The quadrat window.
Q_CLIENT = (1059, 700)
Q_FRAME1 = (360, 8280)
Q_FRAME2 = (13320, 240)
Q_FRAME3 = (240, 1320)
Q_FRAME4 = (240, 4320)
Q_PLOT = (round(px(360)) + 2, round(px(240)) + 2, 853, 517)  # drawing area, inside the 2-pixel sunken border
Q_BUTTON = {
    "多": place(Q_FRAME1, (11880, 480), (615, 495)),
    "种群密度": place(Q_FRAME1, (10440, 1200), (2055, 375)),  # Text1, the density box
    "五点取样法": place(Q_FRAME2, Q_FRAME3, (240, 600), (1455, 465)),
    "抽取样方": place(Q_FRAME2, Q_FRAME3, (240, 1560), (1335, 495)),
    "清除样方": place(Q_FRAME2, Q_FRAME3, (240, 2280), (1335, 495)),
    "小样方": place(Q_FRAME2, Q_FRAME4, (165, 1437), (1380, 315)),
    "标志重捕法": place(Q_FRAME2, (240, 8280), (1695, 615)),
}
# The legend circles, species 0 to 9, and the species colours (written 0x00BBGGRR in the program, here RGB).
Q_LEGEND = [place(Q_FRAME1, (left, top), (375, 375))
            for top, lefts in ((480, (240, 2040, 3870, 5685, 7485)), (1200, (240, 2055, 3870, 5685, 7485)))
            for left in lefts]
SPECIES_RGB = [(0xFF, 0x00, 0x00), (0xFF, 0x80, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0xFF),
               (0xFF, 0xC0, 0xFF), (0xC0, 0xC0, 0x00), (0x80, 0x40, 0x00), (0x80, 0x80, 0x80),
               (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF)]

# Quadrats per size: columns, rows, and the rectangle (in drawing-area pixels) of the quadrat in
# column c and row r. The shapes stray by up to 40 twips (under 3 pixels) from these formulas.
QUADRATS = {
    "small": (15, 9, lambda c, r: (px(15 + 853 * c), px(60 + 868 * r), px(795), px(795))),
    "medium": (10, 6, lambda c, r: (px(30 + 1277 * c), px(30 + 1305 * r), px(1245), px(1230))),
}
# Grid lines inside the drawing area: (vertical lines' x, horizontal lines' y), in pixels.
GRIDS = {
    "small": ([55 + 56.9 * k for k in range(14)], [1 + 58 * k for k in range(9)]),
    "medium": ([1 + 85 * k for k in range(11)], [1 + 86.4 * k for k in range(6)]),
    "large": ([2 + 170 * k for k in range(6)], [2 + 171.5 * k for k in range(4)]),
}

# The mark-recapture window.
M_CLIENT = (1094, 750)
M_FRAME1 = (240, 120)
M_FRAME2 = (240, 8520)
M_BUTTON = {name: place((left, 10440), (width, 495)) for name, left, width in (
    ("初始化", 240, 1095), ("第一次捕蝶", 1440, 1095), ("标记蝴蝶", 3720, 1095),
    ("放回蝴蝶", 4920, 1095), ("第二次捕蝶", 6120, 1095), ("样方法模拟", 13440, 1335))}
FIELD_COLUMNS = (120, 765, 1410, 2055, 2700, 3345, 3990, 4635, 5288, 5934, 6580, 7226, 7872, 8518, 9164,
                 9810, 10455, 11100, 11745, 12390, 13035, 13680, 14325, 15000)
# The 408 field cells by grid position (row, column), each 615 x 495, rows 465 apart.
FIELD_CELLS = {(r, c): place(M_FRAME1, (left, 240 + 465 * r), (615, 495))
               for r in range(17) for c, left in enumerate(FIELD_COLUMNS)}
SLOT_TABLE = (
    (0, 51, 2, 28, 4, 66, 46, 38, 44, 53, 40, 10, 11, 42, 56, 14, 15, 12, 17, 22, 43, 60, 32, 54),
    (18, 41, 16, 52, 47, 31, 23, 24, 25, 26, 33, 3, 27, 20, 29, 9, 37, 1, 5, 35, 6, 19, 36, 7),
    (64, 49, 65, 61, 48, 39, 45, 59, 58, 57, 8, 70, 13, 62, 55, 34, 50, 71, 69, 21, 68, 63, 30, 67),
)
SLOT_LEFT_EXCEPTIONS = {(0, 1): 720, (0, 5): 3360, (0, 9): 5880, (0, 14): 9120, (0, 20): 12960,
                        (0, 21): 13560, (1, 3): 2040}


def slot_left(r, c):
    if (r, c) in SLOT_LEFT_EXCEPTIONS:
        return SLOT_LEFT_EXCEPTIONS[(r, c)]
    return 14880 if c == 23 else 120 + 641 * c


# The 72 catch slots by slot index.
SLOTS = {SLOT_TABLE[r][c]: place(M_FRAME2, (slot_left(r, c), (360, 780, 1200)[r]), (615, 495))
         for r in range(3) for c in range(24)}

BLANK, BUTTERFLY, MARKED = "blank", "butterfly", "marked"

# Captions on white read for their strokes: "植株大小设置" (Label3 of the quadrat window) and "重捕标记数"
# (Label1 of the mark-recapture window, whose right end Text4 covers).
Q_CAPTION = place(Q_FRAME2, (555, 360), (1605, 330))
M_CAPTION = place((11160, 10560), (12240 - 11160, 375))


# ---------------------------------------------------------------------------------------------------
# The X side: tools, windows, screenshots, input.


def tool(*args, timeout=30):
    try:
        result = subprocess.run(args, env=TOOL_ENV, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"{' '.join(args)} did not finish within {timeout} s")
    if result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed: {result.stderr.decode(errors='replace').strip()}")
    return result.stdout


def xprop(window, prop):
    target = ("-root",) if window == "root" else ("-id", str(window))
    out = tool("xprop", *target, prop).decode(errors="replace").strip()
    return None if "not found" in out or "no such atom" in out else out.split("=", 1)[-1].strip()


def client_windows():
    """The windows the window manager manages, in its order."""
    out = tool("xprop", "-root", "_NET_CLIENT_LIST").decode()
    if "#" not in out:
        return []
    return [int(w.strip(), 16) for w in out.split("#", 1)[1].split(",") if w.strip()]


def window_title(window):
    raw = xprop(window, "_NET_WM_NAME")
    if raw is None or not raw.startswith('"'):
        return None
    return raw[1:-1]


def window_pid(window):
    raw = xprop(window, "_NET_WM_PID")
    return int(raw) if raw and raw.isdigit() else None


def program_windows(pid):
    """(window, title) of every managed window of the program."""
    found = []
    for window in client_windows():
        try:
            if window_pid(window) == pid:
                found.append((window, window_title(window)))
        except Failure:
            pass  # gone between the list and the look-up
    return found


def geometry(window):
    info = {}
    target = ("-root",) if window == "root" else ("-id", str(window))
    for line in tool("xwininfo", *target).decode().splitlines():
        key, _, value = line.strip().partition(":")
        info[key] = value.strip()
    return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
            int(info["Width"]), int(info["Height"]))


def screen_size():
    x, y, width, height = geometry("root")
    return width, height


def frame_extents(window):
    """(left, right, top, bottom) of the frame the window manager put around the window."""
    raw = xprop(window, "_NET_FRAME_EXTENTS")
    return tuple(int(v) for v in raw.split(",")) if raw else None


def frame_rect(window):
    """The window with its frame, title bar and border included: (left, top, width, height)."""
    x, y, width, height = geometry(window)
    left, right, top, bottom = frame_extents(window) or (0, 0, 0, 0)
    return x - left, y - top, width + left + right, height + top + bottom


def active_window():
    """The window the window manager has made active, or None. Some window managers give a second
    value, the window active before."""
    now = (xprop("root", "_NET_ACTIVE_WINDOW") or "").split("#")[-1].split(",")[0].strip()
    return int(now, 16) if now.startswith("0x") else None


def work_area():
    """The screen's available area (_NET_WORKAREA of the first desktop): (left, top, width, height)."""
    raw = xprop("root", "_NET_WORKAREA")
    if not raw:
        return (0, 0) + screen_size()
    return tuple(int(v) for v in raw.split(",")[:4])


def placement_complaint(window):
    """None when the window's frame stands centred on the available area to within one pixel, or, on
    an axis where it is larger than the area, with its edge on the area's edge; else what is wrong."""
    if frame_extents(window) is None:
        return "the window manager has not framed the window yet"
    frame = frame_rect(window)
    area = work_area()
    for axis, name in ((0, "horizontally"), (1, "vertically")):
        start, size = frame[axis], frame[axis + 2]
        area_start, area_size = area[axis], area[axis + 2]
        if size <= area_size:
            off = (start + size / 2) - (area_start + area_size / 2)
        else:
            off = start - area_start
        if abs(off) > 1:
            return f"the frame {frame} is {off:+.1f} px off its place {name} on the available area {area}"
    return None


class Shot:
    """A screenshot of one window as RGB rows."""

    def __init__(self, window):
        # Now and then import does not come back (it grabs the server while it reads the window):
        # such a screenshot is taken again.
        for attempt in range(3):
            try:
                data = tool("import", "-silent", "-window", str(window), "-depth", "8", "ppm:-",
                            timeout=5)
                break
            except Failure as failure:
                print(f"   screenshot taken again: {failure}", flush=True)
        else:
            raise Failure(f"no screenshot of window {window} in three tries")
        header = []
        pos = 0
        while len(header) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            header.append(data[pos:end])
            pos = end
        if header[0] != b"P6" or header[3] != b"255":
            raise Failure(f"unexpected screenshot format {header}")
        self.width, self.height = int(header[1]), int(header[2])
        self.data = data[pos + 1:pos + 1 + self.width * self.height * 3]

    def rgb(self, x, y):
        i = (y * self.width + x) * 3
        return self.data[i], self.data[i + 1], self.data[i + 2]

    def region(self, left, top, width, height):
        """The pixels of a rectangle as a list of rows of (r, g, b)."""
        left, top, width, height = round(left), round(top), round(width), round(height)
        rows = []
        for y in range(top, top + height):
            i = (y * self.width + left) * 3
            row = self.data[i:i + width * 3]
            rows.append([(row[k], row[k + 1], row[k + 2]) for k in range(0, len(row), 3)])
        return rows


def pointer_to(x, y):
    """Moves the pointer and waits until it is there (mousemove --sync never returns when the pointer
    is there already)."""
    where = tool("xdotool", "getmouselocation").decode().split()
    if where[:2] != [f"x:{x}", f"y:{y}"]:
        tool("xdotool", "mousemove", "--sync", str(x), str(y))


def click(window, rect, at=None, double=False):
    """A real pointer click at the centre of rect (client pixels), or at (dx, dy) inside it."""
    wx, wy, _, _ = geometry(window)
    left, top, width, height = rect
    dx, dy = at if at else (width / 2, height / 2)
    pointer_to(round(wx + left + dx), round(wy + top + dy))
    if double:
        tool("xdotool", "click", "--repeat", "2", "--delay", "80", "1")
    else:
        tool("xdotool", "click", "1")


def click_option(window, rect):
    """Options and check boxes are chosen by a click on their indicator at the left end."""
    click(window, rect, at=(8, rect[3] / 2))


def wait_until(what, probe, timeout=DEADLINE):
    """Polls probe() until it gives (state, None) twice in a row with the same state; returns the state.
    probe gives (state, complaint) where complaint says why the state is not yet the one awaited."""
    deadline = time.monotonic() + timeout
    previous = None
    complaint = "nothing seen"
    while True:
        state, complaint = probe()
        if complaint is None:
            if previous is not None and previous == state:
                return state
            previous = state
        else:
            previous = None
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not seen within {timeout:.0f} s; last seen: {complaint}")
        time.sleep(0.05)


# ---------------------------------------------------------------------------------------------------
# Reading the looks.


def is_grey(p, tolerance=24):
    r, g, b = p
    return abs(r - 128) <= tolerance and abs(g - 128) <= tolerance and abs(b - 128) <= tolerance \
        and max(r, g, b) - min(r, g, b) <= 8


def is_black(p):
    return p[0] < 80 and p[1] < 80 and p[2] < 80


def near(p, q, tolerance=8):
    return all(abs(a - b) <= tolerance for a, b in zip(p, q))


def hatch_density(rows):
    """Downward diagonal hatching of one-pixel lines: the share of grey pixels continued down-right
    whose right and lower neighbours are not grey. Hatching gives about one in eight, grey dots (blobs)
    about none. Where grey dots cover the area, hatching cannot show: the share is taken of the rest,
    and None is given when little is left."""
    lines = covered = 0
    for y in range(len(rows) - 1):
        row, below = rows[y], rows[y + 1]
        for x in range(len(row) - 1):
            if is_grey(row[x]):
                right, down = is_grey(row[x + 1]), is_grey(below[x])
                if right and down:
                    covered += 1
                elif is_grey(below[x + 1]) and not right and not down:
                    lines += 1
    area = (len(rows) - 1) * (len(rows[0]) - 1)
    return lines / (area - covered) if area - covered >= 0.3 * area else None


def quadrat_state(shot, size):
    """For each quadrat of a size: hatched, clear, or partly hatched (a look no quadrat has)."""
    columns, rows, rect_of = QUADRATS[size]
    state = {}
    for r in range(rows):
        for c in range(columns):
            left, top, width, height = rect_of(c, r)
            inset = 4
            x0, y0 = round(Q_PLOT[0] + left) + inset, round(Q_PLOT[1] + top) + inset
            w = min(round(width) - 2 * inset, Q_PLOT[0] + Q_PLOT[2] - x0)
            h = min(round(height) - 2 * inset, Q_PLOT[1] + Q_PLOT[3] - y0)
            quarters = [shot.region(x0 + qx * (w // 2), y0 + qy * (h // 2), w // 2, h // 2)
                        for qx in (0, 1) for qy in (0, 1)]
            densities = [d for d in map(hatch_density, quarters) if d is not None]
            if densities and all(d > 0.06 for d in densities):
                state[(r, c)] = "hatched"
            elif all(d < 0.02 for d in densities):
                state[(r, c)] = "clear"
            else:
                state[(r, c)] = "partly hatched " + ",".join(f"{d:.3f}" for d in densities)
    return state


def plot_grid(shot):
    """Which grid picture the plot shows: a name of GRIDS, 'none' for no lines at all, or a description."""
    x0, y0, width, height = Q_PLOT
    rows = shot.region(x0, y0, width, height)
    column_black = [sum(is_black(rows[y][x]) for y in range(height)) / height for x in range(width)]
    row_black = [sum(is_black(p) for p in rows[y]) / width for y in range(height)]

    def lines(profile):
        found, run = [], []
        for i, value in enumerate(profile):
            if value > 0.5:
                run.append(i)
            elif run:
                found.append(sum(run) / len(run))
                run = []
        if run:
            found.append(sum(run) / len(run))
        return found

    vertical, horizontal = lines(column_black), lines(row_black)
    if not vertical and not horizontal:
        return "none"

    def matches(found, expected, extent):
        inner = [e for e in expected if 1.5 < e < extent - 1.5]
        inner_found = [f for f in found if 1.5 < f < extent - 1.5]
        return len(inner) == len(inner_found) and all(abs(e - f) <= 2 for e, f in zip(inner, inner_found))

    for name, (xs, ys) in GRIDS.items():
        if matches(vertical, xs, width) and matches(horizontal, ys, height):
            return name
    return (f"unknown grid: vertical lines at {[round(v) for v in vertical]}, "
            f"horizontal at {[round(h) for h in horizontal]}")


def dot_colours(shot):
    """The species whose colour shows as dots on the plot: pixels of that colour whose four neighbours
    have it too (hatch lines, one pixel wide, have none)."""
    x0, y0, width, height = Q_PLOT
    rows = shot.region(x0, y0, width, height)
    counts = [0] * 10
    for y in range(1, height - 1):
        row = rows[y]
        for x in range(1, width - 1):
            p = row[x]
            if p[0] == p[1] == p[2] and p[0] in (0, 255):
                continue  # grid and background
            for k, colour in enumerate(SPECIES_RGB):
                if near(p, colour) and near(row[x - 1], colour) and near(row[x + 1], colour) \
                        and near(rows[y - 1][x], colour) and near(rows[y + 1][x], colour):
                    counts[k] += 1
                    break
    return {k for k in range(10) if counts[k] >= 20}


def legend_mismatches(shot):
    wrong = []
    for k, (left, top, width, height) in enumerate(Q_LEGEND):
        p = shot.rgb(round(left + width / 2), round(top + height / 2))
        if not near(p, SPECIES_RGB[k]):
            wrong.append(f"legend {k} shows {p}, not {SPECIES_RGB[k]}")
    return wrong


def caption_complaint(shot, rect):
    """None when a black caption on white is written in crisp strokes from the top of its box: at least
    60 % of its text pixels near black (darker than #606060), its first text row at most 3 pixels
    below the top of the box; else what is seen."""
    text = black = 0
    first_row = None
    for y, row in enumerate(shot.region(*rect)):
        for p in row:
            if min(p) < 255 - 24:
                text += 1
                black += max(p) < 0x60
                first_row = y if first_row is None else first_row
    if text < 30:
        return f"a caption of {text} text pixels only"
    if black < 0.6 * text:
        return f"{black} of {text} text pixels of the caption near black ({100 * black // text} %)"
    if first_row > 3:
        return f"the caption's first text row {first_row} px below the top of its box"
    return None


def cell_look(shot, rect, inset_top, inset_bottom):
    """blank, butterfly or marked, from the colours inside a cell or slot; anything else is described."""
    left, top, width, height = rect
    x0, y0 = round(left) + 2, round(top) + inset_top
    rows = shot.region(x0, y0, round(width) - 5, inset_bottom - inset_top)
    blue = red = dark = 0
    red_rows = []
    for y, row in enumerate(rows):
        for r, g, b in row:
            if b > 120 and b > r + 50 and b > g + 30:
                blue += 1
            elif r > 150 and g < 90 and b < 90:
                red += 1
                red_rows.append(y)
            elif r + g + b < 300:
                dark += 1
    area = len(rows) * len(rows[0])
    if blue == 0 and red == 0 and dark == 0:
        return BLANK
    if blue > area / 5:
        if red == 0:
            return BUTTERFLY
        # The mark is on a hind wing: in the lower half of the picture (31 pixels high).
        if red >= 4 and sum(red_rows) / len(red_rows) + inset_top > 31 / 2:
            return MARKED
    return f"unknown look (blue {blue}, red {red}, dark {dark} of {area} pixels)"


def field_looks(shot):
    # Rows are 31 pixels apart and the cells 33 high: the top 2 pixels of a cell may lie under the
    # row above.
    return {pos: cell_look(shot, rect, 2, 30) for pos, rect in FIELD_CELLS.items()}


def slot_looks(shot):
    # Slot rows are 28 pixels apart: only the band from 5 to 28 pixels below a slot's top is its own.
    return {i: cell_look(shot, rect, 5, 28) for i, rect in SLOTS.items()}


def odd_looks(looks):
    odd = {k: v for k, v in looks.items() if v not in (BLANK, BUTTERFLY, MARKED)}
    return f"{len(odd)} cells of unknown look, e.g. {next(iter(odd.items()))}" if odd else None


# ---------------------------------------------------------------------------------------------------
# The road.


class Road:
    def __init__(self, program, shots_dir, arguments=()):
        self.program = program
        self.shots_dir = shots_dir
        self.runtime = tempfile.mkdtemp(prefix="kelvaro-e2e-")
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        env.pop("QT_QPA_PLATFORM", None)
        self.process = subprocess.Popen([program, *arguments], env=env)
        self.pid = self.process.pid
        self.screen = screen_size()
        self.step = "start"
        self.started = time.monotonic()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def say(self, step):
        self.step = step
        print(f"-- {time.monotonic() - self.started:5.1f} s  {step}", flush=True)

    def save(self, window, name):
        if self.shots_dir:
            os.makedirs(self.shots_dir, exist_ok=True)
            tool("import", "-silent", "-window", str(window), os.path.join(self.shots_dir, name))

    # The one open window of the program and the message boxes.

    def main_window(self, client, previous=None):
        """Waits for exactly one program window titled with the window title, of the client size; none
        else may be open. previous, when given, must be gone (a switch makes a new window)."""

        def probe():
            if self.process.poll() is not None:
                raise Failure(f"the program ended with exit code {self.process.returncode}")
            windows = program_windows(self.pid)
            if len(windows) != 1:
                return None, f"{len(windows)} windows open: {windows}"
            window, title = windows[0]
            if window == previous:
                return None, "the previous window is still open"
            if title != TITLE:
                return None, f"the window is titled {title!r}"
            size = geometry(window)[2:]
            if size != client:
                return None, f"client area {size[0]} x {size[1]}, not {client[0]} x {client[1]}"
            return window, None

        window = wait_until(f"one window {TITLE!r} of {client[0]} x {client[1]}", probe)
        self.check_frame(window, client)
        return window

    def check_frame(self, window, client):
        # Centred with its frame, to within one pixel: the place is waited for, since the window is
        # placed again once the window manager has framed it.
        wait_until("the window's frame centred on the screen",
                   lambda: (frame_rect(window), placement_complaint(window)))
        hints = tool("xprop", "-id", str(window), "WM_NORMAL_HINTS").decode()
        fixed = f"minimum size: {client[0]} by {client[1]}" in hints and \
            f"maximum size: {client[0]} by {client[1]}" in hints
        if not fixed:
            raise Failure(f"the window can be resized: {hints.strip()}")
        actions = xprop(window, "_NET_WM_ALLOWED_ACTIONS") or ""
        if "MAXIMIZE" in actions or "_NET_WM_ACTION_MINIMIZE" not in actions:
            raise Failure(f"the window should have a minimise box and no maximise box: {actions}")

    def message_box(self, owner):
        """Waits for a message box over owner, active, and gives (window, title)."""

        def probe():
            boxes = [(w, t) for w, t in program_windows(self.pid) if w != owner]
            if len(boxes) != 1:
                return None, f"{len(boxes)} windows besides the main window"
            if active_window() != boxes[0][0]:
                return None, "the message box does not have the focus"
            return boxes[0], None

        return wait_until("a message box", probe)

    def dismiss(self, box, owner):
        tool("xdotool", "key", "Return")

        def probe():
            windows = [w for w, _ in program_windows(self.pid)]
            return (None, "the message box is still open") if box in windows else (windows, None)

        windows = wait_until("the message box closed by Return", probe)
        if windows != [owner]:
            raise Failure(f"after the message box the open windows are {windows}")

    def key_to(self, window, key):
        """Presses a key once the window has the focus back (a message box has just closed)."""

        def active():
            now = active_window()
            return (window, None) if now == window else (None, f"the active window is {now}")

        wait_until("the window active again", active)
        tool("xdotool", "key", key)

    def has_information_icon(self, box):
        shot = Shot(box)
        blue = 0
        for y in range(shot.height):
            for x in range(shot.width // 3):
                r, g, b = shot.rgb(x, y)
                if b > r + 40:
                    blue += 1
        return blue >= 30

    def warning(self, owner, press, what):
        """press() must bring up the warning box, which is then closed with Return."""
        press()
        box, title = self.message_box(owner)
        if title != WARNING_TITLE:
            raise Failure(f"{what}: the warning box is titled {title!r}, not {WARNING_TITLE!r}")
        found = tool("xdotool", "search", "--onlyvisible", "--name", f"^{WARNING_TITLE}$").split()
        if [int(w) for w in found] != [box]:
            raise Failure(f"{what}: xdotool finds the windows {found} by the warning title, not {box}")
        if not self.has_information_icon(box):
            raise Failure(f"{what}: the warning box shows no information icon")
        self.dismiss(box, owner)

    # The quadrat window.

    def quadrat_start_state(self, window):
        def probe():
            shot = Shot(window)
            grid = plot_grid(shot)
            if grid != "medium":
                return None, f"the plot shows {grid}, not the medium grid"
            dots = dot_colours(shot)
            if dots:
                return None, f"dots of species {sorted(dots)} on the plot"
            hatched = {k: v for k, v in quadrat_state(shot, "medium").items() if v != "clear"}
            if hatched:
                return None, f"quadrats on the plot: {hatched}"
            wrong = legend_mismatches(shot)
            if wrong:
                return None, "; ".join(wrong)
            return "start", None

        wait_until("the quadrat window's start state: medium grid, no dots, no quadrats", probe)

    def quadrat_road(self):
        self.say("start: the quadrat window")
        q = self.main_window(Q_CLIENT)
        self.quadrat_start_state(q)
        wait_until('the caption "植株大小设置"', lambda: ("crisp", caption_complaint(Shot(q), Q_CAPTION)))

        self.say('"多": dots of the ten colours and five hatched medium quadrats')
        click(q, Q_BUTTON["多"])

        def after_many():
            shot = Shot(q)
            dots = dot_colours(shot)
            if dots != set(range(10)):
                return None, f"dots of species {sorted(dots)} only"
            grid = plot_grid(shot)
            if grid != "medium":
                return None, f"the plot shows {grid}"
            state = quadrat_state(shot, "medium")
            hatched = sorted(k for k, v in state.items() if v == "hatched")
            odd = {k: v for k, v in state.items() if v not in ("hatched", "clear")}
            if odd or len(hatched) != 5:
                return None, f"hatched medium quadrats {hatched}, odd ones {odd}"
            return tuple(hatched), None

        wait_until('"多"', after_many)
        self.save(q, "quadrat-window.png")

        self.say('"清除样方": no quadrat left, the dots stay')
        click(q, Q_BUTTON["清除样方"])

        def cleared():
            shot = Shot(q)
            state = quadrat_state(shot, "medium")
            left = {k: v for k, v in state.items() if v != "clear"}
            if left:
                return None, f"quadrats still hatched: {left}"
            dots = dot_colours(shot)
            if dots != set(range(10)):
                return None, f"dots of species {sorted(dots)} only"
            return "cleared", None

        wait_until('"清除样方"', cleared)

        self.say('"小样方": the 1 m grid, no quadrat')
        click_option(q, Q_BUTTON["小样方"])

        def small_grid():
            shot = Shot(q)
            grid = plot_grid(shot)
            if grid != "small":
                return None, f"the plot shows {grid}"
            left = {k: v for k, v in quadrat_state(shot, "small").items() if v != "clear"}
            if left:
                return None, f"small quadrats hatched: {left}"
            return "small", None

        wait_until('"小样方"', small_grid)

        self.say('"五点取样法", "抽取样方": five small quadrats in a five-point pattern')
        click_option(q, Q_BUTTON["五点取样法"])
        click(q, Q_BUTTON["抽取样方"])

        def five_points():
            shot = Shot(q)
            state = quadrat_state(shot, "small")
            hatched = sorted(k for k, v in state.items() if v == "hatched")
            odd = {k: v for k, v in state.items() if v not in ("hatched", "clear")}
            if odd or len(hatched) != 5:
                return None, f"hatched small quadrats {hatched}, odd ones {odd}"
            top, left = hatched[0]
            pattern = sorted([(top, left), (top, left + 4), (top + 2, left + 2), (top + 4, left),
                              (top + 4, left + 4)])
            if hatched != pattern or not (0 <= top <= 4 and 0 <= left <= 9):
                return None, f"hatched small quadrats {hatched}: not the five points of a 5 x 5 block"
            if plot_grid(shot) != "small":
                return None, "the small grid is gone"
            return tuple(hatched), None

        wait_until('"五点取样法" then "抽取样方"', five_points)
        self.save(q, "quadrat-window-five-point.png")

        self.say("double click on the density box: the report box")
        click(q, Q_BUTTON["种群密度"], double=True)
        box, title = self.message_box(q)
        if title == WARNING_TITLE:
            raise Failure("the plant total comes in a warning box, not in a plain report")
        if self.has_information_icon(box):
            raise Failure("the report of the plant total shows an icon")
        self.dismiss(box, q)
        return q

    # The mark-recapture window.

    def looks(self, window):
        shot = Shot(window)
        return field_looks(shot), slot_looks(shot)

    def wait_looks(self, window, what, accept):
        """Waits for field and catch box looks that accept(field, slots) takes (None when it does)."""

        def probe():
            field, slots = self.looks(window)
            complaint = odd_looks(field) or odd_looks(slots) or accept(field, slots)
            return (tuple(sorted(field.items())), tuple(sorted(slots.items()))), complaint

        field, slots = wait_until(what, probe)
        return dict(field), dict(slots)

    @staticmethod
    def cells(looks, look):
        return {k for k, v in looks.items() if v == look}

    def mark_recapture_road(self, q):
        self.say('"标志重捕法": the mark-recapture window, a butterfly in every cell and slot')
        click(q, Q_BUTTON["标志重捕法"])
        m = self.main_window(M_CLIENT, previous=q)
        every = lambda field, slots: None if set(field.values()) == {BUTTERFLY} and \
            set(slots.values()) == {BUTTERFLY} else \
            f"{len(self.cells(field, BUTTERFLY))} cells and {len(self.cells(slots, BUTTERFLY))} slots " \
            "with a butterfly"
        self.wait_looks(m, "the start state", every)
        wait_until('the caption "重捕标记数"', lambda: ("crisp", caption_complaint(Shot(m), M_CAPTION)))

        self.say('"第一次捕蝶" before "初始化": refused with a warning')
        self.warning(m, lambda: click(m, M_BUTTON["第一次捕蝶"]), '"第一次捕蝶" before "初始化"')
        self.wait_looks(m, "the start state after the refused catch", every)

        # The click leaves the focus on the button; Enter and Space press it again, and the warning of
        # the refused catch is the proof of each press.
        self.say('"第二次捕蝶" before a first catch, by a click, then by Enter and by Space: three warnings')
        self.warning(m, lambda: click(m, M_BUTTON["第二次捕蝶"]), '"第二次捕蝶" clicked')
        for key in ("Return", "space"):
            self.warning(m, lambda key=key: self.key_to(m, key), f'"第二次捕蝶" by the key {key}')
        self.wait_looks(m, "the start state after the refused catches", every)

        self.say('"初始化": PopulationSize butterflies, all slots blank')
        click(m, M_BUTTON["初始化"])

        def initialised(field, slots):
            n = len(self.cells(field, BUTTERFLY))
            if not 151 <= n <= 407 or self.cells(field, MARKED):
                return f"{n} butterflies and {len(self.cells(field, MARKED))} marked ones in the field"
            if set(slots.values()) != {BLANK}:
                return f"{len(self.cells(slots, BLANK))} blank slots"
            return None

        field, _ = self.wait_looks(m, '"初始化"', initialised)
        population = self.cells(field, BUTTERFLY)
        print(f"   population: {len(population)} butterflies")

        self.say('"标记蝴蝶" before a first catch: refused with a warning')
        self.warning(m, lambda: click(m, M_BUTTON["标记蝴蝶"]), '"标记蝴蝶" before "第一次捕蝶"')

        k = 28  # the first-catch size the window starts with
        self.say(f'"第一次捕蝶": {k} cells blank more, {k} butterflies in slots 0 to {k - 1}')
        click(m, M_BUTTON["第一次捕蝶"])

        def first_catch(field, slots):
            shown = self.cells(field, BUTTERFLY)
            if self.cells(field, MARKED) or not shown <= population or len(population - shown) != k:
                return f"{len(population - shown)} of the population gone from the field"
            wanted = {i: BUTTERFLY if i < k else BLANK for i in range(72)}
            if slots != wanted:
                return f"slots with a butterfly: {sorted(self.cells(slots, BUTTERFLY))}"
            return None

        field, _ = self.wait_looks(m, '"第一次捕蝶"', first_catch)
        caught = population - self.cells(field, BUTTERFLY)

        self.say(f'"标记蝴蝶": the {k} caught butterflies marked in the catch box')
        click(m, M_BUTTON["标记蝴蝶"])

        def marked(field_now, slots):
            if field_now != field:
                return "the field changed"
            wanted = {i: MARKED if i < k else BLANK for i in range(72)}
            return None if slots == wanted else f"marked slots: {sorted(self.cells(slots, MARKED))}"

        self.wait_looks(m, '"标记蝴蝶"', marked)

        # "标记蝴蝶" is disabled now: a press does nothing, and the release that follows is taken (no
        # message box blocks the window).
        self.say(f'"标记蝴蝶" once more (disabled), "放回蝴蝶": catch box blank, {k} marked in the field')
        click(m, M_BUTTON["标记蝴蝶"])
        click(m, M_BUTTON["放回蝴蝶"])

        def released(field, slots):
            if self.cells(field, MARKED) != caught or self.cells(field, BUTTERFLY) != population - caught:
                return (f"{len(self.cells(field, MARKED))} marked and {len(self.cells(field, BUTTERFLY))} "
                        "plain butterflies in the field")
            return None if set(slots.values()) == {BLANK} else "the catch box is not blank"

        before = self.wait_looks(m, '"放回蝴蝶"', released)
        if len(program_windows(self.pid)) != 1:
            raise Failure("a message box came up for the disabled \"标记蝴蝶\"")

        second = 48  # the second-catch size the window starts with
        for press in range(1, 4):
            self.say(f'"第二次捕蝶" #{press}: {second} butterflies out of the field and in the catch box')
            click(m, M_BUTTON["第二次捕蝶"])

            def second_catch(field, slots, before=before):
                if (field, slots) == before:
                    return "no change yet"
                plain, marked_cells = self.cells(field, BUTTERFLY), self.cells(field, MARKED)
                gone = population - plain - marked_cells
                if not plain | marked_cells <= population or len(gone) != second:
                    return f"{len(gone)} of the population gone from the field"
                if marked_cells != caught - gone or plain != population - caught - gone:
                    return "the field does not show the first catch marked and the second catch taken out"
                full = {i for i in range(second)}
                if self.cells(slots, BUTTERFLY) | self.cells(slots, MARKED) != full:
                    return f"slots with a butterfly: {sorted(set(slots) - self.cells(slots, BLANK))}"
                if len(self.cells(slots, MARKED)) != len(gone & caught):
                    return (f"{len(self.cells(slots, MARKED))} marked in the catch box, but "
                            f"{len(gone & caught)} marked butterflies left the field")
                return None

            before = self.wait_looks(m, f'"第二次捕蝶" #{press}', second_catch)
            print(f"   recaught marked: {len(self.cells(before[1], MARKED))}")
        self.save(m, "mark-recapture-window.png")
        return m

    def back_and_close(self, m):
        self.say('"样方法模拟": a fresh quadrat window')
        click(m, M_BUTTON["样方法模拟"])
        q = self.main_window(Q_CLIENT, previous=m)
        self.quadrat_start_state(q)

        self.say("the close box ends the program with exit code 0")
        self.click_close_box(q)
        deadline = time.monotonic() + DEADLINE
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                raise Failure(f"the program still runs {DEADLINE:.0f} s after the close box")
            time.sleep(0.05)
        if self.process.returncode != 0:
            raise Failure(f"the program ended with exit code {self.process.returncode}")

    def click_close_box(self, window):
        """Finds the close box at the right end of the title bar: the first run of columns from the right
        whose pixels differ from the title bar's own (its background runs the same in every column)."""
        x, y, width, height = geometry(window)
        left, right, top, bottom = (int(v) for v in xprop(window, "_NET_FRAME_EXTENTS").split(","))
        if top < 8:
            raise Failure(f"the window has no title bar (frame extents {left}, {right}, {top}, {bottom})")
        bar_left, bar_top, bar_width = x - left, y - top, width + left + right
        shot = Shot("root")
        bar = shot.region(bar_left, bar_top, bar_width, top)
        # Between the centred title and the buttons at the right end the title bar is empty.
        reference = [bar[r][bar_width * 3 // 4] for r in range(top)]

        def differs(column):
            return sum(not near(bar[r][column], reference[r], 12) for r in range(top)) >= 2

        column = bar_width - 1 - right - 1
        while column > bar_width * 3 // 4 and not differs(column):
            column -= 1
        end = column
        while column > bar_width * 3 // 4 and differs(column):
            column -= 1
        if end <= bar_width * 3 // 4:
            raise Failure("no close box found in the title bar")
        pointer_to(bar_left + (column + end + 1) // 2, bar_top + top // 2)
        tool("xdotool", "click", "1")


def main():
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} PROGRAM", file=sys.stderr)
        return 2
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: run under an X server with a window manager", file=sys.stderr)
        return 2
    shots_dir = os.environ.get("KELVARO_SCREENSHOT_DIR")
    road = Road(sys.argv[1], os.path.abspath(shots_dir) if shots_dir else None)
    try:
        q = road.quadrat_road()
        m = road.mark_recapture_road(q)
        road.back_and_close(m)
    except Failure as failure:
        print(f"FAIL at {road.step}: {failure}", file=sys.stderr)
        return 1
    finally:
        road.close()
    print("the whole road passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Where the real program's windows stand on a real X display, and that its command line changes nothing.

    window-place.py PROGRAM arguments   started with Qt's own options, the quadrat window shows on the
                                        display, centred, pixel for pixel as started without them
    window-place.py PROGRAM switch      both windows, and each again after a switch, stand with their
                                        frame centred on the available area, or, where the frame is
                                        larger than that area, with the title bar on the screen
    window-place.py PROGRAM states      both windows, asked by keys and by messages to the window manager
                                        to maximise and to go full screen, come back at once: fixed size,
                                        no such state, frame centred, the same pixels as before

Runs on the display in DISPLAY, under a window manager (see with-x-server.sh); the second form is run
on a small screen (1366 x 768) and with QT_SCALE_FACTOR=1.5 as well. The tools, the places of the
buttons and the checks of the frame are those of the road through the program (tests/e2e/road.py).
"""

import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from road import (M_BUTTON, M_CLIENT, Q_BUTTON, Q_CLIENT, TITLE, Failure, Road, Shot,  # noqa: E402
                  active_window, click, frame_rect, geometry, placement_complaint, pointer_to, program_windows,
                  tool, wait_until, work_area, xprop)

# Qt's own options, which the program must not read.
QT_OPTIONS = (("-platform", "offscreen"), ("-reverse",), ("-qwindowgeometry", "300x200+0+0"))


def scale():
    return float(os.environ.get("QT_SCALE_FACTOR", "1") or 1)


def scaled(rect):
    factor = scale()
    return tuple(v * factor for v in rect)


def one_window(road, previous=None):
    """Waits for exactly one program window titled with the window title, not `previous`."""

    def probe():
        if road.process.poll() is not None:
            raise Failure(f"the program ended with exit code {road.process.returncode}")
        windows = program_windows(road.pid)
        if len(windows) != 1 or windows[0][0] == previous or windows[0][1] != TITLE:
            return None, f"windows open: {windows}"
        return windows[0][0], None

    return wait_until(f"one window {TITLE!r}", probe)


def placed(window, what):
    """Waits for the frame's place; then the title bar must lie on the screen, close box included."""
    frame = wait_until(f"{what}: the frame in its place", lambda: (frame_rect(window), placement_complaint(window)))
    left, top, width, _ = frame
    area = work_area()
    if left < area[0] or top < area[1]:
        raise Failure(f"{what}: the title bar of the frame {frame} is off the available area {area}")
    if left + width > area[0] + area[2] and left != area[0]:
        raise Failure(f"{what}: the frame {frame} is wider than the available area {area} "
                      "and not at its left edge")
    print(f"   {what}: frame {frame} on the available area {area}", flush=True)
    return frame


def steady_pixels(window):
    """The client area's pixels once two screenshots in a row agree."""
    return wait_until("a steady picture of the window", lambda: (Shot(window).data, None))


def check_arguments(program):
    reference = Road(program, None)
    try:
        reference.say("started without arguments")
        window = one_window(reference)
        frame = placed(window, "without arguments")
        pixels = steady_pixels(window)
    finally:
        reference.close()
    for arguments in QT_OPTIONS:
        road = Road(program, None, arguments)
        try:
            road.say(f"started with {' '.join(arguments)}")
            window = one_window(road)
            got = placed(window, " ".join(arguments))
            if got != frame:
                raise Failure(f"the frame stands at {got}, not at {frame} as without arguments")
            if steady_pixels(window) != pixels:
                raise Failure("the window does not show pixel for pixel what it shows without arguments")
        finally:
            road.close()


def check_switch(program):
    road = Road(program, None)
    try:
        road.say("start: the quadrat window")
        q = one_window(road)
        placed(q, "quadrat window")
        road.say('"标志重捕法": the mark-recapture window')
        click(q, scaled(Q_BUTTON["标志重捕法"]))
        m = one_window(road, previous=q)
        placed(m, "mark-recapture window")
        # On a scaled screen the button may lie below the screen's edge.
        button = scaled(M_BUTTON["样方法模拟"])
        _, area_top, _, area_height = work_area()
        if geometry(m)[1] + button[1] + button[3] < area_top + area_height:
            road.say('"样方法模拟": the quadrat window again')
            click(m, button)
            q = one_window(road, previous=m)
            placed(q, "quadrat window after a switch")
        else:
            print('   "样方法模拟" lies below the screen: no switch back', flush=True)
    finally:
        road.close()


# What asks the window manager to enlarge the window: its own keys (fluxbox binds Alt+F10 to maximise
# and Alt+F11 to full screen), and messages of the window manager's protocol.
ENLARGING_REQUESTS = (
    ("Alt+F10", lambda window: tool("xdotool", "key", "alt+F10")),
    ("Alt+F11", lambda window: tool("xdotool", "key", "alt+F11")),
    ("a maximise request",
     lambda window: tool("wmctrl", "-i", "-r", str(window), "-b", "add,maximized_vert,maximized_horz")),
    ("a full-screen request", lambda window: tool("wmctrl", "-i", "-r", str(window), "-b", "add,fullscreen")),
)
# The window managers known to enlarge a window of a fixed size on each of these requests; on others a
# request may do nothing, and only the window's coming back is checked.
ENLARGING_WINDOW_MANAGERS = ("fluxbox",)
BACK_WITHIN = 2.0  # seconds


class SizeLog:
    """The sizes the window is given, as its ConfigureNotify events tell them, from now on."""

    def __init__(self, window):
        self.file = tempfile.NamedTemporaryFile(prefix="window-sizes-", suffix=".log")
        self.process = subprocess.Popen(
            ["stdbuf", "-oL", "xev", "-id", str(window), "-event", "structure", "-event", "property"],
            stdout=self.file, stderr=subprocess.DEVNULL)

        # xev listens once it logs a mark set on the window.
        def marked():
            tool("xprop", "-id", str(window), "-f", "_KELVARO_MARK", "8s", "-set", "_KELVARO_MARK", "listening")
            return True, None if "_KELVARO_MARK" in self.text() else "no mark logged"

        wait_until("the size log listens", marked)

    def text(self):
        with open(self.file.name, errors="replace") as log:
            return log.read()

    def sizes(self):
        return [(int(w), int(h)) for w, h in re.findall(r"width (\d+), height (\d+)", self.text())]

    def close(self):
        self.process.kill()
        self.process.wait()
        self.file.close()


def come_back(window, client, what):
    """Waits until the window stands as it did before: its client size, no enlarged state, centred."""

    def probe():
        size = geometry(window)[2:]
        if size != client:
            return None, f"client area {size[0]} x {size[1]}"
        state = xprop(window, "_NET_WM_STATE") or ""
        if "MAXIMIZED" in state or "FULLSCREEN" in state:
            return None, f"_NET_WM_STATE = {state}"
        complaint = placement_complaint(window)
        return (frame_rect(window), complaint)

    return wait_until(f"{what}: back at {client[0]} x {client[1]}, not enlarged, centred", probe, BACK_WITHIN)


def check_enlarging(window, client, name):
    window_manager = os.environ.get("X_WINDOW_MANAGER", "openbox")
    must_enlarge = window_manager in ENLARGING_WINDOW_MANAGERS
    frame = placed(window, name)
    pixels = steady_pixels(window)
    for request, send in ENLARGING_REQUESTS:
        what = f"{name}, {request}"
        wait_until(f"{what}: the window active", lambda: (True, None if active_window() == window else "not active"))
        log = SizeLog(window)
        try:
            send(window)
            started = time.monotonic()
            if must_enlarge:
                wait_until(f"{what}: {window_manager} enlarges the window",
                           lambda: (True, None if any(s != client for s in log.sizes()) else "not enlarged"))
            back = come_back(window, client, what)
            took = time.monotonic() - started
            enlarged = [s for s in log.sizes() if s != client]
        finally:
            log.close()
        if back != frame:
            raise Failure(f"{what}: the frame stands at {back}, not at {frame} as before")
        if steady_pixels(window) != pixels:
            raise Failure(f"{what}: the client area does not show the pixels it showed before")
        given = "enlarged to " + ", ".join(sorted({f"{w} x {h}" for w, h in enlarged})) if enlarged \
            else "not enlarged"
        print(f"   {what}: {given}, back within {took:.2f} s", flush=True)


def check_states(program):
    road = Road(program, None)
    try:
        # The pointer away from the windows, so that nothing shows it hovering.
        pointer_to(0, 0)
        road.say("the quadrat window")
        q = one_window(road)
        check_enlarging(q, Q_CLIENT, "quadrat window")
        road.say('"标志重捕法": the mark-recapture window')
        click(q, Q_BUTTON["标志重捕法"])
        m = one_window(road, previous=q)
        pointer_to(0, 0)
        check_enlarging(m, M_CLIENT, "mark-recapture window")
    finally:
        road.close()


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("arguments", "switch", "states"):
        print(f"usage: {sys.argv[0]} PROGRAM arguments|switch|states", file=sys.stderr)
        return 2
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: run under an X server with a window manager", file=sys.stderr)
        return 2
    program, mode = sys.argv[1], sys.argv[2]
    try:
        if mode == "arguments":
            check_arguments(program)
        elif mode == "switch":
            check_switch(program)
        else:
            check_states(program)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

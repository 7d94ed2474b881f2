#!/usr/bin/env python3
"""Where the real program's windows stand on a real X display, and that its command line changes nothing.

    window-place.py PROGRAM arguments   started with Qt's own options, the quadrat window shows on the
                                        display, centred, pixel for pixel as started without them
    window-place.py PROGRAM switch      both windows, and each again after a switch, stand with their
                                        frame centred on the available area, or, where the frame is
                                        larger than that area, with the title bar on the screen

Runs on the display in DISPLAY, under a window manager (see with-x-server.sh); the second form is run
on a small screen (1366 x 768) and with QT_SCALE_FACTOR=1.5 as well. The tools, the places of the
buttons and the checks of the frame are those of the road through the program (tests/e2e/road.py).
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from road import (M_BUTTON, Q_BUTTON, TITLE, Failure, Road, Shot, click, frame_rect, geometry,  # noqa: E402
                  placement_complaint, program_windows, wait_until, work_area)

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


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("arguments", "switch"):
        print(f"usage: {sys.argv[0]} PROGRAM arguments|switch", file=sys.stderr)
        return 2
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: run under an X server with a window manager", file=sys.stderr)
        return 2
    program, mode = sys.argv[1], sys.argv[2]
    try:
        if mode == "arguments":
            check_arguments(program)
        else:
            check_switch(program)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#pragma once

class QWidget;

// True where the window system draws no title bar around a window and Qt would draw its own, which
// always has a maximise button: on Wayland.
bool windowsNeedTheirOwnTitleBar();

// A frame of the program's own around a window that is about to be shown: a top-level window without
// the window system's decoration, with a title bar in the classic style (the window's icon and caption,
// the minimise and close boxes, no maximise box) above the window's client area, which keeps its fixed
// size. The window becomes its child: its caption and icon show in the title bar, the close box closes
// the window as its own would, and the frame goes with the window. Returns the frame, the top-level
// widget to show.
QWidget *frameWithTitleBar(QWidget *window);

#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window opens: its frame, title bar and border included, centred on the available area of
// the screen. A frame larger than that area has its top-left corner at the area's top-left, so that
// the title bar and the close box stay on the screen and the window can be moved and closed.
QPoint centredFramePlace(const QRect &available, const QSize &frameSize);

// The margins of the frame that the window manager has put around a shown window; none before it
// has framed the window, or where no window manager frames it.
QMargins frameMargins(const QWidget *window);

// Moves a window that is about to be shown to its centred place, taking `expectedFrame` as its
// frame, the best that is known before the window manager frames it (the frame of the window shown
// before it, or none). Once the window is framed and its true frame is known, it is placed again,
// once: a window that the user moves afterwards stays where the user puts it.
void placeCentred(QWidget *window, const QMargins &expectedFrame);

#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>

#include <functional>

class QWidget;
class RandomSource;

// What a window needs of the application frame: the shared random source, the single-instance
// query and the switch to the other window.
struct FrameServices {
    RandomSource &random;
    // True when an earlier copy of the program runs; that copy has then been asked to bring its
    // window to the front, and this copy must end without showing anything.
    std::function<bool()> earlierCopyRuns;
    // Closes the calling window and opens the other one afresh.
    std::function<void()> switchWindow;
};

// The frame both windows share: white background, fixed client size (given in twips), minimise
// and close boxes without a maximise box, the binoculars icon and the window's default font.
void setUpWindowFrame(QWidget *window, int clientWidthTwips, int clientHeightTwips);

// Gives a widget one colour of its own palette.
void setColour(QWidget *widget, QPalette::ColorRole role, QColor colour);
// A white ground: the widget fills its background with white (a button keeps its button face).
void setWhiteBackground(QWidget *widget);

// The opening of both windows' load handlers: the caption becomes one blank while the guard asks
// for an earlier copy, then the window title. Returns false when an earlier copy runs: the
// program must then end at once, and the window must not be shown.
bool runInstanceGuard(QWidget *window, const FrameServices &frame);

// The 16 x 16 binoculars, the program's icon and both windows' icon.
QIcon applicationIcon();

// 宋体 is a Song/Ming face; on this platform it is served by AR PL UMing. Call once at start.
void installFontSubstitutions();

// The classic Windows look of the windows' design: plain bevelled buttons, sunken text boxes. Its
// painting keeps no per-window cache, so opening windows again and again costs no memory. Call
// once at start, after the application object exists.
void installApplicationStyle();

// 宋体 at the given size; the number boxes use it bold.
QFont songFont(qreal pointSize, bool bold = false);

// A colour of the designs, written 0x00BBGGRR.
constexpr QColor fromBgr(unsigned bgr) {
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QRect>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;
class RandomSource;

// What a window needs of the application: the shared random source, the single-instance
// query and the switch to the other window.
struct WindowServices {
    RandomSource &random;
    // True when an earlier copy of the program runs; that copy has then been asked to bring its
    // window to the front, and this copy must end without showing anything.
    std::function<bool()> earlierCopyRuns;
    // Closes the calling window and opens the other one afresh.
    std::function<void()> switchWindow;
};

// What both windows share: white background, fixed client size (given in twips), minimise
// and close boxes without a maximise box, the binoculars icon and the window's default font
// (captionFont). Enter, like Space, presses the push button that has the focus. Room beyond the fixed
// client area, should a window manager give the window more, shows white and takes no click.
void setUpWindow(QWidget *window, int clientWidthTwips, int clientHeightTwips);

// Gives a widget one colour of its own palette.
void setColour(QWidget *widget, QPalette::ColorRole role, QColor colour);
// A white ground: the widget fills its background with white (a button keeps its button face).
void setWhiteBackground(QWidget *widget);

// The first step of both windows' load(): the caption becomes one blank while the guard asks for an
// earlier copy, then the window title. Returns false when an earlier copy runs: the program must
// then end at once, and the window must not be shown.
bool runInstanceGuard(QWidget *window, const WindowServices &services);

// The 16 x 16 binoculars, the program's icon and both windows' icon.
QIcon applicationIcon();

// 宋体 is a Song/Ming face; on this platform it is served by AR PL UMing. Call once at start.
void installFontSubstitutions();

// True when some installed font has Chinese characters; without one every caption shows as boxes.
bool chineseFontInstalled();

// The classic Windows look of both windows: plain bevelled buttons, sunken text boxes. Its
// painting keeps no per-window cache, so opening windows again and again costs no memory. Call
// once at start, after the application object exists.
void installApplicationStyle();

// The face that serves 宋体 on this platform: AR PL UMing's Ming face (Debian package
// fonts-arphic-uming). The fonts name it, not 宋体: Qt finds no family called 宋体, and for every font
// and writing system would first sort all installed fonts for a fallback before it reached the
// substitute.
inline const QString kSongFace = QStringLiteral("AR PL UMing CN");

// 宋体 at the given size; the number boxes use it bold.
QFont songFont(qreal pointSize, bool bold = false);

// The face of 9-point captions on a screen of one device pixel to a pixel: a bitmap Song face,
// black strokes one pixel wide as classic 9-point Song draws them (Debian package xfonts-wqy).
inline const QString kCaptionBitmapFace = QStringLiteral("WenQuanYi Bitmap Song");

// The windows' default font, 宋体 9 points, for every widget without a font of its own. At a device
// pixel ratio of 1 it is drawn from the bitmap Song face when that is installed; on a scaled screen
// the bitmap has no strike of the size asked, and the outline face serves.
QFont captionFont(qreal devicePixelRatio);

// A colour written 0x00BBGGRR, blue in the high byte and red in the low one.
constexpr QColor fromBgr(unsigned bgr) {
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

// The text colours of the number boxes and the size captions.
inline const QColor kDarkRed = fromBgr(0x000000C0);
inline const QColor kRed = fromBgr(0x000000FF);
inline const QColor kGreen = fromBgr(0x00008000);

// Names a child widget and sets its place in its parent; returns it, so that a form reads as one
// line per widget.
template <typename W> W *place(W *widget, const QString &name, const QRect &geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// A label: placed, its caption written from the top-left corner of its box, as a classic label
// writes it (a plain QLabel centres it vertically).
QLabel *label(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry);

// A number box: placed, in 宋体 bold at the given size, centred, its text in the given colour.
void setNumberLook(QLineEdit *box, qreal pointSize, QColor colour);
template <typename Box>
Box *numberBox(Box *box, const QString &name, const QRect &geometry, qreal pointSize, QColor colour) {
    place(box, name, geometry);
    setNumberLook(box, pointSize, colour);
    return box;
}

#include "captionframe.h"

#include "windowsetup.h"

#include <QPainter>

CaptionFrame::CaptionFrame(const QString &caption, QWidget *parent) : QGroupBox(caption, parent) {
    setWhiteBackground(this);
}

CaptionFrame *captionFrame(QWidget *parent, const QString &name, const QString &caption,
                           const QRect &geometry) {
    return place(new CaptionFrame(caption, parent), name, geometry);
}

namespace {

// A one-pixel outline on the pixels of `r`'s edges, as four filled lines: a stroked rectangle would
// go through the path stroker and the rasterizer, several times the cost for the same pixels.
void outline(QPainter &painter, const QRect &r, const QColor &colour) {
    painter.fillRect(r.left(), r.top(), r.width(), 1, colour);
    painter.fillRect(r.left(), r.bottom(), r.width(), 1, colour);
    painter.fillRect(r.left(), r.top(), 1, r.height(), colour);
    painter.fillRect(r.right(), r.top(), 1, r.height(), colour);
}

} // namespace

void CaptionFrame::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The border runs through the middle of the caption's line: a dark line and, one pixel below and
    // to the right, a light one, which makes it look etched.
    const int top = title().isEmpty() ? 0 : metrics.height() / 2;
    const QRect border = rect().adjusted(0, top, -1, -1);
    outline(painter, border, palette().color(QPalette::Mid));
    outline(painter, border.adjusted(1, 1, 1, 1), palette().color(QPalette::Light));
    if (title().isEmpty())
        return;
    const QRect caption(8, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}

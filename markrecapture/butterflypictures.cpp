/*
 * Paints the butterfly with vector shapes into a small image, once plain and once with a red mark.
 * One half of the wings is drawn twice, the second time mirrored, and the body then covers the
 * seam. Each accessor keeps its finished image in a static, so later calls only hand out a
 * reference.
 */
#include "butterflypictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The left half of the butterfly seen from above; the right half is its mirror image.
void drawLeftWings(QPainter &p) {
    const QColor edge(18, 28, 80);
    const QColor wing(40, 100, 225);

    QPainterPath forewing;
    forewing.moveTo(19.5, 10);
    forewing.cubicTo(14, 3, 6, 0.5, 1.5, 2.5);
    forewing.cubicTo(0.5, 7, 2.5, 12, 5, 15);
    forewing.cubicTo(10, 16.5, 15, 16, 19.5, 15);
    forewing.closeSubpath();

    QPainterPath hindwing;
    hindwing.moveTo(19.5, 15.5);
    hindwing.cubicTo(13, 15.5, 6, 16, 5, 19.5);
    hindwing.cubicTo(4.5, 24, 7, 28.5, 11, 29);
    hindwing.cubicTo(15, 29, 18.5, 25, 19.5, 21);
    hindwing.closeSubpath();

    // The hind wing goes first, so that the fore wing lies over it where their edges meet.
    p.setPen(QPen(edge, 1.8));
    p.setBrush(wing);
    p.drawPath(hindwing);
    p.drawPath(forewing);

    // A lighter blue toward the body.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(95, 150, 245));
    p.drawEllipse(QPointF(14.5, 11), 3.5, 2.5);
    p.drawEllipse(QPointF(15, 19.5), 2.5, 2);

    // White spots along the outer edges.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(4.5, 5), 1.3, 1.3);
    p.drawEllipse(QPointF(8, 3.8), 1.1, 1.1);
    p.drawEllipse(QPointF(4.2, 10), 1.1, 1.1);
    p.drawEllipse(QPointF(8.5, 25.5), 1.2, 1.2);
}

QImage drawButterfly(bool marked) {
    QImage image(kButterflyWidth, kButterflyHeight, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the ground must be filled before anything is blended
    // onto it.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    drawLeftWings(p);
    p.save();
    // Together these two steps map x to 41 - x: the wing root at 19.5 lands on 21.5, and the body,
    // 19 to 22 wide, hides the gap between.
    p.translate(kButterflyWidth, 0);
    p.scale(-1, 1);
    drawLeftWings(p);
    p.restore();

    // Body and antennae.
    const QColor body(30, 22, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(QRectF(19, 6.5, 3, 20));
    p.drawEllipse(QPointF(20.5, 6.5), 2, 2);
    p.setPen(QPen(body, 0.9));
    p.drawLine(QPointF(20, 5.5), QPointF(16, 0.8));
    p.drawLine(QPointF(21, 5.5), QPointF(25, 0.8));

    // The mirror is undone by now, so x = 28 is a plain image coordinate, right of the body.
    if (marked) {
        // The mark on the butterfly's right hind wing.
        p.setPen(QPen(QColor(120, 0, 0), 0.8));
        p.setBrush(QColor(230, 0, 0));
        p.drawEllipse(QPointF(28, 22), 3.2, 3.2);
    }
    return image;
}

} // namespace

const QImage &butterflyPicture() {
    static const QImage picture = drawButterfly(false);
    return picture;
}

const QImage &markedButterflyPicture() {
    static const QImage picture = drawButterfly(true);
    return picture;
}

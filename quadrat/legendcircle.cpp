/*
 * Setting the colour schedules a repaint, which draws the circle afresh from the widget's current
 * size.
 */
#include "legendcircle.h"

#include <QPainter>

LegendCircle::LegendCircle(QWidget *parent) : QWidget(parent) {}

void LegendCircle::setBackColor(QColor colour) {
    backColor_ = colour;
    update();
}

void LegendCircle::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(backColor_);
    const int side = qMin(width(), height());
    // One pixel is left for the outline, which straddles the edge.
    QRectF circle(0, 0, side - 1, side - 1);
    circle.moveCenter(QRectF(rect()).center());
    painter.drawEllipse(circle);
}

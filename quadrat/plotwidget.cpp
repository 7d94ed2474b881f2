#include "plotwidget.h"

#include "twips.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwipsPerPixel = 15.0;

} // namespace

QuadratShape::QuadratShape(PlotWidget *plot, const QString &name, const QRect &placeTwips)
    : QObject(plot), plot_(plot), place_(placeTwips),
      pixelRect_(twipsRect(placeTwips.x(), placeTwips.y(), placeTwips.width(), placeTwips.height())) {
    setObjectName(name);
    plot->addShape(this);
}

void QuadratShape::setVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    plot_->updateShape(this);
}

void QuadratShape::setStyle(const QuadratStyle &style) {
    if (style_ == style)
        return;
    style_ = style;
    if (visible_)
        plot_->updateShape(this);
}

PlotWidget::PlotWidget(QWidget *parent) : QFrame(parent) {
    // A two-pixel sunken border around the drawing area.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // The paint covers every pixel itself, and what was drawn stays where it is.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
}

double PlotWidget::scaleWidth() const {
    return drawingArea().width() * kTwipsPerPixel;
}

double PlotWidget::scaleHeight() const {
    return drawingArea().height() * kTwipsPerPixel;
}

void PlotWidget::setPicture(const GridPicture &picture) {
    picture_ = picture;
    groundStale_ = true;
    update(drawingArea());
}

void PlotWidget::clear() {
    dots_ = QImage();
    ground_ = QImage();
    update(drawingArea());
}

void PlotWidget::plotPoint(float x, float y, int width, QColor colour) {
    if (width <= 0)
        return;
    if (dots_.size() != drawingArea().size()) {
        dots_ = QImage(drawingArea().size(), QImage::Format_ARGB32_Premultiplied);
        dots_.fill(Qt::transparent);
    }
    // A pixel belongs to the dot when its centre lies within the circle `width` pixels across
    // around the point, fractions of a pixel kept; the rows and columns past the edges are left out.
    const double cx = x / kTwipsPerPixel;
    const double cy = y / kTwipsPerPixel;
    const double radius = width / 2.0;
    // A pixel index from a place, kept within low..high.
    const auto index = [](double place, int low, int high) {
        return int(std::clamp(place, double(low), double(high)));
    };
    const int top = index(std::ceil(cy - radius - 0.5), 0, dots_.height());
    const int bottom = index(std::floor(cy + radius - 0.5), -1, dots_.height() - 1);
    const QRgb pixel = colour.rgba() | 0xff000000; // dots are opaque
    for (int py = top; py <= bottom; ++py) {
        const double dy = py + 0.5 - cy;
        const double half = std::sqrt(std::max(0.0, radius * radius - dy * dy));
        const int from = index(std::ceil(cx - half - 0.5), 0, dots_.width());
        const int to = index(std::floor(cx + half - 0.5), -1, dots_.width() - 1);
        auto *line = reinterpret_cast<QRgb *>(dots_.scanLine(py));
        std::fill(line + from, line + std::max(from, to + 1), pixel);
    }
    groundStale_ = true;
    // A field spreads its dots over the whole plot: one rectangle repaints faster than hundreds.
    update(drawingArea());
}

void PlotWidget::composeGround() {
    const QSize size = drawingArea().size();
    if (ground_.size() != size)
        ground_ = QImage(size, QImage::Format_RGB32);
    QPainter painter(&ground_);
    paintPicture(painter, ground_.rect());
    painter.drawImage(0, 0, dots_);
    groundStale_ = false;
}

void PlotWidget::paintPicture(QPainter &painter, const QRect &clip) const {
    const QRect area = clip & QRect(QPoint(0, 0), drawingArea().size());
    if (!picture_.rect().contains(area))
        painter.fillRect(area, Qt::white);
    picture_.paint(painter, area);
}

void PlotWidget::updateShape(const QuadratShape *shape) {
    update(shape->pixelRect().translated(drawingArea().topLeft()) & drawingArea());
}

void PlotWidget::paintEvent(QPaintEvent *event) {
    QFrame::paintEvent(event);
    const QRect area = drawingArea();
    QPainter painter(this);
    painter.setClipRect(area & event->rect());
    // Without dots the white and the grid lines are drawn; with dots the picture and the dots are
    // one image, so that a repaint costs the same with any number of dots.
    if (dots_.isNull()) {
        painter.save();
        painter.translate(area.topLeft());
        paintPicture(painter, event->rect().translated(-area.topLeft()));
        painter.restore();
    } else {
        if (groundStale_)
            composeGround();
        painter.drawImage(area.topLeft(), ground_);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrushOrigin(area.topLeft());
    for (const QuadratShape *shape : shapes_) {
        if (!shape->isVisible())
            continue;
        const QBrush brush(shape->style().colour, shape->style().brushStyle);
        if (brush.style() != Qt::NoBrush)
            painter.fillRect(shape->pixelRect().translated(area.topLeft()), brush);
    }
}

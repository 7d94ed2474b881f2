#pragma once

#include "quadratgrid.h"

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QRect>

class PlotWidget;

// How a quadrat shape is filled. Only the fill is painted: a quadrat never has an outline, and
// between the lines of its pattern the plot shows through.
struct QuadratStyle {
    Qt::BrushStyle brushStyle = Qt::NoBrush;
    QColor colour = Qt::black;

    bool operator==(const QuadratStyle &) const = default;
};

// The look of every quadrat: mid-grey downward diagonal hatching, the plot showing between the lines.
inline const QuadratStyle kOverlayStyle{Qt::FDiagPattern, QColor(0x80, 0x80, 0x80)};

// One quadrat laid over the plot: a rectangle in twips on the plot's drawing area, shown or hidden.
// Not a widget: the plot paints the visible ones above its picture and its dots.
class QuadratShape : public QObject {
    Q_OBJECT
public:
    // Registers with the plot, which becomes its parent; starts hidden.
    QuadratShape(PlotWidget *plot, const QString &name, const QRect &placeTwips);

    QRect place() const { return place_; }         // twips on the drawing area; kept for inspection
    QRect pixelRect() const { return pixelRect_; } // pixels on the drawing area, not cut at its edges

    bool isVisible() const { return visible_; }
    void setVisible(bool visible);

    const QuadratStyle &style() const { return style_; }
    void setStyle(const QuadratStyle &style);

private:
    PlotWidget *plot_;
    QRect place_;
    QRect pixelRect_;
    bool visible_ = false;
    QuadratStyle style_;
};

// The plot: a sunken picture box whose drawing area stands for the field of 15 m by 9 m. It paints,
// from the bottom up, its grid picture (unscaled from the top-left corner, cut at the edges; white
// where there is none), the kept layer of plant dots, and the visible quadrats. No image is kept
// until the first dot: the white and the grid lines are drawn.
class PlotWidget : public QFrame {
    Q_OBJECT
public:
    explicit PlotWidget(QWidget *parent = nullptr);

    // The drawing area inside the border, in the widget's pixels.
    QRect drawingArea() const { return contentsRect(); }
    // Its width and height in twips, the units of every place on the plot.
    double scaleWidth() const;
    double scaleHeight() const;

    // The background picture; a null picture for none. Read back only for inspection.
    const GridPicture &picture() const { return picture_; }
    void setPicture(const GridPicture &picture);

    // Removes every dot; the picture and the quadrats stay.
    void clear();
    // A round dot `width` pixels across centred on (x, y) in twips, painted over the earlier ones.
    void plotPoint(float x, float y, int width, QColor colour);
    // The kept dots, one pixel per pixel of the drawing area, transparent where there is none; a null
    // image while there is no dot. Read back only for inspection.
    const QImage &dots() const { return dots_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class QuadratShape;
    void addShape(QuadratShape *shape) { shapes_ << shape; }
    // Repaints the part of the drawing area that a quadrat covers.
    void updateShape(const QuadratShape *shape);

    // The picture with the dots on it, cut to the drawing area, made anew when it is stale; there
    // are dots whenever it is painted.
    void composeGround();
    // White, and the picture over it, in the part of the drawing area that clip covers (relative to
    // the drawing area).
    void paintPicture(QPainter &painter, const QRect &clip) const;

    GridPicture picture_;
    QImage dots_;
    QImage ground_;
    bool groundStale_ = true;
    QList<QuadratShape *> shapes_;
};

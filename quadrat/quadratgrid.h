#pragma once

#include <QRect>
#include <QSize>

class QPainter;

// The quadrat sizes of the window, one per option of the size group.
enum class QuadratSize { None, Small, Medium, Large };

// What each quadrat size lays over the plot: quadrats are numbered row × columns + column, from
// row 0 at the top and column 0 at the left. The size none has no quadrats; its last index and its
// random count both read as 0.
struct QuadratGrid {
    int columns = 0;
    int rows = 0;
    int lastIndex = 0;   // the highest index of the size's quadrats
    int randomCount = 0; // the quadrats of one sample by the random plan
};

QuadratGrid quadratGrid(QuadratSize size);

// The place of quadrat `index` of a size, in twips from the top-left corner of the plot's drawing
// area: left, top, width and height. Each lies within its cell of the size's grid picture.
QRect quadratPlace(QuadratSize size, int index);

// A grid picture behind the quadrats: one-pixel black lines on white, one pixel to 15 twips, a line at
// first + pitch × j (to the nearest pixel) for every j from 0 that falls within the picture. It is
// drawn where it is shown, never kept as pixels. The default one is no picture at all.
class GridPicture {
public:
    GridPicture() = default;
    GridPicture(QSize size, double firstX, double pitchX, double firstY, double pitchY)
        : size_(size), firstX_(firstX), pitchX_(pitchX), firstY_(firstY), pitchY_(pitchY) {}

    bool isNull() const { return size_.isEmpty(); }
    QSize size() const { return size_; }
    QRect rect() const { return QRect(QPoint(0, 0), size_); }

    // Paints the part of the picture that lies in clip, its top-left corner at the painter's origin.
    void paint(QPainter &painter, const QRect &clip) const;

    bool operator==(const GridPicture &) const = default;

private:
    QSize size_;
    double firstX_ = 0;
    double pitchX_ = 1;
    double firstY_ = 0;
    double pitchY_ = 1;
};

// 1 m: 853 x 525, vertical lines every 56.9 pixels from x = 55, horizontal every 58 from y = 1.
GridPicture smallGridPicture();
// 1.5 m: 1279 x 696, vertical lines every 85 pixels from x = 1, horizontal every 86.4 from y = 1.
GridPicture mediumGridPicture();
// 3 m: 1705 x 692, vertical lines every 170 pixels from x = 2, horizontal every 171.5 from y = 2.
GridPicture largeGridPicture();

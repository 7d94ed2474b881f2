#include "quadratgrid.h"

#include <QPainter>

#include <cmath>

namespace {

// Where the quadrats of one size stand, in twips: the first and the last column's left edge, the
// first and the last row's top edge, and the columns and rows between them at even steps.
struct QuadratLayout {
    int width;
    int height;
    int firstLeft;
    int lastLeft;
    int firstTop;
    int lastTop;
    int oddRowShift; // the small quadrats of the odd rows, placed by hand, stand a pixel further right
};

constexpr QuadratLayout kSmallLayout{795, 795, 15, 11955, 60, 7005, 15};
constexpr QuadratLayout kMediumLayout{1245, 1230, 30, 11535, 30, 6555, 0};
constexpr QuadratLayout kLargeLayout{2475, 2460, 60, 10275, 75, 5265, 0};

// first + (last - first) × step / steps, to the nearest twip.
int evenStep(int first, int last, int step, int steps) {
    if (steps == 0)
        return first;
    return first + (2 * (last - first) * step + steps) / (2 * steps);
}

// White, with one-pixel black lines at first + pitch × j (to the nearest pixel) across the picture.
QImage gridPicture(QSize size, double firstX, double pitchX, double firstY, double pitchY) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int j = 0;; ++j) {
        const int x = int(std::lround(firstX + pitchX * j));
        if (x >= size.width())
            break;
        painter.fillRect(x, 0, 1, size.height(), Qt::black);
    }
    for (int j = 0;; ++j) {
        const int y = int(std::lround(firstY + pitchY * j));
        if (y >= size.height())
            break;
        painter.fillRect(0, y, size.width(), 1, Qt::black);
    }
    return picture;
}

} // namespace

QuadratGrid quadratGrid(QuadratSize size) {
    switch (size) {
    case QuadratSize::Small:
        return {15, 9, 134, 8};
    case QuadratSize::Medium:
        return {10, 6, 59, 5};
    case QuadratSize::Large:
        return {5, 3, 14, 4};
    case QuadratSize::None:
        break;
    }
    return {};
}

QRect quadratPlace(QuadratSize size, int index) {
    const QuadratGrid grid = quadratGrid(size);
    if (grid.columns == 0 || index < 0 || index > grid.lastIndex)
        return {};
    const QuadratLayout &layout = size == QuadratSize::Small    ? kSmallLayout
                                  : size == QuadratSize::Medium ? kMediumLayout
                                                                : kLargeLayout;
    const int row = index / grid.columns;
    const int column = index % grid.columns;
    const int left = evenStep(layout.firstLeft, layout.lastLeft, column, grid.columns - 1) +
                     (row % 2 == 1 ? layout.oddRowShift : 0);
    const int top = evenStep(layout.firstTop, layout.lastTop, row, grid.rows - 1);
    return QRect(left, top, layout.width, layout.height);
}

const QImage &smallGridPicture() {
    static const QImage picture = gridPicture(QSize(853, 525), 55, 56.9, 1, 58);
    return picture;
}

const QImage &mediumGridPicture() {
    static const QImage picture = gridPicture(QSize(1279, 696), 1, 85, 1, 86.4);
    return picture;
}

const QImage &largeGridPicture() {
    static const QImage picture = gridPicture(QSize(1705, 692), 2, 170, 2, 171.5);
    return picture;
}

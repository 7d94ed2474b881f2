#include "quadratgrid.h"

#include <QList>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Where the quadrats of one size stand, in twips on whole pixels: the left edge of each column and
// the top edge of each row, each quadrat a little inside its cell of the grid picture.
struct QuadratLayout {
    int width;
    int height;
    QList<int> lefts;
    QList<int> tops;
    int oddRowShift; // the small quadrats of the odd rows stand this much further right than the even ones
};

const QuadratLayout &layoutOf(QuadratSize size) {
    static const QuadratLayout small{
        795,
        795,
        {15, 870, 1725, 2580, 3420, 4275, 5130, 5985, 6840, 7695, 8550, 9390, 10245, 11100, 11955},
        {60, 930, 1800, 2670, 3525, 4395, 5265, 6135, 7005},
        15};
    static const QuadratLayout medium{1245,
                                      1230,
                                      {30, 1305, 2580, 3870, 5145, 6420, 7695, 8985, 10260, 11535},
                                      {30, 1335, 2640, 3945, 5250, 6555},
                                      0};
    static const QuadratLayout large{2475, 2460, {60, 2610, 5160, 7725, 10275}, {75, 2670, 5265}, 0};
    return size == QuadratSize::Small ? small : size == QuadratSize::Medium ? medium : large;
}

} // namespace

QuadratGrid quadratGrid(QuadratSize size) {
    switch (size) {
    case QuadratSize::Small:
        return {.columns = 15, .rows = 9, .lastIndex = 134, .randomCount = 8};
    case QuadratSize::Medium:
        return {.columns = 10, .rows = 6, .lastIndex = 59, .randomCount = 5};
    case QuadratSize::Large:
        return {.columns = 5, .rows = 3, .lastIndex = 14, .randomCount = 4};
    case QuadratSize::None:
        break;
    }
    return {};
}

QRect quadratPlace(QuadratSize size, int index) {
    const QuadratGrid grid = quadratGrid(size);
    if (grid.columns == 0 || index < 0 || index > grid.lastIndex)
        return {};
    const QuadratLayout &layout = layoutOf(size);
    const int row = index / grid.columns;
    const int column = index % grid.columns;
    const int shift = row % 2 == 1 ? layout.oddRowShift : 0;
    return QRect(layout.lefts[column] + shift, layout.tops[row], layout.width, layout.height);
}

void GridPicture::paint(QPainter &painter, const QRect &clip) const {
    const QRect area = clip & rect();
    if (area.isEmpty())
        return;
    painter.fillRect(area, Qt::white);
    // Only the lines that cross the clip: the first one at or right of its left edge, and so on.
    const auto firstLine = [](double first, double pitch, int from) {
        return std::max(0, int(std::floor((from - 0.5 - first) / pitch)));
    };
    for (int j = firstLine(firstX_, pitchX_, area.left());; ++j) {
        const int x = int(std::lround(firstX_ + pitchX_ * j));
        if (x > area.right())
            break;
        if (x >= area.left())
            painter.fillRect(x, area.top(), 1, area.height(), Qt::black);
    }
    for (int j = firstLine(firstY_, pitchY_, area.top());; ++j) {
        const int y = int(std::lround(firstY_ + pitchY_ * j));
        if (y > area.bottom())
            break;
        if (y >= area.top())
            painter.fillRect(area.left(), y, area.width(), 1, Qt::black);
    }
}

GridPicture smallGridPicture() {
    return GridPicture(QSize(853, 525), 55, 56.9, 1, 58);
}

GridPicture mediumGridPicture() {
    return GridPicture(QSize(1279, 696), 1, 85, 1, 86.4);
}

GridPicture largeGridPicture() {
    return GridPicture(QSize(1705, 692), 2, 170, 2, 171.5);
}

#include "fieldlayout.h"

namespace {

constexpr int kCellWidth = 615;
constexpr int kCellHeight = 495;

constexpr int kFieldColumnLefts[kFieldColumns] = {120,   765,   1410,  2055,  2700,  3345,  3990,  4635,
                                                  5288,  5934,  6580,  7226,  7872,  8518,  9164,  9810,
                                                  10455, 11100, 11745, 12390, 13035, 13680, 14325, 15000};

// Slot index at each place of the catch box, rows from the top, columns from the left.
constexpr int kCatchSlotTable[kCatchRows][kCatchColumns] = {
    {0, 51, 2, 28, 4, 66, 46, 38, 44, 53, 40, 10, 11, 42, 56, 14, 15, 12, 17, 22, 43, 60, 32, 54},
    {18, 41, 16, 52, 47, 31, 23, 24, 25, 26, 33, 3, 27, 20, 29, 9, 37, 1, 5, 35, 6, 19, 36, 7},
    {64, 49, 65, 61, 48, 39, 45, 59, 58, 57, 8, 70, 13, 62, 55, 34, 50, 71, 69, 21, 68, 63, 30, 67},
};

constexpr int kCatchRowTops[kCatchRows] = {360, 780, 1200};

// The catch box is no ruled grid: its columns stand 641 twips apart from 120, but the last column
// stands at 14880 and seven single slots stand off that pitch, one of them overlapping its neighbour.
int catchSlotLeft(int row, int column) {
    if (row == 1) {
        switch (column) {
        case 2:
            return 720;
        case 6:
            return 3360;
        case 10:
            return 5880;
        case 15:
            return 9120;
        case 21:
            return 12960;
        case 22:
            return 13560;
        default:
            break;
        }
    }
    if (row == 2 && column == 4)
        return 2040;
    if (column == 24)
        return 14880;
    return 120 + 641 * (column - 1);
}

} // namespace

int fieldCellIndex(int row, int column) {
    return (row - 1) * kFieldColumns + (column - 1);
}

int catchSlotIndex(int row, int column) {
    return kCatchSlotTable[row - 1][column - 1];
}

QList<QRect> fieldCellRectsTwips() {
    QList<QRect> rects(kFieldCells);
    for (int row = 1; row <= kFieldRows; ++row)
        for (int column = 1; column <= kFieldColumns; ++column)
            rects[fieldCellIndex(row, column)] =
                QRect(kFieldColumnLefts[column - 1], 240 + 465 * (row - 1), kCellWidth, kCellHeight);
    return rects;
}

QList<QRect> catchSlotRectsTwips() {
    QList<QRect> rects(kCatchSlots);
    for (int row = 1; row <= kCatchRows; ++row)
        for (int column = 1; column <= kCatchColumns; ++column)
            rects[catchSlotIndex(row, column)] =
                QRect(catchSlotLeft(row, column), kCatchRowTops[row - 1], kCellWidth, kCellHeight);
    return rects;
}

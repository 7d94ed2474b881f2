#pragma once

#include <QList>
#include <QRect>

// Where the cells of the butterfly field and the slots of the catch box stand, in twips within
// their frame. Every cell and slot is 615 x 495 twips.

inline constexpr int kFieldRows = 17;
inline constexpr int kFieldColumns = 24;
inline constexpr int kFieldCells = kFieldRows * kFieldColumns; // 408
inline constexpr int kCatchRows = 3;
inline constexpr int kCatchColumns = 24;
inline constexpr int kCatchSlots = kCatchRows * kCatchColumns; // 72

// The field cell at row and column (both from 1): its index.
int fieldCellIndex(int row, int column);
// The catch slot at row and column (both from 1): its index. A catch fills the slots by index, and
// the indices are scattered over the box, not in reading order.
int catchSlotIndex(int row, int column);

// Every field cell's rectangle in twips, by index.
QList<QRect> fieldCellRectsTwips();
// Every catch slot's rectangle in twips, by index.
QList<QRect> catchSlotRectsTwips();

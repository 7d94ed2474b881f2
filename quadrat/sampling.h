#pragma once

#include "quadratgrid.h"

#include <QList>
#include <QStringView>

class RandomSource;

// The patterns of the five-point plan: the four corners and the centre of a square block, top-left,
// top-right, centre, bottom-left, bottom-right.
// 1 m: a 5 x 5 block whose top-left cell is row 4 - a, column b (a 0..4, b 0..9).
QList<int> fivePointSmall(int a, int b);
// 1.5 m: a 5 x 5 block at row 1 - v, column b (v 0..1, b 0..4).
QList<int> fivePointMedium(int v, int b);
// 3 m: a 3 x 3 block over all three rows at column o (o 0..2).
QList<int> fivePointLarge(int o);

// The patterns of the equidistant plan: one row, quadrats at equal column steps, left to right.
// 1 m: row a, columns c, c + s, c + 2s, c + 3s (a 0..8, s 2..3, c 1..5).
QList<int> equidistantSmall(int a, int s, int c);
// 1.5 m: row a, columns 1, 3, 5, 7 when s is 2 and 0, 3, 6, 9 when s is 3 (a 0..5).
QList<int> equidistantMedium(int a, int s);
// 3 m: row a, columns 0, 2, 4 (a 0..2).
QList<int> equidistantLarge(int a);

// The five-point and the equidistant sample of a size: the pattern's parameters drawn from the random
// source in their order, then the pattern. The size none draws nothing and gives no quadrat.
QList<int> fivePointSample(QuadratSize size, RandomSource &random);
QList<int> equidistantSample(QuadratSize size, RandomSource &random);

// An item of an index list read back: the nearest whole number (ties to even) of the number the text
// holds, as a 16-bit integer.
qint16 indexListValue(QStringView text);

#pragma once

#include <QImage>
#include <QRect>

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

// The grid pictures behind the quadrats, one-pixel black lines on white, one pixel to 15 twips.
// Built once and shared: every copy is the same picture.
// 1 m: 853 x 525, vertical lines every 56.9 pixels from x = 55, horizontal every 58 from y = 1.
const QImage &smallGridPicture();
// 1.5 m: 1279 x 696, vertical lines every 85 pixels from x = 1, horizontal every 86.4 from y = 1.
const QImage &mediumGridPicture();
// 3 m: 1705 x 692, vertical lines every 170 pixels from x = 2, horizontal every 171.5 from y = 2.
const QImage &largeGridPicture();

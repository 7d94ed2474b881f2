#pragma once

#include <QRect>

// Every place and size in the windows is written in twips, 15 to a pixel at 96 dpi.
constexpr int twips(int value) {
    return value >= 0 ? (2 * value + 15) / 30 : -((-2 * value + 15) / 30);
}

// A rectangle given as left, top, width and height in twips.
constexpr QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

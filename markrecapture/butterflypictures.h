#pragma once

#include <QImage>

// The two pictures of the butterfly field, 41 x 31 pixels on white: a blue butterfly with spread
// wings, dark wing edges and white spots, and the same butterfly with a red mark on its right hind
// wing. Drawn once, on first use.
inline constexpr int kButterflyWidth = 41;
inline constexpr int kButterflyHeight = 31;

const QImage &butterflyPicture();
const QImage &markedButterflyPicture();

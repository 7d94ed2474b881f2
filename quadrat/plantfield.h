#pragma once

#include <QString>
#include <QStringView>

// The plot is 15 m by 9 m: 135 square metres, the divisor of every density.
inline constexpr int kPlotArea = 135;

// The ten plant species, numbered 0 to 9.
inline constexpr int kSpeciesCount = 10;

// The colour of each species, written 0x00BBGGRR: red, orange, green, light blue, pink, olive
// yellow, brown, grey, blue, magenta.
inline constexpr unsigned kSpeciesColours[kSpeciesCount] = {
    0x000000FF, 0x000080FF, 0x00008000, 0x00FF8080, 0x00FFC0FF,
    0x0000C0C0, 0x00004080, 0x00808080, 0x00FF0000, 0x00FF00FF,
};

// The plants of a new field for the button "少" (0), "中" (1) or "多" (2): floor(r × b + 1) + a, that
// is 101..300, 301..600 and 501..900, each value equally likely.
int plantTotal(int level, float r);

// The pen width of a dot for plant size s: nearest(r × s + s), ties to even, from s to 2s pixels.
int penWidth(float r, double plantSize);

// The species of a dot: floor(r × 10), 0 to 9.
int speciesOf(float r);

// The result of one species: its count, " / ", and its density in plants per square metre, "0.00".
QString speciesResultText(int count);

// The overall density of a field of `plants` plants: "0.00" followed by "株/平方米".
QString overallDensityText(long long plants);

// The plant-size stepper's "<" and ">": one down to 4, one up to 18; at the bound the text is the
// bound itself. `text` is what the plant-size box holds.
QString plantSizeDown(QStringView text);
QString plantSizeUp(QStringView text);

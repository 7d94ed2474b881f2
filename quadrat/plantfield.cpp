/*
 * Turns random numbers into the properties of a field's plants, and counts into the texts shown
 * for them. The functions keep no state, and a random argument must lie from 0 up to, but not
 * including, 1.
 */
#include "plantfield.h"

#include "numbers.h"

namespace {

struct DensityLevel {
    int b; // the spread of the plant total
    int a; // its offset
};

constexpr DensityLevel kLevels[3] = {{200, 100}, {300, 300}, {400, 500}};

} // namespace

int plantTotal(int level, float r) {
    Q_ASSERT(level >= 0 && level <= 2);
    const DensityLevel &l = kLevels[level];
    // Level 1 with r = 0.5: floor(0.5 × 300 + 1) is 151, plus 300 gives 451.
    return int(integerPart(double(r) * l.b + 1.0)) + l.a;
}

int penWidth(float r, double plantSize) {
    return nearest(double(r) * plantSize + plantSize);
}

int speciesOf(float r) {
    return int(integerPart(double(r) * 10.0));
}

QString speciesResultText(int count) {
    return intText(count) + QStringLiteral(" / ") + twoDecimals(count, kPlotArea);
}

QString overallDensityText(long long plants) {
    return twoDecimals(plants, kPlotArea) + QStringLiteral("株/平方米");
}

QString plantSizeDown(QStringView text) {
    const double v = numberParse(text);
    return v == 4 ? QStringLiteral("4") : intText(nearest(v - 1));
}

QString plantSizeUp(QStringView text) {
    const double v = numberParse(text);
    return v == 18 ? QStringLiteral("18") : intText(nearest(v + 1));
}

#include "sampling.h"

#include "numbers.h"
#include "randomsource.h"

namespace {

// floor(n × r) for one fresh value r: 0..n - 1, each equally likely.
int wholePart(RandomSource &random, int n) {
    return int(integerPart(double(n) * double(random.next())));
}

// nearest(n × r) for one fresh value r: 0..n, the two ends half as likely as the others.
int nearestOf(RandomSource &random, int n) {
    return nearest(double(n) * double(random.next()));
}

// The step of the equidistant rows: floor(3r) + 1, where 1 becomes 2, so 2 twice as often as 3.
int equidistantStep(RandomSource &random) {
    const int s = wholePart(random, 3) + 1;
    return s == 1 ? 2 : s;
}

QList<int> offsetBy(QList<int> indices, int offset) {
    for (int &index : indices)
        index += offset;
    return indices;
}

} // namespace

// Each block below is given at its top-left place, row 4 and column 0 for the small quadrats (15 a
// row), row 1 and column 0 for the medium ones (10 a row), row 0 for the large ones (5 a row); its
// five indices are the block's corners and its centre.
QList<int> fivePointSmall(int a, int b) {
    return offsetBy({60, 64, 92, 120, 124}, b - 15 * a);
}

QList<int> fivePointMedium(int v, int b) {
    return offsetBy({10, 14, 32, 50, 54}, b - 10 * v);
}

QList<int> fivePointLarge(int o) {
    return offsetBy({0, 2, 6, 10, 12}, o);
}

QList<int> equidistantSmall(int a, int s, int c) {
    const int first = 15 * a + c;
    return {first, first + s, first + 2 * s, first + 3 * s};
}

QList<int> equidistantMedium(int a, int s) {
    const int first = 10 * a + (s == 3 ? 0 : 1);
    return {first, first + s, first + 2 * s, first + 3 * s};
}

QList<int> equidistantLarge(int a) {
    return offsetBy({0, 2, 4}, 5 * a);
}

QList<int> fivePointSample(QuadratSize size, RandomSource &random) {
    switch (size) {
    case QuadratSize::Small: {
        const int a = wholePart(random, 5);
        const int b = wholePart(random, 10);
        return fivePointSmall(a, b);
    }
    case QuadratSize::Large:
        return fivePointLarge(nearestOf(random, 2));
    case QuadratSize::Medium: {
        const int v = wholePart(random, 2);
        const int b = wholePart(random, 5);
        return fivePointMedium(v, b);
    }
    case QuadratSize::None:
        break;
    }
    return {};
}

QList<int> equidistantSample(QuadratSize size, RandomSource &random) {
    switch (size) {
    case QuadratSize::Small: {
        const int a = nearestOf(random, 8);
        const int s = equidistantStep(random);
        const int c = wholePart(random, 5) + 1;
        return equidistantSmall(a, s, c);
    }
    case QuadratSize::Large:
        return equidistantLarge(nearestOf(random, 2));
    case QuadratSize::Medium: {
        const int a = nearestOf(random, 5);
        const int s = equidistantStep(random);
        return equidistantMedium(a, s);
    }
    case QuadratSize::None:
        break;
    }
    return {};
}

qint16 indexListValue(QStringView text) {
    return qint16(nearest(numberParse(text)));
}

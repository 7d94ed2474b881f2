// The computing routines of the quadrat window, without widgets: the sampling patterns, the plant
// total, the dots' pen widths and species, and the texts of the counts and densities.
#include "plantfield.h"
#include "randomsource.h"
#include "sampling.h"
#include "testhelpers.h"

#include <QTest>

#include <cmath>
#include <set>

// Feeds the sampling, plant and text routines fixed arguments, scripted random values or a seeded
// generator, and compares what comes back. Most tests are pairs: a function ending in _data builds
// rows of inputs and expected results, and its namesake fetches one row by column name and
// compares. The two uniformity tests instead count many draws and hold Pearson's statistic against
// a bound. The class keeps no state between tests, so they do not depend on their order. The
// declaration lets a QuadratSize travel in a table column, which stores its cells through Qt's
// metatype system.
Q_DECLARE_METATYPE(QuadratSize)

namespace {

// Pearson's statistic of counts that should all equal `expected`.
double chiSquare(const QList<int> &counts, double expected) {
    // `expected` must not be zero, as every term is divided by it. Counts that all match give 0,
    // and one count of 500 where 1000 was expected adds 500 × 500 / 1000 = 250.
    double sum = 0;
    for (int count : counts)
        sum += (count - expected) * (count - expected) / expected;
    return sum;
}

// A bound that a uniform draw stays under by a wide margin: the mean plus five standard deviations.
double chiSquareBound(int degreesOfFreedom) {
    // A chi-square variable has its degrees of freedom as mean and twice that as variance. For 9
    // degrees this gives 9 + 5 × 4.24, about 30.2; for 399 it gives about 540.
    return degreesOfFreedom + 5.0 * std::sqrt(2.0 * degreesOfFreedom);
}

} // namespace

// Qt Test runs the private slots as test functions, so a helper that is no test must not be
// declared among them. A slot named like a test plus _data is called first and fills the table,
// then the test runs once for each row.
class TestQuadratCore : public QObject {
    Q_OBJECT
private slots:
    void patterns_data();
    void patterns();
    void patternsStayInTheirArrayAndRow();
    void patternDraws_data();
    void patternDraws();
    void indexListItems_data();
    void indexListItems();
    void plantTotalEnds_data();
    void plantTotalEnds();
    void plantTotalIsUniform_data();
    void plantTotalIsUniform();
    void speciesDraw();
    void speciesAreUniform();
    void penWidths_data();
    void penWidths();
    void speciesResultTexts_data();
    void speciesResultTexts();
    void overallDensityTexts_data();
    void overallDensityTexts();
    void plantSizeStepper_data();
    void plantSizeStepper();
};

// The pattern functions run here, while the table is built, and the test itself only compares two
// lists. Index numbers run along the rows, so an index is row × columns + column, with 15, 10 and
// 5 columns for the 1 m, 1.5 m and 3 m quadrats.
void TestQuadratCore::patterns_data() {
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("five-point 1 m, a 4 b 0") << fivePointSmall(4, 0) << QList<int>{0, 4, 32, 60, 64};
    // With a 0 the top row of the figure is 4 - 0 = 4, so its first corner is 4 × 15 + 9 = 69. The
    // centre lies two rows down and two columns right, 6 × 15 + 11 = 101, and the last corner is 8
    // × 15 + 13 = 133.
    QTest::newRow("five-point 1 m, a 0 b 9") << fivePointSmall(0, 9) << QList<int>{69, 73, 101, 129, 133};
    QTest::newRow("five-point 1.5 m, v 1 b 0") << fivePointMedium(1, 0) << QList<int>{0, 4, 22, 40, 44};
    QTest::newRow("five-point 1.5 m, v 0 b 4") << fivePointMedium(0, 4) << QList<int>{14, 18, 36, 54, 58};
    QTest::newRow("five-point 3 m, o 0") << fivePointLarge(0) << QList<int>{0, 2, 6, 10, 12};
    QTest::newRow("five-point 3 m, o 1") << fivePointLarge(1) << QList<int>{1, 3, 7, 11, 13};
    QTest::newRow("five-point 3 m, o 2") << fivePointLarge(2) << QList<int>{2, 4, 8, 12, 14};
    QTest::newRow("equidistant 1 m, a 0 s 2 c 1") << equidistantSmall(0, 2, 1) << QList<int>{1, 3, 5, 7};
    QTest::newRow("equidistant 1 m, a 8 s 3 c 5")
        << equidistantSmall(8, 3, 5) << QList<int>{125, 128, 131, 134};
    QTest::newRow("equidistant 1.5 m, a 5 s 2") << equidistantMedium(5, 2) << QList<int>{51, 53, 55, 57};
    // Spacing 3 starts in column 0 where spacing 2 starts in column 1: four quadrats three apart
    // span ten columns, the whole row, so a start in column 1 would end in the next row.
    QTest::newRow("equidistant 1.5 m, a 5 s 3") << equidistantMedium(5, 3) << QList<int>{50, 53, 56, 59};
    QTest::newRow("equidistant 1.5 m, a 0 s 2") << equidistantMedium(0, 2) << QList<int>{1, 3, 5, 7};
    QTest::newRow("equidistant 3 m, a 0") << equidistantLarge(0) << QList<int>{0, 2, 4};
    QTest::newRow("equidistant 3 m, a 1") << equidistantLarge(1) << QList<int>{5, 7, 9};
    QTest::newRow("equidistant 3 m, a 2") << equidistantLarge(2) << QList<int>{10, 12, 14};
}

void TestQuadratCore::patterns() {
    QFETCH(QList<int>, indices);
    QFETCH(QList<int>, expected);
    QCOMPARE(indices, expected);
}

void TestQuadratCore::patternsStayInTheirArrayAndRow() {
    // Over every value of their parameters the patterns keep their shape: distinct quadrats inside
    // the array, in the rows and columns the plan names, never wrapping into the next row.
    auto check = [](const QList<int> &indices, QuadratSize size, const QList<QPoint> &cells,
                    const char *what) {
        const QuadratGrid grid = quadratGrid(size);
        // A set drops repeated values, so equal sizes mean that no quadrat is named twice.
        QCOMPARE(std::set<int>(indices.begin(), indices.end()).size(), size_t(indices.size()));
        // This has to come before the loop: a failed comparison leaves the lambda, so cells[i] is
        // not read past its end when a pattern returns too many indices.
        QCOMPARE(indices.size(), cells.size());
        for (qsizetype i = 0; i < indices.size(); ++i) {
            QVERIFY2(indices[i] >= 0 && indices[i] <= grid.lastIndex, what);
            // The index is taken apart into column and row, so a wrap shows even when the index
            // itself is within the array. For the 1 m grid 69 gives column 69 % 15 = 9 and row 69
            // / 15 = 4.
            QCOMPARE(QPoint(indices[i] % grid.columns, indices[i] / grid.columns), cells[i]);
        }
    };
    for (int a = 0; a <= 4; ++a)
        for (int b = 0; b <= 9; ++b) {
            // Parameter a counts upwards from the bottom: a 4 puts the figure's top row in row 0,
            // and a 0 puts it in row 4, with the lower corners in row 8, the last one.
            const int r = 4 - a;
            check(fivePointSmall(a, b), QuadratSize::Small,
                  {{b, r}, {b + 4, r}, {b + 2, r + 2}, {b, r + 4}, {b + 4, r + 4}}, "five-point 1 m");
        }
    for (int v = 0; v <= 1; ++v)
        for (int b = 0; b <= 4; ++b) {
            // The figure is five rows high and the 1.5 m grid has six, so only rows 0 and 1 can be
            // its top row.
            const int r = 1 - v;
            check(fivePointMedium(v, b), QuadratSize::Medium,
                  {{b, r}, {b + 4, r}, {b + 2, r + 2}, {b, r + 4}, {b + 4, r + 4}}, "five-point 1.5 m");
        }
    for (int o = 0; o <= 2; ++o)
        check(fivePointLarge(o), QuadratSize::Large, {{o, 0}, {o + 2, 0}, {o + 1, 1}, {o, 2}, {o + 2, 2}},
              "five-point 3 m");
    // The widest case, c 5 with s 3, ends in column 5 + 3 × 3 = 14, the last of the fifteen. A
    // larger range for either parameter would wrap.
    for (int a = 0; a <= 8; ++a)
        for (int s = 2; s <= 3; ++s)
            for (int c = 1; c <= 5; ++c)
                check(equidistantSmall(a, s, c), QuadratSize::Small,
                      {{c, a}, {c + s, a}, {c + 2 * s, a}, {c + 3 * s, a}}, "equidistant 1 m");
    for (int a = 0; a <= 5; ++a) {
        check(equidistantMedium(a, 2), QuadratSize::Medium, {{1, a}, {3, a}, {5, a}, {7, a}},
              "equidistant 1.5 m");
        check(equidistantMedium(a, 3), QuadratSize::Medium, {{0, a}, {3, a}, {6, a}, {9, a}},
              "equidistant 1.5 m");
    }
    for (int a = 0; a <= 2; ++a)
        check(equidistantLarge(a), QuadratSize::Large, {{0, a}, {2, a}, {4, a}}, "equidistant 3 m");
}

// The script holds the random values in the order the sampling takes them, one for each drawn
// parameter. Its length is therefore part of the expectation, and a change in the order or number
// of draws must be made here too.
void TestQuadratCore::patternDraws_data() {
    QTest::addColumn<bool>("fivePoint");
    QTest::addColumn<QuadratSize>("size");
    QTest::addColumn<std::vector<float>>("script");
    QTest::addColumn<QList<int>>("expected");

    // Five-point, 1 m: a = floor(5r) first, then b = floor(10r).
    QTest::newRow("five-point 1 m, a then b")
        << true << QuadratSize::Small << std::vector<float>{0.99f, 0.0f} << QList<int>{0, 4, 32, 60, 64};
    QTest::newRow("five-point 1 m, a 0 b 9")
        << true << QuadratSize::Small << std::vector<float>{0.0f, kHighestValue}
        << QList<int>{69, 73, 101, 129, 133};
    // Five-point, 3 m: o = nearest(2r), an exact half to the even neighbour.
    QTest::newRow("five-point 3 m, r 0.25 gives o 0")
        << true << QuadratSize::Large << std::vector<float>{0.25f} << QList<int>{0, 2, 6, 10, 12};
    QTest::newRow("five-point 3 m, r 0.26 gives o 1")
        << true << QuadratSize::Large << std::vector<float>{0.26f} << QList<int>{1, 3, 7, 11, 13};
    QTest::newRow("five-point 3 m, r 0.75 gives o 2")
        << true << QuadratSize::Large << std::vector<float>{0.75f} << QList<int>{2, 4, 8, 12, 14};
    // Five-point, 1.5 m: v = floor(2r) first, then b = floor(5r).
    QTest::newRow("five-point 1.5 m, v then b")
        << true << QuadratSize::Medium << std::vector<float>{0.5f, 0.0f} << QList<int>{0, 4, 22, 40, 44};
    QTest::newRow("five-point 1.5 m, v 0 b 4")
        << true << QuadratSize::Medium << std::vector<float>{0.49f, kHighestValue}
        << QList<int>{14, 18, 36, 54, 58};
    QTest::newRow("five-point none") << true << QuadratSize::None << std::vector<float>{} << QList<int>{};

    // Equidistant, 1 m: a = nearest(8r), s = floor(3r) + 1 with 1 made 2, c = floor(5r) + 1.
    QTest::newRow("equidistant 1 m, s from 1 becomes 2")
        << false << QuadratSize::Small << std::vector<float>{0.0f, 0.0f, 0.0f} << QList<int>{1, 3, 5, 7};
    QTest::newRow("equidistant 1 m, s 2 stays")
        << false << QuadratSize::Small << std::vector<float>{0.0f, 0.5f, 0.0f} << QList<int>{1, 3, 5, 7};
    QTest::newRow("equidistant 1 m, a 8 s 3 c 5")
        << false << QuadratSize::Small << std::vector<float>{kHighestValue, kHighestValue, kHighestValue}
        << QList<int>{125, 128, 131, 134};
    // 8 × 0.0625 is exactly 0.5, which goes to the even neighbour 0. Rounding halves up would give
    // row 1 and the indices 16, 18, 20, 22.
    QTest::newRow("equidistant 1 m, a half to even")
        << false << QuadratSize::Small << std::vector<float>{0.0625f, 0.0f, 0.0f} << QList<int>{1, 3, 5, 7};
    // Equidistant, 3 m: a = nearest(2r).
    QTest::newRow("equidistant 3 m, r 0.25 gives a 0")
        << false << QuadratSize::Large << std::vector<float>{0.25f} << QList<int>{0, 2, 4};
    QTest::newRow("equidistant 3 m, r 0.75 gives a 2")
        << false << QuadratSize::Large << std::vector<float>{0.75f} << QList<int>{10, 12, 14};
    // Equidistant, 1.5 m: a = nearest(5r), then s; c follows from s without a draw.
    QTest::newRow("equidistant 1.5 m, r 0.5 gives a 2, s 2")
        << false << QuadratSize::Medium << std::vector<float>{0.5f, 0.4f} << QList<int>{21, 23, 25, 27};
    // This row also fixes the order of the draws: 0.7 taken first could not give a 5.
    QTest::newRow("equidistant 1.5 m, a 5, s 3")
        << false << QuadratSize::Medium << std::vector<float>{kHighestValue, 0.7f}
        << QList<int>{50, 53, 56, 59};
    QTest::newRow("equidistant none") << false << QuadratSize::None << std::vector<float>{} << QList<int>{};
}

void TestQuadratCore::patternDraws() {
    QFETCH(bool, fivePoint);
    QFETCH(QuadratSize, size);
    QFETCH(std::vector<float>, script);
    QFETCH(QList<int>, expected);
    const qint64 values = qint64(script.size());
    RandomSource random = RandomSource::scripted(script);
    const QList<int> indices = fivePoint ? fivePointSample(size, random) : equidistantSample(size, random);
    QCOMPARE(indices, expected);
    // Comparing the indices alone would not show a surplus draw, which would shift every later
    // value taken from the same generator.
    QCOMPARE(random.draws(), values); // one value per parameter, none more
    QCOMPARE(random.reseeds(), 0);
}

void TestQuadratCore::indexListItems_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("134") << "134" << 134;
    QTest::newRow("half to even down") << "2.5" << 2;
    QTest::newRow("half to even up") << "3.5" << 4;
    QTest::newRow("leading blank") << " 12" << 12;
}

void TestQuadratCore::indexListItems() {
    QFETCH(QString, text);
    QFETCH(int, value);
    // The cast gives QCOMPARE an int on both sides. The rows with 2.5 and 3.5 tell rounding to
    // even from truncation, which would give 3 for the second, and from rounding halves up, which
    // would give 3 for the first.
    QCOMPARE(int(indexListValue(text)), value);
}

// Both ends of each level are inclusive. Levels 1 and 2 overlap from 501 to 600, so a total in
// that span does not tell which level it came from.
void TestQuadratCore::plantTotalEnds_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("total");
    QTest::newRow("少 lowest") << 0 << 0.0f << 101;
    QTest::newRow("少 highest") << 0 << kHighestValue << 300;
    QTest::newRow("中 lowest") << 1 << 0.0f << 301;
    QTest::newRow("中 highest") << 1 << kHighestValue << 600;
    QTest::newRow("多 lowest") << 2 << 0.0f << 501;
    QTest::newRow("多 highest") << 2 << kHighestValue << 900;
    QTest::newRow("多 middle") << 2 << 0.5f << 701;
}

void TestQuadratCore::plantTotalEnds() {
    QFETCH(int, level);
    QFETCH(float, r);
    QFETCH(int, total);
    QCOMPARE(plantTotal(level, r), total);
}

void TestQuadratCore::plantTotalIsUniform_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::newRow("少") << 0 << 101 << 300;
    QTest::newRow("中") << 1 << 301 << 600;
    QTest::newRow("多") << 2 << 501 << 900;
}

// The end values alone cannot tell an even draw from one that rounds to the nearest total, which
// reaches the same ends but only half as often. Counting every total shows the difference.
void TestQuadratCore::plantTotalIsUniform() {
    QFETCH(int, level);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    RandomSource random(20240601);
    const int values = highest - lowest + 1;
    const int perValue = 1000;
    QList<int> counts(values, 0);
    for (int i = 0; i < values * perValue; ++i) {
        const int total = plantTotal(level, random.next());
        // The range check also protects the next line, where total - lowest is the position in
        // `counts`: for level 0, total 300 goes to position 199, the last.
        QVERIFY(total >= lowest && total <= highest);
        ++counts[total - lowest];
    }
    // Halving the chances of the two end values, for instance, adds about 500 to the statistic.
    const double statistic = chiSquare(counts, perValue);
    QVERIFY2(statistic < chiSquareBound(values - 1), qPrintable(QString::number(statistic)));
}

void TestQuadratCore::speciesDraw() {
    QCOMPARE(speciesOf(0.0f), 0);
    QCOMPARE(speciesOf(0.1f), 1);
    // 10 × 0.55 = 5.5 is cut down to 5, not rounded to the even 6.
    QCOMPARE(speciesOf(0.55f), 5);
    QCOMPARE(speciesOf(kHighestValue), 9);
}

void TestQuadratCore::speciesAreUniform() {
    RandomSource random(424242);
    QList<int> counts(kSpeciesCount, 0);
    const int draws = 200000;
    for (int i = 0; i < draws; ++i) {
        const int k = speciesOf(random.next());
        // A failure leaves the test before `counts` is indexed out of range.
        QVERIFY(k >= 0 && k < kSpeciesCount);
        ++counts[k];
    }
    const double statistic = chiSquare(counts, double(draws) / kSpeciesCount);
    QVERIFY2(statistic < chiSquareBound(kSpeciesCount - 1), qPrintable(QString::number(statistic)));
}

// The widths follow plantSize × (1 + r), rounded with halves to even, so they run from the plant
// size to its double. The values 0.125, 0.375 and 0.875 are exact in binary, so the products land
// precisely on a half: 4 × 1.375 = 5.5 gives 6.
void TestQuadratCore::penWidths_data() {
    QTest::addColumn<double>("plantSize");
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("width");
    QTest::newRow("4, lowest") << 4.0 << 0.0f << 4;
    QTest::newRow("4, 4.5 to even") << 4.0 << 0.125f << 4;
    QTest::newRow("4, 5.5 to even") << 4.0 << 0.375f << 6;
    QTest::newRow("4, 7.5 to even") << 4.0 << 0.875f << 8;
    QTest::newRow("4, highest") << 4.0 << kHighestValue << 8;
    QTest::newRow("18, lowest") << 18.0 << 0.0f << 18;
    QTest::newRow("18, 27") << 18.0 << 0.5f << 27;
    QTest::newRow("18, highest") << 18.0 << kHighestValue << 36;
    QTest::newRow("7, 10.5 to even") << 7.0 << 0.5f << 10;
}

void TestQuadratCore::penWidths() {
    QFETCH(double, plantSize);
    QFETCH(float, r);
    QFETCH(int, width);
    // The random value comes first and the plant size second, the reverse of the table's columns.
    QCOMPARE(penWidth(r, plantSize), width);
}

// The second number is the count divided by 135, always with two decimals: 1 / 135 = 0.0074 shows
// as 0.01, and 13 / 135 = 0.096 as 0.10 with its closing zero.
void TestQuadratCore::speciesResultTexts_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "0 / 0.00";
    QTest::newRow("one") << 1 << "1 / 0.01";
    QTest::newRow("13") << 13 << "13 / 0.10";
    QTest::newRow("27") << 27 << "27 / 0.20";
    QTest::newRow("135") << 135 << "135 / 1.00";
    QTest::newRow("900") << 900 << "900 / 6.67";
}

void TestQuadratCore::speciesResultTexts() {
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(speciesResultText(count), text);
}

// The same divisor of 135 applies here, the square metres of a grid of 15 × 9 quadrats of 1 m.
// Apart from 245 the rows are the lowest and highest totals of the three levels; 300 and 301
// differ by one plant and still give different texts.
void TestQuadratCore::overallDensityTexts_data() {
    QTest::addColumn<int>("plants");
    QTest::addColumn<QString>("text");
    QTest::newRow("101") << 101 << "0.75株/平方米";
    QTest::newRow("245") << 245 << "1.81株/平方米";
    QTest::newRow("300") << 300 << "2.22株/平方米";
    QTest::newRow("301") << 301 << "2.23株/平方米";
    QTest::newRow("501") << 501 << "3.71株/平方米";
    QTest::newRow("600") << 600 << "4.44株/平方米";
    QTest::newRow("900") << 900 << "6.67株/平方米";
}

void TestQuadratCore::overallDensityTexts() {
    QFETCH(int, plants);
    QFETCH(QString, text);
    QCOMPARE(overallDensityText(plants), text);
}

// The size goes in and comes out as text, changes by one, and stays within 4 to 18. At either
// limit a further step returns the same text.
void TestQuadratCore::plantSizeStepper_data() {
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("< from 7") << false << "7"
                              << "6";
    QTest::newRow("< from 5") << false << "5"
                              << "4";
    QTest::newRow("< stops at 4") << false << "4"
                                  << "4";
    QTest::newRow("> from 7") << true << "7"
                              << "8";
    QTest::newRow("> from 17") << true << "17"
                               << "18";
    QTest::newRow("> stops at 18") << true << "18"
                                   << "18";
}

void TestQuadratCore::plantSizeStepper() {
    QFETCH(bool, up);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QCOMPARE(up ? plantSizeUp(before) : plantSizeDown(before), after);
}

// This main creates a QCoreApplication and no GUI application, so the tests run without a display;
// a test that needs widgets cannot go in here. The moc file included after it is needed because
// the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestQuadratCore)
#include "tst_quadratcore.moc"

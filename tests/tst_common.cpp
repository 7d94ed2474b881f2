/*
 * Checks the number parser, the rounding helpers, the random source, the draw without repetition
 * and the twips conversion against fixed expectations. Table-driven tests come in pairs: Qt Test
 * calls the slot whose name ends in _data first, then runs its partner once for each row, and the
 * partner fetches the columns by the names given there. The tests with random values each build
 * their own source from a script or a fixed seed, so no test depends on the draws of another.
 */
#include "draw.h"
#include "numbers.h"
#include "randomsource.h"
#include "twips.h"

#include <QTest>

#include <algorithm>
#include <cmath>

class TestCommon : public QObject {
    Q_OBJECT
private slots:
    void numberParse_data();
    void numberParse();
    void nearestTiesToEven_data();
    void nearestTiesToEven();
    void integerPartRoundsDown();
    void twoDecimals_data();
    void twoDecimals();
    void scriptedSourceHandsOutItsValuesFirst();
    void valuesStayBelowOne();
    void reseedNeverRestartsTheSequence();
    void seededRunsRepeat();
    void drawIsAPermutationKeepingTheFirstInDrawOrder();
    void drawWithNothingToKeep();
    void drawEndIndicesComeUpHalfAsOften();
    void twipsToPixels_data();
    void twipsToPixels();
};

void TestCommon::numberParse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << "   " << 0.0;
    QTest::newRow("digits") << "28" << 28.0;
    QTest::newRow("leading blanks") << "  \t7" << 7.0;
    QTest::newRow("minus") << "-12" << -12.0;
    QTest::newRow("plus") << "+5" << 5.0;
    QTest::newRow("decimals") << "1.5" << 1.5;
    QTest::newRow("leading point") << ".25" << 0.25;
    QTest::newRow("trailing text") << "13 / 0.10" << 13.0;
    QTest::newRow("digit then letter") << "7a" << 7.0;
    QTest::newRow("letter first") << "a7" << 0.0;
    QTest::newRow("full-width question mark") << " ？只" << 0.0;
    QTest::newRow("unit after number") << "1.81株/平方米" << 1.81;
    QTest::newRow("comma is no decimal point") << "1,5" << 1.0;
    QTest::newRow("exponent") << "2e3" << 2000.0;
    QTest::newRow("bare e stays out") << "3e" << 3.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
}

void TestCommon::numberParse() {
    QFETCH(QString, text);
    QFETCH(double, value);
    // The leading :: reaches the free function; without it the name would find this slot, which
    // takes no argument.
    QCOMPARE(::numberParse(text), value);
}

void TestCommon::nearestTiesToEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("3.5") << 3.5 << 4;
    QTest::newRow("4.5") << 4.5 << 4;
    QTest::newRow("7.5") << 7.5 << 8;
    QTest::newRow("below half") << 2.4999 << 2;
    QTest::newRow("above half") << 2.5001 << 3;
    // The tie goes to the even neighbour below zero too: -2, where rounding halves away from zero
    // would give -3.
    QTest::newRow("-2.5") << -2.5 << -2;
}

void TestCommon::nearestTiesToEven() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(nearest(value), expected);
}

void TestCommon::integerPartRoundsDown() {
    QCOMPARE(integerPart(268.8), 268LL);
    QCOMPARE(integerPart(239.99999), 239LL);
    // Tells rounding down from truncation: a plain cast to an integer would turn -0.5 into 0.
    QCOMPARE(integerPart(-0.5), -1LL);
}

void TestCommon::twoDecimals_data() {
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("denominator");
    QTest::addColumn<QString>("text");
    QTest::newRow("1/8 half up") << qint64(1) << qint64(8) << "0.13";
    QTest::newRow("3/8 half up") << qint64(3) << qint64(8) << "0.38";
    // 107/40 is 2.675, which a double can only hold as a value slightly below, so formatting the
    // quotient would give 2.67. The exact half must go up, hence the two integers as arguments.
    QTest::newRow("107/40 exact half") << qint64(107) << qint64(40) << "2.68";
    QTest::newRow("7/3") << qint64(7) << qint64(3) << "2.33";
    QTest::newRow("0") << qint64(0) << qint64(135) << "0.00";
    QTest::newRow("1/135") << qint64(1) << qint64(135) << "0.01";
    QTest::newRow("whole") << qint64(4) << qint64(1) << "4.00";
    QTest::newRow("245/135") << qint64(245) << qint64(135) << "1.81";
    // -0.125 goes to -0.13, so halves move away from zero on both sides.
    QTest::newRow("negative half") << qint64(-1) << qint64(8) << "-0.13";
    // -0.001 rounds to zero, and the text must then carry no minus sign.
    QTest::newRow("tiny negative") << qint64(-1) << qint64(1000) << "0.00";
    // The numerator does not fit in 32 bits, so this row fails if the arithmetic is narrowed to
    // int.
    QTest::newRow("wide") << qint64(40000000000) << qint64(3) << "13333333333.33";
}

void TestCommon::twoDecimals() {
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    QFETCH(QString, text);
    QCOMPARE(::twoDecimals(numerator, denominator), text);
}

void TestCommon::scriptedSourceHandsOutItsValuesFirst() {
    RandomSource source = RandomSource::scripted({0.25f, 0.0f, 0.999f});
    QCOMPARE(source.next(), 0.25f);
    source.reseed(); // a reseed does not skip script values
    QCOMPARE(source.next(), 0.0f);
    QCOMPARE(source.next(), 0.999f);
    QCOMPARE(source.scriptLeft(), qsizetype(0));
    // With the script used up the source must go on with values of its own, in the same range from
    // 0 up to but not including 1.
    const float after = source.next();
    QVERIFY(after >= 0.0f && after < 1.0f);
    // Three scripted values and the one after them: both kinds count as draws, a reseed does not.
    QCOMPARE(source.draws(), 4);
    QCOMPARE(source.reseeds(), 1);
}

void TestCommon::valuesStayBelowOne() {
    RandomSource source(12345);
    float highest = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float r = source.next();
        QVERIFY(r >= 0.0f && r < 1.0f);
        // Every value is a multiple of 2^-24.
        QCOMPARE(std::ldexp(r, 24), std::floor(std::ldexp(r, 24)));
        highest = std::max(highest, r);
    }
    // About one value in 10000 lies above 0.9999, so some 20 are expected among 200000. This shows
    // that the upper end of the range is really reached.
    QVERIFY(highest > 0.9999f);
}

void TestCommon::reseedNeverRestartsTheSequence() {
    // A clock that never moves: two reseeds within one tick.
    RandomSource source(7, [] { return quint64(1000); });
    source.reseed();
    const float a = source.next();
    const float b = source.next();
    source.reseed();
    const float c = source.next();
    source.reseed();
    const float d = source.next();
    // Here a and c are each the first value after a reseed at the same clock reading. A reseed
    // that took its state from the clock alone would make them equal.
    QVERIFY(a != c);
    QVERIFY(c != d);
    QVERIFY(b != c);
}

void TestCommon::seededRunsRepeat() {
    // Each call builds a new source with the same seed and a clock that stands still, so the two
    // lists must agree even though a reseed precedes each value.
    auto run = [] {
        RandomSource source(99, [] { return quint64(5); });
        QList<float> values;
        for (int i = 0; i < 5; ++i) {
            source.reseed();
            values << source.next();
        }
        return values;
    };
    QCOMPARE(run(), run());
}

void TestCommon::drawIsAPermutationKeepingTheFirstInDrawOrder() {
    // nearest(4 * r): 0.5 -> 2, 0.5 again -> 2 taken, redrawn 0.0 -> 0, 0.99 -> 4, 0.3 -> 1, 0.8 -> 3.
    RandomSource source = RandomSource::scripted({0.5f, 0.5f, 0.0f, 0.99f, 0.3f, 0.8f});
    QCOMPARE(drawWithoutRepetition(source, 4, 3), QList<int>({2, 0, 4}));
    QCOMPARE(source.draws(), 6); // every pass ran, also after three were kept

    RandomSource seeded(3);
    // Keeping 60 out of 0..59 keeps them all, so the sorted result must be exactly 0, 1, 2 and so
    // on, with no gap and no duplicate.
    const QList<int> all = drawWithoutRepetition(seeded, 59, 60);
    QList<int> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i <= 59; ++i)
        QCOMPARE(sorted[i], i);
}

void TestCommon::drawWithNothingToKeep() {
    RandomSource source = RandomSource::scripted({0.7f});
    QVERIFY(drawWithoutRepetition(source, 0, 0).isEmpty());
    QCOMPARE(source.draws(), 1); // one pass, one value
}

void TestCommon::drawEndIndicesComeUpHalfAsOften() {
    // With a sample of 5 out of 0..59, an inner index is kept about twice as often as an end one.
    RandomSource source(2024);
    // With nearest(59 * r), index 0 comes up only for r up to 0.5/59, while index 1 covers 0.5/59
    // to 1.5/59, twice the width; index 59 is cut in half at the top in the same way.
    QList<int> kept(60, 0);
    const int runs = 20000;
    for (int run = 0; run < runs; ++run)
        for (int index : drawWithoutRepetition(source, 59, 5))
            ++kept[index];
    // 20000 runs keep 100000 indices. An inner index gets about 100000/59, or 1695, and an end one
    // about half of that.
    double inner = 0;
    for (int i = 1; i < 59; ++i)
        inner += kept[i];
    inner /= 58.0;
    const double ends = (kept[0] + kept[59]) / 2.0;
    const double ratio = ends / inner;
    // The band around 0.5 leaves room for chance and for the slight shift caused by drawing
    // without repetition. An even draw would give a ratio near 1 and fail.
    QVERIFY2(ratio > 0.42 && ratio < 0.58, qPrintable(QString::number(ratio)));
}

void TestCommon::twipsToPixels_data() {
    QTest::addColumn<int>("twipsValue");
    QTest::addColumn<int>("pixels");
    // The rows fix 15 twips to a pixel: 15885 / 15 = 1059. The remainder is rounded, not cut off:
    // 5288 / 15 is 352.53 and gives 353, 7 / 15 gives 0 and 8 / 15 gives 1.
    QTest::newRow("15885") << 15885 << 1059;
    QTest::newRow("12795") << 12795 << 853;
    QTest::newRow("615") << 615 << 41;
    QTest::newRow("5288") << 5288 << 353;
    QTest::newRow("7") << 7 << 0;
    QTest::newRow("8") << 8 << 1;
}

void TestCommon::twipsToPixels() {
    QFETCH(int, twipsValue);
    QFETCH(int, pixels);
    QCOMPARE(twips(twipsValue), pixels);
}

// No window is needed here, so this main sets up a QCoreApplication only. The moc output is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"

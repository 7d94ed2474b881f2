#include "catches.h"
#include "randomsource.h"
#include "testhelpers.h"

#include <QSet>
#include <QTest>

#include <optional>

namespace {

// A value of the random source that draws position p (from 1) out of n.
float positionValue(int p, int n) {
    return float((double(p) - 0.5) / n);
}

} // namespace

// The arithmetic of catches and estimates, without widgets.
class TestCatches : public QObject {
    Q_OBJECT
private slots:
    void populationSizeSpansItsRange_data();
    void populationSizeSpansItsRange();
    void catchRedrawsRepeatedPositions();
    void everyDrawFollowsItsOwnReseed();
    void catchPositionsHaveEqualOdds();
    void catchSizeReadsTheBox_data();
    void catchSizeReadsTheBox();
    void estimate_data();
    void estimate();
};

void TestCatches::populationSizeSpansItsRange_data() {
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("size");
    QTest::newRow("r = 0, the smallest population") << 0.0f << 151;
    QTest::newRow("just past 1/257: the second value") << float(1.0 / 257 + 1e-7) << 152;
    QTest::newRow("r = 0.5") << 0.5f << 279;
    QTest::newRow("largest r: 407, never 408") << kHighestValue << 407;
}

void TestCatches::populationSizeSpansItsRange() {
    QFETCH(float, r);
    QFETCH(int, size);
    QCOMPARE(populationSize(r, 408), size);
}

void TestCatches::catchRedrawsRepeatedPositions() {
    // Positions 3, 3, 3, 7, 3, 1 out of 10 for a catch of 3: the repeats are drawn again.
    RandomSource random =
        RandomSource::scripted({positionValue(3, 10), positionValue(3, 10), positionValue(3, 10),
                                positionValue(7, 10), positionValue(3, 10), positionValue(1, 10)});
    QCOMPARE(catchDraw(random, 10, 3), (QList<int>{2, 6, 0}));
    QCOMPARE(random.draws(), 6);
    QCOMPARE(random.reseeds(), 6);
    QCOMPARE(random.scriptLeft(), 0);
}

void TestCatches::everyDrawFollowsItsOwnReseed() {
    // A catch of the whole population of 10 needs many redraws; the clock notes how many values
    // had been drawn at each reseed, and it stands still, as within one clock tick.
    RandomSource *self = nullptr;
    QList<qint64> drawsAtReseed;
    RandomSource random(5, [&] {
        drawsAtReseed << self->draws();
        return quint64(42);
    });
    self = &random;
    const QList<int> caught = catchDraw(random, 10, 10);
    QCOMPARE(QSet<int>(caught.begin(), caught.end()), (QSet<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QVERIFY(random.draws() > 10);
    QCOMPARE(drawsAtReseed.size(), random.draws());
    for (qsizetype i = 0; i < drawsAtReseed.size(); ++i)
        QCOMPARE(drawsAtReseed[i], qint64(i));
}

void TestCatches::catchPositionsHaveEqualOdds() {
    // Single catches out of the smallest population: the first and the last butterfly are caught
    // as often as the others (the draw is seeded, so the counts are always the same).
    constexpr int population = 151;
    constexpr int catches = 151 * 400;
    RandomSource random(2024, [] { return quint64(9); });
    QList<int> times(population, 0);
    for (int i = 0; i < catches; ++i)
        ++times[catchDraw(random, population, 1).first()];
    for (int position : {0, 1, 75, population - 2, population - 1})
        QVERIFY2(
            times[position] > 400 * 0.8 && times[position] < 400 * 1.2,
            qPrintable(QStringLiteral("position %1 caught %2 times").arg(position).arg(times[position])));
}

void TestCatches::catchSizeReadsTheBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<long long>("size");
    QTest::newRow("two digits") << "28" << 28LL;
    QTest::newRow("empty") << "" << 0LL;
    QTest::newRow("pasted, begins with a letter") << "a5" << 0LL;
    QTest::newRow("pasted, digit then letter") << "5a" << 5LL;
    QTest::newRow("pasted, blank then digit") << " 7" << 7LL;
    QTest::newRow("pasted, a fraction") << ".5" << 0LL;
    QTest::newRow("pasted, negative") << "-3" << -3LL;
}

void TestCatches::catchSizeReadsTheBox() {
    QFETCH(QString, text);
    QFETCH(long long, size);
    QCOMPARE(catchSize(text), size);
}

void TestCatches::estimate_data() {
    QTest::addColumn<qint64>("firstSize");
    QTest::addColumn<qint64>("secondSize");
    QTest::addColumn<qint64>("rowSum");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<QString>("mean");
    QTest::addColumn<qint64>("estimate"); // -1: none
    QTest::newRow("one catch of 4") << 28LL << 48LL << 4LL << 1LL << "4.00" << 336LL;
    QTest::newRow("catches of 4 and 3") << 28LL << 48LL << 7LL << 2LL << "3.50" << 384LL;
    QTest::newRow("268.8 is cut, not rounded") << 28LL << 48LL << 5LL << 1LL << "5.00" << 268LL;
    QTest::newRow("2, 2, 3: exactly 240") << 20LL << 28LL << 7LL << 3LL << "2.33" << 240LL;
    QTest::newRow("no marked butterfly yet") << 28LL << 48LL << 0LL << 1LL << "0.00" << -1LL;
    QTest::newRow("past 16-bit counts") << 28LL << 48LL << 32772LL << 32768LL << "1.00" << 1343LL;
    QTest::newRow("a million catches") << 72LL << 72LL << 3000001LL << 1000000LL << "3.00" << 1727LL;
}

void TestCatches::estimate() {
    QFETCH(qint64, firstSize);
    QFETCH(qint64, secondSize);
    QFETCH(qint64, rowSum);
    QFETCH(qint64, rows);
    QFETCH(QString, mean);
    QFETCH(qint64, estimate);
    QCOMPARE(meanRecaptureText(rowSum, rows), mean);
    const std::optional<qint64> got = populationEstimate(firstSize, secondSize, rowSum, rows);
    QCOMPARE(got.value_or(-1), estimate);
}

QTEST_GUILESS_MAIN(TestCatches)
#include "tst_markrecapture_catches.moc"

#include "catches.h"

#include "numbers.h"
#include "randomsource.h"

#include <cmath>

int populationSize(float r, int cellCount) {
    return 150 + int(std::floor(double(r) * double(cellCount - 151) + 1.0));
}

QList<int> catchDraw(RandomSource &random, qsizetype populationSize, int count) {
    QList<int> kept;
    if (populationSize <= 0 || count <= 0)
        return kept;
    // A catch can never hold more butterflies than the population has.
    const int wanted = int(qMin<qsizetype>(count, populationSize));
    kept.reserve(wanted);
    while (kept.size() < wanted) {
        random.reseed();
        const double r = random.next();
        // r < 1, so the position stays within 0..populationSize - 1.
        const int position = int(std::floor(double(populationSize) * r));
        if (!kept.contains(position))
            kept.append(position);
    }
    return kept;
}

long long catchSize(const QString &sizeText) {
    const double value = numberParse(sizeText);
    // Beyond any size a box can hold; keeps the conversion defined for any text.
    if (!(std::fabs(value) < 1e9))
        return 0;
    return integerPart(value);
}

QString meanRecaptureText(qint64 rowSum, qint64 rows) {
    return twoDecimals(rowSum, rows);
}

std::optional<qint64> populationEstimate(qint64 firstSize, qint64 secondSize, qint64 rowSum, qint64 rows) {
    if (rowSum == 0 || rows == 0)
        return std::nullopt;
    // firstSize * secondSize / (rowSum / rows) = firstSize * secondSize * rows / rowSum; the
    // product of sizes up to 72 and a row count fits in 128 bits with room to spare.
    const __int128 numerator = __int128(firstSize) * secondSize * rows;
    __int128 quotient = numerator / rowSum;
    if ((numerator % rowSum != 0) && ((numerator < 0) != (rowSum < 0)))
        --quotient; // floor, not truncation, should a sign ever be negative
    return qint64(quotient);
}

QString recaptureSummary(qint64 rows, const QString &meanText, qint64 estimate) {
    return QStringLiteral("共进行了 ") + intText(rows) +
           QStringLiteral(" 次二次重捕，重捕的平均标记个体数为 ") + meanText +
           QStringLiteral(" 只，此地约有蝴蝶 ") + intText(estimate) + QStringLiteral(" 只。");
}

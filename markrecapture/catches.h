#pragma once

#include <QList>
#include <QString>

#include <optional>

class RandomSource;

// The arithmetic of the mark-recapture method, free of widgets.

// The largest catch: the catch box has 72 slots.
inline constexpr int kMaxCatchSize = 72;

// The tool tip of the mean box before any second catch of a run.
inline const QString kRunStartSummary = QStringLiteral("共进行了 0 次二次重捕，重捕的平均标记个体数");

// How many butterflies live in the field of cellCount cells, from one random value r in [0, 1):
// 150 + floor(r * (cellCount - 151) + 1), which for 408 cells is 151..407 with equal odds.
int populationSize(float r, int cellCount);

// One catch of count distinct butterflies out of a population of populationSize. Every single draw,
// each redraw of a position that this catch already holds included, follows its own reseed. A draw
// gives the position floor(populationSize * r) + 1; the result holds the kept positions counted
// from 0, in the order in which they were kept.
QList<int> catchDraw(RandomSource &random, qsizetype populationSize, int count);

// The number of butterflies a size box asks for: the integer part of its number, 0 for an empty or
// non-numeric text.
long long catchSize(const QString &sizeText);

// The mean number of marked butterflies per second catch as "0.00" text.
QString meanRecaptureText(qint64 rowSum, qint64 rows);

// The population estimate: the integer part of firstSize * secondSize / (rowSum / rows), taken on
// the exact quotient in integer arithmetic so that whole estimates are never cut to one less.
// Nothing while no second catch has found a marked butterfly (rowSum 0).
std::optional<qint64> populationEstimate(qint64 firstSize, qint64 secondSize, qint64 rowSum, qint64 rows);

// The summary in the mean box's tool tip.
QString recaptureSummary(qint64 rows, const QString &meanText, qint64 estimate);

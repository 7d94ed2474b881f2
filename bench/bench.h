#pragma once

#include <QList>
#include <QString>

#include <functional>

// One line of the benchmark table: what was measured, its median, and how it compares.
struct BenchRow {
    QString name;
    double medianMs = 0;
    QString comparison; // e.g. the goal, or the ratio to a reference
};

// Runs body the given number of times and returns the median wall time in milliseconds.
double medianMs(int runs, const std::function<void()> &body);
// The same, with setUp run untimed before each run of body.
double medianMs(int runs, const std::function<void()> &setUp, const std::function<void()> &body);

// The benchmarks of each area, each returning its rows.
// Whole processes on a real X server: the program against the floor program.
QList<BenchRow> startupBenches();
QList<BenchRow> frameBenches();
QList<BenchRow> quadratBenches();
QList<BenchRow> markRecaptureBenches();

/*
 * Times benchmark bodies and prints the rows of the chosen groups as one aligned table. The groups
 * run first and hand back finished rows, since the width of the name column depends on all of
 * them.
 */
#include "bench.h"

#include "windowsetup.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

double medianMs(int runs, const std::function<void()> &body) {
    return medianMs(
        runs, [] {}, body);
}

// setUp runs before every timing and stays outside it. runs must be at least 1; an odd count such
// as 201 has a true middle, index 100.
double medianMs(int runs, const std::function<void()> &setUp, const std::function<void()> &body) {
    std::vector<double> times;
    times.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        setUp();
        QElapsedTimer timer;
        timer.start();
        body();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Prints one table of every benchmark of the program, or of the groups named on the command line
// (startup, frame, quadrat, markrecapture). Run it as
//   QT_QPA_PLATFORM=offscreen build/bench/kelvaro-bench
int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    installFontSubstitutions();
    installApplicationStyle();
    const QStringList chosen = QCoreApplication::arguments().mid(1);
    const std::pair<const char *, QList<BenchRow> (*)()> groups[] = {{"startup", startupBenches},
                                                                     {"frame", frameBenches},
                                                                     {"quadrat", quadratBenches},
                                                                     {"markrecapture", markRecaptureBenches}};
    QList<BenchRow> rows;
    // The table sets the order, not the arguments; an unknown name selects nothing.
    for (const auto &[name, benches] : groups)
        if (chosen.isEmpty() || chosen.contains(QLatin1String(name)))
            rows << benches();
    qsizetype width = 0;
    for (const BenchRow &row : rows)
        width = std::max(width, row.name.size());
    std::printf("%-*s  %10s  %s\n", int(width) + 2, "what", "median ms", "against");
    // The padding is a separate empty field because %s counts bytes, and Chinese names take more
    // bytes than characters: a name 4 short of the widest gets 6 blanks.
    for (const BenchRow &row : rows)
        std::printf("%s%*s  %10.3f  %s\n", row.name.toUtf8().constData(), int(width - row.name.size()) + 2,
                    "", row.medianMs, row.comparison.toUtf8().constData());
    return 0;
}

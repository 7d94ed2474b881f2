/*
 * Times presses of the buttons in one mark-recapture window, together with the repaints that
 * follow. A fixed clock and chosen seeds make the draws repeatable, and the window's lists are
 * counted after the timings to warn when the expected work was not done. The phases share the
 * window, so their order matters: the later ones build on what earlier clicks and texts left in
 * it.
 */
#include "bench.h"

#include "catches.h"
#include "catchsizebox.h"
#include "cellgrid.h"
#include "markrecapturewindow.h"
#include "randomsource.h"
#include "windowsetup.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <vector>

namespace {

constexpr int kRuns = 201;
constexpr int kFarRow = 30000;
const QString kGoal = QStringLiteral("goal below 2 ms median");

quint64 fixedClock() {
    return 12345;
}

// Seeds under which the next 初始化 places the largest population, 407 butterflies.
std::vector<quint64> seedsForFullPopulation(int count) {
    std::vector<quint64> seeds;
    for (quint64 seed = 1; int(seeds.size()) < count; ++seed) {
        RandomSource probe(seed, fixedClock);
        // The probe goes through the same reseed and first draw as the button press, so a seed
        // that gives 407 here gives 407 there.
        probe.reseed();
        if (populationSize(probe.next(), 408) == 407)
            seeds.push_back(seed);
    }
    return seeds;
}

void repaintField(标志重捕法 &window) {
    // repaint() paints at once; update() would leave the painting to a later pass of the event
    // loop, outside the timing.
    window.hd0->repaint();
    window.bd->repaint();
}

} // namespace

QList<BenchRow> markRecaptureBenches() {
    RandomSource random(7, fixedClock);
    WindowServices services{random, [] { return false; }, [] {}};
    标志重捕法 window(services);
    window.load();
    window.show();
    QCoreApplication::processEvents();

    // 初始化 with the largest population, drawn with all its redraws.
    const std::vector<quint64> seeds = seedsForFullPopulation(kRuns);
    size_t next = 0;
    const double initialise = medianMs(kRuns, [&] {
        // The window's services were built from this object, so assigning to it changes the
        // window's draws. Each run uses up one seed, 201 for 201 runs.
        random = RandomSource(seeds[next++], fixedClock);
        window.Command1->click();
        repaintField(window);
    });
    if (window.List1->count() != 407)
        qWarning("初始化 placed %d butterflies, not 407", window.List1->count());

    // 第二次捕蝶 with a catch of 72 after a first catch of 72, marked and released.
    window.bd01->setText(QStringLiteral("72"));
    window.Text1->setText(QStringLiteral("72"));
    window.Command1->click();
    window.Command2->click();
    window.Command4->click();
    window.Command5->click();
    const double secondCatch = medianMs(kRuns, [&] {
        window.Command3->click();
        repaintField(window);
    });
    if (window.List3->count() != 72)
        qWarning("第二次捕蝶 caught %d butterflies, not 72", window.List3->count());

    // 第二次捕蝶 at row 1 of List4 against row 30,000: a press, with what the window does after it
    // before the next one (the list's layout and the repaint of the field and the catch box).
    const auto press = [&] {
        window.Command3->click();
        QCoreApplication::processEvents();
        repaintField(window);
    };
    constexpr int kFarRuns = 101;
    // The untimed setup starts over before each press, so each is timed at row 1; its
    // processEvents keeps the setup's own layout and painting out of the figure.
    const double firstRow = medianMs(
        kFarRuns,
        [&] {
            window.Command1->click();
            window.Command2->click();
            window.Command4->click();
            window.Command5->click();
            QCoreApplication::processEvents();
        },
        press);
    // Fills the list to 29,999 rows untimed, so the first timed press adds row 30,000 and the last
    // of the 101 adds row 30,100.
    while (window.List4->count() < kFarRow - 1)
        window.Command3->click();
    QCoreApplication::processEvents();
    const double farRow = medianMs(kFarRuns, press);
    if (window.List4->count() != kFarRow - 1 + kFarRuns)
        qWarning("List4 holds %d rows, not %d", window.List4->count(), kFarRow - 1 + kFarRuns);

    // Medians of 2 ms at row 1 and 3 ms at the far row give 1.50x, which still counts as met.
    return {
        {QStringLiteral("初始化: 407 butterflies, with the repaint of the field and the catch box"),
         initialise, kGoal},
        {QStringLiteral("第二次捕蝶: a catch of 72, with the repaint of the field and the catch box"),
         secondCatch, kGoal},
        {QStringLiteral("第二次捕蝶 at row 1 of List4, with the list's layout and the repaints"), firstRow,
         QStringLiteral("the reference of the row below")},
        {QStringLiteral("第二次捕蝶 at row 30,000 of List4, with the list's layout and the repaints"), farRow,
         QStringLiteral("%1x row 1 (goal at most 1.5x: %2)")
             .arg(farRow / firstRow, 0, 'f', 2)
             .arg(farRow <= 1.5 * firstRow ? QStringLiteral("met") : QStringLiteral("not met"))},
    };
}

#include "bench.h"

#include "plotwidget.h"
#include "quadratwindow.h"
#include "randomsource.h"
#include "windowsetup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

constexpr int kRuns = 201;
constexpr float kHighestValue = 1.0f - 1.0f / 16777216.0f;

// A quadrat window of its own, loaded and on the (offscreen) screen, so that a repaint paints.
struct ShownWindow {
    explicit ShownWindow(RandomSource source)
        : random(std::move(source)), services{random, {}, {}}, window(services) {
        window.load();
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the quadrat window was not exposed: its repaints paint nothing");
    }
    void plantSize18() {
        for (int i = 0; i < 11; ++i)
            window.Command9->click();
    }

    RandomSource random;
    WindowServices services;
    样方法模拟调查 window;
};

QString goal(double ms) {
    return QStringLiteral("goal below 4 ms: %1").arg(ms < 4 ? "met" : "missed");
}

} // namespace

QList<BenchRow> quadratBenches() {
    QList<BenchRow> rows;

    // "多" at plant size 18: a new sample, up to 900 dots of up to 36 pixels, and the plot repainted.
    {
        ShownWindow shown(RandomSource(RandomSource::systemClock()));
        shown.plantSize18();
        const double ms = medianMs(kRuns, [&] {
            shown.window.Command1[2]->click();
            shown.window.Picture1->repaint();
        });
        rows << BenchRow{QStringLiteral("quadrat: \"多\" at plant size 18, with the plot's repaint"), ms,
                         goal(ms)};

        // "抽取样方" with small quadrats, over that field.
        shown.window.yf1->click();
        const double sample = medianMs(kRuns, [&] {
            shown.window.Command11->click();
            shown.window.Picture1->repaint();
        });
        rows << BenchRow{QStringLiteral("quadrat: \"抽取样方\" with small quadrats, with the plot's repaint"),
                         sample, goal(sample)};
    }

    // The plot repainted after an expose, with 900 dots of up to 36 pixels on the medium grid and with
    // none. "无样方" makes the sample take one value, so the next one gives the field 900 plants.
    {
        ShownWindow full(RandomSource::scripted({0.5f, kHighestValue}, RandomSource::systemClock()));
        full.plantSize18();
        full.window.yf0->click();
        full.window.Command1[2]->click();
        full.window.yf2->click(); // the dots stay over the medium grid
        if (full.window.Text1->text() != QStringLiteral("6.67株/平方米"))
            qWarning("the full field does not hold 900 plants");
        ShownWindow empty(RandomSource(RandomSource::systemClock()));
        const double withDots = medianMs(kRuns, [&] { full.window.Picture1->repaint(); });
        const double withoutDots = medianMs(kRuns, [&] { empty.window.Picture1->repaint(); });
        const double ratio = withDots / withoutDots;
        rows << BenchRow{QStringLiteral("quadrat: plot repaint after an expose, 900 dots"), withDots,
                         goal(withDots) +
                             QStringLiteral("; %1x the plot without dots (goal at most 1.2x: %2)")
                                 .arg(ratio, 0, 'f', 2)
                                 .arg(ratio <= 1.2 ? "met" : "missed")};
        rows << BenchRow{QStringLiteral("quadrat: plot repaint after an expose, no dots"), withoutDots,
                         QStringLiteral("the reference of the row above")};
    }
    return rows;
}

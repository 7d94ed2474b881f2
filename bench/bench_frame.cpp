/*
 * Times how long each of the program's two windows takes from construction to first paint, and
 * sets it against a plain QWidget of fixed size. frameBenches hands timeToFirstPaint a function
 * that makes the window; FirstPaint, installed as an event filter, tells the wait loop when to
 * stop. The medians become two rows with their ratios.
 */
#include "bench.h"

#include "markrecapturewindow.h"
#include "quadratwindow.h"
#include "randomsource.h"
#include "windowsetup.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// Notes the first paint event a window gets.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        // The event still goes on to the window, so processEvents returns only after the painting
        // is done.
        return false;
    }
};

// From creating a window to the end of its first paint, children included: they are painted in
// the same pass as the window itself.
double timeToFirstPaint(const std::function<QWidget *()> &create) {
    // Each run makes a new window, as only a new one has a first paint to time; its destruction
    // falls inside the timed body too.
    return medianMs(31, [&] {
        std::unique_ptr<QWidget> window(create());
        FirstPaint watch;
        window->installEventFilter(&watch);
        window->show();
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        window->removeEventFilter(&watch);
    });
}

QString ratioText(double window, double bare) {
    return QStringLiteral("%1x a bare window of the same size (%2 ms); goal at most 1.3x")
        .arg(window / bare, 0, 'f', 2)
        .arg(bare, 0, 'f', 3);
}

} // namespace

QList<BenchRow> frameBenches() {
    RandomSource random(RandomSource::systemClock());
    WindowServices services{random, [] { return false; }, [] {}};
    auto bare = [](QSize size) {
        return timeToFirstPaint([size] {
            auto *w = new QWidget;
            w->setFixedSize(size);
            return w;
        });
    };
    const double quadrat = timeToFirstPaint([&] {
        auto *w = new 样方法模拟调查(services);
        w->load();
        return w;
    });
    // The bare window must have the size of the window measured just before, or the ratio means
    // nothing.
    const double quadratBare = bare(QSize(1059, 700));
    const double markRecapture = timeToFirstPaint([&] {
        auto *w = new 标志重捕法(services);
        w->load();
        return w;
    });
    const double markRecaptureBare = bare(QSize(1094, 750));
    return {
        {QStringLiteral("quadrat window: creation to first paint"), quadrat, ratioText(quadrat, quadratBare)},
        {QStringLiteral("mark-recapture window: creation to first paint"), markRecapture,
         ratioText(markRecapture, markRecaptureBare)},
    };
}

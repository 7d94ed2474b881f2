// A seeded, bounded monkey run over both windows: random clicks, typing, pasting, double clicks and
// window switches, with the windows' invariants checked after every event.

#include "appframe.h"
#include "catchsizebox.h"
#include "cellgrid.h"
#include "markrecapturewindow.h"
#include "messageboxwatcher.h"
#include "numbers.h"
#include "openwindows.h"
#include "plotwidget.h"
#include "quadratwindow.h"
#include "randomsource.h"
#include "testhelpers.h"
#include "windowsetup.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmapCache>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include <malloc.h>

#include <random>

namespace {

// Growth is measured over the 19000 events after the warm-up. The slack of 5120 KiB allows about
// 0.27 KiB for one of them, so even a small object lost per event shows.
constexpr int kEvents = 20000;
constexpr int kWarmUpEvents = 1000;
constexpr qint64 kMemorySlackKiB = 5 * 1024;

// Resident memory of this process in KiB, or -1 when it can't be read. It depends on Linux and
// glibc, for /proc and malloc_trim().
qint64 residentKiB() {
    // Neither the style's bounded cache of painted pixmaps nor memory freed to the allocator is a leak.
    QPixmapCache::clear();
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The cell indices a list names; fails the run when one is not a whole index or occurs twice.
QSet<int> distinctIndices(const QListWidget *list, int lastIndex, QString *fault) {
    // The result is meaningful just while fault stays empty, because a text that is no number is
    // entered as 0. A later fault overwrites an earlier one, and nothing here clears it, so one
    // string can serve several lists.
    QSet<int> cells;
    for (const QString &text : listItems(list)) {
        bool ok = false;
        const int index = text.toInt(&ok);
        // Comparing with the number written back refuses spellings that toInt() accepts, such as
        // "07" or "+7".
        if (!ok || index < 0 || index > lastIndex || text != QString::number(index))
            *fault = QStringLiteral("%1 holds \"%2\"").arg(list->objectName(), text);
        else if (cells.contains(index))
            *fault = QStringLiteral("%1 holds %2 twice").arg(list->objectName()).arg(index);
        cells.insert(index);
    }
    return cells;
}

} // namespace

// One long test that repeats the same round: note the catch lists, let act() do one random thing
// to the current window, deliver pending events, and let check() look for a broken rule. act() and
// check() both choose their helper by the window's actual type, so a new window needs a branch in
// each.
class TestMonkey : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the other slots, so fonts and style are in place when the first
    // window is made.
    void initTestCase() {
        installFontSubstitutions();
        installApplicationStyle();
    }
    void randomUserEvents();

private:
    void act(QWidget *window);
    void actOnQuadratWindow(样方法模拟调查 *w);
    void actOnMarkRecaptureWindow(标志重捕法 *w);
    void typeInto(QLineEdit *box);
    QString check(QWidget *window);
    QString checkQuadratWindow(const 样方法模拟调查 *w);
    QString checkMarkRecaptureWindow(const 标志重捕法 *w);

    // The list must not be empty, as the upper bound would then be -1.
    template <typename T> T pick(const QList<T> &choices) {
        return choices[std::uniform_int_distribution<qsizetype>(0, choices.size() - 1)(monkey_)];
    }
    // Draws 0 to 99, so chance(2) is true for 0 and 1. It uses up a number from monkey_ whatever
    // the outcome.
    bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(monkey_) < percent; }

    // All random choices draw from this one generator, so the fixed seed replays the same choices,
    // and an added draw shifts all that follow.
    std::mt19937 monkey_{20261221};
    AppFrame *frame_ = nullptr;
    // Sizes of the catch lists before the event, to see which catch the event made.
    int firstCatchBefore_ = 0;
    QStringList secondCatchBefore_;
    int rowsBefore_ = 0;
};

// A window of another type is left alone here; check() then reports it as unknown.
void TestMonkey::act(QWidget *window) {
    if (auto *q = dynamic_cast<样方法模拟调查 *>(window))
        actOnQuadratWindow(q);
    else if (auto *m = dynamic_cast<标志重捕法 *>(window))
        actOnMarkRecaptureWindow(m);
}

void TestMonkey::actOnQuadratWindow(样方法模拟调查 *w) {
    // Every branch returns, so a call does one thing. The second chance is drawn just when the
    // first fails, which makes it 98% of 4%, or 3.92%.
    if (chance(2)) {
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        return;
    }
    if (chance(4)) {
        QTest::mouseDClick(w->Text1, Qt::LeftButton);
        return;
    }
    const QList<QAbstractButton *> buttons = {
        w->Command1[0], w->Command1[1], w->Command1[2], w->Command8, w->Command9, w->qy1, w->qy2, w->qy3,
        w->Command11,   w->Command12,   w->Check1,      w->yf0,      w->yf1,      w->yf2, w->yf3,
    };
    // The 15 buttons are equally likely, about 6.3% each once the two rarer branches are taken
    // off.
    QTest::mouseClick(pick(buttons), Qt::LeftButton);
}

// Cases 0 to 3 come up once in ten each, single keys in the other six. The numbers and texts
// deliberately include ones the box has to correct or refuse.
void TestMonkey::typeInto(QLineEdit *box) {
    box->setFocus();
    const int what = std::uniform_int_distribution<int>(0, 9)(monkey_);
    switch (what) {
    case 0: // select everything, then type over it
        QTest::keyClick(box, Qt::Key_Home);
        // Home and Shift+End select the text because the size boxes ignore Ctrl+A.
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(box, QString::number(std::uniform_int_distribution<int>(0, 99)(monkey_)));
        break;
    case 1: { // paste a short random text
        static const QStringList texts = {"",   "0",  "5",  "07", "73", "99", "a",
                                          "a5", "5a", "12", "72", " 3", "１"};
        // Filled right before the paste, so the text doesn't depend on what an earlier cut left
        // there.
        QGuiApplication::clipboard()->setText(pick(texts));
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    }
    case 2: // cut everything
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Delete, Qt::ShiftModifier);
        break;
    case 3:
        QTest::keyClick(box, Qt::Key_Delete);
        break;
    default: {
        static const QList<Qt::Key> keys = {Qt::Key_0,         Qt::Key_1,     Qt::Key_2,     Qt::Key_5,
                                            Qt::Key_7,         Qt::Key_9,     Qt::Key_A,     Qt::Key_Space,
                                            Qt::Key_Backspace, Qt::Key_Left,  Qt::Key_Right, Qt::Key_Home,
                                            Qt::Key_End,       Qt::Key_Return};
        QTest::keyClick(box, pick(keys));
        break;
    }
    }
}

void TestMonkey::actOnMarkRecaptureWindow(标志重捕法 *w) {
    if (chance(2)) {
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        return;
    }
    if (chance(25)) {
        typeInto(chance(50) ? static_cast<QLineEdit *>(w->bd01) : static_cast<QLineEdit *>(w->Text1));
        return;
    }
    if (chance(5)) { // the hidden catch lists, reached by keyboard only
        QListWidget *list = chance(50) ? w->List2 : w->List3;
        list->setFocus();
        QTest::keyClick(list, chance(50) ? Qt::Key_Down : Qt::Key_Up);
        return;
    }
    const QList<QAbstractButton *> buttons = {w->Command1, w->Command2, w->Command4,
                                              w->Command5, w->Command3, w->Check1};
    // 初始化 a little less often, so that runs get as far as several second catches.
    QAbstractButton *button = pick(buttons);
    // Command1 is drawn once in six and handed on to Command3 in 60% of these cases. That leaves
    // it about 6.7% and raises Command3 from 16.7% to 26.7%.
    if (button == w->Command1 && chance(60))
        button = w->Command3;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Returns an empty string when all rules hold, otherwise a description of a broken one. The window
// checks come first, so the helpers can rely on a single open window.
QString TestMonkey::check(QWidget *window) {
    if (openWindows() != QList<QWidget *>{window})
        return QStringLiteral("not exactly one window open");
    if (window->windowTitle() != QStringLiteral("Kelvaro室"))
        return QStringLiteral("caption \"%1\"").arg(window->windowTitle());
    if (auto *q = dynamic_cast<样方法模拟调查 *>(window))
        return checkQuadratWindow(q);
    if (auto *m = dynamic_cast<标志重捕法 *>(window))
        return checkMarkRecaptureWindow(m);
    return QStringLiteral("unknown window");
}

QString TestMonkey::checkQuadratWindow(const 样方法模拟调查 *w) {
    // Only quadrats of the chosen size are ever visible.
    const QList<QuadratShape *> *chosen = w->yf1->isChecked()   ? &w->xf
                                          : w->yf2->isChecked() ? &w->zf
                                          : w->yf3->isChecked() ? &w->df
                                                                : nullptr;
    // When none of the three sizes is checked, chosen is null and differs from every family, so no
    // quadrat at all may be visible.
    for (const QList<QuadratShape *> *family : {&w->xf, &w->zf, &w->df})
        if (family != chosen)
            for (const QuadratShape *shape : *family)
                if (shape->isVisible())
                    return QStringLiteral("quadrat %1 visible with another size chosen")
                        .arg(shape->objectName());
    QString fault;
    // Valid indices run from 0 to 134. List1 may be empty, which gives no fault.
    distinctIndices(w->List1, 134, &fault);
    if (!fault.isEmpty())
        return fault;

    const double plantSize = numberParse(w->Text2->text());
    // The text must equal the whole number written plainly, so "4.5" and "04" fail although both
    // lie between 4 and 18.
    if (plantSize < 4 || plantSize > 18 || w->Text2->text() != QString::number(int(plantSize)))
        return QStringLiteral("plant size \"%1\"").arg(w->Text2->text());

    // The ten counts add up to the total that the overall density shows.
    if (!w->jg[0]->text().isEmpty()) {
        // Reached when the first count has a text; an empty one is taken to mean that there are no
        // results to add up.
        long long sum = 0;
        for (const QLineEdit *result : w->jg)
            sum += (long long)numberParse(result->text());
        if (sum < 101 || sum > 900)
            return QStringLiteral("plant total %1").arg(sum);
        // Builds the expected text from the sum of the counts, so a total and a density taken from
        // different surveys would not match.
        const QString density = perSquareMetre(int(sum)) + QStringLiteral("株/平方米");
        if (w->Text1->text() != density)
            return QStringLiteral("counts add up to %1 but the density reads \"%2\"")
                .arg(sum)
                .arg(w->Text1->text());
    }
    return QString();
}

QString TestMonkey::checkMarkRecaptureWindow(const 标志重捕法 *w) {
    QString fault;
    // The three lists share one fault string, so a single test after them covers all.
    const QSet<int> population = distinctIndices(w->List1, 407, &fault);
    const QSet<int> firstCatch = distinctIndices(w->List2, 407, &fault);
    const QSet<int> secondCatch = distinctIndices(w->List3, 407, &fault);
    if (!fault.isEmpty())
        return fault;
    // Just the length is checked, because typeInto() also pastes texts such as "a5".
    for (const QLineEdit *box :
         {static_cast<const QLineEdit *>(w->bd01), static_cast<const QLineEdit *>(w->Text1)})
        if (box->text().size() > 2)
            return QStringLiteral("size box %1 holds \"%2\"").arg(box->objectName(), box->text());

    // Without a population nothing can have been caught, and the remaining rules don't apply,
    // hence the early return.
    if (population.isEmpty()) {
        if (!firstCatch.isEmpty() || !secondCatch.isEmpty() || w->List4->count() != 0)
            return QStringLiteral("catches without a population");
        return QString();
    }
    if (population.size() < 151 || population.size() > 407)
        return QStringLiteral("population of %1").arg(population.size());
    // Asks whether the population includes the whole set. An empty catch passes, so this holds
    // before the first or second catch too.
    if (!population.contains(firstCatch) || !population.contains(secondCatch))
        return QStringLiteral("a catch holds a cell outside the population");

    // Catch sizes: a new catch takes 1 to 72 butterflies, and no empty catch leaves a row.
    if (firstCatchBefore_ == 0 && !firstCatch.isEmpty() && firstCatch.size() > 72)
        return QStringLiteral("first catch of %1").arg(firstCatch.size());
    if (w->List4->count() > rowsBefore_) {
        if (w->List4->count() != rowsBefore_ + 1)
            return QStringLiteral("one press added several rows");
        if (secondCatch.isEmpty() || secondCatch.size() > 72)
            return QStringLiteral("second catch of %1").arg(secondCatch.size());
        // The newest row is the last one. Its number counts marked butterflies in the current
        // second catch, so it can't exceed that catch.
        if (numberParse(w->List4->item(w->List4->count() - 1)->text()) > secondCatch.size())
            return QStringLiteral("more marked butterflies than caught");
    } else if (listItems(w->List3) != secondCatchBefore_ && w->List4->count() != 0) {
        // The item texts are compared, not the number of items, so a different catch of equal size
        // is noticed as well.
        return QStringLiteral("a second catch without its row");
    }

    // The field shows butterflies only where the population lives, marked ones only from the first
    // catch; the catch box never holds more than 72.
    for (int cell = 0; cell < w->hd0->count(); ++cell) {
        // Cells of the field and entries of the lists use the same index, which is why a cell can
        // be looked up in the sets.
        const CellLook look = w->hd0->look(cell);
        if (look != CellLook::Blank && !population.contains(cell))
            return QStringLiteral("cell %1 shows a butterfly outside the population").arg(cell);
        if (look == CellLook::MarkedButterfly && !firstCatch.contains(cell))
            return QStringLiteral("cell %1 shows a mark it never got").arg(cell);
    }
    const int shown = w->hd0->count() - w->hd0->countLooks(CellLook::Blank);
    if (shown > population.size())
        return QStringLiteral("%1 butterflies shown of %2").arg(shown).arg(population.size());
    return QString();
}

void TestMonkey::randomUserEvents() {
    // The offscreen platform says once per window that it keeps no size hints; thousands of windows
    // would bury the test's own output.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    // The handler is a plain function pointer, so the lambda can't capture; it reaches previous
    // because that is static. The first install call returned the handler that was active, and
    // other messages go on to it.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (!message.contains(QLatin1String("propagateSizeHints")))
            previous(type, context, message);
    });
    MessageBoxWatcher boxes;
    RandomSource random(5, [] { return quint64(11); });
    // Declared after boxes and random, so the frame is destroyed before them.
    AppFrame frame(random, [] { return false; });
    frame_ = &frame;
    bool ended = false;
    // Connected before start(), so an early end would be noted too.
    connect(&frame, &AppFrame::ended, this, [&ended] { ended = true; });
    QVERIFY(frame.start());

    qint64 memoryAfterWarmUp = 0;
    qsizetype messageBoxes = 0;
    for (int event = 0; event < kEvents; ++event) {
        // Asked for anew in every round, since an event may have replaced the window.
        QWidget *window = frame.currentWindow();
        QVERIFY(window != nullptr);
        // Must be noted before act(): checkMarkRecaptureWindow() compares the lists with these
        // values to tell what the event added.
        if (auto *m = dynamic_cast<标志重捕法 *>(window)) {
            firstCatchBefore_ = m->List2->count();
            secondCatchBefore_ = listItems(m->List3);
            rowsBefore_ = m->List4->count();
        }
        act(window);
        // processEvents() doesn't carry out deleteLater() by itself, so this call does. Otherwise
        // replaced windows would stay alive until the test returns and count as memory growth.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        // Checked before currentWindow() is used again below.
        QVERIFY2(!ended, qPrintable(QStringLiteral("the program ended at event %1").arg(event)));
        for (const SeenBox &box : std::as_const(boxes.boxes)) {
            QVERIFY2(box.buttons == QStringList{QStringLiteral("确定")}, qPrintable(box.buttons.join(u',')));
            QVERIFY2(box.title == QStringLiteral("Ostrel提醒您") ||
                         box.title == QStringLiteral("种群密度调查模拟"),
                     qPrintable(box.title));
        }
        // The list is emptied after every event, so the total is kept separately.
        messageBoxes += boxes.boxes.size();
        boxes.boxes.clear();
        const QString fault = check(frame.currentWindow());
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("event %1: %2").arg(event).arg(fault)));
        // event counts from 0, so this is true once 1000 events are done.
        if (event + 1 == kWarmUpEvents)
            memoryAfterWarmUp = residentKiB();
    }
    const qint64 memoryAtEnd = residentKiB();
    qInfo("resident memory: %lld KiB after %d events, %lld KiB after %d", memoryAfterWarmUp, kWarmUpEvents,
          memoryAtEnd, kEvents);
    // residentKiB() gives -1 when it can't read the value, and the comparison below would mean
    // nothing with that.
    QVERIFY(memoryAfterWarmUp > 0);
    QVERIFY2(memoryAtEnd - memoryAfterWarmUp <= kMemorySlackKiB,
             qPrintable(QStringLiteral("grew by %1 KiB").arg(memoryAtEnd - memoryAfterWarmUp)));
    // Makes sure the run met message boxes at all; without any, the checks of their button and
    // title would have tested nothing.
    QVERIFY(messageBoxes > 0);
}

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"

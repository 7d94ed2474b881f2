/*
 * Drives the program's frame, which keeps one window open at a time, through its start, its
 * switches and its end, then checks where a window is placed and the title bar the program draws
 * itself. The frame tests build a RandomSource, put an AppFrame on it with a callable that tells
 * whether an earlier copy runs, call start() and act on currentWindow(). After a switch or a close
 * they call settle() before looking, because a window that has gone shows as a null QPointer or as
 * missing from the top-level widgets. The last two tests do without AppFrame and call the placing
 * and title bar functions directly.
 */
#include "appframe.h"
#include "catchsizebox.h"
#include "cellgrid.h"
#include "markrecapturewindow.h"
#include "messages.h"
#include "openwindows.h"
#include "plotwidget.h"
#include "quadratwindow.h"
#include "randomsource.h"
#include "titlebarframe.h"
#include "windowplace.h"
#include "windowsetup.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <tuple>

namespace {

// Carries out every pending deleteLater() at once. The tests run outside an event loop, where such
// deletions would otherwise stay queued, and a QPointer to a closed window would not yet be null.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Finds the button by object name among all descendants of the window. A missing one aborts the
// run, since the callers click the result straight away and have no null check.
QPushButton *button(QWidget *window, const char *name) {
    auto *b = window->findChild<QPushButton *>(QString::fromLatin1(name));
    if (b == nullptr)
        qFatal("no button %s", name);
    return b;
}

} // namespace

// Each private slot is a test; a slot ending in _data supplies the rows for the test it is named
// after, which then runs once per row.
class TestFrame : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test, so that every window below is built with the fonts and the
    // style already in place.
    void initTestCase() {
        installFontSubstitutions();
        installApplicationStyle();
    }
    void startsInTheQuadratWindow();
    void windowsShareTheFrame_data();
    void windowsShareTheFrame();
    void switchReplacesTheWindow();
    void windowsOpenAgainInTheirStartState();
    void manySwitchesLeaveOneWindow();
    void randomSourceGoesOnAcrossSwitches();
    void quitting_data();
    void quitting();
    void earlierCopyEndsTheStartSilently();
    void frameCentredOnTheAvailableArea_data();
    void frameCentredOnTheAvailableArea();
    void ownTitleBarHasNoMaximiseBox();
};

void TestFrame::startsInTheQuadratWindow() {
    RandomSource random(1);
    // The callable answers "no earlier copy runs", which lets start() go on to open a window.
    AppFrame frame(random, [] { return false; });
    QVERIFY(frame.start());
    QVERIFY(frame.quadratWindowOpen());
    QCOMPARE(openWindows().size(), 1);
    QWidget *window = frame.currentWindow();
    QCOMPARE(window->windowTitle(), kWindowTitle);
    // Centred on the screen; the offscreen screen is smaller than the window, whose top-left corner
    // then stands on the screen's top-left.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect outline = window->frameGeometry();
    // The same check runs for both axes, across and then down. Each tuple holds the window's start
    // and size, then the screen's start and size.
    for (const auto &[start, size, screenStart, screenSize] :
         {std::tuple{outline.left(), outline.width(), screen.left(), screen.width()},
          std::tuple{outline.top(), outline.height(), screen.top(), screen.height()}}) {
        // Both centres are doubled to stay in whole numbers, so the limit of 2 allows one pixel. A
        // frame 1061 wide at 269 on a 1600 wide screen gives 538 + 1061 - 1600 = -1 and passes.
        if (size <= screenSize)
            QVERIFY(qAbs(2 * start + size - 2 * screenStart - screenSize) <= 2);
        else
            QCOMPARE(start, screenStart);
    }
    QCOMPARE(random.draws(), 0); // opening draws nothing
    QCOMPARE(random.reseeds(), 0);
}

void TestFrame::windowsShareTheFrame_data() {
    QTest::addColumn<bool>("quadrat");
    QTest::addColumn<QSize>("clientSize");
    QTest::newRow("quadrat window") << true << QSize(1059, 700);
    QTest::newRow("mark-recapture window") << false << QSize(1094, 750);
}

void TestFrame::windowsShareTheFrame() {
    QFETCH(bool, quadrat);
    QFETCH(QSize, clientSize);
    RandomSource random(1);
    AppFrame frame(random, [] { return false; });
    QVERIFY(frame.start());
    // A started frame shows the quadrat window, so the other row reaches its window by a switch.
    if (!quadrat) {
        frame.switchWindow();
        settle();
    }
    QWidget *window = frame.currentWindow();
    QCOMPARE(frame.quadratWindowOpen(), quadrat);
    QCOMPARE(window->size(), clientSize);
    // Minimum and maximum equal to the size fix the window: the user cannot resize it.
    QCOMPARE(window->minimumSize(), clientSize);
    QCOMPARE(window->maximumSize(), clientSize);
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(window->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(window->windowIcon().availableSizes(), QList<QSize>{QSize(16, 16)});
    QCOMPARE(window->windowTitle(), kWindowTitle);
    // No parent and not modal: each window stands by itself rather than as a dialog of the other.
    QVERIFY(window->parentWidget() == nullptr);
    QVERIFY(!window->isModal());
}

void TestFrame::switchReplacesTheWindow() {
    RandomSource random(1);
    AppFrame frame(random, [] { return false; });
    QSignalSpy ended(&frame, &AppFrame::ended);
    QVERIFY(frame.start());
    // A QPointer turns null when its object is destroyed, which tells a deleted window from one
    // that is merely hidden.
    QPointer<QWidget> quadrat = frame.currentWindow();

    // The button is a child of the window it replaces, so that window has to outlive the click;
    // settle() completes the deletion afterwards.
    button(quadrat, "Command10")->click();
    settle();
    QVERIFY(quadrat.isNull()); // its widgets are gone with it
    QVERIFY(!frame.quadratWindowOpen());
    QPointer<QWidget> markRecapture = frame.currentWindow();
    QVERIFY(markRecapture->isVisible());
    QCOMPARE(openWindows(), QList<QWidget *>{markRecapture.data()});

    button(markRecapture, "Command7")->click();
    settle();
    QVERIFY(markRecapture.isNull());
    QVERIFY(frame.quadratWindowOpen());
    QCOMPARE(openWindows(), QList<QWidget *>{frame.currentWindow()});
    // Closing a window as part of a switch must not count as the end of the program.
    QCOMPARE(ended.count(), 0);
}

void TestFrame::windowsOpenAgainInTheirStartState() {
    RandomSource random(1);
    AppFrame frame(random, [] { return false; });
    QVERIFY(frame.start());

    // A field, a sample of small quadrats, another plant size: all gone on the way back.
    auto *quadrat = dynamic_cast<样方法模拟调查 *>(frame.currentWindow());
    quadrat->yf1->click();
    quadrat->Command9->click();
    quadrat->Command1[2]->click();
    // Shows that the clicks did change the window. Without this the checks for empty fields after
    // the way back would prove nothing.
    QVERIFY(!quadrat->jg[0]->text().isEmpty());
    QCOMPARE(quadrat->List1->count(), 8);
    frame.switchWindow();
    settle();

    // A population with a first catch: gone on the way back as well.
    auto *markRecapture = dynamic_cast<标志重捕法 *>(frame.currentWindow());
    QCOMPARE(markRecapture->hd0->countLooks(CellLook::Butterfly), 408);
    markRecapture->Command1->click();
    markRecapture->Command2->click();
    // The first catch has to take butterflies off the grid, so that finding 408 again later means
    // a fresh population.
    QVERIFY(markRecapture->hd0->countLooks(CellLook::Butterfly) < 408);
    frame.switchWindow();
    settle();

    // Fetched anew, since the earlier pointer refers to a window that settle() has destroyed.
    quadrat = dynamic_cast<样方法模拟调查 *>(frame.currentWindow());
    QVERIFY(quadrat != nullptr);
    QVERIFY(quadrat->Picture1->dots().isNull()); // no plant was ever drawn on this plot
    for (const QLineEdit *result : quadrat->jg)
        QVERIFY(result->text().isEmpty());
    QVERIFY(quadrat->Text1->text().isEmpty());
    QCOMPARE(quadrat->Text2->text(), QStringLiteral("7"));
    QVERIFY(quadrat->yf2->isChecked());
    QCOMPARE(quadrat->List1->count(), 0);
    // Goes through the three lists of quadrat shapes; in the start state none of them shows on the
    // plot.
    for (const QList<QuadratShape *> *family : {&quadrat->xf, &quadrat->zf, &quadrat->df})
        for (const QuadratShape *shape : *family)
            QVERIFY(!shape->isVisible());

    frame.switchWindow();
    settle();
    markRecapture = dynamic_cast<标志重捕法 *>(frame.currentWindow());
    QVERIFY(markRecapture != nullptr);
    QCOMPARE(markRecapture->hd0->countLooks(CellLook::Butterfly), 408);
    QCOMPARE(markRecapture->bd->countLooks(CellLook::Butterfly), 72);
    QCOMPARE(markRecapture->List1->count(), 0);
    QCOMPARE(markRecapture->List2->count(), 0);
    QCOMPARE(markRecapture->Text3->text(), QStringLiteral("408 只"));
    QCOMPARE(markRecapture->bd01->text(), QStringLiteral("28"));
    QVERIFY(!markRecapture->bd01->isReadOnly());
    QVERIFY(markRecapture->Command2->isEnabled());
}

void TestFrame::manySwitchesLeaveOneWindow() {
    RandomSource random(1);
    AppFrame frame(random, [] { return false; });
    QSignalSpy ended(&frame, &AppFrame::ended);
    QVERIFY(frame.start());
    for (int i = 0; i < 50; ++i) {
        // Each window has its own switch button, so the name depends on which window is open at
        // this moment.
        button(frame.currentWindow(), frame.quadratWindowOpen() ? "Command10" : "Command7")->click();
        settle();
        QCOMPARE(openWindows().size(), 1);
    }
    QVERIFY(frame.quadratWindowOpen()); // an even number of switches
    QCOMPARE(ended.count(), 0);
    // Stricter than openWindows(), as topLevelWidgets() also lists hidden windows: a closed one
    // that was never deleted would raise the count.
    QCOMPARE(QApplication::topLevelWidgets().size(), 1); // none of the closed windows lingers
}

void TestFrame::randomSourceGoesOnAcrossSwitches() {
    RandomSource random(77, [] { return quint64(3); });
    // Same seed and same callable, hence the same sequence. The frame never sees this source, so
    // it tells what the next number must be if the windows take none.
    RandomSource reference(77, [] { return quint64(3); });
    AppFrame frame(random, [] { return false; });
    QVERIFY(frame.start());
    // Both sources are in step before the switches. A number drawn by an opening window would
    // shift the second comparison below.
    QCOMPARE(random.next(), reference.next());
    frame.switchWindow();
    settle();
    frame.switchWindow();
    settle();
    // Neither switch restarted or reseeded the sequence.
    QCOMPARE(random.reseeds(), 0);
    QCOMPARE(random.next(), reference.next());
}

void TestFrame::quitting_data() {
    QTest::addColumn<bool>("quadrat");
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("退出程序") << true << false;
    QTest::newRow("quadrat close box") << true << true;
    QTest::newRow("退出") << false << false;
    QTest::newRow("mark-recapture close box") << false << true;
}

void TestFrame::quitting() {
    QFETCH(bool, quadrat);
    QFETCH(bool, closeBox);
    RandomSource random(1);
    AppFrame frame(random, [] { return false; });
    QSignalSpy ended(&frame, &AppFrame::ended);
    QVERIFY(frame.start());
    if (!quadrat) {
        frame.switchWindow();
        settle();
    }
    QPointer<QWidget> window = frame.currentWindow();
    // close() sends the window the close event that a click on the title bar's close box leads to.
    // The button for quitting has the same name in both windows.
    if (closeBox)
        window->close();
    else
        button(window, "Command6")->click();
    settle();
    // Exactly one signal, whichever way the window went: button and close event must not both
    // report the end.
    QCOMPARE(ended.count(), 1);
    QVERIFY(window.isNull());
    QVERIFY(frame.currentWindow() == nullptr);
    QVERIFY(openWindows().isEmpty());
}

void TestFrame::earlierCopyEndsTheStartSilently() {
    RandomSource random(1);
    int asked = 0;
    AppFrame frame(random, [&asked] {
        ++asked;
        return true;
    });
    QVERIFY(!frame.start());
    QCOMPARE(asked, 1);
    settle();
    QVERIFY(openWindows().isEmpty());
    // openWindows() leaves out message boxes and hidden windows; this list has them too, so it
    // shows that nothing was built and no message was left behind.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestFrame::frameCentredOnTheAvailableArea_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("place");
    // Half of the spare room, rounded down: (1600 - 1061) / 2 = 269 across and (1000 - 721) / 2 =
    // 139 down.
    QTest::newRow("the quadrat window on 1600 x 1000")
        << QRect(0, 0, 1600, 1000) << QSize(1061, 721) << QPoint(269, 139);
    // The area's own start is added: 30 + (970 - 721) / 2 = 30 + 124 = 154.
    QTest::newRow("a panel across the top")
        << QRect(0, 30, 1600, 970) << QSize(1061, 721) << QPoint(269, 154);
    QTest::newRow("a second screen right of the first")
        << QRect(1600, 0, 1366, 768) << QSize(1061, 721) << QPoint(1752, 23);
    // 771 is more than 768, so the top stays at 0, while the width still fits and is centred:
    // (1366 - 1096) / 2 = 135.
    QTest::newRow("taller than the area: the top on its top")
        << QRect(0, 0, 1366, 768) << QSize(1096, 771) << QPoint(135, 0);
    QTest::newRow("larger both ways: the top-left on its top-left")
        << QRect(0, 24, 1600, 976) << QSize(1643, 1146) << QPoint(0, 24);
    // The border between centring and clamping: no spare room gives an offset of 0 either way.
    QTest::newRow("exactly the area") << QRect(0, 0, 1096, 771) << QSize(1096, 771) << QPoint(0, 0);
}

void TestFrame::frameCentredOnTheAvailableArea() {
    QFETCH(QRect, available);
    QFETCH(QSize, frame);
    QFETCH(QPoint, place);
    QCOMPARE(centredFramePlace(available, frame), place);
}

// Where the window system draws no title bar (Wayland), the window gets one of the program's own above
// its client area: its caption, a minimise box and a close box, and nothing where a maximise box would
// stand.
void TestFrame::ownTitleBarHasNoMaximiseBox() {
    RandomSource random(1);
    WindowServices services{random, {}, {}};
    auto *window = new 样方法模拟调查(services);
    QVERIFY(window->load());
    // Closing the client must delete it, which the null pointer at the end of the test relies on.
    window->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QWidget> client = window;
    const QPointer<QWidget> frame = frameWithTitleBar(window);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QVERIFY(frame->isWindow() && frame->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(window->parentWidget(), frame.data());
    // The client's top edge within the frame is the height of the title bar; the sizes below are
    // worked out from it, not from a fixed number.
    const int bar = window->y();
    QVERIFY(bar >= 16);
    QCOMPARE(window->geometry(), QRect(0, bar, 1059, 700));
    QCOMPARE(frame->minimumSize(), QSize(1059, 700 + bar));
    QCOMPARE(frame->maximumSize(), QSize(1059, 700 + bar));
    QCOMPARE(frame->windowTitle(), kWindowTitle);

    // The boxes are the runs of the button face along the row under their light top edge.
    const QImage shot =
        frame->grab(QRect(0, 0, frame->width(), bar)).toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb face = frame->palette().color(QPalette::Button).rgb();
    // Looks for pure white in the 48 rightmost columns only, where the boxes stand, so that white
    // caption text further left is not taken for an edge.
    const auto lightAt = [&shot](int y) {
        for (int x = shot.width() - 48; x < shot.width(); ++x)
            if (shot.pixel(x, y) == qRgb(255, 255, 255))
                return true;
        return false;
    };
    int row = 0;
    // Stops at bar - 2 at the latest, so the step to the next row still lands inside the picture.
    while (row < bar - 2 && !lightAt(row))
        ++row;
    ++row;
    QList<std::pair<int, int>> boxes; // first and last column
    for (int x = 0; x < shot.width(); ++x) {
        if (shot.pixel(x, row) != face)
            continue;
        // Extends the last run if it ended in the column before, else opens a new one. Face pixels
        // in columns 5, 6, 7 and 20 give the runs {5, 7} and {20, 20}.
        if (!boxes.isEmpty() && boxes.last().second == x - 1)
            boxes.last().second = x;
        else
            boxes.append({x, x});
    }
    // Drops runs of six columns or fewer, such as {10, 15}, which are pieces between other
    // drawing; {10, 16} stays.
    boxes.removeIf([](const std::pair<int, int> &box) { return box.second - box.first < 6; });
    QCOMPARE(boxes.size(), 2);
    const auto centre = [bar](const std::pair<int, int> &box) {
        return QPoint((box.first + box.second) / 2, bar / 2);
    };
    // The scan went from left to right, so the first run is the left box.
    const QPoint minimise = centre(boxes[0]);
    const QPoint close = centre(boxes[1]);
    QVERIFY(close.x() > frame->width() - 40);

    // Clicks as far left of the minimise box as the close box lies to its right. With centres at
    // 1030 and 1048 that is column 1012. State and size must not change.
    QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, {},
                      minimise - QPoint(close.x() - minimise.x(), 0));
    QCOMPARE(frame->windowState(), Qt::WindowNoState);
    QCOMPARE(frame->size(), QSize(1059, 700 + bar));
    QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, {}, minimise);
    // The window system may report the new state later, hence the repeated check.
    QTRY_VERIFY(frame->windowState().testFlag(Qt::WindowMinimized));
    frame->showNormal();
    QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, {}, close);
    settle();
    QVERIFY(client.isNull());
    QTRY_VERIFY(frame.isNull());
}

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"

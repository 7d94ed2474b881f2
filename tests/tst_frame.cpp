#include "appframe.h"
#include "frame.h"
#include "messages.h"
#include "openwindows.h"
#include "randomsource.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QPushButton *button(QWidget *window, const char *name) {
    auto *b = window->findChild<QPushButton *>(QString::fromLatin1(name));
    if (b == nullptr)
        qFatal("no button %s", name);
    return b;
}

} // namespace

class TestFrame : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        installFontSubstitutions();
        installApplicationStyle();
    }
    void startsInTheQuadratWindow();
    void windowsShareTheFrame_data();
    void windowsShareTheFrame();
    void switchReplacesTheWindow();
    void manySwitchesLeaveOneWindow();
    void randomSourceGoesOnAcrossSwitches();
    void quitting_data();
    void quitting();
    void earlierCopyEndsTheStartSilently();
};

void TestFrame::startsInTheQuadratWindow() {
    RandomSource random(1);
    AppFrame frame(random, [] { return false; });
    QVERIFY(frame.start());
    QVERIFY(frame.quadratWindowOpen());
    QCOMPARE(openWindows().size(), 1);
    QWidget *window = frame.currentWindow();
    QCOMPARE(window->windowTitle(), kWindowTitle);
    // Centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(qAbs(window->geometry().center().x() - screen.center().x()) <= 2);
    QVERIFY(qAbs(window->geometry().center().y() - screen.center().y()) <= 2);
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
    if (!quadrat) {
        frame.switchWindow();
        settle();
    }
    QWidget *window = frame.currentWindow();
    QCOMPARE(frame.quadratWindowOpen(), quadrat);
    QCOMPARE(window->size(), clientSize);
    QCOMPARE(window->minimumSize(), clientSize);
    QCOMPARE(window->maximumSize(), clientSize);
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(window->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(window->windowIcon().availableSizes(), QList<QSize>{QSize(16, 16)});
    QCOMPARE(window->windowTitle(), kWindowTitle);
    QVERIFY(window->parentWidget() == nullptr);
    QVERIFY(!window->isModal());
}

void TestFrame::switchReplacesTheWindow() {
    RandomSource random(1);
    AppFrame frame(random, [] { return false; });
    QSignalSpy ended(&frame, &AppFrame::ended);
    QVERIFY(frame.start());
    QPointer<QWidget> quadrat = frame.currentWindow();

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
    QCOMPARE(ended.count(), 0);
}

void TestFrame::manySwitchesLeaveOneWindow() {
    RandomSource random(1);
    AppFrame frame(random, [] { return false; });
    QSignalSpy ended(&frame, &AppFrame::ended);
    QVERIFY(frame.start());
    for (int i = 0; i < 50; ++i) {
        button(frame.currentWindow(), frame.quadratWindowOpen() ? "Command10" : "Command7")->click();
        settle();
        QCOMPARE(openWindows().size(), 1);
    }
    QVERIFY(frame.quadratWindowOpen()); // an even number of switches
    QCOMPARE(ended.count(), 0);
    QCOMPARE(QApplication::topLevelWidgets().size(), 1); // none of the closed windows lingers
}

void TestFrame::randomSourceGoesOnAcrossSwitches() {
    RandomSource random(77, [] { return quint64(3); });
    RandomSource reference(77, [] { return quint64(3); });
    AppFrame frame(random, [] { return false; });
    QVERIFY(frame.start());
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
    if (closeBox)
        window->close();
    else
        button(window, "Command6")->click();
    settle();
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
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"

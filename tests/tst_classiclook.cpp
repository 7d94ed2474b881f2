// What a pupil sees first and what a keyboard user presses, read from the real rendering of both
// windows: crisp black captions, labels written from the top of their box, Enter and Space on a
// focused button.

#include "markrecapturewindow.h"
#include "quadratwindow.h"
#include "randomsource.h"
#include "windowsetup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// One window of either kind on a random source of its own, loaded and shown.
struct Windows {
    Windows() : random(7, [] { return quint64(1000); }), services{random, {}, {}} {}

    QWidget *open(bool quadrat) {
        if (quadrat) {
            auto *w = new 样方法模拟调查(services);
            w->load();
            window.reset(w);
        } else {
            auto *w = new 标志重捕法(services);
            w->load();
            window.reset(w);
        }
        window->show();
        return window.get();
    }

    RandomSource random;
    WindowServices services;
    std::unique_ptr<QWidget> window;
};

QWidget *child(QWidget *window, const QString &name) {
    auto *widget = window->findChild<QWidget *>(name);
    if (widget == nullptr)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

// The pixels of a widget's box as the window paints them.
QImage boxPixels(QWidget *window, QWidget *widget) {
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shot.copy(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()));
}

// The colour most pixels of the picture have: the ground the text is written on.
QRgb groundColour(const QImage &picture) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb ground = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    return ground;
}

bool differs(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) > 24 || qAbs(qGreen(a) - qGreen(b)) > 24 || qAbs(qBlue(a) - qBlue(b)) > 24;
}

} // namespace

class TestClassicLook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        installFontSubstitutions();
        installApplicationStyle();
    }
    void captionFontFollowsTheScreen_data();
    void captionFontFollowsTheScreen();
    void captionsAreBlack_data();
    void captionsAreBlack();
    void labelsWriteFromTheTop_data();
    void labelsWriteFromTheTop();
    void keysPressAFocusedButton_data();
    void keysPressAFocusedButton();
    void roomBeyondTheClientAreaIsBlank_data();
    void roomBeyondTheClientAreaIsBlank();
};

void TestClassicLook::captionFontFollowsTheScreen_data() {
    QTest::addColumn<qreal>("devicePixelRatio");
    QTest::addColumn<QString>("face");
    QTest::newRow("one device pixel a pixel: the bitmap face") << 1.0 << kCaptionBitmapFace;
    QTest::newRow("scaled by 1.25: the outline face") << 1.25 << QStringLiteral("AR PL UMing CN");
    QTest::newRow("scaled by 1.5: the outline face") << 1.5 << QStringLiteral("AR PL UMing CN");
    QTest::newRow("scaled by 2: the outline face") << 2.0 << QStringLiteral("AR PL UMing CN");
}

void TestClassicLook::captionFontFollowsTheScreen() {
    QFETCH(qreal, devicePixelRatio);
    QFETCH(QString, face);
    const QFont font = captionFont(devicePixelRatio);
    QCOMPARE(QFontInfo(font).family(), face);
    QCOMPARE(font.pointSizeF(), 9.0);
    QVERIFY(!font.bold());
}

void TestClassicLook::captionsAreBlack_data() {
    QTest::addColumn<bool>("quadrat");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text"); // set before the look is read; empty: the design caption
    // What of the box is the caption's: the bevel of a button, the indicator of an option or a check
    // box and the frame of a text box are left out.
    QTest::addColumn<QMargins>("cut");
    QTest::newRow("label 植株大小设置") << true << "Label3" << QString() << QMargins();
    QTest::newRow("label 种群密度") << true << "Label1" << QString() << QMargins();
    QTest::newRow("button 抽取样方") << true << "Command11" << QString() << QMargins(4, 4, 4, 4);
    QTest::newRow("option 随机取样法") << true << "qy1" << QString() << QMargins(18, 0, 0, 0);
    QTest::newRow("check box 是否自动取样") << true << "Check1" << QString() << QMargins(18, 0, 0, 0);
    QTest::newRow("result box") << true << "jg_0" << QStringLiteral("12株 0.09") << QMargins(3, 3, 3, 3);
    QTest::newRow("label 重捕标记数") << false << "Label1" << QString() << QMargins();
    QTest::newRow("button 第二次捕蝶") << false << "Command3" << QString() << QMargins(4, 4, 4, 4);
    // Text3 covers the right end of the check box.
    QTest::newRow("check box 实际蝴蝶总数：") << false << "Check1" << QString() << QMargins(18, 0, 40, 0);
}

// Classic 9-point Song is black strokes one pixel wide: most text pixels are near black, where a
// smoothed outline face leaves most of them grey.
void TestClassicLook::captionsAreBlack() {
    QFETCH(bool, quadrat);
    QFETCH(QString, widget);
    QFETCH(QString, text);
    QFETCH(QMargins, cut);
    Windows windows;
    QWidget *window = windows.open(quadrat);
    QWidget *box = child(window, widget);
    if (!text.isEmpty())
        qobject_cast<QLineEdit *>(box)->setText(text);
    const QImage all = boxPixels(window, box);
    const QImage caption = all.copy(all.rect().marginsRemoved(cut));
    const QRgb ground = groundColour(caption);
    int textPixels = 0;
    int nearBlack = 0;
    for (int y = 0; y < caption.height(); ++y)
        for (int x = 0; x < caption.width(); ++x) {
            const QRgb p = caption.pixel(x, y);
            if (!differs(p, ground))
                continue;
            ++textPixels;
            if (qRed(p) < 0x60 && qGreen(p) < 0x60 && qBlue(p) < 0x60)
                ++nearBlack;
        }
    QVERIFY2(textPixels >= 30, qPrintable(QStringLiteral("%1 text pixels").arg(textPixels)));
    const double share = double(nearBlack) / textPixels;
    QVERIFY2(share >= 0.6, qPrintable(QStringLiteral("%1 of %2 text pixels near black (%3 %)")
                                          .arg(nearBlack)
                                          .arg(textPixels)
                                          .arg(qRound(share * 100))));
}

void TestClassicLook::labelsWriteFromTheTop_data() {
    QTest::addColumn<bool>("quadrat");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QMargins>("cut"); // what of the box other widgets cover
    for (const char *name : {"Label1", "Label2", "Label3", "Label4_0", "Label4_1", "Label4_2", "Label4_3"})
        QTest::newRow(qPrintable(QStringLiteral("quadrat window %1").arg(QLatin1String(name))))
            << true << QString::fromLatin1(name) << QMargins();
    // Text4 covers the right end of the box.
    QTest::newRow("mark-recapture window Label1")
        << false << QStringLiteral("Label1") << QMargins(0, 0, 26, 0);
}

// A classic label writes its text from the top-left corner of its box.
void TestClassicLook::labelsWriteFromTheTop() {
    QFETCH(bool, quadrat);
    QFETCH(QString, label);
    QFETCH(QMargins, cut);
    Windows windows;
    QWidget *window = windows.open(quadrat);
    const QImage all = boxPixels(window, child(window, label));
    const QImage box = all.copy(all.rect().marginsRemoved(cut));
    const QRgb ground = groundColour(box);
    int firstTextRow = -1;
    int firstTextColumn = box.width();
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            if (differs(box.pixel(x, y), ground)) {
                if (firstTextRow < 0)
                    firstTextRow = y;
                firstTextColumn = qMin(firstTextColumn, x);
            }
    QVERIFY2(firstTextRow >= 0, "the label shows no text");
    QVERIFY2(firstTextRow <= 3,
             qPrintable(QStringLiteral("first text row %1 px below the top").arg(firstTextRow)));
    QVERIFY2(firstTextColumn <= 3,
             qPrintable(QStringLiteral("first text column %1 px right of the left").arg(firstTextColumn)));
}

void TestClassicLook::keysPressAFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("repeats"); // auto-repeated presses while the key is held down
    QTest::addColumn<int>("clicks");
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 0 << 1;
    QTest::newRow("Enter of the keypad")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 0 << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 0 << 1;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0
                                << 0;
    QTest::newRow("a letter") << int(Qt::Key_A) << Qt::KeyboardModifiers() << 0 << 0;
    // A key held down presses the button once.
    QTest::newRow("Enter held down") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 3 << 1;
    QTest::newRow("Enter of the keypad held down")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 3 << 1;
    QTest::newRow("Space held down") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 3 << 1;
}

// ">" raises the plant size: the press shows in Text2. The button keeps its size and its look: it is
// no default button, whose frame would change it.
void TestClassicLook::keysPressAFocusedButton() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, repeats);
    QFETCH(int, clicks);
    Windows windows;
    auto *w = static_cast<样方法模拟调查 *>(windows.open(true));
    QPushButton *button = w->Command9;
    button->setFocus();
    QCOMPARE(w->focusWidget(), button);
    const QRect place = button->geometry();
    const QImage before = boxPixels(w, button);
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::keyPress(button, Qt::Key(key), modifiers);
    // X11 sends a held key as a release and a press again, both marked auto-repeated, over and over.
    for (int i = 0; i < repeats; ++i)
        for (QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            QKeyEvent repeat(type, key, modifiers, QString(), true);
            QApplication::sendEvent(button, &repeat);
        }
    QTest::keyRelease(button, Qt::Key(key), modifiers);
    QCOMPARE(clicked.size(), clicks);
    QCOMPARE(w->Text2->text(), QString::number(7 + clicks));
    QVERIFY(!button->isDefault());
    QVERIFY(!button->autoDefault());
    QCOMPARE(button->geometry(), place);
    QCOMPARE(boxPixels(w, button), before);
}

void TestClassicLook::roomBeyondTheClientAreaIsBlank_data() {
    QTest::addColumn<bool>("quadrat");
    QTest::newRow("quadrat window") << true;
    QTest::newRow("mark-recapture window") << false;
}

// A window manager that maximises a window gives it room beyond its fixed client area, however
// briefly: there the stores lie. The room shows white, and a click on a store reaches none of them;
// the stores keep their places and their state.
void TestClassicLook::roomBeyondTheClientAreaIsBlank() {
    QFETCH(bool, quadrat);
    Windows windows;
    QWidget *window = windows.open(quadrat);
    const QRect client = window->rect();
    QList<QWidget *> stores;
    QList<QRect> places;
    for (QWidget *widget : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!client.contains(widget->geometry())) {
            stores << widget;
            places << widget->geometry();
        }
    QVERIFY(!stores.isEmpty());
    QList<std::shared_ptr<QSignalSpy>> presses;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        presses << std::make_shared<QSignalSpy>(button, &QAbstractButton::pressed);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget *focus = window->focusWidget();

    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->resize(1600, 1000);
    QCOMPARE(window->size(), QSize(1600, 1000));
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (!client.contains(x, y) && shot.pixel(x, y) != qRgb(255, 255, 255))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) beyond the client area is #%3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shot.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'))));
    for (int i = 0; i < stores.size(); ++i) {
        const QPoint centre = stores[i]->geometry().center();
        QWidget *hit = window->childAt(centre);
        QVERIFY2(hit != stores[i] && !stores[i]->isAncestorOf(hit), qPrintable(stores[i]->objectName()));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre);
        QCOMPARE(stores[i]->geometry(), places[i]);
        QVERIFY(stores[i]->isVisibleTo(window));
    }
    for (const auto &pressed : presses)
        QCOMPARE(pressed->size(), 0);
    QCOMPARE(window->focusWidget(), focus);
}

QTEST_MAIN(TestClassicLook)
#include "tst_classiclook.moc"

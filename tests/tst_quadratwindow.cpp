// The quadrat window driven through its widgets: its start state, the sampling commands, the plant
// field with its counts and densities, the plant-size stepper and the choice of quadrat size.
#include "tst_quadratfixture.h"
#include "widgetcaption.h"

#include "captionframe.h"
#include "legendcircle.h"
#include "messageboxwatcher.h"
#include "messages.h"
#include "twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <set>

namespace {

// Each value stands for one click in the switch of operationsLeaveListAndQuadrats; NewSample goes
// through Command7, the button that lies outside the window's visible area.
enum class Op { DrawSample, NewSample, Field, Clear, ChooseOtherSize };
// The list and the plot get separate expectations because they can part ways: clearing hides the
// quadrats but keeps the list, and an unticked new sample refills the list but leaves the plot as
// it was.
enum class ListAfter { NewSample, Empty, Unchanged };
enum class ShownAfter { NewSample, None, Unchanged };

} // namespace

// These declarations have to stand at global scope, so the unnamed namespace is closed before them
// and opened again after. They let the test table store the enums in its columns and hand them
// back through QFETCH.
Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(ListAfter)
Q_DECLARE_METATYPE(ShownAfter)

namespace {

// Takes its list by value, so the caller's order survives. The order is by text, which puts
// "zf_10" before "zf_2"; that does no harm as long as both sides of a comparison pass through
// here.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// The lookup goes by object name and gives null for an unknown one. The callers click the result
// without a check, so a data row may name only yf0 to yf3.
QRadioButton *sizeOption(样方法模拟调查 &w, const QString &name) {
    return w.findChild<QRadioButton *>(name);
}

// Gives the name prefix of the quadrats that belong to a size option. "yf0" falls through to the
// empty text, and the rows that use it expect an empty list and no quadrats.
const char *arrayOf(const QString &sizeOption) {
    return sizeOption == u"yf1" ? "xf" : sizeOption == u"yf2" ? "zf" : sizeOption == u"yf3" ? "df" : "";
}

// The texts come out in the order of w.jg, so position k belongs to species k; fieldGeneration
// relies on this when it expects "27 / 0.20" in the third place.
QStringList resultTexts(const 样方法模拟调查 &w) {
    QStringList texts;
    for (const QLineEdit *box : w.jg)
        texts << box->text();
    return texts;
}

// Everything that choosing a size or a sampling command must leave alone.
struct OtherState {
    QStringList results;
    QString total;
    QString plantSize;
    bool plans[3];
    Qt::CheckState autoSampling;

    // Copies the values out of the window at the moment of construction. Build one before the
    // operation and another after it, and compare the two; a later change in the window does not
    // reach the earlier copy.
    explicit OtherState(const 样方法模拟调查 &w)
        : results(resultTexts(w)), total(w.Text1->text()),
          plantSize(w.Text2->text()), plans{w.qy1->isChecked(), w.qy2->isChecked(), w.qy3->isChecked()},
          autoSampling(w.Check1->checkState()) {}
    // The three plan flags are a plain array, which == would compare by address, hence the element
    // by element comparison.
    bool operator==(const OtherState &o) const {
        return results == o.results && total == o.total && plantSize == o.plantSize &&
               std::equal(plans, plans + 3, o.plans) && autoSampling == o.autoSampling;
    }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot named with
// _data first to fill the table of its partner, so the two names must stay matched. Every test
// function builds its own fixture, and for a table it does so again for each row, so no state of a
// window passes from one test to the next.
class TestQuadratWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test. The substitutions must be in place before a
    // window resolves its fonts, because startFontsAndColours checks the families that are really
    // used.
    void initTestCase() { installFontSubstitutions(); }

    void startGeometryAndTexts_data();
    void startGeometryAndTexts();
    void startFontsAndColours();
    void startState();
    void storesCannotBeSeen();
    void quadratPlaces_data();
    void quadratPlaces();

    void sampleDraws_data();
    void sampleDraws();
    void operationsLeaveListAndQuadrats_data();
    void operationsLeaveListAndQuadrats();
    void twoDrawsInARow();
    void randomSamplesFavourInnerQuadrats_data();
    void randomSamplesFavourInnerQuadrats();

    void fieldGeneration();
    void fieldTotalsInTheirRanges_data();
    void fieldTotalsInTheirRanges();
    void totalReport();
    void plantSizeStepper_data();
    void plantSizeStepper();

    void choosingASize_data();
    void choosingASize();
    void sizeSequenceRestoresTheBackground();
};

// Positions and sizes are in twips and relative to the parent named in the second column, as
// widget geometry is. An empty parent name means the window itself, whose object name is expected
// to be empty.
void TestQuadratWindow::startGeometryAndTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twipsGeometry");
    QTest::addColumn<QString>("text");
    auto row = [](const QString &name, const QString &parent, int l, int t, int w, int h,
                  const QString &text) {
        QTest::newRow(qPrintable(name)) << name << parent << QRect(l, t, w, h) << text;
    };
    row("Picture1", "", 360, 240, 12855, 7815, "");
    row("Frame1", "", 360, 8280, 12855, 1935, "植物分布情况");
    row("Frame2", "", 13320, 240, 2295, 9975, "参数设置");
    // All ten shapes need their own left edge, since the second one of the lower row sits at 2055
    // and not at 2040 as in the upper row. The result boxes repeat their five columns exactly.
    const int shapeLefts[10] = {240, 2040, 3870, 5685, 7485, 240, 2055, 3870, 5685, 7485};
    const int resultLefts[5] = {720, 2520, 4320, 6120, 7920};
    const int resultWidths[5] = {1215, 1215, 1215, 1200, 1335};
    for (int k = 0; k < 10; ++k) {
        // The first five species fill the upper row and the rest the lower. For k = 6 the top is
        // 1200, the shape's left is 2055, and the result box takes column 6 % 5 = 1, so its left
        // is 2520 and its width 1215.
        const int top = k < 5 ? 480 : 1200;
        row(QStringLiteral("Shape_%1").arg(k), "Frame1", shapeLefts[k], top, 375, 375, "");
        row(QStringLiteral("jg_%1").arg(k), "Frame1", resultLefts[k % 5], top, resultWidths[k % 5], 375, "");
    }
    row("Label2", "Frame1", 9600, 600, 1095, 255, "样本数量");
    row("Command1_0", "Frame1", 10440, 480, 615, 495, "少");
    row("Command1_1", "Frame1", 11160, 480, 615, 495, "中");
    row("Command1_2", "Frame1", 11880, 480, 615, 495, "多");
    row("Label1", "Frame1", 9600, 1320, 1095, 255, "种群密度");
    row("Text1", "Frame1", 10440, 1200, 2055, 375, "");
    row("Label3", "Frame2", 555, 360, 1605, 330, "植株大小设置");
    row("Command8", "Frame2", 150, 720, 525, 405, "<");
    row("Text2", "Frame2", 645, 735, 975, 375, "7");
    row("Command9", "Frame2", 1620, 705, 420, 420, ">");
    row("Frame3", "Frame2", 240, 1320, 1800, 2955, "");
    row("qy1", "Frame3", 240, 240, 1410, 465, "随机取样法");
    row("qy2", "Frame3", 240, 600, 1455, 465, "五点取样法");
    row("qy3", "Frame3", 240, 960, 1410, 465, "等距取样法");
    row("Command11", "Frame3", 240, 1560, 1335, 495, "抽取样方");
    row("Command12", "Frame3", 240, 2280, 1335, 495, "清除样方");
    row("Frame4", "Frame2", 240, 4320, 1800, 3780, "");
    row("Check1", "Frame4", 165, 240, 1530, 360, "是否自动取样");
    row("yf0", "Frame4", 165, 669, 1380, 315, "无样方");
    row("Label4_0", "Frame4", 165, 1053, 1335, 315, "长15米  宽9米");
    row("yf1", "Frame4", 165, 1437, 1380, 315, "小样方");
    row("Label4_1", "Frame4", 165, 1821, 1335, 315, "样方边长 1 米");
    row("yf2", "Frame4", 165, 2205, 1380, 315, "中样方");
    row("Label4_2", "Frame4", 165, 2589, 1335, 315, "样方边长 1.5米");
    row("yf3", "Frame4", 165, 2973, 1380, 315, "大样方");
    row("Label4_3", "Frame4", 165, 3360, 1335, 315, "样方边长 3 米");
    row("Command10", "Frame2", 240, 8280, 1695, 615, "标志重捕法");
    row("Command6", "Frame2", 240, 9120, 1695, 615, "退出程序");
}

void TestQuadratWindow::startGeometryAndTexts() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, twipsGeometry);
    QFETCH(QString, text);
    QuadratFixture f;
    QVERIFY(f.loaded);
    // The window has to be shown first, because isVisible() is false for a child as long as its
    // window is hidden.
    f.window.show();
    auto *widget = f.window.findChild<QWidget *>(name);
    QVERIFY(widget != nullptr);
    // The parent is checked before the geometry because the expected rectangle only has a meaning
    // inside that parent.
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(),
             twipsRect(twipsGeometry.x(), twipsGeometry.y(), twipsGeometry.width(), twipsGeometry.height()));
    QCOMPARE(widgetCaption(widget), text);
    QVERIFY(widget->isVisible());
    // Wholly inside the client area.
    QVERIFY(f.window.rect().contains(QRect(widget->mapTo(&f.window, QPoint(0, 0)), widget->size())));
}

void TestQuadratWindow::startFontsAndColours() {
    QuadratFixture f;
    样方法模拟调查 &w = f.window;
    const QColor darkRed(0xC0, 0, 0);
    const QColor green(0, 0x80, 0);

    // The two number boxes: 宋体 bold, dark red, centred.
    const struct {
        QLineEdit *box;
        qreal points;
    } numberBoxes[] = {{w.Text1, 12}, {w.Text2, 14.25}};
    for (const auto &n : numberBoxes) {
        // QFontInfo reports the family that was matched on this machine, while font() gives back
        // only the one that was asked for. Without the substitutions from initTestCase this
        // comparison would depend on the installed fonts.
        QCOMPARE(QFontInfo(n.box->font()).family(), QStringLiteral("AR PL UMing CN"));
        // The size is read as a real number because 14.25 points would be lost in the integer
        // pointSize().
        QCOMPARE(n.box->font().pointSizeF(), n.points);
        QVERIFY(n.box->font().bold());
        QCOMPARE(n.box->palette().color(QPalette::Text), darkRed);
        QCOMPARE(n.box->alignment(), Qt::AlignCenter);
        QVERIFY(n.box->isReadOnly());
    }
    // Every other widget takes the window's font: 宋体, 9 points, not bold, from the bitmap Song face.
    QCOMPARE(w.font().pointSizeF(), 9.0);
    for (QWidget *widget : w.findChildren<QWidget *>()) {
        // Left out are the two number boxes, which have the fonts checked above, and the widgets
        // inside List1.
        if (widget == w.Text1 || widget == w.Text2 || w.List1->isAncestorOf(widget))
            continue;
        QVERIFY2(widget->font() == w.font(), qPrintable(widget->objectName()));
    }
    QCOMPARE(QFontInfo(w.jg[0]->font()).family(), QStringLiteral("WenQuanYi Bitmap Song"));
    QVERIFY(!w.jg[0]->font().bold());

    for (QLineEdit *box : w.jg) {
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->alignment(), Qt::AlignCenter);
    }
    // The palette colour alone proves little: a label paints its background role only when
    // autoFillBackground is set, so both are checked. Labels 1 to 3 must have it off and so let
    // their frame show through.
    for (QLabel *label : w.Label4) {
        QCOMPARE(label->palette().color(QPalette::WindowText), green);
        QCOMPARE(label->palette().color(label->backgroundRole()), QColor(Qt::white));
        QVERIFY(label->autoFillBackground());
    }
    for (QLabel *label : {w.Label1, w.Label2, w.Label3})
        QVERIFY(!label->autoFillBackground());
    // White grounds: the frames, the options and the check box.
    for (QWidget *widget :
         std::initializer_list<QWidget *>{w.Frame1, w.Frame2, w.Frame3, w.Frame4, w.qy1, w.qy2, w.qy3, w.yf0,
                                          w.yf1, w.yf2, w.yf3, w.Check1}) {
        // backgroundRole() asks each widget for the palette role it uses, since group boxes, radio
        // buttons and check boxes need not share one.
        QCOMPARE(widget->palette().color(widget->backgroundRole()), QColor(Qt::white));
        QVERIFY(widget->autoFillBackground());
    }
    QCOMPARE(w.Picture1->palette().color(QPalette::Window), QColor(Qt::white));

    // The legend, species 0 to 9; species 7 has the hatching's grey.
    const QColor legend[10] = {QColor(0xFF, 0, 0),       QColor(0xFF, 0x80, 0),    QColor(0, 0x80, 0),
                               QColor(0x80, 0x80, 0xFF), QColor(0xFF, 0xC0, 0xFF), QColor(0xC0, 0xC0, 0),
                               QColor(0x80, 0x40, 0),    QColor(0x80, 0x80, 0x80), QColor(0, 0, 0xFF),
                               QColor(0xFF, 0, 0xFF)};
    for (int k = 0; k < 10; ++k)
        QCOMPARE(w.Shape[k]->backColor(), legend[k]);
    QCOMPARE(w.Shape[7]->backColor(), kOverlayStyle.colour);
}

// Later tests lean on this state without setting it up again: twoDrawsInARow needs the medium size
// and the random plan, and plantSizeStepper starts counting from 7.
void TestQuadratWindow::startState() {
    QuadratFixture f;
    QVERIFY(f.loaded);
    样方法模拟调查 &w = f.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvaro室"));
    QCOMPARE(w.size(), QSize(1059, 700));
    for (const QString &text : resultTexts(w))
        QCOMPARE(text, QString());
    QCOMPARE(w.Text1->text(), QString());
    QCOMPARE(w.Text2->text(), QStringLiteral("7"));
    QVERIFY(w.qy1->isChecked() && !w.qy2->isChecked() && !w.qy3->isChecked());
    QVERIFY(w.yf2->isChecked() && !w.yf0->isChecked() && !w.yf1->isChecked() && !w.yf3->isChecked());
    QCOMPARE(w.Check1->checkState(), Qt::Checked);
    QCOMPARE(w.List1->count(), 0);

    // Every quadrat hidden, in the overlay style: mid-grey downward diagonal hatching.
    QCOMPARE(w.xf.size(), 135);
    QCOMPARE(w.zf.size(), 60);
    QCOMPARE(w.df.size(), 15);
    QVERIFY(visibleQuadrats(w).isEmpty());
    const QuadratStyle overlay{Qt::FDiagPattern, QColor(0x80, 0x80, 0x80)};
    for (const QList<QuadratShape *> *shapes : {&w.xf, &w.zf, &w.df})
        for (const QuadratShape *shape : *shapes) {
            QCOMPARE(shape->style(), overlay);
            QCOMPARE(shape->parent(), w.Picture1);
        }

    // The plot: the medium grid from the store, no dots; the stores hold their pictures.
    QCOMPARE(w.Picture1->drawingArea(), QRect(2, 2, 853, 517));
    QCOMPARE(w.Picture1->scaleWidth(), 12795.0);
    QCOMPARE(w.Picture1->scaleHeight(), 7755.0);
    QCOMPARE(w.Picture2.size(), QSize(853, 525));
    QCOMPARE(w.Picture3.size(), QSize(1279, 696));
    QCOMPARE(w.Picture5.size(), QSize(1705, 692));
    // Picture4 is the holder for "无样方". It is empty, so choosing that option leaves the plot
    // without a grid.
    QVERIFY(w.Picture4.isNull());
    QCOMPARE(w.Picture1->picture(), w.Picture3);
    QVERIFY(w.Picture1->dots().isNull());

    // The start draws nothing.
    QCOMPARE(f.random.draws(), 0);
    QCOMPARE(f.random.reseeds(), 0);
}

// These widgets are kept out of sight by position and not by hiding, so the window is shown before
// the check. At 15 twips to the pixel, 16410 is pixel 1094, beyond the window's width of 1059.
void TestQuadratWindow::storesCannotBeSeen() {
    QuadratFixture f;
    样方法模拟调查 &w = f.window;
    f.window.show();
    const struct {
        QWidget *widget;
        const char *caption;
    } stores[] = {{w.List1, ""},          {w.Command2, "小样方"}, {w.Command3, "中样方"},
                  {w.Command4, "大样方"}, {w.Command5, "无样方"}, {w.Command7, "随机取样"}};
    for (const auto &store : stores) {
        QCOMPARE(store.widget->parentWidget(), &w);
        QVERIFY2(store.widget->x() >= twips(16410), qPrintable(store.widget->objectName()));
        QVERIFY(!w.rect().intersects(store.widget->geometry()));
        // Without this the Tab key could carry the focus to a button that nobody can see.
        QCOMPARE(store.widget->focusPolicy(), Qt::NoFocus);
        QCOMPARE(widgetCaption(store.widget), QString::fromUtf8(store.caption));
    }
}

// The rows pick the corners of each array: with 15 columns, 14 ends the first row, 15 starts the
// second and 134 is the last. These places must match exactly, while the rest of the array is held
// only to a tolerance.
void TestQuadratWindow::quadratPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("xf_0") << "xf_0" << QPoint(15, 60);
    QTest::newRow("xf_14") << "xf_14" << QPoint(11955, 60);
    QTest::newRow("xf_15") << "xf_15" << QPoint(30, 930);
    QTest::newRow("xf_134") << "xf_134" << QPoint(11955, 7005);
    QTest::newRow("zf_0") << "zf_0" << QPoint(30, 30);
    QTest::newRow("zf_9") << "zf_9" << QPoint(11535, 30);
    QTest::newRow("zf_59") << "zf_59" << QPoint(11535, 6555);
    QTest::newRow("df_0") << "df_0" << QPoint(60, 75);
    QTest::newRow("df_4") << "df_4" << QPoint(10275, 75);
    QTest::newRow("df_14") << "df_14" << QPoint(10275, 5265);
}

void TestQuadratWindow::quadratPlaces() {
    QFETCH(QString, name);
    QFETCH(QPoint, topLeft);
    QuadratFixture f;
    样方法模拟调查 &w = f.window;
    auto *shape = w.Picture1->findChild<QuadratShape *>(name);
    QVERIFY(shape != nullptr);
    QCOMPARE(shape->place().topLeft(), topLeft);

    // Every shape of the array: its size, and its place within the spread around the even steps.
    const struct {
        const QList<QuadratShape *> &shapes;
        int columns;
        QSize size;
        QPoint first;
        QPoint step;
        // The places do not follow the steps exactly, so each array has its own allowance in
        // twips. df_0 stands at x = 60 against an even 45, which is 15 off and within 18.
        int spread;
    } arrays[] = {{w.xf, 15, QSize(795, 795), QPoint(15, 60), QPoint(853, 868), 40},
                  {w.zf, 10, QSize(1245, 1230), QPoint(30, 30), QPoint(1277, 1305), 30},
                  {w.df, 5, QSize(2475, 2460), QPoint(45, 75), QPoint(2554, 2595), 18}};
    // The prefix of the row's name selects the array, and the whole array is then checked, not
    // just the named shape.
    const auto &array = arrays[name.startsWith(u"xf") ? 0 : name.startsWith(u"zf") ? 1 : 2];
    int lowest = 0;
    for (qsizetype i = 0; i < array.shapes.size(); ++i) {
        const QRect place = array.shapes[i]->place();
        QCOMPARE(place.size(), array.size);
        // Indices run along the rows. For zf_59, column 9 and row 5 give an even place of 30 +
        // 1277 * 9 = 11523 and 30 + 1305 * 5 = 6555; the real x of 11535 is 12 off, within the 30
        // allowed.
        const int column = int(i) % array.columns;
        const int row = int(i) / array.columns;
        QVERIFY2(qAbs(place.x() - (array.first.x() + array.step.x() * column)) <= array.spread,
                 qPrintable(array.shapes[i]->objectName()));
        QVERIFY2(qAbs(place.y() - (array.first.y() + array.step.y() * row)) <= array.spread,
                 qPrintable(array.shapes[i]->objectName()));
        // Tracks the lowest bottom edge of the array. The limit below is tight for the small
        // quadrats: xf_134 ends at 7005 + 795 = 7800, which is exactly 7755 + 45.
        lowest = qMax(lowest, place.y() + place.height());
    }
    // The bottom rows reach at most 45 twips below the drawing area.
    QVERIFY(lowest <= 7755 + 45);
}

// Each row pairs the random values to be consumed with the list they must give. The first argument
// of permutationScript is the last index of the array, such as 134 for 135 quadrats, so it has to
// follow the size in the same row.
void TestQuadratWindow::sampleDraws_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<std::vector<float>>("script");
    QTest::addColumn<QStringList>("items");

    // The random plan keeps the first of its whole permutation, in the order drawn.
    QTest::newRow("random 1 m") << "yf1"
                                << "qy1" << permutationScript(134, {134, 0, 67, 1, 133, 2, 100, 50, 3})
                                << QStringList{"134", "0", "67", "1", "133", "2", "100", "50"};
    QTest::newRow("random 1.5 m") << "yf2"
                                  << "qy1" << permutationScript(59, {59, 58, 57, 56, 55})
                                  << QStringList{"59", "58", "57", "56", "55"};
    QTest::newRow("random 3 m") << "yf3"
                                << "qy1" << permutationScript(14, {7, 14, 0, 3})
                                << QStringList{"7", "14", "0", "3"};
    // The other plans draw the whole permutation first, then their own values, and keep only those.
    QTest::newRow("five-point 1 m") << "yf1"
                                    << "qy2" << permutationScript(134) + std::vector<float>{0.99f, 0.0f}
                                    << QStringList{"0", "4", "32", "60", "64"};
    QTest::newRow("five-point 1.5 m")
        << "yf2"
        << "qy2" << permutationScript(59) + std::vector<float>{0.0f, kHighestValue}
        << QStringList{"14", "18", "36", "54", "58"};
    QTest::newRow("five-point 3 m") << "yf3"
                                    << "qy2" << permutationScript(14) + std::vector<float>{0.75f}
                                    << QStringList{"2", "4", "8", "12", "14"};
    // The chosen quadrats keep an even distance along one row: steps of 2 here, and steps of 3 for
    // the medium size, where 50 to 59 is the last row of ten.
    QTest::newRow("equidistant 1 m") << "yf1"
                                     << "qy3" << permutationScript(134) + std::vector<float>{0.0f, 0.0f, 0.0f}
                                     << QStringList{"1", "3", "5", "7"};
    QTest::newRow("equidistant 1.5 m")
        << "yf2"
        << "qy3" << permutationScript(59) + std::vector<float>{kHighestValue, 0.7f}
        << QStringList{"50", "53", "56", "59"};
    // The large size has only five columns, so a step of 2 leaves room for three quadrats, one
    // fewer than in the other sizes.
    QTest::newRow("equidistant 3 m") << "yf3"
                                     << "qy3" << permutationScript(14) + std::vector<float>{0.25f}
                                     << QStringList{"0", "2", "4"};
    // With no size, one pass of one value and nothing in the list, under every plan.
    for (const char *plan : {"qy1", "qy2", "qy3"})
        QTest::newRow(qPrintable(QStringLiteral("无样方 %1").arg(plan)))
            << "yf0" << plan << std::vector<float>{0.3f} << QStringList{};
}

void TestQuadratWindow::sampleDraws() {
    QFETCH(QString, size);
    QFETCH(QString, plan);
    QFETCH(std::vector<float>, script);
    QFETCH(QStringList, items);
    QuadratFixture f(RandomSource::scripted(script));
    样方法模拟调查 &w = f.window;
    // The clicks on size and plan come before the sample and must not take a value themselves, or
    // the script would no longer line up with the draw.
    sizeOption(w, size)->click();
    w.findChild<QRadioButton *>(plan)->click();

    w.Command11->click();
    // The list is compared in its own order, because the order of drawing is part of the result.
    // The quadrats further down are compared as sorted names, since only which ones show matters
    // there.
    QCOMPARE(listItems(w.List1), items);
    QCOMPARE(f.random.reseeds(), 1);
    QCOMPARE(f.random.draws(), qint64(script.size())); // every value of the script, none more
    QCOMPARE(sorted(visibleQuadrats(w)), sorted(quadratNames(arrayOf(size), items)));
}

// The rows hold three rules together. 抽取样方 shows its sample whether or not the box is ticked; a
// new sample from Command7 or a new field shows it only when ticked; and with "无样方" list and plot
// end up empty even when unticked.
void TestQuadratWindow::operationsLeaveListAndQuadrats_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("autoSampling");
    QTest::addColumn<Op>("op");
    QTest::addColumn<ListAfter>("listAfter");
    QTest::addColumn<ShownAfter>("shownAfter");
    QTest::newRow("抽取样方") << "yf2" << true << Op::DrawSample << ListAfter::NewSample
                              << ShownAfter::NewSample;
    QTest::newRow("抽取样方 unticked")
        << "yf1" << false << Op::DrawSample << ListAfter::NewSample << ShownAfter::NewSample;
    QTest::newRow("抽取样方 with 无样方")
        << "yf0" << true << Op::DrawSample << ListAfter::Empty << ShownAfter::None;
    QTest::newRow("new sample, ticked")
        << "yf2" << true << Op::NewSample << ListAfter::NewSample << ShownAfter::NewSample;
    QTest::newRow("new sample, ticked, 大样方")
        << "yf3" << true << Op::NewSample << ListAfter::NewSample << ShownAfter::NewSample;
    QTest::newRow("new sample, unticked")
        << "yf2" << false << Op::NewSample << ListAfter::NewSample << ShownAfter::Unchanged;
    QTest::newRow("new sample with 无样方")
        << "yf0" << true << Op::NewSample << ListAfter::Empty << ShownAfter::None;
    QTest::newRow("new sample with 无样方, unticked")
        << "yf0" << false << Op::NewSample << ListAfter::Empty << ShownAfter::None;
    QTest::newRow("少, ticked") << "yf1" << true << Op::Field << ListAfter::NewSample
                                << ShownAfter::NewSample;
    QTest::newRow("少, unticked") << "yf3" << false << Op::Field << ListAfter::NewSample
                                  << ShownAfter::Unchanged;
    QTest::newRow("少 with 无样方") << "yf0" << true << Op::Field << ListAfter::Empty << ShownAfter::None;
    QTest::newRow("清除样方") << "yf2" << true << Op::Clear << ListAfter::Unchanged << ShownAfter::None;
    QTest::newRow("清除样方, unticked")
        << "yf1" << false << Op::Clear << ListAfter::Unchanged << ShownAfter::None;
    // The old list stays although its numbers belong to the former size, so list and plot do not
    // agree again until the next sample is drawn.
    QTest::newRow("change of size") << "yf2" << true << Op::ChooseOtherSize << ListAfter::Unchanged
                                    << ShownAfter::None;
    QTest::newRow("change of size from 大样方")
        << "yf3" << false << Op::ChooseOtherSize << ListAfter::Unchanged << ShownAfter::None;
}

void TestQuadratWindow::operationsLeaveListAndQuadrats() {
    QFETCH(QString, size);
    QFETCH(bool, autoSampling);
    QFETCH(Op, op);
    QFETCH(ListAfter, listAfter);
    QFETCH(ShownAfter, shownAfter);
    QuadratFixture f;
    样方法模拟调查 &w = f.window;
    sizeOption(w, size)->click();
    // This first draw gives every later check something to lose: a list that could be emptied and
    // quadrats that could be hidden. The tick is set only afterwards, so the unticked rows start
    // with quadrats on the plot as well.
    w.Command11->click(); // a sample on the plot before the operation
    w.Check1->setChecked(autoSampling);
    const QStringList itemsBefore = listItems(w.List1);
    const QStringList shownBefore = visibleQuadrats(w);
    const qint64 reseedsBefore = f.random.reseeds();
    const qint64 drawsBefore = f.random.draws();
    // With "无样方" the first draw leaves nothing on the plot, so there is nothing to demand here.
    if (size != u"yf0")
        QVERIFY(!shownBefore.isEmpty());

    switch (op) {
    case Op::DrawSample:
        w.Command11->click();
        break;
    case Op::NewSample:
        w.Command7->click();
        break;
    case Op::Field:
        w.Command1[0]->click();
        break;
    case Op::Clear:
        w.Command12->click();
        break;
    // Picks the large size when the small one is set and the small one otherwise, so the click is
    // a real change in every row.
    case Op::ChooseOtherSize:
        (size == u"yf1" ? w.yf3 : w.yf1)->click();
        break;
    }

    const QStringList items = listItems(w.List1);
    // The expected count and the highest index come from the grid of the size set before the
    // operation. They are used only by the rows that expect a new sample, none of which has "无样方".
    const QuadratGrid grid = quadratGrid(size == u"yf1"   ? QuadratSize::Small
                                         : size == u"yf2" ? QuadratSize::Medium
                                         : size == u"yf3" ? QuadratSize::Large
                                                          : QuadratSize::None);
    switch (listAfter) {
    case ListAfter::NewSample: {
        QCOMPARE(items.size(), grid.randomCount);
        // A set drops duplicates, so equal sizes prove that no quadrat was drawn twice.
        QCOMPARE(std::set<QString>(items.begin(), items.end()).size(), size_t(items.size()));
        for (const QString &item : items)
            QVERIFY(item.toInt() >= 0 && item.toInt() <= grid.lastIndex);
        QVERIFY(items != itemsBefore); // a fresh draw (this seed gives another sample)
        break;
    }
    case ListAfter::Empty:
        QVERIFY(items.isEmpty());
        break;
    case ListAfter::Unchanged:
        QCOMPARE(items, itemsBefore);
        break;
    }
    switch (shownAfter) {
    case ShownAfter::NewSample:
        QCOMPARE(sorted(visibleQuadrats(w)), sorted(quadratNames(arrayOf(size), items)));
        break;
    case ShownAfter::None:
        QVERIFY(visibleQuadrats(w).isEmpty());
        break;
    case ShownAfter::Unchanged:
        // Here the list already holds the new sample while the plot must still show the old one,
        // so the comparison is with shownBefore and not with the items.
        QCOMPARE(visibleQuadrats(w), shownBefore);
        break;
    }
    // Every sample is drawn after exactly one reseed; a new field reseeds once more of its own.
    const int reseeds = op == Op::Field ? 2 : (op == Op::DrawSample || op == Op::NewSample) ? 1 : 0;
    QCOMPARE(f.random.reseeds() - reseedsBefore, reseeds);
    // An operation that does not reseed must not take a value from the running sequence either.
    // With a reseed the number of draws is left open, because it depends on size and total.
    if (reseeds == 0)
        QCOMPARE(f.random.draws(), drawsBefore);
}

// Runs on the start choices, medium size and random plan, which keep five indices. The second
// click goes on in the script where the first one stopped, so both permutations must be complete.
void TestQuadratWindow::twoDrawsInARow() {
    // The first sample takes 0..4, the second 3..7: 0, 1 and 2 go, 3 and 4 stay.
    QuadratFixture f(RandomSource::scripted(permutationScript(59, {0, 1, 2, 3, 4}) +
                                            permutationScript(59, {3, 4, 5, 6, 7})));
    样方法模拟调查 &w = f.window;
    w.Command11->click();
    QCOMPARE(visibleQuadrats(w), (QStringList{"zf_0", "zf_1", "zf_2", "zf_3", "zf_4"}));
    w.Command11->click();
    QCOMPARE(listItems(w.List1), (QStringList{"3", "4", "5", "6", "7"}));
    QCOMPARE(visibleQuadrats(w), (QStringList{"zf_3", "zf_4", "zf_5", "zf_6", "zf_7"}));
    w.Command12->click();
    QVERIFY(visibleQuadrats(w).isEmpty());
    w.Command12->click(); // pressed again: nothing changes
    QVERIFY(visibleQuadrats(w).isEmpty());
    QCOMPARE(listItems(w.List1), (QStringList{"3", "4", "5", "6", "7"}));
}

// The first and last quadrat come up about half as often as the others. The rates of a row add up
// to the sample size: for 1 m, 2 * 0.030 + 133 * 0.060 is about 8, and for 3 m, 2 * 0.151 + 13 *
// 0.284 is about 4.
void TestQuadratWindow::randomSamplesFavourInnerQuadrats_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("samples");
    QTest::addColumn<double>("endRate");
    QTest::addColumn<double>("innerRate");
    QTest::newRow("1 m") << "yf1" << 6000 << 0.030 << 0.060;
    QTest::newRow("1.5 m") << "yf2" << 8000 << 0.043 << 0.085;
    QTest::newRow("3 m") << "yf3" << 12000 << 0.151 << 0.284;
}

void TestQuadratWindow::randomSamplesFavourInnerQuadrats() {
    QFETCH(QString, size);
    QFETCH(int, samples);
    QFETCH(double, endRate);
    QFETCH(double, innerRate);
    // The fixed seed makes the measured rates the same in every run, so a failure points to a
    // change in the drawing and not to bad luck.
    QuadratFixture f(QuadratFixture::seeded(31337));
    样方法模拟调查 &w = f.window;
    sizeOption(w, size)->click();
    const QList<QuadratShape *> &shapes = size == u"yf1" ? w.xf : size == u"yf2" ? w.zf : w.df;
    // One counter per quadrat, raised for each sample in which that quadrat is on the plot.
    QList<int> shown(shapes.size(), 0);
    for (int s = 0; s < samples; ++s) {
        w.Command11->click();
        for (qsizetype i = 0; i < shapes.size(); ++i)
            shown[i] += shapes[i]->isVisible() ? 1 : 0;
    }
    // Averages the two ends, hence twice the number of samples in the divisor.
    const double ends = (shown.first() + shown.last()) / (2.0 * samples);
    double inner = 0;
    for (qsizetype i = 1; i + 1 < shown.size(); ++i)
        inner += shown[i];
    // Divides by the product of inner quadrats and samples, for 1 m 133 * 6000 = 798000, which
    // gives the mean chance of one inner quadrat in one sample.
    inner /= double(shown.size() - 2) * samples;
    const QString figures = QStringLiteral("ends %1, inner %2").arg(ends).arg(inner);
    // Within a fifth of the end quadrats' odds, far from the inner ones'; inner within a tenth.
    QVERIFY2(qAbs(ends - endRate) < endRate / 5, qPrintable(figures));
    // The bands cannot overlap: for 1 m the ends may reach 0.036 at most, while the inner rate
    // must stay above 0.054.
    QVERIFY2(qAbs(inner - innerRate) < innerRate / 10, qPrintable(figures));
}

void TestQuadratWindow::fieldGeneration() {
    // With "无样方" the sample takes one value. Then "少" with r = 0: 101 plants, four values each:
    // 27 of species 2, one of species 5 and 73 of species 9.
    std::vector<float> script{0.3f, 0.0f};
    // The fourth value of each plant picks the species by its first decimal: 0.25 gives 2, 0.5
    // gives 5 and 0.95 gives 9. With the two values already in the script this makes 2 + 101 * 4 =
    // 406.
    for (int i = 0; i < 101; ++i) {
        const float species = i < 27 ? 0.25f : i == 27 ? 0.5f : 0.95f;
        script.insert(script.end(), {0.5f, 0.5f, 0.0f, species});
    }
    QuadratFixture f(RandomSource::scripted(script));
    样方法模拟调查 &w = f.window;
    // "无样方" keeps the sample that goes with a new field down to one value; with another size a
    // whole permutation would have to be scripted ahead of the plants.
    w.yf0->click();
    w.Command1[0]->click();
    QCOMPARE(f.random.scriptLeft(), 0);
    QCOMPARE(f.random.draws(), qint64(script.size()));
    QCOMPARE(f.random.reseeds(), 2); // the sample's and the field's
    // Densities are counts over the plot's 135 square metres, rounded to two places: 27 / 135 =
    // 0.20, 1 / 135 = 0.007 shown as 0.01, and 73 / 135 = 0.54. All 101 plants together give
    // 0.748, shown as 0.75.
    QCOMPARE(resultTexts(w), (QStringList{"0 / 0.00", "0 / 0.00", "27 / 0.20", "0 / 0.00", "0 / 0.00",
                                          "1 / 0.01", "0 / 0.00", "0 / 0.00", "0 / 0.00", "73 / 0.54"}));
    QCOMPARE(w.Text1->text(), QStringLiteral("0.75株/平方米"));
}

// Both limits are included. The ranges of 中 and 多 overlap from 501 to 600, so a total in that
// stretch does not tell which button was pressed.
void TestQuadratWindow::fieldTotalsInTheirRanges_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::newRow("少") << 0 << 101 << 300;
    QTest::newRow("中") << 1 << 301 << 600;
    QTest::newRow("多") << 2 << 501 << 900;
}

void TestQuadratWindow::fieldTotalsInTheirRanges() {
    QFETCH(int, button);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    // Each button gets its own fixed seed, so the rows use different sequences and still repeat
    // exactly.
    QuadratFixture f(QuadratFixture::seeded(2718 + button));
    样方法模拟调查 &w = f.window;
    w.show();
    // Has to exist before the first double click, since it records the message boxes that the
    // clicks bring up.
    MessageBoxWatcher watcher;
    for (int run = 0; run < 20; ++run) {
        w.Command1[button]->click();
        // The counts add up to the total, which the double click reports.
        int sum = 0;
        for (QLineEdit *box : w.jg) {
            // Each box reads "count / density", so the split must give two parts. The density is
            // then worked out again from the count, which ties the two numbers of a box together.
            const QStringList parts = box->text().split(QStringLiteral(" / "));
            QCOMPARE(parts.size(), 2);
            QCOMPARE(parts[1], perSquareMetre(parts[0].toInt()));
            sum += parts[0].toInt();
        }
        QVERIFY(sum >= lowest && sum <= highest);
        // The total density must come from the summed count. Adding up the ten rounded densities
        // could give a different last digit.
        QCOMPARE(w.Text1->text(), perSquareMetre(sum) + QStringLiteral("株/平方米"));
        QTest::mouseDClick(w.Text1, Qt::LeftButton);
        // Waits in the event loop until the box has been recorded. The expected number is run + 1
        // because the watcher keeps the boxes of the earlier runs, and it also proves that one
        // double click brings up one box.
        QTRY_COMPARE(watcher.boxes.size(), run + 1);
        QCOMPARE(watcher.boxes.last().text, QString::number(sum));
    }
}

void TestQuadratWindow::totalReport() {
    QuadratFixture f;
    样方法模拟调查 &w = f.window;
    w.show();
    MessageBoxWatcher watcher;
    // The double click comes before any field was made, so the report has to work while Text1 is
    // still empty.
    QTest::mouseDClick(w.Text1, Qt::LeftButton);
    QTRY_COMPARE(watcher.boxes.size(), 1);
    const SeenBox &box = watcher.boxes.first();
    QCOMPARE(box.text, QStringLiteral("0")); // before the first field
    QCOMPARE(box.title, kApplicationTitle);
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QStringList{QStringLiteral("确定")});
    // The report changes nothing.
    QCOMPARE(w.Text1->text(), QString());
    QCOMPARE(f.random.draws(), 0);
}

void TestQuadratWindow::plantSizeStepper_data() {
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("texts"); // the size after each press, from the start size 7
    // Three presses lead from 7 down to 4 and eleven up to 18; each list then adds two presses at
    // the limit, which must leave the text as it is.
    QTest::newRow("< down to 4, and there it stays") << false << QStringList{"6", "5", "4", "4", "4"};
    QTest::newRow("> up to 18, and there it stays")
        << true << QStringList{"8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "18", "18"};
}

// The text is checked after every press and not only at the end, so a step that is skipped or
// taken twice shows up at once.
void TestQuadratWindow::plantSizeStepper() {
    QFETCH(bool, up);
    QFETCH(QStringList, texts);
    QuadratFixture f;
    样方法模拟调查 &w = f.window;
    for (int press = 0; press < texts.size(); ++press) {
        (up ? w.Command9 : w.Command8)->click();
        QCOMPARE(w.Text2->text(), texts[press]);
    }
    QCOMPARE(f.random.draws(), 0);
}

void TestQuadratWindow::choosingASize_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("无样方") << "yf0";
    QTest::newRow("小样方") << "yf1";
    QTest::newRow("中样方") << "yf2";
    QTest::newRow("大样方") << "yf3";
}

void TestQuadratWindow::choosingASize() {
    QFETCH(QString, option);
    QuadratFixture f;
    样方法模拟调查 &w = f.window;
    // Moves plan and tick away from their start values, so that a size option which reset them
    // would be noticed.
    w.qy3->click();
    w.Check1->setChecked(false);
    // The field comes before the sample. Its own sample stays off the plot because the box is
    // unticked, and the click on Command11 then puts the quadrats there which the size option has
    // to hide.
    w.Command1[1]->click();
    w.Command11->click();
    QVERIFY(!visibleQuadrats(w).isEmpty());
    const QStringList items = listItems(w.List1);
    const OtherState before(w);
    const QImage dots = w.Picture1->dots();
    const qint64 draws = f.random.draws();
    const qint64 reseeds = f.random.reseeds();

    QRadioButton *chosen = sizeOption(w, option);
    // Watches clicked and not toggled, because in the row for "中样方" the option is already checked
    // and a click on it changes no state.
    QSignalSpy optionClicks(chosen, &QRadioButton::clicked);
    chosen->click();

    QCOMPARE(optionClicks.count(), 1);
    QVERIFY(chosen->isChecked());
    // Ordered by the digit at the end of the option's name, which serves as the index below: yf0
    // takes the empty Picture4, yf1 Picture2, yf2 Picture3 and yf3 Picture5.
    const GridPicture holders[4] = {w.Picture4, w.Picture2, w.Picture3, w.Picture5};
    QCOMPARE(w.Picture1->picture(), holders[option.back().digitValue()]);
    QVERIFY(visibleQuadrats(w).isEmpty());
    QCOMPARE(listItems(w.List1), items);
    QVERIFY(OtherState(w) == before);
    QCOMPARE(f.random.draws(), draws);
    QCOMPARE(f.random.reseeds(), reseeds);
    QCOMPARE(w.Picture1->dots(), dots); // the plants stay over the new background
}

// Walks through the options in one window, which the single-choice test above does not do, to show
// that the background depends on the last choice alone and not on the way there.
void TestQuadratWindow::sizeSequenceRestoresTheBackground() {
    QuadratFixture f;
    样方法模拟调查 &w = f.window;
    const GridPicture start = w.Picture1->picture();
    w.yf0->click();
    // The empty picture must really replace the grid; if an empty holder were skipped, the old
    // grid would stay on the plot.
    QVERIFY(w.Picture1->picture().isNull());
    w.yf1->click();
    QCOMPARE(w.Picture1->picture(), w.Picture2); // the holders keep their pictures
    w.yf3->click();
    w.yf0->click();
    w.yf2->click();
    QCOMPARE(w.Picture1->picture(), start);
    w.yf2->click(); // the chosen option again: the same once more
    QCOMPARE(w.Picture1->picture(), start);
    QVERIFY(w.yf2->isChecked());
    QVERIFY(visibleQuadrats(w).isEmpty());
    // "大样方", then "抽取样方": 3 m quadrats only, whatever the list held before.
    w.yf3->click();
    // No earlier sample was drawn in this window, so what is now on the plot comes from this click
    // alone: four quadrats, as many as the list has entries.
    w.Command11->click();
    QCOMPARE(w.List1->count(), 4);
    for (const QString &name : visibleQuadrats(w))
        QVERIFY(name.startsWith(u"df_"));
    QCOMPARE(visibleQuadrats(w).size(), 4);
}

// Supplies main() with the application object that widgets need before they can be created. The
// moc file is included after it because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestQuadratWindow)
#include "tst_quadratwindow.moc"

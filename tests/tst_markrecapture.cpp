/*
 * Drives the mark-recapture window through its buttons and compares lists, cell looks, number
 * boxes and tool tips with expected values. A test builds a Run, whose random source is either
 * seeded or fed with scripted values that make the population and the catches known in advance.
 * The usual path is Command1 to initialise, Command2 for the first catch, Command4 to mark,
 * Command5 to release and Command3 for second catches. List1 to List3 then hold the cells of the
 * population, the first catch and the latest second catch, and List4 the marked count of each
 * second catch, from which Text4 gets its mean.
 */
#include "butterflypictures.h"
#include "captionframe.h"
#include "catches.h"
#include "catchsizebox.h"
#include "cellgrid.h"
#include "markrecapturewindow.h"
#include "messageboxwatcher.h"
#include "messages.h"
#include "randomsource.h"
#include "testhelpers.h"
#include "twips.h"
#include "widgetcaption.h"
#include "windowsetup.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// The tool tip of Text4 as long as no mean above 0 exists; initialising brings it back.
const QString kRunStart = QStringLiteral("共进行了 0 次二次重捕，重捕的平均标记个体数");
// The warnings begin with two spaces, which belong to the expected text because the comparison is
// exact.
const QString kNotInitialised = QStringLiteral("  系统未初始化，请先初始化，再捕蝴蝶！");
const QString kNothingToMark = QStringLiteral("  未捕蝴蝶，无蝴蝶可标记，请先捕蝶！");
const QString kNothingToRelease = QStringLiteral("  未捕蝴蝶，无标记的蝴蝶可放生，请先捕蝶！");
const QString kNoFirstCatch = QStringLiteral("  第一次都未捕就想第二次？请先进行第一次捕蝶！");
const QString kZeroSize = QStringLiteral("  注意：捕蝶数不能 0 只！");

// A window on its own random source, loaded as AppFrame loads it.
struct Run {
    explicit Run(RandomSource source)
        : random(std::move(source)), services{random, {}, {}}, window(services) {
        if (!window.load())
            qFatal("the window did not load");
    }
    RandomSource random;
    WindowServices services;
    标志重捕法 window;
};

// 24 columns by 17 rows.
constexpr int kCells = 408;

// Values under which 初始化 places a population of the given size (151..407) on the cells 0, 1,
// 2, ... in this order: the draw without repetition then takes the cells in index order.
std::vector<float> populationScript(int size) {
    // The first value fixes the size: it is the middle of one of 257 equal steps, so rounding
    // cannot push it into a neighbour. Size 151 gives 0.5 / 257 and size 407 gives 256.5 / 257.
    std::vector<float> values{float((size - 151 + 0.5) / 257)};
    // The script covers all 408 cells whatever the size, because initialising uses up 409 values
    // even for a small population. The last cell gets 0.999 since 407 / 407 would be 1, outside
    // the range of a random number below 1.
    for (int cell = 0; cell < kCells; ++cell)
        values.push_back(cell < kCells - 1 ? float(cell) / (kCells - 1) : 0.999f);
    return values;
}

// Values under which a catch takes the given positions (from 1) out of a population of n.
void appendPositions(std::vector<float> &values, const QList<int> &positions, int n) {
    for (int p : positions)
        values.push_back(float((p - 0.5) / n));
}

QList<int> range(int from, int count) {
    QList<int> r;
    for (int i = 0; i < count; ++i)
        r << from + i;
    return r;
}

// A run on a population of 151 on the cells 0..150: a first catch of the cells 0..firstSize - 1,
// then one second catch per entry of marked. A second catch with m marked butterflies takes the
// last m cells of the first catch, in reverse, then unmarked ones, each press a little further on.
struct SecondCatchScript {
    static constexpr int population = 151;
    std::vector<float> values;
    QList<QList<int>> cells; // of each second catch, in catch order
};

// Positions count from 1. For 28, 48 and {4, 3} the first catch takes 1 to 28; press 0 takes 28,
// 27, 26, 25 and then 29 to 72, press 1 takes 28, 27, 26 and then 30 to 74. An entry of marked may
// exceed neither size, and the highest position must stay within 151.
SecondCatchScript secondCatchScript(int firstSize, int secondSize, const QList<int> &marked) {
    constexpr int n = SecondCatchScript::population;
    SecondCatchScript script{populationScript(n), {}};
    appendPositions(script.values, range(1, firstSize), n);
    for (int press = 0; press < marked.size(); ++press) {
        QList<int> positions;
        for (int i = 0; i < marked[press]; ++i)
            positions << firstSize - i;
        // Starting one further on at each press makes the unmarked part differ between catches, so
        // a List3 or a field left over from the press before cannot pass.
        positions << range(firstSize + 1 + press, secondSize - marked[press]);
        appendPositions(script.values, positions, n);
        QList<int> cells;
        for (int p : positions)
            cells << p - 1;
        script.cells << cells;
    }
    return script;
}

// The item texts are cell indexes, counted from 0; the order of the list is kept because tests
// compare it with the order of the catch.
QList<int> cellsOf(const QListWidget *list) {
    QList<int> cells;
    for (int i = 0; i < list->count(); ++i)
        cells << list->item(i)->text().toInt();
    return cells;
}

// Turns a grid into one letter per cell in index order, so that a whole field is compared as a
// string: "." for blank, "b" for a butterfly, "m" for a marked one.
QString lookLetters(const CellGrid *grid) {
    QString letters;
    for (int i = 0; i < grid->count(); ++i)
        letters += grid->look(i) == CellLook::Blank       ? u'.'
                   : grid->look(i) == CellLook::Butterfly ? u'b'
                                                          : u'm';
    return letters;
}

// Everything a refused press must leave as it was.
QStringList snapshot(const 标志重捕法 &w) {
    QStringList state;
    for (const QListWidget *list : {w.List1, w.List2, w.List3, w.List4})
        state << listItems(list).join(u',');
    state << lookLetters(w.hd0) << lookLetters(w.bd);
    for (const QLineEdit *box :
         {static_cast<QLineEdit *>(w.bd01), static_cast<QLineEdit *>(w.Text1), w.Text3, w.Text4})
        state << box->text() << QString::number(box->isReadOnly()) << box->toolTip();
    for (const QPushButton *b : {w.Command1, w.Command2, w.Command3, w.Command4, w.Command5})
        state << QString::number(b->isEnabled());
    return state;
}

// The looks that the field must show: the population, the first catch marked, a second catch out.
QString expectedField(const QList<int> &population, const QList<int> &marked, const QList<int> &out) {
    QString letters(kCells, u'.');
    // The three loops overwrite one another, so their order matters: a mark replaces a plain
    // butterfly, and a caught cell is blank even if marked. Population {0, 1, 2}, marked {1, 2}
    // and out {2} give "bm" followed by dots.
    for (int c : population)
        letters[c] = u'b';
    for (int c : marked)
        letters[c] = u'm';
    for (int c : out)
        letters[c] = u'.';
    return letters;
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data, which supplies its rows; a
// slot without one runs once. The first group checks the window as it opens, the second the run of
// the simulation.
class TestMarkRecapture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }

    void widgetsStandAtTheirPlaces_data();
    void widgetsStandAtTheirPlaces();
    void numberBoxes_data();
    void numberBoxes();
    void backgroundsAndStartState();
    void fieldCellsFormTheGrid();
    void catchSlotsStandAtTheirPlaces_data();
    void catchSlotsStandAtTheirPlaces();
    void catchSlotsFillTheBox();
    void pictures();
    void cellsPaintTheirLooks();
    void trueTotal_data();
    void trueTotal();
    void listsReportTheChosenItem();

    void initialisationAtAnyMoment_data();
    void initialisationAtAnyMoment();
    void firstCatch_data();
    void firstCatch();
    void markAndRelease_data();
    void markAndRelease();
    void refusals_data();
    void refusals();
    void secondCatches_data();
    void secondCatches();
    void meanRoundsHalvesUp_data();
    void meanRoundsHalvesUp();
    void smallerSecondCatchClearsTheBox_data();
    void smallerSecondCatchClearsTheBox();
    void countsPastSixteenBits();
    void newRunCountsItsOwnCatchesOnly();
    void recaptureStoreAnswersTheKeyboard();
};

void TestMarkRecapture::widgetsStandAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place"); // twips
    QTest::addColumn<QString>("caption");
    // QRect serves here as a carrier of left, top, width and height in twips; the test converts it
    // to pixels. Widgets without a caption use the empty default.
    auto row = [](const char *name, int l, int t, int w, int h, const char *caption = "") {
        QTest::newRow(name) << QString::fromLatin1(name) << QRect(l, t, w, h) << QString::fromUtf8(caption);
    };
    row("Frame1", 240, 120, 15855, 8245, "某山地一种蝴蝶的分布");
    row("Frame2", 240, 8520, 15855, 1815, "捕获的蝴蝶数及标记情况");
    row("Command1", 240, 10440, 1095, 495, "初始化");
    row("Command2", 1440, 10440, 1095, 495, "第一次捕蝶");
    row("bd01", 2640, 10440, 975, 465, "28");
    row("Command4", 3720, 10440, 1095, 495, "标记蝴蝶");
    row("Command5", 4920, 10440, 1095, 495, "放回蝴蝶");
    row("Command3", 6120, 10440, 1095, 495, "第二次捕蝶");
    row("Text1", 7320, 10440, 855, 465, "48");
    row("Check1", 8280, 10455, 2055, 375, "实际蝴蝶总数：");
    row("Text3", 9840, 10440, 1095, 465, "408 只");
    row("Label1", 11160, 10560, 1455, 375, "重捕标记数");
    row("Text4", 12240, 10440, 1095, 465, "0");
    row("Command7", 13440, 10440, 1335, 495, "样方法模拟");
    row("Command6", 14880, 10440, 1215, 495, "退出");
    // The four stores start at 17160 twips or beyond, past the limit of 16410 that the test uses
    // for the client area.
    row("List4", 17160, 240, 735, 8160);
    row("List1", 18480, 4560, 1215, 3480);
    row("List3", 20040, 360, 975, 9960);
    row("List2", 21240, 360, 1215, 3480);
}

void TestMarkRecapture::widgetsStandAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    Run run(RandomSource(1));
    run.window.show();
    auto *widget = run.window.findChild<QWidget *>(name);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->parentWidget(), &run.window);
    QCOMPARE(widget->geometry(), twipsRect(place.left(), place.top(), place.width(), place.height()));
    QCOMPARE(widgetCaption(widget), caption);
    // isVisible() says that a widget is not hidden, even when it lies outside the window's
    // rectangle; hence the separate check of the geometry below.
    QVERIFY(widget->isVisible());
    // The stores stand beyond the client area and are never seen.
    const bool inside = place.left() < 16410;
    QCOMPARE(run.window.rect().intersects(widget->geometry()), inside);
}

void TestMarkRecapture::numberBoxes_data() {
    QTest::addColumn<QString>("name");
    // The colours have blue in the high byte and red in the low one: 0x000000C0 is a red of 192,
    // 0x00008000 a green of 128.
    QTest::addColumn<uint>("bgrColour");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("toolTip");
    const QString sizeTip = QStringLiteral("提示：一般大小20只以上为好，最多捕72只。");
    QTest::newRow("bd01") << "bd01" << 0x000000C0u << false << 2 << sizeTip;
    QTest::newRow("Text1") << "Text1" << 0x000000C0u << false << 2 << sizeTip;
    // 32767 is the default length limit of QLineEdit, so for the two locked boxes the row states
    // that no limit was set.
    QTest::newRow("Text3") << "Text3" << 0x00008000u << true << 32767 << QString();
    QTest::newRow("Text4") << "Text4" << 0x000000FFu << true << 32767 << kRunStart;
}

void TestMarkRecapture::numberBoxes() {
    QFETCH(QString, name);
    QFETCH(uint, bgrColour);
    QFETCH(bool, locked);
    QFETCH(int, maxLength);
    QFETCH(QString, toolTip);
    Run run(RandomSource(1));
    auto *box = run.window.findChild<QLineEdit *>(name);
    QVERIFY(box != nullptr);
    // QFontInfo reports the font actually found, not the one asked for, so a missing font or
    // substitution fails here.
    QCOMPARE(QFontInfo(box->font()).family(), QStringLiteral("AR PL UMing CN"));
    QCOMPARE(box->font().pointSizeF(), 14.25);
    QCOMPARE(box->font().weight(), QFont::Bold);
    QCOMPARE(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(box->palette().color(QPalette::Text), fromBgr(bgrColour));
    QCOMPARE(box->isReadOnly(), locked);
    QCOMPARE(box->maxLength(), maxLength);
    QCOMPARE(box->toolTip(), toolTip);
}

void TestMarkRecapture::backgroundsAndStartState() {
    Run run(RandomSource(1));
    标志重捕法 &w = run.window;
    QCOMPARE(w.windowTitle(), kWindowTitle);
    for (QWidget *white : {static_cast<QWidget *>(w.Frame1), static_cast<QWidget *>(w.Frame2),
                           static_cast<QWidget *>(w.Check1)}) {
        QVERIFY(white->autoFillBackground());
        QCOMPARE(white->palette().color(QPalette::Window), QColor(Qt::white));
    }
    QVERIFY(!w.Label1->autoFillBackground()); // transparent
    QVERIFY(!w.Check1->isChecked());
    for (QPushButton *b :
         {w.Command1, w.Command2, w.Command3, w.Command4, w.Command5, w.Command6, w.Command7})
        QVERIFY(b->isEnabled());
    for (QListWidget *list : {w.List1, w.List2, w.List3, w.List4})
        QCOMPARE(list->count(), 0);
    // On opening, both grids are full of butterflies although the lists are still empty;
    // initialising blanks the catch box.
    QCOMPARE(lookLetters(w.hd0), QString(kCells, u'b'));
    QCOMPARE(lookLetters(w.bd), QString(72, u'b'));
    // Opening the window neither draws nor reseeds.
    QCOMPARE(run.random.draws(), 0);
    QCOMPARE(run.random.reseeds(), 0);
}

void TestMarkRecapture::fieldCellsFormTheGrid() {
    // A table rather than a formula, since the step varies: 645 twips at both ends, 646 in the
    // middle and 653 once, from 4635 to 5288.
    const int lefts[24] = {120,  765,  1410, 2055, 2700,  3345,  3990,  4635,  5288,  5934,  6580,  7226,
                           7872, 8518, 9164, 9810, 10455, 11100, 11745, 12390, 13035, 13680, 14325, 15000};
    Run run(RandomSource(1));
    CellGrid *field = run.window.hd0;
    QCOMPARE(field->parentWidget(), run.window.Frame1);
    QCOMPARE(field->count(), kCells);
    QSet<QRect> expected;
    for (int row = 1; row <= 17; ++row)
        for (int column = 1; column <= 24; ++column)
            expected << twipsRect(lefts[column - 1], 240 + 465 * (row - 1), 615, 495);
    // Sets are compared because the order of the indexes is not fixed here. If two cells shared a
    // place, this set would have fewer than 408 members and could not equal the expected one.
    QSet<QRect> seen;
    for (int i = 0; i < kCells; ++i)
        seen << field->cellRect(i);
    QCOMPARE(seen, expected); // every place holds exactly one cell
}

void TestMarkRecapture::catchSlotsStandAtTheirPlaces_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QPoint>("place"); // left and top in twips within Frame2
    // The first five slots that a catch fills, scattered over the box.
    QTest::newRow("slot 0, row 1 column 1") << 0 << QPoint(120, 360);
    QTest::newRow("slot 1, row 2 column 18") << 1 << QPoint(11017, 780);
    QTest::newRow("slot 2, row 1 column 3") << 2 << QPoint(1402, 360);
    QTest::newRow("slot 3, row 2 column 12") << 3 << QPoint(7171, 780);
    QTest::newRow("slot 4, row 1 column 5") << 4 << QPoint(2684, 360);
    // The slots that stand off the 641-twip pitch.
    QTest::newRow("slot 51, row 1 column 2") << 51 << QPoint(720, 360);
    QTest::newRow("slot 66, row 1 column 6") << 66 << QPoint(3360, 360);
    QTest::newRow("slot 53, row 1 column 10") << 53 << QPoint(5880, 360);
    QTest::newRow("slot 56, row 1 column 15") << 56 << QPoint(9120, 360);
    QTest::newRow("slot 43, row 1 column 21") << 43 << QPoint(12960, 360);
    QTest::newRow("slot 60, row 1 column 22") << 60 << QPoint(13560, 360);
    QTest::newRow("slot 52, row 2 column 4") << 52 << QPoint(2040, 780);
    // Column 4 stands at 2043 in rows 1 and 3, as the pitch has it, but at 2040 in row 2. The
    // three rows must not be evened out.
    QTest::newRow("slot 28, row 1 column 4, on the pitch") << 28 << QPoint(2043, 360);
    QTest::newRow("slot 61, row 3 column 4, on the pitch") << 61 << QPoint(2043, 1200);
    // The last column, and the ends of the rows.
    QTest::newRow("slot 54, row 1 column 24") << 54 << QPoint(14880, 360);
    QTest::newRow("slot 7, row 2 column 24") << 7 << QPoint(14880, 780);
    QTest::newRow("slot 67, row 3 column 24") << 67 << QPoint(14880, 1200);
    QTest::newRow("slot 30, row 3 column 23") << 30 << QPoint(14222, 1200);
    QTest::newRow("slot 18, row 2 column 1") << 18 << QPoint(120, 780);
    QTest::newRow("slot 64, row 3 column 1") << 64 << QPoint(120, 1200);
    QTest::newRow("slot 71, row 3 column 18") << 71 << QPoint(11017, 1200);
}

void TestMarkRecapture::catchSlotsStandAtTheirPlaces() {
    QFETCH(int, slot);
    QFETCH(QPoint, place);
    Run run(RandomSource(1));
    QCOMPARE(run.window.bd->cellRect(slot), twipsRect(place.x(), place.y(), 615, 495));
}

void TestMarkRecapture::catchSlotsFillTheBox() {
    Run run(RandomSource(1));
    CellGrid *box = run.window.bd;
    QCOMPARE(box->parentWidget(), run.window.Frame2);
    QCOMPARE(box->count(), 72);
    QSet<QRect> places;
    QMap<int, int> perRow; // slots by top
    for (int slot = 0; slot < 72; ++slot) {
        const QRect r = box->cellRect(slot);
        places << r;
        // QMap sorts by key, so values() lists the slots per row from top to bottom.
        ++perRow[r.top()];
        QCOMPARE(r.size(), twipsRect(0, 0, 615, 495).size());
        // cellRect() is in the coordinates of the frame, not of the grid, which is why it can be
        // compared with the frame's rectangle.
        QVERIFY(run.window.Frame2->rect().contains(r));
    }
    QCOMPARE(places.size(), 72); // every index has a place of its own
    QCOMPARE(perRow.values(), (QList<int>{24, 24, 24}));
    // The rows overlap, and a few neighbours in a row touch, but no slot covers another's centre.
    for (int a = 0; a < 72; ++a)
        for (int b = 0; b < 72; ++b)
            if (a != b)
                QVERIFY2(!box->cellRect(a).contains(box->cellRect(b).center()),
                         qPrintable(QStringLiteral("slot %1 covers the centre of slot %2").arg(a).arg(b)));
}

void TestMarkRecapture::pictures() {
    // Both pictures are brought to one pixel format, so that equal colours compare as equal
    // pixels.
    const QImage plain = butterflyPicture().convertToFormat(QImage::Format_RGB32);
    const QImage marked = markedButterflyPicture().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(plain.size(), QSize(41, 31));
    QCOMPARE(marked.size(), QSize(41, 31));
    // The colour tests are thresholds and not exact values, which leaves room for shading and
    // smoothed edges.
    auto isRed = [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 60 && qBlue(c) < 60; };
    auto isBlue = [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 120; };
    int blue = 0, differ = 0;
    for (int y = 0; y < 31; ++y) {
        for (int x = 0; x < 41; ++x) {
            const QRgb p = plain.pixel(x, y), m = marked.pixel(x, y);
            blue += isBlue(p);
            // No red in the plain picture means that any red seen on a cell comes from the mark.
            QVERIFY(!isRed(p));
            if (p != m) {
                ++differ;
                // The mark lies on the right hind wing: right of the body, below the forewings.
                QVERIFY2(x > 21 && y > 15, qPrintable(QStringLiteral("differs at %1,%2").arg(x).arg(y)));
            }
        }
    }
    // 300 of the 41 * 31 = 1271 pixels; a picture that is nearly blank fails.
    QVERIFY(blue > 300);                               // a blue butterfly
    QVERIFY(differ > 10);                              // with a visible mark
    QCOMPARE(plain.pixel(0, 30), qRgb(255, 255, 255)); // on white
}

void TestMarkRecapture::cellsPaintTheirLooks() {
    Run run(RandomSource(1));
    CellGrid *field = run.window.hd0;
    // Three neighbours show the three looks: 29 keeps the butterfly of the start, 30 is marked, 31
    // is blank.
    field->setLook(30, CellLook::MarkedButterfly);
    field->setLook(31, CellLook::Blank);
    const QImage shot = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto picture = [&](int cell) {
        // The grabbed image starts at the corner of the grid while cellRect() counts from the
        // frame, so the position of the grid is subtracted.
        return shot.copy(QRect(field->cellRect(cell).topLeft() - field->pos(), QSize(41, 31)));
    };
    QCOMPARE(picture(29), butterflyPicture().convertToFormat(QImage::Format_RGB32));
    QCOMPARE(picture(30), markedButterflyPicture().convertToFormat(QImage::Format_RGB32));
    QImage blank(41, 31, QImage::Format_RGB32);
    // A blank cell shows the Base colour of the grid's palette, not that of the frame around it.
    blank.fill(field->palette().color(QPalette::Base));
    QCOMPARE(picture(31), blank);
}

void TestMarkRecapture::trueTotal_data() {
    QTest::addColumn<int>("size");
    // The two sizes are the ends of the possible range, 151 to 407.
    QTest::newRow("the smallest population") << 151;
    QTest::newRow("the largest population") << 407;
}

void TestMarkRecapture::trueTotal() {
    QFETCH(int, size);
    // Ticks and initialisations in turn, with what Text3 shows after each.
    Run run(RandomSource::scripted(populationScript(size)));
    标志重捕法 &w = run.window;
    w.Check1->click();
    // Before any initialisation the text is "408 只" with a space, the capacity of the field; real
    // totals later come without the space.
    QCOMPARE(w.Text3->text(), QStringLiteral("408 只"));
    w.Check1->click();
    QCOMPARE(w.Text3->text(), QStringLiteral(" ？只"));
    w.Check1->click();
    QCOMPARE(w.Text3->text(), QStringLiteral("408 只"));
    w.Command1->click();
    const QString total = QString::number(size) + QStringLiteral("只");
    QCOMPARE(w.Text3->text(), total);
    w.Check1->click();
    QCOMPARE(w.Text3->text(), QStringLiteral(" ？只"));
    // The script covers one initialisation only, so the size of this second population is not
    // known in advance. The last line of the test therefore reads it from List1.
    w.Command1->click(); // unticked: the total stays hidden
    QCOMPARE(w.Text3->text(), QStringLiteral(" ？只"));
    w.Command2->click();
    w.Command4->click();
    w.Command5->click();
    w.Command3->click();
    QCOMPARE(w.Text3->text(), QStringLiteral(" ？只")); // the catches leave it alone
    w.Check1->click();
    QCOMPARE(w.Text3->text(), QString::number(w.List1->count()) + QStringLiteral("只"));
}

void TestMarkRecapture::listsReportTheChosenItem() {
    std::vector<float> script = populationScript(151);
    // Positions 5, 9 and 1 are the cells 4, 8 and 0, the texts that List2 has to show; 20, 2 and
    // 30 become 19, 1 and 29 in List3.
    appendPositions(script, {5, 9, 1}, 151);   // first catch
    appendPositions(script, {20, 2, 30}, 151); // second catch
    Run run(RandomSource::scripted(script));
    标志重捕法 &w = run.window;
    w.bd01->setText(QStringLiteral("3"));
    w.Text1->setText(QStringLiteral("3"));
    w.show();
    // Tab order and focus work only in the active window, so the key presses below must wait for
    // this.
    QVERIFY(QTest::qWaitForWindowActive(&w));

    // The lists come in the tab order right after bd01 and Command5.
    w.bd01->setFocus();
    QTest::keyClick(&w, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.List2);
    w.Command5->setFocus();
    QTest::keyClick(&w, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.List3);

    MessageBoxWatcher watcher;
    // Empty lists show nothing.
    for (QListWidget *list : {w.List2, w.List3}) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Up);
    }
    QVERIFY(watcher.boxes.isEmpty());

    w.Command1->click();
    w.Command2->click();
    // A second catch is accepted straight after the first, without marking or releasing.
    w.Command3->click();
    QCOMPARE(listItems(w.List2), (QStringList{"4", "8", "0"}));
    QCOMPARE(listItems(w.List3), (QStringList{"19", "1", "29"}));
    const QList<std::pair<QListWidget *, QStringList>> cases{{w.List2, {"4", "8", "0"}},
                                                             {w.List3, {"19", "1", "29"}}};
    for (const auto &[list, expected] : cases) {
        watcher.boxes.clear();
        list->setFocus();
        // Down, Down, Up must report the items 0, 1 and 0. The size is checked after each key, so
        // a key that opens two boxes or none is caught at that step.
        QTest::keyClick(list, Qt::Key_Down);
        QTRY_COMPARE(watcher.boxes.size(), 1);
        QTest::keyClick(list, Qt::Key_Down);
        // QTRY_COMPARE keeps the event loop running while it waits, so a box that opens after the
        // key event has returned still counts.
        QTRY_COMPARE(watcher.boxes.size(), 2);
        QTest::keyClick(list, Qt::Key_Up);
        QTRY_COMPARE(watcher.boxes.size(), 3);
        QCOMPARE(watcher.boxes[0].text, expected[0]);
        QCOMPARE(watcher.boxes[1].text, expected[1]);
        QCOMPARE(watcher.boxes[2].text, expected[0]);
        for (const SeenBox &box : watcher.boxes) {
            QCOMPARE(box.title, kApplicationTitle);
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            QCOMPARE(box.buttons, QStringList{QStringLiteral("确定")});
        }
    }
}

// The number is an index into the list of presses in the test: 6 means all of them, up to two
// second catches.
void TestMarkRecapture::initialisationAtAnyMoment_data() {
    QTest::addColumn<int>("stepsBefore"); // how far the run has gone when 初始化 is pressed again
    QTest::newRow("right after the window opens") << 0;
    QTest::newRow("right after an initialisation") << 1;
    QTest::newRow("after a first catch") << 2;
    QTest::newRow("after marking") << 3;
    QTest::newRow("after release") << 4;
    QTest::newRow("after second catches") << 6;
}

void TestMarkRecapture::initialisationAtAnyMoment() {
    QFETCH(int, stepsBefore);
    Run run(RandomSource(11, [] { return quint64(5); }));
    标志重捕法 &w = run.window;
    // Ticked so that Text3 shows the total, which is compared with the population further down.
    w.Check1->click();
    // The order is that of a complete run: initialise, catch, mark, release, then catch twice
    // more.
    const QList<QPushButton *> steps{w.Command1, w.Command2, w.Command4, w.Command5, w.Command3, w.Command3};
    for (int i = 0; i < stepsBefore; ++i)
        steps[i]->click();

    // A fresh source whose clock notes how many values had been drawn at each reseed.
    QList<qint64> drawsAtReseed;
    // Assigned in place, because the window refers to this very member. The clock reads the count
    // of the new source, so the single entry 0 proves both that there was one reseed and that no
    // value came before it.
    run.random = RandomSource(99, [&] {
        drawsAtReseed << run.random.draws();
        return quint64(1);
    });
    w.Command1->click();
    QCOMPARE(drawsAtReseed, QList<qint64>{0}); // one reseed, before the first draw

    const QList<int> population = cellsOf(w.List1);
    QVERIFY(population.size() >= 151 && population.size() <= 407);
    // As many distinct cells as list entries: no cell holds two butterflies.
    QCOMPARE(QSet<int>(population.begin(), population.end()).size(), population.size());
    QCOMPARE(lookLetters(w.hd0), expectedField(population, {}, {}));
    QCOMPARE(lookLetters(w.bd), QString(72, u'.'));
    for (QListWidget *list : {w.List2, w.List3, w.List4})
        QCOMPARE(list->count(), 0);
    // Empty after initialising, unlike the "0" that the box shows when the window opens.
    QCOMPARE(w.Text4->text(), QString());
    QCOMPARE(w.Text4->toolTip(), kRunStart);
    QCOMPARE(w.Text3->text(), QString::number(population.size()) + QStringLiteral("只"));
    for (QPushButton *b : {w.Command2, w.Command4, w.Command5})
        QVERIFY(b->isEnabled());
    // Catches lock the size boxes, so a new run has to open them again; otherwise the sizes could
    // not be changed any more.
    QVERIFY(!w.bd01->isReadOnly());
    QVERIFY(!w.Text1->isReadOnly());
    QCOMPARE(w.bd01->text(), QStringLiteral("28")); // sizes are kept
    QCOMPARE(w.Text1->text(), QStringLiteral("48"));
}

void TestMarkRecapture::firstCatch_data() {
    QTest::addColumn<QList<int>>("positions"); // drawn, repeats included
    QTest::addColumn<QStringList>("caught");
    QTest::newRow("one butterfly") << QList<int>{151} << QStringList{"150"};
    QTest::newRow("repeated positions are drawn again")
        << QList<int>{3, 3, 3, 7, 3, 1, 7, 10} << QStringList{"2", "6", "0", "9"};
    QTest::newRow("five") << QList<int>{10, 20, 30, 40, 50} << QStringList{"9", "19", "29", "39", "49"};
    QStringList all;
    for (int i = 0; i < 72; ++i)
        all << QString::number(2 * i);
    QList<int> odd;
    // The odd positions 1 to 143 are the even cells 0 to 142, so a full box is drawn from
    // scattered cells.
    for (int i = 0; i < 72; ++i)
        odd << 2 * i + 1;
    QTest::newRow("72 fill the catch box") << odd << all;
}

void TestMarkRecapture::firstCatch() {
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, caught);
    std::vector<float> script = populationScript(151);
    appendPositions(script, positions, 151);
    Run run(RandomSource::scripted(script));
    标志重捕法 &w = run.window;
    w.bd01->setText(QString::number(caught.size()));
    w.Command1->click();
    // Taken after initialising, which draws and reseeds too; the differences below belong to the
    // catch alone.
    const qint64 draws = run.random.draws(), reseeds = run.random.reseeds();
    w.Command2->click();
    QCOMPARE(listItems(w.List2), caught);
    QCOMPARE(run.random.draws() - draws, positions.size());
    QCOMPARE(run.random.reseeds() - reseeds, positions.size()); // one reseed per single draw

    // Caught butterflies leave the field: their cells are blank and the rest of the population is
    // unchanged.
    QCOMPARE(lookLetters(w.hd0), expectedField(range(0, 151), {}, cellsOf(w.List2)));
    for (int slot = 0; slot < 72; ++slot)
        QCOMPARE(w.bd->look(slot), slot < caught.size() ? CellLook::Butterfly : CellLook::Blank);
    // One first catch per run: its button and its size box stay locked until the next
    // initialisation, while the second size is still open.
    QVERIFY(!w.Command2->isEnabled());
    QVERIFY(w.Command4->isEnabled());
    QVERIFY(w.Command5->isEnabled());
    QVERIFY(w.bd01->isReadOnly());
    QVERIFY(!w.Text1->isReadOnly());

    // The first slots stand at row 1 column 1, row 2 column 18, row 1 column 3, row 2 column 12 and
    // row 1 column 5 of the catch box.
    const QList<QRect> firstPlaces{twipsRect(120, 360, 615, 495), twipsRect(120 + 641 * 17, 780, 615, 495),
                                   twipsRect(120 + 641 * 2, 360, 615, 495),
                                   twipsRect(120 + 641 * 11, 780, 615, 495),
                                   twipsRect(120 + 641 * 4, 360, 615, 495)};
    // The row with one butterfly has a single slot to check.
    for (qsizetype slot = 0; slot < qMin<qsizetype>(caught.size(), 5); ++slot)
        QCOMPARE(w.bd->cellRect(int(slot)), firstPlaces[slot]);
}

void TestMarkRecapture::markAndRelease_data() {
    QTest::addColumn<bool>("markFirst");
    QTest::newRow("marked, then released") << true;
    QTest::newRow("released without marking") << false;
}

void TestMarkRecapture::markAndRelease() {
    QFETCH(bool, markFirst);
    std::vector<float> script = populationScript(200);
    // Out of 200, the positions 1, 50, 200, 7 and 8 are the cells 0, 49, 199, 6 and 7, first and
    // last butterfly included.
    appendPositions(script, {1, 50, 200, 7, 8}, 200);
    Run run(RandomSource::scripted(script));
    标志重捕法 &w = run.window;
    w.bd01->setText(QStringLiteral("5"));
    w.Command1->click();
    w.Command2->click();
    const QList<int> first{0, 49, 199, 6, 7};
    QCOMPARE(cellsOf(w.List2), first);
    if (markFirst) {
        w.Command4->click();
        QCOMPARE(lookLetters(w.bd), QString(5, u'm') + QString(67, u'.'));
        QCOMPARE(lookLetters(w.hd0), expectedField(range(0, 200), {}, first)); // still out of the field
        QVERIFY(!w.Command4->isEnabled());
        QVERIFY(w.Command5->isEnabled());
    }
    w.Command5->click();
    // The expected field is the same in both rows: butterflies released without a press of
    // Command4 come back marked as well.
    QCOMPARE(lookLetters(w.hd0), expectedField(range(0, 200), first, {}));
    QCOMPARE(lookLetters(w.bd), QString(72, u'.'));
    // After the release there is nothing left in the box to mark, so Command4 is disabled even if
    // it was not used.
    QVERIFY(!w.Command4->isEnabled());
    QVERIFY(!w.Command5->isEnabled());
    QCOMPARE(cellsOf(w.List2), first);
    // Nothing is left of the script, so initialising and the catch used exactly the 409 + 5 values
    // provided.
    QCOMPARE(run.random.scriptLeft(), 0);
}

void TestMarkRecapture::refusals_data() {
    QTest::addColumn<int>("stepsBefore"); // 0: at the start, 1: after 初始化, 2: after the first catch
    QTest::addColumn<QString>("bd01Text");
    QTest::addColumn<QString>("text1Text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("warning");
    // A second catch tried before the first locks Text1 although it is refused; this is the one
    // trace that a refusal may leave.
    QTest::addColumn<bool>("locksText1");
    QTest::newRow("first catch before 初始化") << 0 << "28"
                                               << "48"
                                               << "Command2" << kNotInitialised << false;
    QTest::newRow("marking at the start") << 0 << "28"
                                          << "48"
                                          << "Command4" << kNothingToMark << false;
    QTest::newRow("release at the start") << 0 << "28"
                                          << "48"
                                          << "Command5" << kNothingToRelease << false;
    QTest::newRow("second catch at the start") << 0 << "28"
                                               << "48"
                                               << "Command3" << kNoFirstCatch << true;
    QTest::newRow("marking after 初始化") << 1 << "28"
                                          << "48"
                                          << "Command4" << kNothingToMark << false;
    QTest::newRow("release after 初始化") << 1 << "28"
                                          << "48"
                                          << "Command5" << kNothingToRelease << false;
    QTest::newRow("second catch after 初始化") << 1 << "28"
                                               << "48"
                                               << "Command3" << kNoFirstCatch << true;
    QTest::newRow("first catch of an empty box") << 1 << ""
                                                 << "48"
                                                 << "Command2" << kZeroSize << false;
    // Text that does not begin with a number counts as 0, so "a5" is refused like an empty box.
    QTest::newRow("first catch of a pasted letter") << 1 << "a5"
                                                    << "48"
                                                    << "Command2" << kZeroSize << false;
    QTest::newRow("second catch of an empty box") << 2 << "28"
                                                  << ""
                                                  << "Command3" << kZeroSize << false;
    // ".5" is refused too: a size below one whole butterfly counts as 0.
    QTest::newRow("second catch of a fraction") << 2 << "28"
                                                << ".5"
                                                << "Command3" << kZeroSize << false;
    // Two reasons apply at once. The missing first catch is the one reported, but with an empty
    // size Text1 stays open, unlike in the rows above.
    QTest::newRow("second catch of an empty box before the first") << 1 << "28"
                                                                   << ""
                                                                   << "Command3" << kNoFirstCatch << false;
}

void TestMarkRecapture::refusals() {
    QFETCH(int, stepsBefore);
    QFETCH(QString, bd01Text);
    QFETCH(QString, text1Text);
    QFETCH(QString, button);
    QFETCH(QString, warning);
    QFETCH(bool, locksText1);
    Run run(RandomSource(3, [] { return quint64(8); }));
    标志重捕法 &w = run.window;
    if (stepsBefore >= 1)
        w.Command1->click();
    if (stepsBefore >= 2)
        w.Command2->click();
    // After the first catch bd01 is locked and its size already used, so its text is left alone;
    // Text1 is open in all the rows.
    if (stepsBefore < 2)
        w.bd01->setText(bd01Text); // the change rule lets these stand
    w.Text1->setText(text1Text);
    QStringList before = snapshot(w);
    const qint64 draws = run.random.draws();

    MessageBoxWatcher watcher;
    w.findChild<QPushButton *>(button)->click();
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes[0].text, warning);
    QCOMPARE(watcher.boxes[0].title, QStringLiteral("Ostrel提醒您"));
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Information);
    QCOMPARE(watcher.boxes[0].buttons, QStringList{QStringLiteral("确定")});
    QCOMPARE(w.Text1->isReadOnly(), locksText1);
    // The lock has just been checked against the row. It is undone here because the snapshot
    // records the read-only state, and Text1 was open when it was taken.
    w.Text1->setReadOnly(false);
    QCOMPARE(snapshot(w), before); // nothing else changed
    // A refused press must not use up random values either, or later catches would change.
    QCOMPARE(run.random.draws(), draws);
}

void TestMarkRecapture::secondCatches_data() {
    QTest::addColumn<int>("firstSize");
    QTest::addColumn<int>("secondSize");
    QTest::addColumn<QList<int>>("marked"); // marked butterflies of each press
    QTest::addColumn<QStringList>("means");
    QTest::addColumn<QStringList>("summaries");
    // The estimate is first size * second size / mean with the fraction cut off: 28 * 48 / 4 =
    // 336, and with the mean 3.5 of 4 and 3 it is 384.
    auto summary = [](int rows, const char *mean, int estimate) {
        return QStringLiteral("共进行了 %1 次二次重捕，重捕的平均标记个体数为 %2 只，此地约有蝴蝶 %3 只。")
            .arg(rows)
            .arg(QString::fromLatin1(mean))
            .arg(estimate);
    };
    QTest::newRow("worked example: 4, then 3")
        << 28 << 48 << QList<int>{4, 3} << QStringList{"4.00", "3.50"}
        << QStringList{summary(1, "4.00", 336), summary(2, "3.50", 384)};
    // With no marked butterfly the estimate would divide by 0, so the tool tip stays as it was.
    // The second press makes the mean 2 / 2 = 1 and the estimate 28 * 48 = 1344.
    QTest::newRow("a mean of 0 keeps the tool tip")
        << 28 << 48 << QList<int>{0, 2} << QStringList{"0.00", "1.00"}
        << QStringList{kRunStart, summary(2, "1.00", 1344)};
    QTest::newRow("268.8 is cut to 268")
        << 28 << 48 << QList<int>{5} << QStringList{"5.00"} << QStringList{summary(1, "5.00", 268)};
    // 20 * 28 * 3 / 7 is exactly 240, and since the fraction is cut, a result a hair below would
    // show 239. The case guards against dividing by an inexact 7 / 3.
    QTest::newRow("7/3 gives exactly 240")
        << 20 << 28 << QList<int>{2, 2, 3} << QStringList{"2.00", "2.00", "2.33"}
        << QStringList{summary(1, "2.00", 280), summary(2, "2.00", 280), summary(3, "2.33", 240)};
    // The second catch takes the positions 72 down to 1, the whole first catch; no unmarked
    // butterfly is added.
    QTest::newRow("72 fill the catch box, all marked")
        << 72 << 72 << QList<int>{72} << QStringList{"72.00"} << QStringList{summary(1, "72.00", 72)};
}

void TestMarkRecapture::secondCatches() {
    QFETCH(int, firstSize);
    QFETCH(int, secondSize);
    QFETCH(QList<int>, marked);
    QFETCH(QStringList, means);
    QFETCH(QStringList, summaries);
    constexpr int n = SecondCatchScript::population;
    const SecondCatchScript script = secondCatchScript(firstSize, secondSize, marked);
    const QList<QList<int>> &secondCells = script.cells;
    Run run(RandomSource::scripted(script.values));
    标志重捕法 &w = run.window;
    w.bd01->setText(QString::number(firstSize));
    w.Text1->setText(QString::number(secondSize));
    w.Command1->click();
    w.Command2->click();
    w.Command4->click();
    w.Command5->click();
    const QList<int> first = range(0, firstSize);

    QStringList rows;
    for (int press = 0; press < marked.size(); ++press) {
        w.Command3->click();
        // The second size is fixed from the first successful press on, as the estimate uses one
        // size for all the catches of a run.
        QVERIFY(w.Text1->isReadOnly());
        QCOMPARE(cellsOf(w.List3), secondCells[press]);
        // List4 gains one row per press and keeps the earlier ones, whereas List3 is replaced.
        rows << QString::number(marked[press]);
        QCOMPARE(listItems(w.List4), rows);
        QCOMPARE(w.Text4->text(), means[press]);
        QCOMPARE(w.Text4->toolTip(), summaries[press]);
        // Caught cells are blank, the rest of the first catch marked, every other butterfly back.
        QCOMPARE(lookLetters(w.hd0), expectedField(range(0, n), first, secondCells[press]));
        QString slotLooks;
        for (int cell : secondCells[press])
            slotLooks += cell < firstSize ? u'm' : u'b';
        QCOMPARE(lookLetters(w.bd), slotLooks + QString(72 - secondSize, u'.'));
        QCOMPARE(listItems(w.List2).size(), firstSize);
    }
    // Marking, releasing and second catches used no value beyond those of the script.
    QCOMPARE(run.random.scriptLeft(), 0);
}

void TestMarkRecapture::meanRoundsHalvesUp_data() {
    QTest::addColumn<QList<int>>("marked"); // marked butterflies of each second catch of 3
    QTest::addColumn<QString>("mean");
    QTest::addColumn<QString>("summary");
    // 107 / 40 = 2.675 and 3 / 40 = 0.075 exactly; their nearest doubles lie just below, so a
    // rounding of the binary quotient would give 2.67 and 0.07.
    QTest::newRow("107 over 40")
        << QList<int>(27, 3) + QList<int>(13, 2) << QStringLiteral("2.68")
        << QStringLiteral("共进行了 40 次二次重捕，重捕的平均标记个体数为 2.68 只，此地约有蝴蝶 31 只。");
    // 28 * 3 * 40 / 3 is 1120, while dividing by the displayed 0.08 would give 1050: the estimate
    // has to come from the exact sum.
    QTest::newRow("3 over 40")
        << QList<int>(3, 1) + QList<int>(37, 0) << QStringLiteral("0.08")
        << QStringLiteral("共进行了 40 次二次重捕，重捕的平均标记个体数为 0.08 只，此地约有蝴蝶 1120 只。");
}

void TestMarkRecapture::meanRoundsHalvesUp() {
    QFETCH(QList<int>, marked);
    QFETCH(QString, mean);
    QFETCH(QString, summary);
    // 28 is the size that bd01 shows from the start, so only Text1 needs to be set below.
    const SecondCatchScript script = secondCatchScript(28, 3, marked);
    Run run(RandomSource::scripted(script.values));
    标志重捕法 &w = run.window;
    w.Text1->setText(QStringLiteral("3"));
    w.Command1->click();
    w.Command2->click();
    w.Command4->click();
    w.Command5->click();
    for (int press = 0; press < marked.size(); ++press)
        w.Command3->click();
    QCOMPARE(w.List4->count(), 40);
    QCOMPARE(w.Text4->text(), mean);
    QCOMPARE(w.Text4->toolTip(), summary);
    QCOMPARE(run.random.scriptLeft(), 0);
}

void TestMarkRecapture::smallerSecondCatchClearsTheBox_data() {
    QTest::addColumn<bool>("markFirst");
    QTest::newRow("straight after the first catch") << false;
    QTest::newRow("after 标记蝴蝶") << true;
}

void TestMarkRecapture::smallerSecondCatchClearsTheBox() {
    QFETCH(bool, markFirst);
    // A first catch of 28, then a second catch of 10 unmarked butterflies before "放回蝴蝶".
    const SecondCatchScript script = secondCatchScript(28, 10, {0});
    Run run(RandomSource::scripted(script.values));
    标志重捕法 &w = run.window;
    w.Command1->click();
    w.Command2->click();
    if (markFirst)
        w.Command4->click();
    // Confirms that 28 slots are in use beforehand; otherwise the check for cleared slots below
    // would prove nothing.
    QCOMPARE(lookLetters(w.bd), QString(28, markFirst ? u'm' : u'b') + QString(44, u'.'));
    w.Text1->setText(QStringLiteral("10"));
    w.Command3->click();
    QCOMPARE(cellsOf(w.List3), script.cells[0]);
    // Slots 0 to 9 show this catch; slots 10 to 71, the first catch's 10 to 27 among them, are blank.
    QCOMPARE(lookLetters(w.bd), QString(10, u'b') + QString(62, u'.'));
    QCOMPARE(run.random.scriptLeft(), 0);
}

void TestMarkRecapture::countsPastSixteenBits() {
    // 32767 earlier second catches with one marked butterfly each, then one of 3 with all 3 marked:
    // 32768 rows and a sum of 32770, both past the range of 16-bit counts.
    const SecondCatchScript script = secondCatchScript(28, 3, {3});
    Run run(RandomSource::scripted(script.values));
    标志重捕法 &w = run.window;
    w.Text1->setText(QStringLiteral("3"));
    w.Command1->click();
    w.Command2->click();
    // The rows go straight into List4 because the window takes its number of catches and their sum
    // from there; pressing the button 32767 times is not needed.
    w.List4->addItems(QStringList(32767, QStringLiteral("1")));
    w.Command3->click();
    QCOMPARE(w.List4->count(), 32768);
    // Index 32767 is the last of the 32768 rows: the new count is appended after those added by
    // hand.
    QCOMPARE(w.List4->item(32767)->text(), QStringLiteral("3"));
    // 32770 / 32768 = 1.00006...; 28 * 3 * 32768 / 32770 = 83.99..., cut to 83.
    QCOMPARE(w.Text4->text(), QStringLiteral("1.00"));
    QCOMPARE(
        w.Text4->toolTip(),
        QStringLiteral("共进行了 32768 次二次重捕，重捕的平均标记个体数为 1.00 只，此地约有蝴蝶 83 只。"));
    QCOMPARE(run.random.scriptLeft(), 0);
}

void TestMarkRecapture::newRunCountsItsOwnCatchesOnly() {
    Run run(RandomSource(5, [] { return quint64(9); }));
    标志重捕法 &w = run.window;
    // The largest sizes make marked butterflies likely in the second catch. The check for a count
    // above 0 further down relies on that, since a mean of 0 would leave the tool tip without a
    // summary.
    w.bd01->setText(QStringLiteral("72"));
    w.Text1->setText(QStringLiteral("72"));
    const auto firstCatch = [&] {
        w.Command1->click();
        w.Command2->click();
        w.Command4->click();
        w.Command5->click();
    };
    firstCatch();
    for (int press = 0; press < 3; ++press)
        w.Command3->click();
    QCOMPARE(w.List4->count(), 3);

    // After 初始化 the mean and the summary are those of the new run's one second catch.
    firstCatch();
    w.Command3->click();
    QCOMPARE(w.List4->count(), 1);
    const qint64 recaptured = w.List4->item(0)->text().toLongLong();
    QVERIFY(recaptured > 0);
    // One catch only, so the mean is its own count. Rows left from the first run would make the
    // divisor 4.
    QCOMPARE(w.Text4->text(), meanRecaptureText(recaptured, 1));
    // The estimate depends on the draw and is not compared; the count of catches and the mean
    // before it are.
    QVERIFY2(w.Text4->toolTip().startsWith(QStringLiteral("共进行了 1 次二次重捕，重捕的平均标记个体数为 ") +
                                           w.Text4->text() + QStringLiteral(" 只，")),
             qPrintable(w.Text4->toolTip()));
}

void TestMarkRecapture::recaptureStoreAnswersTheKeyboard() {
    // List4 lays out its rows only once it has the focus: reached by the keyboard, it moves from row
    // to row and shows the current one.
    Run run(RandomSource(5, [] { return quint64(9); }));
    标志重捕法 &w = run.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Command1->click();
    w.Command2->click();
    w.Command4->click();
    w.Command5->click();
    // 40 rows are more than the list shows at once, so the moves below also have to scroll.
    for (int press = 0; press < 40; ++press)
        w.Command3->click();
    QCoreApplication::processEvents();
    w.List4->setFocus(Qt::TabFocusReason);
    QVERIFY(w.List4->hasFocus());
    for (int row = 0; row < 30; ++row)
        QTest::keyClick(w.List4, Qt::Key_Down);
    QCOMPARE(w.List4->currentRow(), 30); // the focus makes row 0 current
    const QRect shown = w.List4->visualItemRect(w.List4->currentItem());
    // An item that was not laid out has an empty rectangle, so this fails if the focus did not
    // bring the rows into place.
    QVERIFY(!shown.isEmpty());
    QVERIFY(w.List4->viewport()->rect().contains(shown));
    // The reverse lookup finds the same item, so drawing and hit testing agree on the rows.
    QCOMPARE(w.List4->itemAt(shown.center()), w.List4->currentItem());
    // Rows added while it has the focus are laid out as they come.
    w.Command3->click();
    QTest::keyClick(w.List4, Qt::Key_End);
    // The press above added the 41st row, whose index is 40.
    QCOMPARE(w.List4->currentRow(), 40);
    QVERIFY(w.List4->viewport()->rect().contains(w.List4->visualItemRect(w.List4->currentItem())));
}

// Widgets need a QApplication, which this main function creates.
QTEST_MAIN(TestMarkRecapture)
#include "tst_markrecapture.moc"

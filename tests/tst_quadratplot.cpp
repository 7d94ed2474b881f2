// The picture on the plot, rendered to an image: the grid pictures, the plant dots, and the quadrats
// hatched over both.
#include "tst_quadratfixture.h"

#include "plantfield.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <set>

namespace {

QImage rendered(样方法模拟调查 &w) {
    return w.Picture1->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QList<QPoint> changedPixels(const QImage &before, const QImage &after) {
    QList<QPoint> changed;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed << QPoint(x, y);
    return changed;
}

bool isBlack(const QImage &picture, int x, int y) {
    return picture.pixel(x, y) == qRgb(0, 0, 0);
}

// The columns (vertical) or rows (horizontal) of a picture that are black from end to end.
QList<int> blackLines(const QImage &picture, Qt::Orientation orientation) {
    const bool vertical = orientation == Qt::Vertical;
    const int count = vertical ? picture.width() : picture.height();
    const int length = vertical ? picture.height() : picture.width();
    QList<int> lines;
    for (int i = 0; i < count; ++i) {
        int black = 0;
        for (int j = 0; j < length; ++j)
            black += vertical ? isBlack(picture, i, j) : isBlack(picture, j, i);
        if (black == length)
            lines << i;
    }
    return lines;
}

// So many lines, line j within half a pixel of first + pitch × j.
void checkPitch(const QList<int> &lines, int count, double first, double pitch) {
    QCOMPARE(lines.size(), count);
    for (int j = 0; j < count; ++j)
        QVERIFY2(qAbs(lines[j] - (first + pitch * j)) <= 0.5, qPrintable(QString::number(lines[j])));
}

std::set<QRgb> speciesColours() {
    std::set<QRgb> colours;
    for (unsigned bgr : kSpeciesColours)
        colours.insert(fromBgr(bgr).rgb());
    return colours;
}

// The values of one dot: x, y, pen width, species.
std::vector<float> dotScript(double xTwips, double yTwips, float width, float species) {
    return {float(xTwips / 12795.0), float(yTwips / 7755.0), width, species};
}

// The values of a "少" field of 101 plants, all at the same place.
std::vector<float> fewPlantsAt(double xTwips, double yTwips, float width, float species) {
    std::vector<float> values{0.0f}; // the plant total: 101
    for (int i = 0; i < 101; ++i)
        values = values + dotScript(xTwips, yTwips, width, species);
    return values;
}

// The pixels of a grid picture, as the plot draws it.
QImage gridImage(const GridPicture &picture) {
    QImage image(picture.size(), QImage::Format_RGB32);
    image.fill(Qt::red); // shows through wherever the picture leaves a pixel unpainted
    QPainter painter(&image);
    picture.paint(painter, image.rect());
    return image;
}

// The first column (vertical) or row (horizontal) at which a grid picture, painted in two parts
// with their own clips, one before it and one from it on, differs from the whole picture; -1 where
// none does. Only a band three pixels wide across the splits, from edge to edge, is painted and
// compared: the lines run the whole length or breadth of the picture, so the band crosses each one.
int firstBadSplit(const GridPicture &grid, const QImage &whole, Qt::Orientation orientation) {
    const bool vertical = orientation == Qt::Vertical;
    const QRect band = vertical ? QRect(0, 0, whole.width(), 3) : QRect(0, 0, 3, whole.height());
    const QImage expected = whole.copy(band);
    QImage parts(band.size(), QImage::Format_RGB32);
    for (int at = 0; at < (vertical ? band.width() : band.height()); ++at) {
        const QRect before = vertical ? QRect(0, 0, at, 3) : QRect(0, 0, 3, at);
        const QRect after =
            vertical ? QRect(at, 0, band.width() - at, 3) : QRect(0, at, 3, band.height() - at);
        parts.fill(Qt::red);
        QPainter painter(&parts);
        grid.paint(painter, before);
        grid.paint(painter, after);
        painter.end();
        if (parts != expected)
            return at;
    }
    return -1;
}

} // namespace

class TestQuadratPlot : public QObject {
    Q_OBJECT
private slots:
    void gridPictures_data();
    void gridPictures();
    void quadratsLieInTheirCells_data();
    void quadratsLieInTheirCells();
    void plotShowsItsPictureFromTheTopLeft_data();
    void plotShowsItsPictureFromTheTopLeft();
    void dotsHaveTheSpeciesColours();
    void aDotIsRoundAndCentred();
    void aDotCoversThePixelsInItsCircle_data();
    void aDotCoversThePixelsInItsCircle();
    void shownQuadratsAreHatchedOverTheDots();
    void bottomQuadratsAreCutAtTheEdge();
    void dotsSurviveRepaints();
    void aNewFieldClearsTheOldDots();
    void dotsStayOverANewBackground();
};

void TestQuadratPlot::gridPictures_data() {
    QTest::addColumn<QString>("store");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("firstX");
    QTest::addColumn<double>("pitchX");
    QTest::addColumn<int>("linesX");
    QTest::addColumn<double>("firstY");
    QTest::addColumn<double>("pitchY");
    QTest::addColumn<int>("linesY");
    // 1 m: 15 x 9 cells and no line at the left edge; 1.5 m: 15 x 8; 3 m: 10 x 4.
    QTest::newRow("1 m") << "Picture2" << QSize(853, 525) << 55.0 << 56.9 << 15 << 1.0 << 58.0 << 10;
    QTest::newRow("1.5 m") << "Picture3" << QSize(1279, 696) << 1.0 << 85.0 << 16 << 1.0 << 86.4 << 9;
    QTest::newRow("3 m") << "Picture5" << QSize(1705, 692) << 2.0 << 170.0 << 11 << 2.0 << 171.5 << 5;
}

void TestQuadratPlot::gridPictures() {
    QFETCH(QString, store);
    QFETCH(QSize, size);
    QFETCH(double, firstX);
    QFETCH(double, pitchX);
    QFETCH(int, linesX);
    QFETCH(double, firstY);
    QFETCH(double, pitchY);
    QFETCH(int, linesY);
    QuadratFixture f;
    const GridPicture &grid = store == u"Picture2"   ? f.window.Picture2
                              : store == u"Picture3" ? f.window.Picture3
                                                     : f.window.Picture5;
    const QImage picture = gridImage(grid);
    QCOMPARE(picture.size(), size);
    // Lines are whole columns and rows of black; every other pixel is white.
    const QList<int> columns = blackLines(picture, Qt::Vertical);
    const QList<int> rows = blackLines(picture, Qt::Horizontal);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (!columns.contains(x) && !rows.contains(y))
                QVERIFY(picture.pixel(x, y) == qRgb(255, 255, 255));
    checkPitch(columns, linesX, firstX, pitchX);
    checkPitch(rows, linesY, firstY, pitchY);

    // Painted in small pieces, as an expose repaints it, it is the same picture.
    QImage pieces(size, QImage::Format_RGB32);
    pieces.fill(Qt::red);
    QPainter painter(&pieces);
    for (int y = 0; y < size.height(); y += 23)
        for (int x = 0; x < size.width(); x += 37)
            grid.paint(painter, QRect(x, y, 37, 23));
    painter.end();
    QCOMPARE(pieces, picture);
    // And split anywhere, as a quadrat hidden again repaints the part it covered.
    QCOMPARE(firstBadSplit(grid, picture, Qt::Vertical), -1);
    QCOMPARE(firstBadSplit(grid, picture, Qt::Horizontal), -1);
}

void TestQuadratPlot::quadratsLieInTheirCells_data() {
    QTest::addColumn<QString>("array");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("linesLeftOfColumn0"); // the 1 m grid has no line at the left edge
    QTest::newRow("xf") << "xf" << 15 << 0;
    QTest::newRow("zf") << "zf" << 10 << 1;
    QTest::newRow("df") << "df" << 5 << 1;
}

void TestQuadratPlot::quadratsLieInTheirCells() {
    QFETCH(QString, array);
    QFETCH(int, columns);
    QFETCH(int, linesLeftOfColumn0);
    QuadratFixture f;
    样方法模拟调查 &w = f.window;
    const QList<QuadratShape *> &shapes = array == u"xf" ? w.xf : array == u"zf" ? w.zf : w.df;
    const QImage picture = gridImage(array == u"xf" ? w.Picture2 : array == u"zf" ? w.Picture3 : w.Picture5);
    const QRect area(QPoint(0, 0), w.Picture1->drawingArea().size());
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        const QRect rect = shapes[i]->pixelRect();
        const QString name = shapes[i]->objectName();
        // Within its cell, give or take one pixel at the edges: no line inside.
        const QRect inside = rect.adjusted(1, 1, -1, -1) & area;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                QVERIFY2(!isBlack(picture, x, y), qPrintable(name));
        // And in the cell of its own row and column: count the lines left of and above its centre.
        const QPoint centre = (rect & area).center();
        int left = 0;
        int above = 0;
        for (int x = 0; x < centre.x(); ++x)
            left += isBlack(picture, x, centre.y());
        for (int y = 0; y < centre.y(); ++y)
            above += isBlack(picture, centre.x(), y);
        QCOMPARE(left - linesLeftOfColumn0, int(i) % columns);
        QCOMPARE(above - 1, int(i) / columns);
        // It covers most of its cell.
        QVERIFY2(rect.width() >= 53 && rect.height() >= 53, qPrintable(name));
    }
}

void TestQuadratPlot::plotShowsItsPictureFromTheTopLeft_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("start, 1.5 m") << "";
    QTest::newRow("1 m") << "yf1";
    QTest::newRow("3 m") << "yf3";
    QTest::newRow("none") << "yf0";
}

void TestQuadratPlot::plotShowsItsPictureFromTheTopLeft() {
    QFETCH(QString, option);
    QuadratFixture f;
    样方法模拟调查 &w = f.window;
    if (!option.isEmpty())
        w.findChild<QRadioButton *>(option)->click();
    QCOMPARE(w.Picture1->frameWidth(), 2);
    const QImage image = rendered(w);
    QCOMPARE(image.size(), QSize(857, 521));
    const QImage picture = gridImage(w.Picture1->picture());
    for (int y = 0; y < 517; ++y)
        for (int x = 0; x < 853; ++x) {
            const QRgb expected = picture.isNull() ? qRgb(255, 255, 255) : picture.pixel(x, y) | 0xff000000;
            if (image.pixel(x + 2, y + 2) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
        }
}

void TestQuadratPlot::dotsHaveTheSpeciesColours() {
    QuadratFixture f(QuadratFixture::seeded(99));
    样方法模拟调查 &w = f.window;
    w.Command1[2]->click();
    w.Command12->click(); // the quadrats' grey would count as species 7
    const std::set<QRgb> colours = speciesColours();
    const QImage image = rendered(w);
    int coloured = 0;
    for (int y = 2; y < 519; ++y)
        for (int x = 2; x < 855; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == qRgb(255, 255, 255) || pixel == qRgb(0, 0, 0))
                continue;
            QVERIFY2(colours.count(pixel) == 1, qPrintable(QString::number(pixel, 16)));
            ++coloured;
        }
    QVERIFY(coloured > 10000);
    // The kept layer holds nothing but whole dots of the ten colours.
    const QImage &dots = w.Picture1->dots();
    for (int y = 0; y < dots.height(); ++y)
        for (int x = 0; x < dots.width(); ++x) {
            const QRgb pixel = dots.pixel(x, y);
            QVERIFY(pixel == 0 || colours.count(pixel) == 1);
        }
}

void TestQuadratPlot::aDotIsRoundAndCentred() {
    // Plant size 18 and the highest pen value: 36 pixels across, at 6000, 3000 twips (400, 200 pixels).
    QuadratFixture f(
        RandomSource::scripted(std::vector<float>{0.5f} + fewPlantsAt(6000, 3000, kHighestValue, 0.0f)));
    样方法模拟调查 &w = f.window;
    w.yf0->click();
    for (int i = 0; i < 11; ++i)
        w.Command9->click();
    w.Command1[0]->click();
    QCOMPARE(f.random.scriptLeft(), 0);
    const QImage image = rendered(w).copy(w.Picture1->drawingArea());
    const QRgb red = qRgb(255, 0, 0);
    QRect box;
    int area = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == red) {
                box |= QRect(x, y, 1, 1);
                ++area;
            } else {
                QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
            }
    QCOMPARE(box, QRect(382, 182, 36, 36)); // centred on the pixel corner 400, 200
    QVERIFY2(qAbs(area - M_PI * 18 * 18) < 0.03 * M_PI * 18 * 18, qPrintable(QString::number(area)));
    // Round: the corners of its square stay empty, and it is the same mirrored either way.
    QVERIFY(image.pixel(box.topLeft()) != red && image.pixel(box.bottomRight()) != red);
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const bool here = image.pixel(x, y) == red;
            QCOMPARE(image.pixel(box.left() + box.right() - x, y) == red, here);
            QCOMPARE(image.pixel(x, box.top() + box.bottom() - y) == red, here);
        }
}

void TestQuadratPlot::aDotCoversThePixelsInItsCircle_data() {
    QTest::addColumn<QPointF>("centre"); // pixels from the top-left corner of the 853 x 517 drawing area
    QTest::addColumn<int>("width");
    QTest::newRow("fractions of a pixel on both axes") << QPointF(10.2, 10.7) << 5;
    QTest::newRow("fractions, an even width") << QPointF(10.7, 10.2) << 6;
    QTest::newRow("on the left edge") << QPointF(0, 100.2) << 7;
    QTest::newRow("on the right edge") << QPointF(853, 100.7) << 7;
    QTest::newRow("on the top edge") << QPointF(400.2, 0) << 8;
    QTest::newRow("on the bottom edge") << QPointF(400.7, 517) << 8;
}

// A pixel is the dot's when its centre lies within the circle `width` pixels across around the
// place, fractions of a pixel and all; on an edge the plot keeps the part of the dot inside it.
void TestQuadratPlot::aDotCoversThePixelsInItsCircle() {
    QFETCH(QPointF, centre);
    QFETCH(int, width);
    QuadratFixture f;
    样方法模拟调查 &w = f.window;
    w.yf0->click();
    w.Picture1->plotPoint(float(centre.x() * 15), float(centre.y() * 15), width, Qt::red);
    const QImage image = rendered(w).copy(w.Picture1->drawingArea());
    QCOMPARE(image.size(), QSize(853, 517));
    const double radius = width / 2.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double dx = x + 0.5 - centre.x();
            const double dy = y + 0.5 - centre.y();
            const bool inside = dx * dx + dy * dy <= radius * radius;
            if (image.pixel(x, y) != (inside ? qRgb(255, 0, 0) : qRgb(255, 255, 255)))
                QFAIL(qPrintable(
                    QStringLiteral("pixel %1, %2 is not %3").arg(x).arg(y).arg(inside ? "red" : "white")));
        }
}

void TestQuadratPlot::shownQuadratsAreHatchedOverTheDots() {
    // A field on the 1 m grid whose plants all stand in the middle of the fourth quadrat of the top
    // row (xf_3), then "抽取样方" by the equidistant plan with a = 0, s = 2, c = 1: items 1, 3, 5, 7.
    QuadratFixture probe;
    const QRect target = probe.window.xf[3]->pixelRect();
    const QPoint middle = target.center();
    QuadratFixture f(
        RandomSource::scripted(permutationScript(134) + std::vector<float>{0.5f, 0.5f, 0.5f} +
                               fewPlantsAt((middle.x() + 0.5) * 15, (middle.y() + 0.5) * 15, 0.5f, 0.0f) +
                               permutationScript(134) + std::vector<float>{0.0f, 0.0f, 0.0f}));
    样方法模拟调查 &w = f.window;
    w.yf1->click();
    w.qy3->click();
    w.Check1->setChecked(false);
    for (int i = 0; i < 11; ++i)
        w.Command9->click(); // dots of 27 pixels
    w.Command1[0]->click();
    QVERIFY(visibleQuadrats(w).isEmpty());
    const QImage before = rendered(w);

    w.Command11->click();
    QCOMPARE(f.random.scriptLeft(), 0);
    QCOMPARE(listItems(w.List1), (QStringList{"1", "3", "5", "7"}));
    const QImage after = rendered(w);
    const QPoint origin = w.Picture1->drawingArea().topLeft();
    const QRgb grey = qRgb(0x80, 0x80, 0x80);
    QList<QRect> shown;
    for (int i : {1, 3, 5, 7})
        shown << w.xf[i]->pixelRect().translated(origin);
    // Hatching only inside the four quadrats, all of it grey.
    const QList<QPoint> changed = changedPixels(before, after);
    QVERIFY(!changed.isEmpty());
    for (const QPoint &p : changed) {
        QVERIFY2(std::any_of(shown.begin(), shown.end(), [&](const QRect &r) { return r.contains(p); }),
                 qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
        QCOMPARE(after.pixel(p), grey);
    }
    for (const QRect &r : shown) {
        int hatched = 0;
        int topEdgeGrey = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                if (after.pixel(x, y) != grey)
                    continue;
                ++hatched;
                topEdgeGrey += y == r.top();
                // Downward diagonal lines: the next pixel down and to the right is grey as well.
                if (r.contains(x + 1, y + 1))
                    QCOMPARE(after.pixel(x + 1, y + 1), grey);
            }
        // About one pixel in eight, and no outline: the top edge is no grey line.
        const double share = double(hatched) / (r.width() * r.height());
        QVERIFY2(share > 0.1 && share < 0.2, qPrintable(QString::number(share)));
        QVERIFY(topEdgeGrey < r.width() / 4);
    }
    // The plants under the hatching stay visible between the lines.
    int redInside = 0;
    for (int y = shown[1].top(); y <= shown[1].bottom(); ++y)
        for (int x = shown[1].left(); x <= shown[1].right(); ++x)
            redInside += after.pixel(x, y) == qRgb(255, 0, 0);
    QVERIFY(redInside > 200);

    // Hidden again, the plot is exactly as before.
    w.Command12->click();
    QCOMPARE(rendered(w), before);
}

void TestQuadratPlot::bottomQuadratsAreCutAtTheEdge() {
    QuadratFixture f;
    样方法模拟调查 &w = f.window;
    const QRect area = w.Picture1->drawingArea();
    for (QuadratShape *shape : {w.xf[134], w.zf[59]}) {
        const QImage before = rendered(w);
        shape->setVisible(true);
        const QImage after = rendered(w);
        const QList<QPoint> changed = changedPixels(before, after);
        QVERIFY(!changed.isEmpty());
        int lowest = 0;
        for (const QPoint &p : changed) {
            QVERIFY(area.contains(p));
            lowest = qMax(lowest, p.y());
        }
        QVERIFY(shape->pixelRect().translated(area.topLeft()).bottom() > area.bottom());
        QCOMPARE(lowest, area.bottom()); // the hatching runs on to the edge of the drawing area
        shape->setVisible(false);
        QCOMPARE(rendered(w), before);
    }
}

void TestQuadratPlot::dotsSurviveRepaints() {
    QuadratFixture f(QuadratFixture::seeded(5));
    样方法模拟调查 &w = f.window;
    w.show();
    w.Command1[1]->click();
    const QImage image = rendered(w);
    w.Picture1->repaint();
    QCOMPARE(rendered(w), image);
    w.hide();
    w.show();
    QCOMPARE(rendered(w), image);
    // Stepping the plant size changes nothing on the plot.
    w.Command8->click();
    w.Command9->click();
    w.Command9->click();
    QCOMPARE(rendered(w), image);
}

void TestQuadratPlot::aNewFieldClearsTheOldDots() {
    // Two fields under "无样方": the first at 3000, 3000 twips, the second at 9000, 6000.
    QuadratFixture f(RandomSource::scripted(std::vector<float>{0.5f} + fewPlantsAt(3000, 3000, 0.5f, 0.85f) +
                                            std::vector<float>{0.5f} + fewPlantsAt(9000, 6000, 0.5f, 0.15f)));
    样方法模拟调查 &w = f.window;
    w.yf0->click();
    w.Command1[0]->click();
    const QPoint first(200, 200);
    const QPoint second(600, 400);
    QCOMPARE(QColor(w.Picture1->dots().pixel(first)), fromBgr(kSpeciesColours[8]));
    w.Command1[0]->click();
    QCOMPARE(f.random.scriptLeft(), 0);
    QCOMPARE(w.Picture1->dots().pixel(first), 0u);
    QCOMPARE(QColor(w.Picture1->dots().pixel(second)), fromBgr(kSpeciesColours[1]));
    const QImage image = rendered(w);
    const QPoint origin = w.Picture1->drawingArea().topLeft();
    QCOMPARE(image.pixel(first + origin), qRgb(255, 255, 255));
    QCOMPARE(QColor(image.pixel(second + origin)), fromBgr(kSpeciesColours[1]));
}

void TestQuadratPlot::dotsStayOverANewBackground() {
    QuadratFixture f(QuadratFixture::seeded(12));
    样方法模拟调查 &w = f.window;
    w.Command1[0]->click();
    const QImage dots = w.Picture1->dots();
    for (QRadioButton *option : {w.yf1, w.yf0, w.yf3}) {
        option->click();
        QCOMPARE(w.Picture1->dots(), dots);
        const QImage image = rendered(w);
        const QImage picture = gridImage(w.Picture1->picture());
        for (int y = 0; y < 517; ++y)
            for (int x = 0; x < 853; ++x) {
                const QRgb dot = dots.pixel(x, y);
                const QRgb ground = picture.isNull() ? qRgb(255, 255, 255) : picture.pixel(x, y) | 0xff000000;
                if (image.pixel(x + 2, y + 2) != (dot != 0 ? dot : ground))
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
            }
    }
}

QTEST_MAIN(TestQuadratPlot)
#include "tst_quadratplot.moc"

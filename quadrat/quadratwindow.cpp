/*
 * Builds the quadrat window and runs it: a field of coloured plant dots is scattered over the
 * plot, and a sample of quadrats is laid on top. A sample goes from the chosen plan and size into
 * List1 as index texts, and from there to the shapes that 显示样方 makes visible. The widgets hold the
 * state: the radio buttons the plan and the size, Text2 the plant size, Text1 the plant total and
 * then the density. load() has to run before quadrats are shown, as it gives the shapes their
 * fill.
 */
#include "quadratwindow.h"

#include "captionframe.h"
#include "draw.h"
#include "legendcircle.h"
#include "messages.h"
#include "numbers.h"
#include "plantfield.h"
#include "plotwidget.h"
#include "randomsource.h"
#include "sampling.h"
#include "twips.h"
#include "windowsetup.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

// The stores stand right of the client area, whose width is 15885 twips.
constexpr int kStoreLeft = 16410;

QString elementName(const char *array, int index) {
    return QString::fromLatin1(array) + u'_' + QString::number(index);
}

// A locked text box with its text centred.
QLineEdit *lockedBox(QWidget *parent, const QString &name, const QRect &geometry) {
    auto *box = place(new QLineEdit(parent), name, geometry);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

QRadioButton *option(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry) {
    auto *button = place(new QRadioButton(caption, parent), name, geometry);
    setWhiteBackground(button);
    return button;
}

// A button of the stores: it only serves as a routine for other handlers and is never reached.
QPushButton *storeButton(QWidget *parent, const QString &name, const QString &caption, int top) {
    auto *button = place(new QPushButton(caption, parent), name, twipsRect(kStoreLeft, top, 1215, 495));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The stores come first because buildPlot reads Picture3, which buildStores sets; the handlers
// come last because each connection needs its widget to exist.
样方法模拟调查::样方法模拟调查(WindowServices &services, QWidget *parent)
    : QWidget(parent), services_(services) {
    setUpWindow(this, 15885, 10500);
    buildStores();
    buildPlot();
    buildFrame1();
    buildFrame2();
    connectHandlers();
}

void 样方法模拟调查::buildPlot() {
    Picture1 = place(new PlotWidget(this), QStringLiteral("Picture1"), twipsRect(360, 240, 12855, 7815));
    setColour(Picture1, QPalette::Window, Qt::white);
    Picture1->setPicture(Picture3);
    // The lists are held by reference, so the loop fills the window's own members, with 135, 60
    // and 15 shapes. Position i in a list must be quadrat number i, since 显示样方 looks a shape up by
    // its index. The shapes are children of Picture1, which deletes them.
    const struct {
        QList<QuadratShape *> &shapes;
        const char *name;
        QuadratSize size;
    } arrays[] = {
        {xf, "xf", QuadratSize::Small}, {zf, "zf", QuadratSize::Medium}, {df, "df", QuadratSize::Large}};
    for (const auto &array : arrays) {
        const int count = quadratGrid(array.size).lastIndex + 1;
        array.shapes.reserve(count);
        for (int i = 0; i < count; ++i)
            array.shapes << new QuadratShape(Picture1, elementName(array.name, i),
                                             quadratPlace(array.size, i));
    }
}

void 样方法模拟调查::buildFrame1() {
    Frame1 = captionFrame(this, QStringLiteral("Frame1"), QStringLiteral("植物分布情况"),
                          twipsRect(360, 8280, 12855, 1935));
    const int shapeLefts[2][5] = {{240, 2040, 3870, 5685, 7485}, {240, 2055, 3870, 5685, 7485}};
    const int resultLefts[5] = {720, 2520, 4320, 6120, 7920};
    const int resultWidths[5] = {1215, 1215, 1215, 1200, 1335};
    const int rowTops[2] = {480, 1200};
    // Two rows of five: species 7 falls in row 1, column 2, so its circle stands at 3870, 1200.
    for (int k = 0; k < kSpeciesCount; ++k) {
        const int row = k / 5;
        const int column = k % 5;
        Shape[k] = place(new LegendCircle(Frame1), elementName("Shape", k),
                         twipsRect(shapeLefts[row][column], rowTops[row], 375, 375));
        // Command1_Click takes the colour of a dot from this circle, so the legend and the field
        // agree.
        Shape[k]->setBackColor(fromBgr(kSpeciesColours[k]));
        jg[k] = lockedBox(Frame1, elementName("jg", k),
                          twipsRect(resultLefts[column], rowTops[row], resultWidths[column], 375));
    }
    Label2 =
        label(Frame1, QStringLiteral("Label2"), QStringLiteral("样本数量"), twipsRect(9600, 600, 1095, 255));
    const QString levels[3] = {QStringLiteral("少"), QStringLiteral("中"), QStringLiteral("多")};
    const int buttonLefts[3] = {10440, 11160, 11880};
    for (int i = 0; i < 3; ++i)
        Command1[i] = place(new QPushButton(levels[i], Frame1), elementName("Command1", i),
                            twipsRect(buttonLefts[i], 480, 615, 495));
    Label1 =
        label(Frame1, QStringLiteral("Label1"), QStringLiteral("种群密度"), twipsRect(9600, 1320, 1095, 255));
    Text1 = numberBox(new QLineEdit(Frame1), QStringLiteral("Text1"), twipsRect(10440, 1200, 2055, 375), 12,
                      kDarkRed);
    Text1->setReadOnly(true);
    // A line edit has no double-click signal of its own.
    Text1->installEventFilter(this);
}

void 样方法模拟调查::buildFrame2() {
    Frame2 = captionFrame(this, QStringLiteral("Frame2"), QStringLiteral("参数设置"),
                          twipsRect(13320, 240, 2295, 9975));
    Label3 = label(Frame2, QStringLiteral("Label3"), QStringLiteral("植株大小设置"),
                   twipsRect(555, 360, 1605, 330));
    Command8 = place(new QPushButton(QStringLiteral("<"), Frame2), QStringLiteral("Command8"),
                     twipsRect(150, 720, 525, 405));
    Text2 = numberBox(new QLineEdit(Frame2), QStringLiteral("Text2"), twipsRect(645, 735, 975, 375), 14.25,
                      kDarkRed);
    // The user changes the box only through Command8 and Command9. They stop only on exactly 4 or
    // 18, so the start value must be a whole number in that range; at 7 the pens are 7 to 14
    // pixels wide.
    Text2->setReadOnly(true);
    Text2->setText(QStringLiteral("7"));
    Command9 = place(new QPushButton(QStringLiteral(">"), Frame2), QStringLiteral("Command9"),
                     twipsRect(1620, 705, 420, 420));

    // Radio buttons exclude each other within one parent, so the plans in Frame3 and the sizes in
    // Frame4 are two independent choices.
    Frame3 = captionFrame(Frame2, QStringLiteral("Frame3"), QString(), twipsRect(240, 1320, 1800, 2955));
    qy1 = option(Frame3, QStringLiteral("qy1"), QStringLiteral("随机取样法"), twipsRect(240, 240, 1410, 465));
    qy2 = option(Frame3, QStringLiteral("qy2"), QStringLiteral("五点取样法"), twipsRect(240, 600, 1455, 465));
    qy3 = option(Frame3, QStringLiteral("qy3"), QStringLiteral("等距取样法"), twipsRect(240, 960, 1410, 465));
    qy1->setChecked(true);
    Command11 = place(new QPushButton(QStringLiteral("抽取样方"), Frame3), QStringLiteral("Command11"),
                      twipsRect(240, 1560, 1335, 495));
    Command12 = place(new QPushButton(QStringLiteral("清除样方"), Frame3), QStringLiteral("Command12"),
                      twipsRect(240, 2280, 1335, 495));

    Frame4 = captionFrame(Frame2, QStringLiteral("Frame4"), QString(), twipsRect(240, 4320, 1800, 3780));
    Check1 = place(new QCheckBox(QStringLiteral("是否自动取样"), Frame4), QStringLiteral("Check1"),
                   twipsRect(165, 240, 1530, 360));
    setWhiteBackground(Check1);
    Check1->setChecked(true);
    const QString sizeCaptions[4] = {QStringLiteral("无样方"), QStringLiteral("小样方"),
                                     QStringLiteral("中样方"), QStringLiteral("大样方")};
    const QString sideCaptions[4] = {QStringLiteral("长15米  宽9米"), QStringLiteral("样方边长 1 米"),
                                     QStringLiteral("样方边长 1.5米"), QStringLiteral("样方边长 3 米")};
    const int optionTops[4] = {669, 1437, 2205, 2973};
    const int labelTops[4] = {1053, 1821, 2589, 3360};
    QRadioButton *sizes[4];
    for (int i = 0; i < 4; ++i) {
        sizes[i] = option(Frame4, QStringLiteral("yf%1").arg(i), sizeCaptions[i],
                          twipsRect(165, optionTops[i], 1380, 315));
        Label4[i] =
            label(Frame4, elementName("Label4", i), sideCaptions[i], twipsRect(165, labelTops[i], 1335, 315));
        setWhiteBackground(Label4[i]);
        setColour(Label4[i], QPalette::WindowText, kGreen);
    }
    yf0 = sizes[0];
    yf1 = sizes[1];
    yf2 = sizes[2];
    yf3 = sizes[3];
    // Has to match Picture3, the grid that buildPlot has already put on the plot: setChecked sends
    // no clicked signal, so no handler would bring the two together.
    yf2->setChecked(true);

    Command10 = place(new QPushButton(QStringLiteral("标志重捕法"), Frame2), QStringLiteral("Command10"),
                      twipsRect(240, 8280, 1695, 615));
    Command6 = place(new QPushButton(QStringLiteral("退出程序"), Frame2), QStringLiteral("Command6"),
                     twipsRect(240, 9120, 1695, 615));
}

void 样方法模拟调查::buildStores() {
    List1 = place(new QListWidget(this), QStringLiteral("List1"), twipsRect(kStoreLeft, 240, 1215, 1620));
    List1->setFocusPolicy(Qt::NoFocus);
    Picture2 = smallGridPicture();
    Picture3 = mediumGridPicture();
    Picture5 = largeGridPicture();
    Command2 = storeButton(this, QStringLiteral("Command2"), QStringLiteral("小样方"), 2040);
    Command3 = storeButton(this, QStringLiteral("Command3"), QStringLiteral("中样方"), 2640);
    Command4 = storeButton(this, QStringLiteral("Command4"), QStringLiteral("大样方"), 3240);
    Command5 = storeButton(this, QStringLiteral("Command5"), QStringLiteral("无样方"), 3840);
    Command7 = storeButton(this, QStringLiteral("Command7"), QStringLiteral("随机取样"), 4440);
}

void 样方法模拟调查::connectHandlers() {
    for (int i = 0; i < 3; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    // The store buttons change the grid and the option but leave the quadrats as they are, while
    // the options below also hide them.
    connect(Command2, &QPushButton::clicked, this, [this] { chooseSize(Picture2, yf1); });
    connect(Command3, &QPushButton::clicked, this, [this] { chooseSize(Picture3, yf2); });
    connect(Command4, &QPushButton::clicked, this, [this] { chooseSize(Picture5, yf3); });
    connect(Command5, &QPushButton::clicked, this, [this] { chooseSize(Picture4, yf0); });
    connect(yf0, &QRadioButton::clicked, this, [this] { sizeOptionClick(Picture4, yf0); });
    connect(yf1, &QRadioButton::clicked, this, [this] { sizeOptionClick(Picture2, yf1); });
    connect(yf2, &QRadioButton::clicked, this, [this] { sizeOptionClick(Picture3, yf2); });
    connect(yf3, &QRadioButton::clicked, this, [this] { sizeOptionClick(Picture5, yf3); });
    connect(Command10, &QPushButton::clicked, this, [this] { services_.switchWindow(); });
    connect(Command6, &QPushButton::clicked, this, [this] { close(); });
}

bool 样方法模拟调查::load() {
    if (!runInstanceGuard(this, services_))
        return false;
    startSweep();
    Text1->clear();
    return true;
}

bool 样方法模拟调查::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Text1 && event->type() == QEvent::MouseButtonDblClick)
        Text1_DblClick();
    // The inherited filter returns false, so the double click still reaches the line edit
    // afterwards.
    return QWidget::eventFilter(watched, event);
}

// The sweep goes by index: shape i of xf, zf and df in turn, then shape i + 1, passing over an
// array once the index is past its end. The order shows nowhere: every shape ends hidden, in the
// overlay style.
void 样方法模拟调查::startSweep() {
    const QList<QuadratShape *> *arrays[] = {&xf, &zf, &df};
    const qsizetype longest = std::max({xf.size(), zf.size(), df.size()});
    for (qsizetype i = 0; i < longest; ++i) {
        for (const QList<QuadratShape *> *shapes : arrays) {
            if (i >= shapes->size()) // past the end of the shorter arrays: skipped
                continue;
            QuadratShape *shape = shapes->at(i);
            // Hidden first, the shape takes its style without a repaint. A shape starts with no
            // brush, and one made visible before its first sweep would paint nothing.
            shape->setVisible(false);
            shape->setStyle(kOverlayStyle);
        }
    }
}

// Only shapes that were visible cause a repaint, as setVisible returns at once when nothing
// changes.
void 样方法模拟调查::hideAllQuadrats() {
    for (const QList<QuadratShape *> *shapes : {&xf, &zf, &df})
        for (QuadratShape *shape : *shapes)
            shape->setVisible(false);
}

QuadratSize 样方法模拟调查::chosenSize() const {
    if (yf1->isChecked())
        return QuadratSize::Small;
    if (yf2->isChecked())
        return QuadratSize::Medium;
    if (yf3->isChecked())
        return QuadratSize::Large;
    return QuadratSize::None;
}

const QList<QuadratShape *> &样方法模拟调查::quadratsOf(QuadratSize size) const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const QList<QuadratShape *> none;
    switch (size) {
    case QuadratSize::Small:
        return xf;
    case QuadratSize::Medium:
        return zf;
    case QuadratSize::Large:
        return df;
    case QuadratSize::None:
        break;
    }
    return none;
}

// Adds behind what the list holds; a caller that wants a fresh sample clears it first.
void 样方法模拟调查::appendToList1(const QList<int> &indices) {
    for (int index : indices)
        List1->addItem(intText(index));
}

// Expects List1 to be empty, as Command7_Click and Command11_Click leave it: rows still there
// would take room from the random plan. At the medium size that room is 5 - 0 = 5, for indices
// from 0 to 59. The other plans draw from the same random source after the permutation, so
// skipping it for them would change the numbers they get.
void 样方法模拟调查::取初始值() {
    RandomSource &random = services_.random;
    random.reseed();
    const QuadratSize size = chosenSize();
    const QuadratGrid grid = quadratGrid(size);
    // The random plan runs whatever plan is chosen: a whole permutation, of which the list takes
    // what it still has room for.
    appendToList1(drawWithoutRepetition(random, grid.lastIndex, grid.randomCount - List1->count()));
    if (qy2->isChecked()) {
        List1->clear();
        appendToList1(fivePointSample(size, random));
    }
    if (qy3->isChecked()) {
        List1->clear();
        appendToList1(equidistantSample(size, random));
    }
}

// Hides all shapes of the chosen size before showing the sample, so the earlier one goes. Shapes
// of other sizes are not touched; Command11_Click clears those through startSweep. A repeated
// index changes nothing, since its shape is already visible.
void 样方法模拟调查::显示样方() {
    const QuadratSize size = chosenSize();
    if (size == QuadratSize::None)
        return;
    const QList<QuadratShape *> &shapes = quadratsOf(size);
    for (QuadratShape *shape : shapes)
        shape->setVisible(false);
    const int items = List1->count();
    for (int item = 0; item < items; ++item) {
        const int index = indexListValue(List1->item(item)->text());
        if (index >= 0 && index < shapes.size()) // an index past the array is skipped
            shapes[index]->setVisible(true);
    }
}

// The order of the steps counts. Command7_Click draws a sample, reseeding as it does, and the
// plant total takes the next random number; the second reseed comes before the dots. Text1 carries
// the total as text until the last line turns it into the density.
void 样方法模拟调查::Command1_Click(int index) {
    RandomSource &random = services_.random;
    Command7_Click();
    Text1->setText(intText(plantTotal(index, random.next())));
    Picture1->clear();
    int counts[kSpeciesCount] = {};
    random.reseed();

    const long long plants = integerPart(numberParse(Text1->text()));
    // The scale is in twips and plotPoint divides by 15: on a width of 12000 twips a random 0.5
    // gives x = 6000, pixel 400.
    const float width = float(Picture1->scaleWidth());
    const float height = float(Picture1->scaleHeight());
    const double plantSize = numberParse(Text2->text());
    // Each plant takes four random numbers in a fixed order, fetched in separate statements
    // because C++ leaves the order of function arguments open. The last must be below 1, since
    // species indexes Shape and counts unchecked: 0.95 gives 9, the highest index.
    for (long long i = 0; i < plants; ++i) {
        const float x = random.next() * width;
        const float y = random.next() * height;
        const int pen = penWidth(random.next(), plantSize);
        const int species = speciesOf(random.next());
        Picture1->plotPoint(x, y, pen, Shape[species]->backColor());
        ++counts[species];
    }

    for (int k = 0; k < kSpeciesCount; ++k)
        jg[k]->setText(speciesResultText(counts[k]));
    // Text1 still holds the total here: 405 plants on 135 square metres become "3.00株/平方米".
    Text1->setText(overallDensityText(integerPart(numberParse(Text1->text()))));
}

void 样方法模拟调查::Command8_Click() {
    Text2->setText(plantSizeDown(Text2->text()));
}

void 样方法模拟调查::Command9_Click() {
    Text2->setText(plantSizeUp(Text2->text()));
}

// Adds up what the result boxes show at this moment, because Text1 holds only the density once a
// field is drawn.
void 样方法模拟调查::Text1_DblClick() {
    double sum = 0;
    for (const QLineEdit *result : jg)
        sum += numberParse(result->text());
    showReport(this, intText(nearest(sum)));
}

// A new sample goes into List1 in any case, but reaches the plot only when Check1 is ticked and a
// size is chosen; otherwise the quadrats already shown stay.
void 样方法模拟调查::Command7_Click() {
    List1->clear();
    取初始值();
    if (Check1->checkState() == Qt::Checked && !yf0->isChecked())
        显示样方();
}

// Shows the sample whatever Check1 says. With the size none the plot ends without quadrats, since
// the sweep hides them and 显示样方 returns at once.
void 样方法模拟调查::Command11_Click() {
    startSweep();
    List1->clear();
    取初始值();
    显示样方();
}

void 样方法模拟调查::Command12_Click() {
    hideAllQuadrats();
}

void 样方法模拟调查::chooseSize(const GridPicture &picture, QRadioButton *option) {
    Picture1->setPicture(picture);
    option->setChecked(true); // chosen already when run from its click: nothing changes
}

// List1 keeps its indices and the dots stay; the new size shows no quadrats until a sample is
// drawn.
void 样方法模拟调查::sizeOptionClick(const GridPicture &picture, QRadioButton *option) {
    chooseSize(picture, option);
    hideAllQuadrats();
}

#include "markrecapturewindow.h"

#include "captionframe.h"
#include "catches.h"
#include "catchsizebox.h"
#include "cellgrid.h"
#include "draw.h"
#include "fieldlayout.h"
#include "messages.h"
#include "numbers.h"
#include "randomsource.h"
#include "recapturelist.h"
#include "twips.h"
#include "windowsetup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

const QString kSizeTip = QStringLiteral("提示：一般大小20只以上为好，最多捕72只。");
const QString kZeroSizeWarning = QStringLiteral("  注意：捕蝶数不能 0 只！");
const QString kMaxSizeWarning = QStringLiteral("  注意：捕蝶数最大值为72只！");
// A size that begins with 0 is reset to this, in both boxes.
const QString kResetSize = QStringLiteral("28");

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, const QRect &rect) {
    return place(new QPushButton(caption, parent), name, rect);
}

QList<QRect> inPixels(const QList<QRect> &twipsRects) {
    QList<QRect> pixels;
    pixels.reserve(twipsRects.size());
    for (const QRect &r : twipsRects)
        pixels << twipsRect(r.left(), r.top(), r.width(), r.height());
    return pixels;
}

// The cell index that an item of an index list names.
int cellIndex(const QListWidgetItem *item) {
    return nearest(numberParse(item->text()));
}

// No item of the list is chosen, and none will be when the list takes the focus: the first arrow
// key then chooses the first item.
void chooseNothing(QListWidget *list) {
    list->setCurrentIndex(QModelIndex());
}

void setLooks(CellGrid *grid, const QListWidget *cells, CellLook look) {
    for (int i = 0; i < cells->count(); ++i)
        grid->setLook(cellIndex(cells->item(i)), look);
}

} // namespace

标志重捕法::标志重捕法(WindowServices &services, QWidget *parent) : QWidget(parent), services_(services) {
    setUpWindow(this, 16410, 11250);
    buildField();
    buildCatchBox();
    buildControls();
    buildStores();
    orderTabs();
    connectHandlers();
}

void 标志重捕法::buildField() {
    Frame1 = captionFrame(this, "Frame1", QStringLiteral("某山地一种蝴蝶的分布"),
                          twipsRect(240, 120, 15855, 8245));
    hd0 = new CellGrid(inPixels(fieldCellRectsTwips()), Frame1);
    hd0->setObjectName(QStringLiteral("hd0"));
}

void 标志重捕法::buildCatchBox() {
    Frame2 = captionFrame(this, "Frame2", QStringLiteral("捕获的蝴蝶数及标记情况"),
                          twipsRect(240, 8520, 15855, 1815));
    bd = new CellGrid(inPixels(catchSlotRectsTwips()), Frame2);
    bd->setObjectName(QStringLiteral("bd"));
}

// The row of commands and boxes under the catch box, left to right.
void 标志重捕法::buildControls() {
    Command1 = button(this, "Command1", QStringLiteral("初始化"), twipsRect(240, 10440, 1095, 495));
    Command2 = button(this, "Command2", QStringLiteral("第一次捕蝶"), twipsRect(1440, 10440, 1095, 495));
    bd01 = numberBox(new CatchSizeBox(QStringLiteral("28"), this), "bd01", twipsRect(2640, 10440, 975, 465),
                     14.25, kDarkRed);
    bd01->setToolTip(kSizeTip);
    Command4 = button(this, "Command4", QStringLiteral("标记蝴蝶"), twipsRect(3720, 10440, 1095, 495));
    Command5 = button(this, "Command5", QStringLiteral("放回蝴蝶"), twipsRect(4920, 10440, 1095, 495));
    Command3 = button(this, "Command3", QStringLiteral("第二次捕蝶"), twipsRect(6120, 10440, 1095, 495));
    Text1 = numberBox(new CatchSizeBox(QStringLiteral("48"), this), "Text1", twipsRect(7320, 10440, 855, 465),
                      14.25, kDarkRed);
    Text1->setToolTip(kSizeTip);
    Check1 = place(new QCheckBox(QStringLiteral("实际蝴蝶总数："), this), "Check1",
                   twipsRect(8280, 10455, 2055, 375));
    setWhiteBackground(Check1);
    // Made after Check1, so that it stands over the right end of the check box.
    Text3 = numberBox(new QLineEdit(this), "Text3", twipsRect(9840, 10440, 1095, 465), 14.25, kGreen);
    Text3->setReadOnly(true);
    Label1 = label(this, QStringLiteral("Label1"), QStringLiteral("重捕标记数"),
                   twipsRect(11160, 10560, 1455, 375));
    Text4 = numberBox(new QLineEdit(QStringLiteral("0"), this), "Text4", twipsRect(12240, 10440, 1095, 465),
                      14.25, kRed);
    Text4->setReadOnly(true);
    Command7 = button(this, "Command7", QStringLiteral("样方法模拟"), twipsRect(13440, 10440, 1335, 495));
    Command6 = button(this, "Command6", QStringLiteral("退出"), twipsRect(14880, 10440, 1215, 495));
}

void 标志重捕法::buildStores() {
    // Beyond the right edge of the client area: never seen, but reachable by the Tab key.
    List4 = place(new RecaptureList(this), "List4", twipsRect(17160, 240, 735, 8160));
    // Every row is one short number: rows of one height let the list lay out a new row without
    // measuring all the others, so that a second catch costs the same at any row.
    List4->setUniformItemSizes(true);
    List1 = place(new QListWidget(this), "List1", twipsRect(18480, 4560, 1215, 3480));
    List3 = place(new QListWidget(this), "List3", twipsRect(20040, 360, 975, 9960));
    List2 = place(new QListWidget(this), "List2", twipsRect(21240, 360, 1215, 3480));
    chooseNothing(List2);
    chooseNothing(List3);
}

// The Tab key goes along the row of controls: the first-catch list comes after its size box, the
// second-catch list just before "第二次捕蝶", and the population and recapture lists come last.
void 标志重捕法::orderTabs() {
    const QList<QWidget *> tabOrder{Command1, Command2, bd01,  List2, Command4, Command5, List3, Command3,
                                    Text1,    Check1,   Text3, Text4, Command7, Command6, List1, List4};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void 标志重捕法::connectHandlers() {
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(bd01, &QLineEdit::textChanged, this, [this] { sizeBox_Change(bd01); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { sizeBox_Change(Text1); });
    connect(List2, &QListWidget::itemSelectionChanged, this, [this] { showChosenItem(List2); });
    connect(List3, &QListWidget::itemSelectionChanged, this, [this] { showChosenItem(List3); });
    connect(Command7, &QPushButton::clicked, this, [this] { services_.switchWindow(); });
    connect(Command6, &QPushButton::clicked, this, [this] { close(); });
}

bool 标志重捕法::load() {
    if (!runInstanceGuard(this, services_))
        return false;
    Text3->setText(startText());
    hd0->setAllLooks(CellLook::Butterfly);
    bd->setAllLooks(CellLook::Butterfly);
    Text4->setToolTip(kRunStartSummary);
    return true;
}

QString 标志重捕法::startText() const {
    return intText(hd0->count()) + QStringLiteral(" 只");
}

// "初始化": a new population on the field, and everything of the last run discarded.
void 标志重捕法::Command1_Click() {
    List1->clear();
    List2->clear();
    List3->clear();
    List4->clear();
    recaptureRows_ = 0;
    recaptureSum_ = 0;
    Text4->setText(QString());
    Text4->setToolTip(kRunStartSummary);

    RandomSource &random = services_.random;
    random.reseed();
    const int cells = hd0->count();
    const int size = populationSize(random.next(), cells);
    hd0->setAllLooks(CellLook::Blank);
    QStringList population;
    for (int cell : drawWithoutRepetition(random, cells - 1, size))
        population << intText(cell);
    List1->addItems(population);
    setLooks(hd0, List1, CellLook::Butterfly);

    bd->setAllLooks(CellLook::Blank);
    Command2->setEnabled(true);
    Command4->setEnabled(true);
    Command5->setEnabled(true);
    Text1->setReadOnly(false);
    bd01->setReadOnly(false);
    Check1_Click();
}

bool 标志重捕法::refusesEmptyCatch(const QLineEdit *sizeBox) {
    const long long size = catchSize(sizeBox->text());
    if (size < 1) {
        showWarning(this, kZeroSizeWarning);
        return true;
    }
    if (size > kMaxCatchSize) { // the change rule never lets a box get here
        showWarning(this, kMaxSizeWarning);
        return true;
    }
    return false;
}

void 标志重捕法::fillWithCatch(const QLineEdit *sizeBox, QListWidget *target) {
    const int size = int(catchSize(sizeBox->text()));
    QStringList caught;
    for (int position : catchDraw(services_.random, List1->count(), size))
        caught << List1->item(position)->text();
    target->addItems(caught);
    chooseNothing(target);
}

// "第一次捕蝶": the first catch leaves the field for the catch box.
void 标志重捕法::Command2_Click() {
    if (List1->count() == 0) {
        showWarning(this, QStringLiteral("  系统未初始化，请先初始化，再捕蝴蝶！"));
        return;
    }
    if (refusesEmptyCatch(bd01))
        return;
    List2->clear();
    fillWithCatch(bd01, List2);
    for (int slot = 0; slot < List2->count(); ++slot)
        bd->setLook(slot, CellLook::Butterfly);
    setLooks(hd0, List2, CellLook::Blank);
    Command2->setEnabled(false);
    bd01->setReadOnly(true);
}

// "标记蝴蝶": the caught butterflies get their mark.
void 标志重捕法::Command4_Click() {
    if (List2->count() == 0) {
        showWarning(this, QStringLiteral("  未捕蝴蝶，无蝴蝶可标记，请先捕蝶！"));
        return;
    }
    for (int slot = 0; slot < List2->count(); ++slot)
        bd->setLook(slot, CellLook::MarkedButterfly);
    Command4->setEnabled(false);
}

// "放回蝴蝶": the first catch goes back to its cells, marked.
void 标志重捕法::Command5_Click() {
    if (List2->count() == 0) {
        showWarning(this, QStringLiteral("  未捕蝴蝶，无标记的蝴蝶可放生，请先捕蝶！"));
        return;
    }
    setLooks(hd0, List2, CellLook::MarkedButterfly);
    bd->setAllLooks(CellLook::Blank);
    Command4->setEnabled(false);
    Command5->setEnabled(false);
}

// "第二次捕蝶": a second catch from the whole population, its marked butterflies counted, and the
// mean and the estimate over every second catch of the run.
void 标志重捕法::Command3_Click() {
    // The box is locked first, refused press or not; but a size that reads 0 leaves it open, so
    // that the user can type one.
    const long long size = catchSize(Text1->text());
    if (size >= 1 && size <= kMaxCatchSize)
        Text1->setReadOnly(true);
    if (List2->count() == 0) {
        showWarning(this, QStringLiteral("  第一次都未捕就想第二次？请先进行第一次捕蝶！"));
        return;
    }
    if (refusesEmptyCatch(Text1))
        return;
    List3->clear();
    fillWithCatch(Text1, List3);

    // The field: the population, the first catch marked, this catch taken out.
    setLooks(hd0, List1, CellLook::Butterfly);
    setLooks(hd0, List2, CellLook::MarkedButterfly);
    setLooks(hd0, List3, CellLook::Blank);

    bd->setAllLooks(CellLook::Blank);
    std::vector<long long> firstCatch;
    firstCatch.reserve(size_t(List2->count()));
    for (int i = 0; i < List2->count(); ++i)
        firstCatch.push_back(integerPart(numberParse(List2->item(i)->text())));
    int recaptured = 0;
    for (int slot = 0; slot < List3->count(); ++slot) {
        const long long cell = integerPart(numberParse(List3->item(slot)->text()));
        const bool marked = std::find(firstCatch.begin(), firstCatch.end(), cell) != firstCatch.end();
        bd->setLook(slot, marked ? CellLook::MarkedButterfly : CellLook::Butterfly);
        if (marked)
            ++recaptured;
    }

    List4->addItem(intText(recaptured));
    // Only the rows added since the last press are read: one, unless rows came by other ways.
    for (; recaptureRows_ < List4->count(); ++recaptureRows_)
        recaptureSum_ += integerPart(numberParse(List4->item(int(recaptureRows_))->text()));
    Text4->setText(meanRecaptureText(recaptureSum_, recaptureRows_));

    // While no second catch has found a marked butterfly there is no estimate, and the tool tip
    // keeps the text of the run's start.
    const auto estimate =
        populationEstimate(catchSize(bd01->text()), catchSize(Text1->text()), recaptureSum_, recaptureRows_);
    if (estimate)
        Text4->setToolTip(recaptureSummary(recaptureRows_, Text4->text(), *estimate));
}

// "实际蝴蝶总数：": the true number of butterflies, or a question mark.
void 标志重捕法::Check1_Click() {
    if (!Check1->isChecked())
        Text3->setText(QStringLiteral(" ？只"));
    else if (List1->count() == 0)
        Text3->setText(startText());
    else
        Text3->setText(intText(List1->count()) + QStringLiteral("只"));
}

// The change rule of both size boxes: a size beginning with 0 is reset to 28, one over 72 is cut
// to 72, each with its warning. Setting the text runs the rule again before the warning shows;
// that run finds a good size and does nothing.
void 标志重捕法::sizeBox_Change(QLineEdit *box) {
    if (box->text().startsWith(u'0')) {
        box->setText(kResetSize);
        showWarning(this, kZeroSizeWarning);
    }
    if (numberParse(box->text()) > kMaxCatchSize) {
        box->setText(QString::number(kMaxCatchSize));
        showWarning(this, kMaxSizeWarning);
    }
}

// The click of List2 and List3: an item chosen by the arrow keys is shown in a report box.
void 标志重捕法::showChosenItem(QListWidget *list) {
    const QList<QListWidgetItem *> chosen = list->selectedItems();
    if (chosen.isEmpty())
        return;
    showReport(this, chosen.first()->text());
}

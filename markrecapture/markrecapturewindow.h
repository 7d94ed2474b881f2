#pragma once

#include <QWidget>

class CaptionFrame;
class CatchSizeBox;
class CellGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct WindowServices;

// The mark-recapture window: the field of 408 cells, the catch box of 72 slots and the controls of
// the catches and the estimate. Every fact of a run lives in its widgets: the population, the first
// catch, the latest second catch and the recapture counts are items of the four lists that stand
// to the right of the client area, where they are never seen.
class 标志重捕法 : public QWidget {
public:
    explicit 标志重捕法(WindowServices &services, QWidget *parent = nullptr);

    // Runs once as the window opens, before it is shown: the single-instance guard, then the start
    // state. False when the program must end at once.
    bool load();

    CaptionFrame *Frame1;  // "某山地一种蝴蝶的分布": holds the field
    CellGrid *hd0;         // the field: 408 cells, each with a butterfly, a marked butterfly or blank
    CaptionFrame *Frame2;  // "捕获的蝴蝶数及标记情况": holds the catch box
    CellGrid *bd;          // the catch box: 72 slots; slot i shows butterfly i + 1 of the current catch
    QPushButton *Command1; // "初始化": place a new population and start a new run
    QPushButton *Command2; // "第一次捕蝶": the first catch
    CatchSizeBox *bd01;    // the first-catch size
    QPushButton *Command4; // "标记蝴蝶": mark the butterflies of the first catch
    QPushButton *Command5; // "放回蝴蝶": release the marked butterflies into the field
    QPushButton *Command3; // "第二次捕蝶": one more second catch, the mean and the estimate
    CatchSizeBox *Text1;   // the second-catch size
    QCheckBox *Check1;     // "实际蝴蝶总数：": show the true number of butterflies in Text3
    QLineEdit *Text3;      // the true number of butterflies, or " ？只"
    QLabel *Label1;        // "重捕标记数": names Text4
    QLineEdit *Text4; // the mean number of marked butterflies per second catch; the summary in its tool tip
    QPushButton *Command7; // "样方法模拟": switch to the quadrat window
    QPushButton *Command6; // "退出": close the window and end the program
    QListWidget *List4;    // the recapture counts: one row per second catch since the last 初始化
    QListWidget *List1;    // the population: the cell index of every butterfly, in draw order
    QListWidget *List3;    // the latest second catch: cell indices in catch order
    QListWidget *List2;    // the first catch: cell indices in catch order

private:
    void buildField();
    void buildCatchBox();
    void buildControls();
    void buildStores();
    void orderTabs();
    void connectHandlers();

    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    void Command5_Click();
    void Command3_Click();
    void Check1_Click();
    void sizeBox_Change(QLineEdit *box);
    void showChosenItem(QListWidget *list);

    // Refuses a catch whose size box asks for no butterfly, with a warning; true when it refused.
    bool refusesEmptyCatch(const QLineEdit *sizeBox);
    // Fills target, which the caller has just emptied, with a catch of the size that sizeBox holds,
    // drawn from the population.
    void fillWithCatch(const QLineEdit *sizeBox, QListWidget *target);
    QString startText() const;

    WindowServices &services_;
    // The sum of List4's first recaptureRows_ rows, carried on as rows are added so that a second
    // catch costs the same at any row; both go back to 0 when List4 is emptied.
    qint64 recaptureRows_ = 0;
    qint64 recaptureSum_ = 0;
};

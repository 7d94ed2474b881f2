#pragma once

#include "quadratgrid.h"

#include <QList>
#include <QWidget>

class CaptionFrame;
class LegendCircle;
class PlotWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QuadratShape;
struct WindowServices;

// The quadrat window: the plot of 15 m by 9 m with its plants and quadrats, the legend and the
// panel of parameters and commands. Its widgets hold all of its state.
class 样方法模拟调查 : public QWidget {
public:
    explicit 样方法模拟调查(WindowServices &services, QWidget *parent = nullptr);

    // Runs once as the window opens, before it is shown: the single-instance guard, then the start
    // state. False when the program must end at once.
    bool load();

    // The plot and the quadrats over it.
    PlotWidget *Picture1;     // the plot: grid picture, plant dots and the visible quadrats
    QList<QuadratShape *> xf; // the 135 small quadrats, 1 m, 15 x 9 over the plot
    QList<QuadratShape *> zf; // the 60 medium quadrats, 1.5 m, 10 x 6
    QList<QuadratShape *> df; // the 15 large quadrats, 3 m, 5 x 3

    // "植物分布情况": the legend, the results and the field buttons.
    CaptionFrame *Frame1;     // "植物分布情况": legend, results, field buttons, overall density
    LegendCircle *Shape[10];  // legend circles, each in the colour of its species
    QLineEdit *jg[10];        // result of each species: its count and density
    QLabel *Label2;           // "样本数量": names the field buttons
    QPushButton *Command1[3]; // "少", "中", "多": a new field with few, medium or many plants
    QLabel *Label1;           // "种群密度": names Text1
    QLineEdit *Text1;         // the plant total, then the overall density; double click reports the total

    // "参数设置": the parameters and commands.
    CaptionFrame *Frame2;   // "参数设置": parameters and commands
    QLabel *Label3;         // "植株大小设置": names the plant-size stepper
    QPushButton *Command8;  // "<": plant size one down
    QLineEdit *Text2;       // the plant size, 4 to 18
    QPushButton *Command9;  // ">": plant size one up
    CaptionFrame *Frame3;   // the sampling plan and the sampling commands
    QRadioButton *qy1;      // "随机取样法": the random plan
    QRadioButton *qy2;      // "五点取样法": the five-point plan
    QRadioButton *qy3;      // "等距取样法": the equidistant plan
    QPushButton *Command11; // "抽取样方": draw a new sample and show it
    QPushButton *Command12; // "清除样方": hide every quadrat
    CaptionFrame *Frame4;   // auto-sampling and the quadrat size
    QCheckBox *Check1;      // "是否自动取样": show the sample of each new field
    QRadioButton *yf0;      // "无样方": no quadrats, a plain white plot
    QRadioButton *yf1;      // "小样方": quadrats of 1 m
    QRadioButton *yf2;      // "中样方": quadrats of 1.5 m
    QRadioButton *yf3;      // "大样方": quadrats of 3 m
    QLabel *Label4[4];      // green sizes under the size options: the plot's, then each quadrat's side
    QPushButton *Command10; // "标志重捕法": switch to the mark-recapture window
    QPushButton *Command6;  // "退出程序": close the window and end the program

    // The stores, right of the client area and never seen.
    QListWidget *List1;    // the current sample: quadrat indices in the order they were drawn
    GridPicture Picture2;  // the 1 m grid picture, background of "小样方"
    GridPicture Picture3;  // the 1.5 m grid picture, background of "中样方"
    GridPicture Picture5;  // the 3 m grid picture, background of "大样方"
    GridPicture Picture4;  // no picture: the plain white background of "无样方"
    QPushButton *Command2; // "小样方": sets the 1 m background and chooses yf1
    QPushButton *Command3; // "中样方": sets the 1.5 m background and chooses yf2
    QPushButton *Command4; // "大样方": sets the 3 m background and chooses yf3
    QPushButton *Command5; // "无样方": sets the white background and chooses yf0
    QPushButton *Command7; // "随机取样": the new-sample operation that begins every new field

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPlot();
    void buildFrame1();
    void buildFrame2();
    void buildStores();
    void connectHandlers();

    // Every quadrat gets the overlay style and is hidden.
    void startSweep();
    void hideAllQuadrats();
    // The chosen quadrat size, testing 小样方, 中样方 and 大样方 in this order.
    QuadratSize chosenSize() const;
    // The quadrats of a size; empty for none.
    const QList<QuadratShape *> &quadratsOf(QuadratSize size) const;

    // Draws a new sample for the chosen size and plan into List1.
    void 取初始值();
    // Hides the chosen size's quadrats, then shows those that List1 names.
    void 显示样方();
    void appendToList1(const QList<int> &indices);

    void Command1_Click(int index);
    void Command8_Click();
    void Command9_Click();
    void Text1_DblClick();
    void Command7_Click();
    void Command11_Click();
    void Command12_Click();
    // The size operation of Command2 to Command5: the plot takes the size's grid picture and the
    // size's option is chosen.
    void chooseSize(const GridPicture &picture, QRadioButton *option);
    // A size option's click: the size operation, then every quadrat hidden.
    void sizeOptionClick(const GridPicture &picture, QRadioButton *option);

    WindowServices &services_;
};

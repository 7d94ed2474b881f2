#pragma once

#include <QWidget>

struct FrameServices;
class QPushButton;

// The quadrat window: the plot of 15 m by 9 m with its plants and quadrats, the legend and the
// panel of parameters and commands.
class 样方法模拟调查 : public QWidget {
public:
    explicit 样方法模拟调查(FrameServices &frame, QWidget *parent = nullptr);

    // The load handler: the single-instance guard, then the start state. False when the program
    // must end at once.
    bool load();

    QPushButton *Command10; // "标志重捕法": switch to the mark-recapture window
    QPushButton *Command6;  // "退出程序": close the window and end the program

private:
    FrameServices &frame_;
};

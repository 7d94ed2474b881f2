#pragma once

#include <QWidget>

struct FrameServices;
class QPushButton;

// The mark-recapture window: the field of 408 cells, the catch box of 72 slots and the controls of
// the catches and the estimate.
class 标志重捕法 : public QWidget {
public:
    explicit 标志重捕法(FrameServices &frame, QWidget *parent = nullptr);

    // The load handler: the single-instance guard, then the start state. False when the program
    // must end at once.
    bool load();

    QPushButton *Command7; // "样方法模拟": switch to the quadrat window
    QPushButton *Command6; // "退出": close the window and end the program

private:
    FrameServices &frame_;
};

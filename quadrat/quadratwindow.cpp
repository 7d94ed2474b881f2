#include "quadratwindow.h"

#include "frame.h"
#include "twips.h"

#include <QPushButton>

样方法模拟调查::样方法模拟调查(FrameServices &frame, QWidget *parent) : QWidget(parent), frame_(frame)
{
    setUpWindowFrame(this, 15885, 10500);
    Command10 = new QPushButton(QStringLiteral("标志重捕法"), this);
    Command10->setObjectName(QStringLiteral("Command10"));
    Command10->setGeometry(twipsRect(13320 + 240, 240 + 8280, 1695, 615));
    Command6 = new QPushButton(QStringLiteral("退出程序"), this);
    Command6->setObjectName(QStringLiteral("Command6"));
    Command6->setGeometry(twipsRect(13320 + 240, 240 + 9120, 1695, 615));
    connect(Command10, &QPushButton::clicked, this, [this] { frame_.switchWindow(); });
    connect(Command6, &QPushButton::clicked, this, [this] { close(); });
}

bool 样方法模拟调查::load() { return runInstanceGuard(this, frame_); }

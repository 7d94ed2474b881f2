#include "markrecapturewindow.h"

#include "frame.h"
#include "twips.h"

#include <QPushButton>

标志重捕法::标志重捕法(FrameServices &frame, QWidget *parent) : QWidget(parent), frame_(frame)
{
    setUpWindowFrame(this, 16410, 11250);
    Command7 = new QPushButton(QStringLiteral("样方法模拟"), this);
    Command7->setObjectName(QStringLiteral("Command7"));
    Command7->setGeometry(twipsRect(13440, 10440, 1335, 495));
    Command6 = new QPushButton(QStringLiteral("退出"), this);
    Command6->setObjectName(QStringLiteral("Command6"));
    Command6->setGeometry(twipsRect(14880, 10440, 1215, 495));
    connect(Command7, &QPushButton::clicked, this, [this] { frame_.switchWindow(); });
    connect(Command6, &QPushButton::clicked, this, [this] { close(); });
}

bool 标志重捕法::load() { return runInstanceGuard(this, frame_); }

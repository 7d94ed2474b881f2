#include "appframe.h"

#include "markrecapturewindow.h"
#include "quadratwindow.h"
#include "titlebarframe.h"
#include "windowplace.h"

#include <QWidget>

AppFrame::AppFrame(RandomSource &random, std::function<bool()> earlierCopyRuns, QObject *parent)
    : QObject(parent), services_{random, std::move(earlierCopyRuns), [this] { switchWindow(); }} {}

AppFrame::~AppFrame() {
    QWidget *window = current_;
    current_ = nullptr;
    delete window;
}

bool AppFrame::start() {
    return open(Window::Quadrat);
}

bool AppFrame::open(Window kind) {
    QWidget *window = nullptr;
    bool loaded = false;
    if (kind == Window::Quadrat) {
        auto *w = new 样方法模拟调查(services_);
        window = w;
        loaded = w->load();
    } else {
        auto *w = new 标志重捕法(services_);
        window = w;
        loaded = w->load();
    }
    if (!loaded) {
        delete window;
        return false;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &QObject::destroyed, this, [this, window] {
        if (current_ == window) {
            current_ = nullptr;
            emit ended();
        }
    });
    current_ = window;
    currentKind_ = kind;

    // Where the window system draws no title bar, the window gets one of the program's own.
    QWidget *topLevel = windowsNeedTheirOwnTitleBar() ? frameWithTitleBar(window) : window;
    // Centred on the screen, frame included: both windows have the same frame, so the frame of the
    // window before it is the frame it will get.
    placeCentred(topLevel, lastFrame_);
    topLevel->show();
    return true;
}

void AppFrame::switchWindow() {
    QWidget *old = current_;
    if (old == nullptr)
        return;
    const Window other = currentKind_ == Window::Quadrat ? Window::MarkRecapture : Window::Quadrat;
    current_ = nullptr; // its closing is part of the switch, not the end of the program
    lastFrame_ = frameMargins(old->window());
    old->close();
    if (!open(other))
        emit ended();
}

void AppFrame::raiseCurrentWindow(const QByteArray &activationToken) {
    if (current_ == nullptr)
        return;
    QWidget *window = current_->window();
    if (!activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

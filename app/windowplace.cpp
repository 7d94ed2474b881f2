#include "windowplace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace {

// Where the window's frame stands when the window is centred with the frame given; none without a
// screen. A top-level widget's position is that of its frame.
std::optional<QPoint> centredPlace(const QWidget *window, const QMargins &frame) {
    QScreen *screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return std::nullopt;
    return centredFramePlace(screen->availableGeometry(), window->size().grownBy(frame));
}

void moveToCentredPlace(QWidget *window, const QMargins &frame) {
    if (const std::optional<QPoint> place = centredPlace(window, frame))
        window->move(*place);
}

// Places the window again as soon as its frame is known, then leaves it alone.
class PlaceOnceFramed : public QObject {
public:
    // Being a child of the window, the filter is deleted with it even if no frame ever comes.
    explicit PlaceOnceFramed(QWidget *window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Move && type != QEvent::Show && type != QEvent::WindowActivate)
            return false;
        auto *window = static_cast<QWidget *>(watched);
        const QMargins frame = frameMargins(window);
        if (frame.isNull())
            return false;
        // Taken off before the move, which can send a Move event at once and would run this filter
        // again.
        window->removeEventFilter(this);
        moveToCentredPlace(window, frame);
        deleteLater();
        return false;
    }
};

constexpr Qt::WindowStates kEnlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
// How often, and how many times, a window just back from an enlarged state looks at its frame and its
// place; without a frame by the last look, it is placed without one.
constexpr int kFrameLookIntervalMs = 50;
constexpr int kFrameLooks = 20;

// A window that the window manager maximised or put to full screen goes back to its normal state and
// its fixed size, and once the window manager has given it its normal state back, to its centred
// place; a window given another size in its normal state is asked for its fixed size again. Only the
// native window hears what the window manager did: the widget has taken the normal state already when
// it asked for it. A full screen takes the frame away, and the window manager may put it back only
// later, around the window where it stands, without telling it; some window managers also put the
// window back where they think fit. So for a little while the window looks at its frame and its place,
// and is placed again while either is not as it should be.
class KeepNormalState : public QObject {
public:
    explicit KeepNormalState(QWidget *window) : QObject(window), window_(window) {
        window->installEventFilter(this);
        frameLook_.setInterval(kFrameLookIntervalMs);
        connect(&frameLook_, &QTimer::timeout, this, &KeepNormalState::placeWhenFramed);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        QWindow *handle = window_->windowHandle();
        if (watched == window_) {
            if (event->type() == QEvent::Show && handle != nullptr && !watchesHandle_) {
                watchesHandle_ = true;
                handle->installEventFilter(this);
            } else if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
                       handle != nullptr && !(handle->windowStates() & (kEnlarged | Qt::WindowMinimized)) &&
                       !restoring_) {
                if (window_->size() != window_->minimumSize())
                    QMetaObject::invokeMethod(this, &KeepNormalState::backToNormal, Qt::QueuedConnection);
                else if (!frameLook_.isActive())
                    normalFrame_ = frameMargins(window_);
            }
        } else if (event->type() == QEvent::WindowStateChange && handle != nullptr) {
            if (handle->windowStates() & kEnlarged) {
                restoring_ = true;
                // Not from within the window's own change of state.
                QMetaObject::invokeMethod(this, &KeepNormalState::backToNormal, Qt::QueuedConnection);
            } else if (restoring_) {
                restoring_ = false;
                looks_ = 0;
                frameLook_.start();
            }
        }
        return false;
    }

private:
    // The normal state, where it was not, and the fixed size.
    void backToNormal() {
        window_->setWindowState(window_->windowState() & ~kEnlarged);
        window_->resize(window_->minimumSize());
    }

    void placeWhenFramed() {
        const QMargins frame = frameMargins(window_);
        const bool lastLook = ++looks_ >= kFrameLooks;
        if (lastLook)
            frameLook_.stop();
        // Where the window had no frame before, none is waited for.
        if (frame.isNull() && !normalFrame_.isNull() && !lastLook)
            return;
        const std::optional<QPoint> place = centredPlace(window_, frame);
        if (place && window_->pos() != *place)
            window_->move(*place);
    }

    QWidget *const window_;
    bool watchesHandle_ = false;
    bool restoring_ = false;
    // The frame of the window in its normal state, as last seen.
    QMargins normalFrame_;
    QTimer frameLook_;
    int looks_ = 0;
};

} // namespace

QPoint centredFramePlace(const QRect &available, const QSize &frameSize) {
    // An area 1000 wide and a frame 800 wide give an offset of 100; a frame 1100 wide gives -50,
    // raised to 0.
    return {available.left() + qMax(0, (available.width() - frameSize.width()) / 2),
            available.top() + qMax(0, (available.height() - frameSize.height()) / 2)};
}

QMargins frameMargins(const QWidget *window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

void placeCentred(QWidget *window, const QMargins &expectedFrame) {
    moveToCentredPlace(window, expectedFrame);
    new PlaceOnceFramed(window);
    new KeepNormalState(window);
}

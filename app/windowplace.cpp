#include "windowplace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace {

void moveToCentredPlace(QWidget *window, const QMargins &frame) {
    QScreen *screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // A top-level widget's position is that of its frame.
    window->move(centredFramePlace(screen->availableGeometry(), window->size().grownBy(frame)));
}

// Places the window again as soon as its frame is known, then leaves it alone.
class PlaceOnceFramed : public QObject {
public:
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
        window->removeEventFilter(this);
        moveToCentredPlace(window, frame);
        deleteLater();
        return false;
    }
};

constexpr Qt::WindowStates kEnlarged = Qt::WindowMaximized | Qt::WindowFullScreen;

// A window that the window manager maximised or put to full screen goes back to its normal state and
// its fixed size, and then to its centred place. A window given another size in its normal state is
// asked for its fixed size again. A full screen takes the frame away, and the window manager gives it
// back only after the window has its size again: the window is placed with the frame it had before,
// and once more should the frame it gets back differ from that one.
class KeepNormalState : public QObject {
public:
    explicit KeepNormalState(QWidget *window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *window = static_cast<QWidget *>(watched);
        const QEvent::Type type = event->type();
        if (type == QEvent::WindowStateChange && (window->windowState() & kEnlarged)) {
            restoring_ = true;
            // Not from within the window's own change of state.
            QMetaObject::invokeMethod(
                this,
                [window] {
                    window->setWindowState(window->windowState() & ~kEnlarged);
                    window->resize(window->minimumSize());
                },
                Qt::QueuedConnection);
        }
        if ((type != QEvent::Resize && type != QEvent::Move) ||
            (window->windowState() & (kEnlarged | Qt::WindowMinimized)))
            return false;
        if (window->size() != window->minimumSize()) {
            if (type == QEvent::Resize)
                QMetaObject::invokeMethod(
                    this, [window] { window->resize(window->minimumSize()); }, Qt::QueuedConnection);
            return false;
        }
        const QMargins frame = frameMargins(window);
        if (restoring_) {
            restoring_ = false;
            placedWith_ = frame.isNull() ? normalFrame_ : frame;
            moveToCentredPlace(window, *placedWith_);
        } else if (placedWith_ && !frame.isNull() && frame != *placedWith_) {
            placedWith_.reset();
            moveToCentredPlace(window, frame);
        } else if (!frame.isNull()) {
            placedWith_.reset();
            normalFrame_ = frame;
        }
        return false;
    }

private:
    bool restoring_ = false;
    // The frame of the window in its normal state, as last seen.
    QMargins normalFrame_;
    // The frame taken for the place of a window just restored, until its own frame is seen.
    std::optional<QMargins> placedWith_;
};

} // namespace

QPoint centredFramePlace(const QRect &available, const QSize &frameSize) {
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

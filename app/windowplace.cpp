/*
 * Centres a window, frame included, in two steps. placeCentred moves it at once using the expected
 * frame, then attaches a PlaceOnceFramed filter, which waits for an event at which frameMargins
 * reports a real frame. The filter then moves the window a second time and goes away.
 */
#include "windowplace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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
}

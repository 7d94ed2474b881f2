#include "titlebarframe.h"

#include "windowsetup.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>
#include <QWindow>

namespace {

// The boxes of the title bar: the window can be minimised and closed, never maximised.
constexpr Qt::WindowFlags kTitleBarBoxes = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// The classic title bar, drawn by the style: the caption runs from dark to light blue when the window
// is active, from dark to light grey when it is not.
class TitleBar : public QWidget {
public:
    explicit TitleBar(QWidget *frame) : QWidget(frame) {
        QFont font = frame->font();
        font.setBold(true);
        setFont(font);
        setFixedHeight(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const QStyleOptionTitleBar option = titleBarOption();
        QPainter painter(this);
        style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, this);
    }

    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() != Qt::LeftButton)
            return;
        const QStyle::SubControl at = boxAt(event->position().toPoint());
        if (at == QStyle::SC_None) {
            // A drag on the caption moves the window, as the window system moves it.
            if (QWindow *handle = window()->windowHandle())
                handle->startSystemMove();
            return;
        }
        pressed_ = at;
        update();
    }

    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() != Qt::LeftButton || pressed_ == QStyle::SC_None)
            return;
        const QStyle::SubControl released = boxAt(event->position().toPoint());
        const QStyle::SubControl pressed = pressed_;
        pressed_ = QStyle::SC_None;
        update();
        if (released != pressed)
            return;
        if (pressed == QStyle::SC_TitleBarMinButton)
            window()->showMinimized();
        else
            window()->close();
    }

    void changeEvent(QEvent *event) override {
        if (event->type() == QEvent::ActivationChange)
            update();
        QWidget::changeEvent(event);
    }

private:
    QStyleOptionTitleBar titleBarOption() const {
        QStyleOptionTitleBar option;
        option.initFrom(this);
        const bool active = window()->isActiveWindow();
        option.text = window()->windowTitle();
        option.icon = window()->windowIcon();
        option.titleBarFlags = kTitleBarBoxes;
        option.titleBarState = active ? Qt::WindowActive : Qt::WindowNoState;
        option.state.setFlag(QStyle::State_Active, active);
        option.subControls = QStyle::SC_All;
        option.activeSubControls = pressed_;
        if (pressed_ != QStyle::SC_None)
            option.state |= QStyle::State_Sunken;
        option.palette.setColor(QPalette::Highlight, active ? fromBgr(0x00800000) : fromBgr(0x00808080));
        option.palette.setColor(QPalette::Base, active ? fromBgr(0x00D08410) : fromBgr(0x00C0C0C0));
        option.palette.setColor(QPalette::HighlightedText, active ? Qt::white : fromBgr(0x00C0C0C0));
        return option;
    }

    // The minimise or close box under the point, or none.
    QStyle::SubControl boxAt(const QPoint &point) const {
        const QStyleOptionTitleBar option = titleBarOption();
        for (QStyle::SubControl box : {QStyle::SC_TitleBarMinButton, QStyle::SC_TitleBarCloseButton})
            if (style()->subControlRect(QStyle::CC_TitleBar, &option, box, this).contains(point))
                return box;
        return QStyle::SC_None;
    }

    QStyle::SubControl pressed_ = QStyle::SC_None;
};

// The top-level window around the program's window: the title bar above, the window below it. Its
// close box, and the window system's request to close it, close the program's window, and the frame
// goes with that window.
class TitleBarFrame : public QWidget {
public:
    explicit TitleBarFrame(QWidget *window)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), window_(window) {
        setFont(window->font());
        setWindowTitle(window->windowTitle());
        setWindowIcon(window->windowIcon());
        setWhiteBackground(this);
        auto *bar = new TitleBar(this);
        window->setParent(this, Qt::Widget);
        window->move(0, bar->height());
        bar->setGeometry(0, 0, window->width(), bar->height());
        setFixedSize(window->width(), bar->height() + window->height());
        connect(window, &QWidget::windowTitleChanged, this, [this, bar](const QString &title) {
            setWindowTitle(title);
            bar->update();
        });
        connect(window, &QObject::destroyed, this, &QObject::deleteLater);
    }

protected:
    void closeEvent(QCloseEvent *event) override {
        // The program's window decides; once it is closed, the frame goes with it.
        event->ignore();
        if (window_ != nullptr)
            window_->close();
    }

private:
    QPointer<QWidget> window_;
};

} // namespace

bool windowsNeedTheirOwnTitleBar() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QWidget *frameWithTitleBar(QWidget *window) {
    return new TitleBarFrame(window);
}

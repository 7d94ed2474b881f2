#include "windowsetup.h"

#include "messages.h"
#include "twips.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyleFactory>
#include <QWidget>

#include "binoculars.xpm" // static const char *binoculars[]: the icon's pixels

namespace {

// Enter presses the focused push button as Space does, as a classic command button takes it. The
// buttons stay plain ones: a default or auto-default button would take Enter too, but draws a frame
// of its own and moves it from button to button.
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    // Watches the window, which gets the key presses that its focused button leaves unused.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || key->isAutoRepeat() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QPushButton *>(static_cast<QWidget *>(watched)->focusWidget());
        if (button == nullptr || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

// Whatever room a window manager gives a window beyond its fixed client area, for however short a
// time, shows the plain white ground and takes no click: the stores kept out there stay unseen and out
// of the pointer's reach, while they keep their places, their tab order and their state. The covers
// are made the first time the window grows, and stand above every control.
class CoverBeyondClientArea : public QObject {
public:
    CoverBeyondClientArea(QWidget *window, QSize client) : QObject(window), client_(client) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize)
            cover(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void cover(QWidget *window) {
        const QSize size = window->size();
        const bool grown = size.width() > client_.width() || size.height() > client_.height();
        if (!grown && right_ == nullptr)
            return;
        for (QWidget **cover : {&right_, &below_}) {
            if (*cover == nullptr) {
                *cover = new QWidget(window);
                setWhiteBackground(*cover);
                (*cover)->setFocusPolicy(Qt::NoFocus);
            }
        }
        right_->setGeometry(client_.width(), 0, qMax(0, size.width() - client_.width()), size.height());
        below_->setGeometry(0, client_.height(), client_.width(), qMax(0, size.height() - client_.height()));
        for (QWidget *cover : {right_, below_}) {
            cover->setVisible(grown);
            cover->raise();
        }
    }

    const QSize client_;
    QWidget *right_ = nullptr;
    QWidget *below_ = nullptr;
};

} // namespace

void setUpWindow(QWidget *window, int clientWidthTwips, int clientHeightTwips) {
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    const QSize client(twips(clientWidthTwips), twips(clientHeightTwips));
    window->setFixedSize(client);
    new CoverBeyondClientArea(window, client);
    setWhiteBackground(window);
    window->setWindowIcon(applicationIcon());
    window->setFont(captionFont(window->devicePixelRatioF()));
    window->installEventFilter(new EnterPressesButton(window));
}

void setColour(QWidget *widget, QPalette::ColorRole role, QColor colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

void setWhiteBackground(QWidget *widget) {
    setColour(widget, widget->backgroundRole(), Qt::white);
    widget->setAutoFillBackground(true);
}

QLabel *label(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry) {
    auto *label = place(new QLabel(caption, parent), name, geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void setNumberLook(QLineEdit *box, qreal pointSize, QColor colour) {
    box->setFont(songFont(pointSize, true));
    box->setAlignment(Qt::AlignCenter);
    setColour(box, QPalette::Text, colour);
}

bool runInstanceGuard(QWidget *window, const WindowServices &services) {
    window->setWindowTitle(QStringLiteral(" "));
    if (services.earlierCopyRuns && services.earlierCopyRuns())
        return false;
    window->setWindowTitle(kWindowTitle);
    return true;
}

QIcon applicationIcon() {
    return QIcon(QPixmap(binoculars));
}

void installFontSubstitutions() {
    QFont::insertSubstitution(QStringLiteral("宋体"), kSongFace);
}

bool chineseFontInstalled() {
    // The faces the captions ask for are looked up by name in the list of installed families (the
    // names are fontconfig's own, so no alias needs resolving, which would cost a fontconfig
    // substitution); only where both are missing is every installed family opened to read what it
    // can write.
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(kSongFace) || installed.contains(kCaptionBitmapFace))
        return true;
    return !QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty();
}

void installApplicationStyle() {
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
}

QFont songFont(qreal pointSize, bool bold) {
    QFont font(kSongFace);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont captionFont(qreal devicePixelRatio) {
    QFont font = songFont(9);
    // Glyphs the bitmap face lacks come from 宋体, the outline face.
    if (devicePixelRatio <= 1.0)
        font.setFamilies({kCaptionBitmapFace, kSongFace});
    return font;
}

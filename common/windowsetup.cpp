#include "windowsetup.h"

#include "messages.h"
#include "twips.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>

void setUpWindow(QWidget *window, int clientWidthTwips, int clientHeightTwips) {
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    window->setFixedSize(twips(clientWidthTwips), twips(clientHeightTwips));
    setWhiteBackground(window);
    window->setWindowIcon(applicationIcon());
    window->setFont(songFont(9));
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
    return QIcon(QStringLiteral(":/binoculars.xpm"));
}

void installFontSubstitutions() {
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
}

void installApplicationStyle() {
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
}

QFont songFont(qreal pointSize, bool bold) {
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

#include "messages.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

void showBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // The button reads as on the Chinese desktop, whatever the locale.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    // The box speaks in the captions' font of the window it stands over.
    if (parent != nullptr)
        box.setFont(parent->window()->font());
    box.exec();
}

} // namespace

void showWarning(QWidget *parent, const QString &text) {
    showBox(parent, QMessageBox::Information, kWarningTitle, text);
}

void showReport(QWidget *parent, const QString &text) {
    showBox(parent, QMessageBox::NoIcon, kApplicationTitle, text);
}

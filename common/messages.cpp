#include "messages.h"

#include <QMessageBox>

namespace {

void showBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void showWarning(QWidget *parent, const QString &text) {
    showBox(parent, QMessageBox::Information, kWarningTitle, text);
}

void showReport(QWidget *parent, const QString &text) {
    showBox(parent, QMessageBox::NoIcon, kApplicationTitle, text);
}

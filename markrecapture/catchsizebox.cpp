#include "catchsizebox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

bool allDigits(const QString &text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Keys that move the cursor or delete without typing a character.
bool editingKey(int key) {
    switch (key) {
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Insert:
        return true;
    default:
        return false;
    }
}

// True when the key event would type a character that the box does not take.
bool cancels(const QKeyEvent &event) {
    const int key = event.key();
    if (editingKey(key))
        return false;
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true; // each types a control character: backspace, carriage return, escape
    default:
        break;
    }
    // With Ctrl a key types a control character, whatever text the platform reports.
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return true;
    const QString text = event.text();
    return !text.isEmpty() && !allDigits(text);
}

} // namespace

CatchSizeBox::CatchSizeBox(const QString &text, QWidget *parent) : QLineEdit(text, parent) {
    setMaxLength(2);
}

void CatchSizeBox::keyPressEvent(QKeyEvent *event) {
    if (cancels(*event)) {
        event->accept(); // swallowed here, so that no parent acts on it either
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CatchSizeBox::inputMethodEvent(QInputMethodEvent *event) {
    if (allDigits(event->commitString())) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The composition goes on as before, but its text never reaches the box.
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&withoutCommit);
    event->accept();
}

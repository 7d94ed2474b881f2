#pragma once

#include <QLineEdit>

// A catch-size box: it takes the digits 0 to 9 and nothing else that would type a character.
// Letters, blanks, punctuation, Backspace, Enter, the control characters of Ctrl+letter (so also
// Ctrl+V, Ctrl+X and Ctrl+A) and input-method text other than digits are cancelled. Keys that type
// no character work as usual: Delete, the arrows, Home, End, Shift+Delete (cut) and Shift+Insert
// (paste). At most two characters.
class CatchSizeBox : public QLineEdit {
    Q_OBJECT
public:
    explicit CatchSizeBox(const QString &text, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
};

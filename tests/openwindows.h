#pragma once

#include <QApplication>
#include <QList>
#include <QWidget>

// The program's top-level windows that are open: shown and not yet destroyed. Message boxes do not
// count.
inline QList<QWidget *> openWindows() {
    QList<QWidget *> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->inherits("QMessageBox"))
            open << w;
    return open;
}

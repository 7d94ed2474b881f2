#pragma once

#include <QString>

class QWidget;

// The caption of whichever window is open.
inline const QString kWindowTitle = QStringLiteral("Kelvaro室");
// The title of the plain report boxes.
inline const QString kApplicationTitle = QStringLiteral("种群密度调查模拟");
// The title of every warning of the mark-recapture window.
inline const QString kWarningTitle = QStringLiteral("Ostrel提醒您");

// A modal warning: the text, an information icon, one button "确定" and the warning title.
void showWarning(QWidget *parent, const QString &text);
// A modal plain report: the text, no icon, one button "确定" and the application title.
void showReport(QWidget *parent, const QString &text);

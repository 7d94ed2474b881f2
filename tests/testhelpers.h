#pragma once

// Small readings and values that the tests of several areas share.

#include <QListWidget>
#include <QStringList>

// The largest value the random source can give: 1 - 2^-24.
inline constexpr float kHighestValue = 1.0f - 1.0f / 16777216.0f;

// The texts of a list's items, top to bottom.
inline QStringList listItems(const QListWidget *list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// Plants per square metre of the 15 m x 9 m plot: count / 135 by long division, to two decimals,
// the last one rounded up from a remainder of half the divisor or more.
inline QString perSquareMetre(int count) {
    int hundredths = count * 100 / 135;
    if (2 * (count * 100 % 135) >= 135)
        ++hundredths;
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

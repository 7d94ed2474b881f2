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

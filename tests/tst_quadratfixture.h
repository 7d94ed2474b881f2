#pragma once

// A quadrat window of its own, loaded, with the random source it draws from, and the small readings
// that the window's tests take of it.

#include "plotwidget.h"
#include "quadratwindow.h"
#include "randomsource.h"
#include "testhelpers.h"
#include "windowsetup.h"

#include <QListWidget>
#include <QRadioButton>

#include <utility>
#include <vector>

struct QuadratFixture {
    explicit QuadratFixture(RandomSource source = seeded(7))
        : random(std::move(source)), services{random, {}, {}}, window(services), loaded(window.load()) {}

    // The real generator, repeatable: a fixed seed and a clock that stands still.
    static RandomSource seeded(quint64 seed) {
        return RandomSource(seed, [] { return quint64(1000); });
    }

    RandomSource random;
    WindowServices services;
    样方法模拟调查 window;
    bool loaded;
};

// Values that make a draw without repetition over 0..lastIndex take the indices in `order` one
// pass each (nearest(lastIndex × r) gives the index), then the remaining indices in rising order.
inline std::vector<float> permutationScript(int lastIndex, const QList<int> &order = {}) {
    std::vector<float> values;
    std::vector<bool> taken(size_t(lastIndex) + 1, false);
    auto add = [&](int index) {
        taken[size_t(index)] = true;
        if (lastIndex == 0)
            values.push_back(0.5f);
        else if (index == lastIndex)
            values.push_back((lastIndex - 0.25f) / lastIndex);
        else
            values.push_back(float(index) / float(lastIndex));
    };
    for (int index : order)
        add(index);
    for (int index = 0; index <= lastIndex; ++index)
        if (!taken[size_t(index)])
            add(index);
    return values;
}

inline std::vector<float> operator+(std::vector<float> a, const std::vector<float> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The visible quadrats, each named by its objectName, in array order.
inline QStringList visibleQuadrats(const 样方法模拟调查 &window) {
    QStringList names;
    for (const QList<QuadratShape *> *shapes : {&window.xf, &window.zf, &window.df})
        for (const QuadratShape *shape : *shapes)
            if (shape->isVisible())
                names << shape->objectName();
    return names;
}

// The names of the quadrats that the items of List1 name in an array.
inline QStringList quadratNames(const char *array, const QStringList &items) {
    QStringList names;
    for (const QString &item : items)
        names << QString::fromLatin1(array) + u'_' + item;
    return names;
}

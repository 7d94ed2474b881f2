/*
 * Builds a random permutation by redrawing any index already flagged as taken, and returns only
 * its leading part.
 */
#include "draw.h"

#include "numbers.h"
#include "randomsource.h"

#include <vector>

QList<int> drawWithoutRepetition(RandomSource &random, int lastIndex, int count) {
    QList<int> kept;
    // A negative lastIndex leaves nothing to draw and takes no random value.
    if (lastIndex < 0)
        return kept;
    kept.reserve(qMax(0, count));
    std::vector<bool> taken(size_t(lastIndex) + 1, false);
    for (int pass = 0; pass <= lastIndex; ++pass) {
        int index;
        do {
            index = nearest(double(lastIndex) * double(random.next()));
        } while (taken[size_t(index)]);
        taken[size_t(index)] = true;
        if (kept.size() < count)
            kept.append(index);
    }
    return kept;
}

#pragma once

#include <QList>

class RandomSource;

// Draw without repetition: for each of the lastIndex + 1 passes, draw nearest(lastIndex * r) again
// and again until an index comes up that no earlier pass took, and keep it while fewer than count
// are kept. All passes run, so the draw always takes a whole permutation of 0..lastIndex and the
// result is its first count indices in draw order. The end indices 0 and lastIndex come up half as
// often as the others in every draw, since rounding gives them half an interval each.
QList<int> drawWithoutRepetition(RandomSource &random, int lastIndex, int count);

#include "bench.h"

QList<BenchRow> markRecaptureBenches() { return {}; }

#include "bench.h"

QList<BenchRow> frameBenches() { return {}; }

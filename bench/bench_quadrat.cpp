#include "bench.h"

QList<BenchRow> quadratBenches() { return {}; }

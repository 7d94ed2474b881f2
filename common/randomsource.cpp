#include "randomsource.h"

#include <chrono>
#include <utility>

namespace {

// The finaliser of splitmix64: a bijective scramble of 64 bits.
quint64 mix64(quint64 z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr quint64 kGolden = 0x9e3779b97f4a7c15ULL;

} // namespace

RandomSource::RandomSource(quint64 seed, Clock clock) : state_(mix64(seed)), clock_(std::move(clock)) {}

RandomSource RandomSource::scripted(std::vector<float> values, quint64 seed) {
    RandomSource source(seed, [] { return quint64(0); });
    for (float v : values)
        Q_ASSERT(v >= 0.0f && v < 1.0f);
    source.script_ = std::move(values);
    return source;
}

quint64 RandomSource::systemClock() {
    using namespace std::chrono;
    return quint64(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count());
}

float RandomSource::next() {
    ++draws_;
    if (scriptPos_ < script_.size())
        return script_[scriptPos_++];
    state_ += kGolden;
    const quint64 bits = mix64(state_) >> 40; // 24 bits
    return float(bits) * (1.0f / 16777216.0f);
}

void RandomSource::reseed() {
    ++reseeds_;
    const quint64 tick = clock_ ? clock_() : 0;
    // The old state goes into the new one, so equal ticks never bring a sequence back.
    state_ = mix64(state_ ^ mix64(tick + kGolden)) + kGolden;
}

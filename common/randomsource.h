#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

// The program's one random generator. It gives single-precision values in [0, 1) with 24 random
// bits, so 1.0 never comes up. reseed() mixes the clock into the running state and never restarts
// the sequence: two reseeds within one clock tick still lead to different values.
//
// Tests build it from a scripted list of values, which are handed out first and in order; after the
// script the generator goes on by itself. The clock can be replaced so that a seeded run is
// repeatable.
class RandomSource {
public:
    using Clock = std::function<quint64()>;

    explicit RandomSource(quint64 seed = 0x853c49e6748fea9bULL, Clock clock = systemClock);
    static RandomSource scripted(std::vector<float> values, quint64 seed = 1);

    float next();
    void reseed();

    // How many values and reseeds were taken so far; tests read them to see what an operation drew.
    qint64 draws() const { return draws_; }
    qint64 reseeds() const { return reseeds_; }
    // Script values not yet handed out.
    qsizetype scriptLeft() const { return qsizetype(script_.size() - scriptPos_); }

    static quint64 systemClock();

private:
    quint64 state_;
    Clock clock_;
    std::vector<float> script_;
    size_t scriptPos_ = 0;
    qint64 draws_ = 0;
    qint64 reseeds_ = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/random_source.h"

namespace zorv {

namespace {

int Draw(std::mt19937 &engine, int m) {
    if (m < 1)
        return 0;
    return std::uniform_int_distribution<int>(0, m - 1)(engine);
}

} // namespace

uint32_t MillisecondsSinceMidnight(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    auto ms = floor<milliseconds>(now);
    hh_mm_ss time(ms - floor<days>(ms));
    return static_cast<uint32_t>(
        ((time.hours().count() * 60 + time.minutes().count()) * 60 + time.seconds().count()) * 1000 +
        time.subseconds().count());
}

ClockRandomSource::ClockRandomSource() {
    Reseed();
}

int ClockRandomSource::Random(int m) {
    return Draw(engine_, m);
}

void ClockRandomSource::Reseed() {
    engine_.seed(MillisecondsSinceMidnight(std::chrono::system_clock::now()));
}

SeededRandomSource::SeededRandomSource(uint32_t seed) : seed_(seed), engine_(seed) {}

int SeededRandomSource::Random(int m) {
    return Draw(engine_, m);
}

void SeededRandomSource::Reseed() {
    ++reseeds_;
    engine_.seed(seed_ + static_cast<uint32_t>(reseeds_));
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/random_source.h"

#include <exception>

namespace zorv {

namespace {

int Draw(std::mt19937 &engine, int m) {
    if (m < 1)
        return 0;
    return std::uniform_int_distribution<int>(0, m - 1)(engine);
}

// SplitMix64's finaliser: neighbouring inputs give unrelated seeds.
uint64_t Mixed(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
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

uint64_t ClockRandomSource::BandSeed() {
    const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
        std::random_device device;
        return Mixed((static_cast<uint64_t>(device()) << 32 | device()) ^ now);
    } catch (const std::exception &) {
        return Mixed(now); // no random device: the clock's nanoseconds differ from run to run
    }
}

SeededRandomSource::SeededRandomSource(uint32_t seed) : seed_(seed), engine_(seed) {}

int SeededRandomSource::Random(int m) {
    return Draw(engine_, m);
}

void SeededRandomSource::Reseed() {
    ++reseeds_;
    engine_.seed(seed_ + static_cast<uint32_t>(reseeds_));
}

uint64_t SeededRandomSource::BandSeed() {
    return Mixed(static_cast<uint64_t>(seed_) << 32 | ++bandSeeds_);
}

} // namespace zorv

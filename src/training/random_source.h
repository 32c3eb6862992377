// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The random source of the drill orders: uniform draws, reseeded from the clock so that every run
// draws a new order; and the seed of each group run's band, so that every run hears a band of its
// own. Tests and the windows' tests inject a seeded source instead of the clock one.
#include <chrono>
#include <cstdint>
#include <random>

namespace zorv {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // An integer 0..m-1, every value equally likely; 0 when m < 1.
    virtual int Random(int m) = 0;
    virtual void Reseed() = 0;
    // The seed of one run's band conditions (noise, fading, other stations, static); drawing it
    // leaves the drill orders as they are.
    virtual uint64_t BandSeed() = 0;
};

// Milliseconds since midnight (UTC) of `now`: ((hour * 60 + minute) * 60 + second) * 1000 + millisecond.
uint32_t MillisecondsSinceMidnight(std::chrono::system_clock::time_point now);

// The program's source: reseeding takes the current time of day in milliseconds.
class ClockRandomSource final : public RandomSource {
  public:
    ClockRandomSource();
    int Random(int m) override;
    void Reseed() override;
    // From the system's random device, the clock when it has none.
    uint64_t BandSeed() override;

  private:
    std::mt19937 engine_;
};

// A reproducible source: the n-th reseed seeds the generator with base seed + n, so a run with a
// given seed always draws the same orders, and successive reseeds still change the stream.
class SeededRandomSource final : public RandomSource {
  public:
    explicit SeededRandomSource(uint32_t seed);
    int Random(int m) override;
    void Reseed() override;
    // The n-th band seed follows from the base seed and n alone.
    uint64_t BandSeed() override;
    int ReseedCount() const { return reseeds_; }

  private:
    uint32_t seed_;
    int reseeds_ = 0;
    uint64_t bandSeeds_ = 0;
    std::mt19937 engine_;
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The band's own sources of the signal chain: the band noise heard through the receive filter and
// the static crashes. Each is random from a seed of its own: one seed replays the same samples,
// whatever the spans the chain renders them in. Everything they need is made by Configure; Render
// neither allocates nor locks.
#include <cstdint>
#include <span>
#include <vector>

#include "signal/band_filter.h"
#include "signal/chain_source.h"

namespace zorv {

// xoshiro256** (Blackman and Vigna), seeded through splitmix64: the same numbers on every machine
// and library, which the standard's distributions do not promise.
class BandRandom {
  public:
    explicit BandRandom(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    // Uniform in (0, 1]: never 0, so its logarithm is finite.
    double Uniform();
    // Standard normal, by the Box–Muller transform (two at a time).
    double Gaussian();

  private:
    uint64_t s_[4]{};
    double spare_ = 0;
    bool hasSpare_ = false;
};

// Gaussian noise through the receive filter, at a set power within the filter's band.
class BandNoise : public ChainSource {
  public:
    // powerInBand: the mean square of the noise between the band's edges (full scale 1).
    void Configure(const FilterBand &band, int rate, double powerInBand, uint64_t seed, std::size_t blockFrames);
    void Render(std::span<float> out, uint64_t firstFrame) override;
    double Sigma() const { return sigma_; }

  private:
    ReceiveFilter filter_;
    BandRandom random_;
    std::vector<float> scratch_;
    double sigma_ = 0;
};

// Static crashes: bursts of noise arriving at random (a Poisson process at a rate per second), each
// rising at once and dying away in tens of milliseconds, heard through the receive filter.
class StaticCrashes : public ChainSource {
  public:
    // peakPower: the mean square of a crash at the top of its envelope, as it leaves the filter.
    void Configure(const FilterBand &band, int rate, double perSecond, double peakPower, uint64_t seed,
                   std::size_t blockFrames);
    void Render(std::span<float> out, uint64_t firstFrame) override;

  private:
    void NextArrival();

    ReceiveFilter filter_;
    BandRandom random_;
    std::vector<float> scratch_;
    int rate_ = 48000;
    double perSecond_ = 0;
    double sigma_ = 0;
    double envelope_ = 0;
    double decay_ = 0;
    double untilNext_ = 0; // frames to the next crash
};

} // namespace zorv

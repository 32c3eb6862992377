// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/band_sources.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorv {

namespace {

// Makes the band's noise and static crashes by shaping white Gaussian noise with the receive
// filter. Configure designs the filter and works out the sigma the white noise needs for the
// filtered result to have the power asked for; Render fills a scratch block, filters it and adds
// it to the output. Generator and filter carry their state from one span to the next and the frame
// number is ignored, so spans must be rendered once and in order.
uint64_t SplitMix(uint64_t &x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// k has to lie between 1 and 63, as a shift by 64 is undefined; the callers use 7 and 45.
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// Of a white noise of unit variance at `rate`, the filtered power between the edges is
// 2/rate times the integral of the power response there.
double FilteredPower(const ReceiveFilter &filter, double loHz, double hiHz) {
    // At 48000 Hz a flat 500 Hz passband lets through 500 / 24000, about 0.021 of the power.
    return 2.0 / filter.Rate() * filter.PowerIntegral(loHz, hiHz);
}

} // namespace

// Filling the state through SplitMix keeps it from being all zeros, even for seed 0; from such a
// state the generator would give nothing but zeros.
void BandRandom::Seed(uint64_t seed) {
    uint64_t x = seed;
    for (uint64_t &s : s_)
        s = SplitMix(x);
    // A spare left from the old seed would otherwise be the first normal number of the new one.
    hasSpare_ = false;
}

uint64_t BandRandom::Next() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] is changed below.
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

double BandRandom::Uniform() {
    // The top 53 bits fit a double exactly. Adding 1 makes the range 1 to 2^53, so the result runs
    // from 2^-53 to exactly 1.
    return (static_cast<double>(Next() >> 11) + 1.0) * 0x1.0p-53;
}

double BandRandom::Gaussian() {
    if (hasSpare_) {
        hasSpare_ = false;
        return spare_;
    }
    // Two statements fix which draw is the radius and which the angle. The smallest Uniform bounds
    // the radius at about 8.6.
    const double r = std::sqrt(-2.0 * std::log(Uniform()));
    const double angle = 2.0 * std::numbers::pi * Uniform();
    spare_ = r * std::sin(angle);
    hasSpare_ = true;
    return r * std::cos(angle);
}

void BandNoise::Configure(const FilterBand &band, int rate, double powerInBand, uint64_t seed,
                          std::size_t blockFrames) {
    filter_.Design(band, rate);
    random_.Seed(seed);
    // At least one frame, since Render steps by this size and would not advance with zero.
    scratch_.assign(std::max<std::size_t>(blockFrames, 1), 0.0f);
    const double unit = FilteredPower(filter_, band.LowHz, band.HighHz);
    // For a power of 0.025 and a unit of 500 / 24000, sigma is sqrt(1.2), about 1.1: above full
    // scale before the filter, which takes most of it away.
    sigma_ = unit > 0 && powerInBand > 0 ? std::sqrt(powerInBand / unit) : 0;
}

void BandNoise::Render(std::span<float> out, uint64_t) {
    if (sigma_ <= 0)
        return;
    for (std::size_t at = 0; at < out.size(); at += scratch_.size()) {
        const std::size_t n = std::min(scratch_.size(), out.size() - at);
        const std::span<float> block(scratch_.data(), n);
        for (float &x : block)
            x = static_cast<float>(sigma_ * random_.Gaussian());
        filter_.Process(block);
        for (std::size_t i = 0; i < n; ++i)
            out[at + i] += block[i];
    }
}

void StaticCrashes::Configure(const FilterBand &band, int rate, double perSecond, double peakPower,
                              uint64_t seed, std::size_t blockFrames) {
    filter_.Design(band, rate);
    random_.Seed(seed);
    scratch_.assign(std::max<std::size_t>(blockFrames, 1), 0.0f);
    rate_ = rate;
    perSecond_ = perSecond;
    // Measured up to half the rate and not just between the edges, because peakPower counts all
    // that leaves the filter.
    const double unit = FilteredPower(filter_, 0, rate / 2.0);
    sigma_ = unit > 0 && peakPower > 0 ? std::sqrt(peakPower / unit) : 0;
    envelope_ = 0;
    decay_ = 1;
    if (perSecond_ > 0)
        NextArrival();
}

// Exponential gaps make the arrivals a Poisson process: a draw of 0.5 at 48000 Hz and two a second
// gives 0.693 * 24000, about 16636 frames. perSecond_ must be above zero.
void StaticCrashes::NextArrival() {
    untilNext_ += -std::log(random_.Uniform()) * rate_ / perSecond_;
}

void StaticCrashes::Render(std::span<float> out, uint64_t) {
    if (perSecond_ <= 0 || sigma_ <= 0)
        return;
    for (std::size_t at = 0; at < out.size(); at += scratch_.size()) {
        const std::size_t n = std::min(scratch_.size(), out.size() - at);
        const std::span<float> block(scratch_.data(), n);
        for (float &x : block) {
            // A loop, since a very short gap can put several crashes in one frame. The larger
            // envelope wins, but the newest crash sets the decay.
            while (untilNext_ < 1) {
                // A crash of its own strength (a half to the whole peak) and length (20 to 120 ms).
                envelope_ = std::max(envelope_, 0.5 + 0.5 * random_.Uniform());
                decay_ = std::exp(-1.0 / ((0.02 + 0.1 * random_.Uniform()) * rate_));
                NextArrival();
            }
            untilNext_ -= 1;
            x = envelope_ > 1e-4 ? static_cast<float>(sigma_ * envelope_ * random_.Gaussian()) : 0.0f;
            envelope_ *= decay_;
        }
        // Silent frames are filtered too, so a crash's ringing dies away naturally.
        filter_.Process(block);
        for (std::size_t i = 0; i < n; ++i)
            out[at + i] += block[i];
    }
}

} // namespace zorv

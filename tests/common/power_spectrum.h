// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The power spectrum of rendered samples for the tests, by Welch's method: Hann-windowed segments
// overlapping by half, each through a radix-2 FFT, their powers averaged. A sound's power within a
// band of frequencies is the sum over the band's bins, so two bands compare as powers (dB apart).
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <span>
#include <stdexcept>
#include <vector>

namespace zorv::test {

// In-place radix-2 FFT; the size must be a power of two.
inline void Fft(std::vector<std::complex<double>> &x) {
    const std::size_t n = x.size();
    if (n == 0 || (n & (n - 1)) != 0)
        throw std::invalid_argument("FFT size is not a power of two");
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(len);
        for (std::size_t i = 0; i < n; i += len)
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> w = std::polar(1.0, angle * static_cast<double>(k));
                const std::complex<double> u = x[i + k], v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
            }
    }
}

struct PowerSpectrum {
    std::vector<double> Power; // per bin, 0 .. rate/2
    double BinHz = 0;

    // The power of the bins whose centre lies in [loHz, hiHz].
    double Between(double loHz, double hiHz) const {
        double sum = 0;
        for (std::size_t k = 0; k < Power.size(); ++k) {
            const double f = static_cast<double>(k) * BinHz;
            if (f >= loHz && f <= hiHz)
                sum += Power[k];
        }
        return sum;
    }
    double Total() const { return Between(0, static_cast<double>(Power.size()) * BinHz); }
    // The power farther than `distanceHz` from `hz` on either side.
    double FartherThan(double hz, double distanceHz) const {
        return Total() - Between(hz - distanceHz, hz + distanceHz);
    }
};

inline double Decibels(double powerRatio) {
    return 10 * std::log10(powerRatio);
}

// Welch's estimate over segments of `segment` samples (a power of two). Fewer samples than one
// segment are zero-padded into one.
inline PowerSpectrum Welch(std::span<const float> samples, int rate, std::size_t segment = 4096) {
    std::vector<double> window(segment);
    for (std::size_t i = 0; i < segment; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                         static_cast<double>(segment));
    PowerSpectrum spectrum;
    spectrum.Power.assign(segment / 2 + 1, 0.0);
    spectrum.BinHz = static_cast<double>(rate) / static_cast<double>(segment);
    std::vector<std::complex<double>> x(segment);
    std::size_t segments = 0;
    for (std::size_t start = 0; start == 0 || start + segment <= samples.size(); start += segment / 2) {
        for (std::size_t i = 0; i < segment; ++i)
            x[i] = start + i < samples.size() ? samples[start + i] * window[i] : 0.0;
        Fft(x);
        for (std::size_t k = 0; k < spectrum.Power.size(); ++k)
            spectrum.Power[k] += std::norm(x[k]) * (k == 0 || k == segment / 2 ? 1 : 2);
        ++segments;
    }
    for (double &p : spectrum.Power)
        p /= static_cast<double>(segments);
    return spectrum;
}

} // namespace zorv::test

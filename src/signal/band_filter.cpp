// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/band_filter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace zorv {

namespace {

using std::numbers::pi;

// Below this a state is flushed to zero: a filter fed silence decays into denormal numbers, which
// cost a hundred times a normal one on most processors.
constexpr double Tiny = 1e-25;

} // namespace

FilterBand BandAround(double pitchHz, double bandwidthHz, int rate) {
    const double top = 0.45 * rate;
    FilterBand band;
    band.HighHz = std::clamp(pitchHz + bandwidthHz / 2, LowestBandEdgeHz + 10, top);
    band.LowHz = std::clamp(pitchHz - bandwidthHz / 2, LowestBandEdgeHz, band.HighHz - 10);
    return band;
}

void ReceiveFilter::Design(const FilterBand &band, int rate) {
    band_ = band;
    rate_ = rate;
    const double fs = rate;
    const double k = 2 * fs;
    const double wl = k * std::tan(pi * band.LowHz / fs);
    const double wh = k * std::tan(pi * band.HighHz / fs);
    const double w0sq = wl * wh;
    const double bw = wh - wl;
    // The prototype's poles in the upper half plane (a Butterworth low-pass of four poles), each
    // giving two band-pass poles; each section takes one of them with its conjugate.
    int at = 0;
    for (int i = 0; i < Sections / 2; ++i) {
        const std::complex<double> p = std::polar(1.0, pi * (2.0 * i + Sections + 1) / (2.0 * Sections));
        const std::complex<double> pb = p * bw;
        const std::complex<double> root = std::sqrt(pb * pb - 4.0 * w0sq);
        for (const std::complex<double> s : {(pb + root) / 2.0, (pb - root) / 2.0}) {
            const double re = s.real(), mag2 = std::norm(s);
            const double a0 = k * k - 2 * re * k + mag2;
            Section &section = sections_[static_cast<std::size_t>(at++)];
            section.B0 = bw * k / a0;
            section.B2 = -bw * k / a0;
            section.A1 = (2 * mag2 - 2 * k * k) / a0;
            section.A2 = (k * k + 2 * re * k + mag2) / a0;
        }
    }
    gain_ = 1;
    const double centre = 2 * fs / (2 * pi) * std::atan(std::sqrt(w0sq) / k); // the prewarped centre
    gain_ = 1 / std::sqrt(PowerResponse(centre));
    Reset();
}

void ReceiveFilter::Reset() {
    for (Section &section : sections_)
        section.S1 = section.S2 = 0;
}

void ReceiveFilter::Process(std::span<float> samples) {
    for (float &sample : samples) {
        double x = sample * gain_;
        for (Section &s : sections_) {
            const double y = s.B0 * x + s.S1;
            s.S1 = -s.A1 * y + s.S2;
            s.S2 = s.B2 * x - s.A2 * y;
            x = y;
        }
        sample = static_cast<float>(x);
    }
    for (Section &s : sections_) {
        if (std::abs(s.S1) < Tiny)
            s.S1 = 0;
        if (std::abs(s.S2) < Tiny)
            s.S2 = 0;
    }
}

double ReceiveFilter::PowerResponse(double hz) const {
    const std::complex<double> z1 = std::polar(1.0, -2 * pi * hz / rate_); // z^-1
    std::complex<double> h = gain_;
    for (const Section &s : sections_)
        h *= (s.B0 + s.B2 * z1 * z1) / (1.0 + s.A1 * z1 + s.A2 * z1 * z1);
    return std::norm(h);
}

double ReceiveFilter::PowerIntegral(double loHz, double hiHz) const {
    if (!(hiHz > loHz))
        return 0;
    // Simpson's rule, fine enough for the steepest response (a 100 Hz band at 48 kHz).
    const int steps = 4096;
    const double h = (hiHz - loHz) / steps;
    double sum = PowerResponse(loHz) + PowerResponse(hiHz);
    for (int i = 1; i < steps; ++i)
        sum += PowerResponse(loHz + i * h) * (i % 2 ? 4 : 2);
    return sum * h / 3;
}

} // namespace zorv

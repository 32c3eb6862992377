// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver's filter: a Butterworth band-pass of eight poles (four second-order sections, made
// from the analogue prototype by the band-pass transform and the bilinear transform with its edges
// prewarped), centred on the pitch, its gain 1 at the centre. Its power response is known in closed
// form, so the band noise can be set by the power it really lets through over the band, not by the
// nominal bandwidth.
#include <array>
#include <span>

namespace zorv {

// The lowest edge a band is given: a band wider than twice the pitch starts here instead of below
// zero (it keeps its upper edge, so the pitch stays inside it).
inline constexpr double LowestBandEdgeHz = 50;

struct FilterBand {
    double LowHz = 0;
    double HighHz = 0;
    double Width() const { return HighHz - LowHz; }
};

// The band centred on the pitch, kept between LowestBandEdgeHz and just below half the rate.
FilterBand BandAround(double pitchHz, double bandwidthHz, int rate);

class ReceiveFilter {
  public:
    static constexpr int Sections = 4;

    void Design(const FilterBand &band, int rate);
    // Filters the samples in place, going on from the samples before.
    void Process(std::span<float> samples);
    void Reset();
    // The power response |H|² at a frequency.
    double PowerResponse(double hz) const;
    // The integral of the power response over [loHz, hiHz], in Hz.
    double PowerIntegral(double loHz, double hiHz) const;
    const FilterBand &Band() const { return band_; }
    int Rate() const { return rate_; }

  private:
    struct Section {
        double B0 = 0, B2 = 0, A1 = 0, A2 = 0; // b1 is 0: a zero at DC and one at half the rate
        double S1 = 0, S2 = 0;                 // the transposed direct form's state
    };
    std::array<Section, Sections> sections_{};
    double gain_ = 1;
    FilterBand band_;
    int rate_ = 48000;
};

} // namespace zorv

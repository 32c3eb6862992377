// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The signal chain's effects and mix: the wanted signal (the sounds placed on the timeline, rendered
// into one bus by whoever places them) is faded (QSB), the band's sources are added to it (the noise
// through the receive filter, the other stations, the static), the whole is brought to the master
// volume with headroom, and a limiter keeps every peak inside 16 bits. Band conditions off, the bus
// is left exactly as it is.
//
// Levels: the noise is set at its SNR against the wanted signal's power while the key is down, the
// other stations and the static at their levels against it; the fading's top is the wanted signal's
// own level. When the sum would reach past full scale the whole mix is turned down alike (the
// headroom), so the ratios stay as set; the limiter only catches the rare peak left over.
//
// Configure makes everything (it allocates); Process neither allocates nor locks.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "signal/band_conditions.h"
#include "signal/band_filter.h"
#include "signal/band_qrm.h"
#include "signal/band_sources.h"
#include "signal/chain_source.h"

namespace zorv {

// The highest sample the limiter lets through (of full scale 1): 31130 in 16 bits.
inline constexpr float LimitPeak = 0.95f;

// The fading's gain of the wanted signal at a device frame: 1 at the top of each fade, 1/depth (as
// an amplitude) at its bottom, following a raised cosine in decibels at the fade rate, its phase
// drawn from the seed.
double QsbGain(double depthDb, double rateHz, double phase, uint64_t frame, int rate);

class SignalChain {
  public:
    // Frames the chain works on at a time; a longer span is processed in blocks of this size.
    static constexpr std::size_t BlockFrames = 1024;

    SignalChain();
    ~SignalChain();
    SignalChain(const SignalChain &) = delete;
    SignalChain &operator=(const SignalChain &) = delete;

    // Makes the band for a wanted signal at a device rate. Values out of their ranges are taken at
    // the nearest bound.
    void Configure(const BandConditions &conditions, const WantedSignal &wanted, int rate);
    bool On() const { return conditions_.On; }
    const BandConditions &Conditions() const { return conditions_; }
    const WantedSignal &Wanted() const { return wanted_; }
    int Rate() const { return rate_; }
    const FilterBand &Band() const { return band_; }
    // The other stations on the band, as many as the conditions put there (null for the rest).
    const QrmSource *Station(int i) const { return qrm_[static_cast<std::size_t>(i)].get(); }
    // The gain the whole mix is brought to before the limiter (the headroom times the volume).
    double MixGain() const { return mixGain_; }

    // The band's own level, not the wanted signal's: from device frame `from` on it goes from where
    // it is to full (in) or to nothing (out) along a raised cosine over BandFadeSeconds, so the band
    // never starts or stops with a step. Full from Configure on.
    static constexpr double BandFadeSeconds = 0.01;
    void FadeBand(bool in, uint64_t from);
    // Silent from every frame on until the next fade in.
    void SilenceBand();
    // The band's level at a device frame from the latest fade's start on (0..1; before it, the level
    // that fade started from), and whether it is silent from there on.
    double BandLevel(uint64_t frame) const;
    bool BandSilentFrom(uint64_t frame) const {
        return !fadeIn_ && (fadeStart_ == 0 || frame >= fadeFrom_ + fadeFrames_);
    }
    uint64_t BandFadeFrames() const { return fadeFrames_; }

    // The band around the wanted signal in `bus`, whose first sample is device frame firstFrame.
    // Afterwards every sample is finite, no denormal, and inside ±LimitPeak. Off, nothing changes.
    void Process(std::span<float> bus, uint64_t firstFrame);
    // The same with the wanted signal rendered by sources: out is cleared, each adds itself.
    void Render(std::span<float> out, uint64_t firstFrame, std::span<ChainSource *const> wanted);
    // Render for a sound file, blocks in order from frame 0: the file is the channel open over its
    // frames, so the band fades in from its first frame and out over the BandFadeFrames before
    // endFrame (not known yet: UINT64_MAX; a later block may still tell it).
    void RenderFile(std::span<float> out, uint64_t firstFrame, uint64_t endFrame,
                    std::span<ChainSource *const> wanted);

  private:
    void ProcessBlock(std::span<float> bus, uint64_t firstFrame);

    BandConditions conditions_;
    WantedSignal wanted_;
    int rate_ = 48000;
    FilterBand band_;
    BandNoise noise_;
    StaticCrashes static_;
    std::array<std::unique_ptr<QrmSource>, 3> qrm_;
    ReceiveFilter qrmFilter_;
    std::vector<float> bandBus_, qrmBus_;
    double qsbPhase_ = 0;
    double mixGain_ = 1;
    double limiterGain_ = 1;
    double release_ = 0;
    // The band's fade: from fadeStart_ at fadeFrom_ to full or nothing fadeFrames_ later.
    bool fadeIn_ = true;
    uint64_t fadeFrom_ = 0;
    uint64_t fadeFrames_ = 1;
    double fadeStart_ = 1;
};

// Float samples of full scale 1 to 16 bits: the one place where the chain's samples become the
// integers a file or a device takes. Rounded to the nearest, held inside 16 bits (never wrapped), a
// NaN silence.
void ToDeviceSamples(std::span<const float> in, std::span<int16_t> out);
// And back, exactly: each 16-bit sample over 32768.
void FromDeviceSamples(std::span<const int16_t> in, std::span<float> out);

// The band put around 16-bit samples of the wanted signal in place, through float samples of the
// scratch's size at a time: how a device adds the chain to what it plays.
void AddBand(SignalChain &chain, std::span<int16_t> samples, uint64_t firstFrame, std::span<float> scratch);

} // namespace zorv

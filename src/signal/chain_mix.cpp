// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/chain_mix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorv {

namespace {

// Mixes the wanted signal with the band and keeps the sum within the limit. Configure bounds the
// settings, sets the sources' levels from the wanted tone and derives one gain for headroom and
// volume; it must run before a block is processed, as it sizes the buses. Render and RenderFile
// gather the wanted sources on the bus, while AddBand converts device samples to it; they all go
// through Process, which cuts the bus into blocks for ProcessBlock. Fades, sources and limiter
// keep state between blocks, so frames should follow on from one another.
double Clamp(const BandRange &range, double value) {
    return std::isnan(value) ? range.Min : std::clamp(value, range.Min, range.Max);
}

// For amplitudes: -6 dB is about 0.5. Powers are worked out with db / 10 instead.
double FromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

// The seeds of the sources, apart from one another whatever the user's seed.
enum SeedSalt : uint64_t { NoiseSalt = 0x6e6f697365ULL, StaticSalt = 0x737461746963ULL, QsbSalt = 0x717362ULL,
                        // The low byte is zero, so adding a station's index gives it a seed of its
                        // own.
                        QrmSalt = 0x71726d00ULL };

// The peak of Gaussian noise counted for the headroom: four standard deviations (exceeded by one
// sample in 16000; the limiter takes those).
constexpr double GaussianPeak = 4.0;
// The limiter returns to unity gain with this time constant.
constexpr double ReleaseSeconds = 0.08;

} // namespace

// Depends on the frame number alone, so the size of the blocks does not matter. With a depth of 10
// dB, 0.2 Hz and phase 0, the gain starts at 1, falls to 0.316 after 2.5 seconds and is back at 5.
double QsbGain(double depthDb, double rateHz, double phase, uint64_t frame, int rate) {
    if (depthDb <= 0)
        return 1;
    const double t = static_cast<double>(frame) / rate;
    const double down = 0.5 * (1 - std::cos(2 * std::numbers::pi * rateHz * t + phase));
    return FromDb(-depthDb * down);
}

SignalChain::SignalChain() = default;
SignalChain::~SignalChain() = default;

void SignalChain::Configure(const BandConditions &in, const WantedSignal &wanted, int rate) {
    BandConditions c = in;
    c.SnrDb = Clamp(SnrRange, c.SnrDb);
    c.BandwidthHz = Clamp(BandwidthRange, c.BandwidthHz);
    c.QsbDepthDb = Clamp(QsbDepthRange, c.QsbDepthDb);
    c.QsbRateHz = Clamp(QsbRateRange, c.QsbRateHz);
    c.QrmStations = static_cast<int>(Clamp(QrmStationsRange, c.QrmStations));
    c.QrmLevelDb = Clamp(QrmLevelRange, c.QrmLevelDb);
    c.QrnPerSecond = Clamp(QrnRateRange, c.QrnPerSecond);
    c.QrnLevelDb = Clamp(QrnLevelRange, c.QrnLevelDb);
    c.VolumeDb = Clamp(VolumeRange, c.VolumeDb);
    conditions_ = c;
    wanted_ = wanted;
    // Written as a negation so that a NaN fails it too.
    if (!(wanted_.PitchHz > 0) || !std::isfinite(wanted_.PitchHz))
        wanted_.PitchHz = WantedSignal{}.PitchHz;
    if (!(wanted_.KeyDownRms >= 0) || !std::isfinite(wanted_.KeyDownRms))
        wanted_.KeyDownRms = WantedSignal{}.KeyDownRms;
    wanted_.KeyDownRms = std::min(wanted_.KeyDownRms, 1.0);
    rate_ = rate > 0 ? rate : 48000;
    band_ = BandAround(wanted_.PitchHz, c.BandwidthHz, rate_);
    bandBus_.assign(BlockFrames, 0.0f);

    // The band is set against this power, so a wanted level of 0 silences it. An RMS of 0.5 is a
    // power of 0.25, and at 10 dB SNR the noise gets 0.025.
    const double tonePower = wanted_.KeyDownRms * wanted_.KeyDownRms;
    const double noisePower = c.Noise ? tonePower / std::pow(10.0, c.SnrDb / 10) : 0;
    noise_.Configure(band_, rate_, noisePower, c.Seed ^ NoiseSalt, BlockFrames);
    const double crashPower = tonePower * std::pow(10.0, c.QrnLevelDb / 10);
    static_.Configure(band_, rate_, c.QrnPerSecond, crashPower, c.Seed ^ StaticSalt, BlockFrames);
    // A sine's peak: an RMS of 0.5 gives 0.707. The cap holds it at full scale for an RMS above
    // 0.707.
    const double tonePeak = std::min(1.0, wanted_.KeyDownRms * std::numbers::sqrt2);
    const std::array<QrmStation, 3> stations = QrmStationsFor(c);
    double qrmPeak = 0;
    // Stations fill the array from the front, so an empty qrm_[0] means there are none;
    // ProcessBlock relies on this.
    for (std::size_t i = 0; i < qrm_.size(); ++i) {
        qrm_[i].reset();
        if (static_cast<int>(i) >= c.QrmStations)
            continue;
        const double peak = tonePeak * FromDb(stations[i].LevelDb);
        qrm_[i] = std::make_unique<QrmSource>(stations[i], QrmPitch(wanted_.PitchHz, stations[i].OffsetHz), peak,
                                              rate_, c.Seed ^ (QrmSalt + i));
        qrmPeak += peak;
    }
    // A filter of its own, designed like the noise's, because a filter's state belongs to one
    // stream of samples.
    qrmFilter_.Design(band_, rate_);
    qrmBus_.assign(BlockFrames, 0.0f);
    BandRandom phase(c.Seed ^ QsbSalt);
    qsbPhase_ = 2 * std::numbers::pi * phase.Uniform();

    // The headroom: the wanted signal's peak (a sine's; a square's is its RMS) and the other
    // stations' with the static's and the noise's counted at four standard deviations, all at once.
    const double crashPeak = c.QrnPerSecond > 0 ? GaussianPeak * std::sqrt(crashPower) : 0;
    // With an RMS of 0.5, 10 dB SNR and nothing else on the band, this is 0.707 + 4 * 0.158 =
    // 1.34. The gain then lowers signal and band together, which leaves the SNR as set.
    const double peak = tonePeak + GaussianPeak * std::sqrt(noisePower) + crashPeak + qrmPeak;
    const double headroom = peak > LimitPeak ? LimitPeak / peak : 1.0;
    mixGain_ = headroom * FromDb(c.VolumeDb);
    limiterGain_ = 1;
    release_ = 1 - std::exp(-1.0 / (ReleaseSeconds * rate_));
    // Begins with the band fully in: a fade from 1 to 1 is 1 at whatever frame.
    fadeIn_ = true;
    fadeFrom_ = 0;
    // At least one frame, as BandLevel divides by it.
    fadeFrames_ = std::max<uint64_t>(1, static_cast<uint64_t>(std::lround(BandFadeSeconds * rate_)));
    fadeStart_ = 1;
}

// The level has to be read before the fields are overwritten, as BandLevel works from the fade
// still under way.
void SignalChain::FadeBand(bool in, uint64_t from) {
    // Turned round halfway, it goes on from the level it has reached.
    fadeStart_ = BandLevel(from);
    fadeIn_ = in;
    fadeFrom_ = from;
}

// Cuts the band at once. A FadeBand after it starts from 0.
void SignalChain::SilenceBand() {
    fadeIn_ = false;
    fadeFrom_ = 0;
    fadeStart_ = 0;
}

double SignalChain::BandLevel(uint64_t frame) const {
    const double target = fadeIn_ ? 1 : 0;
    if (frame < fadeFrom_)
        return fadeStart_;
    if (frame >= fadeFrom_ + fadeFrames_)
        return target;
    // Half a cosine, level at both ends so that the fade has no corner to click: a quarter of the
    // way in from silence it is at 0.146, halfway at 0.5.
    const double t = static_cast<double>(frame - fadeFrom_) / static_cast<double>(fadeFrames_);
    return fadeStart_ + (target - fadeStart_) * 0.5 * (1 - std::cos(std::numbers::pi * t));
}

// The bus is cleared first because the sources add to it. Null entries are skipped.
void SignalChain::Render(std::span<float> out, uint64_t firstFrame, std::span<ChainSource *const> wanted) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (ChainSource *source : wanted)
        if (source != nullptr)
            source->Render(out, firstFrame);
    Process(out, firstFrame);
}

void SignalChain::RenderFile(std::span<float> out, uint64_t firstFrame, uint64_t endFrame,
                             std::span<ChainSource *const> wanted) {
    // The first block starts the band from silence, even if an earlier fade left it at another
    // level.
    if (firstFrame == 0) {
        SilenceBand();
        FadeBand(true, 0);
    }
    // The min keeps the unsigned difference from wrapping: a sound of 1000 frames with a fade of
    // 2400 closes from frame 0.
    const uint64_t close = endFrame - std::min(endFrame, fadeFrames_);
    const uint64_t last = firstFrame + out.size();
    // Once the fade out has begun it is left to run; starting it again in each block would stretch
    // it past the end.
    if (!fadeIn_ || close >= last) {
        Render(out, firstFrame, wanted);
        return;
    }
    // The fade out begins inside this block (or at its start, when the end was told late).
    const uint64_t at = std::max(close, firstFrame);
    // The part before the fade must be rendered before FadeBand changes the level. With a fade of
    // 2400 frames and an end at 100000, a block from 97280 gets 320 frames at the old level and
    // fades from 97600.
    const std::size_t before = static_cast<std::size_t>(at - firstFrame);
    Render(out.first(before), firstFrame, wanted);
    FadeBand(false, at);
    Render(out.subspan(before), at, wanted);
}

// When off, the bus keeps its samples exactly, without volume or limiter, and the band's sources
// do not move on.
void SignalChain::Process(std::span<float> bus, uint64_t firstFrame) {
    if (!conditions_.On)
        return;
    // The buses hold BlockFrames samples, so a longer span is taken in pieces.
    for (std::size_t at = 0; at < bus.size(); at += BlockFrames) {
        const std::size_t n = std::min(BlockFrames, bus.size() - at);
        ProcessBlock(bus.subspan(at, n), firstFrame + at);
    }
}

// The order matters: the fade works on the band alone, QSB on the wanted signal alone, and the
// gain and limiter on their sum.
void SignalChain::ProcessBlock(std::span<float> bus, uint64_t firstFrame) {
    const std::span<float> band(bandBus_.data(), bus.size());
    std::fill(band.begin(), band.end(), 0.0f);
    noise_.Render(band, firstFrame);
    static_.Render(band, firstFrame);
    if (qrm_[0]) {
        const std::span<float> qrm(qrmBus_.data(), bus.size());
        std::fill(qrm.begin(), qrm.end(), 0.0f);
        for (const auto &station : qrm_)
            if (station)
                station->Render(qrm, firstFrame);
        // Filtered once, after the stations are summed.
        qrmFilter_.Process(qrm);
        for (std::size_t i = 0; i < bus.size(); ++i)
            band[i] += qrm[i];
    }
    // Skipped where the level is 1 throughout: fading in, and either begun from 1 or already
    // finished.
    if (!fadeIn_ || (fadeStart_ != 1 && firstFrame < fadeFrom_ + fadeFrames_))
        for (std::size_t i = 0; i < bus.size(); ++i)
            band[i] = static_cast<float>(band[i] * BandLevel(firstFrame + i));
    const double depth = conditions_.QsbDepthDb;
    for (std::size_t i = 0; i < bus.size(); ++i) {
        double wanted = bus[i];
        if (depth > 0)
            wanted *= QsbGain(depth, conditions_.QsbRateHz, qsbPhase_, firstFrame + i, rate_);
        double x = (wanted + band[i]) * mixGain_;
        // An infinite sample would drive the limiter's gain to 0 and come out as a NaN.
        if (!std::isfinite(x))
            x = 0;
        // Instant attack: no sample ever leaves the limit; release back towards unity.
        limiterGain_ += (1 - limiterGain_) * release_;
        const double a = std::abs(x) * limiterGain_;
        // The gain drops so that this very sample lands on the limit: a sample of 1.5 gets
        // LimitPeak / 1.5.
        if (a > LimitPeak)
            limiterGain_ = LimitPeak / std::abs(x);
        x *= limiterGain_;
        // Flushes tiny values before they can become denormal floats.
        if (std::abs(x) < 1e-30)
            x = 0;
        bus[i] = static_cast<float>(std::clamp(x, -double{LimitPeak}, double{LimitPeak}));
    }
}

// Full scale is 32768, so 0.5 gives 16384 and -1 gives -32768, while 1 is held at 32767. The clamp
// comes before the cast, which is undefined for values out of range. A sample that is not finite
// becomes 0.
void ToDeviceSamples(std::span<const float> in, std::span<int16_t> out) {
    const std::size_t n = std::min(in.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) {
        const float x = std::isfinite(in[i]) ? in[i] * 32768.0f : 0.0f;
        out[i] = static_cast<int16_t>(std::clamp(std::nearbyint(x), -32768.0f, 32767.0f));
    }
}

// Dividing by a power of two is exact here, so ToDeviceSamples gives back the same integers.
void FromDeviceSamples(std::span<const int16_t> in, std::span<float> out) {
    const std::size_t n = std::min(in.size(), out.size());
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(in[i]) / 32768.0f;
}

void AddBand(SignalChain &chain, std::span<int16_t> samples, uint64_t firstFrame, std::span<float> scratch) {
    // An empty scratch would leave the loop below with a step of zero.
    if (!chain.On() || scratch.empty())
        return;
    for (std::size_t at = 0; at < samples.size(); at += scratch.size()) {
        const std::size_t n = std::min(scratch.size(), samples.size() - at);
        const std::span<float> bus = scratch.first(n);
        const std::span<int16_t> part = samples.subspan(at, n);
        FromDeviceSamples(part, bus);
        // The frame number moves on with the pieces, so fades and QSB run on across them.
        chain.Process(bus, firstFrame + at);
        ToDeviceSamples(bus, part);
    }
}

} // namespace zorv

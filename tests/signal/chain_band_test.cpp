// SPDX-License-Identifier: GPL-3.0-or-later
// The band measured on rendered samples: the receive filter, the noise at its SNR, the fading, the
// static, the seeds, the limiter at the extremes, and a chain that allocates nothing while rendering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "allocation_counter.h"
#include "content/alphabet.h"
#include "signal/band_qrm.h"
#include "signal/chain_mix.h"
#include "power_spectrum.h"

namespace zorv {
namespace {

using test::Decibels;
using test::Welch;

// A tone with the key held down: a sine of the given RMS at the pitch, from device frame 0.
class HeldKey : public ChainSource {
  public:
    HeldKey(double pitchHz, double rms, int rate) : pitch_(pitchHz), amplitude_(rms * std::numbers::sqrt2), rate_(rate) {}
    void Render(std::span<float> out, uint64_t firstFrame) override {
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] += static_cast<float>(
                amplitude_ * std::sin(2 * std::numbers::pi * pitch_ * static_cast<double>(firstFrame + i) / rate_));
    }

  private:
    double pitch_, amplitude_;
    int rate_;
};

BandConditions Quiet() {
    BandConditions c;
    c.On = true;
    c.Noise = false;
    return c;
}

// Renders seconds of the chain around a held key in blocks of `block` frames.
std::vector<float> Render(SignalChain &chain, ChainSource *wanted, double seconds, std::size_t block = 480) {
    std::vector<float> out(static_cast<std::size_t>(seconds * chain.Rate()));
    ChainSource *const sources[] = {wanted};
    for (std::size_t at = 0; at < out.size(); at += block) {
        const std::size_t n = std::min(block, out.size() - at);
        chain.Render(std::span<float>(out).subspan(at, n), at, std::span<ChainSource *const>(sources, wanted ? 1 : 0));
    }
    return out;
}

struct FilterCase {
    double pitch, bandwidth;
    int rate;
};

TEST(ReceiveFilter, PassesItsBandAtUnityAndHalfPowerAtTheEdges) {
    for (const FilterCase c : {FilterCase{600, 100, 48000}, FilterCase{600, 500, 44100},
                               FilterCase{800, 2400, 48000}, FilterCase{1378, 250, 44100}}) {
        SCOPED_TRACE(testing::Message() << c.pitch << " Hz, " << c.bandwidth << " Hz at " << c.rate);
        ReceiveFilter filter;
        const FilterBand band = BandAround(c.pitch, c.bandwidth, c.rate);
        filter.Design(band, c.rate);
        const double centre = (band.LowHz + band.HighHz) / 2;
        EXPECT_NEAR(Decibels(filter.PowerResponse(band.LowHz)), -3.01, 0.05);
        EXPECT_NEAR(Decibels(filter.PowerResponse(band.HighHz)), -3.01, 0.05);
        EXPECT_GT(Decibels(filter.PowerResponse(centre)), -0.5);
        EXPECT_LT(Decibels(filter.PowerResponse(band.HighHz + band.Width())), -24); // eight poles
        // What it lets through measured on samples: a tone at the edge comes out at half power.
        std::vector<float> tone(c.rate);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<float>(std::sin(2 * std::numbers::pi * band.HighHz * i / c.rate));
        filter.Process(tone);
        double power = 0;
        for (std::size_t i = tone.size() / 2; i < tone.size(); ++i)
            power += tone[i] * tone[i];
        EXPECT_NEAR(Decibels(power / (tone.size() / 2) / 0.5), -3.01, 0.1);
    }
}

TEST(ReceiveFilter, ABandWiderThanTwiceThePitchStartsAtTheLowestEdge) {
    const FilterBand band = BandAround(400, 2400, 48000);
    EXPECT_EQ(band.LowHz, LowestBandEdgeHz);
    EXPECT_EQ(band.HighHz, 1600);
}

struct SnrCase {
    double snrDb, bandwidthHz;
    int rate;
};

class NoiseSnr : public testing::TestWithParam<SnrCase> {};

// The tone's power while the key is down against the noise power within the band, measured on a
// minute of the chain's output: the tone's bins stand out of the noise, whose density is taken
// from the rest of the band.
TEST_P(NoiseSnr, IsAsSetWithinHalfADecibel) {
    const SnrCase c = GetParam();
    const double pitch = 650;
    BandConditions conditions;
    conditions.On = true;
    conditions.SnrDb = c.snrDb;
    conditions.BandwidthHz = c.bandwidthHz;
    conditions.Seed = 7;
    SignalChain chain;
    chain.Configure(conditions, WantedSignal{pitch, 0.4}, c.rate);
    HeldKey key(pitch, 0.4, c.rate);
    const std::vector<float> out = Render(chain, &key, 60);

    const auto spectrum = Welch(out, c.rate, 16384);
    const double lo = pitch - c.bandwidthHz / 2, hi = pitch + c.bandwidthHz / 2, near = 12;
    const auto bins = [&](double a, double b) {
        return std::floor(b / spectrum.BinHz) - std::ceil(a / spectrum.BinHz) + 1;
    };
    const double inBand = spectrum.Between(lo, hi), atTone = spectrum.Between(pitch - near, pitch + near);
    const double density = (inBand - atTone) / (bins(lo, hi) - bins(pitch - near, pitch + near));
    const double tone = atTone - density * bins(pitch - near, pitch + near);
    const double noise = density * bins(lo, hi);
    EXPECT_NEAR(Decibels(tone / noise), c.snrDb, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Table, NoiseSnr,
                         testing::Values(SnrCase{-5, 250, 48000}, SnrCase{0, 250, 48000}, SnrCase{10, 250, 48000},
                                         SnrCase{20, 250, 48000}, SnrCase{-5, 500, 48000}, SnrCase{0, 500, 48000},
                                         SnrCase{10, 500, 48000}, SnrCase{20, 500, 44100}),
                         [](const auto &info) {
                             return "snr" + std::to_string(static_cast<int>(info.param.snrDb + 10)) + "m10_bw" +
                                    std::to_string(static_cast<int>(info.param.bandwidthHz)) + "_" +
                                    std::to_string(info.param.rate);
                         });

// The envelope of a held key in decibels, one value per 10 ms.
std::vector<double> EnvelopeDb(const std::vector<float> &out, int rate) {
    const std::size_t window = static_cast<std::size_t>(rate / 100);
    std::vector<double> envelope;
    for (std::size_t at = 0; at + window <= out.size(); at += window) {
        double power = 0;
        for (std::size_t i = at; i < at + window; ++i)
            power += out[i] * out[i];
        envelope.push_back(Decibels(power / window));
    }
    return envelope;
}

// The main fade frequency: upward crossings of the envelope's middle, first to last.
double FadeFrequency(const std::vector<double> &envelopeDb, double framesPerSecond) {
    const auto [lo, hi] = std::minmax_element(envelopeDb.begin(), envelopeDb.end());
    const double middle = (*lo + *hi) / 2;
    std::vector<double> crossings;
    for (std::size_t i = 1; i < envelopeDb.size(); ++i)
        if (envelopeDb[i - 1] < middle && envelopeDb[i] >= middle)
            crossings.push_back(static_cast<double>(i - 1) +
                                (middle - envelopeDb[i - 1]) / (envelopeDb[i] - envelopeDb[i - 1]));
    if (crossings.size() < 2)
        return 0;
    return static_cast<double>(crossings.size() - 1) / ((crossings.back() - crossings.front()) / framesPerSecond);
}

TEST(Qsb, FadesTheWantedSignalByItsDepthAtItsRate) {
    struct Case {
        double depthDb, rateHz;
    };
    for (const Case c : {Case{10, 0.2}, Case{30, 2}, Case{6, 0.05}, Case{20, 1}}) {
        SCOPED_TRACE(testing::Message() << c.depthDb << " dB at " << c.rateHz << " Hz");
        BandConditions conditions = Quiet();
        conditions.QsbDepthDb = c.depthDb;
        conditions.QsbRateHz = c.rateHz;
        SignalChain chain;
        chain.Configure(conditions, WantedSignal{500, 0.5}, 48000);
        HeldKey key(500, 0.5, 48000);
        const std::vector<double> envelope = EnvelopeDb(Render(chain, &key, 60), 48000);
        const auto [lo, hi] = std::minmax_element(envelope.begin(), envelope.end());
        EXPECT_NEAR(*hi - *lo, c.depthDb, 1.0);
        EXPECT_NEAR(FadeFrequency(envelope, 100), c.rateHz, c.rateHz * 0.1);
        // The top of the fade is the wanted signal's own level.
        EXPECT_NEAR(*hi, Decibels(0.25), 0.2);
    }
}

TEST(Qrn, CrashesComeAtTheirRateAndReachTheirLevel) {
    for (const double perSecond : {1.0, 2.5}) {
        SCOPED_TRACE(testing::Message() << perSecond << " a second");
        BandConditions conditions = Quiet();
        conditions.QrnPerSecond = perSecond;
        conditions.QrnLevelDb = -6;
        SignalChain chain;
        chain.Configure(conditions, WantedSignal{600, 0.3}, 48000);
        const std::vector<double> envelope = EnvelopeDb(Render(chain, nullptr, 60), 48000);
        // A crash: the envelope rising through 20 dB below the set peak from below it.
        const double peakDb = Decibels(0.09) - 6;
        int crashes = 0;
        for (std::size_t i = 1; i < envelope.size(); ++i)
            crashes += envelope[i - 1] < peakDb - 20 && envelope[i] >= peakDb - 20;
        EXPECT_NEAR(crashes / 60.0, perSecond, perSecond * 0.3); // a few fall on one another
        const double loudest = *std::max_element(envelope.begin(), envelope.end());
        EXPECT_NEAR(loudest, peakDb, 3); // a 10 ms window at the top of a crash at full strength
    }
}

// The other stations key international Morse: every letter as the international course's
// alphabet file has it, the digits and signs as every course keeps them, nothing for the rest.
TEST(Qrm, StationsKeyTheCodesOfTheInternationalCourse) {
    const AlphabetRead read = LoadAlphabet(ContentFolder(ZORV_BINARY_DIR "/data"), "Eng.txt", CodePage::Windows1252);
    ASSERT_TRUE(read.ok()) << read.message << read.error;
    const AlphabetTables &tables = read.tables;
    for (std::size_t i = 0; i < tables.Alphabet.size(); ++i) {
        const char32_t c = tables.Alphabet[i];
        EXPECT_EQ(Text(InternationalMorse(c)), CodeOf(c, tables)) << static_cast<char>(c);
        if (c >= U'a' && c <= U'z') {
            EXPECT_EQ(Text(InternationalMorse(c - U'a' + U'A')), CodeOf(c, tables)) << "capital " << char(c);
        }
    }
    EXPECT_EQ(tables.Alphabet.size(), 26u + 10u + 8u);
    for (const char32_t c : {U'#', U'\u00E4', U' '})
        EXPECT_TRUE(InternationalMorse(c).empty());
}

TEST(Qrm, StationsAreDrawnInsideTheirRanges) {
    BandConditions conditions;
    conditions.QrmLevelDb = QrmLevelRange.Max;
    for (uint64_t seed = 0; seed < 200; ++seed) {
        conditions.Seed = seed;
        for (const QrmStation &s : QrmStationsFor(conditions)) {
            EXPECT_TRUE(InRange(QrmOffsetRange, std::abs(s.OffsetHz))) << s.OffsetHz;
            EXPECT_TRUE(InRange(QrmWpmRange, s.Wpm)) << s.Wpm;
            EXPECT_TRUE(InRange(QrmLevelRange, s.LevelDb)) << s.LevelDb;
            EXPECT_GE(s.LevelDb, conditions.QrmLevelDb - 4);
        }
    }
    // Near the ends of the keyed tone's range a station goes to the other side of the pitch.
    EXPECT_EQ(QrmPitch(300, -200), 500);
    EXPECT_EQ(QrmPitch(1900, 300), 1600);
    EXPECT_EQ(QrmPitch(600, 250), 850);
}

// The lengths of the marks of a keyed sine in samples: its peak envelope (the greatest |x| over a
// period) against half its top.
std::vector<std::size_t> MarkLengths(const std::vector<float> &out, std::size_t period) {
    std::vector<float> envelope(out.size(), 0.0f);
    for (std::size_t i = 0; i < out.size(); ++i)
        for (std::size_t k = i >= period / 2 ? i - period / 2 : 0; k < std::min(out.size(), i + period / 2 + 1); ++k)
            envelope[i] = std::max(envelope[i], std::abs(out[k]));
    const float half = *std::max_element(envelope.begin(), envelope.end()) / 2;
    std::vector<std::size_t> lengths;
    std::size_t begin = 0;
    for (std::size_t i = 1; i < envelope.size(); ++i) {
        if (envelope[i - 1] < half && envelope[i] >= half)
            begin = i;
        if (envelope[i - 1] >= half && envelope[i] < half && begin > 0)
            lengths.push_back(i - begin);
    }
    return lengths;
}

TEST(Qrm, AStationKeysAtItsPitchAndSpeed) {
    for (const uint64_t seed : {3u, 8u, 21u}) {
        BandConditions conditions = Quiet();
        conditions.QrmStations = 1;
        conditions.BandwidthHz = BandwidthRange.Max;
        conditions.Seed = seed;
        const QrmStation station = QrmStationsFor(conditions)[0];
        const double pitch = QrmPitch(1000, station.OffsetHz);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << pitch << " Hz, " << station.Wpm << " wpm");
        SignalChain chain;
        chain.Configure(conditions, WantedSignal{1000, 0.5}, 48000);
        ASSERT_NE(chain.Station(0), nullptr);
        EXPECT_EQ(chain.Station(1), nullptr);
        const std::vector<float> out = Render(chain, nullptr, 30);
        const auto spectrum = Welch(out, 48000, 16384);
        const auto loudest = std::max_element(spectrum.Power.begin(), spectrum.Power.end()) - spectrum.Power.begin();
        EXPECT_NEAR(loudest * spectrum.BinHz, pitch, spectrum.BinHz);
        std::vector<std::size_t> marks = MarkLengths(out, static_cast<std::size_t>(48000 / pitch) + 1);
        ASSERT_GT(marks.size(), 20u);
        std::sort(marks.begin(), marks.end());
        // The dots: every mark shorter than twice the shortest.
        double sum = 0;
        std::size_t dots = 0;
        for (const std::size_t m : marks)
            if (m < 2 * marks.front())
                sum += static_cast<double>(m), ++dots;
        const double dotSeconds = sum / dots / 48000;
        EXPECT_NEAR(1.2 / dotSeconds, station.Wpm, station.Wpm * 0.05);
    }
}

TEST(Qrm, EveryStationIsHeardAtItsOwnPitch) {
    BandConditions conditions = Quiet();
    conditions.QrmStations = 3;
    conditions.BandwidthHz = BandwidthRange.Max;
    conditions.Seed = 5;
    SignalChain chain;
    chain.Configure(conditions, WantedSignal{1000, 0.5}, 44100);
    const auto spectrum = Welch(Render(chain, nullptr, 30), 44100, 16384);
    const double floor = spectrum.Between(0, 22050) / spectrum.Power.size();
    for (const QrmStation &station : QrmStationsFor(conditions)) {
        const double pitch = QrmPitch(1000, station.OffsetHz);
        EXPECT_GT(Decibels(spectrum.Between(pitch - 3, pitch + 3) / floor), 20) << pitch << " Hz";
    }
}

TEST(Chain, OneSeedReplaysTheSameSamplesWhateverTheBlocks) {
    BandConditions conditions;
    conditions.On = true;
    conditions.SnrDb = 0;
    conditions.QsbDepthDb = 12;
    conditions.QrnPerSecond = 8;
    conditions.QrmStations = 2;
    conditions.Seed = 42;
    const auto render = [&](uint64_t seed, std::size_t block) {
        conditions.Seed = seed;
        SignalChain chain;
        chain.Configure(conditions, WantedSignal{700, 0.5}, 44100);
        HeldKey key(700, 0.5, 44100);
        return Render(chain, &key, 3, block);
    };
    const std::vector<float> first = render(42, 441);
    EXPECT_EQ(render(42, 441), first);
    EXPECT_EQ(render(42, 1777), first); // longer than the chain's own block, and uneven
    EXPECT_EQ(render(42, 1), first);
    const std::vector<float> other = render(43, 441);
    std::size_t same = 0;
    for (std::size_t i = 0; i < first.size(); ++i)
        same += first[i] == other[i];
    EXPECT_LT(same, first.size() / 100);
}

// The band's level: full until told otherwise, a raised cosine over 10 ms, and a fade turned round
// halfway goes on from the level reached rather than jumping.
TEST(Chain, TheBandFadesAlongARaisedCosineAndTurnsRoundFromWhereItIs) {
    BandConditions conditions;
    conditions.On = true;
    SignalChain chain;
    chain.Configure(conditions, WantedSignal{}, 48000);
    ASSERT_EQ(chain.BandFadeFrames(), 480u);
    EXPECT_EQ(chain.BandLevel(0), 1);
    EXPECT_FALSE(chain.BandSilentFrom(1u << 30));
    chain.SilenceBand();
    EXPECT_EQ(chain.BandLevel(0), 0);
    EXPECT_TRUE(chain.BandSilentFrom(0));
    struct Case {
        uint64_t frame;
        double level;
        bool silent;
    };
    const auto expect = [&](std::initializer_list<Case> cases) {
        for (const Case c : cases) {
            SCOPED_TRACE(c.frame);
            EXPECT_NEAR(chain.BandLevel(c.frame), c.level, 1e-9);
            EXPECT_EQ(chain.BandSilentFrom(c.frame), c.silent);
        }
    };
    double step = 0;
    const auto steepest = [&](uint64_t from, uint64_t to) {
        for (uint64_t f = from; f < to; ++f)
            step = std::max(step, std::abs(chain.BandLevel(f + 1) - chain.BandLevel(f)));
    };
    chain.FadeBand(true, 1000);
    expect({{999, 0, false}, {1000, 0, false}, {1120, 0.5 * (1 - std::sqrt(0.5)), false}, {1240, 0.5, false},
            {1480, 1, false}, {9000, 1, false}});
    steepest(990, 1240);
    chain.FadeBand(false, 1240);
    expect({{1240, 0.5, false}, {1480, 0.25, false}, {1719, 0.25 * (1 + std::cos(std::numbers::pi * 479 / 480)), false},
            {1720, 0, true}, {5000, 0, true}});
    steepest(1240, 1730);
    EXPECT_LT(step, 0.004) << "no frame moves the level more than the raised cosine's steepest";
}

TEST(Chain, OffLeavesEverySampleAsItIs) {
    BandConditions conditions;
    conditions.SnrDb = -10;
    conditions.QrnPerSecond = 20;
    SignalChain chain;
    chain.Configure(conditions, WantedSignal{}, 48000); // On is false
    std::vector<float> bus(5000);
    for (std::size_t i = 0; i < bus.size(); ++i)
        bus[i] = static_cast<float>(std::sin(i * 0.1) * 1.3); // past full scale too: untouched
    const std::vector<float> before = bus;
    chain.Process(bus, 0);
    EXPECT_EQ(bus, before);
}

// A square tone, the loudest the engine makes (120 of 128 at the device's gain after a resampler
// that overshoots it by a quarter), with every setting at its loudest.
class LoudSquare : public ChainSource {
  public:
    void Render(std::span<float> out, uint64_t firstFrame) override {
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] += ((firstFrame + i) / 16) % 2 ? 0.95f : -0.95f;
    }
};

TEST(Chain, KeepsEveryPeakInsideSixteenBitsAtTheExtremes) {
    BandConditions conditions;
    conditions.On = true;
    conditions.SnrDb = SnrRange.Min;
    conditions.BandwidthHz = BandwidthRange.Max;
    conditions.QsbDepthDb = QsbDepthRange.Max;
    conditions.QsbRateHz = QsbRateRange.Max;
    conditions.QrmStations = static_cast<int>(QrmStationsRange.Max);
    conditions.QrmLevelDb = QrmLevelRange.Max;
    conditions.QrnPerSecond = QrnRateRange.Max;
    conditions.QrnLevelDb = QrnLevelRange.Max;
    conditions.VolumeDb = VolumeRange.Max;
    for (const double snr : {SnrRange.Min, SnrRange.Max}) {
        conditions.SnrDb = snr;
        SignalChain chain;
        chain.Configure(conditions, WantedSignal{1378, 120.0 / 128 * 0.75}, 48000);
        LoudSquare square;
        std::vector<float> out = Render(chain, &square, 20);
        // A wanted bus that went wrong upstream does not reach the device as a NaN either.
        out[1000] = std::numeric_limits<float>::quiet_NaN();
        out[1001] = std::numeric_limits<float>::infinity();
        out[1002] = 1e-40f;
        chain.Process(std::span<float>(out).subspan(1000, 3), 1000);
        float peak = 0;
        for (const float x : out) {
            ASSERT_TRUE(std::isfinite(x));
            ASSERT_NE(std::fpclassify(x), FP_SUBNORMAL);
            peak = std::max(peak, std::abs(x));
        }
        EXPECT_LE(peak, LimitPeak);
        EXPECT_GT(peak, 0.5f) << "the extremes are loud, not silenced";
        std::vector<int16_t> device(out.size());
        ToDeviceSamples(out, device);
        EXPECT_LE(*std::max_element(device.begin(), device.end()), 31130);
        EXPECT_GE(*std::min_element(device.begin(), device.end()), -31130);
    }
}

TEST(Chain, RendersWithoutAllocating) {
    BandConditions conditions;
    conditions.On = true;
    conditions.QsbDepthDb = 20;
    conditions.QrnPerSecond = 10;
    conditions.QrmStations = 3;
    SignalChain chain;
    chain.Configure(conditions, WantedSignal{600, 0.5}, 48000);
    HeldKey key(600, 0.5, 48000);
    std::vector<float> out(4096);
    ChainSource *const sources[] = {&key};
    EXPECT_EQ(test::AllocationsDuring([&] {
                  for (uint64_t frame = 0; frame < 48000 * 5; frame += out.size())
                      chain.Render(out, frame, sources);
              }),
              0u);
}

TEST(DeviceSamples, RoundTripExactlyAndStayInsideSixteenBits) {
    const std::vector<int16_t> samples{-32768, -1, 0, 1, 12345, 32767};
    std::vector<float> floats(samples.size());
    FromDeviceSamples(samples, floats);
    std::vector<int16_t> back(samples.size());
    ToDeviceSamples(floats, back);
    EXPECT_EQ(back, samples);
    const std::vector<float> wild{2.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f / 32768};
    std::vector<int16_t> held(wild.size());
    ToDeviceSamples(wild, held);
    EXPECT_EQ(held, (std::vector<int16_t>{32767, -32768, 0, 0}));
}

} // namespace
} // namespace zorv

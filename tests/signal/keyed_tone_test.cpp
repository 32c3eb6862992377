// SPDX-License-Identifier: GPL-3.0-or-later
// The keyed tone on its samples: marks and gaps where the speed's formulas put them, the sound
// kept within its band around the pitch, the same samples in any blocks, and 16 bits' precision.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#define ZORV_DEFINE_ALLOCATION_COUNTER
#include "allocation_counter.h"
#include "keying_fixture.h"
#include "signal/keyed_tone.h"
#include "power_spectrum.h"

namespace zorv {
namespace {

// A text keyed and rendered whole, in blocks as a chain pulls them.
struct Rendered {
    std::vector<float> samples;
    int rise = 0;
};

Rendered Render(std::u32string_view text, const KeyingSpeed &speed, int rate,
                const KeyedToneSettings &settings, std::size_t block = 1024) {
    TextCharacters characters(text);
    KeyingTimeline timeline(speed, rate, characters, test::InternationalCode);
    KeyedTone tone(timeline, speed, rate, settings);
    Rendered rendered;
    rendered.rise = tone.RiseSamples();
    std::vector<float> out(block);
    for (uint64_t first = 0; !tone.Finished() || first < tone.EndFrame(); first += block) {
        std::fill(out.begin(), out.end(), 0.0f);
        tone.Render(out, first);
        rendered.samples.insert(rendered.samples.end(), out.begin(), out.end());
    }
    rendered.samples.resize(tone.EndFrame());
    return rendered;
}

// The marks as they sound: a gap is two or more silent samples (a sine is exactly 0 on one sample
// at most), a mark sounds from its first sample to the end of its fall, one rise after its key-up.
std::vector<KeyMark> MarksOf(const std::vector<float> &samples, int rise) {
    std::vector<KeyMark> marks;
    std::size_t i = 0;
    while (i < samples.size()) {
        std::size_t begin = i;
        while (begin + 1 < samples.size() && samples[begin] == 0 && samples[begin + 1] == 0)
            ++begin;
        if (begin + 1 >= samples.size())
            break;
        if (begin > 0 && samples[begin] == 0)
            ++begin; // the last silent sample of the gap
        std::size_t end = begin + 1;
        while (end < samples.size() &&
               !(samples[end] == 0 && (end + 1 == samples.size() || samples[end + 1] == 0)))
            ++end;
        marks.push_back({begin, end - static_cast<std::size_t>(rise)});
        i = end;
    }
    return marks;
}

std::u32string Paris(int words) {
    std::u32string text;
    for (int i = 0; i < words; ++i)
        text += U"PARIS ";
    return text;
}

struct SpeedCase {
    double character, effective;
    int rate;
    friend void PrintTo(const SpeedCase &k, std::ostream *out) {
        *out << k.character << "/" << k.effective << " wpm at " << k.rate << " Hz";
    }
};

class KeyedToneTiming : public ::testing::TestWithParam<SpeedCase> {};

// The pitch (200 pi Hz) is one whose sine is never exactly 0 past the first frame, so silence is
// the gaps.
TEST_P(KeyedToneTiming, ParisTenTimesSoundsAsTheFormulas) {
    const auto [c, s, rate] = GetParam();
    for (const double extra : {0.0, 3.0}) {
        const KeyingSpeed speed{c, s, extra};
        const Rendered rendered = Render(Paris(10), speed, rate, {200 * std::numbers::pi, 5, 0.8});
        const double expectedRise = std::floor(std::min(0.005 * rate, DotSamples(speed, rate) / 3));
        EXPECT_EQ(rendered.rise, expectedRise) << "the rise is 5 ms, at most a third of a dot";
        const double seconds = static_cast<double>(rendered.samples.size()) / rate;
        const double words = 600 / s + 10 * extra * 1.2 / c;
        EXPECT_NEAR(seconds, words, words * 0.001);
        test::ExpectKeyedAsFormulas(MarksOf(rendered.samples, rendered.rise), rendered.samples.size(),
                                    Paris(10), speed, rate);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, KeyedToneTiming,
                         ::testing::Values(SpeedCase{20, 20, 48000}, SpeedCase{20, 15, 44100},
                                           SpeedCase{20, 10, 48000}, SpeedCase{25, 10, 44100},
                                           SpeedCase{25, 4, 48000}, SpeedCase{18, 5, 44100},
                                           SpeedCase{40, 40, 48000}, SpeedCase{100, 100, 44100}),
                         [](const auto &info) {
                             return std::to_string(static_cast<int>(info.param.character)) + "_" +
                                    std::to_string(static_cast<int>(info.param.effective)) + "_at" +
                                    std::to_string(info.param.rate);
                         });

// Random words of random letters and digits, 1 to 7 characters each.
std::u32string RandomText(std::size_t characters, unsigned seed) {
    const std::u32string letters = U"abcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937 random(seed);
    std::u32string text;
    while (text.size() < characters) {
        const int length = std::uniform_int_distribution<int>(1, 7)(random);
        for (int i = 0; i < length; ++i)
            text += letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(random)];
        text += U' ';
    }
    return text;
}

TEST(KeyedTone, KeepsItsPowerAroundThePitch) {
    struct Case {
        double wpm;
        double atLeastDb; // below the power within 250 Hz of the pitch, farther than 500 Hz
    };
    const int rate = 48000;
    const double pitch = 600;
    for (const Case k : {Case{20, 55}, Case{40, 55}, Case{60, 55}, Case{100, 45}}) {
        const KeyingSpeed speed{k.wpm, k.wpm, 0};
        const Rendered rendered =
            Render(RandomText(static_cast<std::size_t>(k.wpm * 6), 7), speed, rate, {pitch, 5, 1});
        const test::PowerSpectrum spectrum = test::Welch(rendered.samples, rate);
        const double near = spectrum.Between(pitch - 250, pitch + 250);
        const double far = spectrum.FartherThan(pitch, 500);
        EXPECT_GE(test::Decibels(near / far), k.atLeastDb) << k.wpm << " wpm";
        RecordProperty("db_below_at_" + std::to_string(static_cast<int>(k.wpm)) + "_wpm",
                       std::to_string(test::Decibels(near / far)));
    }
}

// A square keying (no edges at all) spreads far, so the measure above can tell a keyed tone with
// edges from one without: the fixture's own check.
TEST(KeyedTone, SpectrumTellsHardKeyingFromShaped) {
    const int rate = 48000;
    const KeyingSpeed speed{40, 40, 0};
    std::u32string text = RandomText(200, 3);
    TextCharacters characters(text);
    KeyingTimeline timeline(speed, rate, characters, test::InternationalCode);
    std::vector<float> hard;
    while (const auto mark = timeline.Next()) {
        hard.resize(mark->End, 0.0f);
        for (uint64_t t = mark->Begin; t < mark->End; ++t)
            hard[t] =
                static_cast<float>(std::sin(2 * std::numbers::pi * 600 * static_cast<double>(t) / rate));
    }
    const test::PowerSpectrum spectrum = test::Welch(hard, rate);
    EXPECT_LT(test::Decibels(spectrum.Between(350, 850) / spectrum.FartherThan(600, 500)), 40);
}

TEST(KeyedTone, SameSamplesInAnyBlocksAddedIntoTheSpan) {
    const KeyingSpeed speed{30, 12, 1};
    const int rate = 44100;
    const KeyedToneSettings settings{733, 5, 0.5};
    const std::u32string text = U"cq cq de dl1abc k";
    const Rendered whole = Render(text, speed, rate, settings, 1 << 20);
    for (const std::size_t block : {1, 7, 64, 4096}) {
        const Rendered blocks = Render(text, speed, rate, settings, block);
        ASSERT_EQ(blocks.samples.size(), whole.samples.size());
        for (std::size_t i = 0; i < whole.samples.size(); ++i)
            ASSERT_NEAR(blocks.samples[i], whole.samples[i], 1e-6f) << "block " << block << ", frame " << i;
    }

    // A span asked for again, or an earlier one, renders the same samples, added to what is there.
    TextCharacters characters(text);
    KeyingTimeline timeline(speed, rate, characters, test::InternationalCode);
    KeyedTone tone(timeline, speed, rate, settings);
    std::vector<float> span(3000, 0.25f);
    tone.Render(span, 40000);
    std::vector<float> again(3000, 0.25f), earlier(1000, 0.0f);
    tone.Render(again, 40000);
    tone.Render(earlier, 2000);
    for (std::size_t i = 0; i < span.size(); ++i) {
        ASSERT_NEAR(span[i], 0.25f + whole.samples[40000 + i], 1e-6f) << i;
        ASSERT_NEAR(again[i], span[i], 1e-6f) << i;
    }
    for (std::size_t i = 0; i < earlier.size(); ++i)
        ASSERT_NEAR(earlier[i], whole.samples[2000 + i], 1e-6f) << i;

    // At full level the samples are the sine of the frame, far inside one step of 16 bits.
    const std::vector<KeyMark> marks = MarksOf(whole.samples, whole.rise);
    ASSERT_FALSE(marks.empty());
    double worst = 0;
    for (const KeyMark &mark : marks)
        for (uint64_t t = mark.Begin + static_cast<uint64_t>(whole.rise); t < mark.End; ++t)
            worst =
                std::max(worst, std::abs(whole.samples[t] - 0.5 * std::sin(2 * std::numbers::pi * 733.0 *
                                                                           static_cast<double>(t) / rate)));
    EXPECT_LT(worst, 0.1 / 32767);
}

// Rendering runs on the audio thread: the whole of a text, keyed and rendered, allocates nothing
// once the tone is made.
TEST(KeyedTone, RendersWithoutAllocating) {
    const std::u32string text = RandomText(2000, 11);
    TextCharacters characters(text);
    const KeyingSpeed speed{35, 20, 2};
    KeyingTimeline timeline(speed, 48000, characters, test::InternationalCode);
    KeyedTone tone(timeline, speed, 48000, {});
    std::vector<float> block(512);
    uint64_t first = 0;
    test::InternationalCode(U'a'); // the fixture's tables, read at their first use
    const uint64_t allocations = test::AllocationsDuring([&] {
        for (; !tone.Finished(); first += block.size())
            tone.Render(block, first);
        tone.Render(block, 0); // back to the start
    });
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(first, 48000u * 60) << "the text was rendered";
}

TEST(KeyedTone, RiseIsTheSetOneUpToAThirdOfADot) {
    struct Case {
        double riseMs, wpm;
        int rate, samples;
    };
    for (const Case k : {Case{5, 20, 48000, 240}, Case{5, 100, 48000, 192}, Case{5, 100, 44100, 176},
                         Case{20, 60, 48000, 320}, Case{20, 5, 44100, 882}, Case{1, 100, 44100, 44},
                         // out of its range: at the nearest bound
                         Case{0, 20, 44100, 44}, Case{50, 5, 44100, 882}, Case{-3, 20, 48000, 48},
                         Case{std::numeric_limits<double>::quiet_NaN(), 20, 48000, 48}}) {
        EXPECT_EQ(RiseSamples({600, k.riseMs, 1}, {k.wpm, k.wpm, 0}, k.rate), k.samples)
            << k.riseMs << " ms, " << k.wpm;
    }
}

} // namespace
} // namespace zorv

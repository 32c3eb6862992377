// SPDX-License-Identifier: GPL-3.0-or-later
// The fist figures of keying with known faults, measured from what the decoder took, and the
// sentences that tell them in the course's language.
#include <gtest/gtest.h>

#include "content/program_texts.h"
#include "hand_keying.h"
#include "signal/fist.h"

namespace zorv {
namespace {

using test::HandKeying;
using test::HandTiming;

// Each test keys a text by hand timing, decodes the edges, measures the figures from the elements
// the decoder took, and compares them with values worked out from the timing. Sentences and JSON
// are then built from those figures. The program texts are state shared beyond one test, so a test
// that switches language does it before asking for sentences, and the teardown puts the defaults
// back for the tests that expect English.
class Fist : public ::testing::Test {
  protected:
    void TearDown() override { UseProgramTexts(ProgramTexts{}); }

    // The decoder starts at the speed that was keyed. Each call replaces decoded_, so it holds the
    // text of the latest measurement only.
    FistFigures Measure(const std::u32string &text, const HandTiming &timing, uint32_t seed = 1) {
        HandKeying keying(seed);
        keying.Key(text, timing, tables_);
        Decoder decoder(tables_, timing.wpm);
        decoded_ = test::DecodeAll(decoder, keying.Edges());
        return MeasureFist(decoder.Elements());
    }
    AlphabetTables tables_ = test::EnglishTables();
    std::u32string decoded_;
};

TEST_F(Fist, EvenKeyingIsTheIdealAtItsOwnSpeed) {
    const FistFigures f = Measure(U"paris paris paris", HandTiming{.wpm = 20});
    EXPECT_DOUBLE_EQ(f.unitMs, 60);
    EXPECT_DOUBLE_EQ(f.wpm, 20);
    // PARIS has 10 dots, 4 dashes, 9 gaps inside letters and 4 between them, here three times
    // over. Three words have only two word gaps between them: the end of the text is not counted
    // as one.
    EXPECT_EQ(f.dot.count, 30);
    EXPECT_EQ(f.dash.count, 12);
    EXPECT_EQ(f.elementGap.count, 27);
    EXPECT_EQ(f.charGap.count, 12);
    EXPECT_EQ(f.wordGap.count, 2);
    EXPECT_DOUBLE_EQ(f.wordGap.measuredMs, 420);
    EXPECT_DOUBLE_EQ(f.dashDotRatio, 3);
    EXPECT_NEAR(f.timingErrorPercent, 0, 1e-9);
    EXPECT_EQ(FistSentences(f), (std::vector<std::string>{
                                    "You sent at 20 words per minute; your timing is off by 0 % on average.",
                                    "Every kind of element is within 15 % of its ideal length."}));
}

TEST_F(Fist, ShortCharacterGapsAreToldAsLettersRunningTogether) {
    // 1.8 units between letters: 40 % short. Gaps between characters do not set the unit.
    const FistFigures f = Measure(U"paris paris paris", HandTiming{.wpm = 25, .charGap = 1.8});
    // The letters must still come apart at 1.8 units, or these gaps would not be counted as
    // character gaps at all.
    EXPECT_EQ(Utf8Encode(decoded_), "paris paris paris ");
    EXPECT_DOUBLE_EQ(f.wpm, 25);
    EXPECT_NEAR(f.charGap.ErrorPercent(), -40, 1e-9);
    const std::vector<std::string> sentences = FistSentences(f);
    ASSERT_EQ(sentences.size(), 2u);
    EXPECT_EQ(sentences[1], "Your character gaps are 40 % short: letters run together.");
}

TEST_F(Fist, AHeavyFistHasLongMarksAndShortGapsAgainstTheSpeedItWasSent) {
    // Marks 20 ms longer and gaps 20 ms shorter than at 20 wpm: PARIS has 10 dots, 4 dashes and 9
    // gaps inside its letters, so the unit is (10 x 80 + 4 x 200 + 9 x 40) / 31 = 63.2 ms: dots
    // 27 % long, dashes 5 % long, element gaps 37 % short.
    const FistFigures f =
        Measure(U"paris", HandTiming{.wpm = 20, .dot = 80 / 60.0, .dash = 200 / 60.0, .elementGap = 40 / 60.0});
    EXPECT_NEAR(f.unitMs, 1960.0 / 31, 1e-9);
    EXPECT_NEAR(f.dot.ErrorPercent(), 26.5, 0.1);
    EXPECT_NEAR(f.dash.ErrorPercent(), 5.4, 0.1);
    EXPECT_NEAR(f.elementGap.ErrorPercent(), -36.7, 0.1);
    // 200 / 80 ms: a ratio of two measured lengths, so the shifted unit does not touch it.
    EXPECT_NEAR(f.dashDotRatio, 2.5, 1e-9);
    // 1200 / 63.2 gives 19 wpm. The 24 % agrees with a mean over elements, not kinds: (10 x 26.5 +
    // 4 x 5.4 + 9 x 36.7 + 4 x 5.1) / 27 = 23.6.
    EXPECT_EQ(FistSentences(f), (std::vector<std::string>{
                                    "You sent at 19 words per minute; your timing is off by 24 % on average.",
                                    "Your dots are 27 % long.",
                                    "The gaps inside your letters are 37 % short: the elements run together."}))
        << "the character gaps of 3 x 60 ms, 5 % short against 3 x 63.2, are within what is tolerated";
}

TEST_F(Fist, RandomTimingAveragesOutAndShowsAsTheTimingError) {
    // Each element off by a uniform draw within ±20 %: 10 % off on average.
    const FistFigures f = Measure(U"the quick brown fox jumps over the lazy dog 1234567890", HandTiming{.wpm = 22, .jitter = 0.2}, 7);
    EXPECT_NEAR(f.wpm, 22, 0.5);
    EXPECT_NEAR(f.timingErrorPercent, 10, 1.5);
    // Long and short draws cancel in the signed error of a kind, while the timing error above
    // keeps their size. The bound is loose because the text has only nine word gaps to average.
    for (const FistFigure *figure : {&f.dot, &f.dash, &f.elementGap, &f.charGap, &f.wordGap})
        EXPECT_LT(std::abs(figure->ErrorPercent()), 6);
}

TEST_F(Fist, TooLittleSentIsSaidSoAndTheSentencesComeInTheCoursesLanguage) {
    EXPECT_EQ(FistSentences(Measure(U"ee", HandTiming{})), std::vector<std::string>{"Too little was sent to judge the fist."});
    // Figures with nothing counted must give the same single sentence as two lone dots.
    EXPECT_EQ(FistSentences(FistFigures{}), std::vector<std::string>{"Too little was sent to judge the fist."});
    UseProgramTexts(ReadProgramTexts(ContentFolder(ZORV_SOURCE_DIR "/data"), 2));
    const FistFigures f = Measure(U"paris paris", HandTiming{.wpm = 25, .charGap = 1.8});
    EXPECT_EQ(FistSentences(f).back(),
              "Ihre Pausen zwischen den Zeichen sind 40 % zu kurz: die Buchstaben laufen ineinander.");
    UseProgramTexts(ReadProgramTexts(ContentFolder(ZORV_SOURCE_DIR "/data"), 4));
    // The same figures now read in Turkish: the sentences are looked up when asked for, not when
    // measured. The percent sign stands before the number here, so its place has to come with the
    // language's text.
    EXPECT_EQ(FistSentences(f).back(), "Harf aralarınız %40 kısa: harfler birbirine karışıyor.");
}

TEST_F(Fist, TheJsonHoldsEveryFigureAndTheSentences) {
    const FistFigures f = Measure(U"paris paris", HandTiming{.wpm = 25, .charGap = 1.8});
    // The sentences are passed in by the caller, so one with quotes can show that they are
    // escaped.
    const std::string json = FistJson(f, {"a \"quoted\" text"});
    // At 25 wpm the unit is 48 ms: 1.8 x 48 = 86.4 measured against 3 x 48 = 144 ideal, over four
    // character gaps in each of two words.
    for (const char *part : {"\"wpm\": 25.0", "\"unit_ms\": 48.0", "\"char_gap\": {\"count\": 8, \"ms\": 86.4, "
                             "\"ideal_ms\": 144.0, \"error_percent\": -40.0}",
                             "\"dash_dot_ratio\": 3.0", "\"sentences\": [\"a \\\"quoted\\\" text\"]"})
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
}

} // namespace
} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder follows a hand: generated keying at several speeds with random timing, a speed
// change in mid-text, and what a broken contact or a careless program hands it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "content/program_texts.h"
#include "hand_keying.h"

namespace zorv {
namespace {

using test::DecodeAll;
using test::HandKeying;
using test::HandTiming;

// Words of random letters and digits, 2 to 6 characters each.
std::u32string RandomWords(std::size_t characters, uint32_t seed) {
    const std::u32string pool = U"abcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1), length(2, 6);
    std::u32string text;
    while (text.size() < characters) {
        if (!text.empty())
            text += U' ';
        for (std::size_t n = length(random); n > 0; --n)
            text += pool[pick(random)];
    }
    return text;
}

std::size_t Distance(const std::u32string &a, const std::u32string &b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::u32string Trimmed(std::u32string text) {
    while (!text.empty() && text.back() == U' ')
        text.pop_back();
    return text;
}

// The share of the sent characters after the first three that came out right (blanks count):
// the decoded text is matched from wherever its first three characters end best.
double ShareRightAfterThree(const std::u32string &sent, const std::u32string &decoded) {
    const std::u32string rest = sent.substr(3);
    std::size_t best = rest.size();
    for (std::size_t from = 0; from <= std::min<std::size_t>(8, decoded.size()); ++from)
        best = std::min(best, Distance(rest, decoded.substr(from)));
    return 1.0 - static_cast<double>(best) / static_cast<double>(rest.size());
}

struct Followed {
    std::vector<double> speeds; // one per half of the text
    double jitter;
    uint32_t seed;
    double charGap = 3, wordGap = 7;
};

class DecoderFollows : public ::testing::TestWithParam<Followed> {};

TEST_P(DecoderFollows, NinetyEightPerCentOfTheCharactersAfterTheFirstThree) {
    const Followed &p = GetParam();
    const AlphabetTables tables = test::EnglishTables();
    const std::u32string text = RandomWords(300, p.seed);
    HandKeying keying(p.seed);
    const std::size_t half = text.find(U' ', text.size() / 2);
    for (std::size_t i = 0; i < p.speeds.size(); ++i) {
        const std::size_t from = i == 0 ? 0 : half;
        const std::size_t to = i + 1 == p.speeds.size() ? text.size() : half;
        keying.Key(text.substr(from, to - from), HandTiming{.wpm = p.speeds[i], .jitter = p.jitter, .charGap = p.charGap, .wordGap = p.wordGap}, tables);
    }
    Decoder decoder(tables, 20);
    const std::u32string decoded = Trimmed(DecodeAll(decoder, keying.Edges()));
    const double share = ShareRightAfterThree(text, decoded);
    EXPECT_GE(share, 0.98) << "sent:    " << Utf8Encode(text) << "\ndecoded: " << Utf8Encode(decoded);
    EXPECT_NEAR(decoder.Wpm(), p.speeds.back(), p.speeds.back() * 0.15);
}

INSTANTIATE_TEST_SUITE_P(Table, DecoderFollows,
                         ::testing::Values(Followed{{10}, 0.2, 1}, Followed{{20}, 0.2, 2}, Followed{{30}, 0.2, 3},
                                           Followed{{40}, 0.2, 4}, Followed{{15, 25}, 0.2, 5},
                                           Followed{{25, 15}, 0.2, 6}, Followed{{20, 30}, 0.2, 7},
                                           Followed{{30, 20}, 0.2, 8}, Followed{{15, 25}, 0.2, 9},
                                           Followed{{15, 25}, 0.2, 10},
                                           // Slowing down: dots taken for lone dashes once taught a
                                           // unit a third too short.
                                           Followed{{25, 15}, 0.2, 5},
                                           // Letters run together, or spaced widely.
                                           Followed{{20}, 0.1, 11, 1.8, 5}, Followed{{20}, 0.2, 12, 5, 11}),
                         [](const auto &info) {
                             std::string name;
                             for (double s : info.param.speeds)
                                 name += std::to_string(static_cast<int>(s)) + "wpm_";
                             if (info.param.charGap != 3)
                                 name += "gaps" + std::to_string(static_cast<int>(info.param.charGap * 10)) + "_";
                             return name + "seed" + std::to_string(info.param.seed);
                         });

TEST(Decoder, GivesEachCharacterOnceItsGapIsLongEnoughWithoutWaitingForTheNextMark) {
    const AlphabetTables tables = test::EnglishTables();
    HandKeying keying;
    keying.Key(U"cq", HandTiming{.wpm = 20}, tables);
    Decoder decoder(tables, 20);
    for (const KeyEdge &e : keying.Edges())
        decoder.Key(e);
    EXPECT_EQ(Utf8Encode(decoder.TakeText()), "c") << "the gap before q ended c";
    decoder.Idle(keying.End() + 1.5 * 60);
    EXPECT_EQ(decoder.TakeText(), U"") << "one and a half units after q it may still go on";
    decoder.Idle(keying.End() + 2 * 60);
    EXPECT_EQ(decoder.TakeText(), U"q");
    decoder.Idle(keying.End() + 7 * 60);
    EXPECT_EQ(decoder.TakeText(), U" ") << "a word gap gives one blank";
    decoder.Idle(keying.End() + 600000);
    EXPECT_EQ(decoder.TakeText(), U"") << "a long pause no more";
}

TEST(Decoder, ShowsAPatternOfNoCharacterAsItsDotsAndDashesUnlessAGapThatStandsOutDividesIt) {
    const AlphabetTables tables = test::EnglishTables();
    struct Case {
        std::vector<double> marks, gaps; // ms at 20 wpm
        const char *shown;
    };
    const Case cases[] = {
        // ..-- is no character of the international alphabet (it is the German ü).
        {{60, 60, 180, 180}, {60, 60, 60}, "<..-->"},
        // The first gap half as long again: e and w run together.
        {{60, 60, 180, 180}, {100, 60, 60}, "ew"},
        // Divided where the gap stands out, wherever that is: u and t.
        {{60, 60, 180, 180}, {60, 60, 100}, "ut"},
        // Fifteen marks: more than any character, shown cut.
        {std::vector<double>(15, 60), std::vector<double>(14, 60), "<............\u2026>"},
    };
    for (const Case &c : cases) {
        Decoder decoder(tables, 20);
        double t = 0;
        for (std::size_t i = 0; i < c.marks.size(); ++i) {
            decoder.Key({t, true});
            t += c.marks[i];
            decoder.Key({t, false});
            t += i < c.gaps.size() ? c.gaps[i] : 0;
        }
        decoder.Idle(t + 150);
        EXPECT_EQ(Utf8Encode(decoder.TakeText()), c.shown);
    }
}

TEST(Decoder, AKeyHeldForMinutesEndsTheCharacterAsAHoldAndTeachesNothing) {
    const AlphabetTables tables = test::EnglishTables();
    Decoder decoder(tables, 20);
    HandKeying keying;
    keying.Key(U"e", HandTiming{.wpm = 20}, tables);
    for (const KeyEdge &e : keying.Edges())
        decoder.Key(e);
    const double down = keying.End() + 180;
    decoder.Key({down, true});
    for (double t = down; t < down + 180000; t += 10)
        decoder.Idle(t); // a window ticking while the key stays down for three minutes
    EXPECT_EQ(Utf8Encode(decoder.TakeText()), "e<hold>") << "said once, while the key is still down";
    decoder.Key({down + 180000, false});
    EXPECT_NEAR(decoder.Wpm(), 20, 1) << "the hold is no dash";
    HandKeying after;
    after.Key(U"a", HandTiming{.wpm = 20}, tables);
    for (KeyEdge e : after.Edges())
        e.ms += down + 180000 + 1000, decoder.Key(e);
    decoder.Idle(down + 400000);
    EXPECT_EQ(Utf8Encode(decoder.TakeText()), " a ");
}

TEST(Decoder, MarksWithoutEndAreCutAndBoundedSoSqueezedPaddlesForMinutesDoNotGrowIt) {
    const AlphabetTables tables = test::EnglishTables();
    Decoder decoder(tables, 20);
    Keyer keyer(KeyerMode::IambicB, 20);
    keyer.Input(KeyInput::Dot, true, 0);
    keyer.Input(KeyInput::Dash, true, 0);
    std::size_t edges = 0;
    for (double t = 0; t <= 5 * 60000; t += 20) {
        keyer.RunTo(t);
        for (const KeyEdge &e : keyer.TakeEdges())
            decoder.Key(e), ++edges;
        decoder.Idle(t);
    }
    EXPECT_GT(edges, 3000u); // a dot and a dash with their spaces in 360 ms
    EXPECT_EQ(decoder.TakeText(), U"") << "an endless character is not given while it goes on";
    keyer.Input(KeyInput::Dot, false, 5 * 60000 + 1);
    keyer.Input(KeyInput::Dash, false, 5 * 60000 + 1);
    keyer.RunTo(5 * 60000 + 1000);
    for (const KeyEdge &e : keyer.TakeEdges())
        decoder.Key(e);
    decoder.Idle(6 * 60000);
    const std::string text = Utf8Encode(decoder.TakeText());
    EXPECT_EQ(text.rfind("<.-.-", 0), 0u) << text;
    EXPECT_NE(text.find("\u2026>"), std::string::npos) << text;
    EXPECT_LE(decoder.Elements().size(), Decoder::ElementLogSize);
}

TEST(Decoder, EdgesOutOfOrderOrRepeatedNeitherHangNorBreakWhatFollows) {
    const AlphabetTables tables = test::EnglishTables();
    Decoder decoder(tables, 20);
    decoder.Key({1000, false});        // an up with no down
    decoder.Key({1000, true});
    decoder.Key({1010, true});         // a second down
    decoder.Key({900, false});         // stamped in the past: at once
    decoder.Key({std::nan(""), true}); // no time at all
    decoder.Idle(-5);
    decoder.Idle(5000);
    EXPECT_EQ(Utf8Encode(decoder.TakeText()), "e ");
    HandKeying keying;
    keying.Key(U"paris", HandTiming{.wpm = 20}, tables);
    for (KeyEdge e : keying.Edges())
        e.ms += 10000, decoder.Key(e);
    decoder.Idle(30000);
    EXPECT_EQ(Utf8Encode(decoder.TakeText()), "paris ");
}

TEST(Decoder, KeepsTheCoursesAlphabet) {
    const AlphabetTables russian =
        LoadAlphabet(ContentFolder(ZORV_SOURCE_DIR "/data"), "Rus.txt", CodePage::Windows1251).tables;
    HandKeying keying;
    keying.Key(U"мир тебе", HandTiming{.wpm = 18, .jitter = 0.1}, russian);
    Decoder decoder(russian, 18);
    EXPECT_EQ(Utf8Encode(Trimmed(DecodeAll(decoder, keying.Edges()))), "мир тебе");
}

} // namespace
} // namespace zorv

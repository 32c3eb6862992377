// SPDX-License-Identifier: GPL-3.0-or-later
// One practice attempt: the speed each item is sent at, each answer's score, what the record keeps.
#include <gtest/gtest.h>

#include "training/practice_session.h"

using namespace zorv;

// Drives PracticeSession through whole attempts, one answer at a time, and checks the result of
// each answer and the entry made at the end. The session holds the current item, the speed and the
// results so far, so the steps of a test depend on those before them: an answer sets the speed at
// which the next item is sent. Callsigns, words, QTC lines, texts and instant recognition run
// through the same calls but score by different rules. The last tests cover the mode table, the
// limits on the number of items and the marked difference between sent and typed text.
TEST(PracticeSession, ACallsignAttemptMovesTheSpeedAndScoresEachCall) {
    PracticeSession session(PracticeModeRowOf(PracticeMode::Callsigns),
                            {U"dl1abc", U"k1ab", U"g3xyz", U"ua3aaa/p", U"ve2ab"}, 20, false);
    struct Step {
        Text typed;
        bool repeat;
        // `wpm` is the speed the item is sent at and `after` the speed it leads to. Points use the
        // first, at five characters a word: 22 wpm is 110 characters a minute, so "k1ab" earns 2 ×
        // 4 × 110 = 880.
        int wpm, points, errors, after;
    } steps[] = {
        {U"dl1abc", false, 20, 2 * 6 * 100, 0, 22},
        {U"K1AB", false, 22, 2 * 4 * 110, 0, 24},
        {U"g3xyy", false, 24, 2 * 4 * 120, 1, 22},
        {U"ua3aaa/p", true, 22, 2 * 8 * 110 / 2, 0, 24}, // repeated with F6: half
        {U"ve3ac", false, 24, 2 * 3 * 120, 2, 22},
    };
    int total = 0;
    for (const Step &s : steps) {
        ASSERT_EQ(session.CurrentWpm(), s.wpm);
        // Repeat must come before the answer it applies to. It marks that item only: the fifth
        // step is not repeated and scores in full.
        if (s.repeat)
            session.Repeat();
        auto result = session.Answer(s.typed, 350);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Item.Score, s.points);
        EXPECT_EQ(result->Item.Errors, s.errors);
        EXPECT_EQ(result->Item.Repeated, s.repeat);
        EXPECT_EQ(result->WpmAfter, s.after);
        total += s.points;
    }
    EXPECT_TRUE(session.Done());
    EXPECT_FALSE(session.Answer(U"more", 0));
    PracticeAttemptEntry entry = session.Entry(1000, "international", "start=20");
    EXPECT_TRUE(entry.Finished);
    EXPECT_EQ(entry.Score, total);
    EXPECT_EQ(entry.Mode, "callsigns");
    ASSERT_EQ(entry.Items.size(), 5u);
    EXPECT_EQ(entry.Items[2].Copied, U"g3xyy");
    // Errors are counted on the character that was sent, not the one typed: "g3xyy" for "g3xyz"
    // counts against z, and "ve3ac" for "ve2ab" against 2 and b.
    EXPECT_EQ(entry.ErrorsPerChar, (std::vector<std::pair<char32_t, int>>{{U'z', 1}, {U'2', 1}, {U'b', 1}}));
}

TEST(PracticeSession, ABlankAnswerIsRefusedAndAHalfAttemptIsMarkedSo) {
    PracticeSession session(PracticeModeRowOf(PracticeMode::Words), {U"the", U"of", U"and"}, 15, false);
    EXPECT_FALSE(session.Answer(U"", 0));
    EXPECT_FALSE(session.Answer(U"  \t", 0));
    // A refused answer leaves the session on the same item, so a stray Enter costs nothing.
    EXPECT_EQ(session.ItemNo(), 1);
    ASSERT_TRUE(session.Answer(U"the", 0));
    EXPECT_EQ(session.CurrentWpm(), 16);
    ASSERT_TRUE(session.Answer(U"or", 0));
    EXPECT_EQ(session.CurrentWpm(), 15);
    // An entry can be made before the last item is answered. It then holds the two answered words
    // and is not marked as finished.
    PracticeAttemptEntry entry = session.Entry(5, "german", "");
    EXPECT_FALSE(entry.Finished);
    EXPECT_EQ(entry.Score, 1);
    EXPECT_EQ(entry.Items.size(), 2u);
}

// Instant recognition with the answer said: a key in time scores, a late one is kept as typed with
// its reaction but counts as not recognised, and an item nobody answered as missed; the late and
// the missed characters count one error each, as a wrong one does.
TEST(PracticeSession, ALateAnswerAndAMissedItemCountAsNotRecognised) {
    PracticeSession session(PracticeModeRowOf(PracticeMode::Instant), {U"a", U"b", U"c", U"d", U"e"}, 30,
                            false);
    struct Step {
        Text typed; // nothing: no answer came
        bool late;
        bool right;
        // A reaction of -1 stands for no answer. "b" shows what lateness does: the right character
        // typed too late still scores 0 and counts one error.
        int score, errors, reaction;
    } steps[] = {
        {U"a", false, true, 1, 0, 250}, {U"b", true, false, 0, 1, 2400}, {U"x", true, false, 0, 1, 2600},
        {U"", false, false, 0, 1, -1},  {U"t", false, false, 0, 1, 400},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.typed.empty() ? "none" : std::string(1, static_cast<char>(s.typed[0])));
        // An empty text cannot go through Answer, which refuses blanks; Unanswered is the call
        // that moves on from a missed item.
        std::optional<PracticeResult> r =
            s.typed.empty() ? session.Unanswered() : session.Answer(s.typed, s.reaction, s.late);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Right, s.right);
        EXPECT_EQ(r->Item.Score, s.score);
        EXPECT_EQ(r->Item.Errors, s.errors);
        EXPECT_EQ(r->Item.Copied, s.typed);
        EXPECT_EQ(r->Item.ReactionMs, s.reaction);
    }
    EXPECT_FALSE(session.Unanswered()) << "the attempt is done";
    const PracticeAttemptEntry entry = session.Entry(0, "international", "");
    EXPECT_EQ(entry.Score, 1);
    EXPECT_EQ(entry.ErrorsPerChar,
              (std::vector<std::pair<char32_t, int>>{{U'b', 1}, {U'c', 1}, {U'd', 1}, {U'e', 1}}));
}

TEST(PracticeSession, TheItemsPerAttemptStayInTheModesRange) {
    struct Case {
        PracticeMode mode;
        // Wanted counts are pulled into the range of the mode: words run from 5 to 200 and QTC
        // lines from 5 to 50. Contacts and texts give 0, since their length is not set by a count.
        int wanted, items;
    } cases[] = {
        {PracticeMode::Words, 1, 5},       {PracticeMode::Words, 40, 40}, {PracticeMode::Words, 999, 200},
        {PracticeMode::Callsigns, 50, 50}, {PracticeMode::Qtc, 3, 5},     {PracticeMode::Qtc, 60, 50},
        {PracticeMode::Instant, 500, 500}, {PracticeMode::Qso, 30, 0},    {PracticeMode::Text, 30, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PracticeItemCount(PracticeModeRowOf(c.mode), c.wanted), c.items)
            << PracticeModeRowOf(c.mode).Name << " " << c.wanted;
}

TEST(PracticeSession, AFixedSpeedStaysAndEachModeScoresByItsRule) {
    PracticeSession words(PracticeModeRowOf(PracticeMode::Words), {U"the", U"of"}, 15, true);
    words.Answer(U"thx", 0);
    // At a speed that is not fixed, this wrong word would have brought 15 down to 14.
    EXPECT_EQ(words.CurrentWpm(), 15);

    PracticeSession qtc(PracticeModeRowOf(PracticeMode::Qtc), {U"0915 dl1abc 056"}, 25, false);
    auto line = qtc.Answer(U"0915 dl1abd 56", 0);
    ASSERT_TRUE(line);
    // One point for each right field: the time and the number count, as "56" stands for "056", and
    // the call does not. The wrong call is one error.
    EXPECT_EQ(line->Item.Score, 2);
    EXPECT_EQ(line->Item.Errors, 1);
    // The speed is not fixed here, yet it stays after an answer with a mistake.
    EXPECT_EQ(qtc.CurrentWpm(), 25);

    PracticeSession text(PracticeModeRowOf(PracticeMode::Text), {U"cq de dl1abc"}, 18, false);
    auto copy = text.Answer(U"cq de dl1bc", 0);
    ASSERT_TRUE(copy);
    // Blanks earn nothing: "cq de dl1abc" has 10 characters without them, and the missing "a"
    // leaves 9.
    EXPECT_EQ(copy->Item.Score, 9);
    EXPECT_EQ(copy->Item.Errors, 1);
    EXPECT_FALSE(copy->Right);
}

TEST(PracticeSession, ModesAreFoundByTheirNames) {
    EXPECT_EQ(PracticeModeOf("callsigns"), PracticeMode::Callsigns);
    EXPECT_EQ(PracticeModeOf("WORDS"), PracticeMode::Words);
    EXPECT_EQ(PracticeModeOf("instant"), PracticeMode::Instant);
    // The start of a name is not enough, though letter case does not matter.
    EXPECT_EQ(PracticeModeOf("call"), std::nullopt);
    EXPECT_EQ(PracticeModeOf(""), std::nullopt);
    EXPECT_EQ(PracticeModeNames(), "words, callsigns, qso, qtc, text, instant");
    // Compares addresses, so each row must be found by its own mode; two rows with the same mode
    // would fail here.
    for (const PracticeModeRow &row : PracticeModes)
        EXPECT_EQ(&PracticeModeRowOf(row.Mode), &row);
}

TEST(PracticeSession, TheDifferenceMarksEachMistakeInPlace) {
    struct Case {
        // A mistake is shown as [sent→typed], with nothing before the arrow for an extra character
        // and nothing after it for a missed one. Swapped digits give two marks: "065" for "056" is
        // 0[5→6][6→5].
        Text sent, typed, marked;
    } cases[] = {
        {U"dl1abc", U"dl1abc", U"dl1abc"},
        {U"dl1abc", U"DL1ABD", U"dl1ab[c→d]"},
        {U"dl1abc", U"dl1ab", U"dl1ab[c→]"},
        {U"k1ab", U"k1abx", U"k1ab[→x]"},
        {U"0915 dl1abc 056", U"0915 dl1abc 065", U"0915 dl1abc 0[5→6][6→5]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MarkedDifference(c.sent, c.typed), c.marked);
}

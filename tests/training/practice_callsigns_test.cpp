// SPDX-License-Identifier: GPL-3.0-or-later
// Callsigns: made from the prefix table or the learner's list, their score and the speed after each.
#include <gtest/gtest.h>

#include <map>

#include "content/callsign_prefixes.h"
#include "practice_fixture.h"
#include "training/practice_callsigns.h"
#include "training/practice_speed.h"

using namespace zorv;

namespace {

// Checks the calls a CallsignSource hands out, the points a typed copy of a call earns, and the
// speed that follows an answer. The generator tests draw calls from fixed seeds, so counts and
// formats come out the same on each run. FollowsTheTable takes a finished call apart again and
// looks for its pieces in the prefix table, without relying on how the source built it. The list
// test compares whole calls, and scoring and speed are checked by tables of cases whose expected
// numbers are written out.
PrefixTable ShippedPrefixes() {
    return ParsePrefixTable(test::ShippedList(CallsignPrefixesFileName));
}

// Whether `call` is a prefix of some country, a digit and a suffix of one of that country's
// lengths, with "/p" or "/mm" or nothing after it; all in the course's spelling.
bool FollowsTheTable(const Text &call, const PrefixTable &table, const PracticeAlphabet &alphabet, Text &sign) {
    // Takes the sign off first, then tries each prefix until one leaves a digit and a suffix of an
    // allowed length. `sign` gets the Latin form, or stays empty, even when the result is false.
    Text body = call;
    sign.clear();
    // The ending is compared in the course's spelling but reported in Latin, so one set of keys
    // counts the signs of all four courses. Only one sign is taken off: a second would leave a "/"
    // in the suffix and fail the check below.
    for (const Text latin : {U"/MM", U"/P"}) {
        Text ending = *SpellInCourse(latin, alphabet);
        if (body.ends_with(ending)) {
            sign = latin;
            body.resize(body.size() - ending.size());
            break;
        }
    }
    for (const PrefixBlock &block : table.Blocks)
        for (const Text &prefix : block.Prefixes) {
            Text spelt = *SpellInCourse(prefix, alphabet);
            // Room is needed for the digit and at least one suffix letter. With the prefix "dl",
            // "dl1" has 3 characters where 4 are needed and is passed over; without this, a body
            // equal to the prefix would make substr throw.
            if (!body.starts_with(spelt) || body.size() < spelt.size() + 2)
                continue;
            // The digit must follow the prefix directly. If it doesn't, the search goes on,
            // because a longer or shorter prefix may still fit the same call.
            char32_t digit = body[spelt.size()];
            Text suffix = body.substr(spelt.size() + 1);
            bool letters = true;
            for (char32_t c : suffix)
                letters = letters && !(c >= U'0' && c <= U'9') && c != U'/';
            int length = static_cast<int>(suffix.size());
            // The suffix length is looked up in the block the prefix came from, so a length that
            // only another country allows does not count.
            if (digit >= U'0' && digit <= U'9' && letters &&
                std::find(block.SuffixLengths.begin(), block.SuffixLengths.end(), length) != block.SuffixLengths.end())
                return true;
        }
    return false;
}

} // namespace

TEST(PracticeCallsigns, GeneratedCallsFollowThePrefixTableInEveryCourse) {
    const PrefixTable table = ShippedPrefixes();
    for (int course : {1, 2, 3, 4}) {
        SCOPED_TRACE(course);
        const PracticeAlphabet alphabet = test::ShippedPracticeCourse(course).Alphabet;
        CallsignSource source = CallsignSource::Generated(table, alphabet, {});
        ASSERT_TRUE(source.Usable());
        // Seeded anew for each course, so one course's counts do not depend on the courses before
        // it.
        SeededRandomSource random(11);
        std::map<Text, int> signs;
        std::map<std::size_t, int> prefixLengths;
        for (int i = 0; i < 3000; ++i) {
            Text call = source.Next(random), sign;
            ASSERT_TRUE(AllIn(call, alphabet.Chars));
            ASSERT_TRUE(FollowsTheTable(call, table, alphabet, sign)) << i;
            ++signs[sign];
        }
        // About 1 in 10 portable and 1 in 30 maritime mobile.
        EXPECT_NEAR(signs[U"/P"], 300, 60);
        // 3000 calls at 1 in 30 give 100, and 65 to 135 pass; for "/P" the range is 240 to 360. A
        // change in how the source uses its random numbers can move these counts.
        EXPECT_NEAR(signs[U"/MM"], 100, 35);
    }
}

TEST(PracticeCallsigns, ASeedMakesTheSameCallsAndTheFormatsVary) {
    const PracticeAlphabet alphabet = test::ShippedPracticeCourse(1).Alphabet;
    CallsignSource source = CallsignSource::Generated(ShippedPrefixes(), alphabet, {});
    // Both random sources feed the same CallsignSource in turn, so equal calls also show that no
    // call depends on the ones made before it.
    SeededRandomSource a(5), b(5);
    std::set<std::pair<std::size_t, std::size_t>> formats; // prefix letters before the digit × suffix
    for (int i = 0; i < 500; ++i) {
        Text call = source.Next(a);
        ASSERT_EQ(call, source.Next(b));
        // Without this cut, "dl1abc/p" would count as a suffix of five. When there is no "/", find
        // gives npos and substr keeps the whole call.
        call = call.substr(0, call.find(U'/'));
        // The last digit is the one that parts prefix and suffix, since a prefix may hold a digit
        // too. In "dl1abc" it stands at index 2, which is also the prefix length, and 6 - 2 - 1
        // leaves a suffix of 3.
        std::size_t digit = call.find_last_of(U"0123456789");
        formats.insert({digit, call.size() - digit - 1});
    }
    for (auto format : {std::pair<std::size_t, std::size_t>{1, 2}, {1, 3}, {2, 2}, {2, 3}, {2, 1}})
        EXPECT_TRUE(formats.count(format)) << format.first << "x" << format.second;
}

TEST(PracticeCallsigns, OnlyLearnedCharactersAndWhyNoCallCanBeMade) {
    test::PracticeCourse course = test::ShippedPracticeCourse(1);
    const PrefixTable table = ShippedPrefixes();
    // Lesson 2 has no digit: no call can be made, and the window says why.
    EXPECT_EQ(CallsignSource::Generated(table, course.Alphabet, LearnedChars(course.Order, 2)).Lack(),
              CallsignLack::NoDigit);
    // Digits alone are not enough either, and the reason given is a different one.
    EXPECT_EQ(CallsignSource::Generated(table, course.Alphabet, U"12345").Lack(), CallsignLack::NoLetter);
    // The first digit lesson: every letter and five digits, no "/" yet.
    const Text learned = LearnedChars(course.Order, 8);
    CallsignSource source = CallsignSource::Generated(table, course.Alphabet, learned);
    ASSERT_TRUE(source.Usable());
    SeededRandomSource random(2);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(AllIn(source.Next(random), learned));
    // A few letters and digits: only the prefixes spelt in them are used.
    source = CallsignSource::Generated(table, course.Alphabet, U"gkw1");
    ASSERT_TRUE(source.Usable());
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(AllIn(source.Next(random), U"gkw1"));
}

TEST(PracticeCallsigns, TheLearnersListKeepsWhatTheCourseCanSend) {
    const PracticeAlphabet russian = test::ShippedPracticeCourse(3).Alphabet;
    // Three entries can be sent, one of them already in Cyrillic. "DL#1" and "É1AB" hold a
    // character without a code in this course, so they are dropped whole and counted as skipped.
    CallsignSource source =
        CallsignSource::FromList({U"UA3ABC", U"дл1абц", U"R7AA/P", U"DL#1", U"É1AB"}, russian, {});
    ASSERT_TRUE(source.Usable());
    EXPECT_EQ(source.Skipped(), 2);
    SeededRandomSource random(1);
    std::set<Text> calls;
    for (int i = 0; i < 100; ++i)
        calls.insert(source.Next(random));
    EXPECT_EQ(calls, (std::set<Text>{U"уа3абц", U"дл1абц", U"р7аа/п"}));
    // A list with nothing sendable and an empty list give the same reason.
    EXPECT_EQ(CallsignSource::FromList({U"DL#1"}, russian, {}).Lack(), CallsignLack::NoCall);
    EXPECT_EQ(CallsignSource::FromList({}, russian, {}).Lack(), CallsignLack::NoCall);
}

TEST(PracticeCallsigns, ScoreOfRightWrongAndRepeatedCalls) {
    struct Case {
        Text sent, typed;
        int cpm;
        bool repeated;
        // Points are 2 × right characters × characters per minute, halved after a repeat, where
        // the right characters are the call's length less the errors. Two errors in "dl1abc" at
        // 150 give 2 × 4 × 150 = 1200, or 600 when repeated.
        int errors, points;
    } cases[] = {
        {U"dl1abc", U"dl1abc", 100, false, 0, 2 * 6 * 100},
        {U"dl1abc", U"DL1ABC", 100, false, 0, 1200}, // letter case is no mistake
        {U"dl1abc", U"dl1abc", 100, true, 0, 600},   // repeated with F6: half
        {U"dl1abc", U"dl1abd", 100, false, 1, 2 * 5 * 100},
        {U"dl1abc", U"dl1ab", 100, false, 1, 1000},  // one missed
        {U"dl1abc", U"dl1abcd", 100, false, 1, 1000}, // one extra
        {U"dl1abc", U"dl2axc", 150, false, 2, 2 * 4 * 150},
        {U"dl1abc", U"dl2axc", 150, true, 2, 600},
        {U"dl1abc", U"dk2axc", 100, false, 3, 2 * 3 * 100},
        {U"dl1abc", U"dk2xxc", 100, false, 4, 0},    // more than three: nothing
        {U"k1ab", U"", 100, false, 4, 0},
        {U"k1a", U"", 100, false, 3, 0},             // nothing right is nothing scored
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        const int errors = CallsignErrors(c.sent, c.typed);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(CallsignPoints(static_cast<int>(c.sent.size()), errors, c.cpm, c.repeated), c.points);
    }
}

TEST(PracticeSpeed, UpOnRightDownOnWrongWithinItsRangeUnlessFixed) {
    struct Case {
        int wpm;
        bool right, fixed;
        SpeedRule rule;
        // The callsign rule moves by 2 and the word rule by 1, and the result is held in range: 99
        // goes to 100, not 101, and 6 goes to 5, not 4. A fixed speed skips the step but not the
        // range.
        int after;
    } cases[] = {
        {20, true, false, CallsignSpeedRule, 22}, {20, false, false, CallsignSpeedRule, 18},
        {6, false, false, CallsignSpeedRule, 5},  {5, false, false, CallsignSpeedRule, 5},
        {99, true, false, CallsignSpeedRule, 100}, {20, true, true, CallsignSpeedRule, 20},
        {20, true, false, WordSpeedRule, 21},     {20, false, false, WordSpeedRule, 19},
        {5, false, false, WordSpeedRule, 5},      {20, false, true, WordSpeedRule, 20},
        {3, true, true, WordSpeedRule, 5},        // a stored speed below the floor comes back in range
    };
    for (const Case &c : cases)
        EXPECT_EQ(AdaptSpeed(c.wpm, c.right, c.fixed, c.rule), c.after) << c.wpm << c.right << c.fixed;
}

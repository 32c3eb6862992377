// SPDX-License-Identifier: GPL-3.0-or-later
// Contacts and QTC blocks made from rules, and a QTC line scored field by field.
#include <gtest/gtest.h>

#include "practice_fixture.h"
#include "training/practice_qso.h"

using namespace zorv;

namespace {

// Makes whole contacts and QTC blocks from seeded random sources and checks their shape, then
// scores typed QTC lines against a known one. A contact draws on two inputs, the parts read from
// the shipped list and a CallsignSource, so the tests either use the full lists and look for fixed
// words, or narrow both to one choice and compare exact text. Running a second random source from
// the same seed shows that the seed alone decides the result.
QsoParts ShippedParts() {
    return QsoPartsFrom(ParseListSections(test::ShippedList(QsoPartsFileName)));
}

// The blank after each over keeps its last word apart from the first word of the next, so a search
// cannot match across the two.
Text Joined(const std::vector<Text> &overs) {
    Text all;
    for (const Text &over : overs)
        all += over + U' ';
    return all;
}

} // namespace

TEST(PracticeQso, AContactIsMadeOfItsRulesInEveryCourse) {
    const PrefixTable table = ParsePrefixTable(test::ShippedList(CallsignPrefixesFileName));
    for (int course : {1, 2, 3, 4}) {
        SCOPED_TRACE(course);
        const PracticeAlphabet alphabet = test::ShippedPracticeCourse(course).Alphabet;
        CallsignSource calls = CallsignSource::Generated(table, alphabet, {});
        for (uint32_t seed : {1u, 2u, 3u}) {
            SeededRandomSource random(seed), again(seed);
            std::vector<Text> overs = MakeQso(ShippedParts(), calls, alphabet, random);
            ASSERT_GE(overs.size(), 5u);
            EXPECT_EQ(overs, MakeQso(ShippedParts(), calls, alphabet, again));
            const Text all = Joined(overs);
            EXPECT_TRUE(AllIn(all, alphabet.Chars + U' '));
            // The words are listed in Latin and must be spelt in the course before the search, as
            // the overs are. The signs below are looked up as they stand.
            for (const char32_t *part : {U"DE", U"RST", U"NAME", U"QTH", U"73", U"TNX"})
                EXPECT_NE(all.find(*SpellInCourse(part, alphabet)), Text::npos) << seed;
            for (char32_t prosign : {U'+', U'=', U'§', U'?'})
                EXPECT_NE(all.find(prosign), Text::npos);
        }
    }
}

TEST(PracticeQso, ASeedGivesOneContact) {
    const PracticeAlphabet alphabet = test::ShippedPracticeCourse(1).Alphabet;
    // One entry of each kind leaves the random source no choice of wording, which is what lets the
    // test compare exact text. With a single call in the list, both stations have the same one.
    const QsoParts parts{{U"JOHN"}, {U"OSLO"}, {U"K3"}, {U"GP"}, {U"FOG"}};
    CallsignSource calls = CallsignSource::FromList({U"DL1ABC"}, alphabet, {});
    SeededRandomSource random(4);
    const std::vector<Text> overs = MakeQso(parts, calls, alphabet, random);
    ASSERT_FALSE(overs.empty());
    // Compares whole overs and leaves open where in the contact this one comes.
    EXPECT_NE(std::find(overs.begin(), overs.end(), U"dl1abc de dl1abc dl1abc k"), overs.end());
    EXPECT_NE(Joined(overs).find(U"name john john = qth oslo oslo"), Text::npos);
    EXPECT_TRUE(MakeQso({}, calls, alphabet, random).empty()); // no parts, no contact
}

TEST(PracticeQtc, ABlockHasTenLinesOfRisingTimesCallsAndNumbers) {
    const PracticeAlphabet alphabet = test::ShippedPracticeCourse(1).Alphabet;
    CallsignSource calls =
        CallsignSource::Generated(ParsePrefixTable(test::ShippedList(CallsignPrefixesFileName)), alphabet, {});
    SeededRandomSource random(9), again(9);
    std::vector<QtcLine> block = MakeQtcBlock(calls, random);
    ASSERT_EQ(block.size(), 10u);
    EXPECT_EQ(block, MakeQtcBlock(calls, again));
    for (const QtcLine &line : block) {
        // Must stop the test on failure, since the lines below split the time after its second
        // character.
        ASSERT_EQ(line.Time.size(), 4u);
        const int hours = std::stoi(std::string(line.Time.begin(), line.Time.begin() + 2));
        const int minutes = std::stoi(std::string(line.Time.begin() + 2, line.Time.end()));
        EXPECT_LT(hours, 24);
        EXPECT_LT(minutes, 60);
        // std::stoi reads base ten here, so a number sent with leading zeros such as "056" is 56.
        const int number = std::stoi(std::string(line.Number.begin(), line.Number.end()));
        EXPECT_GE(number, 1);
        EXPECT_LE(number, 999);
        EXPECT_FALSE(line.Call.empty());
    }
}

TEST(PracticeQtc, EachFieldIsScoredOnItsOwn) {
    const QtcLine line{U"0915", U"dl1abc", U"056"};
    struct Case {
        Text typed;
        // The three flags stand for time, call and number, in the order they are sent. Fields are
        // matched by position, so a fourth one is ignored.
        QtcLineScore score;
    } cases[] = {
        {U"0915 dl1abc 056", {true, true, true}},
        {U"  0915  DL1ABC   56 ", {true, true, true}}, // blanks and letter case, a leading zero dropped
        {U"0916 dl1abc 056", {false, true, true}},
        {U"0915 dl1abd 065", {true, false, false}},
        {U"0915 dl1abc", {true, true, false}},
        {U"dl1abc 056", {false, false, false}},        // a field left out shifts the others
        {U"", {false, false, false}},
        {U"0915 dl1abc 056 extra", {true, true, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScoreQtcLine(line, c.typed), c.score) << std::string(c.typed.begin(), c.typed.end());
    // A number made only of zeros must still match when the count of zeros differs.
    EXPECT_EQ(ScoreQtcLine({U"0000", U"k1a", U"0"}, U"0000 k1a 000").Right(), 3);
    EXPECT_EQ(line.Sent(), U"0915 dl1abc 056");
}

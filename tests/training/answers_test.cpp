// SPDX-License-Identifier: GPL-3.0-or-later
// The checks behind an answer: counted keys, the keypad's signs, lowering, the key a typed
// character selects, the whole-code comparison and the correction's text.
#include <gtest/gtest.h>

#include "content/key_maps.h"
#include "content/keyboards.h"
#include "training/answers.h"

namespace zorv {
namespace {

TEST(Answers, DigitLetterAndKeypadKeysCountOthersDoNot) {
    const struct {
        uint16_t key;
        bool counts;
    } cases[] = {{47, false}, {48, true},   {57, true},  {65, true},  {90, true},   {96, true},
                 {105, true}, {106, false}, {16, false}, {32, false}, {186, false}, {0, false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsAnswerKeyCode(c.key), c.counts) << c.key;
}

TEST(Answers, TheKeypadSelectsSignsByPlaceAndNothingBeyondTheEighth) {
    const Text rows = JoinKeyRows(KeyRowsOf(3));
    const int r = static_cast<int>(rows.size());
    // Keypad 0..9 (virtual keys 96..105): the sign button it selects, 0 for none.
    const int expected[10] = {0, r + 7, r + 8, 0, r + 4, r + 5, r + 6, r + 1, r + 2, r + 3};
    for (int digit = 0; digit <= 9; ++digit) {
        const KeySelection s =
            SelectKey(static_cast<uint16_t>(96 + digit), U'0' + digit, rows, content::Signs.size());
        EXPECT_TRUE(s.Keypad) << digit;
        EXPECT_EQ(s.KeyButtonNo, expected[digit]) << "keypad " << digit;
        EXPECT_EQ(s.Typed, 0u) << digit;
    }
    // Keypad 7 is the first sign: ".".
    EXPECT_EQ(KeyboardCharsOf(KeyRowsOf(3))[static_cast<std::size_t>(r + 1 - 1)], U'.');
    EXPECT_EQ(KeypadSignNo(96), 10);
    EXPECT_EQ(KeypadSignNo(55), 0); // the digit row's 7 is a digit
}

TEST(Answers, LatinCapitalsAreLoweredCyrillicAndOthersAreNot) {
    const Text latin = JoinKeyRows(KeyRowsOf(1));
    const Text russian = JoinKeyRows(KeyRowsOf(3));
    const Text german = JoinKeyRows(KeyRowsOf(2));
    const struct {
        const Text *rows;
        uint16_t key;
        char32_t typed;
        char32_t looked;
        bool found;
    } cases[] = {
        {&latin, 65, U'A', U'a', true},    {&latin, 65, U'a', U'a', true},
        {&latin, 90, U'Z', U'z', true},    {&latin, 49, U'1', U'1', true},
        {&russian, 70, U'а', U'а', true},  {&russian, 70, U'А', U'А', false},
        {&russian, 81, U'Й', U'Й', false}, {&german, 186, U'Ü', U'Ü', false},
        {&german, 186, U'ü', U'ü', true},  {&latin, 65, U'ä', U'ä', false},
        {&russian, 65, U'f', U'f', false},
    };
    for (const auto &c : cases) {
        const KeySelection s = SelectKey(c.key, c.typed, *c.rows, content::Signs.size());
        EXPECT_FALSE(s.Keypad);
        EXPECT_EQ(s.Typed, c.looked) << static_cast<uint32_t>(c.typed);
        EXPECT_EQ(s.KeyButtonNo > 0, c.found) << static_cast<uint32_t>(c.typed);
        if (c.found) {
            EXPECT_EQ((*c.rows)[static_cast<std::size_t>(s.KeyButtonNo - 1)], c.looked);
        }
    }
}

TEST(Answers, CodesAreComparedAsAWhole) {
    const struct {
        Text answer, expected;
        bool same;
    } cases[] = {{U".-", U".-", true},       {U".-", U".-.", false}, {U".-.", U".-", false},
                 {U".", U"-", false},        {U"", U".", false},     {U"-.-.-", U"-.-.-", true},
                 {U"...-.-", U"...-", false}};
    for (const auto &c : cases)
        EXPECT_EQ(SameCode(c.answer, c.expected), c.same);
}

TEST(Answers, TheProcedureSignsAreCorrectedByName) {
    EXPECT_EQ(CorrectionText(U'@'), U"ka");
    EXPECT_EQ(CorrectionText(U'\u00A7'), U"sk");
    EXPECT_EQ(CorrectionText(U'ж'), U"ж");
    EXPECT_EQ(CorrectionText(U'.'), U".");
}

TEST(Answers, LayoutLetterKeysAreThoseOfTheGermanAndRussianLetters) {
    // The punctuation keys that carry letters of the key rows (Turkish as well: its letters are
    // on such keys too); the international keyboard has none.
    const std::vector<uint16_t> punctuation = {186, 187, 188, 189, 190, 191, 192, 219, 220, 221, 222, 226};
    const std::vector<std::vector<uint16_t>> expected = {
        {}, {186, 192, 222}, {186, 188, 190, 219, 222}, {186, 191, 219, 220, 221, 222}}; // Turkish 221: ü
    for (int k = 1; k <= 4; ++k) {
        std::vector<uint16_t> accepted;
        for (uint16_t key : punctuation)
            if (IsLayoutLetterKey(k, key))
                accepted.push_back(key);
        EXPECT_EQ(accepted, expected[static_cast<std::size_t>(k - 1)]) << "keyboard " << k;
    }
}

} // namespace
} // namespace zorv

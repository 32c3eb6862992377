// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/keyboards.h"

#include <gtest/gtest.h>

#include <set>

#include "content/alphabet.h"
#include "content_fixture.h"

namespace zorv {
namespace {

TEST(Keyboards, TableRowsMatchTheirLayoutsAndCodePages) {
    EXPECT_EQ(KeyboardOf(1).keyRowsLeft, 24);
    EXPECT_EQ(KeyboardOf(3).keyRowsLeft, 9);
    EXPECT_EQ(std::string(KeyboardOf(3).alphabetFile), "Rus.txt");
    EXPECT_EQ(KeyboardOf(4).codePage, CodePage::Windows1254);
    EXPECT_EQ(KeyboardOf(4).charSet, 162);
    EXPECT_TRUE(KeyboardOf(4).hiddenInMenu);
    for (const KeyboardInfo &k : KeyboardTable) {
        EXPECT_EQ(k.tag - 600, k.number);
        // Every key character has its byte in the keyboard's code page.
        EXPECT_TRUE(Encode(JoinKeyRows(KeyRowsOf(k.number)), k.codePage).has_value()) << k.caption;
        EXPECT_EQ(KeyRowsOf(k.number)[1], U"1234567890");
    }
}

TEST(Keyboards, LayoutIdsAreEightUpperCaseHexDigits) {
    EXPECT_EQ(WantedLayoutIdOf(1), "00000409");
    EXPECT_EQ(WantedLayoutIdOf(2), "00000407");
    EXPECT_EQ(WantedLayoutIdOf(3), "00000419");
    EXPECT_EQ(WantedLayoutIdOf(4), "0000041F");
    EXPECT_EQ(FormatLayoutId(0xF0E1D2C3u), "F0E1D2C3");
    char buffer[9];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    FormatLayoutId(0xABu, buffer);
    EXPECT_EQ(std::string(buffer, 9), std::string("000000AB\0", 9));
}

struct LayoutCase {
    int keyboard;
    int visible;
    std::array<int, 4> rowX;
    int signX;
    int rowKeys;
    int signColumns = 3;
};

class KeyLayoutOf : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(KeyLayoutOf, PlacesTheRowsAndTheSignBlock) {
    const LayoutCase &c = GetParam();
    const KeyboardInfo &k = KeyboardOf(c.keyboard);
    auto rows = KeyRowsOf(c.keyboard);
    KeyLayout layout = LayOutKeys(rows, k.keyRowsLeft);
    EXPECT_EQ(layout.visibleCount, c.visible);
    EXPECT_EQ(layout.rowKeyCount, c.rowKeys);
    int first = 0;
    for (int r = 1; r <= 4; ++r) {
        const KeyPlacement &key = layout.keys[first];
        EXPECT_EQ(key.x, c.rowX[r - 1]) << "row " << r;
        EXPECT_EQ(key.y, 40 + (r - 1) * 31) << "row " << r;
        EXPECT_EQ(key.caption, rows[r].substr(0, 1));
        // Keys of a row stand 31 pixels apart.
        const KeyPlacement &last = layout.keys[first + rows[r].size() - 1];
        EXPECT_EQ(last.x, c.rowX[r - 1] + 31 * static_cast<int>(rows[r].size() - 1));
        first += static_cast<int>(rows[r].size());
    }
    std::set<std::pair<int, int>> signSpots;
    for (int i = 0; i < 8; ++i) {
        const KeyPlacement &key = layout.keys[c.rowKeys + i];
        EXPECT_TRUE(key.visible && key.signKey);
        EXPECT_EQ(key.x, c.signX + (i % c.signColumns) * 31) << "sign " << i + 1;
        EXPECT_EQ(key.y, 40 + (i / c.signColumns) * 31) << "sign " << i + 1;
        EXPECT_LE(key.x + 30, 486) << "sign " << i + 1 << " leaves the panel";
        signSpots.insert({key.x, key.y});
    }
    EXPECT_EQ(signSpots.size(), 8u);
    for (int i = c.visible; i < KeyButtonCount; ++i)
        EXPECT_FALSE(layout.keys[i].visible) << i + 1;
}

INSTANTIATE_TEST_SUITE_P(All, KeyLayoutOf,
                         ::testing::Values(LayoutCase{1, 44, {24, 39, 49, 64}, 364, 36},
                                           LayoutCase{2, 47, {9, 24, 34, 49}, 380, 39},
                                           LayoutCase{3, 49, {9, 24, 34, 49}, 380, 41},
                                           // ü closes row 2: the block stands two wide.
                                           LayoutCase{4, 50, {9, 24, 34, 49}, 411, 42, 2}));

TEST(KeyLayout, TheProcedureSignKeysShowOnlyTheirPictures) {
    KeyLayout layout = LayOutKeys(KeyRowsOf(1), 24);
    const KeyPlacement &ka = layout.keys[36 + 6];
    const KeyPlacement &sk = layout.keys[36 + 7];
    EXPECT_EQ(ka.caption, U"");
    EXPECT_EQ(ka.picture, "KA.bmp");
    EXPECT_EQ(sk.caption, U"");
    EXPECT_EQ(sk.picture, "SK.bmp");
    EXPECT_EQ(ka.fontSize, 12);
    EXPECT_EQ(layout.keys[36].caption, U".");
    EXPECT_EQ(layout.keys[36].picture, "");
    EXPECT_EQ(layout.keys[36 + 5].caption, U"=");
}

TEST(KeyLayout, OtherKeySizesKeepTheSameProportions) {
    KeyLayout layout = LayOutKeys(KeyRowsOf(1), 24, 20, 25);
    EXPECT_EQ(layout.keys[10].x, 24 + 10);     // row 2: W/2
    EXPECT_EQ(layout.keys[10].y, 40 + 26);     // H + 1
    EXPECT_EQ(layout.keys[20].x, 24 + 10 + 6); // row 3: W/2 + W/3
    EXPECT_EQ(layout.keys[29].x, 24 + 20 + 6); // row 4: W + W/3
    EXPECT_EQ(layout.keys[36].x, 34 + 9 * 21 + 45 + 1);
    EXPECT_EQ(layout.keys[39].y, 40 + 21); // the block steps by the key width plus 1
}

TEST(AssignKeys, KeysGetTheirCoursePositionCharacterAndCode) {
    AlphabetTables english = BuildAlphabet(test::EnglishAlphabetLines());
    Text order = content::DefaultCourseOrder + content::Digits + content::Signs;
    auto keys = AssignKeys(KeyboardCharsOf(KeyRowsOf(1)), order, english.Alphabet, english.MorseCodes);
    // Key 11 is "q", the 17th letter of the course.
    EXPECT_EQ(keys[10].Tag, 17);
    EXPECT_EQ(keys[10].Char, U"q");
    EXPECT_EQ(keys[10].Code, U"--.-");
    EXPECT_EQ(keys[0].Tag, 27); // "1"
    EXPECT_EQ(keys[0].Code, U".----");
    EXPECT_EQ(keys[43].Char, U"\u00A7");
    EXPECT_EQ(keys[43].Code, U"...-.-");
    EXPECT_EQ(keys[44].Tag, 0); // unused buttons
}

TEST(AssignKeys, AKeyOutsideTheCourseHasNoTagCharacterOrCode) {
    // The Russian keys while the built-in Latin order is in use.
    AlphabetTables english = BuildAlphabet(test::EnglishAlphabetLines());
    Text order = content::DefaultCourseOrder + content::Digits + content::Signs;
    auto keys = AssignKeys(KeyboardCharsOf(KeyRowsOf(3)), order, english.Alphabet, english.MorseCodes);
    const KeyAssignment &ya = keys[10]; // "й"
    EXPECT_EQ(ya.Tag, 0);
    EXPECT_EQ(ya.Char, U"");
    EXPECT_EQ(ya.Code, U"");
    EXPECT_EQ(keys[41].Char, U"."); // the digits and signs still have their keys
    EXPECT_EQ(keys[41].Tag, 37);
}

TEST(Keyboards, AKeyboardChosenFromTheMenuStartsAtExerciseFour) {
    EXPECT_EQ(LessonAfterLayoutChange(3, 3, 7, 12).lessonNo, 7);
    EXPECT_EQ(LessonAfterLayoutChange(1, 3, 7, 12).lessonNo, 13);
    EXPECT_EQ(LessonAfterLayoutChange(1, 3, 7, 12).exerciseNo, 4);
}

} // namespace
} // namespace zorv

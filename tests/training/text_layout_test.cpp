// SPDX-License-Identifier: GPL-3.0-or-later
// The text window's layout: which characters a run's sequence gives, the grouped text, the group
// offsets and the line that grows while the text is keyed again.
#include "training/text_layout.h"

#include <gtest/gtest.h>

namespace zorv {
namespace {

struct Tables {
    Text order = U"tmoe";
    Text alphabet = U"emot";
    CodeTable codes{};
    Tables() {
        codes[1] = U".";
        codes[2] = U"--";
        codes[3] = U"---";
        codes[4] = U"-";
    }
    std::vector<TextItem> Items(const std::vector<int32_t> &sequence, int32_t itemCount) const {
        return TextItemsOf(sequence, itemCount, order, order, alphabet, codes);
    }
};

Text Shown(const std::vector<TextItem> &items) {
    Text text;
    for (const TextItem &item : items)
        text += item.Shown;
    return text;
}

std::vector<TextItem> ItemsOf(const Text &chars) {
    std::vector<TextItem> items;
    for (char32_t c : chars)
        items.push_back({c, U"."});
    return items;
}

TEST(TextLayout, ItemsTakeTheShownCharacterFromTheOrderAndTheCodeFromTheAlphabet) {
    const Tables t;
    const std::vector<TextItem> items = t.Items({1, 2, 3, 4, 1}, 5);
    EXPECT_EQ(Shown(items), U"tmoet");
    EXPECT_EQ(items[0].Code, U"-");
    EXPECT_EQ(items[1].Code, U"--");
    EXPECT_EQ(items[3].Code, U".");
}

// An empty or stale sequence, or a position outside the order, never reads past the tables.
TEST(TextLayout, PositionsOutsideTheSequenceOrTheOrderAreSkipped) {
    const Tables t;
    struct Case {
        std::vector<int32_t> sequence;
        int32_t itemCount;
        Text shown;
    } cases[] = {
        {{}, 50, U""},                // the sequence was emptied after the last run
        {{1, 2}, 50, U"tm"},          // shorter than the count
        {{1, 2, 3}, 2, U"tm"},        // longer than the count
        {{1, 2, 3}, -1, U""},         // a negative count
        {{0, 5, -3, 99, 2}, 5, U"m"}, // positions outside the order
    };
    for (const Case &c : cases)
        EXPECT_EQ(Shown(t.Items(c.sequence, c.itemCount)), c.shown) << c.itemCount;
    // A character the alphabet lacks is shown, with no code.
    Tables noT;
    noT.alphabet = U"emo";
    const std::vector<TextItem> items = noT.Items({1, 2}, 2);
    EXPECT_EQ(Shown(items), U"tm");
    EXPECT_EQ(items[0].Code, U"");
}

TEST(TextLayout, TheTextIsOneBlankAndGroupsOfFiveEachFollowedByTwoBlanks) {
    EXPECT_EQ(GroupedText({}), U" ");
    EXPECT_EQ(GroupedText(ItemsOf(U"abc")), U" abc");
    EXPECT_EQ(GroupedText(ItemsOf(U"abcde")), U" abcde  ");
    const Text ten = GroupedText(ItemsOf(U"abcdefghijklmnopqrstuvwxy1234567890ABCDEFGHIJKLMNO"));
    EXPECT_EQ(ten.size(), 1u + 10 * 7);
    for (std::size_t k = 0; k < 10; ++k) {
        EXPECT_EQ(GroupOffset(5 * k), 1 + 7 * k);
        EXPECT_EQ(GroupOffset(5 * k + 4), 1 + 7 * k);
        EXPECT_EQ(ten.substr(GroupOffset(5 * k) + 5, 2), U"  ");
    }
    EXPECT_EQ(GroupOffset(25), 36u); // the sixth group, the first of the second line
    EXPECT_EQ(ten.substr(36, 5), U"12345");
}

TEST(TextLayout, TheSentLineGrowsByCharactersAndStartsAfreshAfterFiveGroups) {
    const std::vector<TextItem> items = ItemsOf(U"abcdefghijklmnopqrstuvwxy1234567890");
    struct Case {
        std::size_t sent;
        Text line;
    } cases[] = {
        {0, U" "},
        {1, U" a"},
        {5, U" abcde"},
        {6, U" abcde  f"},
        {25, U" abcde  fghij  klmno  pqrst  uvwxy"},
        {26, U" 1"},
        {31, U" 12345  6"},
        {99, U" 12345  67890"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SentLineText(items, c.sent), c.line) << c.sent;
    EXPECT_EQ(SentLineText({}, 3), U" ");
}

TEST(TextLayout, TheFifthCharacterOfAGroupIsFollowedBySixGapUnitsTheOthersByTwo) {
    const uint16_t expected[] = {2, 2, 2, 2, 6, 2, 2, 2, 2, 6};
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(GapUnitsAfter(i), expected[i]) << i;
}

} // namespace
} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of the sections of named texts ("<Access>", "<Texts>"): which lines it takes and
// which it refuses, whatever the section. The shipped files read without a refusal
// (program_texts_test.cpp).
#include "content/key_text_section.h"

#include <gtest/gtest.h>

#include <map>


namespace zorv {
namespace {

// A section of three keys; the built-in text of "Place" holds three placeholders.
std::optional<SectionKey> FindKey(const std::string &name) {
    static const std::map<std::string, SectionKey> keys = {
        {"Title", {0, U"Title"}}, {"Count", {1, U"%1 of %2"}}, {"Place", {2, U"group %1, sign %2: %3"}}};
    const auto found = keys.find(name);
    return found == keys.end() ? std::nullopt : std::optional<SectionKey>(found->second);
}

TEST(KeyTextSection, TakesTheWellFormedTextsOfItsSectionsAndTellsTheRest) {
    // clang-format off
    const std::vector<Text> lines = {
        U"Title=before any section",
        U"<Mine>",
        U"  Title =  Titel  ",
        U"",
        U"Count=%2 von %1",               // the values in another order
        U"Place=Gruppe %1, Zeichen %2",   // its third value lost
        U"<Other>",
        U"Title=in another section",
        U"<Mine>",
        U"Title=Überschrift",             // a later section wins
        U"Count",
        U"Unknown=x",
        U"Count=   ",
        U"<end>"};
    // clang-format on
    std::map<std::size_t, Text> taken;
    std::vector<std::string> warnings;
    ReadKeyTextSection(
        lines, U"<Mine>", FindKey, [&](std::size_t index, const Text &text) { taken[index] = text; }, &warnings,
        "Deutsch.lng");
    EXPECT_EQ(taken, (std::map<std::size_t, Text>{{0, U"Überschrift"}, {1, U"%2 von %1"}}));
    const std::vector<std::string> told = {
        "Deutsch.lng, line 6: the text \"Place\" must hold the placeholders of \"group %1, sign %2: %3\"; "
        "the built-in one is used.",
        "Deutsch.lng, line 11: \"Count\" is not Key=text; it is skipped.",
        "Deutsch.lng, line 12: there is no text \"Unknown\" in <Mine>; the line is skipped.",
        "Deutsch.lng, line 13: the text \"Count\" is empty; the built-in one is used.",
    };
    EXPECT_EQ(warnings, told);
    EXPECT_EQ(PlaceholdersOf(U"%9 and %1, 100%"), (1 << 9) | (1 << 1));
}

} // namespace
} // namespace zorv

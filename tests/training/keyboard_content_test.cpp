// SPDX-License-Identifier: GPL-3.0-or-later
// What a keyboard selection loads, without a window: the report of the content's faults and the
// mnemonic words that belong to the stored keyboard only.
#include <gtest/gtest.h>

#include "content/keyboards.h"
#include "temp_dir.h"
#include "training/keyboard_content.h"

namespace zorv {
namespace {

TEST(KeyboardContent, ASelectionShowsWhatItGatheredInOneMessageAndOutsideOneEachReportAtOnce) {
    TrainerState state;
    ContentFolder folder(std::filesystem::temp_directory_path());
    KeyboardContent content(state, folder);
    std::vector<std::string> shown;
    content.SetReporter([&shown](const std::string &text) { shown.push_back(text); });

    content.BeginSelection();
    content.Report("first");
    content.Report("second");
    EXPECT_TRUE(shown.empty());
    content.EndSelection();
    content.EndSelection(); // nothing is shown twice
    content.Report("later");
    EXPECT_EQ(shown, (std::vector<std::string>{"first\nsecond", "later"}));
}

TEST(KeyboardContent, OnlyTheStoredKeyboardReadsItsMnemonicWords) {
    test::TempDir dir;
    std::filesystem::copy(ZORV_SOURCE_DIR "/data", dir / "data", std::filesystem::copy_options::recursive);
    ContentFolder folder(dir / "data");
    struct Case {
        int keyboard;
        bool wordsRead;
    };
    for (const Case c : {Case{3, true}, Case{1, false}}) {
        TrainerState state;
        state.Saved[SavedKeyboard] = 3;
        state.KeyboardNo = static_cast<uint8_t>(c.keyboard);
        state.AlphabetFileName = KeyboardOf(c.keyboard).alphabetFile;
        KeyboardContent content(state, folder);
        const KeyboardContent::CourseOrderLoaded loaded = content.LoadCourseOrder(c.keyboard);
        ASSERT_TRUE(loaded.ok) << c.keyboard;
        EXPECT_EQ(loaded.mnemonics.has_value(), c.wordsRead) << c.keyboard;
        EXPECT_EQ(loaded.mnemonics.value_or(false), c.wordsRead) << c.keyboard;
        EXPECT_EQ(!state.MnemonicWords[1].empty(), c.wordsRead) << c.keyboard;
        EXPECT_FALSE(state.CourseOrder.empty()) << c.keyboard;
    }
}

} // namespace
} // namespace zorv

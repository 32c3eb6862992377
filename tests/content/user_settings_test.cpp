// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/user_settings.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace zorv {
namespace {

// Round trips through real files in a temporary folder: text is read into settings, a flag is
// changed, and the settings are written and read again. Further tests cover files that are absent
// or malformed, and a failed write.
TEST(UserSettings, AChoiceWrittenIsReadBackAndUnknownNamesSurvive) {
    test::TempDir dir;
    dir.write(UserSettingsFileName, "# kept by a newer version\r\nlater-choice=blue\r\nno equals sign\n=x\n");
    UserSettings settings = ReadUserSettings(dir / UserSettingsFileName);
    EXPECT_TRUE(settings.Flag(HideGroupsSetting, true)); // unset: the value given
    settings.SetFlag(HideGroupsSetting, false);
    ASSERT_EQ(WriteUserSettings(dir / UserSettingsFileName, settings), "");
    const UserSettings back = ReadUserSettings(dir / UserSettingsFileName);
    EXPECT_FALSE(back.Flag(HideGroupsSetting, true));
    EXPECT_EQ(back.Values.at("later-choice"), "blue");
    // The two are later-choice and the flag just set; the comment, the line without an equals sign
    // and the one with an empty name leave no entry.
    EXPECT_EQ(back.Values.size(), 2u);
}

TEST(UserSettings, AMissingOrDamagedFileGivesTheValuesUnset) {
    test::TempDir dir;
    EXPECT_TRUE(ReadUserSettings(dir / "none.conf").Values.empty());
    // The explicit length of 34 keeps the bytes from the embedded NUL on, which a plain C string
    // would drop.
    dir.write("bad.conf", std::string("hide-groups-until-check=yes\n\xff\xfe\0=1\n", 34));
    // Asking with both fallbacks shows that yes is read as neither true nor false.
    EXPECT_TRUE(ReadUserSettings(dir / "bad.conf").Flag(HideGroupsSetting, true));
    EXPECT_FALSE(ReadUserSettings(dir / "bad.conf").Flag(HideGroupsSetting, false));
}

TEST(UserSettings, AFolderThatCannotBeMadeIsSaidAndLeavesTheFileAsItWas) {
    test::TempDir dir;
    dir.write("plain-file", "x");
    UserSettings settings;
    settings.SetFlag(HideGroupsSetting, true);
    EXPECT_NE(WriteUserSettings(dir / "plain-file" / UserSettingsFileName, settings), "");
    EXPECT_EQ(dir.read("plain-file"), "x");
}

} // namespace
} // namespace zorv

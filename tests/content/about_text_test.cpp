// SPDX-License-Identifier: GPL-3.0-or-later
// The about window's lines: the file a distributor edits, and the one shipped.
#include "content/about_text.h"

#include <gtest/gtest.h>

#include "content/content_folder.h"

namespace zorv {
namespace {

TEST(AboutText, KeysSetTheirLinesCommentsUnknownKeysAndBlanksAroundAreSkipped) {
    const AboutText about = ParseAboutText({
        "\xEF\xBB\xBF# made by hand",
        "copyright = Copyright \xC2\xA9 2026 Somebody ",
        "colour=blue",
        "no equals sign here",
        "mail=first@example.org",
        "mail=\tsecond@example.org",
        "url=https://example.org/a=b",
    });
    EXPECT_EQ(about.Copyright, U"Copyright \u00A9 2026 Somebody");
    EXPECT_EQ(about.Mail, U"second@example.org"); // the later line wins
    EXPECT_EQ(about.Url, U"https://example.org/a=b");
    EXPECT_EQ(ParseAboutText({"#copyright=x", ""}).Copyright, U"");
}

// The addresses the file leaves out are the built-in ones; an empty value leaves its line out.
TEST(AboutText, TheFileReplacesOnlyTheAddressesItNames) {
    const AboutText builtIn{U"", U"maintainer@package.example", U"https://package.example"};
    const AboutText kept = ParseAboutText({"copyright=C"}, builtIn);
    EXPECT_EQ(kept.Copyright, U"C");
    EXPECT_EQ(kept.Mail, builtIn.Mail);
    EXPECT_EQ(kept.Url, builtIn.Url);
    const AboutText replaced = ParseAboutText({"mail=", "url=https://other.example"}, builtIn);
    EXPECT_EQ(replaced.Mail, U"");
    EXPECT_EQ(replaced.Url, U"https://other.example");
}

// The shipped file names the program and leaves the addresses to the package: no placeholder
// address reaches a learner.
TEST(ShippedAboutText, NamesTheProgramAndLeavesTheAddressesToThePackage) {
    const ContentFolder folder(ZORV_SOURCE_DIR "/data");
    const LinesRead lines = folder.ReadLines(AboutFileName);
    ASSERT_TRUE(lines.ok());
    const AboutText about = ParseAboutText(lines.lines, {U"", U"kept", U"kept"});
    EXPECT_NE(about.Copyright.find(U"ZORV-MTR"), Text::npos);
    EXPECT_EQ(about.Mail, U"kept");
    EXPECT_EQ(about.Url, U"kept");
}

} // namespace
} // namespace zorv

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

TEST(ShippedAboutText, NamesTheProgramAndHasBothAddresses) {
    const ContentFolder folder(ZORV_SOURCE_DIR "/data");
    const LinesRead lines = folder.ReadLines(AboutFileName);
    ASSERT_TRUE(lines.ok());
    const AboutText about = ParseAboutText(lines.lines);
    EXPECT_NE(about.Copyright.find(U"ZORV-MTR"), Text::npos);
    EXPECT_NE(about.Mail.find(U'@'), Text::npos);
    EXPECT_EQ(about.Url.rfind(U"https://", 0), 0u);
}

} // namespace
} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>

namespace zorv {
namespace {

// The C library's converter, as an independent reference for the defined bytes.
std::optional<char32_t> IconvDecode(const char *charset, uint8_t byte) {
    iconv_t cd = iconv_open("UTF-32LE", charset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char *inPtr = in;
    char *outPtr = reinterpret_cast<char *>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || outLeft != 4)
        return std::nullopt;
    return char32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

struct PageCase {
    CodePage page;
    const char *iconvName;
    std::vector<uint8_t> undefined;
};

class CodePageTables : public ::testing::TestWithParam<PageCase> {};

TEST_P(CodePageTables, DefinedBytesMatchTheSystemConverterAndUndefinedOnesBecomeC1Controls) {
    const PageCase &c = GetParam();
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<uint8_t>(b);
        bool undefined = std::find(c.undefined.begin(), c.undefined.end(), byte) != c.undefined.end();
        char32_t mine = DecodeByte(byte, c.page);
        if (undefined) {
            EXPECT_EQ(mine, char32_t(b)) << "byte " << b;
            continue;
        }
        auto reference = IconvDecode(c.iconvName, byte);
        ASSERT_TRUE(reference.has_value()) << c.iconvName << " byte " << b;
        EXPECT_EQ(mine, *reference) << c.iconvName << " byte " << b;
    }
}

TEST_P(CodePageTables, EveryByteSurvivesADecodeEncodeRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    Text decoded = Decode(all, GetParam().page);
    ASSERT_EQ(decoded.size(), 256u);
    EXPECT_EQ(Encode(decoded, GetParam().page), all);
}

INSTANTIATE_TEST_SUITE_P(
    All, CodePageTables,
    ::testing::Values(PageCase{CodePage::Windows1252, "CP1252", {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
                      PageCase{CodePage::Windows1251, "CP1251", {0x98}},
                      PageCase{CodePage::Windows1254, "CP1254", {0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E}}));

TEST(CodePage, KeyboardsUseTheirCodePages) {
    EXPECT_EQ(CodePageOfKeyboard(1), CodePage::Windows1252);
    EXPECT_EQ(CodePageOfKeyboard(2), CodePage::Windows1252);
    EXPECT_EQ(CodePageOfKeyboard(3), CodePage::Windows1251);
    EXPECT_EQ(CodePageOfKeyboard(4), CodePage::Windows1254);
}

TEST(CodePage, TheLettersOfEachKeyboardHaveTheirBytes) {
    EXPECT_EQ(
        Encode(U"йцукенгшщзхфывапролджэячсмитьбюё", CodePage::Windows1251),
        "\xE9\xF6\xF3\xEA\xE5\xED\xE3\xF8\xF9\xE7\xF5\xF4\xFB\xE2\xE0\xEF\xF0\xEE\xEB\xE4\xE6\xFD\xFF\xF7"
        "\xF1\xEC\xE8\xF2\xFC\xE1\xFE\xB8");
    EXPECT_EQ(Encode(U"ığşçöüİĞŞ", CodePage::Windows1254), "\xFD\xF0\xFE\xE7\xF6\xFC\xDD\xD0\xDE");
    EXPECT_EQ(Encode(U"äöüß\u00A7", CodePage::Windows1252), "\xE4\xF6\xFC\xDF\xA7");
    // The sign "§" is byte 0xA7 in all three.
    EXPECT_EQ(DecodeByte(0xA7, CodePage::Windows1251), U'\u00A7');
    EXPECT_EQ(DecodeByte(0xA7, CodePage::Windows1254), U'\u00A7');
}

TEST(CodePage, ACharacterWithoutAByteCannotBeEncoded) {
    EXPECT_EQ(Encode(U"aй", CodePage::Windows1252), std::nullopt);
    EXPECT_EQ(Encode(U"ı", CodePage::Windows1252), std::nullopt);
    EXPECT_EQ(Encode(U"ä", CodePage::Windows1251), std::nullopt);
}

TEST(Utf8, RoundTripsAndReplacesMalformedBytes) {
    Text text = U"aé§й€𝄞";
    EXPECT_EQ(Utf8Decode(Utf8Encode(text)), text);
    EXPECT_EQ(Utf8Encode(U"щ"), "\xD1\x89");
    EXPECT_EQ(Utf8Decode("a\xFF"
                         "b"),
              U"a\uFFFDb");
    EXPECT_EQ(Utf8Decode("\xD1"), U"\uFFFD");                     // cut short
    EXPECT_EQ(Utf8Decode("\xC0\xAF"), U"\uFFFD\uFFFD");           // overlong "/"
    EXPECT_EQ(Utf8Decode("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD"); // surrogate
}

} // namespace
} // namespace zorv

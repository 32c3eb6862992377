// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/code_page.h"

#include <array>

namespace zorv {
namespace {

using HighHalf = std::array<char16_t, 128>;

// Bytes 0x80..0xFF. A zero entry marks a byte the code page leaves undefined.
constexpr HighHalf Cp1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF, // F8
};

constexpr HighHalf Cp1251 = [] {
    HighHalf t = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
        0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
        0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
        0,      0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
        0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
        0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
        0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
        0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    };
    // 0xC0..0xFF: А..я in order.
    for (int i = 0; i < 64; ++i)
        t[0x40 + i] = static_cast<char16_t>(0x0410 + i);
    return t;
}();

constexpr HighHalf Cp1254 = [] {
    HighHalf t = Cp1252;
    t[0x8E - 0x80] = 0; // no Ž, ž
    t[0x9E - 0x80] = 0;
    t[0xD0 - 0x80] = 0x011E; // Ğ
    t[0xDD - 0x80] = 0x0130; // İ
    t[0xDE - 0x80] = 0x015E; // Ş
    t[0xF0 - 0x80] = 0x011F; // ğ
    t[0xFD - 0x80] = 0x0131; // ı
    t[0xFE - 0x80] = 0x015F; // ş
    return t;
}();

const HighHalf &TableOf(CodePage page) {
    switch (page) {
    case CodePage::Windows1251:
        return Cp1251;
    case CodePage::Windows1254:
        return Cp1254;
    case CodePage::Windows1252:
        break;
    }
    return Cp1252;
}

void AppendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

CodePage CodePageOfKeyboard(int keyboardNo) {
    switch (keyboardNo) {
    case 3:
        return CodePage::Windows1251;
    case 4:
        return CodePage::Windows1254;
    default:
        return CodePage::Windows1252;
    }
}

char32_t DecodeByte(uint8_t byte, CodePage page) {
    if (byte < 0x80)
        return byte;
    char16_t mapped = TableOf(page)[byte - 0x80];
    return mapped != 0 ? char32_t{mapped} : char32_t{byte};
}

Text Decode(std::string_view bytes, CodePage page) {
    Text out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out += DecodeByte(static_cast<uint8_t>(b), page);
    return out;
}

std::optional<uint8_t> EncodeChar(char32_t c, CodePage page) {
    if (c < 0x80)
        return static_cast<uint8_t>(c);
    const HighHalf &table = TableOf(page);
    for (int i = 0; i < 128; ++i) {
        char32_t mapped = table[i] != 0 ? char32_t{table[i]} : char32_t(0x80 + i);
        if (mapped == c)
            return static_cast<uint8_t>(0x80 + i);
    }
    return std::nullopt;
}

std::optional<std::string> Encode(const Text &text, CodePage page) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        auto byte = EncodeChar(c, page);
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

std::string Utf8Encode(const Text &text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        AppendUtf8(out, c);
    }
    return out;
}

Text Utf8Decode(std::string_view bytes) {
    Text out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<uint8_t>(bytes[i]);
        int extra = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            c = lead & 0x07;
        } else {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        bool good = i + extra < bytes.size();
        for (int k = 1; good && k <= extra; ++k) {
            auto next = static_cast<uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                good = false;
            else
                c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        if (good && ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
                     (c >= 0xD800 && c <= 0xDFFF)))
            good = false;
        if (!good) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += c;
        i += 1 + extra;
    }
    return out;
}

std::vector<Text> DecodeLines(const std::vector<std::string> &lines, CodePage page) {
    std::vector<Text> decoded;
    decoded.reserve(lines.size());
    for (const std::string &line : lines)
        decoded.push_back(Decode(line, page));
    return decoded;
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Code pages of the content files, and UTF-8 for names on disk.
//
//   CodePage                      Windows-1252 (keyboards 1, 2), -1251 (3), -1254 (4)
//   CodePageOfKeyboard(k)         the code page of keyboard k
//   DecodeByte(b, cp), Decode(bytes, cp)   bytes -> characters; every one of the 256 bytes decodes
//   EncodeChar(c, cp), Encode(text, cp)    characters -> bytes; nullopt when a character has no byte
//   Utf8Encode(text), Utf8Decode(bytes)    names of files on disk, messages for the windows
//
// The few bytes a code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D in 1252, 0x98 in 1251,
// and 0x8E, 0x9E besides in 1254) decode to the C1 control of the same number, as Windows does,
// so every byte survives a decode/encode round trip and no file is rejected for one odd byte.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/text.h"

namespace zorv {

enum class CodePage { Windows1252, Windows1251, Windows1254 };

// Keyboards 1 and 2 use Windows-1252, 3 Windows-1251, 4 Windows-1254; any other number 1252.
CodePage CodePageOfKeyboard(int keyboardNo);

char32_t DecodeByte(uint8_t byte, CodePage page);
Text Decode(std::string_view bytes, CodePage page);
// Every line of a file, decoded.
std::vector<Text> DecodeLines(const std::vector<std::string> &lines, CodePage page);

std::optional<uint8_t> EncodeChar(char32_t c, CodePage page);
std::optional<std::string> Encode(const Text &text, CodePage page);

std::string Utf8Encode(const Text &text);
// Malformed sequences become U+FFFD, one per offending byte.
Text Utf8Decode(std::string_view bytes);

} // namespace zorv

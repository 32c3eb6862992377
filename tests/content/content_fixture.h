// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing small content files for the readers' tests: lines in a code page, ended by CR LF.
#include <stdexcept>
#include <string>
#include <vector>

#include "content/code_page.h"
#include "temp_dir.h"

namespace zorv::test {

inline std::string Bytes(const Text &text, CodePage page) {
    auto bytes = Encode(text, page);
    if (!bytes)
        throw std::runtime_error("fixture text has no bytes in its code page");
    return *bytes;
}

inline void WriteLines(const TempDir &dir, const std::string &name, const std::vector<Text> &lines,
                       CodePage page = CodePage::Windows1252, const std::string &lineEnd = "\r\n") {
    std::string bytes;
    for (const Text &line : lines)
        bytes += Bytes(line, page) + lineEnd;
    dir.write(name, bytes);
}

// The 26 letters of the international alphabet, "a.-" to "z--..".
inline std::vector<Text> EnglishAlphabetLines() {
    static const char32_t *codes[26] = {U".-",   U"-...", U"-.-.", U"-..",  U".",    U"..-.", U"--.",
                                        U"....", U"..",   U".---", U"-.-",  U".-..", U"--",   U"-.",
                                        U"---",  U".--.", U"--.-", U".-.",  U"...",  U"-",    U"..-",
                                        U"...-", U".--",  U"-..-", U"-.--", U"--.."};
    std::vector<Text> lines;
    for (int i = 0; i < 26; ++i)
        lines.push_back(Text(1, U'a' + i) + codes[i]);
    return lines;
}

} // namespace zorv::test

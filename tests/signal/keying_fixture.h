// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keyed text for the tests: the international alphabet with the codes of the content's Eng.txt,
// looked up as the program looks them up, and the check of a keying's marks against the speed's
// formulas, whether the marks come from the timeline or were found in rendered samples.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/alphabet.h"
#include "content/content_folder.h"
#include "signal/keying_timeline.h"

namespace zorv::test {

inline const AlphabetTables &InternationalTables() {
    static const AlphabetTables tables = [] {
        const AlphabetRead read = LoadAlphabet(ContentFolder(std::string(ZORV_SOURCE_DIR) + "/data"),
                                               "Eng.txt", CodePage::Windows1252);
        return read.tables;
    }();
    return tables;
}

inline std::u32string_view InternationalCode(char32_t c) {
    static const CodeOfCharacter codes = CodesOf(InternationalTables());
    return codes(c);
}

// Every mark and gap of `text` (no blanks but single spaces between words) keyed at `speed`
// against its formula, within one sample; the text ends with its character or word gap.
inline void ExpectKeyedAsFormulas(const std::vector<KeyMark> &marks, uint64_t endFrame,
                                  std::u32string_view text, const KeyingSpeed &speed, int rate) {
    std::size_t m = 0;
    const auto expectNear = [](double actual, double formula, const std::string &what) {
        EXPECT_LE(std::abs(actual - formula), 1.0)
            << what << ": " << actual << " samples, formula " << formula;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U' ')
            continue;
        const std::u32string_view code = InternationalCode(text[i]);
        for (std::size_t e = 0; e < code.size(); ++e, ++m) {
            ASSERT_LT(m, marks.size()) << "marks end early, character " << i;
            const std::string where = "character " + std::to_string(i) + " element " + std::to_string(e);
            const double length = static_cast<double>(marks[m].End - marks[m].Begin);
            expectNear(length, code[e] == U'-' ? DashSamples(speed, rate) : DotSamples(speed, rate), where);
            const uint64_t next = m + 1 < marks.size() ? marks[m + 1].Begin : endFrame;
            const double gap = static_cast<double>(next) - static_cast<double>(marks[m].End);
            if (e + 1 < code.size())
                expectNear(gap, ElementGapSamples(speed, rate), where + " gap");
            else if (i + 1 < text.size() && text[i + 1] == U' ')
                expectNear(gap, WordGapSamples(speed, rate), where + " word gap");
            else
                expectNear(gap, CharacterGapSamples(speed, rate), where + " character gap");
        }
    }
    EXPECT_EQ(m, marks.size()) << "more marks than the text has elements";
}

} // namespace zorv::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mnemonic words and the label text of a presented character.
//
//   MnemonicWordsFileName(k)      "EnglMerkW.txt", "DeutMerkW.txt", "RusMerkW.txt"; "MerkW.txt" otherwise
//   LoadMnemonicWords(folder, storedKeyboard, previous) -> MnemonicRead
//       status Ok: `words` entry i is line i of the file cut to 30 characters, entries past the
//           last line empty (lines past the 50th are ignored). MerkCheckBox: enabled and checked.
//       status Missing: `words` is `previous`, no message. MerkCheckBox: disabled and unchecked.
//       status Failed: `error` names the file and gives the platform's text.
//       Control characters are dropped from the words; `warnings` names the lines that held some.
//   SyllableText(code, syllables) ".-" -> "ти - та" in the Russian course, "di - dah" in the English;
//                                 characters other than "." and "-" add nothing
//   HoverSyllableText(code)       the character buttons' version: a separator follows every position
//                                 of the code but the last, whatever character ends the code, and
//                                 the text is cut to 30 characters (".-x" -> "ти - та - ")
//   DisplayText(caption, mnemonic, code)
//       caption, line feed, carriage return, then the mnemonic word, or the syllables of the code
//       when the word is empty. The pair is LF then CR; MerkWLabel shows what follows on a new line.
#include <string>
#include <vector>

#include "content/character_tables.h"
#include "content/code_page.h"
#include "content/content_folder.h"

namespace zorv {

struct MnemonicRead {
    ReadStatus status = ReadStatus::Missing;
    CodeTable words{};
    std::string error;
    std::vector<std::string> warnings;
    bool ok() const { return status == ReadStatus::Ok; }
};

std::string MnemonicWordsFileName(int storedKeyboard);

MnemonicRead LoadMnemonicWords(const ContentFolder &folder, int storedKeyboard, const CodeTable &previous);

// The syllables a course spells a rhythm with: one for a dot, one for a dash.
struct Syllables {
    const char32_t *dot;
    const char32_t *dash;
};
inline constexpr Syllables RussianSyllables{U"ти", U"та"};

Text SyllableText(const Text &code, const Syllables &syllables = RussianSyllables);

Text HoverSyllableText(const Text &code, const Syllables &syllables = RussianSyllables);

Text DisplayText(const Text &caption, const Text &mnemonic, const Text &code,
                 const Syllables &syllables = RussianSyllables);

} // namespace zorv

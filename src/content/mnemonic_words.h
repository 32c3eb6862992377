#pragma once
// Mnemonic words and the label text of a presented character.
//
//   MnemonicWordsFileName(k)      "EnglMerkW.txt", "DeutMerkW.txt", "RusMerkW.txt"; "MerkW.txt" otherwise
//   LoadMnemonicWords(folder, storedKeyboard, previous) -> MnemonicRead
//       status Ok: `words` entry i is line i of the file cut to 30 characters, entries past the
//           last line empty (lines past the 50th are ignored). MerkCheckBox: enabled and checked.
//       status Missing: `words` is `previous`, no message. MerkCheckBox: disabled and unchecked.
//       status Failed: `error` holds the platform's text.
//   SyllableText(code)            ".-" -> "ти - та"; characters other than "." and "-" add nothing
//   DisplayText(caption, mnemonic, code)
//       caption, line feed, carriage return, then the mnemonic word, or the syllables of the code
//       when the word is empty. The pair is LF then CR; MerkWLabel shows what follows on a new line.
#include <string>

#include "content/character_tables.h"
#include "content/code_page.h"
#include "content/content_folder.h"

namespace zorv {

struct MnemonicRead {
    ReadStatus status = ReadStatus::Missing;
    CodeTable words{};
    std::string error;
    bool ok() const { return status == ReadStatus::Ok; }
};

std::string MnemonicWordsFileName(int storedKeyboard);

MnemonicRead LoadMnemonicWords(const ContentFolder &folder, int storedKeyboard, const CodeTable &previous);

Text SyllableText(const Text &code);

Text DisplayText(const Text &caption, const Text &mnemonic, const Text &code);

} // namespace zorv

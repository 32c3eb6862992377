// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The alphabet of a keyboard and the Morse code of each of its characters.
//
//   LoadAlphabet(folder, fileName, codePage) -> AlphabetRead
//       status Ok: `tables` holds the file's letters, then Digits and Signs, with their codes.
//       status Missing: `message` is the file name followed by " is not found!" (to be shown);
//           the caller keeps the tables it had.
//       status Failed: `error` names the file and gives the platform's text of the error.
//   BuildAlphabet(lines)          the same tables from decoded lines (no file)
//   FoldCapitalAtoZ(c)            A..Z to a..z; every other character unchanged
//   CodeOf(c, tables)             the code at c's alphabet position, empty when c is not there
//
// File format: one letter a line; the first character is the letter (a capital A..Z is folded to
// lower case), the rest of the line is its pattern of "." and "-", of which 10 characters are kept.
// Empty lines carry nothing. The digits and signs are built in and always keep their codes: a
// line that names one of them is left out, and letters past the 32nd are left out, so the tables
// never exceed 50 entries. Both cases are listed in `warnings`, with the file and line, and so are
// lines the tables keep as they are but that cannot be right: a code that is empty, holds other
// characters than "." and "-", or was cut to 10 characters, and a letter given a second time
// (the first one is always found, so the second is never reached).
#include <string>
#include <vector>

#include "content/character_tables.h"
#include "content/code_page.h"
#include "content/content_folder.h"

namespace zorv {

struct AlphabetTables {
    Text Alphabet;
    CodeTable MorseCodes{};
};

struct AlphabetRead {
    ReadStatus status = ReadStatus::Missing;
    AlphabetTables tables;
    std::string message;
    std::string error;
    std::vector<std::string> warnings;
    bool ok() const { return status == ReadStatus::Ok; }
};

char32_t FoldCapitalAtoZ(char32_t c);

AlphabetTables BuildAlphabet(const std::vector<Text> &lines, std::vector<std::string> *warnings = nullptr,
                             const std::string &fileName = {});

AlphabetRead LoadAlphabet(const ContentFolder &folder, const std::string &fileName, CodePage page);

Text CodeOf(char32_t c, const AlphabetTables &tables);
Text CodeOf(char32_t c, const Text &alphabet, const CodeTable &codes);

} // namespace zorv

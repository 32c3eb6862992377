// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lists of words, abbreviations or callsigns: the shipped ones in data/practice/ and the learner's own.
//
//   ParseWordList(text)              the entries in file order. A line starting with "#" is a
//                                    comment; on any line what follows a tab is a note for the
//                                    reader; the rest is split at blanks and commas. Entries are kept
//                                    as written (the caller folds letter case) and at most
//                                    WordLimit long: a longer one is no word and is left out.
//   ParseListSections(text)          lists under headers in square brackets ("[names]"): each
//                                    header's entries as ParseWordList reads them; entries before
//                                    the first header belong to ""
//   WordListFileName(language)       "words-en.txt" for the interface language "en", ...
//   LoadShippedList(folder, name)    a list of data/practice/ (UTF-8), or why it cannot be read
//
// The shipped word lists hold the most frequent words of each interface language, most frequent
// first (scripts/make-word-lists says how they were made and from what).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_folder.h"
#include "content/text.h"

namespace zorv {

inline constexpr std::size_t WordLimit = 40;
inline constexpr const char *PracticeFolderName = "practice";
inline constexpr const char *AbbreviationsFileName = "abbreviations.txt";
inline constexpr const char *CallsignPrefixesFileName = "callsign_prefixes.txt";
inline constexpr const char *QsoPartsFileName = "qso_parts.txt";

std::vector<Text> ParseWordList(const Text &text);

std::map<std::string, std::vector<Text>> ParseListSections(const Text &text);

std::string WordListFileName(std::string_view language);

struct ShippedListRead {
    ReadStatus status = ReadStatus::Missing;
    Text text;
    std::string error;    // the system's words when the file cannot be read
    bool notUtf8 = false; // Failed because it is not UTF-8
    bool ok() const { return status == ReadStatus::Ok; }
};

ShippedListRead LoadShippedList(const ContentFolder &folder, std::string_view name);

} // namespace zorv

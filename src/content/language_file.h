// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface language: the index "Leng.dat" (line k names keyboard k's language file) and the
// language files with their eight sections.
//
//   ReadLanguageIndex(folder, k) -> LanguageIndexRead
//       status Ok: `fileName` is line k (a file of fewer lines gives its last line, an empty file
//           an empty name), decoded from keyboard k's code page, UTF-8.
//       status Missing: `message` is "\"Leng.dat\" is not found!"; the program then ends.
//   ReadLanguageTexts(folder, name, codePage, previous) -> LanguageFileRead
//       status Ok: `texts` is `previous` with every section found in the file read over it.
//       status Missing: `message` is "File is not found!"; `texts` is `previous`.
//       `warnings`: sections that are missing or cut short by the end of the file.
//   ParseLanguageLines(lines, previous, warnings, fileName)   the same over decoded lines
//   LanguageSections                      header, entry count and table of each section
//
// A line equal to a header (exactly, letter case and blanks included) is followed by that
// section's lines, entry 1 first; every other line is skipped, "<end>" included. A section given
// twice takes the later texts; one cut short by the end of the file gets empty texts.
// The tables are 1-based like the trainer state's (entry 0 unused) and have the same shapes, so
// each is assigned to the trainer state's table of the same name.
#include <array>
#include <string>
#include <vector>

#include "content/code_page.h"
#include "content/content_folder.h"

namespace zorv {

inline constexpr const char *LanguageIndexFileName = "Leng.dat";
inline constexpr const char *LanguageIndexMissingMessage = "\"Leng.dat\" is not found!";
inline constexpr const char *LanguageFileMissingMessage = "File is not found!";

struct InterfaceTexts {
    std::array<Text, 8> MenuTexts{};       // "<Menu>", 7
    std::array<Text, 6> RadioTexts{};      // "<Radiogr>", 5
    std::array<Text, 5> LessonTexts{};     // "<Lekt>", 4
    std::array<Text, 5> SoundParamTexts{}; // "<SParam>", 4
    std::array<Text, 4> ButtonTexts{};     // "<Buttons>", 3
    std::array<Text, 6> TextFormTexts{};   // "<TextForm>", 5
    std::array<Text, 5> LabelTexts{};      // "<Label>", 4
    std::array<Text, 8> MessageTexts{};    // "<Messages>", 6 of 7 read
};

struct LanguageSection {
    const char32_t *header;
    int count; // lines read from the file
};
inline constexpr std::array<LanguageSection, 8> LanguageSections = {{
    {U"<Menu>", 7},
    {U"<Radiogr>", 5},
    {U"<Lekt>", 4},
    {U"<SParam>", 4},
    {U"<Buttons>", 3},
    {U"<TextForm>", 5},
    {U"<Label>", 4},
    {U"<Messages>", 6},
}};

struct LanguageIndexRead {
    ReadStatus status = ReadStatus::Missing;
    std::string fileName;
    std::string message;
    std::string error;
    bool ok() const { return status == ReadStatus::Ok; }
};

struct LanguageFileRead {
    ReadStatus status = ReadStatus::Missing;
    InterfaceTexts texts;
    std::string message;
    std::string error;
    std::vector<std::string> warnings;
    bool ok() const { return status == ReadStatus::Ok; }
};

LanguageIndexRead ReadLanguageIndex(const ContentFolder &folder, int keyboardNo);

InterfaceTexts ParseLanguageLines(const std::vector<Text> &lines, InterfaceTexts previous,
                                  std::vector<std::string> *warnings = nullptr, const std::string &fileName = {});

LanguageFileRead ReadLanguageTexts(const ContentFolder &folder, const std::string &fileName, CodePage page,
                                   const InterfaceTexts &previous);

} // namespace zorv

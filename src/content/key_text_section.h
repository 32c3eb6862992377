// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reader of a language file's sections of named texts, "<Access>" and "<Texts>":
//
//   <Texts>
//   ReadBeyondEnd=Lesen über das Dateiende hinaus
//   ...
//
// One `Key=text` a line, blanks around the key and the text dropped; blank lines are skipped. The
// section ends at the next line that begins with "<" (another section or "<end>"), and a section
// given twice is read twice, the later text winning. A line without "=", a key the section does
// not know, an empty text and a text whose placeholders (%1 to %9) are not exactly those of its
// built-in text change nothing and are reported as "file, line n: what".
//
//   ReadKeyTextSection(lines, header, find, take, warnings, fileName)
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/text.h"

namespace zorv {

// A key the section knows: where its text goes, and its built-in text.
struct SectionKey {
    std::size_t index;
    Text builtIn;
};
using SectionKeyFinder = std::function<std::optional<SectionKey>(const std::string &name)>;
using SectionTextTaker = std::function<void(std::size_t index, const Text &text)>;

// Hands `take` every well-formed text of the sections `header` of `lines`, in the order of the lines.
void ReadKeyTextSection(const std::vector<Text> &lines, const char32_t *header, const SectionKeyFinder &find,
                        const SectionTextTaker &take, std::vector<std::string> *warnings,
                        const std::string &fileName);

// Which of the placeholders %1 to %9 a text holds, one bit each.
int PlaceholdersOf(const Text &text);

} // namespace zorv

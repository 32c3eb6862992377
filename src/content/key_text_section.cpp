// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/key_text_section.h"

#include "content/code_page.h"
#include "content/program_texts.h"

namespace zorv {
namespace {

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Both loops are bounded by the other index, so a text of nothing but blanks comes back empty.
// Only spaces and tabs are dropped; blanks inside the text stay.
Text Trimmed(const Text &text) {
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && IsBlank(text[from]))
        ++from;
    while (to > from && IsBlank(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

} // namespace

int PlaceholdersOf(const Text &text) {
    int found = 0;
    // Writing the bound as `i + 1 < size` keeps an empty text from wrapping the unsigned size. "%3
    // of %1" gives 8 | 2 = 10, and a repeated placeholder sets the same bit again.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == U'%' && text[i + 1] >= U'1' && text[i + 1] <= U'9')
            found |= 1 << (text[i + 1] - U'0');
    return found;
}

void ReadKeyTextSection(const std::vector<Text> &lines, const char32_t *header, const SectionKeyFinder &find,
                        const SectionTextTaker &take, std::vector<std::string> *warnings,
                        const std::string &fileName) {
    auto warn = [&](std::size_t lineNo, const std::string &what) {
        if (warnings)
            warnings->push_back(Say(ProgramText::AtLine, {fileName, std::to_string(lineNo), what}));
    };
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Text &line = lines[i];
        // Tested before the "<" case below, because a header such as "<Texts>" begins with "<" too
        // and would otherwise close its own section. The line is compared untrimmed.
        if (line == header) {
            inSection = true;
            continue;
        }
        if (!line.empty() && line.front() == U'<') {
            inSection = false;
            continue;
        }
        if (!inSection || Trimmed(line).empty())
            continue;
        const std::size_t lineNo = i + 1;
        // The first "=" divides the line, so "Key = a=b" gives the name "Key" and the text "a=b".
        const std::size_t equals = line.find(U'=');
        if (equals == Text::npos) {
            warn(lineNo, Say(ProgramText::NotKeyText, {Utf8Encode(line)}));
            continue;
        }
        const std::string name = Utf8Encode(Trimmed(line.substr(0, equals)));
        const Text text = Trimmed(line.substr(equals + 1));
        const std::optional<SectionKey> key = find(name);
        if (!key) {
            warn(lineNo, Say(ProgramText::UnknownKey, {name, Utf8Encode(header)}));
            continue;
        }
        if (text.empty()) {
            warn(lineNo, Say(ProgramText::EmptyText, {name}));
            continue;
        }
        // Only the sets of placeholders are compared, so a translation may reorder or repeat them,
        // but not drop or add one.
        if (PlaceholdersOf(text) != PlaceholdersOf(key->builtIn)) {
            warn(lineNo, Say(ProgramText::WrongPlaceholders, {name, Utf8Encode(key->builtIn)}));
            continue;
        }
        take(key->index, text);
    }
}

} // namespace zorv

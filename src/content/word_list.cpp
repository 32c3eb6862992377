// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/word_list.h"

#include "content/code_page.h"
#include "content/learner_file.h"

namespace zorv {

// Splits decoded text into entries and reads the shipped lists. ParseListSections gathers the
// lines under each header into a body and passes it to ParseWordList, so both share one rule for
// comments, notes and separators. LoadShippedList stops at the decoded text, and the caller picks
// the parser that fits the list.
std::vector<Text> ParseWordList(const Text &text) {
    std::vector<Text> entries;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of(U"\r\n", at);
        if (end == Text::npos)
            end = text.size();
        Text line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line[0] == U'#')
            continue;
        // Without a tab, find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find(U'\t'));
        Text entry;
        auto flush = [&] {
            // Two separators in a row leave an empty entry, which is dropped here.
            if (!entry.empty() && entry.size() <= WordLimit)
                entries.push_back(entry);
            entry.clear();
        };
        for (char32_t c : line) {
            if (c == U' ' || c == U',' || c == U';' || c == U'\u00A0' || c == U'\uFEFF')
                flush();
            else
                entry += c;
        }
        flush();
    }
    return entries;
}

std::map<std::string, std::vector<Text>> ParseListSections(const Text &text) {
    std::map<std::string, std::vector<Text>> sections;
    std::string name;
    Text body;
    auto flush = [&] {
        auto entries = ParseWordList(body);
        // Indexing creates the section even when it has no entries, and a header that comes twice
        // adds to its first list.
        auto &list = sections[name];
        list.insert(list.end(), entries.begin(), entries.end());
        body.clear();
    };
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(U'\n', at);
        if (end == Text::npos)
            end = text.size();
        Text line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == U'\r')
            line.pop_back();
        // The length check keeps a lone "[" or "]" from passing as a header, while "[]" leads back
        // to the section "".
        if (line.size() >= 2 && line.front() == U'[' && line.back() == U']') {
            flush();
            name = Utf8Encode(line.substr(1, line.size() - 2));
        } else {
            body += line + U'\n';
        }
    }
    flush();
    return sections;
}

std::string WordListFileName(std::string_view language) {
    return "words-" + std::string(language) + ".txt";
}

ShippedListRead LoadShippedList(const ContentFolder &folder, std::string_view name) {
    ShippedListRead read;
    auto bytes = folder.Folder(PracticeFolderName).ReadBytes(name);
    read.status = bytes.status;
    read.error = bytes.error;
    if (!bytes.ok())
        return read;
    std::size_t badOffset = 0;
    auto text = Utf8DecodeStrict(bytes.bytes, &badOffset);
    // ReadBytes succeeded here, so the status it gave must be overwritten or ok() would hold with
    // no text.
    if (!text) {
        read.status = ReadStatus::Failed;
        read.notUtf8 = true;
        return read;
    }
    read.text = std::move(*text);
    return read;
}

} // namespace zorv

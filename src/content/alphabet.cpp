// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/alphabet.h"

#include "content/program_texts.h"

namespace zorv {

char32_t FoldCapitalAtoZ(char32_t c) {
    return (c >= U'A' && c <= U'Z') ? c + 0x20 : c;
}

namespace {

std::string Quoted(const Text &text) { return "\"" + Utf8Encode(text) + "\""; }

// What is wrong with the code of a letter, if anything, and what the tables make of it.
void CheckCode(const Text &code, const Text &letter, const std::string &where, std::vector<std::string> &warnings) {
    if (code.empty()) {
        warnings.push_back(where + Say(ProgramText::NoCode, {Quoted(letter)}));
        return;
    }
    const Text kept = Cut(code, content::CodeCapacity);
    if (kept.find_first_not_of(U".-") != Text::npos)
        warnings.push_back(where + Say(ProgramText::CodeNotDots, {Quoted(letter), Quoted(kept)}));
    if (code.size() > content::CodeCapacity)
        warnings.push_back(where + Say(ProgramText::CodeTooLong, {Quoted(letter), Quoted(kept)}));
}

} // namespace

AlphabetTables BuildAlphabet(const std::vector<Text> &lines, std::vector<std::string> *warnings,
                             const std::string &fileName) {
    AlphabetTables t;
    std::vector<std::string> ignored;
    std::vector<std::string> &notes = warnings ? *warnings : ignored;
    std::vector<std::size_t> lineOf; // file line of each letter, by alphabet position - 1
    std::size_t firstLeftOut = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Text &line = lines[n];
        if (line.empty())
            continue;
        // The line's notes begin with its place: "Deu.txt, line 2: ".
        const std::string where = Say(ProgramText::AtLine, {fileName, std::to_string(n + 1), ""});
        char32_t letter = FoldCapitalAtoZ(line[0]);
        if (Pos(letter, content::Digits) > 0 || Pos(letter, content::Signs) > 0) {
            // A digit or sign here would take the built-in codes away from the letters after it.
            notes.push_back(where + Say(ProgramText::BuiltInCharacter, {Quoted(Text(1, letter))}));
            continue;
        }
        if (t.Alphabet.size() >= content::MaxFileLetters) {
            if (firstLeftOut == 0)
                firstLeftOut = n + 1;
            continue;
        }
        if (int earlier = Pos(letter, t.Alphabet); earlier > 0)
            notes.push_back(where + Say(ProgramText::GivenTwice,
                                        {Quoted(Text(1, letter)), std::to_string(lineOf[earlier - 1])}));
        CheckCode(line.substr(1), Text(1, letter), where, notes);
        t.Alphabet += letter;
        lineOf.push_back(n + 1);
        t.MorseCodes[t.Alphabet.size()] = Cut(line.substr(1), content::CodeCapacity);
    }
    if (firstLeftOut > 0)
        notes.push_back(Say(ProgramText::TooManyLetters, {fileName, std::to_string(firstLeftOut)}));

    t.Alphabet = Cut(t.Alphabet + content::Digits + content::Signs, content::AlphabetCapacity);
    int p = Pos(U'1', t.Alphabet);
    for (std::size_t i = 0; p > 0 && i < content::DigitCodes.size() && p + i <= content::AlphabetCapacity;
         ++i)
        t.MorseCodes[p + i] = content::DigitCodes[i];
    int q = Pos(U'.', t.Alphabet);
    for (std::size_t i = 0; q > 0 && i < content::SignCodes.size() && q + i <= content::AlphabetCapacity; ++i)
        t.MorseCodes[q + i] = content::SignCodes[i];
    return t;
}

AlphabetRead LoadAlphabet(const ContentFolder &folder, const std::string &fileName, CodePage page) {
    AlphabetRead result;
    LinesRead file = folder.ReadLines(fileName);
    result.status = file.status;
    if (file.status == ReadStatus::Missing) {
        result.message = Say(ProgramText::NotFound, {fileName});
        return result;
    }
    if (file.status == ReadStatus::Failed) {
        result.error = Say(ProgramText::CouldNotBeRead, {fileName, file.error});
        return result;
    }
    std::vector<Text> lines = DecodeLines(file.lines, page);
    result.tables = BuildAlphabet(lines, &result.warnings, fileName);
    return result;
}

Text CodeOf(char32_t c, const Text &alphabet, const CodeTable &codes) {
    int p = Pos(c, alphabet);
    return p > 0 ? codes[p] : Text{};
}

Text CodeOf(char32_t c, const AlphabetTables &tables) {
    return CodeOf(c, tables.Alphabet, tables.MorseCodes);
}

} // namespace zorv

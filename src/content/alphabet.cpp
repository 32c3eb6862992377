#include "content/alphabet.h"

namespace zorv {

char32_t FoldCapitalAtoZ(char32_t c) {
    return (c >= U'A' && c <= U'Z') ? c + 0x20 : c;
}

AlphabetTables BuildAlphabet(const std::vector<Text> &lines, std::vector<std::string> *warnings,
                             const std::string &fileName) {
    AlphabetTables t;
    bool tooMany = false;
    for (const Text &line : lines) {
        if (line.empty())
            continue;
        char32_t letter = FoldCapitalAtoZ(line[0]);
        if (Pos(letter, content::Digits) > 0 || Pos(letter, content::Signs) > 0) {
            // A digit or sign here would take the built-in codes away from the letters after it.
            if (warnings)
                warnings->push_back("\"" + Utf8Encode(Text(1, letter)) + "\" in " + fileName +
                                    " is a built-in character; its line is left out.");
            continue;
        }
        if (t.Alphabet.size() >= content::MaxFileLetters) {
            tooMany = true;
            continue;
        }
        t.Alphabet += letter;
        t.MorseCodes[t.Alphabet.size()] = Cut(line.substr(1), content::CodeCapacity);
    }
    if (tooMany && warnings)
        warnings->push_back(fileName +
                            " holds more than 32 letters; the letters after the 32nd are left out.");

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
        result.message = fileName + " is not found!";
        return result;
    }
    if (file.status == ReadStatus::Failed) {
        result.error = file.error;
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

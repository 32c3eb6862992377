// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/mnemonic_words.h"

#include "content/program_texts.h"

namespace zorv {

std::string MnemonicWordsFileName(int storedKeyboard) {
    switch (storedKeyboard) {
    case 1:
        return "EnglMerkW.txt";
    case 2:
        return "DeutMerkW.txt";
    case 3:
        return "RusMerkW.txt";
    default:
        return "MerkW.txt";
    }
}

MnemonicRead LoadMnemonicWords(const ContentFolder &folder, int storedKeyboard, const CodeTable &previous) {
    MnemonicRead result;
    LinesRead file = folder.ReadLines(MnemonicWordsFileName(storedKeyboard));
    result.status = file.status;
    const std::string fileName = MnemonicWordsFileName(storedKeyboard);
    if (file.status != ReadStatus::Ok) {
        result.words = previous;
        if (file.status == ReadStatus::Failed)
            result.error = Say(ProgramText::CouldNotBeRead, {fileName, file.error});
        return result;
    }
    const CodePage page = CodePageOfKeyboard(storedKeyboard);
    for (std::size_t i = 1; i <= content::AlphabetCapacity && i <= file.lines.size(); ++i) {
        Text word = Cut(Decode(file.lines[i - 1], page), content::MnemonicCapacity);
        // A control character would show as a box or break the label's lines.
        auto control = [](char32_t c) { return c < 0x20 || c == 0x7F; };
        if (std::erase_if(word, control) > 0)
            result.warnings.push_back(
                Say(ProgramText::AtLine, {fileName, std::to_string(i), Say(ProgramText::ControlCharacters)}));
        result.words[i] = word;
    }
    return result;
}

Text SyllableText(const Text &code, const Syllables &syllables) {
    Text out;
    for (char32_t element : code) {
        if (element != U'.' && element != U'-')
            continue; // adds neither a syllable nor a separator
        if (!out.empty())
            out += U" - ";
        out += element == U'.' ? syllables.dot : syllables.dash;
    }
    return out;
}

Text HoverSyllableText(const Text &code, const Syllables &syllables) {
    Text out;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const bool last = i + 1 == code.size();
        if (code[i] == U'.' || code[i] == U'-')
            out += Text(code[i] == U'.' ? syllables.dot : syllables.dash) + (last ? U"" : U" - ");
    }
    // The hover display holds the syllables in a text of 30 characters.
    return Cut(out, 30);
}

Text DisplayText(const Text &caption, const Text &mnemonic, const Text &code, const Syllables &syllables) {
    return caption + U"\n\r" + (mnemonic.empty() ? SyllableText(code, syllables) : mnemonic);
}

} // namespace zorv

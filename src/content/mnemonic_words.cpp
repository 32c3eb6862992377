#include "content/mnemonic_words.h"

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
    if (file.status != ReadStatus::Ok) {
        result.words = previous;
        result.error = file.error;
        return result;
    }
    const CodePage page = CodePageOfKeyboard(storedKeyboard);
    for (std::size_t i = 1; i <= content::AlphabetCapacity && i <= file.lines.size(); ++i)
        result.words[i] = Cut(Decode(file.lines[i - 1], page), content::MnemonicCapacity);
    return result;
}

Text SyllableText(const Text &code) {
    Text out;
    for (char32_t element : code) {
        if (element != U'.' && element != U'-')
            continue; // adds neither a syllable nor a separator
        if (!out.empty())
            out += U" - ";
        out += element == U'.' ? U"ти" : U"та";
    }
    return out;
}

Text DisplayText(const Text &caption, const Text &mnemonic, const Text &code) {
    return caption + U"\n\r" + (mnemonic.empty() ? SyllableText(code) : mnemonic);
}

} // namespace zorv

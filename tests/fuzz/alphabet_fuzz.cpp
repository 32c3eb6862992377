// SPDX-License-Identifier: GPL-3.0-or-later
// The alphabet reader on any file: at most 50 characters, codes of at most 10 elements, the digits
// and signs always present with their built-in codes.
#include "content/alphabet.h"
#include "fuzz_support.h"

using namespace zorv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const ContentFolder folder(fuzz::ScratchFolder());
    const auto input = fuzz::SplitKeyboard(data, size);
    if (!input)
        return 0;
    const CodePage page = CodePageOfKeyboard(input->keyboard);
    fuzz::WriteBytes(fuzz::ScratchFolder() / "Alpha.txt", input->bytes);
    AlphabetRead read = LoadAlphabet(folder, "alpha.TXT", page);
    fuzz::Check(read.ok(), "an alphabet file that is there loads");
    const AlphabetTables &t = read.tables;
    fuzz::Check(t.Alphabet.size() <= content::AlphabetCapacity, "at most 50 characters");
    for (std::size_t i = 1; i <= content::AlphabetCapacity; ++i)
        fuzz::Check(t.MorseCodes[i].size() <= content::CodeCapacity, "codes of at most 10 elements");
    for (std::size_t i = 0; i < content::Digits.size(); ++i)
        fuzz::Check(CodeOf(content::Digits[i], t) == content::DigitCodes[i], "digits keep their codes");
    for (std::size_t i = 0; i < content::Signs.size(); ++i)
        fuzz::Check(CodeOf(content::Signs[i], t) == content::SignCodes[i], "signs keep their codes");
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The mnemonic-word reader on any file, and the label texts made from a word and a code.
#include "content/mnemonic_words.h"
#include "fuzz_support.h"

using namespace zorv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const ContentFolder folder(fuzz::ScratchFolder());
    const auto input = fuzz::SplitKeyboard(data, size);
    if (!input)
        return 0;
    const int keyboard = input->keyboard;
    const std::string_view bytes = input->bytes;
    fuzz::WriteBytes(fuzz::ScratchFolder() / MnemonicWordsFileName(keyboard), bytes);
    MnemonicRead read = LoadMnemonicWords(folder, keyboard, CodeTable{});
    fuzz::Check(read.ok(), "a words file that is there loads");
    for (const Text &word : read.words)
        fuzz::Check(word.size() <= content::MnemonicCapacity, "words of at most 30 characters");
    const Text code = Decode(bytes.substr(0, 64), CodePageOfKeyboard(keyboard));
    const Text syllables = SyllableText(code);
    fuzz::Check(syllables.size() <= code.size() * 5, "two letters and a separator per element");
    DisplayText(read.words[1], read.words[2], code);
    return 0;
}

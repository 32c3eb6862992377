// SPDX-License-Identifier: GPL-3.0-or-later
// The interface language index and language files on any content.
#include "content/access_texts.h"
#include "content/language_file.h"
#include "content/program_texts.h"
#include "fuzz_support.h"

using namespace zorv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const ContentFolder folder(fuzz::ScratchFolder());
    const auto input = fuzz::SplitKeyboard(data, size);
    if (!input)
        return 0;
    const int keyboard = input->keyboard;
    const std::string_view bytes = input->bytes;
    fuzz::WriteBytes(fuzz::ScratchFolder() / LanguageIndexFileName, bytes);
    LanguageIndexRead index = ReadLanguageIndex(folder, keyboard);
    fuzz::Check(index.ok(), "an index that is there loads");

    fuzz::WriteBytes(fuzz::ScratchFolder() / "Lang.lng", bytes);
    InterfaceTexts previous;
    previous.MenuTexts[1] = U"kept";
    LanguageFileRead read = ReadLanguageTexts(folder, "lang.LNG", CodePageOfKeyboard(keyboard), previous);
    fuzz::Check(read.ok(), "a language file that is there loads");
    const bool hasMenu = bytes.find("<Menu>") != std::string_view::npos;
    fuzz::Check(hasMenu || read.texts.MenuTexts[1] == U"kept", "a section not in the file keeps its texts");

    AccessibleTextsRead access = ReadAccessibleTexts(folder, "lang.LNG", CodePageOfKeyboard(keyboard));
    fuzz::Check(access.ok(), "the accessible texts of a file that is there load");
    const bool hasAccess = bytes.find("<Access>") != std::string_view::npos;
    fuzz::Check(hasAccess || access.texts == AccessibleTexts(), "without the section every text is English");
    for (const AccessTextEntry &e : AccessTextTable)
        fuzz::Check(!access.texts[e.key].empty(), "no accessible text is empty");

    // The program's own texts: each keeps the placeholders of its built-in text, so a message is
    // never left without its file or its number. The marks are private-use characters, which no
    // code page decodes to.
    const ProgramTexts texts = ReadProgramTexts(folder, "lang.LNG", CodePageOfKeyboard(keyboard));
    const std::initializer_list<std::string_view> marks = {"\uE001", "\uE002", "\uE003", "\uE004"};
    for (const ProgramTextEntry &e : ProgramTextTable) {
        const std::string filled = FillText(texts[e.key], marks);
        const std::string builtIn = FillText(e.builtIn, marks);
        for (std::string_view mark : marks)
            fuzz::Check((filled.find(mark) != std::string::npos) == (builtIn.find(mark) != std::string::npos),
                        "a program text holds the placeholders of its built-in one");
    }
    return 0;
}

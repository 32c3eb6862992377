// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/language_file.h"

#include <algorithm>
#include <span>

#include "content/program_texts.h"

namespace zorv {
namespace {

// The entries 1..count of section `index`, in the order of LanguageSections.
std::span<Text> SectionTable(InterfaceTexts &t, std::size_t index) {
    switch (index) {
    case 0:
        return {t.MenuTexts.data() + 1, 7};
    case 1:
        return {t.RadioTexts.data() + 1, 5};
    case 2:
        return {t.LessonTexts.data() + 1, 4};
    case 3:
        return {t.SoundParamTexts.data() + 1, 4};
    case 4:
        return {t.ButtonTexts.data() + 1, 3};
    case 5:
        return {t.TextFormTexts.data() + 1, 5};
    case 6:
        return {t.LabelTexts.data() + 1, 4};
    default:
        return {t.MessageTexts.data() + 1, 6};
    }
}

} // namespace

LanguageIndexRead ReadLanguageIndex(const ContentFolder &folder, int keyboardNo) {
    LanguageIndexRead result;
    LinesRead file = folder.ReadLines(LanguageIndexFileName);
    result.status = file.status;
    if (file.status == ReadStatus::Missing) {
        result.message = LanguageIndexMissingMessage;
        return result;
    }
    if (file.status == ReadStatus::Failed) {
        result.error = Say(ProgramText::CouldNotBeRead, {LanguageIndexFileName, file.error});
        return result;
    }
    // Reading stops at the end of the file, so a short index gives its last line.
    std::size_t line = std::min<std::size_t>(keyboardNo > 0 ? keyboardNo : 0, file.lines.size());
    if (line > 0)
        result.fileName = Utf8Encode(Decode(file.lines[line - 1], CodePageOfKeyboard(keyboardNo)));
    return result;
}

InterfaceTexts ParseLanguageLines(const std::vector<Text> &lines, InterfaceTexts texts,
                                  std::vector<std::string> *warnings, const std::string &fileName) {
    std::array<bool, LanguageSections.size()> found{};
    std::size_t i = 0;
    while (i < lines.size()) {
        const Text &line = lines[i++];
        for (std::size_t s = 0; s < LanguageSections.size(); ++s) {
            if (line != LanguageSections[s].header)
                continue;
            found[s] = true;
            const std::size_t headerLine = i;
            int missing = 0;
            for (Text &entry : SectionTable(texts, s)) {
                missing += i >= lines.size();
                entry = i < lines.size() ? lines[i++] : Text{};
            }
            if (missing > 0 && warnings)
                warnings->push_back(Say(ProgramText::AtLine,
                                        {fileName, std::to_string(headerLine),
                                         Say(ProgramText::SectionCut, {Utf8Encode(LanguageSections[s].header),
                                                                       std::to_string(missing)})}));
            break;
        }
    }
    std::string absent;
    for (std::size_t s = 0; s < LanguageSections.size(); ++s)
        if (!found[s])
            absent += (absent.empty() ? "\"" : ", \"") + Utf8Encode(LanguageSections[s].header) + "\"";
    if (!absent.empty() && warnings)
        warnings->push_back(Say(ProgramText::SectionsAbsent, {fileName, absent}));
    return texts;
}

LanguageFileRead ReadLanguageTexts(const ContentFolder &folder, const std::string &fileName, CodePage page,
                                   const InterfaceTexts &previous) {
    LanguageFileRead result;
    result.texts = previous;
    LinesRead file = folder.ReadLines(fileName);
    result.status = file.status;
    if (file.status == ReadStatus::Missing) {
        result.message = LanguageFileMissingMessage;
        return result;
    }
    if (file.status == ReadStatus::Failed) {
        result.error = Say(ProgramText::CouldNotBeRead, {fileName, file.error});
        return result;
    }
    std::vector<Text> lines = DecodeLines(file.lines, page);
    result.texts = ParseLanguageLines(lines, previous, &result.warnings, fileName);
    return result;
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/keyboard_content.h"

#include "content/access_texts.h"
#include "content/code_page.h"
#include "content/course_order.h"
#include "content/language_file.h"
#include "content/mnemonic_words.h"
#include "content/program_texts.h"

namespace zorv {

// Loads what belongs to a keyboard into the shared trainer state and gathers the messages that
// come up on the way. The course order and language loaders read into local results first and
// write to the state only after those reads succeed. Order matters: LoadCourseOrder uses the
// alphabet file name set by TakeKeyboardRow, the language texts are decoded by the keyboard number
// set by TakeKeyboard, and AssignKeys needs both the key rows and the course order. Between
// BeginSelection and EndSelection messages are collected; otherwise they are shown at once.
KeyboardContent::InUse KeyboardContent::KeyboardInUse() const {
    return {state_.KeyRows, state_.KeyRowsLeft, state_.AlphabetFileName, state_.KeyboardNo};
}

// Puts back the four fields of the copy and nothing else; tables loaded in between are not part of
// it.
void KeyboardContent::Restore(const InUse &kept) {
    state_.KeyRows = kept.keyRows;
    state_.KeyRowsLeft = kept.keyRowsLeft;
    state_.AlphabetFileName = kept.alphabetFileName;
    state_.KeyboardNo = kept.keyboardNo;
}

// Leaves the key rows and the keyboard number alone; those change only in TakeKeyboard.
void KeyboardContent::TakeKeyboardRow(int keyboard) {
    const KeyboardInfo &row = KeyboardOf(keyboard);
    state_.KeyRowsLeft = row.keyRowsLeft;
    state_.AlphabetFileName = row.alphabetFile;
    state_.WantedLayoutId = WantedLayoutIdOf(keyboard);
}

void KeyboardContent::TakeKeyboard(int keyboard) {
    state_.KeyRows = KeyRowsOf(keyboard);
    state_.KeyboardNo = static_cast<uint8_t>(keyboard);
}

// Gathering ends before the report is shown, so a message that arrives from then on is shown at
// once.
void KeyboardContent::EndSelection() {
    selecting_ = false;
    ShowReport();
}

// Outside a selection a message is dropped if no reporter has been set.
void KeyboardContent::Report(const std::string &text) {
    if (selecting_)
        contentReport_.push_back(text);
    else if (show_)
        show_(text);
}

void KeyboardContent::ShowReport() {
    if (contentReport_.empty())
        return;
    std::string text;
    // The break goes before every line but the first: "a" and "b" become "a", a line break, "b".
    for (const std::string &line : contentReport_)
        text += (text.empty() ? "" : "\n") + line;
    // Emptied before the message is shown, so a call that comes in while it is open does not show
    // the same lines again.
    contentReport_.clear();
    if (show_)
        show_(text);
}

// Returns ok as false, with the state untouched, if either read fails. On success, mnemonics is
// empty for a keyboard other than the stored one; for the stored one it tells whether the words
// were read, and a false there still lets the selection go on.
KeyboardContent::CourseOrderLoaded KeyboardContent::LoadCourseOrder(int keyboardNo) {
    AlphabetTables previous{state_.Alphabet, state_.MorseCodes};
    CourseOrderLoad load = zorv::LoadCourseOrder(content_, keyboardNo, state_.AlphabetFileName, previous);
    if (!load.ok()) {
        Report(load.error);
        return {};
    }
    // The mnemonic words belong to the stored keyboard only. They are read before anything is
    // taken over, so an unreadable file leaves the keyboard's tables as they were.
    const bool storedKeyboard = keyboardNo == state_.Saved[SavedKeyboard];
    MnemonicRead words;
    if (storedKeyboard) {
        words = LoadMnemonicWords(content_, keyboardNo, state_.MnemonicWords);
        if (words.status == ReadStatus::Failed) {
            Report(words.error);
            return {};
        }
    }

    // No failure is returned from here on, so order, file name, alphabet and codes change
    // together.
    state_.CourseOrder = load.CourseOrder;
    state_.AlphabetFileName = load.AlphabetFileName;
    state_.Alphabet = load.tables.Alphabet;
    state_.MorseCodes = load.tables.MorseCodes;
    if (!load.message.empty())
        Report(load.message);
    for (const std::string &warning : load.warnings)
        Report(warning);
    if (!storedKeyboard) {
        // Another alphabet's words do not fit these characters' rhythm: every character of this
        // keyboard shows the syllables of its own code. Returning to the stored keyboard reads
        // its words again.
        state_.MnemonicWords = {};
        return {true, std::nullopt};
    }
    for (const std::string &warning : words.warnings)
        Report(warning);
    state_.MnemonicWords = words.words;
    return {true, words.ok()};
}

// Only the index is looked up by the number given here; the language file itself is decoded by the
// keyboard number already in the state.
KeyboardContent::LanguageLoaded KeyboardContent::LoadLanguage(int keyboardNo) {
    LanguageIndexRead index = ReadLanguageIndex(content_, keyboardNo);
    if (index.status == ReadStatus::Missing) {
        Report(index.message);
        return LanguageLoaded::NoIndex;
    }
    if (!index.ok()) {
        Report(index.error);
        return LanguageLoaded::Failed;
    }
    return ReadLanguageFile(index.fileName);
}

KeyboardContent::LanguageLoaded KeyboardContent::ReadLanguageFile(const std::string &name) {
    // Filled by position, so the order must match InterfaceTexts. A table added there needs its
    // place here and a line in the copying back below.
    InterfaceTexts current{state_.MenuTexts,       state_.RadioTexts,  state_.LessonTexts,
                           state_.SoundParamTexts, state_.ButtonTexts, state_.TextFormTexts,
                           state_.LabelTexts,      state_.MessageTexts};
    LanguageFileRead read = ReadLanguageTexts(content_, name, CodePageOfKeyboard(state_.KeyboardNo), current);
    // A missing file is told but does not end the selection, unlike the failure tested next.
    if (read.status == ReadStatus::Missing) {
        Report(read.message);
        return LanguageLoaded::Kept;
    }
    if (!read.ok()) {
        Report(read.error);
        return LanguageLoaded::Failed;
    }
    for (const std::string &warning : read.warnings)
        Report(warning);
    const InterfaceTexts &t = read.texts;
    state_.MenuTexts = t.MenuTexts;
    state_.RadioTexts = t.RadioTexts;
    state_.LessonTexts = t.LessonTexts;
    state_.SoundParamTexts = t.SoundParamTexts;
    state_.ButtonTexts = t.ButtonTexts;
    state_.TextFormTexts = t.TextFormTexts;
    state_.LabelTexts = t.LabelTexts;
    state_.MessageTexts = t.MessageTexts;
    // Its outcome does not change the result: the interface texts are already taken over and Read
    // is returned either way.
    ReadAccessTexts(name);
    // The program's own texts were read at the start, before any message could come; what their
    // section holds wrong is told with the rest of the file's report.
    std::vector<std::string> warnings;
    UseProgramTexts(ReadProgramTexts(content_, name, CodePageOfKeyboard(state_.KeyboardNo), &warnings));
    for (const std::string &warning : warnings)
        Report(warning);
    return LanguageLoaded::Read;
}

// If the read fails, the accessible texts in the state stay as they were.
void KeyboardContent::ReadAccessTexts(const std::string &languageFile) {
    AccessibleTextsRead read =
        ReadAccessibleTexts(content_, languageFile, CodePageOfKeyboard(state_.KeyboardNo));
    if (!read.ok())
        return; // the language file's own reading has told what is wrong with it
    for (const std::string &warning : read.warnings)
        Report(warning);
    state_.Access = read.texts;
}

// The character order is reset to the course order first, since the assignment is made from it;
// any earlier change to that order is lost.
std::array<KeyAssignment, KeyButtonCount> KeyboardContent::AssignKeys() {
    state_.CharOrder = state_.CourseOrder;
    state_.KeyboardChars = KeyboardCharsOf(state_.KeyRows);
    return zorv::AssignKeys(state_.KeyboardChars, state_.CharOrder, state_.Alphabet, state_.MorseCodes);
}

// The flag is used up by the call: after one layout change the first call returns true and the
// next one false, until the flag is set again. True is returned even if the lesson worked out
// equals the current one.
bool KeyboardContent::TakeLayoutChange() {
    if (!state_.LayoutChanged)
        return false;
    CoursePosition at = LessonAfterLayoutChange(state_.KeyboardNo, state_.Saved[SavedKeyboard],
                                                state_.MaxLesson, state_.LastLesson);
    state_.ExerciseNo = static_cast<uint8_t>(at.exerciseNo);
    state_.LessonNo = static_cast<uint8_t>(at.lessonNo);
    state_.LayoutChanged = false;
    return true;
}

} // namespace zorv

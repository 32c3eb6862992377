// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The content of a keyboard selection, loaded into the trainer state: the keyboard's row of the
// table, its course order and alphabet, the mnemonic words and interface texts of the stored
// keyboard, the keys' course characters; and the report of what the files hold wrong, gathered
// during a selection and shown in one message at its end. No widgets: the window shows what this
// loads.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/content_folder.h"
#include "content/keyboards.h"
#include "training/trainer_state.h"

namespace zorv {

class KeyboardContent {
  public:
    KeyboardContent(TrainerState &state, const ContentFolder &content) : state_(state), content_(content) {}
    // How a report is shown (the window's message box).
    void SetReporter(std::function<void(const std::string &)> show) { show_ = std::move(show); }

    // The keyboard in use, which an input/output error while loading another one brings back.
    struct InUse {
        std::array<Text, 5> keyRows;
        int32_t keyRowsLeft = 0;
        std::string alphabetFileName;
        uint8_t keyboardNo = 0;
    };
    InUse KeyboardInUse() const;
    void Restore(const InUse &kept);
    // The keyboard's row of the table: its left margin, its alphabet file and the layout wanted.
    void TakeKeyboardRow(int keyboard);
    // The keyboard's key rows and number.
    void TakeKeyboard(int keyboard);

    // A selection gathers what the files hold wrong; outside one, each report is shown at once.
    void BeginSelection() { selecting_ = true; }
    void EndSelection();
    void Report(const std::string &text);
    void ShowReport();

    // The course order and alphabet; the mnemonic words of the stored keyboard, read before
    // anything is taken over. False when an input/output error ends the selection.
    struct CourseOrderLoaded {
        bool ok = false;
        // the stored keyboard's mnemonic words were found (none: another keyboard, no words read)
        std::optional<bool> mnemonics;
    };
    CourseOrderLoaded LoadCourseOrder(int keyboardNo);

    // The interface texts of a keyboard's language, with their accessible texts.
    enum class LanguageLoaded {
        Read,    // new texts are in the state
        Kept,    // no language file: the texts stay as they were, the course still loads
        Failed,  // an input/output error ends the selection
        NoIndex, // without the language index the program cannot speak to the user: it ends
    };
    LanguageLoaded LoadLanguage(int keyboardNo);
    LanguageLoaded ReadLanguageFile(const std::string &name);
    void ReadAccessTexts(const std::string &languageFile);

    // The keys' course characters and codes; the course order becomes the character order.
    std::array<KeyAssignment, KeyButtonCount> AssignKeys();
    // After a keyboard change from the menu, the lesson the course goes on with; true when it moved.
    bool TakeLayoutChange();

  private:
    TrainerState &state_;
    const ContentFolder &content_;
    std::function<void(const std::string &)> show_;
    bool selecting_ = false;                 // a keyboard selection gathers its content report
    std::vector<std::string> contentReport_; // the report's lines
};

} // namespace zorv

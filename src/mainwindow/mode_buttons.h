// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The send modes as the main window offers them: one radio button per mode, made from one row of
// the mode table each (its form name, place, caption and what a screen reader calls it). A new mode
// is a new row. The buttons are built and owned here; the mode chosen goes to the window.
#include <QRect>
#include <array>
#include <functional>
#include <optional>

#include "content/access_texts.h"
#include "content/program_texts.h"
#include "stats/record_texts.h"
#include "training/trainer_state.h"

class QRadioButton;
class QWidget;

namespace zorv {

struct ModeRow {
    SendMode mode;
    const char *name;    // the radio button's form name
    QRect place;         // on the course position strip
    const char *caption; // what it shows until a language file names it
    // The caption in the course's language: from the record's texts, or from the program's own.
    std::optional<RecordText> recordCaption;
    std::optional<ProgramText> programCaption;
    // What a screen reader calls it; none: its caption.
    std::optional<AccessKey> spoken;
};

// In the order of the window, which is also the Tab order.
inline constexpr std::size_t ModeCount = 5;
inline const std::array<ModeRow, ModeCount> &ModeTable() {
    static const std::array<ModeRow, ModeCount> table = {{
        {SendMode::Normal, "NormalRB", {182, 4, 62, 17}, "Normal", std::nullopt, ProgramText::Normal, AccessKey::Normal},
        {SendMode::Double, "DoopRB", {182, 22, 62, 17}, "x 2", std::nullopt, ProgramText::Double, AccessKey::Double},
        {SendMode::Only, "OnlyRB", {182, 40, 62, 17}, "Only", std::nullopt, ProgramText::Only, AccessKey::Only},
        // Beside the counter, which they never cover: the counter shows during drills only.
        {SendMode::Weakest, "WeakRB", {294, 3, 66, 17}, "Weakest", RecordText::WeakestMode, std::nullopt,
         std::nullopt},
        {SendMode::DueToday, "DueRB", {294, 20, 66, 17}, "Due today", RecordText::DueTodayMode, std::nullopt,
         std::nullopt},
    }};
    return table;
}

class ModeButtons {
  public:
    // The buttons on the course position strip, Normal checked; a button checked, by the user or by
    // the program, hands its mode to `chosen`.
    void Build(QWidget *strip, std::function<void(SendMode)> chosen);
    QRadioButton *Button(SendMode mode) const { return buttons_[Index(mode)]; }
    // Every button, in the order of the table.
    const std::array<QRadioButton *, ModeCount> &Buttons() const { return buttons_; }
    // The button of the mode in use is checked.
    void Show(SendMode mode);
    // The captions of the course's language.
    void ApplyCaptions(const RecordTexts &record);
    // What a screen reader says for each button.
    void ApplyAccessTexts(const AccessibleTexts &access, const RecordTexts &record);

  private:
    static std::size_t Index(SendMode mode) { return static_cast<std::size_t>(mode); }

    std::array<QRadioButton *, ModeCount> buttons_{};
};

} // namespace zorv

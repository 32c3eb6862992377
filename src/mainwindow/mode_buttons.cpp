// SPDX-License-Identifier: GPL-3.0-or-later
// The send modes' radio buttons, made from the mode table (mode_buttons.h).
#include "mainwindow/mode_buttons.h"

#include <QRadioButton>

#include "mainwindow/form_building.h"
#include "shell/qt_text.h"

namespace zorv {

// Makes one radio button per row of the mode table and reports the chosen mode through a callback.
// Build fills buttons_, which the other methods rely on. The callback hangs on toggled, so a
// change made by code, as in Show, reports like a click.
void ModeButtons::Build(QWidget *strip, std::function<void(SendMode)> chosen) {
    for (const ModeRow &row : ModeTable()) {
        QRadioButton *button = Make<QRadioButton>(strip, row.name, row.place, row.caption);
        buttons_[Index(row.mode)] = button;
        // A switch toggles two buttons, the old one off and the new one on; testing `on` reports
        // it once.
        QObject::connect(button, &QRadioButton::toggled, button, [chosen, mode = row.mode](bool on) {
            if (on)
                chosen(mode);
        });
    }
    // Already connected, so this calls chosen(Normal) before Build returns.
    Button(SendMode::Normal)->setChecked(true);
}

void ModeButtons::Show(SendMode mode) { Button(mode)->setChecked(true); }

// A row with neither caption keeps its table caption.
void ModeButtons::ApplyCaptions(const RecordTexts &record) {
    for (const ModeRow &row : ModeTable()) {
        if (row.recordCaption)
            Button(row.mode)->setText(ToQString(record[*row.recordCaption]));
        else if (row.programCaption)
            Button(row.mode)->setText(QString::fromStdString(Say(*row.programCaption)));
    }
}

// Run after ApplyCaptions, since the last fallback copies the button's current text.
void ModeButtons::ApplyAccessTexts(const AccessibleTexts &access, const RecordTexts &record) {
    for (const ModeRow &row : ModeTable()) {
        QRadioButton *button = Button(row.mode);
        button->setAccessibleName(row.spoken           ? ToQString(access[*row.spoken])
                                  : row.recordCaption ? ToQString(record[*row.recordCaption])
                                                      : Button(row.mode)->text());
        button->setAccessibleDescription(ToQString(access[AccessKey::ModeDesc]));
    }
}

} // namespace zorv

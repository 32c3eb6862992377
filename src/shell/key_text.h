// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys of a shortcut as the program names them to the learner ("F5", "Ctrl+Up",
// "Strg+Pfeil nach oben"): made from the key sequence itself, so a text can never name another
// key than the one that works. Modifiers and the arrow and page keys are named in the course's
// language; every other key as the toolkit names it on this system.
#include <QKeySequence>
#include <QString>

#include "content/access_texts.h"

namespace zorv {

QString KeyText(const QKeySequence &keys, const AccessibleTexts &texts);

// "Start or stop (F5)": a text followed by the keys that do it.
QString WithKeyText(const QString &text, const QKeySequence &keys, const AccessibleTexts &texts);

} // namespace zorv

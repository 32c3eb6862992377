// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of a shortcut as the program names them (key_text.h).
#include "shell/key_text.h"

#include <utility>

#include "shell/qt_text.h"

namespace zorv {

QString KeyText(const QKeySequence &keys, const AccessibleTexts &t) {
    if (keys.isEmpty())
        return {};
    const QKeyCombination combination = keys[0];
    QString text;
    if (combination.keyboardModifiers() & Qt::ControlModifier)
        text += ToQString(t[AccessKey::KeyCtrl]) + "+";
    if (combination.keyboardModifiers() & Qt::ShiftModifier)
        text += ToQString(t[AccessKey::KeyShift]) + "+";
    static constexpr std::pair<Qt::Key, AccessKey> named[] = {
        {Qt::Key_Up, AccessKey::KeyUp},         {Qt::Key_Down, AccessKey::KeyDown},
        {Qt::Key_Left, AccessKey::KeyLeft},     {Qt::Key_Right, AccessKey::KeyRight},
        {Qt::Key_PageUp, AccessKey::KeyPageUp}, {Qt::Key_PageDown, AccessKey::KeyPageDown},
    };
    for (const auto &[key, name] : named)
        if (combination.key() == key)
            return text + ToQString(t[name]);
    return text + QKeySequence(combination.key()).toString(QKeySequence::NativeText);
}

QString WithKeyText(const QString &text, const QKeySequence &keys, const AccessibleTexts &t) {
    return text + " (" + KeyText(keys, t) + ")";
}

} // namespace zorv

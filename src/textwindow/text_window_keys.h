// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text window's shortcuts: its keys and what each does, in the order the shortcut list of the
// main window names them. The window binds its buttons to these keys, and every text that names a
// key is made from them.
#include <QKeySequence>
#include <array>

#include "content/access_texts.h"

namespace zorv {

struct TextWindowKey {
    QKeySequence keys;
    AccessKey action; // what the shortcut list calls it
};

inline const std::array<TextWindowKey, 5> &TextWindowKeys() {
    static const std::array<TextWindowKey, 5> keys = {{
        {QKeySequence(Qt::Key_F5), AccessKey::SendDesc},
        {QKeySequence(Qt::Key_F6), AccessKey::PauseDesc},
        {QKeySequence(Qt::Key_F7), AccessKey::CheckDesc},
        {QKeySequence(Qt::ControlModifier | Qt::Key_Up), AccessKey::TextSpeedUp},
        {QKeySequence(Qt::ControlModifier | Qt::Key_Down), AccessKey::TextSpeedDown},
    }};
    return keys;
}

// The keys of one of the text window's actions; none for an action without a key.
inline QKeySequence TextWindowKeysOf(AccessKey action) {
    for (const TextWindowKey &key : TextWindowKeys())
        if (key.action == action)
            return key.keys;
    return {};
}

} // namespace zorv

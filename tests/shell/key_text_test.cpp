// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of a shortcut as the learner reads them: made from the key sequence, with modifiers and
// the arrow and page keys in the course's language.
#include <gtest/gtest.h>

#include "content/access_texts.h"
#include "shell/key_text.h"

namespace zorv {
namespace {

AccessibleTexts GermanKeys() {
    AccessibleTexts t;
    t.Set(AccessKey::KeyCtrl, U"Strg");
    t.Set(AccessKey::KeyShift, U"Umschalt");
    t.Set(AccessKey::KeyUp, U"Pfeil nach oben");
    t.Set(AccessKey::KeyDown, U"Pfeil nach unten");
    t.Set(AccessKey::KeyLeft, U"Pfeil nach links");
    t.Set(AccessKey::KeyRight, U"Pfeil nach rechts");
    t.Set(AccessKey::KeyPageUp, U"Bild auf");
    t.Set(AccessKey::KeyPageDown, U"Bild ab");
    return t;
}

TEST(KeyText, NamesTheKeysOfTheSequenceInTheCoursesLanguage) {
    const AccessibleTexts english;
    const AccessibleTexts german = GermanKeys();
    struct Case {
        QKeySequence keys;
        const char *english;
        const char *german;
    };
    const Case cases[] = {
        {QKeySequence(Qt::Key_F5), "F5", "F5"},
        {QKeySequence(Qt::Key_F10), "F10", "F10"},
        {QKeySequence(Qt::ShiftModifier | Qt::Key_F1), "Shift+F1", "Umschalt+F1"},
        {QKeySequence(Qt::ControlModifier | Qt::Key_Q), "Ctrl+Q", "Strg+Q"},
        {QKeySequence(Qt::ControlModifier | Qt::Key_Up), "Ctrl+Up", "Strg+Pfeil nach oben"},
        {QKeySequence(Qt::ControlModifier | Qt::Key_Left), "Ctrl+Left", "Strg+Pfeil nach links"},
        {QKeySequence(Qt::ControlModifier | Qt::Key_PageDown), "Ctrl+Page Down", "Strg+Bild ab"},
        {QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Down), "Ctrl+Shift+Down",
         "Strg+Umschalt+Pfeil nach unten"},
        {QKeySequence(), "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys.toString(QKeySequence::PortableText).toStdString());
        EXPECT_EQ(KeyText(c.keys, english), QString(c.english));
        EXPECT_EQ(KeyText(c.keys, german), QString::fromUtf8(c.german));
    }
    EXPECT_EQ(WithKeyText("Senden", QKeySequence(Qt::Key_F5), german), "Senden (F5)");
}

} // namespace
} // namespace zorv

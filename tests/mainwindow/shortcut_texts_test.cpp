// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says a button's key is, is the key that clicks it: each name or description
// ends with its keys in brackets, and those keys, typed into the window, click that button.
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "run_fixture.h"

namespace zorv {
namespace {

using test::RunFixture;

// The keys named in brackets at the end of a text ("Start or stop (F5)").
QKeySequence KeysNamedIn(const QString &text) {
    const qsizetype open = text.lastIndexOf('(');
    if (open < 0 || !text.endsWith(')'))
        return {};
    return QKeySequence::fromString(text.mid(open + 1, text.size() - open - 2), QKeySequence::NativeText);
}

class ShortcutTextsTest : public RunFixture {};

TEST_F(ShortcutTextsTest, TheKeyEachButtonNamesIsTheKeyThatClicksIt) {
    Start(3, 3, 60);
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    struct Case {
        QPushButton *button;
        bool description; // the key is in the description, else in the name
    };
    for (const Case &c : {Case{form->TestBtn, false}, Case{form->StartBtn, true}, Case{form->RepBtn, false},
                          Case{form->WeiterBtn, true}}) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        const QString said = c.description ? c.button->accessibleDescription() : c.button->accessibleName();
        const QKeySequence keys = KeysNamedIn(said);
        ASSERT_FALSE(keys.isEmpty()) << said.toStdString();
        // Offered, so that its key may click it.
        c.button->show();
        c.button->setEnabled(true);
        QSignalSpy clicked(c.button, &QPushButton::clicked);
        QTest::keyClick(form.get(), keys[0].key(), keys[0].keyboardModifiers());
        EXPECT_EQ(clicked.count(), 1) << said.toStdString();
        // What the click began ends before the next button.
        if (form->Run().TestRunning() || !form->Run().Idle())
            c.button->click();
        ASSERT_TRUE(form->Run().Idle());
        ASSERT_FALSE(form->Run().TestRunning());
    }
}

} // namespace
} // namespace zorv

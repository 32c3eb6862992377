// SPDX-License-Identifier: GPL-3.0-or-later
// Our own controls for a screen reader and the keyboard: the spin buttons, pictures and links take
// the focus from Tab only, answer the keys a user expects, and say what the facts given to them
// say, whenever they are asked.
#include "shell/accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "content/content_folder.h"
#include "shell/click_sound.h"
#include "shell/controls.h"
#include "shell/mlabel.h"
#include "temp_dir.h"

namespace zorv {
namespace {

// A parent that collects the keys its children pass on.
class KeySink : public QWidget {
  public:
    std::vector<int> keys;

  protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() != Qt::Key_Control) // QTest presses the modifier first
            keys.push_back(event->key());
    }
};

TEST(TUpDown, TabReachesItTheArrowKeysStepItAndOtherKeysGoOn) {
    KeySink parent;
    auto *spin = new TUpDown(&parent);
    int up = 0;
    int down = 0;
    QObject::connect(spin, &TUpDown::UpClick, [&] { ++up; });
    QObject::connect(spin, &TUpDown::DownClick, [&] { ++down; });
    EXPECT_EQ(spin->focusPolicy(), Qt::TabFocus); // a click on an arrow leaves the focus alone
    EXPECT_EQ(spin->UpButton()->focusPolicy(), Qt::NoFocus);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int up, down;
    };
    for (const Case &c : {Case{Qt::Key_Up, {}, 1, 0}, Case{Qt::Key_Right, {}, 2, 0},
                          Case{Qt::Key_Down, {}, 2, 1}, Case{Qt::Key_Left, {}, 2, 2},
                          Case{Qt::Key_Up, Qt::ControlModifier, 2, 2}, Case{Qt::Key_A, {}, 2, 2}}) {
        QTest::keyClick(spin, static_cast<Qt::Key>(c.key), c.mods);
        EXPECT_EQ(up, c.up) << c.key;
        EXPECT_EQ(down, c.down) << c.key;
    }
    // Ctrl+Up and the letter were passed on to the window, where shortcuts and answers are.
    EXPECT_EQ(parent.keys, (std::vector<int>{Qt::Key_Up, Qt::Key_A}));
    // A disabled arrow does nothing.
    spin->UpButton()->setEnabled(false);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(up, 2);
}

TEST(AccessibleFacts, ALiveNameARoleAndActionsOverTheToolkitsOwnInterface) {
    QWidget window;
    auto *spin = new TUpDown(&window);
    // The toolkit's interface exists before the facts: the facts still win.
    QAccessibleInterface *before = QAccessible::queryAccessibleInterface(spin);
    ASSERT_NE(before, nullptr);
    int value = 60;
    QObject::connect(spin, &TUpDown::UpClick, [&] { value += 5; });
    AccessibleFacts facts;
    facts.role = QAccessible::SpinBox;
    facts.name = [&] { return QString("Speed, %1 characters per minute").arg(value); };
    facts.description = [] { return QString("Arrow keys"); };
    facts.increase = [spin] { spin->UpButton()->click(); };
    SetAccessibleFacts(spin, std::move(facts));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(spin);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::SpinBox);
    EXPECT_EQ(iface->text(QAccessible::Name), "Speed, 60 characters per minute");
    EXPECT_EQ(iface->text(QAccessible::Description), "Arrow keys");
    ASSERT_NE(iface->actionInterface(), nullptr);
    EXPECT_TRUE(
        iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    EXPECT_FALSE(
        iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(value, 65);
    EXPECT_EQ(iface->text(QAccessible::Name), "Speed, 65 characters per minute");
    // A disabled control offers no action.
    spin->setEnabled(false);
    EXPECT_FALSE(
        iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::increaseAction()));
}

TEST(TImage, SpaceAndEnterClickItWhenItHasTheFocus) {
    TImage image;
    int clicks = 0;
    QObject::connect(&image, &TImage::Click, [&] { ++clicks; });
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_X})
        QTest::keyClick(&image, key);
    EXPECT_EQ(clicks, 3);
    QTest::keyClick(&image, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(clicks, 3);
}

TEST(TMLabel, TabReachesALinkAndSpaceOrEnterClickItWithoutASound) {
    ClickSound sound;
    TMLabel::SetClickSound(&sound, ZORV_SOURCE_DIR "/data/Reload.wav");
    QWidget window;
    auto *link = new TMLabel(&window);
    link->setText("Url: https://example.org");
    int clicks = 0;
    QObject::connect(link, &TMLabel::Click, [&] { ++clicks; });
    EXPECT_EQ(link->focusPolicy(), Qt::TabFocus);
    window.show();
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
    // The click sound belongs to the pointer entering; the focus is shown by a frame.
    EXPECT_EQ(sound.Started(), 0);
    TMLabel::SetClickSound(nullptr, {});
}

} // namespace
} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
// Which paddle a key is: by its physical key under either preset, whatever the layout types there.
#include <gtest/gtest.h>

#include <Qt>

#include "sending/sending_keys.h"

namespace zorv {
namespace {

TEST(SendingKeys, EachPresetKnowsItsTwoKeysAndNoOther) {
    using P = SendingKeyPreset;
    struct Case {
        P preset;
        int key;
        uint32_t scan;
        std::optional<KeyInput> paddle;
    };
    const Case cases[] = {
        {P::Brackets, Qt::Key_BracketLeft, BracketLeftScanCode, KeyInput::Dot},
        {P::Brackets, Qt::Key_BracketRight, BracketRightScanCode, KeyInput::Dash},
        // A Russian layout types х and ъ on those keys, a German one ü and +.
        {P::Brackets, 0x0445, BracketLeftScanCode, KeyInput::Dot},
        {P::Brackets, Qt::Key_Plus, BracketRightScanCode, KeyInput::Dash},
        // A platform that tells no physical key: what the key types.
        {P::Brackets, Qt::Key_BracketLeft, 0, KeyInput::Dot},
        {P::Brackets, Qt::Key_BracketRight, 0, KeyInput::Dash},
        // A layout that types [ elsewhere (AltGr+8 on a German one) is not the paddle.
        {P::Brackets, Qt::Key_BracketLeft, 17, std::nullopt},
        {P::Brackets, Qt::Key_Control, LeftCtrlScanCode, std::nullopt},
        {P::Ctrls, Qt::Key_Control, LeftCtrlScanCode, KeyInput::Dot},
        {P::Ctrls, Qt::Key_Control, RightCtrlScanCode, KeyInput::Dash},
        {P::Ctrls, Qt::Key_Control, 0, KeyInput::Dot},
        {P::Ctrls, Qt::Key_BracketLeft, BracketLeftScanCode, std::nullopt},
        {P::Ctrls, Qt::Key_Escape, 9, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PaddleOfKey(c.preset, c.key, c.scan), c.paddle) << PresetName(c.preset) << " " << c.key << "/" << c.scan;
    EXPECT_EQ(PaddleOfButton(Qt::LeftButton), KeyInput::Dot);
    EXPECT_EQ(PaddleOfButton(Qt::MiddleButton), KeyInput::Dot);
    EXPECT_EQ(PaddleOfButton(Qt::RightButton), KeyInput::Dash);
    EXPECT_EQ(PaddleOfButton(Qt::BackButton), std::nullopt);
}

TEST(SendingKeys, NamesInThePreferencesFileGoBothWays) {
    for (KeyerMode m : {KeyerMode::Straight, KeyerMode::IambicA, KeyerMode::IambicB, KeyerMode::Ultimatic})
        EXPECT_EQ(ModeOfName(ModeName(m)), m);
    for (SendingKeyPreset p : {SendingKeyPreset::Brackets, SendingKeyPreset::Ctrls})
        EXPECT_EQ(PresetOfName(PresetName(p)), p);
    EXPECT_EQ(ModeOfName("Iambic-B"), std::nullopt);
    EXPECT_EQ(PresetOfName(""), std::nullopt);
}

} // namespace
} // namespace zorv

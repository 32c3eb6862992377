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

TEST(SendingKeys, TheKeysTheLearnerSetAreKnownByTheirPhysicalKeyAlone) {
    const LearnerKeys own{{52, "z"}, {53, "x"}, {65, "Space"}};
    struct Case {
        int key;
        uint32_t scan;
        bool straight;
        std::optional<KeyInput> paddle;
    };
    const Case cases[] = {
        {Qt::Key_Z, 52, false, KeyInput::Dot},
        {Qt::Key_X, 53, false, KeyInput::Dash},
        // A German layout types y where the US one types z: the same physical key.
        {Qt::Key_Y, 52, false, KeyInput::Dot},
        // The layout types z elsewhere: not the paddle, and no fallback on what a key types.
        {Qt::Key_Z, 29, false, std::nullopt},
        {Qt::Key_Z, 0, false, std::nullopt},
        // The straight key's own key keys only the straight key; the paddles' keys key it too.
        {Qt::Key_Space, 65, false, std::nullopt},
        {Qt::Key_Space, 65, true, KeyInput::Dot},
        {Qt::Key_X, 53, true, KeyInput::Dash},
        {Qt::Key_BracketLeft, BracketLeftScanCode, false, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PaddleOfKey(SendingKeyPreset::Own, c.key, c.scan, own, c.straight), c.paddle) << c.key << "/" << c.scan;
    EXPECT_EQ(PaddleOfKey(SendingKeyPreset::Own, Qt::Key_Z, 52, LearnerKeys{}), std::nullopt) << "none set";
    // The presets do not hear the learner's keys.
    EXPECT_EQ(PaddleOfKey(SendingKeyPreset::Brackets, Qt::Key_Z, 52, own), std::nullopt);
}

TEST(SendingKeys, TheWindowsOwnKeysCannotBeSet) {
    struct Case {
        int key;
        bool chord;
        uint32_t scan;
        KeyRefusal refusal;
    };
    const Case cases[] = {
        {Qt::Key_F1, false, 67, KeyRefusal::WindowKey},
        {Qt::Key_F12, false, 96, KeyRefusal::WindowKey},
        {Qt::Key_Escape, false, 9, KeyRefusal::WindowKey},
        {Qt::Key_Tab, false, 23, KeyRefusal::WindowKey},
        {Qt::Key_Backtab, false, 23, KeyRefusal::WindowKey},
        {Qt::Key_K, true, 45, KeyRefusal::WindowKey},  // Ctrl+K
        {Qt::Key_N, true, 57, KeyRefusal::WindowKey},  // Alt+N, a button's mnemonic
        // Ctrl or Alt alone is a key like any other (the Ctrl preset keys with them).
        {Qt::Key_Control, true, RightCtrlScanCode, KeyRefusal::None},
        {Qt::Key_Alt, true, 64, KeyRefusal::None},
        {Qt::Key_Z, false, 52, KeyRefusal::None},
        {Qt::Key_Space, false, 65, KeyRefusal::None},
        {Qt::Key_Z, false, 0, KeyRefusal::NoPhysicalKey},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RefusedKey(c.key, c.chord, c.scan), c.refusal) << c.key << (c.chord ? " with Ctrl or Alt" : "");
}

TEST(SendingKeys, NamesInThePreferencesFileGoBothWays) {
    for (KeyerMode m : {KeyerMode::Straight, KeyerMode::IambicA, KeyerMode::IambicB, KeyerMode::Ultimatic})
        EXPECT_EQ(ModeOfName(ModeName(m)), m);
    for (SendingKeyPreset p : {SendingKeyPreset::Brackets, SendingKeyPreset::Ctrls, SendingKeyPreset::Own})
        EXPECT_EQ(PresetOfName(PresetName(p)), p);
    EXPECT_EQ(ModeOfName("Iambic-B"), std::nullopt);
    EXPECT_EQ(PresetOfName(""), std::nullopt);
    for (const LearnerKey &k : {LearnerKey{52, "z"}, LearnerKey{65, "Space"}, LearnerKey{21, "="}, LearnerKey{47, ""}})
        EXPECT_EQ(LearnerKeyOfText(LearnerKeyText(k)), k) << k.name;
    EXPECT_EQ(LearnerKeyText(LearnerKey{}), "");
    for (const char *bad : {"", "z", "0 z", "-5 z", "52z", "99999999999 z"})
        EXPECT_EQ(LearnerKeyOfText(bad), LearnerKey{}) << bad;
}

} // namespace
} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/sending_keys.h"

#include <Qt>
#include <array>
#include <utility>

namespace zorv {

std::optional<KeyInput> PaddleOfKey(SendingKeyPreset preset, int qtKey, uint32_t scanCode) {
    switch (preset) {
    case SendingKeyPreset::Brackets:
        if (scanCode == BracketLeftScanCode || (scanCode == 0 && qtKey == Qt::Key_BracketLeft))
            return KeyInput::Dot;
        if (scanCode == BracketRightScanCode || (scanCode == 0 && qtKey == Qt::Key_BracketRight))
            return KeyInput::Dash;
        return std::nullopt;
    case SendingKeyPreset::Ctrls:
        if (qtKey != Qt::Key_Control)
            return std::nullopt;
        // A platform that tells no physical key (scan code 0) makes every Ctrl the dot paddle.
        return scanCode == RightCtrlScanCode ? KeyInput::Dash : KeyInput::Dot;
    }
    return std::nullopt;
}

std::optional<KeyInput> PaddleOfButton(int qtButton) {
    switch (qtButton) {
    case Qt::LeftButton:
    case Qt::MiddleButton:
        return KeyInput::Dot;
    case Qt::RightButton:
        return KeyInput::Dash;
    default:
        return std::nullopt;
    }
}

namespace {
constexpr std::array<std::pair<KeyerMode, const char *>, 4> Modes{{{KeyerMode::Straight, "straight"},
                                                                    {KeyerMode::IambicA, "iambic-a"},
                                                                    {KeyerMode::IambicB, "iambic-b"},
                                                                    {KeyerMode::Ultimatic, "ultimatic"}}};
constexpr std::array<std::pair<SendingKeyPreset, const char *>, 2> Presets{
    {{SendingKeyPreset::Brackets, "brackets"}, {SendingKeyPreset::Ctrls, "ctrl"}}};
} // namespace

const char *ModeName(KeyerMode mode) {
    for (const auto &[m, name] : Modes)
        if (m == mode)
            return name;
    return Modes[0].second;
}

std::optional<KeyerMode> ModeOfName(const std::string &name) {
    for (const auto &[m, n] : Modes)
        if (name == n)
            return m;
    return std::nullopt;
}

const char *PresetName(SendingKeyPreset preset) {
    for (const auto &[p, name] : Presets)
        if (p == preset)
            return name;
    return Presets[0].second;
}

std::optional<SendingKeyPreset> PresetOfName(const std::string &name) {
    for (const auto &[p, n] : Presets)
        if (name == n)
            return p;
    return std::nullopt;
}

} // namespace zorv

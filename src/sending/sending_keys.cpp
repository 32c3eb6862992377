// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/sending_keys.h"

#include <Qt>
#include <array>
#include <utility>

namespace zorv {

// Tells which paddle a key event or a mouse button stands for, decides which keys a learner may
// assign, and turns modes, presets and learner keys into preference text and back. The functions
// keep no state; they share two constant tables, each searched by value in one direction and by
// name in the other. An input or a name that matches nothing comes back as nullopt, so the caller
// can pass the event on or choose a default.
std::optional<KeyInput> PaddleOfKey(SendingKeyPreset preset, int qtKey, uint32_t scanCode, const LearnerKeys &own,
                                    bool straight) {
    switch (preset) {
    case SendingKeyPreset::Own:
        // Zero also marks a learner key that is not set, so without this test an event with no
        // physical key would match an unset paddle.
        if (scanCode == 0)
            return std::nullopt;
        // Tested before the paddles: a key set both as the straight key and as the dash gives Dot
        // with the straight keyer and Dash in the other modes.
        if (straight && scanCode == own.straight.scanCode)
            return KeyInput::Dot;
        if (scanCode == own.dot.scanCode)
            return KeyInput::Dot;
        if (scanCode == own.dash.scanCode)
            return KeyInput::Dash;
        return std::nullopt;
    case SendingKeyPreset::Brackets:
        // What the key types counts just when the scan code is 0; a key that types "[" but reports
        // code 20 is no paddle.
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

KeyRefusal RefusedKey(int qtKey, bool chord, uint32_t scanCode) {
    const bool modifier = qtKey == Qt::Key_Control || qtKey == Qt::Key_Shift || qtKey == Qt::Key_Alt ||
                          qtKey == Qt::Key_AltGr || qtKey == Qt::Key_Meta;
    // The window's keys: Tab and Shift+Tab move the focus, Escape closes, function keys and Ctrl or
    // Alt chords are its shortcuts and its buttons' mnemonics.
    if ((qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35) || qtKey == Qt::Key_Escape || qtKey == Qt::Key_Tab ||
        qtKey == Qt::Key_Backtab || (chord && !modifier))
        return KeyRefusal::WindowKey;
    // Tested last, so F1 without a scan code is still refused as a window key.
    if (scanCode == 0)
        return KeyRefusal::NoPhysicalKey;
    return KeyRefusal::None;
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
constexpr std::array<std::pair<SendingKeyPreset, const char *>, 3> Presets{
    {{SendingKeyPreset::Brackets, "brackets"}, {SendingKeyPreset::Ctrls, "ctrl"}, {SendingKeyPreset::Own, "own"}}};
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

std::string LearnerKeyText(const LearnerKey &key) {
    if (key.scanCode == 0)
        return {};
    return std::to_string(key.scanCode) + " " + key.name;
}

// "52 Z" gives code 52 and the name Z, "52" gives an empty name, and "52x" gives no key.
LearnerKey LearnerKeyOfText(const std::string &text) {
    const std::size_t digits = text.find_first_not_of("0123456789");
    const std::string number = text.substr(0, digits);
    // X key codes run from 8 to 255; a wider platform's codes stay well inside 32 bits.
    if (number.empty() || number.size() > 9 || (digits != std::string::npos && text[digits] != ' '))
        return {};
    // At most nine digits reach this point, so the largest number, 999999999, fits 32 bits and
    // stoul cannot throw.
    const auto code = static_cast<uint32_t>(std::stoul(number));
    if (code == 0)
        return {};
    return {code, digits == std::string::npos ? std::string() : text.substr(digits + 1)};
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which paddle a key or a mouse button is. The USB adapters sold for keying at a computer present
// themselves as a keyboard that types "[" and "]", or the left and right Ctrl keys; a key is known by
// its physical key (the native scan code) as well as by what it types, so a German or Russian layout,
// where "[" is another letter, keys the same. With the straight key either input is the key.
//
//   PaddleOfKey(preset, qtKey, scanCode)   the paddle, or nullopt for a key of no paddle
//   PaddleOfButton(qtButton)               left: dot, right: dash, middle: dot (a straight key)
//   PresetName / PresetOfName              the preset in the preferences file
#include <cstdint>
#include <optional>
#include <string>

#include "signal/keyer.h"

namespace zorv {

enum class SendingKeyPreset { Brackets, Ctrls };

// X key codes of the physical keys (xcb's native scan codes).
inline constexpr uint32_t BracketLeftScanCode = 34;
inline constexpr uint32_t BracketRightScanCode = 35;
inline constexpr uint32_t LeftCtrlScanCode = 37;
inline constexpr uint32_t RightCtrlScanCode = 105;

std::optional<KeyInput> PaddleOfKey(SendingKeyPreset preset, int qtKey, uint32_t scanCode);
std::optional<KeyInput> PaddleOfButton(int qtButton);

// The keyer modes and presets as the preferences file names them.
const char *ModeName(KeyerMode mode);
std::optional<KeyerMode> ModeOfName(const std::string &name);
const char *PresetName(SendingKeyPreset preset);
std::optional<SendingKeyPreset> PresetOfName(const std::string &name);

} // namespace zorv

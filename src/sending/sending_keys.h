// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which paddle a key or a mouse button is. The USB adapters sold for keying at a computer present
// themselves as a keyboard that types "[" and "]", or the left and right Ctrl keys; a key is known by
// its physical key (the native scan code) as well as by what it types, so a German or Russian layout,
// where "[" is another letter, keys the same. With the straight key either input is the key.
// Beside the presets, the keys the learner set: a key for each paddle and one for the straight key,
// each by its physical key alone, so they stay where they are whatever layout is active.
//
//   PaddleOfKey(preset, qtKey, scanCode, own, straight)   the paddle, or nullopt for a key of no paddle
//   PaddleOfButton(qtButton)               left: dot, right: dash, middle: dot (a straight key)
//   RefusedKey(qtKey, chord, scanCode)     why a key cannot be set (the window's own keys)
//   PresetName / PresetOfName, LearnerKeyText / LearnerKeyOfText   in the preferences file
#include <cstdint>
#include <optional>
#include <string>

#include "signal/keyer.h"

namespace zorv {

enum class SendingKeyPreset { Brackets, Ctrls, Own };

// A key the learner set: its physical key (0: none set) and what it was called when set.
struct LearnerKey {
    uint32_t scanCode = 0;
    std::string name;
    friend bool operator==(const LearnerKey &, const LearnerKey &) = default;
};
struct LearnerKeys {
    LearnerKey dot, dash, straight;
    bool Paddles() const { return dot.scanCode != 0 && dash.scanCode != 0; }
    friend bool operator==(const LearnerKeys &, const LearnerKeys &) = default;
};

// Why a key is not taken as one the learner sets.
enum class KeyRefusal {
    None,
    WindowKey,      // a key the window acts on: a function key, Escape, Tab, a key pressed with Ctrl or Alt
    NoPhysicalKey,  // the platform tells no physical key for it
};

// X key codes of the physical keys (xcb's native scan codes).
inline constexpr uint32_t BracketLeftScanCode = 34;
inline constexpr uint32_t BracketRightScanCode = 35;
inline constexpr uint32_t LeftCtrlScanCode = 37;
inline constexpr uint32_t RightCtrlScanCode = 105;

// `own` are the keys the learner set (the preset Own); `straight`, the keyer is the straight key,
// whose own key keys only then.
std::optional<KeyInput> PaddleOfKey(SendingKeyPreset preset, int qtKey, uint32_t scanCode,
                                    const LearnerKeys &own = {}, bool straight = false);
// `chord`: Ctrl or Alt is held with the key (a modifier key pressed alone is no chord).
KeyRefusal RefusedKey(int qtKey, bool chord, uint32_t scanCode);
std::optional<KeyInput> PaddleOfButton(int qtButton);

// The keyer modes and presets as the preferences file names them.
const char *ModeName(KeyerMode mode);
std::optional<KeyerMode> ModeOfName(const std::string &name);
const char *PresetName(SendingKeyPreset preset);
std::optional<SendingKeyPreset> PresetOfName(const std::string &name);
// A key the learner set as the preferences file keeps it: "<scan code> <name>"; an empty text, or
// one that is no such key, is none.
std::string LearnerKeyText(const LearnerKey &key);
LearnerKey LearnerKeyOfText(const std::string &text);

} // namespace zorv

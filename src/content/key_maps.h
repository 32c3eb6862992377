// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own keyboard layouts: for each of the four layout ids, what a physical key gives.
//
//   LayoutIds                          "00000409" US, "00000407" German, "00000419" Russian,
//                                      "0000041F" Turkish Q
//   HasKeyMap(id)                      one of the four
//   TranslateKey(id, keycode, mods)    -> TranslatedKey {virtualKey, character} or nullopt
//   KeyOfCharacter(id, c)              the key that gives c in layout id (for events without a keycode)
//   TakesDeliveredCharacter(c, rows)   the character the system delivered is one of the chosen
//                                      keyboard's row characters (letters and digits, any case)
//   ResolveKey(id, keycode, mods, delivered, rows)
//                                      the virtual-key code and character an answer key stands for
//   IsLayoutLetterKey(k, vk)           a punctuation key that carries a letter of keyboard k's rows
//   KeyboardLayouts                    the layout layer: ActiveLayoutName, LoadAndActivate
//   OwnKeyboardLayouts                 its real implementation over these maps
//
// Keycodes are X keycodes as QKeyEvent::nativeScanCode() reports them on X11 (evdev code + 8):
// 10 is the "1" key, 24 "Q", 38 "A", 52 "Z", 79..91 the keypad. Every map names the physical key
// by its place on a standard keyboard, so the Russian map turns the key marked Q into "й" whatever
// layout the system has. Virtual-key codes are the Windows ones of that layout for that key
// (65..90 letters, 48..57 digits, 96..105 keypad digits, 186..226 punctuation), which the answer
// handling uses to decide which keys count.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "content/text.h"

namespace zorv {

inline constexpr std::array<const char *, 4> LayoutIds = {"00000409", "00000407", "00000419", "0000041F"};

struct KeyModifiers {
    bool shift = false;
    bool capsLock = false;
    bool numLock = true;
    // Only for events without a keycode: the key was on the keypad (Qt::KeypadModifier).
    bool keypad = false;
};

struct TranslatedKey {
    uint16_t virtualKey = 0;
    char32_t character = 0; // 0: the key gives no character (dead keys, keypad without NumLock)
    bool operator==(const TranslatedKey &) const = default;
};

bool HasKeyMap(std::string_view layoutId);

std::optional<TranslatedKey> TranslateKey(std::string_view layoutId, uint32_t keycode, KeyModifiers mods);

std::optional<TranslatedKey> KeyOfCharacter(std::string_view layoutId, char32_t c, bool keypad = false);

bool TakesDeliveredCharacter(char32_t delivered, const Text &rowChars);

// The character: the delivered one when the chosen keyboard's rows hold it (a character the system
// already gives in the chosen alphabet is taken as it is), else the map's, else the delivered one.
// Only a row letter that no key of a US layout gives (the Turkish ı) is taken from the map over a
// delivered US letter, so every letter of the rows can be typed on a US keyboard.
// The virtual-key code: the map's for the physical key; without a keycode, that of the key giving
// the character in the chosen layout, else in the US layout; 0 when none is known.
TranslatedKey ResolveKey(std::string_view layoutId, uint32_t keycode, KeyModifiers mods, char32_t delivered,
                         const Text &rowChars);

// True when `virtualKey` is outside the digit and letter codes (48..105) and its key gives a letter
// of keyboard k's rows in k's layout: ü ö ä (186, 192, 222) for German, ж б ю х э (186, 188, 190,
// 219, 222) for Russian, ş ö ğ ç i (186, 191, 219, 220, 222) for Turkish, none for International.
bool IsLayoutLetterKey(int keyboardNo, uint16_t virtualKey);

// Reading and activating the active layout; a layer that refuses stands in for a missing layout.
class KeyboardLayouts {
  public:
    virtual ~KeyboardLayouts() = default;
    // The active layout's id, 8 upper-case hexadecimal digits.
    virtual std::string ActiveLayoutName() const = 0;
    // Loads and activates `layoutId`; false when it cannot be had.
    virtual bool LoadAndActivate(const std::string &layoutId) = 0;
};

// Activating a layout selects the map that translates physical keys from then on. Only the four
// ids with a map can be activated. It starts with the US map, the one the keycodes are named by.
class OwnKeyboardLayouts : public KeyboardLayouts {
  public:
    explicit OwnKeyboardLayouts(std::string initial = "00000409") : active_(std::move(initial)) {}
    std::string ActiveLayoutName() const override { return active_; }
    bool LoadAndActivate(const std::string &layoutId) override;
    TranslatedKey Resolve(uint32_t keycode, KeyModifiers mods, char32_t delivered,
                          const Text &rowChars) const {
        return ResolveKey(active_, keycode, mods, delivered, rowChars);
    }

  private:
    std::string active_;
};

} // namespace zorv

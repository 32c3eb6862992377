// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/answers.h"

namespace zorv {
namespace {

constexpr uint16_t VkNumpad0 = 96;
constexpr uint16_t VkNumpad9 = 105;

} // namespace

bool IsAnswerKeyCode(uint16_t key) {
    return key >= 48 && key <= 105;
}

int KeypadSignNo(uint16_t key) {
    if (key < VkNumpad0 || key > VkNumpad9)
        return 0;
    const int digit = key - VkNumpad0;
    if (digit == 0)
        return 10;
    // Rows of the keypad from the top: 7 8 9, 4 5 6, 1 2 3.
    const int row = 2 - (digit - 1) / 3;
    const int column = (digit - 1) % 3;
    return row * 3 + column + 1;
}

char32_t LowerLatin(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

KeySelection SelectKey(uint16_t key, char32_t typed, const Text &rowChars, std::size_t signCount) {
    KeySelection selection;
    if (const int sign = KeypadSignNo(key)) {
        selection.Keypad = true;
        if (sign <= static_cast<int>(signCount))
            selection.KeyButtonNo = static_cast<int>(rowChars.size()) + sign;
        return selection;
    }
    selection.Typed = LowerLatin(typed);
    selection.KeyButtonNo = Pos(selection.Typed, rowChars);
    return selection;
}

bool SameCode(const Text &answer, const Text &expected) {
    return answer == expected;
}

Text CorrectionText(char32_t c) {
    if (c == U'@')
        return U"ka";
    if (c == U'\u00A7')
        return U"sk";
    return Text(1, c);
}

} // namespace zorv

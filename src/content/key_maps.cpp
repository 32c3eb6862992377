// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/key_maps.h"

#include "content/keyboards.h"

#include <span>

namespace zorv {
namespace {

struct KeyDef {
    uint8_t keycode;
    uint16_t vk;
    char32_t normal;  // 0 for a dead key
    char32_t shifted; // 0 for a dead key
    bool caps;        // Caps Lock swaps the two, as it does for letters
};

// Windows virtual-key codes of the punctuation keys.
enum : uint16_t {
    OEM_1 = 186,
    OEM_PLUS = 187,
    OEM_COMMA = 188,
    OEM_MINUS = 189,
    OEM_PERIOD = 190,
    OEM_2 = 191,
    OEM_3 = 192,
    OEM_4 = 219,
    OEM_5 = 220,
    OEM_6 = 221,
    OEM_7 = 222,
    OEM_8 = 223,
    OEM_102 = 226,
};

// clang-format off
constexpr KeyDef Us[] = {
    {49, OEM_3, U'`', U'~', false},    {10, '1', U'1', U'!', false},       {11, '2', U'2', U'@', false},
    {12, '3', U'3', U'#', false},      {13, '4', U'4', U'$', false},       {14, '5', U'5', U'%', false},
    {15, '6', U'6', U'^', false},      {16, '7', U'7', U'&', false},       {17, '8', U'8', U'*', false},
    {18, '9', U'9', U'(', false},      {19, '0', U'0', U')', false},       {20, OEM_MINUS, U'-', U'_', false},
    {21, OEM_PLUS, U'=', U'+', false}, {24, 'Q', U'q', U'Q', true},        {25, 'W', U'w', U'W', true},
    {26, 'E', U'e', U'E', true},       {27, 'R', U'r', U'R', true},        {28, 'T', U't', U'T', true},
    {29, 'Y', U'y', U'Y', true},       {30, 'U', U'u', U'U', true},        {31, 'I', U'i', U'I', true},
    {32, 'O', U'o', U'O', true},       {33, 'P', U'p', U'P', true},        {34, OEM_4, U'[', U'{', false},
    {35, OEM_6, U']', U'}', false},    {38, 'A', U'a', U'A', true},        {39, 'S', U's', U'S', true},
    {40, 'D', U'd', U'D', true},       {41, 'F', U'f', U'F', true},        {42, 'G', U'g', U'G', true},
    {43, 'H', U'h', U'H', true},       {44, 'J', U'j', U'J', true},        {45, 'K', U'k', U'K', true},
    {46, 'L', U'l', U'L', true},       {47, OEM_1, U';', U':', false},     {48, OEM_7, U'\'', U'"', false},
    {51, OEM_5, U'\\', U'|', false},   {52, 'Z', U'z', U'Z', true},        {53, 'X', U'x', U'X', true},
    {54, 'C', U'c', U'C', true},       {55, 'V', U'v', U'V', true},        {56, 'B', U'b', U'B', true},
    {57, 'N', U'n', U'N', true},       {58, 'M', U'm', U'M', true},        {59, OEM_COMMA, U',', U'<', false},
    {60, OEM_PERIOD, U'.', U'>', false}, {61, OEM_2, U'/', U'?', false},   {94, OEM_102, U'\\', U'|', false},
};

// German QWERTZ: Z and Y change places; ü ö ä on the keys right of P and L.
constexpr KeyDef German[] = {
    {49, OEM_5, 0, U'°', false},       {10, '1', U'1', U'!', false},       {11, '2', U'2', U'"', false},
    {12, '3', U'3', U'§', false},      {13, '4', U'4', U'$', false},       {14, '5', U'5', U'%', false},
    {15, '6', U'6', U'&', false},      {16, '7', U'7', U'/', false},       {17, '8', U'8', U'(', false},
    {18, '9', U'9', U')', false},      {19, '0', U'0', U'=', false},       {20, OEM_4, U'ß', U'?', false},
    {21, OEM_6, 0, 0, false},          {24, 'Q', U'q', U'Q', true},        {25, 'W', U'w', U'W', true},
    {26, 'E', U'e', U'E', true},       {27, 'R', U'r', U'R', true},        {28, 'T', U't', U'T', true},
    {29, 'Z', U'z', U'Z', true},       {30, 'U', U'u', U'U', true},        {31, 'I', U'i', U'I', true},
    {32, 'O', U'o', U'O', true},       {33, 'P', U'p', U'P', true},        {34, OEM_1, U'ü', U'Ü', true},
    {35, OEM_PLUS, U'+', U'*', false}, {38, 'A', U'a', U'A', true},        {39, 'S', U's', U'S', true},
    {40, 'D', U'd', U'D', true},       {41, 'F', U'f', U'F', true},        {42, 'G', U'g', U'G', true},
    {43, 'H', U'h', U'H', true},       {44, 'J', U'j', U'J', true},        {45, 'K', U'k', U'K', true},
    {46, 'L', U'l', U'L', true},       {47, OEM_3, U'ö', U'Ö', true},      {48, OEM_7, U'ä', U'Ä', true},
    {51, OEM_2, U'#', U'\'', false},   {52, 'Y', U'y', U'Y', true},        {53, 'X', U'x', U'X', true},
    {54, 'C', U'c', U'C', true},       {55, 'V', U'v', U'V', true},        {56, 'B', U'b', U'B', true},
    {57, 'N', U'n', U'N', true},       {58, 'M', U'm', U'M', true},        {59, OEM_COMMA, U',', U';', false},
    {60, OEM_PERIOD, U'.', U':', false}, {61, OEM_MINUS, U'-', U'_', false}, {94, OEM_102, U'<', U'>', false},
};

// Russian ЙЦУКЕН; the virtual-key codes stay those of the US keys.
constexpr KeyDef Russian[] = {
    {49, OEM_3, U'ё', U'Ё', true},     {10, '1', U'1', U'!', false},       {11, '2', U'2', U'"', false},
    {12, '3', U'3', U'№', false},      {13, '4', U'4', U';', false},       {14, '5', U'5', U'%', false},
    {15, '6', U'6', U':', false},      {16, '7', U'7', U'?', false},       {17, '8', U'8', U'*', false},
    {18, '9', U'9', U'(', false},      {19, '0', U'0', U')', false},       {20, OEM_MINUS, U'-', U'_', false},
    {21, OEM_PLUS, U'=', U'+', false}, {24, 'Q', U'й', U'Й', true},        {25, 'W', U'ц', U'Ц', true},
    {26, 'E', U'у', U'У', true},       {27, 'R', U'к', U'К', true},        {28, 'T', U'е', U'Е', true},
    {29, 'Y', U'н', U'Н', true},       {30, 'U', U'г', U'Г', true},        {31, 'I', U'ш', U'Ш', true},
    {32, 'O', U'щ', U'Щ', true},       {33, 'P', U'з', U'З', true},        {34, OEM_4, U'х', U'Х', true},
    {35, OEM_6, U'ъ', U'Ъ', true},     {38, 'A', U'ф', U'Ф', true},        {39, 'S', U'ы', U'Ы', true},
    {40, 'D', U'в', U'В', true},       {41, 'F', U'а', U'А', true},        {42, 'G', U'п', U'П', true},
    {43, 'H', U'р', U'Р', true},       {44, 'J', U'о', U'О', true},        {45, 'K', U'л', U'Л', true},
    {46, 'L', U'д', U'Д', true},       {47, OEM_1, U'ж', U'Ж', true},      {48, OEM_7, U'э', U'Э', true},
    {51, OEM_5, U'\\', U'/', false},   {52, 'Z', U'я', U'Я', true},        {53, 'X', U'ч', U'Ч', true},
    {54, 'C', U'с', U'С', true},       {55, 'V', U'м', U'М', true},        {56, 'B', U'и', U'И', true},
    {57, 'N', U'т', U'Т', true},       {58, 'M', U'ь', U'Ь', true},        {59, OEM_COMMA, U'б', U'Б', true},
    {60, OEM_PERIOD, U'ю', U'Ю', true}, {61, OEM_2, U'.', U',', false},    {94, OEM_102, U'\\', U'/', false},
};

// Turkish Q: dotless ı on the I key, dotted i right of ş; ğ ü ö ç on the punctuation keys.
constexpr KeyDef Turkish[] = {
    {49, OEM_3, U'"', U'é', false},    {10, '1', U'1', U'!', false},       {11, '2', U'2', U'\'', false},
    {12, '3', U'3', 0, false},         {13, '4', U'4', U'+', false},       {14, '5', U'5', U'%', false},
    {15, '6', U'6', U'&', false},      {16, '7', U'7', U'/', false},       {17, '8', U'8', U'(', false},
    {18, '9', U'9', U')', false},      {19, '0', U'0', U'=', false},       {20, OEM_8, U'*', U'?', false},
    {21, OEM_MINUS, U'-', U'_', false}, {24, 'Q', U'q', U'Q', true},       {25, 'W', U'w', U'W', true},
    {26, 'E', U'e', U'E', true},       {27, 'R', U'r', U'R', true},        {28, 'T', U't', U'T', true},
    {29, 'Y', U'y', U'Y', true},       {30, 'U', U'u', U'U', true},        {31, 'I', U'ı', U'I', true},
    {32, 'O', U'o', U'O', true},       {33, 'P', U'p', U'P', true},        {34, OEM_4, U'ğ', U'Ğ', true},
    {35, OEM_6, U'ü', U'Ü', true},     {38, 'A', U'a', U'A', true},        {39, 'S', U's', U'S', true},
    {40, 'D', U'd', U'D', true},       {41, 'F', U'f', U'F', true},        {42, 'G', U'g', U'G', true},
    {43, 'H', U'h', U'H', true},       {44, 'J', U'j', U'J', true},        {45, 'K', U'k', U'K', true},
    {46, 'L', U'l', U'L', true},       {47, OEM_1, U'ş', U'Ş', true},      {48, OEM_7, U'i', U'İ', true},
    {51, OEM_COMMA, U',', U';', false}, {52, 'Z', U'z', U'Z', true},       {53, 'X', U'x', U'X', true},
    {54, 'C', U'c', U'C', true},       {55, 'V', U'v', U'V', true},        {56, 'B', U'b', U'B', true},
    {57, 'N', U'n', U'N', true},       {58, 'M', U'm', U'M', true},        {59, OEM_2, U'ö', U'Ö', true},
    {60, OEM_5, U'ç', U'Ç', true},     {61, OEM_PERIOD, U'.', U':', false}, {94, OEM_102, U'<', U'>', false},
};

// Keys that are the same in every layout.
constexpr KeyDef Common[] = {
    {9, 27, 0x1B, 0x1B, false},   {22, 8, 0x08, 0x08, false},   {23, 9, U'\t', U'\t', false},
    {36, 13, U'\r', U'\r', false}, {65, 32, U' ', U' ', false},  {104, 13, U'\r', U'\r', false},
    {63, 106, U'*', U'*', false}, {82, 109, U'-', U'-', false}, {86, 107, U'+', U'+', false},
    {106, 111, U'/', U'/', false},
};

// clang-format on

// The keypad's digit keys: with NumLock (and without Shift) digits, else the cursor keys.
struct KeypadDef {
    uint8_t keycode;
    char32_t digit;
    uint16_t navigationVk;
};
constexpr KeypadDef Keypad[] = {
    {79, U'7', 36}, {80, U'8', 38}, {81, U'9', 33}, {83, U'4', 37}, {84, U'5', 12},
    {85, U'6', 39}, {87, U'1', 35}, {88, U'2', 40}, {89, U'3', 34}, {90, U'0', 45},
};
constexpr uint8_t KeypadDecimalKeycode = 91;
constexpr uint16_t VkNumpad0 = 96;
constexpr uint16_t VkDecimal = 110;
constexpr uint16_t VkDelete = 46;

std::span<const KeyDef> MapOf(std::string_view layoutId) {
    if (layoutId == LayoutIds[0])
        return Us;
    if (layoutId == LayoutIds[1])
        return German;
    if (layoutId == LayoutIds[2])
        return Russian;
    if (layoutId == LayoutIds[3])
        return Turkish;
    return {};
}

char32_t LowerLetter(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x0410 && c <= 0x042F))
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)
        return c + 0x50;
    if (c == 0x011E || c == 0x015E)
        return c + 1;
    if (c == 0x0130)
        return U'i';
    return c;
}

} // namespace

bool HasKeyMap(std::string_view layoutId) {
    return !MapOf(layoutId).empty();
}

std::optional<TranslatedKey> TranslateKey(std::string_view layoutId, uint32_t keycode, KeyModifiers mods) {
    auto map = MapOf(layoutId);
    if (map.empty())
        return std::nullopt;
    for (const KeyDef &k : map) {
        if (k.keycode == keycode) {
            bool upper = mods.shift != (mods.capsLock && k.caps);
            return TranslatedKey{k.vk, upper ? k.shifted : k.normal};
        }
    }
    for (const KeyDef &k : Common) {
        if (k.keycode == keycode)
            return TranslatedKey{k.vk, mods.shift ? k.shifted : k.normal};
    }
    // Shift with NumLock on gives the cursor keys, as it does on Windows.
    const bool numeric = mods.numLock && !mods.shift;
    for (std::size_t i = 0; i < std::size(Keypad); ++i) {
        const KeypadDef &k = Keypad[i];
        if (k.keycode == keycode) {
            if (!numeric)
                return TranslatedKey{k.navigationVk, 0};
            return TranslatedKey{static_cast<uint16_t>(VkNumpad0 + (k.digit - U'0')), k.digit};
        }
    }
    if (keycode == KeypadDecimalKeycode) {
        if (!numeric)
            return TranslatedKey{VkDelete, 0};
        return TranslatedKey{VkDecimal, layoutId == LayoutIds[0] ? U'.' : U','};
    }
    return std::nullopt;
}

std::optional<TranslatedKey> KeyOfCharacter(std::string_view layoutId, char32_t c, bool keypad) {
    auto map = MapOf(layoutId);
    if (map.empty() || c == 0)
        return std::nullopt;
    if (keypad && c >= U'0' && c <= U'9')
        return TranslatedKey{static_cast<uint16_t>(VkNumpad0 + (c - U'0')), c};
    for (const KeyDef &k : map) {
        if (k.normal == c || k.shifted == c)
            return TranslatedKey{k.vk, c};
    }
    for (const KeyDef &k : Common) {
        if (k.normal == c)
            return TranslatedKey{k.vk, c};
    }
    return std::nullopt;
}

bool TakesDeliveredCharacter(char32_t delivered, const Text &rowChars) {
    if (delivered == 0)
        return false;
    return Pos(delivered, rowChars) > 0 || Pos(LowerLetter(delivered), rowChars) > 0;
}

TranslatedKey ResolveKey(std::string_view layoutId, uint32_t keycode, KeyModifiers mods, char32_t delivered,
                         const Text &rowChars) {
    TranslatedKey result;
    std::optional<TranslatedKey> mapped = keycode != 0 ? TranslateKey(layoutId, keycode, mods) : std::nullopt;
    if (mapped) {
        result.virtualKey = mapped->virtualKey;
    } else if (delivered != 0) {
        auto key = KeyOfCharacter(layoutId, delivered, mods.keypad);
        if (!key)
            key = KeyOfCharacter(LayoutIds[0], delivered, mods.keypad);
        if (key)
            result.virtualKey = key->virtualKey;
    }
    // The keycap's letter of a Latin system layout gives way to the chosen keyboard's letter on
    // this key when no key of a US layout gives that one: the Turkish dotless ı sits where a US
    // keyboard has I, and could not be typed otherwise (the dotted i has its own key there).
    const char32_t mappedChar = mapped ? mapped->character : 0;
    const bool onlyThisKeyGivesIt = mappedChar != 0 && mappedChar != delivered && Pos(mappedChar, rowChars) > 0 &&
                                    KeyOfCharacter(LayoutIds[0], delivered) &&
                                    !KeyOfCharacter(LayoutIds[0], mappedChar);
    if (TakesDeliveredCharacter(delivered, rowChars) && !onlyThisKeyGivesIt)
        result.character = delivered;
    else if (mappedChar != 0)
        result.character = mappedChar;
    else
        result.character = delivered;
    return result;
}

bool IsLayoutLetterKey(int keyboardNo, uint16_t virtualKey) {
    if (keyboardNo < 1 || keyboardNo > 4 || (virtualKey >= 48 && virtualKey <= 105))
        return false;
    const Text rows = JoinKeyRows(KeyRowsOf(keyboardNo));
    for (const KeyDef &k : MapOf(WantedLayoutIdOf(keyboardNo))) {
        if (k.vk == virtualKey && k.normal != 0 && Pos(k.normal, rows) > 0)
            return true;
    }
    return false;
}

bool OwnKeyboardLayouts::LoadAndActivate(const std::string &layoutId) {
    if (!HasKeyMap(layoutId))
        return false;
    active_ = layoutId;
    return true;
}

} // namespace zorv

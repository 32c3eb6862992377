// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/key_maps.h"

#include <gtest/gtest.h>

#include <set>

#include "content/keyboards.h"

namespace zorv {
namespace {

constexpr const char *Us = "00000409";
constexpr const char *German = "00000407";
constexpr const char *Russian = "00000419";
constexpr const char *Turkish = "0000041F";

char32_t CharOf(const char *layout, uint32_t keycode, KeyModifiers mods = {}) {
    auto key = TranslateKey(layout, keycode, mods);
    return key ? key->character : 0;
}

TEST(KeyMaps, TheKeysOfTheUsRowsGiveTheRussianLetters) {
    // Physical keys Q W E R T Y U I O P [, A..L ; ', Z..M , . in X keycodes.
    const std::pair<uint32_t, char32_t> keys[] = {
        {24, U'й'}, {25, U'ц'}, {26, U'у'}, {27, U'к'}, {28, U'е'}, {29, U'н'}, {30, U'г'},
        {31, U'ш'}, {32, U'щ'}, {33, U'з'}, {34, U'х'}, {38, U'ф'}, {39, U'ы'}, {40, U'в'},
        {41, U'а'}, {42, U'п'}, {43, U'р'}, {44, U'о'}, {45, U'л'}, {46, U'д'}, {47, U'ж'},
        {48, U'э'}, {52, U'я'}, {53, U'ч'}, {54, U'с'}, {55, U'м'}, {56, U'и'}, {57, U'т'},
        {58, U'ь'}, {59, U'б'}, {60, U'ю'}, {10, U'1'}, {19, U'0'},
    };
    for (auto [keycode, letter] : keys)
        EXPECT_EQ(CharOf(Russian, keycode), letter) << keycode;
}

TEST(KeyMaps, EveryKeyRowCharacterHasAKeyInItsLayout) {
    for (int k = 1; k <= 4; ++k) {
        const std::string id = WantedLayoutIdOf(k);
        std::set<char32_t> produced;
        for (uint32_t keycode = 8; keycode < 256; ++keycode) {
            if (auto key = TranslateKey(id, keycode, {}))
                produced.insert(key->character);
        }
        for (char32_t c : JoinKeyRows(KeyRowsOf(k)))
            EXPECT_TRUE(produced.count(c)) << "keyboard " << k << " character U+" << std::hex << uint32_t(c);
    }
}

TEST(KeyMaps, VirtualKeyCodesFollowTheLayout) {
    struct Case {
        const char *layout;
        uint32_t keycode;
        uint16_t vk;
        char32_t c;
    };
    const Case cases[] = {
        {Us, 24, 'Q', U'q'},      {Us, 10, '1', U'1'},      {Us, 60, 190, U'.'},
        {German, 29, 'Z', U'z'},  {German, 52, 'Y', U'y'},  {German, 34, 186, U'ü'},
        {German, 47, 192, U'ö'},  {German, 48, 222, U'ä'},  {German, 20, 219, U'ß'},
        {Russian, 47, 186, U'ж'}, {Russian, 59, 188, U'б'}, {Russian, 60, 190, U'ю'},
        {Russian, 34, 219, U'х'}, {Russian, 48, 222, U'э'}, {Russian, 61, 191, U'.'},
        {Turkish, 31, 'I', U'ı'}, {Turkish, 48, 222, U'i'}, {Turkish, 34, 219, U'ğ'},
        {Turkish, 47, 186, U'ş'}, {Turkish, 59, 191, U'ö'}, {Turkish, 60, 220, U'ç'},
    };
    for (const Case &c : cases) {
        auto key = TranslateKey(c.layout, c.keycode, {});
        ASSERT_TRUE(key) << c.layout << " " << c.keycode;
        EXPECT_EQ(key->virtualKey, c.vk) << c.layout << " " << c.keycode;
        EXPECT_EQ(key->character, c.c) << c.layout << " " << c.keycode;
    }
}

TEST(KeyMaps, ShiftAndCapsLockMakeCapitalsOfLettersOnly) {
    EXPECT_EQ(CharOf(Russian, 24, {.shift = true}), U'Й');
    EXPECT_EQ(CharOf(Russian, 24, {.capsLock = true}), U'Й');
    EXPECT_EQ(CharOf(Russian, 24, {.shift = true, .capsLock = true}), U'й');
    EXPECT_EQ(CharOf(Russian, 10, {.capsLock = true}), U'1');
    EXPECT_EQ(CharOf(Russian, 11, {.shift = true}), U'"');
    EXPECT_EQ(CharOf(Us, 11, {.shift = true}), U'@');
    EXPECT_EQ(CharOf(German, 12, {.shift = true}), U'§');
    EXPECT_EQ(CharOf(Turkish, 31, {.capsLock = true}), U'I');
    EXPECT_EQ(CharOf(Turkish, 48, {.capsLock = true}), U'İ');
}

TEST(KeyMaps, TheKeypadGivesDigitsWithNumLockAndCursorKeysWithout) {
    auto seven = TranslateKey(Russian, 79, {});
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->virtualKey, 103);
    EXPECT_EQ(seven->character, U'7');
    EXPECT_EQ(TranslateKey(Us, 90, {})->virtualKey, 96);
    EXPECT_EQ(TranslateKey(Us, 79, {.numLock = false})->virtualKey, 36);
    EXPECT_EQ(TranslateKey(Us, 79, {.numLock = false})->character, 0u);
    EXPECT_EQ(TranslateKey(Us, 79, {.shift = true})->virtualKey, 36);
    EXPECT_EQ(CharOf(Us, 91), U'.');
    EXPECT_EQ(CharOf(German, 91), U',');
}

TEST(KeyMaps, UnknownLayoutsAndKeysTranslateToNothing) {
    EXPECT_FALSE(HasKeyMap("00000809"));
    EXPECT_FALSE(TranslateKey("00000809", 24, {}));
    EXPECT_FALSE(TranslateKey(Us, 0, {}));
    EXPECT_FALSE(TranslateKey(Us, 200, {}));
    for (const char *id : LayoutIds)
        EXPECT_TRUE(HasKeyMap(id));
}

TEST(KeyMaps, ThePunctuationKeysThatCarryKeyRowLettersCount) {
    auto countedKeys = [](int keyboard) {
        std::set<int> counted;
        for (int vk = 0; vk < 256; ++vk) {
            if (IsLayoutLetterKey(keyboard, static_cast<uint16_t>(vk)))
                counted.insert(vk);
        }
        return counted;
    };
    EXPECT_EQ(countedKeys(1), (std::set<int>{}));
    EXPECT_EQ(countedKeys(2), (std::set<int>{186, 192, 222}));
    EXPECT_EQ(countedKeys(3), (std::set<int>{186, 188, 190, 219, 222}));
    EXPECT_EQ(countedKeys(4), (std::set<int>{186, 191, 219, 220, 221, 222})); // 221: ü
}

TEST(ResolveKey, USystemKeysAnswerInCyrillicUnderTheRussianLayout) {
    const Text rows = JoinKeyRows(KeyRowsOf(3));
    // The system delivers the US letters; the chosen Russian map turns them into Cyrillic.
    struct Case {
        uint32_t keycode;
        char32_t delivered;
        char32_t expected;
        uint16_t vk;
    };
    const Case cases[] = {
        {41, U'f', U'а', 'F'}, {24, U'q', U'й', 'Q'}, {47, U';', U'ж', 186}, {60, U'.', U'ю', 190},
        {34, U'[', U'х', 219}, {10, U'1', U'1', '1'}, {24, U'Q', U'Й', 'Q'},
    };
    for (const Case &c : cases) {
        KeyModifiers mods{.shift = c.delivered == U'Q'};
        TranslatedKey key = ResolveKey(Russian, c.keycode, mods, c.delivered, rows);
        EXPECT_EQ(key.character, c.expected) << c.keycode;
        EXPECT_EQ(key.virtualKey, c.vk) << c.keycode;
    }
}

TEST(ResolveKey, ACharacterTheSystemAlreadyGivesInTheChosenAlphabetIsTakenAsItIs) {
    const Text russian = JoinKeyRows(KeyRowsOf(3));
    // A Russian system layout: the delivered letter stands.
    EXPECT_EQ(ResolveKey(Russian, 41, {}, U'а', russian).character, U'а');
    EXPECT_EQ(ResolveKey(Russian, 41, {.capsLock = true}, U'А', russian).character, U'А');
    // A German system layout with the German keyboard: y stays y on the key the US calls Y.
    const Text german = JoinKeyRows(KeyRowsOf(2));
    EXPECT_EQ(ResolveKey(German, 29, {}, U'y', german).character, U'y');
    EXPECT_EQ(ResolveKey(German, 29, {}, U'y', german).virtualKey, 'Z');
    // A US system layout with the German keyboard: ";" is no German letter, the map gives ö.
    EXPECT_EQ(ResolveKey(German, 47, {}, U';', german).character, U'ö');
    EXPECT_EQ(ResolveKey(German, 47, {}, U';', german).virtualKey, 192);
}

TEST(ResolveKey, AnEventWithoutAKeycodeFindsItsKeyByTheCharacter) {
    const Text rows = JoinKeyRows(KeyRowsOf(3));
    TranslatedKey ya = ResolveKey(Russian, 0, {}, U'ж', rows);
    EXPECT_EQ(ya.character, U'ж');
    EXPECT_EQ(ya.virtualKey, 186);
    EXPECT_EQ(ResolveKey(Russian, 0, {}, U'q', rows).virtualKey, 'Q'); // by the US layout
    EXPECT_EQ(ResolveKey(Russian, 0, {.keypad = true}, U'7', rows).virtualKey, 103);
    EXPECT_EQ(ResolveKey(Russian, 0, {}, U'7', rows).virtualKey, '7');
    EXPECT_EQ(ResolveKey(Russian, 0, {}, 0, rows), TranslatedKey{});
}

TEST(OwnKeyboardLayouts, ActivatesTheFourLayoutsAndRefusesOthers) {
    OwnKeyboardLayouts layouts;
    EXPECT_EQ(layouts.ActiveLayoutName(), "00000409");
    EXPECT_TRUE(layouts.LoadAndActivate("00000419"));
    EXPECT_EQ(layouts.ActiveLayoutName(), "00000419");
    EXPECT_EQ(layouts.Resolve(24, {}, U'q', JoinKeyRows(KeyRowsOf(3))).character, U'й');
    EXPECT_FALSE(layouts.LoadAndActivate("00000411"));
    EXPECT_EQ(layouts.ActiveLayoutName(), "00000419");
}

} // namespace
} // namespace zorv

namespace zorv {
namespace {

// On a US system layout every letter of a course's rows can be typed at its key: the letters a US
// keyboard lacks come from the course's map, and the Turkish ı, which a US keyboard lacks too,
// comes from the key a US keyboard calls I, while the dotted i has the key the map gives it.
TEST(ResolveKey, EveryLetterOfACourseCanBeTypedOnAUsKeyboard) {
    struct Case {
        int keyboard;
        uint32_t keycode;
        char32_t usDelivers;
        char32_t expected;
    };
    const Case cases[] = {
        {2, 48, U'\'', U'ä'}, {2, 47, U';', U'ö'}, {2, 34, U'[', U'ü'}, {2, 29, U'y', U'y'}, {2, 52, U'z', U'z'},
        {4, 31, U'i', U'ı'},  {4, 48, U'\'', U'i'}, {4, 47, U';', U'ş'}, {4, 34, U'[', U'ğ'}, {4, 59, U',', U'ö'},
        {4, 60, U'.', U'ç'},  {4, 41, U'f', U'f'},  {3, 31, U'i', U'ш'}, {1, 31, U'i', U'i'},
    };
    for (const Case &c : cases) {
        const Text rows = JoinKeyRows(KeyRowsOf(c.keyboard));
        EXPECT_EQ(ResolveKey(WantedLayoutIdOf(c.keyboard), c.keycode, {}, c.usDelivers, rows).character, c.expected)
            << "keyboard " << c.keyboard << ", key " << c.keycode;
    }
    // Every row letter of every keyboard has a key that gives it on a US layout.
    for (int k = 1; k <= 4; ++k) {
        const Text rows = JoinKeyRows(KeyRowsOf(k));
        for (char32_t letter : rows) {
            bool typed = false;
            for (uint32_t keycode = 10; keycode <= 61 && !typed; ++keycode) {
                auto us = TranslateKey(LayoutIds[0], keycode, {});
                const char32_t delivered = us ? us->character : 0;
                typed = ResolveKey(WantedLayoutIdOf(k), keycode, {}, delivered, rows).character == letter;
            }
            EXPECT_TRUE(typed) << "keyboard " << k << ": " << static_cast<uint32_t>(letter);
        }
    }
}

} // namespace
} // namespace zorv

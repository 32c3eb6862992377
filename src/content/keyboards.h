// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four keyboards, the on-screen keyboard's geometry and the characters and codes of its keys.
//
//   KeyboardTable[0..3], KeyboardOf(k)   the row of keyboard k (1..4): menu item, caption, tag,
//                                        language number, character set, code page, KeyRowsLeft,
//                                        alphabet file, key rows (1-based, entry 0 unused)
//   FormatLayoutId(value, buffer)        8 upper-case hexadecimal digits and a terminating zero
//   FormatLayoutId(value)                the same as a string
//   WantedLayoutIdOf(k)                  "00000409", "00000407", "00000419", "0000041F"
//   JoinKeyRows(rows)                    rows 1..4 joined (the typed-key look-up of FormKeyPress)
//   KeyboardCharsOf(rows)                rows 1..4 joined, then Signs: the character of every key
//   LayOutKeys(rows, left, W, H)         KeyLayout: position, caption, picture of all 50 keys
//   AssignKeys(keyboardChars, charOrder, alphabet, codes)
//                                        Tag, Char and Code of all 50 keys
//   LessonAfterLayoutChange(...)         the course position after a keyboard chosen from the menu
//
// Key button i (1-based) stands for character i of KeyboardChars. Keys that the keyboard does not
// use (international 44 keys, German 47, Russian 49) stay hidden; the Turkish uses all 50.
#include <array>
#include <cstdint>
#include <string>

#include "content/character_tables.h"
#include "content/code_page.h"

namespace zorv {

inline constexpr int KeyButtonCount = 50;

struct KeyboardInfo {
    int number;              // KeyboardNo
    const char *menuItem;    // "English", "German", "Russish", "Turkish"
    const char *caption;     // "International", "Deutsch", "Russian", "Turkian"
    int tag;                 // 601..604
    uint32_t languageNumber; // 0x09, 0x07, 0x19, 0x1F
    int charSet;             // Windows font character set: 0, 0, 204, 162
    CodePage codePage;
    int keyRowsLeft;                         // 24 international, 9 the others
    const char *alphabetFile;                // "Eng.txt", "Deu.txt", "Rus.txt", "Tur.txt"
    std::array<const char32_t *, 5> keyRows; // 1..4
    bool hiddenInMenu;                       // Turkish
};

extern const std::array<KeyboardInfo, 4> KeyboardTable;

// Keyboard k's row; any number outside 1..4 gives keyboard 1's.
const KeyboardInfo &KeyboardOf(int keyboardNo);

// Rows 1..4 of keyboard k as texts (entry 0 empty), as KeyRows holds them.
std::array<Text, 5> KeyRowsOf(int keyboardNo);

void FormatLayoutId(uint32_t value, char (&buffer)[9]);
std::string FormatLayoutId(uint32_t value);
std::string WantedLayoutIdOf(int keyboardNo);

Text JoinKeyRows(const std::array<Text, 5> &rows);
Text KeyboardCharsOf(const std::array<Text, 5> &rows);

struct KeyPlacement {
    bool visible = false;
    int x = 0, y = 0;
    Text caption;         // empty for "@" and "§", which show pictures
    std::string picture;  // "KA.bmp" or "SK.bmp" (normal and disabled side by side); else none
    int fontSize = 0;     // 12 for the picture keys; 0 keeps KeyPanel's font
    bool signKey = false; // one of the eight sign keys
};

struct KeyLayout {
    std::array<KeyPlacement, KeyButtonCount> keys; // index 0 is key button 1
    int rowKeyCount = 0;                           // keys of the four letter rows
    int visibleCount = 0;
};

// Places row 1 at (left, 40), the others H + 1 lower and shifted right by W/2, W/2 + W/3 and
// W + W/3; the eight sign keys form a 3 x 3 block 45 pixels right of row 2's last key, or a 2 x 4
// one where three columns would pass the right edge of the panel (`panelWidth`, KeyPanel's 486).
KeyLayout LayOutKeys(const std::array<Text, 5> &rows, int keyRowsLeft, int keyWidth = 30, int keyHeight = 30,
                     int panelWidth = 486);

struct KeyAssignment {
    int Tag = 0; // course position of the key's character, 0 when it is not taught
    Text Char;   // the character, empty when Tag is 0
    Text Code;   // its Morse code, empty when Tag is 0
};

std::array<KeyAssignment, KeyButtonCount> AssignKeys(const Text &keyboardChars, const Text &charOrder,
                                                     const Text &alphabet, const CodeTable &codes);

struct CoursePosition {
    int lessonNo;
    int exerciseNo;
};

// A keyboard chosen from the menu starts at exercise 4: of the highest lesson reached when it is
// the stored keyboard, otherwise of the all-characters lesson (lastLesson + 1, counted before).
CoursePosition LessonAfterLayoutChange(int keyboardNo, int savedKeyboard, int maxLesson, int lastLesson);

} // namespace zorv

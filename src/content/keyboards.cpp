// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/keyboards.h"

#include "content/alphabet.h"

namespace zorv {

// clang-format off
const std::array<KeyboardInfo, 4> KeyboardTable = {{
    {1, "English", "International", 601, 0x09, 0, CodePage::Windows1252, 24, "Eng.txt",
     {U"", U"1234567890", U"qwertyuiop", U"asdfghjkl", U"zxcvbnm"}, false},
    {2, "German", "Deutsch", 602, 0x07, 0, CodePage::Windows1252, 9, "Deu.txt",
     {U"", U"1234567890", U"qwertzuiop\u00FC", U"asdfghjkl\u00F6\u00E4", U"yxcvbnm"}, false},
    {3, "Russish", "Russian", 603, 0x19, 204, CodePage::Windows1251, 9, "Rus.txt",
     {U"", U"1234567890", U"йцукенгшщзх", U"фывапролджэ", U"ячсмитьбю"}, false},
    {4, "Turkish", "Turkian", 604, 0x1F, 162, CodePage::Windows1254, 9, "Tur.txt",
     {U"", U"1234567890", U"qwertyu\u0131op\u011F\u00FC", U"asdfghjkl\u015Fi", U"zxcvbnm\u00F6\u00E7"}, true},
}};
// clang-format on

const KeyboardInfo &KeyboardOf(int keyboardNo) {
    if (keyboardNo < 1 || keyboardNo > 4)
        keyboardNo = 1;
    return KeyboardTable[keyboardNo - 1];
}

std::array<Text, 5> KeyRowsOf(int keyboardNo) {
    const KeyboardInfo &k = KeyboardOf(keyboardNo);
    std::array<Text, 5> rows{};
    for (int r = 1; r <= 4; ++r)
        rows[r] = Cut(k.keyRows[r], content::KeyRowCapacity);
    return rows;
}

void FormatLayoutId(uint32_t value, char (&buffer)[9]) {
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    for (int i = 7; i >= 0; --i) {
        buffer[i] = HexDigits[value & 0xF];
        value >>= 4;
    }
    buffer[8] = '\0';
}

std::string FormatLayoutId(uint32_t value) {
    char buffer[9];
    FormatLayoutId(value, buffer);
    return buffer;
}

std::string WantedLayoutIdOf(int keyboardNo) {
    return FormatLayoutId(KeyboardOf(keyboardNo).languageNumber + 0x0400);
}

Text JoinKeyRows(const std::array<Text, 5> &rows) {
    return rows[1] + rows[2] + rows[3] + rows[4];
}

Text KeyboardCharsOf(const std::array<Text, 5> &rows) {
    return JoinKeyRows(rows) + content::Signs;
}

namespace {

constexpr int SignKeyCount = 8;

// Places the characters of `row` on the keys after the first `before`; returns the keys placed.
int PlaceKeyRow(KeyLayout &layout, int x, int y, const Text &row, int before, int keyWidth) {
    int placed = 0;
    for (char32_t c : row) {
        int index = before + placed;
        if (index >= KeyButtonCount - SignKeyCount)
            break; // the sign keys keep their buttons
        KeyPlacement &key = layout.keys[index];
        key.caption = Text(1, c);
        key.x = x;
        key.y = y;
        key.visible = true;
        x += keyWidth + 1;
        ++placed;
    }
    return placed;
}

void PlaceSignKeys(KeyLayout &layout, int lastRow2Index, int keyWidth, int panelWidth) {
    const int x0 = (lastRow2Index >= 0 ? layout.keys[lastRow2Index].x : 0) + 45;
    const int y0 = layout.keys[0].visible ? layout.keys[0].y : 40;
    const int n = layout.rowKeyCount;
    // Three keys wide; behind a row 2 of twelve keys (the Turkish, with ü) three would leave the
    // panel, so the block stands two wide and four high, beside the four letter rows.
    const int columns = x0 + 1 + 3 * (keyWidth + 1) <= panelWidth ? 3 : 2;
    for (int i = 1; i <= SignKeyCount; ++i) {
        KeyPlacement &key = layout.keys[n + i - 1];
        const int column = (i - 1) % columns;
        const int row = (i - 1) / columns;
        key.x = x0 + 1 + column * (keyWidth + 1);
        // The block's vertical step is the key width plus 1, as its horizontal one.
        key.y = y0 + row * (keyWidth + 1);
        key.visible = true;
        key.signKey = true;
        key.picture.clear();
        key.caption = Text(1, content::Signs[i - 1]);
        if (i == 7 || i == 8) {
            key.caption.clear();
            key.fontSize = 12;
            key.picture = i == 7 ? "KA.bmp" : "SK.bmp";
        }
    }
}

} // namespace

KeyLayout LayOutKeys(const std::array<Text, 5> &rows, int keyRowsLeft, int keyWidth, int keyHeight, int panelWidth) {
    KeyLayout layout; // every key hidden
    const int w = keyWidth;
    const int h = keyHeight;
    const int starts[5] = {0, keyRowsLeft, keyRowsLeft + w / 2, keyRowsLeft + w / 2 + w / 3,
                           keyRowsLeft + w + w / 3};
    int before = 0;
    int lastRow2Index = -1;
    for (int r = 1; r <= 4; ++r) {
        before += PlaceKeyRow(layout, starts[r], 40 + (r - 1) * (h + 1), rows[r], before, w);
        if (r == 2)
            lastRow2Index = before - 1;
    }
    layout.rowKeyCount = before;
    PlaceSignKeys(layout, lastRow2Index, w, panelWidth);
    for (const KeyPlacement &key : layout.keys)
        layout.visibleCount += key.visible ? 1 : 0;
    return layout;
}

std::array<KeyAssignment, KeyButtonCount> AssignKeys(const Text &keyboardChars, const Text &charOrder,
                                                     const Text &alphabet, const CodeTable &codes) {
    std::array<KeyAssignment, KeyButtonCount> keys{};
    for (std::size_t i = 0; i < keyboardChars.size() && i < keys.size(); ++i) {
        const char32_t c = keyboardChars[i];
        keys[i].Tag = Pos(c, charOrder);
        if (keys[i].Tag != 0) {
            keys[i].Char = Text(1, c);
            keys[i].Code = CodeOf(c, alphabet, codes);
        }
    }
    return keys;
}

CoursePosition LessonAfterLayoutChange(int keyboardNo, int savedKeyboard, int maxLesson, int lastLesson) {
    return {keyboardNo == savedKeyboard ? maxLesson : lastLesson + 1, 4};
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/practice_chars.h"

#include "record/copy_check.h"
#include "training/course.h"

namespace zorv {

namespace {

// The International Morse code of a..z.
constexpr std::array<const char32_t *, 26> LatinCodes = {
    U".-",   U"-...", U"-.-.", U"-..",  U".",   U"..-.", U"--.",  U"....", U"..",
    U".---", U"-.-",  U".-..", U"--",   U"-.",  U"---",  U".--.", U"--.-", U".-.",
    U"...",  U"-",    U"..-",  U"...-", U".--", U"-..-", U"-.--", U"--.."};

} // namespace

// Builds the table that the spelling functions below work from. Chars decides what can be sent as
// it is, and Latin is the fallback for letters the course writes differently.
PracticeAlphabet MakePracticeAlphabet(const AlphabetTables &tables, bool turkish) {
    PracticeAlphabet alphabet;
    alphabet.Turkish = turkish;
    for (std::size_t i = 0; i < tables.Alphabet.size(); ++i)
        if (!CodeOf(tables.Alphabet[i], tables).empty())
            alphabet.Chars += tables.Alphabet[i];
    for (int k = 0; k < 26; ++k) {
        const char32_t latin = U'a' + k;
        // The letter itself where the course has it with the same code, else the first of that code.
        if (CodeOf(latin, tables) == LatinCodes[k]) {
            alphabet.Latin[k] = latin;
            continue;
        }
        // If no character has this code, Latin[k] stays 0, which SpellInCourse treats as a letter
        // it cannot spell.
        for (char32_t c : alphabet.Chars)
            if (CodeOf(c, tables) == LatinCodes[k]) {
                alphabet.Latin[k] = c;
                break;
            }
    }
    return alphabet;
}

Text LearnedChars(const Text &charOrder, int lessonNo) {
    auto shape = CutCourse(charOrder);
    if (!shape)
        return {};
    Text learned;
    // A lessonNo past the end gives the characters of the whole course, and one below 1 gives
    // none. Characters keep the order in which they are first taught.
    for (int lesson = 1; lesson <= lessonNo && lesson <= shape->LastLesson + 1; ++lesson)
        for (char32_t c : LessonCharsFor(charOrder, *shape, lesson).LessonChars)
            if (learned.find(c) == Text::npos)
                learned += c;
    return learned;
}

char32_t PracticeFold(char32_t c, const PracticeAlphabet &alphabet) {
    if (alphabet.Turkish && c == U'I')
        return U'\u0131';
    if (c == U'\u0401' || c == U'\u0451') // Ё, ё: sent as е
        return U'\u0435';
    return CopyFold(c);
}

std::optional<Text> SpellInCourse(const Text &text, const PracticeAlphabet &alphabet) {
    Text spelt;
    spelt.reserve(text.size());
    // Each character gives exactly one in the result, blanks included, so the length is kept and
    // runs of blanks are not merged.
    for (char32_t c : text) {
        char32_t folded = PracticeFold(c, alphabet);
        if (folded == 0) {
            // The course's own character comes before the Latin replacement. The replacement is
            // looked up only for a to z, which keeps the index within 0..25.
            spelt += U' ';
        } else if (alphabet.Chars.find(folded) != Text::npos) {
            spelt += folded;
        } else if (folded >= U'a' && folded <= U'z' && alphabet.Latin[folded - U'a']) {
            spelt += alphabet.Latin[folded - U'a'];
        } else {
            // A single character without a spelling rejects the whole text, not just itself.
            return std::nullopt;
        }
    }
    return spelt;
}

Text CopyInCourse(const Text &typed, const PracticeAlphabet &alphabet) {
    Text copy;
    copy.reserve(typed.size());
    for (char32_t c : typed) {
        // Spelling one character at a time confines a failure to that character, so the rest of
        // the copy is still converted.
        auto spelt = SpellInCourse(Text(1, c), alphabet);
        copy += spelt ? *spelt : Text(1, c);
    }
    return copy;
}

// True for an empty text, so callers that need content test for that themselves.
bool AllIn(const Text &text, const Text &chars) {
    for (char32_t c : text)
        if (chars.find(c) == Text::npos)
            return false;
    return true;
}

Text DisplayCase(const Text &text, const PracticeAlphabet &alphabet) {
    Text shown;
    shown.reserve(text.size());
    for (char32_t c : text) {
        // The Turkish pair comes first because the general rule would turn i into I. For ğ and ş
        // the capital is the code point just before; in the other ranges it is 0x20 lower, as é
        // (E9) becomes É (C9). The division sign F7 is left out because 0x20 below it is the
        // multiplication sign, not a capital.
        if (alphabet.Turkish && c == U'i')
            shown += U'\u0130';
        else if (alphabet.Turkish && c == U'\u0131')
            shown += U'I';
        else if (c == U'\u011F' || c == U'\u015F') // ğ, ş
            shown += c - 1;
        else if ((c >= U'a' && c <= U'z') || (c >= U'\u00E0' && c <= U'\u00FE' && c != U'\u00F7') ||
                 (c >= U'\u0430' && c <= U'\u044F'))
            shown += c - 0x20;
        else
            shown += c;
    }
    return shown;
}

} // namespace zorv

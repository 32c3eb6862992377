// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four courses, one per keyboard: the stored keyboard (byte 6 of the record) is the course.
// Each course keeps its progress in a record of its own beside the others.
//
//   Courses[0..3], CourseOf(k)           every fact of course k in one row: its names, record,
//                                        help page, language file, voice, recordings, keyboard
//   CourseOfArgument(text)               "international", "german", "russian", "turkish" (any
//                                        letter case) or "1".."4" -> the keyboard; else nullopt
//   CourseNamesText()                    the list an unknown name is answered with
//   CourseRecordFileName(k)              "CWK.dat" for the Russian course, "CWK-<name>.dat" else
//   CourseRecordFile(folder, k)          that name in the records' folder
//   LoadCourseRecord(file, k, settings)  LoadKund of course k's record; a missing record of another
//                                        course than the Russian one is made with byte 6 naming k
//   PeekCourseRecord(file)               a record read without creating or changing anything
//   LastUsedCourse(folder)               the course whose record was written last: the one the
//                                        learner closed last; nullopt before any course was used
//   CourseTexts, BuiltInCourseTexts(k)   the course captions in keyboard k's interface language
//   ParseCourseTexts(lines, builtIn)     the "<Course>" section of a language file over the
//                                        built-in texts
//   ReadCourseTexts(folder, k)           the section of keyboard k's language file (Leng.dat's
//                                        line k), the built-in texts where it has none
//
// "<Course>" is a section of its own after the eight sections of the interface: a language file
// without it is complete, and its texts are then the built-in ones of that language.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_folder.h"
#include "content/mnemonic_words.h"
#include "content/settings_file.h"
#include "content/text.h"

namespace zorv {

inline constexpr int RussianCourse = 3; // the course of a plain start, kept in "CWK.dat"

struct Course {
    int keyboardNo;           // 1..4, as in the keyboard table
    const char *name;         // on the command line, in the desktop entry's actions
    const char *recordFile;   // the progress record in the per-user configuration folder
    const char *helpFile;     // the help page in the course's interface language
    const char *languageFile; // the language file the shipped Leng.dat names on line keyboardNo
    const char *voiceLocale;  // the language of the spoken results and of Qt's own dialogs
    const char *recordings;   // the folder of its spoken recordings inside the content folder
    const char32_t *ownName;  // the course's name in its own language, for a learner who reads only that
    Syllables syllables;      // a rhythm spelled where a character has no word: "ти - та", "di - dah"

    // The course's keyboard: its row in the keyboard table gives the menu item and the layout.
    const char *menuItem() const;
    std::string layoutId() const;
};

// clang-format off
inline constexpr std::array<Course, 4> Courses = {{
    {1, "international", "CWK-international.dat", "help-en.html", "English.lng", "en_GB", "en",
     U"English (international)", {U"di", U"dah"}},
    {2, "german", "CWK-german.dat", "help-de.html", "Deutsch.lng", "de_DE", "de", U"Deutsch", {U"di", U"dah"}},
    {3, "russian", "CWK.dat", "help-ru.html", "Russian.lng", "ru_RU", "ru", U"Русский", RussianSyllables},
    {4, "turkish", "CWK-turkish.dat", "help-tr.html", "Turkish.lng", "tr_TR", "tr", U"Türkçe", {U"di", U"da"}},
}};
// clang-format on

static_assert(std::string_view(Courses[RussianCourse - 1].recordFile) == SettingsFileName,
              "a plain start keeps the record it always had");

// Course k (1..4); any other number gives the Russian course.
const Course &CourseOf(int keyboardNo);

std::optional<int> CourseOfArgument(std::string_view text);

// "international (1), german (2), russian (3), turkish (4)"
std::string CourseNamesText();

// The one place that names a course's record: a lock or a temporary file made beside the record
// is per course through it.
std::string CourseRecordFileName(int keyboardNo);
std::filesystem::path CourseRecordFile(const std::filesystem::path &folder, int keyboardNo);

// The Russian course reads "CWK.dat" exactly as LoadKund does. Another course's first start makes
// its record with the first-start values and its own keyboard in byte 6, then reads it the same way.
SettingsIo LoadCourseRecord(const std::filesystem::path &file, int keyboardNo, Settings &settings);

// The record as it lies in `file`, or nothing when the file is missing, unreadable or shorter than
// a record. Nothing is created or written: another course's record is only looked at.
std::optional<Settings> PeekCourseRecord(const std::filesystem::path &file);

// Every course writes its record at its first start and whenever it closes, so the record changed
// last is the course used last. A record that is not a whole record counts as never used; at equal
// times the lower course number wins, so the answer never depends on the order of a listing.
std::optional<int> LastUsedCourse(const std::filesystem::path &recordsFolder);

struct CourseTexts {
    Text MenuItem;              // the menu item that opens the course dialog
    Text Title;                 // the dialog's title
    std::array<Text, 5> Names;  // 1..4, the courses' names
    Text Progress;              // "lesson %1, exercise %2"
    Text NotStarted;            // a course without a record
    Text Completed;             // a course whose last lesson is done
    Text Current;               // marks the course in use
    Text Ok;                    // the button that switches
    Text Cancel;                // the button that keeps the course
    Text LayoutFallback;        // "%1": the course name; its layout cannot be activated
};

inline constexpr const char32_t *CourseSectionHeader = U"<Course>";
inline constexpr int CourseSectionLines = 13;

const CourseTexts &BuiltInCourseTexts(int keyboardNo);

// The last "<Course>" section's lines in their order; a line that is missing or empty keeps the
// built-in text. The section ends early at a line in angle brackets (the next header, "<end>").
CourseTexts ParseCourseTexts(const std::vector<Text> &lines, const CourseTexts &builtIn);

// Never fails: what cannot be read is reported by the language loader, and the captions then
// stay the built-in ones.
CourseTexts ReadCourseTexts(const ContentFolder &folder, int keyboardNo);

// "%1" and "%2" in `pattern` replaced by the two texts.
Text FillCourseText(const Text &pattern, const Text &first, const Text &second = {});

} // namespace zorv

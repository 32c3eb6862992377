// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four courses, one per keyboard: the stored keyboard (byte 6 of the record) is the course.
// Each course keeps its progress in a record of its own beside the others.
//
//   Courses[0..3], CourseOf(k)           name on the command line, help page of its language
//   CourseOfArgument(text)               "international", "german", "russian", "turkish" (any
//                                        letter case) or "1".."4" -> the keyboard; else nullopt
//   CourseNamesText()                    the list an unknown name is answered with
//   CourseRecordFileName(k)              "CWK.dat" for the Russian course, "CWK-<name>.dat" else
//   CourseRecordFile(folder, k)          that name in the records' folder
//   LoadCourseRecord(file, k, settings)  LoadKund of course k's record; a missing record of another
//                                        course than the Russian one is made with byte 6 naming k
//   PeekCourseRecord(file)               a record read without creating or changing anything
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
#include "content/settings_file.h"
#include "content/text.h"

namespace zorv {

inline constexpr int RussianCourse = 3; // the course of a plain start, kept in "CWK.dat"

struct Course {
    int keyboardNo;       // 1..4, as in the keyboard table
    const char *name;     // on the command line and in the record's file name
    const char *helpFile; // the help page in the course's interface language
};

inline constexpr std::array<Course, 4> Courses = {{
    {1, "international", "help-en.html"},
    {2, "german", "help-de.html"},
    {3, "russian", "help-ru.html"},
    {4, "turkish", "help-tr.html"},
}};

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

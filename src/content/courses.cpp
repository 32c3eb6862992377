// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/courses.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "content/code_page.h"
#include "content/keyboards.h"
#include "content/language_file.h"

namespace zorv {
namespace {

// Answers questions about a course by its number: its row in the table, its progress record on
// disk and its captions. Most lookups pass the number through CourseOf first, so a number outside
// 1..4 lands on the Russian course instead of indexing past a table. Records are either loaded,
// which may create a file, or peeked at, which changes nothing; finding the course used last
// relies on peeking. Captions start as a copy of the built-in texts, and the lines of a language
// file are then laid over them one by one.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The captions each interface language has without a language file: English for the
// international course, then German, Russian and Turkish.
const std::array<CourseTexts, 4> &BuiltIn() {
    // Built on the first call and shared afterwards. The sets stand in the order of the course
    // numbers, because BuiltInCourseTexts indexes them by number minus one. The empty first entry
    // of each name list lets Names be indexed by the course number itself.
    static const std::array<CourseTexts, 4> texts = {{
        {U"Course…",
         U"Courses",
         {U"", U"International", U"German", U"Russian", U"Turkish"},
         U"lesson %1, exercise %2",
         U"not started",
         U"course completed",
         U"in use",
         U"Switch",
         U"Cancel",
         U"The %1 course cannot be used: its keyboard layout is not installed. The Russian course is used "
         U"instead."},
        {U"Kurs…",
         U"Kurse",
         {U"", U"International", U"Deutsch", U"Russisch", U"Türkisch"},
         U"Lektion %1, Übung %2",
         U"noch nicht begonnen",
         U"Kurs abgeschlossen",
         U"aktuell",
         U"Wechseln",
         U"Abbrechen",
         U"Der Kurs „%1“ ist nicht verfügbar: seine Tastaturbelegung ist nicht installiert. Es wird der "
         U"russische Kurs verwendet."},
        {U"Курс…",
         U"Курсы",
         {U"", U"Международный", U"Немецкий", U"Русский", U"Турецкий"},
         U"урок %1, упражнение %2",
         U"не начат",
         U"курс пройден",
         U"текущий",
         U"Перейти",
         U"Отмена",
         U"Курс «%1» недоступен: его раскладка клавиатуры не установлена. Открыт русский курс."},
        {U"Kurs…",
         U"Kurslar",
         {U"", U"Uluslararası", U"Almanca", U"Rusça", U"Türkçe"},
         U"ders %1, alıştırma %2",
         U"başlanmadı",
         U"kurs tamamlandı",
         U"şu anki",
         U"Geç",
         U"İptal",
         U"“%1” kursu kullanılamıyor: klavye düzeni yüklü değil. Onun yerine Rusça kurs açılıyor."},
    }};
    return texts;
}

} // namespace

const Course &CourseOf(int keyboardNo) {
    return keyboardNo >= 1 && keyboardNo <= 4 ? Courses[static_cast<std::size_t>(keyboardNo - 1)]
                                              : Courses[RussianCourse - 1];
}

// Folds ASCII letters only and then compares the whole text, so "German" and "2" both give 2,
// while "03", " 2" or an empty text give nullopt.
std::optional<int> CourseOfArgument(std::string_view text) {
    std::string lower;
    for (char c : text)
        lower.push_back(AsciiLower(c));
    for (const Course &course : Courses)
        if (lower == course.name || lower == std::to_string(course.keyboardNo))
            return course.keyboardNo;
    return std::nullopt;
}

std::string CourseNamesText() {
    std::string list;
    for (const Course &course : Courses)
        list += (list.empty() ? "" : ", ") + std::string(course.name) + " (" + std::to_string(course.keyboardNo) + ")";
    return list;
}

const char *Course::menuItem() const { return KeyboardOf(keyboardNo).menuItem; }

std::string Course::layoutId() const { return WantedLayoutIdOf(keyboardNo); }

std::string CourseRecordFileName(int keyboardNo) { return CourseOf(keyboardNo).recordFile; }

std::filesystem::path CourseRecordFile(const std::filesystem::path &folder, int keyboardNo) {
    return folder / CourseRecordFileName(keyboardNo);
}

SettingsIo LoadCourseRecord(const std::filesystem::path &file, int keyboardNo, Settings &settings) {
    // A number outside 1..4 counts as Russian here and goes straight to LoadKund. The number
    // stored below is therefore 1, 2 or 4 and fits the byte.
    if (CourseOf(keyboardNo).keyboardNo != RussianCourse) {
        std::error_code ec;
        // Only a name that finds nothing at all is a first start; anything else is LoadKund's to judge.
        if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) {
            // A copy, so the shared defaults stay untouched while this record gets its own
            // keyboard number.
            Settings first = StartDefaults;
            first[SavedKeyboard] = static_cast<uint8_t>(keyboardNo);
            // If the record cannot be written, the caller still receives usable start values
            // together with the error, and LoadKund is not tried. After a successful write,
            // control falls through and the new file is read back like an existing one.
            if (SettingsIo made = KundSpeichern(file, first); !made.ok()) {
                settings = first;
                return made;
            }
        }
    }
    return LoadKund(file, settings);
}

std::optional<Settings> PeekCourseRecord(const std::filesystem::path &file) {
    // Never blocks on a FIFO and never reads a folder or device.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    Settings record{};
    std::size_t got = 0;
    // The type is checked on the open descriptor, not on the name, so it describes the very file
    // that is read even if the name is replaced meanwhile.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // One read may deliver fewer bytes than asked for, hence the loop. End of file and a read
        // error both stop it and leave the count short.
        while (got < record.size()) {
            ssize_t n = ::read(fd, record.data() + got, record.size() - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    // A longer file is accepted, and the bytes after the record are ignored.
    if (got < record.size())
        return std::nullopt;
    return record;
}

std::optional<int> LastUsedCourse(const std::filesystem::path &recordsFolder) {
    std::optional<int> last;
    std::filesystem::file_time_type lastTime{};
    for (const Course &course : Courses) {
        const std::filesystem::path file = CourseRecordFile(recordsFolder, course.keyboardNo);
        if (!PeekCourseRecord(file))
            continue;
        std::error_code ec;
        const std::filesystem::file_time_type written = std::filesystem::last_write_time(file, ec);
        // A record whose time cannot be read takes no part in the comparison.
        if (ec)
            continue;
        // The test for an empty result is needed because the file clock's epoch is unspecified: a
        // real file time may lie before the initial lastTime and would then never win.
        if (!last || written > lastTime) {
            last = course.keyboardNo;
            lastTime = written;
        }
    }
    return last;
}

const CourseTexts &BuiltInCourseTexts(int keyboardNo) {
    return BuiltIn()[static_cast<std::size_t>(CourseOf(keyboardNo).keyboardNo - 1)];
}

CourseTexts ParseCourseTexts(const std::vector<Text> &lines, const CourseTexts &builtIn) {
    // Without a header the start stays at the end of the lines, the loop that fills the captions
    // does not run, and the built-in texts come back unchanged.
    std::size_t start = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == CourseSectionHeader)
            start = i + 1;
    CourseTexts texts = builtIn;
    // The order of the lines in the section. Names[0] has no line, and the number of entries must
    // stay equal to CourseSectionLines, which bounds the loop below.
    Text *entries[CourseSectionLines] = {&texts.MenuItem, &texts.Title,    &texts.Names[1],   &texts.Names[2],
                                         &texts.Names[3], &texts.Names[4], &texts.Progress,   &texts.NotStarted,
                                         &texts.Completed, &texts.Current, &texts.Ok,         &texts.Cancel,
                                         &texts.LayoutFallback};
    for (std::size_t k = 0; k < CourseSectionLines && start + k < lines.size(); ++k) {
        const Text &line = lines[start + k];
        // A section cut short ends at the next header or at "<end>": those are never captions.
        if (line.size() >= 2 && line.front() == U'<' && line.back() == U'>')
            break;
        // An empty line still uses up its place: an empty third line keeps the built-in Names[1],
        // and the fourth line goes to Names[2].
        if (!line.empty())
            *entries[k] = line;
    }
    return texts;
}

CourseTexts ReadCourseTexts(const ContentFolder &folder, int keyboardNo) {
    const CourseTexts &builtIn = BuiltInCourseTexts(keyboardNo);
    LanguageIndexRead index = ReadLanguageIndex(folder, keyboardNo);
    if (!index.ok() || index.fileName.empty())
        return builtIn;
    LinesRead file = folder.ReadLines(index.fileName);
    if (!file.ok())
        return builtIn;
    return ParseCourseTexts(DecodeLines(file.lines, CodePageOfKeyboard(keyboardNo)), builtIn);
}

// Scans the pattern once and never looks into inserted text, so a "%2" inside `first` stays as it
// is. "lesson %1, exercise %2" with 4 and 2 gives "lesson 4, exercise 2"; a "%3" or a final "%" is
// copied unchanged.
Text FillCourseText(const Text &pattern, const Text &first, const Text &second) {
    Text out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == U'%' && i + 1 < pattern.size() && (pattern[i + 1] == U'1' || pattern[i + 1] == U'2')) {
            out += pattern[i + 1] == U'1' ? first : second;
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

} // namespace zorv

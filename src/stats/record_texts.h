// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the statistics window, of the record's messages, of the "Weakest" mode and of the
// mistakes told at the end of a drill, in the
// course's interface language: the section "<Record>" of its language file, after every other
// line of the file (the readers of the other sections skip it). A text the file lacks, or leaves
// empty, comes from the built-in texts of the keyboard's language.
//
//   ReadRecordTexts(folder, keyboardNo, warnings) -> the texts
//   ParseRecordSection(lines, fallback)           -> the same over decoded lines
//   BuiltInRecordTexts(keyboardNo)                -> English (1), German (2), Russian (3), Turkish (4)
//   RecordReportMessage(texts, report)            -> the one message of a program start about the record
//   TransferMessage(texts, result, file, export)  -> what an export or import of the record did
//   DueListLines(texts, schedule, today)          -> the statistics window's list of reviews to come
//
// "%1" and "%2" in a text stand for a file or folder and for the system's words; in the copy
// check's texts "%1" to "%4" stand for numbers and characters.
//
//   FillNumbered(pattern, {a, b, ...})          -> "%1", "%2", ... replaced, each once
//   CopyResultText(texts, alignment)            -> "80 % right" and "1 wrong, 0 missed, 1 extra"
//   CopyMarkTexts(texts, alignment)             -> each mark with its place, in text order
//   RecordCharName(c)                           -> a character as the record's windows show it
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "content/content_folder.h"
#include "content/text.h"
#include "record/copy_check.h"
#include "record/record_transfer.h"
#include "record/record_writer.h"
#include "record/review_schedule.h"

namespace zorv {

inline constexpr const char32_t *RecordSectionHeader = U"<Record>";

enum class RecordText {
    Title = 1,        // "Statistics": the window's title and its menu item
    CharColumn,       // "Character"
    AnswersColumn,    // "Answers"
    RecentColumn,     // "Right, last 7 days"
    AllTimeColumn,    // "Right, all time"
    ReactionColumn,   // "Median reaction, ms"
    MistakenColumn,   // "Most often taken for"
    DayChartTitle,    // "Right answers per day"
    SpeedChartTitle,  // "Real speed per group run"
    PercentAxis,      // "% right"
    SpeedAxis,        // "Characters per minute"
    ExportButton,     // "Export as CSV…"
    CloseButton,      // "Close"
    Exported,         // "The record was exported to %1."
    ExportFailed,     // "The record could not be exported: %1"
    ReplaceQuestion,  // "These files will be replaced: %1"
    CannotRead,       // "The record cannot be read: %1"
    WeakestMode,      // "Weakest": the drill mode beside Normal, x 2 and Only
    DamagedKept,      // the record was damaged, kept as %1, a new one started
    Locked,           // %1 is locked by another program
    DiskFull,         // the disk of %1 is full
    NewerVersion,     // %1 was written by a newer version
    CannotUse,        // %1 cannot be used (%2)
    CopyLabel,        // "Your copy:": the text window's box for the groups as the learner copied them
    CheckButton,      // "Check": compares the copy with the groups sent
    CopyPercent,      // "%1 % right": the share of the characters sent that were copied right
    CopyCounts,       // "%1 wrong, %2 missed, %3 extra"
    WrongAnswers,     // "Wrong answers: %1": below the message at the end of a drill
    MissedChars,      // "Missed, and taken for: %1": the characters, "ф → м" each
    MarkWrong,        // "group %1, character %2: sent %3, copied %4"
    MarkMissing,      // "group %1, character %2: sent %3, not copied"
    MarkExtra,        // "group %1, before character %2: copied %3, not sent"
    MarkExtraAfter,   // "group %1, after character %2: copied %3, not sent": past the group's last
    HideGroups,       // "Hide the groups until Check": the text window's choice, kept per user
    GroupsHidden,     // what the groups' box says while they are hidden
    ChoiceNotKept,    // "The choice could not be saved: %1"
    NoData,           // "no data yet": a chart without points
    Reading,          // "Reading the record…": the statistics window while it fills
    Exporting,        // "Exporting the record…": the export's progress
    CancelButton,     // "Cancel"
    ExportCancelled,  // "The export was cancelled; no file was replaced."
    ExportRecordItem, // "Export record…": the menu item that carries the record to a file
    ImportRecordItem, // "Import record…": the menu item that merges such a file into the record
    RecordFiles,      // "Answer records": the file dialogs' filter
    AllFiles,         // "All files": the file dialogs' other filter
    RecordExported,   // "The answer record was exported to %1 (entries: %2)."
    RecordImported,   // "Entries added from %1: %2."
    NothingImported,  // the record already holds every entry of %1
    ImportCannotRead, // %1 cannot be read (%2)
    ImportNotARecord, // %1 is no record of this program (another program's file, or a folder)
    ImportDamaged,    // %1 is damaged or cut short (%2)
    ImportTooLarge,   // %1 is too large for a record
    ImportNewer,      // %1 was written by a newer version
    ImportRecordBusy, // the record cannot be written now (%2)
    Importing,        // "Importing the record…": while the import runs
    DueTodayMode,     // "Due today": the drill mode that asks the characters due for review first
    DueTitle,         // "Due for review": the statistics window's list of the days to come
    DueNothing,       // nothing is due yet
    DueTodayLine,     // "Today: %1 — %2": how many, and which
    DueTomorrowLine,  // "Tomorrow: %1 — %2"
    DueLaterLine,     // "In %1 days: %2 — %3"
    ExportIsTheRecord, // %1 is the answer record itself: an export there is refused
    CharactersPage,    // "Characters": the page of the character table and its charts
    AttemptAccuracyTitle, // "Right per attempt": a practice page's chart of the share right
    AttemptSpeedTitle, // "Speed per attempt": a practice page's chart of the speed
    WpmAxis,           // "Words per minute"
    BestTitle,         // "High scores": the best finished attempts of a mode
    DateColumn,        // "Date"
    RightColumn,       // "Right": the share of the characters sent copied right
    SpeedColumn,       // "Mean speed, wpm"
    TopSpeedColumn,    // "Fastest, wpm"
    ItemsColumn,       // "Items": how many were answered
    ReactionTitle,     // "Reaction times": instant recognition's buckets
    ReactionUpTo,      // "Up to %1 ms: %2 (%3 %)": the bound, how many, their share
    ReactionSlower,    // "Slower than %1 ms: %2 (%3 %)"
    ReactionMedian,    // "Median: %1 ms"
    SendingSpeedTitle, // "Speed per sending": the sending page's chart of the speed keyed
    SendingErrorTitle, // "Timing error per sending"
    ErrorAxis,         // "% timing error"
    LatestTitle,       // "Latest sendings": the last ones, the newest first
    DecodedColumn,     // "Decoded": what the sending was read as
    ErrorColumn,       // "Timing error"
};
inline constexpr int RecordTextCount = static_cast<int>(RecordText::ErrorColumn);

struct RecordTexts {
    std::array<Text, RecordTextCount + 1> Lines{}; // 1-based like the other language tables
    const Text &operator[](RecordText t) const { return Lines[static_cast<std::size_t>(t)]; }
};

RecordTexts BuiltInRecordTexts(int keyboardNo);
RecordTexts ParseRecordSection(const std::vector<Text> &lines, const RecordTexts &fallback);
RecordTexts ReadRecordTexts(const ContentFolder &folder, int keyboardNo, std::vector<std::string> *warnings = nullptr);

Text FillNumbered(const Text &pattern, std::initializer_list<Text> values);

// Whole per cent, rounded down: a copy with one mistake in two hundred is 99 % right, not 100.
int WholePercent(double percent);
// A character as the record's windows show it: the procedure signals by their names, "<ka>", "<sk>".
Text RecordCharName(char32_t c);
// The result of a check in two lines: the share right, then the counts.
Text CopyResultText(const RecordTexts &texts, const CopyAlignment &alignment);
// One text for each character copied wrong, missed or extra, with its group and place:
// "group 2, character 3: sent m, copied o".
std::vector<Text> CopyMarkTexts(const RecordTexts &texts, const CopyAlignment &alignment);

// The writer's first report in the interface language; empty for no fault.
Text RecordReportMessage(const RecordTexts &texts, const RecordReport &report);

// The message after "Export record…" (`exported`) or "Import record…" of `file`. Why it failed is
// said in the course's language: the system's error in its words (SystemErrorText), SQLite's locked
// record or full disk as the system's words for the same; where only SQLite's own text says why,
// it follows the sentence on a line of its own.
Text TransferMessage(const RecordTexts &texts, const TransferResult &result, const Text &file, bool exported);

// What is due for review and when: a line for today (the overdue with it), then one for each later
// day with characters due, "Tomorrow: 2 — а б", "In 4 days: 1 — в"; the characters by their names,
// the most urgent first. A schedule without characters: one line that says nothing is due.
std::vector<Text> DueListLines(const RecordTexts &texts, const ReviewMap &schedule, int64_t today);

} // namespace zorv

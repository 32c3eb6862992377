// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the statistics window shows, read from the record of one course.
//
//   ReadCourseStats(store, course, taught, nowMs) -> all three below from one pass over the record
//   CharacterTable(store, course, taught, nowMs)  -> one row per character taught so far, weakest first
//   AccuracyPerDay(store, course)                 -> answers and right answers per local day, oldest first
//   RealSpeedPerRun(store, course)                -> the real speed of each exercise-4 run, oldest first
//
// A query that fails (a record locked or damaged meanwhile) returns what it read and, when `error`
// is given, sets it to SQLite's text.
//
// Answers count once each, at the first try or after "Repeat"; the unchecked answer that moves on
// after a correction is left out (the mistake before it already counted).
// Each character sent in the practice window counts in the character table as one answer, right
// when it was copied right (the days count the drills' answers only).
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "content/text.h"
#include "record/practice_scores.h"
#include "record/record_store.h"

namespace zorv {

// The middle value (of two, their mean rounded down); -1 for none. Reorders `values`.
int MedianOf(std::vector<int> &values);

// The local date of record times. Entries come mostly in time order, so the day of the one before
// is nearly always the day of the next: the calendar is asked once per day, not once per entry.
class LocalDays {
  public:
    std::tuple<int, int, int> DateOf(int64_t whenMs); // year, month, day

  private:
    int64_t start_ = 0, end_ = 0;
    std::tuple<int, int, int> date_;
};

inline constexpr int64_t RecentDaysMs = 7LL * 24 * 60 * 60 * 1000;

struct CharacterStats {
    char32_t Char = 0;
    int Attempts = 0, Right = 0;             // all time
    int RecentAttempts = 0, RecentRight = 0; // the last 7 days
    int MedianReactionMs = -1;               // -1 when no reaction time is known
    Text MostWrong{};                        // the most frequent wrong answers, all that are as frequent,
                                             // the one given last first; empty when none
    int MostWrongCount = 0;                  // how often each of them was given
    // Percent right, or -1 without answers.
    double Accuracy() const { return Attempts ? 100.0 * Right / Attempts : -1; }
    double RecentAccuracy() const { return RecentAttempts ? 100.0 * RecentRight / RecentAttempts : -1; }
    friend bool operator==(const CharacterStats &, const CharacterStats &) = default;
};

// Weakest first: characters with answers before those without; then the lower accuracy (of the
// last 7 days when there are answers in them, else of all time); then more wrong answers; then
// the order taught.
bool WeakerThan(const CharacterStats &a, const CharacterStats &b);

std::vector<CharacterStats> CharacterTable(RecordStore &store, const std::string &course, const Text &taught,
                                           int64_t nowMs, std::string *error = nullptr);

struct DayAccuracy {
    int Year = 0, Month = 0, Day = 0; // local date
    int Attempts = 0, Right = 0;
    double Accuracy() const { return Attempts ? 100.0 * Right / Attempts : 0; }
};
std::vector<DayAccuracy> AccuracyPerDay(RecordStore &store, const std::string &course,
                                        std::string *error = nullptr);

struct RunSpeed {
    int64_t WhenMs = 0;
    int Year = 0, Month = 0, Day = 0; // local date
    int RealSpeed = 0; // characters per minute shown
    int SpeedSet = 0;
    int Groups = 0;
    bool EndedByItself = false;
};
// Only runs that showed a real speed.
std::vector<RunSpeed> RealSpeedPerRun(RecordStore &store, const std::string &course,
                                      std::string *error = nullptr);

// A label of a chart's time axis: the day, at the x of the day's first point.
struct DayLabel {
    double X = 0;
    int Year = 0, Month = 0, Day = 0;
    friend bool operator==(const DayLabel &, const DayLabel &) = default;
};
// Every day labelled when they fit, at most `most` of them: else the first, each next one at
// least an even share of the axis after the one before, and the last always (in place of one
// too close to it).
std::vector<DayLabel> ThinDayLabels(const std::vector<DayLabel> &days, std::size_t most);
// The days of the day chart: one point a day at its number (days since 1970), so days without
// answers leave their gap, each day labelled.
std::vector<DayLabel> DayChartLabels(const std::vector<DayAccuracy> &days);
double DayNumber(int year, int month, int day);
// The runs of the speed chart: one point a run at its place in order (1, 2, ...), so the runs of
// one day stand side by side instead of on one another; each day labelled at its first run.
std::vector<DayLabel> RunChartLabels(const std::vector<RunSpeed> &runs);
// The same of anything with a local date (Year, Month, Day), in order: a point each at 1, 2, ...,
// each day labelled at its first.
template <class Dated> std::vector<DayLabel> FirstOfEachDay(const std::vector<Dated> &items) {
    std::vector<DayLabel> labels;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Dated &r = items[i];
        if (labels.empty() || labels.back().Year != r.Year || labels.back().Month != r.Month ||
            labels.back().Day != r.Day)
            labels.push_back({static_cast<double>(i + 1), r.Year, r.Month, r.Day});
    }
    return labels;
}

// One sending of the sending window, as its page charts it.
struct SendingPoint {
    int64_t WhenMs = 0;
    int Year = 0, Month = 0, Day = 0; // local date
    double Wpm = 0;
    double TimingErrorPercent = 0;
    Text Decoded;
    friend bool operator==(const SendingPoint &, const SendingPoint &) = default;
};

struct CourseStats {
    std::vector<CharacterStats> Characters;
    std::vector<DayAccuracy> Days;
    std::vector<RunSpeed> Runs;
    std::map<std::string, PracticeModeStats> Practice; // the practice window's modes (practice_scores.h)
    std::vector<SendingPoint> Sendings;                // oldest first
};
// What the statistics window shows, reading each table once (the practice items once for the
// character table and the practice pages): the answers in one scan (a record of
// 100,000 answers in tens of milliseconds), the days counted here in local time.
CourseStats ReadCourseStats(RecordStore &store, const std::string &course, const Text &taught, int64_t nowMs,
                            std::string *error = nullptr);

} // namespace zorv

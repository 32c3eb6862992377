// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review schedule across days: when each character of a course is due again, worked out from
// the record's answers and today's date alone, so the same record always gives the same schedule.
//
//   ReviewSchedule(answers, today)           -> one ReviewItem per key answered, by key
//   ReviewTracker                            -> the same, kept up to date one answer at a time
//   DueKeys(schedule, today)                 -> the keys due today, the longest overdue first
//   DueCounts(schedule, today, days)         -> how many are due on each of the next days
//   ReadReviewAnswers(store, course)         -> the answers of a course from the record
//   ReadReviewTrackers(store)                -> a tracker per course, from every answer of the record
//
// Each key sits in a box that says how many days it waits: 1, 2, 4, 8 or 16.
// - A key enters box 1 on the day of its first answer and is due the next day.
// - Its review is the first answer on or after its due day: right moves it up one box (16 stays
//   16), wrong puts it back in box 1; either way it is next due that many days after the review.
// - Answers before the due day, and the answers after the review on the same day, move nothing:
//   a right one does not move it up, one slip does not move it back ...
// - ... except that three or more wrong answers of a key in one day (the review's counted) put it
//   back in box 1, due the next day.
// Days are local calendar days numbered from 1970-01-01. The key is a text (a character's UTF-8
// today; a word or a call later), so the schedule does not care what is reviewed.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace zorv {

class RecordStore;

struct ReviewAnswer {
    std::string Key;
    int64_t Day = 0;    // local day number of the answer
    int64_t WhenMs = 0; // orders the answers of one day
    bool Right = false;
};

inline constexpr int ReviewBoxes[] = {1, 2, 4, 8, 16};

struct ReviewItem {
    int BoxDays = 1;    // one of ReviewBoxes
    int64_t DueDay = 0; // the day it is due next
    friend bool operator==(const ReviewItem &, const ReviewItem &) = default;
};

using ReviewMap = std::map<std::string, ReviewItem>;

// The schedule folded one answer at a time, each key's answers in the order given (the order they
// were given in: the record's time order, then a session's answers as they come).
class ReviewTracker {
  public:
    void Add(const ReviewAnswer &answer);
    const ReviewMap &Schedule() const { return schedule_; }

  private:
    struct Day {
        int64_t day = 0;
        int errors = 0;
        bool reviewed = false;
    };
    ReviewMap schedule_;
    std::map<std::string, Day> days_; // each key's latest day of answers
};

// The schedule as it stands at the start of `today`, from every answer before it and those of
// today so far. Answers may come in any order; answers after `today` are left out.
ReviewMap ReviewSchedule(std::span<const ReviewAnswer> answers, int64_t today);

// The keys due on or before `today`: the longest overdue first, then the lower box, then by key.
std::vector<std::string> DueKeys(const ReviewMap &schedule, int64_t today);

// Counts[0]: due today (overdue ones included); Counts[i]: due on today + i, for `days` days.
std::vector<int> DueCounts(const ReviewMap &schedule, int64_t today, int days);

// The local day number of a record time (milliseconds since 1970 UTC).
int64_t LocalDayNumber(int64_t whenMs);

// The checked answers of a course (the unchecked one after a correction left out), keyed by the
// character asked. A failed read sets `error` and returns what it read.
std::vector<ReviewAnswer> ReadReviewAnswers(RecordStore &store, const std::string &course,
                                            std::string *error = nullptr);

// Every checked answer of the record, in time order, folded into one tracker per course.
std::map<std::string, ReviewTracker> ReadReviewTrackers(RecordStore &store, std::string *error = nullptr);

} // namespace zorv

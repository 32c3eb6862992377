// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/review_schedule.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "record/record_store.h"

namespace zorv {
namespace {

// Folds dated right and wrong answers into a box and a due day per key. The tracker does this one
// answer at a time and depends on their order, so the batch path sorts a course's answers by day
// and time first, while the path that builds a tracker per course has SQL sort the rows. Both
// readers turn record times into local day numbers before the answers are folded, through a cache
// that spares calendar calls. Due lists and counts are then plain reads of a finished schedule.
int NextBox(int boxDays) {
    // Relies on ReviewBoxes being in ascending order: the first box longer than the present one is
    // the next, so 4 gives 8.
    for (int box : ReviewBoxes)
        if (box > boxDays)
            return box;
    return ReviewBoxes[std::size(ReviewBoxes) - 1];
}

constexpr int ErrorsThatBringItBack = 3;

} // namespace

// A key's answers must come in day order, since a change of day in either direction starts its
// error count and review mark afresh. First answered on day 100, a key is due on 101; right on 101
// gives box 2, due 103; right on 102 moves nothing; right on 103 gives box 4, due 107.
void ReviewTracker::Add(const ReviewAnswer &a) {
    auto [at, first] = schedule_.try_emplace(a.Key);
    ReviewItem &item = at->second;
    Day &day = days_[a.Key];
    if (first) {
        item = {.BoxDays = ReviewBoxes[0], .DueDay = a.Day + ReviewBoxes[0]};
        day = {.day = a.Day, .errors = 0, .reviewed = true}; // the day it is first met is no review
    } else if (a.Day != day.day) {
        day = {.day = a.Day, .errors = 0, .reviewed = false};
    }
    if (!day.reviewed && day.day >= item.DueDay) {
        day.reviewed = true;
        item.BoxDays = a.Right ? NextBox(item.BoxDays) : ReviewBoxes[0];
        // Counted from the day of the review, not from the day it was due: a key in box 4 due on
        // 107 and answered right on 110 goes to box 8, due 118.
        item.DueDay = day.day + item.BoxDays;
    }
    // Comes after the review step so that it can overrule it: a review passed on day 103 is undone
    // by three wrong answers later that day, and the key is due on 104. The equality makes this
    // happen once per key and day.
    if (!a.Right && ++day.errors == ErrorsThatBringItBack) {
        item.BoxDays = ReviewBoxes[0];
        item.DueDay = day.day + 1;
    }
}

ReviewMap ReviewSchedule(std::span<const ReviewAnswer> answers, int64_t today) {
    // Pointers into the caller's span, so that sorting moves no strings.
    std::vector<const ReviewAnswer *> ordered;
    ordered.reserve(answers.size());
    for (const ReviewAnswer &a : answers)
        if (a.Day <= today)
            ordered.push_back(&a);
    // In the order answered; the day goes before the time so that a clock set back within a day
    // cannot reorder days.
    std::stable_sort(ordered.begin(), ordered.end(), [](const ReviewAnswer *a, const ReviewAnswer *b) {
        if (a->Day != b->Day)
            return a->Day < b->Day;
        // Answers with the same day and time keep the order given, because the sort is stable.
        return a->WhenMs < b->WhenMs;
    });
    ReviewTracker tracker;
    for (const ReviewAnswer *a : ordered)
        tracker.Add(*a);
    return tracker.Schedule();
}

std::vector<std::string> DueKeys(const ReviewMap &schedule, int64_t today) {
    std::vector<std::pair<const std::string *, const ReviewItem *>> due;
    for (const auto &[key, item] : schedule)
        if (item.DueDay <= today)
            due.emplace_back(&key, &item);
    // The map yields its keys in ascending order and the stable sort keeps that order between
    // equals, which is what settles the last tie by key.
    std::stable_sort(due.begin(), due.end(), [](const auto &a, const auto &b) {
        if (a.second->DueDay != b.second->DueDay)
            return a.second->DueDay < b.second->DueDay;
        return a.second->BoxDays < b.second->BoxDays;
    });
    std::vector<std::string> keys;
    keys.reserve(due.size());
    for (const auto &d : due)
        keys.push_back(*d.first);
    return keys;
}

std::vector<int> DueCounts(const ReviewMap &schedule, int64_t today, int days) {
    // Zero or negative `days` still gives one count, the one for today.
    std::vector<int> counts(static_cast<std::size_t>(std::max(days, 1)), 0);
    for (const auto &[key, item] : schedule) {
        // With today at 100, a key due on 97 is raised to slot 0 and one due on 103 falls in slot
        // 3, which is left out when three days are asked for.
        const int64_t offset = std::max<int64_t>(item.DueDay - today, 0);
        if (offset < static_cast<int64_t>(counts.size()))
            ++counts[static_cast<std::size_t>(offset)];
    }
    return counts;
}

int64_t LocalDayNumber(int64_t whenMs) {
    // Division truncates toward zero, so a time before 1970 with a remainder needs one second
    // less: -1500 ms gives -1 - 1 = -2.
    std::time_t seconds = static_cast<std::time_t>(whenMs / 1000 - (whenMs % 1000 < 0 ? 1 : 0));
    std::tm local{};
    localtime_r(&seconds, &local);
    using namespace std::chrono;
    const year_month_day date{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                              day{static_cast<unsigned>(local.tm_mday)}};
    // The local date is counted as if it were a UTC date, so day numbers go up by one even across
    // a local day of 23 or 25 hours.
    return sys_days{date}.time_since_epoch().count();
}

namespace {

// The local day of record times that come nearly in order: the calendar is asked once an hour of
// answers, not once per answer.
class DayCache {
  public:
    int64_t DayOf(int64_t when) {
        if (when < start_ || when >= end_) {
            day_ = LocalDayNumber(when);
            // The hour around the answer has the same day unless midnight falls inside it.
            const int64_t hourStart = when - ((when % HourMs) + HourMs) % HourMs;
            if (LocalDayNumber(hourStart) == day_ && LocalDayNumber(hourStart + HourMs - 1) == day_) {
                start_ = hourStart;
                end_ = hourStart + HourMs;
            } else {
                // An empty range, as at the start: every time is either below 1 or at least 0, so
                // the next call asks the calendar again.
                start_ = 1;
                end_ = 0;
            }
        }
        return day_;
    }

  private:
    static constexpr int64_t HourMs = 3'600'000;
    int64_t start_ = 1, end_ = 0, day_ = 0;
};

} // namespace

std::vector<ReviewAnswer> ReadReviewAnswers(RecordStore &store, const std::string &course,
                                            std::string *error) {
    std::vector<ReviewAnswer> answers;
    SqliteStatement query;
    // NOT INDEXED makes SQLite scan the table, and without ORDER BY the rows come in no promised
    // order, so they must be sorted before they are folded.
    SqliteResult r = query.Prepare(store.Db(), "SELECT when_ms, asked, correct FROM answers NOT INDEXED "
                                               "WHERE course = ?1 AND attempt != ?2");
    if (r.ok()) {
        query.Bind(1, course);
        query.Bind(2, int64_t{static_cast<int>(AnswerTry::AfterCorrection)});
        DayCache days;
        while ((r = query.Step()).code == SQLITE_ROW) {
            const int64_t when = query.Int(0);
            answers.push_back({query.String(1), days.DayOf(when), when, query.Int(2) != 0});
        }
    }
    // The loop ends with SQLITE_DONE, which counts as ok, or with an error; an earlier error text
    // in the same string is kept.
    if (!r.ok() && error && error->empty())
        *error = r.text;
    return answers;
}

std::map<std::string, ReviewTracker> ReadReviewTrackers(RecordStore &store, std::string *error) {
    std::map<std::string, ReviewTracker> trackers;
    SqliteStatement query;
    // The id settles the order of answers with equal times, which the fold needs to be repeatable.
    SqliteResult r = query.Prepare(store.Db(), "SELECT course, asked, when_ms, correct FROM answers "
                                               "WHERE attempt != ?1 ORDER BY when_ms, id");
    if (r.ok()) {
        query.Bind(1, int64_t{static_cast<int>(AnswerTry::AfterCorrection)});
        DayCache days;
        std::string course;
        ReviewTracker *tracker = nullptr;
        while ((r = query.Step()).code == SQLITE_ROW) {
            std::string c = query.String(0);
            // The tracker is looked up only when the course changes from one row to the next. The
            // pointer stays good as courses are added, since a std::map does not move its
            // elements.
            if (!tracker || c != course) {
                course = std::move(c);
                tracker = &trackers[course];
            }
            const int64_t when = query.Int(2);
            tracker->Add({query.String(1), days.DayOf(when), when, query.Int(3) != 0});
        }
    }
    if (!r.ok() && error && error->empty())
        *error = r.text;
    return trackers;
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/review_schedule.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "record/record_store.h"

namespace zorv {
namespace {

int NextBox(int boxDays) {
    for (int box : ReviewBoxes)
        if (box > boxDays)
            return box;
    return ReviewBoxes[std::size(ReviewBoxes) - 1];
}

constexpr int ErrorsThatBringItBack = 3;

} // namespace

ReviewMap ReviewSchedule(std::span<const ReviewAnswer> answers, int64_t today) {
    std::vector<const ReviewAnswer *> ordered;
    ordered.reserve(answers.size());
    for (const ReviewAnswer &a : answers)
        if (a.Day <= today)
            ordered.push_back(&a);
    // By key, then in the order answered; the day goes before the time so that a clock set back
    // within a day cannot reorder days.
    std::stable_sort(ordered.begin(), ordered.end(), [](const ReviewAnswer *a, const ReviewAnswer *b) {
        if (a->Key != b->Key)
            return a->Key < b->Key;
        if (a->Day != b->Day)
            return a->Day < b->Day;
        return a->WhenMs < b->WhenMs;
    });

    ReviewMap schedule;
    ReviewItem *item = nullptr;
    const std::string *key = nullptr;
    int64_t day = 0;
    int errorsToday = 0;
    bool reviewedToday = false;
    for (const ReviewAnswer *a : ordered) {
        if (!key || *key != a->Key) {
            key = &a->Key;
            item = &schedule[a->Key];
            *item = {.BoxDays = ReviewBoxes[0], .DueDay = a->Day + ReviewBoxes[0]};
            day = a->Day;
            errorsToday = 0;
            reviewedToday = true; // the day it is first met is no review
        } else if (a->Day != day) {
            day = a->Day;
            errorsToday = 0;
            reviewedToday = false;
        }
        if (!reviewedToday && day >= item->DueDay) {
            reviewedToday = true;
            item->BoxDays = a->Right ? NextBox(item->BoxDays) : ReviewBoxes[0];
            item->DueDay = day + item->BoxDays;
        }
        if (!a->Right && ++errorsToday == ErrorsThatBringItBack) {
            item->BoxDays = ReviewBoxes[0];
            item->DueDay = day + 1;
        }
    }
    return schedule;
}

std::vector<std::string> DueKeys(const ReviewMap &schedule, int64_t today) {
    std::vector<std::pair<const std::string *, const ReviewItem *>> due;
    for (const auto &[key, item] : schedule)
        if (item.DueDay <= today)
            due.emplace_back(&key, &item);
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
    std::vector<int> counts(static_cast<std::size_t>(std::max(days, 1)), 0);
    for (const auto &[key, item] : schedule) {
        const int64_t offset = std::max<int64_t>(item.DueDay - today, 0);
        if (offset < static_cast<int64_t>(counts.size()))
            ++counts[static_cast<std::size_t>(offset)];
    }
    return counts;
}

int64_t LocalDayNumber(int64_t whenMs) {
    std::time_t seconds = static_cast<std::time_t>(whenMs / 1000 - (whenMs % 1000 < 0 ? 1 : 0));
    std::tm local{};
    localtime_r(&seconds, &local);
    using namespace std::chrono;
    const year_month_day date{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                              day{static_cast<unsigned>(local.tm_mday)}};
    return sys_days{date}.time_since_epoch().count();
}

std::vector<ReviewAnswer> ReadReviewAnswers(RecordStore &store, const std::string &course,
                                            std::string *error) {
    std::vector<ReviewAnswer> answers;
    SqliteStatement query;
    SqliteResult r = query.Prepare(store.Db(), "SELECT when_ms, asked, correct FROM answers NOT INDEXED "
                                               "WHERE course = ?1 AND attempt != ?2");
    if (r.ok()) {
        query.Bind(1, course);
        query.Bind(2, int64_t{static_cast<int>(AnswerTry::AfterCorrection)});
        // Answers come in time order: the calendar is asked once per day, not once per answer.
        int64_t dayStart = 1, dayEnd = 0, dayNumber = 0;
        while ((r = query.Step()).code == SQLITE_ROW) {
            const int64_t when = query.Int(0);
            if (when < dayStart || when >= dayEnd) {
                dayNumber = LocalDayNumber(when);
                // The hour around the answer has the same day unless midnight falls inside it.
                const int64_t hourStart = when - ((when % 3'600'000) + 3'600'000) % 3'600'000;
                if (LocalDayNumber(hourStart) == dayNumber &&
                    LocalDayNumber(hourStart + 3'599'999) == dayNumber) {
                    dayStart = hourStart;
                    dayEnd = hourStart + 3'600'000;
                } else {
                    dayStart = 1;
                    dayEnd = 0;
                }
            }
            answers.push_back({query.String(1), dayNumber, when, query.Int(2) != 0});
        }
    }
    if (!r.ok() && error && error->empty())
        *error = r.text;
    return answers;
}

} // namespace zorv

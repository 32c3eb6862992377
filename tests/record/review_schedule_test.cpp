// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/review_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <sstream>

#include "record/record_store.h"
#include "record_fixture.h"
#include "temp_dir.h"

namespace zorv {
namespace {

constexpr int64_t FirstDay = 20000;

// One day of a learner: the answers given ("a+" right, "a-" wrong, in the order given) and the
// boxes that changed by the end of the day ("a:2/4": box 2, due on day 4), days counted from 0.
struct SimulatedDay {
    int Day;
    const char *Answers;
    const char *Changed;
};

// e: answered every day, right but for a slip, a bad day and a wrong review;
// t: answered on its due days only, always right; a: wrong on due days, slips before them, a bad
// early day, and once 9 days overdue; m: first met on day 3, reviewed late, wrong, then right.
const SimulatedDay Month[] = {
    {0, "e+ t+ a+", "e:1/1 t:1/1 a:1/1"},
    {1, "e+ t+ a- a+ a+", "e:2/3 t:2/3 a:1/2"}, // a's review is its first answer
    {2, "e+ a+", "a:2/4"},                      // e answered before it is due: nothing moves
    {3, "e+ t+ m+", "e:4/7 t:4/7 m:1/4"},
    {4, "e+ a+ a- a- a-", "a:1/5"}, // moved up by the review, back by three errors
    {5, "e+ a+", "a:2/7"},
    {6, "e+ a-", ""}, // one slip before its due day moves nothing
    {7, "e+ t+ a+", "e:8/15 t:8/15 a:4/11"},
    {8, "e+", ""},
    {9, "e+ m-", "m:1/10"},                  // five days overdue and wrong
    {10, "e+ a- a- a- m+", "a:1/11 m:2/12"}, // three errors before the due day bring it back
    {11, "e+ a+", "a:2/13"},
    {12, "e+ m+ m+ m+", "m:4/16"},
    {13, "e+", ""},
    {14, "e+", ""},
    {15, "e+ t+", "e:16/31 t:16/31"},
    {16, "e+ m+", "m:8/24"},
    {17, "e+", ""},
    {18, "e+", ""},
    {19, "e+", ""},
    {20, "e+ e- a+", "a:4/24"}, // a overdue since day 13 and right
    {21, "e+", ""},
    {22, "e- e- e-", "e:1/23"},
    {23, "e+", "e:2/25"},
    {24, "e+ a+ m+", "a:8/32 m:16/40"},
    {25, "e+", "e:4/29"},
    {26, "e+", ""},
    {27, "e+", ""},
    {28, "e+ m- m-", ""},    // two errors before the due day: nothing
    {29, "e- e+", "e:1/30"}, // the review is wrong, the answer after it moves nothing
};

std::vector<ReviewAnswer> MonthOfAnswers() {
    std::vector<ReviewAnswer> answers;
    for (const SimulatedDay &d : Month) {
        std::istringstream in(d.Answers);
        std::string token;
        int64_t when = (FirstDay + d.Day) * 86'400'000LL;
        while (in >> token)
            answers.push_back(
                {token.substr(0, token.size() - 1), FirstDay + d.Day, ++when, token.back() == '+'});
    }
    return answers;
}

TEST(ReviewSchedule, ThirtyDaysOfAnswersMoveEachBoxByItsReviews) {
    const std::vector<ReviewAnswer> answers = MonthOfAnswers();
    ReviewMap expected;
    for (const SimulatedDay &d : Month) {
        std::istringstream in(d.Changed);
        std::string token;
        while (in >> token) {
            const auto colon = token.find(':'), slash = token.find('/');
            expected[token.substr(0, colon)] = {std::stoi(token.substr(colon + 1, slash - colon - 1)),
                                                FirstDay + std::stoi(token.substr(slash + 1))};
        }
        // Every answer of the month is given: those after the day must be left out.
        EXPECT_EQ(ReviewSchedule(answers, FirstDay + d.Day), expected) << "day " << d.Day;
    }
}

TEST(ReviewSchedule, TheOrderTheAnswersComeInDoesNotMatter) {
    std::vector<ReviewAnswer> answers = MonthOfAnswers();
    const ReviewMap inOrder = ReviewSchedule(answers, FirstDay + 29);
    std::mt19937 random(7);
    std::shuffle(answers.begin(), answers.end(), random);
    EXPECT_EQ(ReviewSchedule(answers, FirstDay + 29), inOrder);
}

TEST(ReviewSchedule, DueKeysAndCountsAtTheStartOfADay) {
    const std::vector<ReviewAnswer> all = MonthOfAnswers();
    auto before = [&](int day) {
        std::vector<ReviewAnswer> earlier;
        std::copy_if(all.begin(), all.end(), std::back_inserter(earlier),
                     [&](const ReviewAnswer &a) { return a.Day < FirstDay + day; });
        return ReviewSchedule(earlier, FirstDay + day);
    };
    // Day 9: m overdue since day 4; a due on day 11; e and t on day 15.
    const ReviewMap day9 = before(9);
    EXPECT_EQ(DueKeys(day9, FirstDay + 9), (std::vector<std::string>{"m"}));
    EXPECT_EQ(DueCounts(day9, FirstDay + 9, 7), (std::vector<int>{1, 0, 1, 0, 0, 0, 2}));
    EXPECT_EQ(DueCounts(day9, FirstDay + 9, 2), (std::vector<int>{1, 0}));
    // Day 24: a in box 4 and m in box 8 both due: the lower box first.
    EXPECT_EQ(DueKeys(before(24), FirstDay + 24), (std::vector<std::string>{"a", "m"}));
    EXPECT_TRUE(DueKeys(before(0), FirstDay).empty());
    // The longest overdue first, then the lower box; a key not due yet is left out.
    const ReviewMap mixed{{"x", {1, 5}}, {"y", {4, 3}}, {"z", {2, 5}}, {"w", {1, 6}}};
    EXPECT_EQ(DueKeys(mixed, 5), (std::vector<std::string>{"y", "x", "z"}));
}

// Local noon of the day `days` after 2024-03-01, in record time.
int64_t LocalNoonAfter(int days) {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 1 + days;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t)) * 1000;
}

TEST(ReviewSchedule, ReadFromARecordByCourseWithLocalDaysAndCheckedAnswersOnly) {
    test::TempDir dir;
    auto store = RecordStore::OpenForWriting(dir / "record.sqlite").Store;
    ASSERT_TRUE(store);
    AnswerEntry unchecked = test::Answer(U'ж', 0, LocalNoonAfter(1) + 5);
    unchecked.Try = AnswerTry::AfterCorrection;
    AnswerEntry afterRepeat = test::Answer(U'ж', U'ж', LocalNoonAfter(3));
    afterRepeat.Try = AnswerTry::AfterRepeat;
    std::vector<RecordEntry> entries{test::Answer(U'ж', U'ж', LocalNoonAfter(0)),
                                     test::Answer(U'ж', U'и', LocalNoonAfter(1)),
                                     unchecked,
                                     test::Answer(U'ж', U'ж', LocalNoonAfter(2)),
                                     afterRepeat,
                                     test::Answer(U'ж', U'и', LocalNoonAfter(3), 700, "German")};
    ASSERT_TRUE(store->Append(entries).ok());

    std::string error;
    const std::vector<ReviewAnswer> answers = ReadReviewAnswers(*store, "Russian", &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(answers.size(), 4u);
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i].Day, LocalDayNumber(LocalNoonAfter(0)) + static_cast<int64_t>(i)) << i;
    EXPECT_EQ(answers[0].Key, "ж");
    // Day 0 met, day 1 wrong review, day 2 right (box 2, due day 4); day 3 early.
    const ReviewMap schedule = ReviewSchedule(answers, answers[3].Day);
    ASSERT_EQ(schedule.count("ж"), 1u);
    EXPECT_EQ(schedule.at("ж"), (ReviewItem{2, answers[2].Day + 2}));
    // Folded in the record's order, every course at once: the same schedule.
    auto trackers = ReadReviewTrackers(*store, &error);
    EXPECT_EQ(trackers["Russian"].Schedule(), schedule);
    EXPECT_EQ(trackers.size(), 2u);
}

TEST(ReviewSchedule, LocalDayNumbersFollowTheCalendar) {
    EXPECT_EQ(LocalDayNumber(LocalNoonAfter(0)) + 29, LocalDayNumber(LocalNoonAfter(29))); // over a leap day
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 10;
    t.tm_isdst = -1;
    const int64_t midnight = static_cast<int64_t>(std::mktime(&t)) * 1000;
    EXPECT_EQ(LocalDayNumber(midnight - 1) + 1, LocalDayNumber(midnight));
}

} // namespace
} // namespace zorv

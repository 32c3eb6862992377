// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <tuple>

#include "record_fixture.h"
#include "temp_dir.h"

namespace zorv {
namespace {

// Local noon of a date, in record time.
int64_t LocalNoon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t)) * 1000;
}

struct StatsRecord {
    test::TempDir dir;
    std::unique_ptr<RecordStore> store;
    const int64_t now = LocalNoon(2024, 5, 10);

    StatsRecord() {
        store = RecordStore::OpenForWriting(dir / "record.sqlite").Store;
        const int64_t old = LocalNoon(2024, 4, 1), recent = LocalNoon(2024, 5, 9);
        std::vector<RecordEntry> e;
        auto add = [&](char32_t asked, char32_t answered, int64_t when, int reaction = -1,
                       AnswerTry attempt = AnswerTry::First, std::string course = "Russian") {
            AnswerEntry a = test::Answer(asked, answered, when, reaction, std::move(course));
            a.Try = attempt;
            e.emplace_back(a);
        };
        for (int i = 0; i < 10; ++i)
            add(U'а', U'а', old + i);
        for (int i = 0; i < 4; ++i)
            add(U'б', U'б', old + 100 + i, i < 3 ? 1000 : -1);
        add(U'б', U'б', recent, 100);
        add(U'б', U'в', recent + 1, 200);
        add(U'б', U'б', recent + 2, 300);
        add(U'б', U'в', recent + 3, 400, AnswerTry::AfterRepeat);
        add(U'б', 0, recent + 4, 50, AnswerTry::AfterCorrection); // not counted
        add(U'в', U'а', recent + 5, 900);
        add(U'в', U'в', recent + 6, 800);
        add(U'ж', U'ж', recent + 7);                                   // not taught yet
        add(U'г', U'а', recent + 8, 100, AnswerTry::First, "Deutsch"); // another course
        e.emplace_back(test::GroupRun(1, 61, recent + 20));
        e.emplace_back(test::GroupRun(2, 0, recent + 10)); // no real speed shown
        e.emplace_back(test::GroupRun(3, 58, old + 20));
        e.emplace_back(test::GroupRun(4, 99, old + 30, "Deutsch"));
        store->Append(e);
    }
};

TEST(RecordStats, CharacterTableShowsEveryCharacterTaughtWeakestFirst) {
    StatsRecord r;
    std::string error;
    std::vector<CharacterStats> rows = CharacterTable(*r.store, "Russian", U"абвг", r.now, &error);
    EXPECT_EQ(error, "");
    const std::vector<CharacterStats> expected = {
        // 50 % in the last 7 days and two wrong answers, both "в"
        {.Char = U'б', .Attempts = 8, .Right = 6, .RecentAttempts = 4, .RecentRight = 2, .MedianReactionMs = 400,
         .MostWrong = U"в", .MostWrongCount = 2},
        // 50 % too, one wrong answer
        {.Char = U'в', .Attempts = 2, .Right = 1, .RecentAttempts = 2, .RecentRight = 1, .MedianReactionMs = 850,
         .MostWrong = U"а", .MostWrongCount = 1},
        // all right, none in the last 7 days
        {.Char = U'а', .Attempts = 10, .Right = 10},
        // never asked
        {.Char = U'г'},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_DOUBLE_EQ(rows[0].Accuracy(), 75);
    EXPECT_DOUBLE_EQ(rows[0].RecentAccuracy(), 50);
    EXPECT_DOUBLE_EQ(rows[3].Accuracy(), -1);
}

TEST(RecordStats, AccuracyPerLocalDay) {
    StatsRecord r;
    std::vector<DayAccuracy> days = AccuracyPerDay(*r.store, "Russian");
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ((std::array{days[0].Year, days[0].Month, days[0].Day, days[0].Attempts, days[0].Right}),
              (std::array{2024, 4, 1, 14, 14}));
    EXPECT_EQ((std::array{days[1].Year, days[1].Month, days[1].Day, days[1].Attempts, days[1].Right}),
              (std::array{2024, 5, 9, 7, 4})); // "ж" counts here: it is of the course
}

TEST(RecordStats, RealSpeedOfEachRunThatShowedOne) {
    StatsRecord r;
    std::vector<RunSpeed> runs = RealSpeedPerRun(*r.store, "Russian");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].RealSpeed, 58);
    EXPECT_EQ(runs[1].RealSpeed, 61);
    EXPECT_LT(runs[0].WhenMs, runs[1].WhenMs);
    EXPECT_EQ(runs[1].SpeedSet, 60);
    EXPECT_EQ(runs[1].Groups, 10);
}

TEST(RecordStats, AnEmptyRecordGivesRowsWithoutAnswers) {
    test::TempDir dir;
    auto store = RecordStore::OpenForWriting(dir / "record.sqlite").Store;
    std::vector<CharacterStats> rows = CharacterTable(*store, "Russian", U"ета", 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Char, U'е'); // the order taught
    EXPECT_EQ(rows[2].Char, U'а');
    EXPECT_TRUE(AccuracyPerDay(*store, "Russian").empty());
    EXPECT_TRUE(RealSpeedPerRun(*store, "Russian").empty());
}

// "Most often taken for" showed one of two tied answers: every one as frequent is kept, the one
// given last first.
TEST(RecordStats, TiedWrongAnswersAreAllShownTheLastGivenFirst) {
    test::TempDir dir;
    auto store = RecordStore::OpenForWriting(dir / "record.sqlite").Store;
    std::vector<RecordEntry> e;
    const int64_t t = LocalNoon(2024, 5, 9);
    for (auto [answered, when] : {std::pair{U'в', 1}, {U'г', 2}, {U'в', 3}, {U'г', 4}, {U'д', 5}})
        e.emplace_back(test::Answer(U'б', answered, t + when));
    e.emplace_back(test::Answer(U'а', U'е', t + 6));
    store->Append(e);
    const std::vector<CharacterStats> rows = CharacterTable(*store, "Russian", U"аб", t);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].MostWrong, U"гв");
    EXPECT_EQ(rows[0].MostWrongCount, 2);
    EXPECT_EQ(rows[1].MostWrong, U"е");
}

TEST(RecordStats, DayLabelsAreThinnedToWhatFitsKeepingTheFirstAndTheLast) {
    std::vector<DayLabel> days;
    for (int d = 1; d <= 30; ++d)
        days.push_back({static_cast<double>(d), 2024, 4, d});
    auto xs = [](const std::vector<DayLabel> &labels) {
        std::vector<int> at;
        for (const DayLabel &l : labels)
            at.push_back(static_cast<int>(l.X));
        return at;
    };
    struct Case {
        std::size_t count, most;
        std::vector<int> xs;
    };
    const Case cases[] = {
        {30, 40, {}},                          // all fit: every day (checked below)
        {7, 7, {1, 2, 3, 4, 5, 6, 7}},
        {30, 10, {1, 5, 9, 13, 17, 21, 25, 30}}, // every 4th; 29 would crowd 30
        {30, 2, {1, 30}},
        {30, 1, {30}},
        {8, 4, {1, 4, 8}},                     // 7 would crowd 8
        {0, 5, {}},
        {1, 5, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " days, " << c.most << " labels");
        const std::vector<DayLabel> some(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(c.count));
        const std::vector<DayLabel> kept = ThinDayLabels(some, c.most);
        EXPECT_LE(kept.size(), c.most);
        if (c.count == 30 && c.most == 40)
            EXPECT_EQ(kept, some);
        else
            EXPECT_EQ(xs(kept), c.xs);
    }
    // The runs of the speed chart: days at uneven places, two of them close at the end.
    std::vector<DayLabel> uneven;
    for (int x : {1, 10, 20, 32, 34, 35, 36, 37, 38})
        uneven.push_back({static_cast<double>(x), 2024, 4, x % 28 + 1});
    EXPECT_EQ(xs(ThinDayLabels(uneven, 8)), (std::vector<int>{1, 10, 20, 32, 38}));
}

// The runs of one day stood on one another on a time axis: now each run has its own place and
// the day is labelled at its first.
TEST(RecordStats, RunsOfOneDayStandSideBySideWithTheirDayLabelledOnce) {
    test::TempDir dir;
    auto store = RecordStore::OpenForWriting(dir / "record.sqlite").Store;
    std::vector<RecordEntry> e;
    const int64_t first = LocalNoon(2024, 5, 8), second = LocalNoon(2024, 5, 9);
    int key = 1;
    for (int64_t when : {first, first + 60'000, first + 120'000, second, second + 1})
        e.emplace_back(test::GroupRun(key++, 60, when));
    store->Append(e);
    const std::vector<RunSpeed> runs = RealSpeedPerRun(*store, "Russian");
    ASSERT_EQ(runs.size(), 5u);
    const std::vector<DayLabel> expected = {{1, 2024, 5, 8}, {4, 2024, 5, 9}};
    EXPECT_EQ(RunChartLabels(runs), expected);

    const std::vector<DayAccuracy> days = {{2024, 2, 28, 1, 1}, {2024, 3, 1, 1, 1}};
    const std::vector<DayLabel> dayLabels = DayChartLabels(days);
    ASSERT_EQ(dayLabels.size(), 2u);
    EXPECT_EQ(dayLabels[1].X - dayLabels[0].X, 2); // a leap year: the 29th between them
    EXPECT_EQ(DayNumber(1970, 1, 2), 1);
}

// The practice window's copies count in the character table as answers do: a character copied
// wrong there is the weakest even though every drill answer of it was right.
TEST(RecordStats, PracticeCopiesCountPerCharacter) {
    test::TempDir dir;
    const std::filesystem::path file = dir / "record.sqlite";
    const int64_t now = LocalNoon(2024, 5, 10), recent = LocalNoon(2024, 5, 9), old = LocalNoon(2024, 4, 1);
    {
        RecordOpen open = RecordStore::OpenForWriting(file);
        ASSERT_TRUE(open.Store) << open.Detail;
        std::vector<RecordEntry> e;
        for (char32_t c : std::u32string(U"abc"))
            for (int i = 0; i < 3; ++i)
                e.emplace_back(test::Answer(c, c, recent + i));
        e.emplace_back(test::Answer(U'a', U'b', recent + 5)); // the drills' only mistake
        PracticeAttemptEntry attempt;
        attempt.WhenMs = recent + 10;
        attempt.Course = "Russian";
        attempt.Mode = "words";
        attempt.Items = {{U"Cab", U"kab", 20}, {U"bad", U"ba", 20}, {U"cc", U"xc", 20}};
        e.emplace_back(attempt);
        PracticeAttemptEntry elsewhere = attempt;
        elsewhere.Course = "Deutsch";
        elsewhere.Items = {{U"a", U"x", 20}};
        e.emplace_back(elsewhere);
        PracticeAttemptEntry longAgo = attempt; // counts for all time, not for the last 7 days
        longAgo.WhenMs = old;
        longAgo.Items = {{U"b", U"x", 20}};
        e.emplace_back(longAgo);
        ASSERT_TRUE(open.Store->Append(e).ok());
    }
    RecordOpen reading = RecordStore::OpenForReading(file);
    ASSERT_TRUE(reading.Store) << reading.Detail;
    std::string error;
    const std::vector<CharacterStats> table = CharacterTable(*reading.Store, "Russian", U"abc", now, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(table.size(), 3u);
    // c: 3 drill answers right, 3 practice copies ("Cab" compared without case), as k and then as x.
    // a: 4 drill answers (one wrong), 2 copies right. b: 3 drill answers and 2 copies right, one
    // copied wrong long ago ('d', not taught, left out; so is the other course).
    EXPECT_EQ(table[0].Char, U'c');
    EXPECT_EQ(std::tuple(table[0].Attempts, table[0].Right, table[0].RecentAttempts, table[0].RecentRight),
              std::tuple(6, 4, 6, 4));
    EXPECT_EQ(table[0].MostWrong, U"xk"); // the one given last first
    const auto b = std::find_if(table.begin(), table.end(), [](auto &s) { return s.Char == U'b'; });
    EXPECT_EQ(std::tuple(b->Attempts, b->Right, b->RecentAttempts, b->RecentRight), std::tuple(6, 5, 5, 5));
    EXPECT_EQ(b->MostWrong, U"x");
    const auto a = std::find_if(table.begin(), table.end(), [](auto &s) { return s.Char == U'a'; });
    EXPECT_EQ(std::tuple(a->Attempts, a->Right), std::tuple(6, 5));
}

} // namespace
} // namespace zorv

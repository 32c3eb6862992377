// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/practice_scores.h"

#include <gtest/gtest.h>

#include <ctime>
#include <tuple>

#include "record/copy_check.h"
#include "temp_dir.h"

namespace zorv {
namespace {

int64_t LocalNoon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t)) * 1000;
}

PracticeAttemptEntry Attempt(int64_t when, std::string mode, bool finished, int score,
                             std::vector<PracticeItem> items, std::string course = "international") {
    PracticeAttemptEntry a;
    a.WhenMs = when;
    a.Course = std::move(course);
    a.Mode = std::move(mode);
    a.Settings = "wpm=20";
    a.Finished = finished;
    a.Score = score;
    a.Items = std::move(items);
    return a;
}

PracticeItem Item(Text sent, Text copied, int wpm, int reactionMs = -1) {
    PracticeItem item;
    item.Sent = std::move(sent);
    item.Copied = std::move(copied);
    item.Wpm = wpm;
    for (const AlignedChar &c : SentCharacterResults(item.Sent, item.Copied))
        item.Errors += c.Mark != CopyMark::Right; // as the window counts them (extra ones aside)
    item.ReactionMs = reactionMs;
    return item;
}

struct PracticeRecord {
    test::TempDir dir;
    std::filesystem::path file = dir / "record.sqlite";

    void Write(const std::vector<RecordEntry> &entries) {
        RecordOpen open = RecordStore::OpenForWriting(file);
        ASSERT_TRUE(open.Store) << open.Detail;
        ASSERT_TRUE(open.Store->Append(entries).ok());
    }
    std::map<std::string, PracticeModeStats> Read(const std::string &course, std::string *error) {
        RecordOpen open = RecordStore::OpenForReading(file);
        EXPECT_TRUE(open.Store) << open.Detail;
        return open.Store ? ReadPracticeStats(*open.Store, course, error) : std::map<std::string, PracticeModeStats>{};
    }
};

// Each mode's attempts apart, in time order whatever the order written (an import adds old ones
// last); the share right by the copy check's alignment, character by character; the speeds of the
// items; another course's attempts and an attempt cut short before its first answer left out.
TEST(PracticeStats, AttemptsPerModeInTimeOrder) {
    PracticeRecord record;
    const int64_t may2 = LocalNoon(2024, 5, 2), may1 = LocalNoon(2024, 5, 1);
    record.Write({
        Attempt(may2, "callsigns", true, 900, {Item(U"dl1abc", U"DL1ABC", 24), Item(U"k7xy", U"k7x", 26)}),
        Attempt(may2 + 1000, "callsigns", false, 0, {}),
        Attempt(may1, "callsigns", false, 300, {Item(U"g4aa", U"g4ba", 20)}), // carried over, older
        Attempt(may2, "words", true, 2, {Item(U"the", U"the", 18), Item(U"and", U"end", 18)}),
        Attempt(may2, "callsigns", true, 5000, {Item(U"f5zz", U"f5zz", 30)}, "german"),
    });
    std::string error;
    auto modes = record.Read("international", &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(modes.size(), 2u);
    const auto &calls = modes["callsigns"].Attempts;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(std::tuple(calls[0].WhenMs, calls[0].Year, calls[0].Month, calls[0].Day, calls[0].Finished),
              std::tuple(may1, 2024, 5, 1, false));
    EXPECT_EQ(std::tuple(calls[0].CharsSent, calls[0].CharsRight, calls[0].Items, calls[0].ItemsRight), std::tuple(4, 3, 1, 0));
    // "DL1ABC" is right without regard to case; "k7x" misses one of four.
    EXPECT_EQ(std::tuple(calls[1].CharsSent, calls[1].CharsRight, calls[1].Items, calls[1].ItemsRight),
              std::tuple(10, 9, 2, 1));
    EXPECT_DOUBLE_EQ(calls[1].Accuracy(), 90);
    EXPECT_EQ(std::tuple(calls[1].MeanWpm, calls[1].TopWpm, calls[1].Score), std::tuple(25.0, 26, 900));
    EXPECT_EQ(modes["words"].Attempts.size(), 1u);
    EXPECT_DOUBLE_EQ(modes["words"].Attempts[0].Accuracy(), 5 * 100.0 / 6);
    EXPECT_EQ(modes.count("qso"), 0u);
}

// The high scores: finished attempts only, the highest first, of equal scores the earlier one,
// no more than are kept.
TEST(PracticeStats, BestFinishedAttemptsHighestFirst) {
    PracticeRecord record;
    const int64_t day = LocalNoon(2024, 6, 3);
    std::vector<RecordEntry> entries;
    for (int i = 0; i < 14; ++i)
        entries.emplace_back(Attempt(day + i * 60'000, "qtc", true, (i % 7) * 10, {Item(U"1200 dl1ab 7", U"1200 dl1ab 7", 20)}));
    entries.emplace_back(Attempt(day + 100 * 60'000, "qtc", false, 1000, {Item(U"0900 g4a 1", U"0900 g4a 1", 20)}));
    record.Write(entries);
    auto best = record.Read("international", nullptr)["qtc"].Best;
    ASSERT_EQ(best.size(), BestAttemptsKept);
    std::vector<std::pair<int, int64_t>> shown;
    for (const auto &a : best)
        shown.emplace_back(a.Score, (a.WhenMs - day) / 60'000);
    const std::vector<std::pair<int, int64_t>> expected = {{60, 6}, {60, 13}, {50, 5}, {50, 12}, {40, 4},
                                                           {40, 11}, {30, 3}, {30, 10}, {20, 2}, {20, 9}};
    EXPECT_EQ(shown, expected);
}

// Reaction times in buckets, their bounds inclusive; an item without one counts in none.
TEST(PracticeStats, ReactionBuckets) {
    PracticeRecord record;
    record.Write({Attempt(LocalNoon(2024, 6, 3), "instant", true, 5,
                          {Item(U"a", U"a", 30, 120), Item(U"b", U"b", 30, 300), Item(U"c", U"c", 30, 301),
                           Item(U"d", U"d", 30, 800), Item(U"e", U"x", 30, 801), Item(U"f", U"f", 30, -1)})});
    const ReactionBuckets r = record.Read("international", nullptr)["instant"].Reactions;
    EXPECT_EQ(std::tuple(r.Fast, r.Quick, r.Slow, r.MedianMs), std::tuple(2, 2, 1, 301));
}

// A record of the version before the practice window has no attempts, and that is no failure.
TEST(PracticeStats, ARecordWithoutThePracticeTablesHasNone) {
    PracticeRecord record;
    record.Write({Attempt(LocalNoon(2024, 6, 3), "words", true, 1, {Item(U"a", U"a", 20)})});
    {
        RecordOpen open = RecordStore::OpenForWriting(record.file);
        ASSERT_TRUE(open.Store->Db()
                        .Exec("DROP TABLE practice_errors; DROP TABLE practice_items; DROP TABLE practice_attempts")
                        .ok());
    }
    std::string error;
    EXPECT_TRUE(record.Read("international", &error).empty());
    EXPECT_EQ(error, "");
}

} // namespace
} // namespace zorv

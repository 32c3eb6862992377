// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_writer.h"

#include "record/record_transfer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "record_fixture.h"
#include "temp_dir.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Reports {
    std::atomic<int> count{0};
    std::mutex mutex;
    RecordReport first;
    RecordWriter::ReportHandler Handler() {
        return [this](const RecordReport &r) {
            std::lock_guard lock(mutex);
            if (count++ == 0)
                first = r;
        };
    }
};

std::size_t AnswersIn(const fs::path &file) {
    RecordOpen open = RecordStore::OpenForReading(file);
    if (!open.Store)
        return 0;
    int64_t n = 0;
    open.Store->Db().QueryInt("SELECT count(*) FROM answers", n);
    return static_cast<std::size_t>(n);
}

TEST(RecordWriter, WritesWhatIsQueuedAndTiesACopyCheckToItsRun) {
    test::TempDir dir;
    const fs::path file = dir / "zorv-mtr/record.sqlite";
    Reports reports;
    std::vector<RecordEntry> expected;
    {
        RecordWriter writer({file}, reports.Handler());
        for (int i = 0; i < 50; ++i) {
            AnswerEntry a = test::Answer(U'а' + i % 4, U'а', 1'700'000'000'000 + i);
            writer.AddAnswer(a);
            expected.emplace_back(a);
        }
        GroupRunEntry run = test::GroupRun(0, 61);
        const int64_t key = writer.AddGroupRun(run);
        const int64_t second = writer.AddGroupRun(run);
        EXPECT_GT(key, 0);
        EXPECT_NE(key, second);
        CopyCheckEntry check{key, 1'700'000'200'000, U"ета", 3, 0, 7, 0, 30.0, {{U'и', 1}}};
        writer.AddCopyCheck(check);
        writer.AddPresentation({1'700'000'300'000, "Russian", 1, U"етаи"});
        writer.Flush();
        ASSERT_TRUE(writer.WaitIdle());
        EXPECT_EQ(writer.Written(), 54u);
        EXPECT_TRUE(writer.Usable());
        run.RunKey = key;
        expected.emplace_back(run);
        run.RunKey = second;
        expected.emplace_back(run);
        expected.emplace_back(check);
        expected.emplace_back(PresentationEntry{1'700'000'300'000, "Russian", 1, U"етаи"});
        writer.AddAnswer(test::Answer(U'т', U'т', 1'700'000'400'000));
        expected.emplace_back(test::Answer(U'т', U'т', 1'700'000'400'000));
        // Not flushed: the destructor writes it.
    }
    EXPECT_EQ(reports.count, 0);
    RecordOpen open = RecordStore::OpenForReading(file);
    ASSERT_TRUE(open.Store);
    std::vector<RecordEntry> read = open.Store->ReadAll();
    // ReadAll gives the kinds one after the other; the last answer comes with the answers.
    std::rotate(expected.begin() + 50, expected.end() - 1, expected.end());
    EXPECT_EQ(read, expected);
}

TEST(RecordWriter, TheRecordIsMadeWithTheFirstEntry) {
    test::TempDir dir;
    const fs::path file = dir / "zorv-mtr/record.sqlite";
    {
        RecordWriter writer({file});
        EXPECT_TRUE(writer.WaitIdle());
        EXPECT_TRUE(writer.Usable());
    }
    EXPECT_FALSE(fs::exists(file.parent_path())); // a start without answers leaves nothing behind
    {
        RecordWriter writer({file});
        writer.AddPresentation({1, "Russian", 1, U"етаи"});
    }
    EXPECT_TRUE(fs::exists(file));
}

// Two instances of the program write at once, each through its own writer: every answer of both
// arrives.
TEST(RecordWriter, TwoWritersInTwoProcessesLoseNothing) {
    test::TempDir dir;
    const fs::path file = dir / "record.sqlite";
    std::vector<pid_t> children;
    for (const char *course : {"first", "second"}) {
        pid_t pid = ::fork();
        if (pid == 0) {
            RecordWriter writer({file, 5000});
            for (int i = 0; i < 400; ++i) {
                writer.AddAnswer(test::Answer(U'a', U'a', i, 100, course));
                if (i % 10 == 9)
                    writer.Flush(); // the end of a step
            }
            const bool done = writer.WaitIdle(60s);
            ::_exit(done && writer.Written() == 400 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    RecordOpen open = RecordStore::OpenForReading(file);
    ASSERT_TRUE(open.Store);
    for (const char *course : {"first", "second"}) {
        SqliteStatement count;
        ASSERT_TRUE(count.Prepare(open.Store->Db(), "SELECT count(DISTINCT when_ms) FROM answers WHERE course = ?1").ok());
        count.Bind(1, std::string(course));
        ASSERT_EQ(count.Step().code, SQLITE_ROW);
        EXPECT_EQ(count.Int(0), 400) << course;
    }
}

TEST(RecordWriter, ALockedRecordIsToldOnceAndWrittenWhenFree) {
    test::TempDir dir;
    const fs::path file = dir / "record.sqlite";
    ASSERT_TRUE(RecordStore::OpenForWriting(file).Store);
    SqliteDb other;
    ASSERT_TRUE(other.Open(file, true, false).ok());
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE").ok());

    Reports reports;
    RecordWriter::Options options{file, 50};
    options.RetryAfter = 0ms;
    RecordWriter writer(options, reports.Handler());
    for (int round = 0; round < 3; ++round) {
        writer.AddAnswer(test::Answer(U'a', U'b', round));
        EXPECT_FALSE(writer.WaitIdle());
    }
    EXPECT_EQ(writer.Queued(), 3u);
    EXPECT_FALSE(writer.Usable());
    ASSERT_TRUE(other.Exec("COMMIT").ok());
    other.Close();
    EXPECT_TRUE(writer.WaitIdle());
    EXPECT_EQ(writer.Written(), 3u);
    EXPECT_EQ(AnswersIn(file), 3u);
    EXPECT_EQ(reports.count, 1);
    EXPECT_EQ(reports.first.Fault, RecordFault::Locked);
}

// Fault: with the record held by another program in an exclusive transaction, the end of the
// program waited out the busy timeout and lost what was queued. Now it ends at once; the entries
// wait beside the record and go into it at the next start, in order, once and only once.
TEST(RecordWriter, EndingWhileAnotherProgramHoldsTheRecordIsQuickAndLosesNothing) {
    test::TempDir dir;
    const fs::path file = dir / "record.sqlite";
    {
        RecordOpen open = RecordStore::OpenForWriting(file);
        ASSERT_TRUE(open.Store->Append(std::vector<RecordEntry>{test::Answer(U'a', U'a', 1)}).ok());
    }
    SqliteDb other;
    ASSERT_TRUE(other.Open(file, true, false).ok());
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE").ok());
    ASSERT_TRUE(other.Exec("UPDATE answers SET lesson = 4").ok()); // an exclusive lock on the file

    std::vector<RecordEntry> queued;
    for (int i = 0; i < 20; ++i)
        queued.emplace_back(test::Answer(U'b', U'c', 100 + i));
    queued.emplace_back(test::GroupRun(77, 58));
    queued.emplace_back(CopyCheckEntry{77, 500, U"-=ета", 3, 0, 47, 2, 6.0, {{U'и', 1}}});
    const auto start = std::chrono::steady_clock::now();
    {
        RecordWriter writer({file}); // the default busy timeout, 5 s
        for (const RecordEntry &entry : queued) {
            if (const auto *a = std::get_if<AnswerEntry>(&entry))
                writer.AddAnswer(*a);
            else if (const auto *g = std::get_if<GroupRunEntry>(&entry))
                writer.AddGroupRun(*g); // gets a key of its own
            else
                writer.AddCopyCheck(std::get<CopyCheckEntry>(entry));
        }
        writer.Flush();
        std::this_thread::sleep_for(100ms); // the worker is waiting for the lock now
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    ASSERT_EQ(QueuedEntryFiles(file).size(), 1u);
    ASSERT_TRUE(other.Exec("ROLLBACK").ok());
    other.Close();
    EXPECT_EQ(AnswersIn(file), 1u);

    // Two starts at once: the kept entries go in through one of them only.
    {
        RecordWriter first({file});
        RecordWriter second({file});
        EXPECT_TRUE(first.WaitIdle());
        EXPECT_TRUE(second.WaitIdle());
    }
    EXPECT_TRUE(QueuedEntryFiles(file).empty());
    RecordOpen open = RecordStore::OpenForReading(file);
    ASSERT_TRUE(open.Store);
    std::vector<RecordEntry> read = open.Store->ReadAll();
    ASSERT_EQ(read.size(), 1 + queued.size());
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_EQ(read[1 + i], queued[i]) << i;
    const auto &run = std::get<GroupRunEntry>(read[21]);
    EXPECT_EQ(run.RealSpeed, 58);
    EXPECT_EQ(std::get<CopyCheckEntry>(read[22]).Copy, U"-=ета");
}

TEST(RecordWriter, ARecordThatCannotBeUsedIsToldOncePerStart) {
    test::TempDir dir;
    const fs::path file = dir / "record.sqlite";
    {
        RecordOpen open = RecordStore::OpenForWriting(file);
        open.Store->Db().Exec("PRAGMA user_version = 99");
    }
    Reports reports;
    RecordWriter::Options options{file};
    options.RetryAfter = 0ms;
    RecordWriter writer(options, reports.Handler());
    for (int i = 0; i < 5; ++i) {
        writer.AddAnswer(test::Answer(U'a', U'a', i));
        writer.Flush();
        writer.WaitIdle();
    }
    EXPECT_EQ(reports.count, 1);
    EXPECT_EQ(reports.first.Fault, RecordFault::NewerVersion);
    EXPECT_EQ(writer.Queued(), 5u); // kept, never dropped into the newer record
    ASSERT_TRUE(writer.FirstReport());
    EXPECT_EQ(writer.FirstReport()->Fault, RecordFault::NewerVersion);
}

// The record's schema version, set past the store: a version this program does not know makes the
// record unusable to it.
void SetVersion(const fs::path &file, int version) {
    if (!fs::exists(file)) {
        ASSERT_TRUE(RecordStore::OpenForWriting(file).Store);
    }
    SqliteDb db;
    ASSERT_TRUE(db.Open(file, true, false).ok());
    ASSERT_TRUE(db.Exec("PRAGMA user_version = " + std::to_string(version)).ok());
}

std::size_t KeptAnswers(const fs::path &record) {
    std::size_t n = 0;
    for (const fs::path &kept : QueuedEntryFiles(record))
        n += AnswersIn(kept);
    return n;
}

// Waiting entries are held up to a limit; beyond it the oldest wait in the file beside the record,
// so none is lost.
TEST(RecordWriter, AQueuePastItsLimitKeepsItsOldestBesideTheRecord) {
    test::TempDir dir;
    const fs::path file = dir / "record.sqlite";
    SetVersion(file, 99); // a record this program cannot use
    RecordWriter::Options options{file};
    options.MaxQueued = 100;
    RecordWriter writer(options);
    writer.WaitIdle();
    for (int i = 0; i < 250; ++i) {
        writer.AddAnswer(test::Answer(U'a', U'a', i));
        if (i % 25 == 24) { // a step's answers, then the writer's pass
            EXPECT_FALSE(writer.WaitIdle());
        }
    }
    EXPECT_LE(writer.Queued(), 100u);
    EXPECT_EQ(QueuedEntryFiles(file).size(), 1u);
    EXPECT_EQ(writer.Queued() + KeptAnswers(file), 250u);
}

// However many starts find the record unusable, one file of kept entries waits beside it, holding
// every answer of them all; once the record can be used again, at a start or during one, they go
// into it and the file goes.
TEST(RecordWriter, StartsThatCannotUseTheRecordKeepOneFileAndItGoesInOnceTheRecordWorks) {
    for (bool duringAStart : {false, true}) {
        SCOPED_TRACE(duringAStart ? "the record works again during a start" : "at a start");
        test::TempDir dir;
        const fs::path file = dir / "record.sqlite";
        SetVersion(file, 99);
        int when = 0;
        for (int start = 1; start <= 3; ++start) {
            {
                RecordWriter writer({file});
                writer.AddAnswer(test::Answer(U'a', U'a', ++when));
                writer.AddAnswer(test::Answer(U'b', U'c', ++when));
                writer.Flush();
            }
            ASSERT_EQ(QueuedEntryFiles(file).size(), 1u) << "start " << start;
            EXPECT_EQ(KeptAnswers(file), 2u * start) << "start " << start;
        }
        if (!duringAStart)
            SetVersion(file, RecordStore::SchemaVersion);
        RecordWriter::Options options{file};
        options.RetryAfter = 0ms;
        RecordWriter writer(options);
        if (duringAStart) {
            writer.AddAnswer(test::Answer(U'a', U'a', ++when));
            EXPECT_FALSE(writer.WaitIdle());
            SetVersion(file, RecordStore::SchemaVersion);
        }
        writer.AddAnswer(test::Answer(U'd', U'd', ++when));
        EXPECT_TRUE(writer.WaitIdle());
        EXPECT_TRUE(QueuedEntryFiles(file).empty());
        EXPECT_EQ(AnswersIn(file), static_cast<std::size_t>(when));
    }
}

TEST(RecordWriter, ADamagedRecordIsKeptAndTheAnswersGoToANewOne) {
    test::TempDir dir;
    const fs::path file = dir / "record.sqlite";
    dir.write("record.sqlite", std::string(3000, '\x5a'));
    Reports reports;
    {
        RecordWriter writer({file}, reports.Handler());
        writer.AddAnswer(test::Answer(U'a', U'a'));
        ASSERT_TRUE(writer.WaitIdle());
    }
    EXPECT_EQ(reports.count, 1);
    EXPECT_EQ(reports.first.Fault, RecordFault::Damaged);
    EXPECT_EQ(dir.read(reports.first.KeptAs.filename().string()), std::string(3000, '\x5a'));
    EXPECT_EQ(AnswersIn(file), 1u);
}

// A full disk (a small file system of the test's own, with room for the answers and the record's
// tables once the filler is gone): the answers wait, and once there is room
// again they are all written.
TEST(RecordWriter, AFullDiskLosesNothingOnceThereIsRoomAgain) {
    test::TempDir dir;
    fs::create_directories(dir / "disk");
    std::string result = test::InChild([&]() -> std::string {
        if (std::string why = test::MountSmallDisk(dir / "disk", 1024); !why.empty())
            return "skip: " + why;
        const fs::path file = dir / "disk/record.sqlite";
        Reports reports;
        RecordWriter::Options options{file};
        options.RetryAfter = 0ms;
        RecordWriter writer(options, reports.Handler());
        if (!writer.WaitIdle())
            return "not opened";
        {
            // Fill the disk but for a little room.
            std::ofstream filler(dir / "disk/filler", std::ios::binary);
            std::string block(4096, 'x');
            while (filler.write(block.data(), block.size()) && filler.flush())
                ;
        }
        fs::resize_file(dir / "disk/filler", fs::file_size(dir / "disk/filler") - 16384);
        for (int i = 0; i < 3000; ++i)
            writer.AddAnswer(test::Answer(U'ж', U'ж', i, 100, std::string(40, 'c')));
        writer.Flush();
        const bool writtenWhileFull = writer.WaitIdle();
        std::string outcome = std::string(writtenWhileFull ? "written" : "waiting") + " " +
                              RecordFaultName(reports.first.Fault) + " " + std::to_string(writer.Queued());
        fs::remove(dir / "disk/filler");
        const bool writtenLater = writer.WaitIdle();
        return outcome + " | " + (writtenLater ? "written " : "waiting ") + std::to_string(writer.Written()) +
               " | reports " + std::to_string(reports.count.load()) + " | " + std::to_string(AnswersIn(file));
    });
    if (result.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "waiting full 3000 | written 3000 | reports 1 | 3000");
}

TEST(RecordWriter, RecentResultsComeFromTheRecordAndThisSession) {
    test::TempDir dir;
    const fs::path file = dir / "record.sqlite";
    {
        RecordOpen open = RecordStore::OpenForWriting(file);
        std::vector<RecordEntry> old;
        for (int i = 0; i < 150; ++i)
            old.emplace_back(std::in_place_type<AnswerEntry>, test::Answer(U'a', i % 2 ? U'a' : U'b', i));
        AnswerEntry unchecked = test::Answer(U'a', 0, 160);
        unchecked.Try = AnswerTry::AfterCorrection;
        old.emplace_back(unchecked);
        old.emplace_back(std::in_place_type<AnswerEntry>, test::Answer(U'a', U'b', 170, 100, "other course"));
        ASSERT_TRUE(open.Store->Append(old).ok());
    }
    RecordWriter writer({file});
    writer.WaitIdle();
    writer.AddAnswer(test::Answer(U'a', U'c', 180));
    writer.AddAnswer(test::Answer(U'b', U'b', 181));
    std::map<char32_t, RecentResults> recent = writer.Recent("Russian");
    ASSERT_EQ(recent[U'a'].size(), RecentResultsKept);
    // The latest from the record (answers 119..149 alternate, 149 right), then this session's wrong one.
    for (std::size_t i = 0; i + 1 < RecentResultsKept; ++i)
        EXPECT_EQ(recent[U'a'][i], i % 2 == 0) << i;
    EXPECT_FALSE(recent[U'a'][RecentResultsKept - 1]);
    EXPECT_EQ(recent[U'b'], RecentResults{true});
    EXPECT_EQ(writer.Recent("other course")[U'a'], RecentResults{false});
    EXPECT_TRUE(writer.Recent("none").empty());
}

// Fault: the latest results were the rows written last, so answers imported from another computer
// (older, but written after this computer's) counted as the latest, and a running writer saw them
// only at the next start. The results follow the answers' time, in the running writer and after a
// restart alike.
TEST(RecordWriter, RecentResultsFollowTheAnswersTimeAndAnImportAtOnce) {
    test::TempDir dir;
    const fs::path file = dir / "record.sqlite";
    const fs::path laptop = dir / "laptop/record.sqlite";
    auto put = [](const fs::path &record, std::vector<RecordEntry> entries) {
        RecordOpen open = RecordStore::OpenForWriting(record, 200);
        ASSERT_TRUE(open.Store) << open.Detail;
        ASSERT_TRUE(open.Store->Append(entries).ok());
    };
    // This computer: 'a' right at 10, 11 and 12. The laptop: 'a' wrong before (1, 2) and after (20);
    // 'b', never answered here, wrong at 5.
    put(file, {test::Answer(U'a', U'a', 10), test::Answer(U'a', U'a', 11), test::Answer(U'a', U'a', 12)});
    put(laptop, {test::Answer(U'a', U'x', 1), test::Answer(U'a', U'x', 2), test::Answer(U'a', U'x', 20),
                 test::Answer(U'b', U'x', 5)});
    const RecentResults expected{false, false, true, true, true, false};

    RecordWriter writer({file});
    ASSERT_TRUE(writer.WaitIdle());
    ASSERT_EQ(writer.Recent("Russian")[U'a'], (RecentResults{true, true, true}));
    ASSERT_TRUE(ImportRecord(file, laptop).ok());
    writer.AddAnswer(test::Answer(U'b', U'b', 30)); // answered meanwhile, still queued
    writer.ReloadHistory();
    ASSERT_TRUE(writer.WaitIdle());
    EXPECT_EQ(writer.Recent("Russian")[U'a'], expected);
    EXPECT_EQ(writer.Recent("Russian")[U'b'], (RecentResults{false, true}));

    RecordWriter restarted({file});
    ASSERT_TRUE(restarted.WaitIdle());
    EXPECT_EQ(restarted.Recent("Russian")[U'a'], expected);
    EXPECT_EQ(restarted.Recent("Russian")[U'b'], (RecentResults{false, true}));
}

// The practice window's copies join the latest results per character that "Weakest" draws by, at
// their attempt's time among the answers: in this session, from the record after a restart, and
// when the record is read again.
TEST(RecordWriter, PracticeCopiesJoinTheLatestResultsInAnswerTimeOrder) {
    test::TempDir dir;
    const fs::path file = dir / "record.sqlite";
    PracticeAttemptEntry attempt;
    attempt.WhenMs = 20;
    attempt.Course = "Russian";
    attempt.Mode = "callsigns";
    attempt.Items = {{U"Ab", U"xb", 20}, {U"a", U"a", 22}}; // capitals count as small letters
    {
        RecordOpen open = RecordStore::OpenForWriting(file);
        ASSERT_TRUE(open.Store->Append(std::vector<RecordEntry>{test::Answer(U'a', U'a', 10), test::Answer(U'a', U'a', 30)}).ok());
    }
    const RecentResults expected{true, false, true, true};
    {
        RecordWriter writer({file});
        ASSERT_TRUE(writer.WaitIdle());
        writer.AddPracticeAttempt(attempt); // queued: counted at once
        EXPECT_EQ(writer.Recent("Russian")[U'a'], (RecentResults{true, true, false, true}));
        EXPECT_EQ(writer.Recent("Russian")[U'b'], RecentResults{true});
        writer.ReloadHistory(); // read again: the attempt in its place by time
        ASSERT_TRUE(writer.WaitIdle());
        EXPECT_EQ(writer.Recent("Russian")[U'a'], expected);
    }
    RecordWriter restarted({file});
    ASSERT_TRUE(restarted.WaitIdle());
    EXPECT_EQ(restarted.Recent("Russian")[U'a'], expected);
    EXPECT_EQ(restarted.Recent("Russian")[U'b'], RecentResults{true});
    EXPECT_TRUE(restarted.Recent("Deutsch").empty());
}

// Only the latest by time are kept, however the rows interleave: 200 answers of one character
// written newest first keep the 32 answered last, oldest first.
TEST(RecordWriter, TheLatestResultsKeptAreTheLatestAnswered) {
    test::TempDir dir;
    const fs::path file = dir / "record.sqlite";
    {
        RecordOpen open = RecordStore::OpenForWriting(file);
        std::vector<RecordEntry> answers;
        for (int when = 200; when > 0; --when) // right only at even times
            answers.emplace_back(std::in_place_type<AnswerEntry>, test::Answer(U'a', when % 2 ? U'x' : U'a', when));
        ASSERT_TRUE(open.Store->Append(answers).ok());
    }
    RecentResults expected;
    for (int when = 200 - static_cast<int>(RecentResultsKept) + 1; when <= 200; ++when)
        expected.push_back(when % 2 == 0);
    EXPECT_EQ(RecordStore::OpenForReading(file).Store->LoadRecentResults()["Russian"][U'a'], expected);
}

} // namespace
} // namespace zorv

namespace zorv {
namespace {

int64_t NoonOfDay(int daysAfterMarch1) {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 1 + daysAfterMarch1;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t)) * 1000;
}

// The characters due are those of the record and of the session's answers, and of entries an
// import brought in once the schedule is read again.
TEST(RecordWriter, TheDueCharactersFollowTheRecordTheSessionAndAnImport) {
    test::TempDir dir;
    const fs::path file = dir / "zorv-mtr/record.sqlite";
    const int64_t today = LocalDayNumber(NoonOfDay(10));
    {
        RecordOpen open = RecordStore::OpenForWriting(file, 200);
        ASSERT_TRUE(open.Store);
        ASSERT_TRUE(open.Store
                        ->Append(std::vector<RecordEntry>{test::Answer(U'а', U'а', NoonOfDay(7)),
                                                          test::Answer(U'б', U'б', NoonOfDay(9)),
                                                          test::Answer(U'в', U'в', NoonOfDay(10))})
                        .ok());
    }
    RecordWriter writer({file});
    ASSERT_TRUE(writer.WaitIdle());
    EXPECT_EQ(writer.Due("Russian", today), (std::vector<std::string>{"а", "б"}));
    EXPECT_TRUE(writer.Due("German", today).empty());

    // Reviewed right today: due again in two days, at once.
    writer.AddAnswer(test::Answer(U'а', U'а', NoonOfDay(10)));
    EXPECT_EQ(writer.Due("Russian", today), (std::vector<std::string>{"б"}));

    const fs::path other = dir / "laptop/record.sqlite";
    {
        RecordOpen open = RecordStore::OpenForWriting(other, 200);
        ASSERT_TRUE(open.Store);
        ASSERT_TRUE(open.Store->Append(std::vector<RecordEntry>{test::Answer(U'г', U'г', NoonOfDay(4))}).ok());
    }
    ASSERT_TRUE(ImportRecord(file, other).ok());
    writer.AddAnswer(test::Answer(U'б', U'в', NoonOfDay(10))); // wrong review, queued: due tomorrow
    writer.ReloadHistory();
    ASSERT_TRUE(writer.WaitIdle());
    EXPECT_EQ(writer.Due("Russian", today), (std::vector<std::string>{"г"}));
    EXPECT_EQ(writer.Due("Russian", today + 1), (std::vector<std::string>{"г", "б", "в"}));
}

} // namespace
} // namespace zorv

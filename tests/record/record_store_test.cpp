// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "content/content_folder.h"
#include "content/program_texts.h"
#include "record/csv_export.h"
#include "record/record_transfer.h"
#include "record_fixture.h"
#include "temp_dir.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// Exercises the record store on real files in a temporary folder: open, append, close, read back.
// EveryKind supplies one fixed list of entries that tests compare with what comes back, whole or
// without its last few. Its order must match the one ReadAll returns, with the practice attempt
// and the sendings last so that they can be cut off. The upgrade tests strip a current record,
// lower its version, read it as it lies, then let a writer update it. Other tests meet damaged,
// locked, read-only or full storage and check the fault and what stays on disk.
std::vector<RecordEntry> EveryKind() {
    AnswerEntry first = test::Answer(U'ж', U'ж');
    // The course name holds a comma and double quotes, so it comes back unchanged only if text is
    // stored without being split or quoted anew.
    AnswerEntry wrong = test::Answer(U'@', U'§', 1'700'000'000'500, -1, "Deutsch, \"alt\"");
    wrong.Try = AnswerTry::AfterRepeat;
    wrong.Exercise = 2;
    AnswerEntry unchecked = test::Answer(U'ü', 0, 1'700'000'001'000, 0);
    unchecked.Try = AnswerTry::AfterCorrection;
    // Run key 77 is that of the group run in the returned list, which ties this check to its run.
    // The counts agree with the percentage: 8 right, 1 wrong and 1 missing make 10, so 80.0. The
    // copied text holds a line break, which has to survive storage too.
    CopyCheckEntry check{77, 1'700'000'200'000, U"ета ие\nнмтс", 8, 1, 1, 0, 80.0, {{U'и', 1}, {U'с', 1}}};
    // The figures hang together: the two items' 1200 and 440 add up to 1640, and the second answer
    // lacks the '/' and 'p' of what was asked, which are the two errors listed.
    PracticeAttemptEntry attempt{1'700'000'400'000, "international", "callsigns", "start=20;fixed=0", false, 1640,
                                 {{U"dl1abc", U"dl1abc", 20, 1200, 0, 412, false},
                                  {U"k1ab/p", U"k1ab", 22, 440, 2, -1, true}},
                                 {{U'/', 1}, {U'p', 1}}};
    SendingEntry sending{1'700'000'500'000, "Russian", U"цк тест \u2588", 21.5, 57.1, 170.9, 2.99,
                         55.8, 190.2, 0, 12.25};
    // Starts as a copy of the free sending, so the two differ in the time, the decoded text and
    // the exercise fields set below. The free one leaves those fields at their defaults, and the
    // upgrade from version 4 relies on that.
    SendingEntry echo = sending;
    echo.WhenMs += 60'000;
    echo.Decoded = U"пари<..-.-->";
    echo.Exercise = "echo-word";
    echo.Asked = U"парис";
    echo.RightCount = 4;
    echo.WrongCount = 1;
    echo.ExtraCount = 1;
    // 4 right out of 4 + 1 wrong + 1 extra is 4/6, or 66.7, rounded to 67.
    echo.Score = 67;
    return {first, wrong, unchecked, test::GroupRun(77, 58), check,
            PresentationEntry{1'700'000'300'000, "Turkish", 1, U"eitğ"}, attempt, sending, echo};
}

// No test makes these folders beforehand, so opening for writing has to create them. Called again
// on the same folder it opens the record already there, which is how the tests reopen one.
RecordOpen OpenNew(const test::TempDir &dir) {
    return RecordStore::OpenForWriting(dir / "share/zorv-mtr/record.sqlite", 200);
}

TEST(RecordStore, EveryKindOfEntryComesBackAsWritten) {
    test::TempDir dir;
    RecordOpen open = OpenNew(dir);
    ASSERT_TRUE(open.Store) << open.Detail;
    EXPECT_EQ(open.Fault, RecordFault::None);
    const auto entries = EveryKind();
    ASSERT_TRUE(open.Store->Append(entries).ok());
    // Closes the writing connection first, so that what is read below comes from the file and not
    // from anything the writer still holds.
    open.Store.reset();

    RecordOpen again = RecordStore::OpenForReading(dir / "share/zorv-mtr/record.sqlite");
    ASSERT_TRUE(again.Store) << again.Detail;
    std::string error;
    EXPECT_EQ(again.Store->ReadAll(&error), entries);
    // The error text is checked beside the entries, because a reading that stops half way could
    // otherwise be told only by its shorter list.
    EXPECT_EQ(error, "");
}

TEST(RecordStore, SchemaIsCreatedOnceAndTheVersionIsChecked) {
    test::TempDir dir;
    const fs::path file = dir / "share/zorv-mtr/record.sqlite";
    {
        RecordOpen open = OpenNew(dir);
        ASSERT_TRUE(open.Store);
        // Both start at 0, so a query that yields nothing leaves a value that does not match the
        // constants below.
        int64_t version = 0, id = 0;
        open.Store->Db().QueryInt("PRAGMA user_version", version);
        open.Store->Db().QueryInt("PRAGMA application_id", id);
        EXPECT_EQ(version, RecordStore::SchemaVersion);
        EXPECT_EQ(id, RecordStore::ApplicationId);
        ASSERT_TRUE(open.Store->Append(EveryKind()).ok());
    }
    {
        // Reopened: the same record, nothing set aside, the entries still there.
        RecordOpen open = OpenNew(dir);
        ASSERT_TRUE(open.Store);
        EXPECT_EQ(open.Fault, RecordFault::None);
        EXPECT_EQ(open.Store->ReadAll().size(), EveryKind().size());
        // A newer program's record: its version is higher than ours.
        open.Store->Db().Exec("PRAGMA user_version = " + std::to_string(RecordStore::SchemaVersion + 1));
    }
    // Taken after the block above has closed its store, so the bytes include the raised version
    // number and no write is pending. The later comparison therefore shows a change made by either
    // of the two refused openings.
    const std::string before = dir.read("share/zorv-mtr/record.sqlite");
    RecordOpen newer = OpenNew(dir);
    EXPECT_FALSE(newer.Store);
    EXPECT_EQ(newer.Fault, RecordFault::NewerVersion);
    EXPECT_EQ(RecordStore::OpenForReading(file).Fault, RecordFault::NewerVersion);
    // Left exactly as it was, and nothing set aside.
    EXPECT_EQ(dir.read("share/zorv-mtr/record.sqlite"), before);
    // One entry in the folder means the record alone: a copy set aside, or a journal left by a
    // refused opening, would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

// A record as the version before the practice window left it: brought up to date, it keeps every
// entry and takes practice attempts.
TEST(RecordStore, ARecordOfThePreviousVersionGainsThePracticeTablesAndLosesNothing) {
    test::TempDir dir;
    const fs::path file = dir / "share/zorv-mtr/record.sqlite";
    std::vector<RecordEntry> old = EveryKind();
    // Cuts off the practice attempt and both sendings, leaving the six entries that version 2 has
    // tables for: three answers, a group run, its copy check and a presentation.
    old.resize(old.size() - 3);
    {
        RecordOpen open = OpenNew(dir);
        ASSERT_TRUE(open.Store) << open.Detail;
        ASSERT_TRUE(open.Store->Append(old).ok());
        // The old record is made by taking away what later versions added. The errors and items go
        // before the attempts they belong to, since with foreign keys enforced SQLite refuses to
        // drop a parent table whose rows are still referred to. The version is lowered in the same
        // call, so the next writer sees a record that needs its tables made.
        ASSERT_TRUE(open.Store->Db()
                        .Exec("DROP TABLE practice_errors; DROP TABLE practice_items; DROP TABLE practice_attempts; "
                              "DROP TABLE sendings; PRAGMA user_version = 2")
                        .ok());
    }
    {
        // Read as it lies, before any writer brought it up to date.
        RecordOpen reading = RecordStore::OpenForReading(file);
        ASSERT_TRUE(reading.Store) << reading.Detail;
        std::string error;
        // The reader has to take the absent practice and sending tables as holding nothing. An
        // error here would keep a learner from seeing an old record until something had written to
        // it.
        EXPECT_EQ(reading.Store->ReadAll(&error), old);
        EXPECT_EQ(error, "");
    }
    RecordOpen open = RecordStore::OpenForWriting(file, 200);
    ASSERT_TRUE(open.Store) << open.Detail;
    int64_t version = 0, uids = 0;
    open.Store->Db().QueryInt("PRAGMA user_version", version);
    EXPECT_EQ(version, RecordStore::SchemaVersion);
    open.Store->Db().QueryInt("SELECT count(DISTINCT uid) FROM answers", uids);
    // One id for each of the three answers. SQL's count(DISTINCT) passes over NULL, so 3 also
    // shows that none of them is without an id.
    EXPECT_EQ(uids, 3);
    std::string error;
    EXPECT_EQ(open.Store->ReadAll(&error), old);
    const std::vector<RecordEntry> all = EveryKind();
    // Adds exactly the three entries cut off above, so the record must now equal the full list,
    // old and new together.
    ASSERT_TRUE(open.Store->Append(std::vector<RecordEntry>(all.end() - 3, all.end())).ok());
    EXPECT_EQ(open.Store->ReadAll(&error), all);
    EXPECT_EQ(error, "");
}

// A record as the practice window's version left it, with practice attempts: brought up to date,
// it keeps every entry, ids included, and takes sendings.
TEST(RecordStore, ARecordOfThePracticeVersionGainsTheSendingsAndLosesNothing) {
    test::TempDir dir;
    const fs::path file = dir / "share/zorv-mtr/record.sqlite";
    std::vector<RecordEntry> old = EveryKind();
    old.resize(old.size() - 2);
    // Joins the ids of answers and practice attempts into one string, so a single comparison
    // before and after the upgrade notices an id that was changed, lost or added.
    const auto uidsOf = [](SqliteDb &db) {
        SqliteStatement q;
        q.Prepare(db, "SELECT group_concat(uid) FROM (SELECT uid FROM answers UNION ALL SELECT uid FROM "
                      "practice_attempts)");
        // An aggregate without GROUP BY gives one row even over empty tables, so the fallback
        // stands for a statement that did not run and not for a record without entries.
        return q.Step().code == SQLITE_ROW ? q.String(0) : std::string("none");
    };
    std::string uidsBefore;
    {
        RecordOpen open = OpenNew(dir);
        ASSERT_TRUE(open.Store) << open.Detail;
        ASSERT_TRUE(open.Store->Append(old).ok());
        ASSERT_TRUE(open.Store->Db().Exec("DROP TABLE sendings; PRAGMA user_version = 3").ok());
        // Taken after the downgrade and while the store is still open, so it holds the ids exactly
        // as the upgrade will find them.
        uidsBefore = uidsOf(open.Store->Db());
    }
    {
        RecordOpen reading = RecordStore::OpenForReading(file);
        ASSERT_TRUE(reading.Store) << reading.Detail;
        std::string error;
        EXPECT_EQ(reading.Store->ReadAll(&error), old);
        EXPECT_EQ(error, "");
    }
    RecordOpen open = RecordStore::OpenForWriting(file, 200);
    ASSERT_TRUE(open.Store) << open.Detail;
    int64_t version = 0;
    open.Store->Db().QueryInt("PRAGMA user_version", version);
    EXPECT_EQ(version, RecordStore::SchemaVersion);
    // The upgrade must carry ids over and not deal out new ones: an import recognises entries it
    // already has by their ids, and changed ids would bring them in a second time.
    EXPECT_EQ(uidsOf(open.Store->Db()), uidsBefore);
    std::string error;
    const std::vector<RecordEntry> all = EveryKind();
    ASSERT_TRUE(open.Store->Append(std::vector<RecordEntry>(all.end() - 2, all.end())).ok());
    EXPECT_EQ(open.Store->ReadAll(&error), all);
    EXPECT_EQ(error, "");
}

// A record as the first sending window left it: its sendings, read as they are or brought up to
// date, are free keying with nothing asked, and an exercise's sending comes back with what it asked.
TEST(RecordStore, TheSendingsOfTheFirstSendingVersionBecomeFreeKeyingAndLoseNothing) {
    test::TempDir dir;
    const fs::path file = dir / "share/zorv-mtr/record.sqlite";
    std::vector<RecordEntry> old = EveryKind();
    // Drops the echo, whose exercise, question and counts have no columns in version 4. The free
    // sending stays and must come through without them.
    old.pop_back();
    {
        RecordOpen open = OpenNew(dir);
        ASSERT_TRUE(open.Store) << open.Detail;
        ASSERT_TRUE(open.Store->Append(old).ok());
        std::string drop;
        for (const char *column : {"exercise", "asked", "right_count", "wrong_count", "missing_count", "extra_count", "score"})
            drop += std::string("ALTER TABLE sendings DROP COLUMN ") + column + ";";
        ASSERT_TRUE(open.Store->Db().Exec(drop + "PRAGMA user_version = 4").ok());
    }
    {
        RecordOpen reading = RecordStore::OpenForReading(file);
        ASSERT_TRUE(reading.Store) << reading.Detail;
        std::string error;
        // Equality includes the fields whose columns are gone: they must read as the defaults of a
        // sending entry, that is, with no exercise and nothing asked.
        EXPECT_EQ(reading.Store->ReadAll(&error), old);
        EXPECT_EQ(error, "");
    }
    RecordOpen open = RecordStore::OpenForWriting(file, 200);
    ASSERT_TRUE(open.Store) << open.Detail;
    int64_t version = 0;
    open.Store->Db().QueryInt("PRAGMA user_version", version);
    EXPECT_EQ(version, RecordStore::SchemaVersion);
    std::string error;
    ASSERT_TRUE(open.Store->Append(std::vector<RecordEntry>{EveryKind().back()}).ok());
    // The free sending now comes from an upgraded row and the echo from a new one, and both must
    // match the list as if one version had written them.
    EXPECT_EQ(open.Store->ReadAll(&error), EveryKind());
    EXPECT_EQ(error, "");
}

TEST(RecordStore, ReadingAMissingRecordIsAnEmptyRecord) {
    test::TempDir dir;
    RecordOpen open = RecordStore::OpenForReading(dir / "none/record.sqlite");
    EXPECT_FALSE(open.Store);
    // A missing file is told by its own flag and not by a fault, so a caller can show an empty
    // record to a new learner without reporting an error.
    EXPECT_TRUE(open.Missing);
    EXPECT_EQ(open.Fault, RecordFault::None);
    EXPECT_FALSE(fs::exists(dir / "none")); // reading creates nothing
}

// A record that is not ours is kept under a dated name with its bytes (and its journal) and a new
// record is started in its place.
TEST(RecordStore, DamagedRecordIsKeptAndANewOneStarted) {
    // Each case puts something unusable at the path it is given. The loop below then makes the
    // same demands of all four.
    struct Case {
        const char *what;
        std::function<void(const fs::path &)> make;
    };
    // The generator has a fixed seed, so the bytes are the same on every run and a failure can be
    // repeated.
    auto randomBytes = [](const fs::path &f) {
        std::mt19937 bytes(19);
        std::string data(8192, '\0');
        for (char &c : data)
            c = static_cast<char>(bytes());
        std::ofstream(f, std::ios::binary) << data;
    };
    // Half of a real record: the start of the file, with the SQLite header, is still there, so the
    // damage cannot be told from the first bytes alone. The inner block closes the store before
    // the file is cut.
    auto truncated = [](const fs::path &f) {
        {
            RecordOpen open = RecordStore::OpenForWriting(f, 200);
            std::vector<RecordEntry> many;
            for (int i = 0; i < 3000; ++i)
                many.emplace_back(std::in_place_type<AnswerEntry>, test::Answer(U'а' + i % 30, U'а', 1'700'000'000'000 + i));
            ASSERT_TRUE(open.Store->Append(many).ok());
        }
        fs::resize_file(f, fs::file_size(f) / 2);
    };
    auto folder = [](const fs::path &f) {
        fs::create_directories(f);
        std::ofstream(f / "inside.txt") << "kept";
        // A journal beside it would be played back into a new record in the same place.
        std::ofstream(fs::path(f) += "-journal", std::ios::binary) << "journal of the old file";
    };
    // A sound SQLite database that holds no record. It must be kept like the damaged ones, for its
    // table belongs to somebody, and our tables must not be added to it.
    auto otherProgram = [](const fs::path &f) {
        SqliteDb db;
        ASSERT_TRUE(db.Open(f, true, true).ok());
        ASSERT_TRUE(db.Exec("CREATE TABLE notes(text); INSERT INTO notes VALUES('mine')").ok());
    };
    const Case cases[] = {{"random bytes", randomBytes},
                          {"cut short", truncated},
                          {"a folder", folder},
                          {"another program's database", otherProgram}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const fs::path file = dir / "record.sqlite";
        c.make(file);
        // Noted before the opening, because afterwards the same path holds the new record and is a
        // file in every case.
        const bool isFolder = fs::is_directory(file);
        const std::string before = isFolder ? "" : dir.read("record.sqlite");

        RecordOpen open = RecordStore::OpenForWriting(file, 200);
        ASSERT_TRUE(open.Store) << open.Detail;
        EXPECT_EQ(open.Fault, RecordFault::Damaged);
        ASSERT_FALSE(open.KeptAs.empty());
        EXPECT_EQ(open.KeptAs.parent_path(), dir.path());
        // rfind with position 0 asks whether the name starts with the prefix. The date after it
        // depends on the day of the run, so it is not compared.
        EXPECT_EQ(open.KeptAs.filename().string().rfind("record-damaged-", 0), 0u) << open.KeptAs;
        EXPECT_EQ(open.KeptAs.extension(), ".sqlite");
        if (isFolder)
            EXPECT_EQ(dir.read(open.KeptAs.filename().string() + "/inside.txt"), "kept");
        else
            EXPECT_EQ(dir.read(open.KeptAs.filename().string()), before);
        if (isFolder) {
            // SQLite finds a journal by the database's name with "-journal" added, so the journal
            // has to take the new name along with what it belongs to.
            EXPECT_EQ(dir.read(open.KeptAs.filename().string() + "-journal"), "journal of the old file");
            EXPECT_FALSE(fs::exists(dir / "record.sqlite-journal"));
        }
        // The new record works.
        ASSERT_TRUE(open.Store->Append(EveryKind()).ok());
        EXPECT_EQ(open.Store->ReadAll().size(), EveryKind().size());
    }
}

TEST(RecordStore, ASecondDamageTheSameDayGetsANameOfItsOwn) {
    test::TempDir dir;
    const fs::path file = dir / "record.sqlite";
    std::vector<fs::path> kept;
    for (int i = 0; i < 2; ++i) {
        // The file starts with 15 characters and the round's digit, which are the 16 compared
        // below and tell the two kept files apart. In the second round this writes over the fresh
        // record that the first round started, already closed by then.
        std::ofstream(file, std::ios::binary) << "not a database " << i << std::string(600, 'x');
        RecordOpen open = RecordStore::OpenForWriting(file, 200);
        ASSERT_TRUE(open.Store);
        kept.push_back(open.KeptAs);
    }
    ASSERT_NE(kept[0], kept[1]);
    EXPECT_EQ(dir.read(kept[0].filename().string()).substr(0, 16), "not a database 0");
    EXPECT_EQ(dir.read(kept[1].filename().string()).substr(0, 16), "not a database 1");
    // The last nine characters are "-2.sqlite": the number goes before the extension, so the kept
    // file is still recognised by it.
    EXPECT_EQ(kept[1].filename().string().substr(kept[1].filename().string().size() - 9), "-2.sqlite");
}

// The date is passed in, so the names can be checked without a clock. The first copy carries no
// number, and the third gets "-3" after the date.
TEST(RecordStore, DamagedNameKeepsTheExtensionAndCountsCopies) {
    EXPECT_EQ(DamagedRecordName("/d/record.sqlite", "2024-05-01", 1), fs::path("/d/record-damaged-2024-05-01.sqlite"));
    EXPECT_EQ(DamagedRecordName("/d/record.sqlite", "2024-05-01", 3),
              fs::path("/d/record-damaged-2024-05-01-3.sqlite"));
}

// Permissions are checked as the learner's: a root test program gives up root in a child first.
TEST(RecordStore, ReadOnlyFolderOrFileLeavesEverythingAsItWas) {
    test::TempDir dir;
    fs::create_directories(dir / "locked");
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
    fs::create_directories(dir / "open");
    {
        RecordOpen open = RecordStore::OpenForWriting(dir / "open/record.sqlite", 200);
        ASSERT_TRUE(open.Store);
        ASSERT_TRUE(open.Store->Append(EveryKind()).ok());
    }
    ASSERT_EQ(::chmod((dir / "open/record.sqlite").c_str(), 0444), 0);
    const std::string before = dir.read("open/record.sqlite");

    // Giving up root cannot be taken back within a process, so it happens in a child. The findings
    // return as text, because an expectation that failed in there would not count in this test.
    std::string result = test::InChild([&]() -> std::string {
        if (!test::DropRoot())
            return "could not give up root";
        RecordOpen inFolder = RecordStore::OpenForWriting(dir / "locked/zorv-mtr/record.sqlite", 200);
        RecordOpen file = RecordStore::OpenForWriting(dir / "open/record.sqlite", 200);
        return std::string(RecordFaultName(inFolder.Fault)) + (inFolder.Store ? " store" : " none") + " | " +
               RecordFaultName(file.Fault) + (file.Store ? " store" : " none");
    });
    EXPECT_EQ(result, "read-only none | read-only none");
    // Not even the record's folder may appear, and a record that cannot be written must not be
    // mistaken for a damaged one and set aside.
    EXPECT_FALSE(fs::exists(dir / "locked/zorv-mtr"));
    EXPECT_EQ(dir.read("open/record.sqlite"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "open"), fs::directory_iterator()), 1);
}

TEST(RecordStore, ARecordLockedLongerThanTheBusyTimeoutIsReportedLocked) {
    test::TempDir dir;
    const fs::path file = dir / "record.sqlite";
    ASSERT_TRUE(RecordStore::OpenForWriting(file, 200).Store);
    SqliteDb other;
    ASSERT_TRUE(other.Open(file, true, false).ok());
    // An exclusive transaction keeps other connections from writing and, with a rollback journal,
    // from reading too. It stays open throughout the attempt below, so waiting out the timeout
    // cannot help.
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE").ok());

    RecordOpen open = RecordStore::OpenForWriting(file, 100);
    EXPECT_FALSE(open.Store);
    EXPECT_EQ(open.Fault, RecordFault::Locked) << open.Detail;
    EXPECT_TRUE(open.KeptAs.empty()); // locked is not damaged
    ASSERT_TRUE(other.Exec("COMMIT").ok());
    // Once the lock is gone the same call succeeds, so the refusal left nothing behind that blocks
    // the record.
    EXPECT_TRUE(RecordStore::OpenForWriting(file, 100).Store);
}

// A write that fails part of the way (a real full disk: a small file system of the test's own)
// leaves nothing of its transaction behind.
TEST(RecordStore, AFailedWriteLeavesNothingHalfWritten) {
    test::TempDir dir;
    fs::create_directories(dir / "disk");
    std::string result = test::InChild([&]() -> std::string {
        // The disk is mounted in the child and the record is used there as well. A reason in the
        // answer means that mounting is not possible here, and the test is then skipped, not
        // failed.
        if (std::string why = test::MountSmallDisk(dir / "disk", 256); !why.empty())
            return "skip: " + why;
        RecordOpen open = RecordStore::OpenForWriting(dir / "disk/record.sqlite", 100);
        if (!open.Store)
            return std::string("open: ") + RecordFaultName(open.Fault);
        if (!open.Store->Append(EveryKind()).ok())
            return "first write failed";
        std::vector<RecordEntry> many;
        // Enough answers to outgrow the small disk. They go in as one Append, so they must all be
        // undone together.
        for (int i = 0; i < 20000; ++i)
            many.emplace_back(std::in_place_type<AnswerEntry>, test::Answer(U'б', U'в', i));
        RecordWrite write = open.Store->Append(many);
        std::string outcome = RecordFaultName(write.Fault);
        // Read through the same store that failed, which also shows that it is still usable after
        // the rollback.
        outcome += open.Store->ReadAll() == EveryKind() ? " | as before" : " | changed";
        // SQLite answers this check with a single row "ok" when the file's structure is sound, so
        // the last word of the result covers more than the entries.
        SqliteStatement check;
        check.Prepare(open.Store->Db(), "PRAGMA integrity_check");
        check.Step();
        return outcome + " | " + check.String(0);
    });
    if (result.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "full | as before | ok");
}

TEST(RecordStore, FaultsAreToldApartByTheirCodes) {
    struct Case {
        // The SQLite result code and the system's error number beside it, 0 where the code alone
        // decides.
        int code, error;
        RecordFault fault;
    };
    // Some codes need the error number: a failed write is a full disk with ENOSPC or EFBIG, and a
    // file that cannot be opened is read-only with EACCES or EROFS. A read that fails with EIO is
    // neither, and leaves the record unavailable.
    const Case cases[] = {
        {SQLITE_CORRUPT, 0, RecordFault::Damaged},       {SQLITE_NOTADB, 0, RecordFault::Damaged},
        {SQLITE_BUSY, 0, RecordFault::Locked},           {SQLITE_READONLY, 0, RecordFault::ReadOnly},
        {SQLITE_FULL, 0, RecordFault::Full},             {SQLITE_IOERR_WRITE, ENOSPC, RecordFault::Full},
        {SQLITE_IOERR_WRITE, EFBIG, RecordFault::Full},  {SQLITE_CANTOPEN, EACCES, RecordFault::ReadOnly},
        {SQLITE_CANTOPEN, EROFS, RecordFault::ReadOnly}, {SQLITE_IOERR_READ, EIO, RecordFault::Unavailable},
        {SQLITE_OK, 0, RecordFault::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClassifySqliteFault(c.code, c.error), c.fault) << c.code << " " << c.error;
}

// The system's words for what went wrong with the record, its export and its import are the
// course's, from its language file, as every message the learner reads.
TEST(RecordMessages, TheSystemsErrorsAreSaidInTheCoursesLanguage) {
    test::TempDir dir;
    // The texts are set for the whole process, so the calls below use them without being handed
    // them.
    UseProgramTexts(ReadProgramTexts(ContentFolder(ZORV_SOURCE_DIR "/data"), 2));
    dir.write("file", "a file where a folder belongs");
    const std::string notADirectory = SystemErrorText(ENOTDIR);
    const std::string missing = SystemErrorText(ENOENT);
    ASSERT_EQ(notADirectory, "Kein Verzeichnis");
    // Makes sure the translation differs from the system's own wording. If they were equal, the
    // checks below would pass with nothing translated.
    ASSERT_NE(missing, std::strerror(ENOENT));

    RecordOpen open = RecordStore::OpenForWriting(dir / "file" / "zorv-mtr" / "record.sqlite", 200);
    EXPECT_EQ(open.Store, nullptr);
    // The detail names the folder that could not be made, not the record inside it, since that is
    // where the learner has to look.
    EXPECT_EQ(open.Detail, (dir / "file" / "zorv-mtr").string() + ": " + notADirectory);

    auto store = RecordStore::OpenForWriting(dir / "record.sqlite", 200).Store;
    ASSERT_NE(store, nullptr);
    const CsvExport csv = ExportRecordCsv(*store, dir / "missing");
    EXPECT_NE(csv.Error.find(": " + missing), std::string::npos) << csv.Error;
    store.reset();

    const TransferResult imported = ImportRecord(dir / "record.sqlite", dir / "none.sqlite", 200);
    EXPECT_EQ(imported.Detail, (dir / "none.sqlite").string() + ": " + missing);
    // Puts the empty texts back, so that tests running later in this process do not get German
    // messages.
    UseProgramTexts(ProgramTexts{});
}

} // namespace
} // namespace zorv

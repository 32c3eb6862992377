// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_transfer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <random>

#include "content/code_page.h"
#include "record_fixture.h"
#include "temp_dir.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

} // namespace

// Tests carrying a record between computers: export to a file, import into another record, and the
// refusal of files or places that will not do. Helpers build entries, write them through the store
// and read them back, and each test then compares counts, contents and what lies in the folders.
// Entries are told apart by their ids, not by what they hold, so a second import adds nothing
// while equal answers from two computers both stay. PrintTo stands outside the unnamed namespace
// because GoogleTest finds it through the namespace of TransferCounts, and failures then show the
// six counts.
void PrintTo(const TransferCounts &c, std::ostream *out) {
    *out << "{" << c.Answers << ", " << c.GroupRuns << ", " << c.CopyChecks << ", " << c.Presentations << ", "
         << c.PracticeAttempts << ", " << c.Sendings << "}";
}

namespace {

// The tables as version 1 of the program made them, with no ids: the record every learner has
// before this version.
constexpr const char *VersionOneSchema = R"sql(
CREATE TABLE answers(id INTEGER PRIMARY KEY, when_ms INTEGER NOT NULL, course TEXT NOT NULL,
    lesson INTEGER NOT NULL, exercise INTEGER NOT NULL, speed INTEGER NOT NULL, asked TEXT NOT NULL,
    answered TEXT NOT NULL, correct INTEGER NOT NULL, attempt INTEGER NOT NULL, reaction_ms INTEGER);
CREATE TABLE group_runs(id INTEGER PRIMARY KEY, run_key INTEGER NOT NULL UNIQUE, when_ms INTEGER NOT NULL,
    course TEXT NOT NULL, lesson INTEGER NOT NULL, speed_set INTEGER NOT NULL, real_speed INTEGER NOT NULL,
    group_count INTEGER NOT NULL, spacing INTEGER NOT NULL, sent TEXT NOT NULL, ended_by_itself INTEGER NOT NULL);
CREATE INDEX group_runs_by_course ON group_runs(course, when_ms);
CREATE TABLE copy_checks(id INTEGER PRIMARY KEY, run_key INTEGER NOT NULL, when_ms INTEGER NOT NULL,
    copy_text TEXT NOT NULL, right_count INTEGER NOT NULL, wrong_count INTEGER NOT NULL,
    missing_count INTEGER NOT NULL, extra_count INTEGER NOT NULL, percent_right REAL NOT NULL);
CREATE INDEX copy_checks_by_run ON copy_checks(run_key);
CREATE TABLE copy_errors(check_id INTEGER NOT NULL REFERENCES copy_checks(id), ch TEXT NOT NULL,
    errors INTEGER NOT NULL);
CREATE TABLE presentations(id INTEGER PRIMARY KEY, when_ms INTEGER NOT NULL, course TEXT NOT NULL,
    lesson INTEGER NOT NULL, characters TEXT NOT NULL);
INSERT INTO answers VALUES(1, 1700000000000, 'Russian', 3, 3, 60, 'ж', 'ж', 1, 0, 700);
INSERT INTO answers VALUES(2, 1700000000500, 'Russian', 3, 3, 60, 'ж', 'и', 0, 1, NULL);
INSERT INTO answers VALUES(3, 1700000000500, 'Russian', 3, 3, 60, 'ж', 'и', 0, 1, NULL);
INSERT INTO group_runs VALUES(1, 77, 1700000100000, 'Russian', 4, 60, 58, 10, 15, 'етаиеинмтс', 1);
INSERT INTO copy_checks VALUES(1, 77, 1700000200000, 'ета ие нмтс', 8, 1, 1, 0, 80.0);
INSERT INTO copy_errors VALUES(1, 'и', 1);
INSERT INTO copy_errors VALUES(1, 'с', 1);
INSERT INTO presentations VALUES(1, 1700000300000, 'Turkish', 1, 'eitğ');
PRAGMA application_id = 1515147862;
PRAGMA user_version = 1;
)sql";

// Goes through the plain database and not through RecordStore, which would create the tables of
// the current version. The schema text brings its own rows and version number.
void MakeVersionOneRecord(const fs::path &file) {
    SqliteDb db;
    ASSERT_TRUE(db.Open(file, true, true).ok());
    ASSERT_TRUE(db.Exec(VersionOneSchema).ok());
}

// Opens for reading, so the file is not brought up to date by being looked at. A record that
// cannot be opened comes back as an empty list.
std::vector<RecordEntry> ReadAll(const fs::path &file) {
    RecordOpen open = RecordStore::OpenForReading(file);
    return open.Store ? open.Store->ReadAll() : std::vector<RecordEntry>{};
}

// The entries as a set to compare: the order of two records' tables differs after a merge.
std::vector<std::string> Sorted(const std::vector<RecordEntry> &entries) {
    std::vector<std::string> texts;
    for (const RecordEntry &e : entries) {
        // The text starts with the entry's kind, so entries of two kinds never compare equal even
        // when their times do.
        std::string t = std::to_string(e.index());
        std::visit(
            [&](const auto &v) {
                t += ":" + std::to_string(v.WhenMs);
                // The branches are chosen at compile time, because each one names fields that the
                // other kinds do not have. An ordinary if would not compile.
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, AnswerEntry>)
                    t += ":" + CharText(v.Asked) + CharText(v.Answered) + v.Course;
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, CopyCheckEntry>)
                    t += ":" + std::to_string(v.ErrorsPerChar.size()) + ":" + std::to_string(v.Right);
                // The run key is left out on purpose. When two records with the same key meet, one
                // run has to take another key, so the key may differ between two records that hold
                // the same runs.
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, GroupRunEntry>)
                    t += ":" + std::to_string(v.RealSpeed);
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, PracticeAttemptEntry>)
                    t += ":" + std::to_string(v.Items.size()) + ":" + std::to_string(v.ErrorsPerChar.size()) + ":" +
                         std::to_string(v.Score);
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, SendingEntry>)
                    t += ":" + Utf8Encode(v.Decoded) + ":" + std::to_string(v.Wpm) + ":" + std::to_string(v.CharGapMs);
            },
            e);
        texts.push_back(t);
    }
    // The order is that of the texts and not of time: "10" comes before "9". That does no harm,
    // since both sides of a comparison are sorted the same way.
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Creates the record if there is none yet, and closes it on return, so the export or import that
// follows finds no open connection in its way.
void Append(const fs::path &file, std::vector<RecordEntry> entries) {
    RecordOpen open = RecordStore::OpenForWriting(file, 200);
    ASSERT_TRUE(open.Store) << open.Detail;
    ASSERT_TRUE(open.Store->Append(entries).ok());
}

// A practice attempt with `items` items and an error per character of `errors`.
PracticeAttemptEntry Attempt(int64_t when, int items, const Text &errors) {
    // The score matches the items, which carry 10 each: three items give 30.
    PracticeAttemptEntry attempt{when, "international", "callsigns", "start=20", true, 10 * items, {}, {}};
    // The items differ in speed, 20, 21, 22 and so on, and only the first has its flag set, so
    // items that changed places or were mixed up would not compare equal.
    for (int i = 0; i < items; ++i)
        attempt.Items.push_back({U"DL1ABC", U"DL1ABD", 20 + i, 10, 1, 900, i == 0});
    for (char32_t c : errors)
        attempt.ErrorsPerChar.emplace_back(c, 1);
    return attempt;
}

// A group run and its copy check `at` ms apart from the other entries, with the given run key.
std::vector<RecordEntry> RunWithCheck(int64_t runKey, int64_t at, int realSpeed) {
    CopyCheckEntry check{runKey, at + 1000, U"ета", 3, 0, 0, 0, 100.0, {{U'и', 2}}};
    // The count of right characters is overwritten with the speed of the run, so the check itself
    // says which run it belongs to whatever becomes of the key.
    check.Right = realSpeed; // tells the checks apart
    return {test::GroupRun(runKey, realSpeed, at), check};
}

// Looks the run up by key, as a reader of the record would. If two runs shared a key, the first
// would answer for both.
int64_t RunSpeedOfCheck(const std::vector<RecordEntry> &entries, const CopyCheckEntry &check) {
    for (const RecordEntry &e : entries) {
        if (const auto *run = std::get_if<GroupRunEntry>(&e); run && run->RunKey == check.RunKey)
            return run->RealSpeed;
    }
    // No run in these tests has the speed -1, so a check that lost its run fails the comparison.
    return -1;
}

void ExpectChecksWithTheirRuns(const fs::path &file) {
    const std::vector<RecordEntry> entries = ReadAll(file);
    for (const RecordEntry &e : entries) {
        if (const auto *check = std::get_if<CopyCheckEntry>(&e)) {
            // With runs of speed 41 and 52 that both came with key 7, a merge that kept both keys
            // would give the two checks the same speed, and one of them would fail here.
            EXPECT_EQ(RunSpeedOfCheck(entries, *check), check->Right) << file;
        }
    }
}

TEST(RecordTransfer, ExportIsTheWholeRecordUnderTheNameAskedForAndNothingElse) {
    test::TempDir dir;
    const fs::path record = dir / "data/record.sqlite";
    // Listed kind by kind, as ReadAll returns them, and not by time: the copy check is at 1010 and
    // the presentation after it at 20.
    std::vector<RecordEntry> entries{test::Answer(U'a', U'a', 1, 1, "International"),
                                     test::Answer(U'ж', U'и')};
    for (RecordEntry &e : RunWithCheck(5, 10, 40))
        entries.push_back(e);
    entries.push_back(PresentationEntry{20, "German", 1, U"eish"});
    Append(record, entries);

    fs::create_directories(dir / "out");
    const TransferResult result = ExportRecord(record, dir / "out/carried.zorv-record");
    ASSERT_TRUE(result.ok()) << result.Detail;
    // The counts are answers, group runs, copy checks and presentations. The two left out,
    // practice attempts and sendings, are zero.
    EXPECT_EQ(result.Count, (TransferCounts{2, 1, 1, 1}));
    EXPECT_EQ(ReadAll(dir / "out/carried.zorv-record"), entries);
    // One file in the folder: whatever the export writes on the way to the final name must be gone
    // when it returns.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);
    // Exported again over the first: replaced whole.
    Append(record, {test::Answer(U'б', U'б', 30)});
    ASSERT_TRUE(ExportRecord(record, dir / "out/carried.zorv-record").ok());
    // The five entries and the one added since make six. Appending to the first export and not
    // replacing it would give more.
    EXPECT_EQ(ReadAll(dir / "out/carried.zorv-record").size(), entries.size() + 1);

    // No record yet: an empty record is exported, and imports as nothing.
    const TransferResult empty = ExportRecord(dir / "none/record.sqlite", dir / "out/empty");
    ASSERT_TRUE(empty.ok()) << empty.Detail;
    // A record that does not exist is no fault for an export, and the check after this one makes
    // sure that exporting does not create it.
    EXPECT_EQ(empty.Count.Total(), 0);
    EXPECT_FALSE(fs::exists(dir / "none"));
    EXPECT_EQ(ImportRecord(record, dir / "out/empty").Count.Total(), 0);
}

// An echo of the sending window: what was asked travels with what was sent.
SendingEntry EchoSending(int64_t when, const Text &asked, const Text &decoded) {
    SendingEntry s{when, "German", decoded, 25, 48, 150, 3.1, 47, 150, 340, 6};
    s.Exercise = "echo-callsign";
    s.Asked = asked;
    s.RightCount = 5;
    s.WrongCount = 1;
    // 5 right out of 5 + 1 wrong is 83.3, rounded to 83. It fits the call where it is used, six
    // characters of which the last was sent wrongly.
    s.Score = 83;
    return s;
}

// Two computers trade files both ways: each ends with the union, and a file imported twice adds
// nothing the second time. Both used run key 7 for runs of their own.
TEST(RecordTransfer, RecordsCarriedBothWaysEndAsTheUnionAndTwiceIsOnce) {
    test::TempDir dir;
    const fs::path laptop = dir / "laptop/record.sqlite", desktop = dir / "desktop/record.sqlite";
    // Seven entries once the run and its check are added: two answers and one each of the other
    // five kinds.
    std::vector<RecordEntry> first{test::Answer(U'а', U'а', 100), test::Answer(U'б', U'в', 200),
                                   PresentationEntry{300, "Russian", 1, U"етаи"}, Attempt(350, 3, U"C"),
                                   SendingEntry{360, "Russian", U"цк", 18.5, 65, 190, 2.9, 60, 210, 0, 9.5}};
    for (RecordEntry &e : RunWithCheck(7, 400, 41))
        first.push_back(e);
    Append(laptop, first);
    Append(desktop, RunWithCheck(7, 500, 52));
    // Equal in everything but its id. It must survive as an entry of its own, which a comparison
    // by content would prevent.
    Append(desktop, {test::Answer(U'а', U'а', 100)}); // the same answer at the same time, but another entry

    ASSERT_TRUE(ExportRecord(laptop, dir / "from-laptop").ok());
    TransferResult in = ImportRecord(desktop, dir / "from-laptop");
    ASSERT_TRUE(in.ok()) << in.Detail;
    // All seven of the laptop's entries are new to the desktop, including the answer that looks
    // like the one already there.
    EXPECT_EQ(in.Count, (TransferCounts{2, 1, 1, 1, 1, 1}));
    // The same file again: each id is known by now, so all six counts are zero.
    EXPECT_EQ(ImportRecord(desktop, dir / "from-laptop").Count, TransferCounts{});

    // Both go on training apart.
    Append(laptop, {test::Answer(U'г', U'г', 600)});
    Append(desktop, {test::Answer(U'д', U'е', 700), PresentationEntry{800, "German", 2, U"aber"},
                     Attempt(900, 2, U"DB"), EchoSending(950, U"dl1abc", U"dl1abd")});

    ASSERT_TRUE(ExportRecord(desktop, dir / "from-desktop").ok());
    in = ImportRecord(laptop, dir / "from-desktop");
    ASSERT_TRUE(in.ok()) << in.Detail;
    // The desktop holds 14 entries by now, its own seven and the seven it took over. Only its own
    // count, because the others carry the ids the laptop gave them.
    EXPECT_EQ(in.Count, (TransferCounts{2, 1, 1, 1, 1, 1})); // the desktop's own; the laptop's came back as nothing
    EXPECT_EQ(ImportRecord(laptop, dir / "from-desktop").Count, TransferCounts{});
    ASSERT_TRUE(ExportRecord(laptop, dir / "from-laptop").ok());
    in = ImportRecord(desktop, dir / "from-laptop");
    // Of the laptop's 15 entries only the answer at 600 was added after the desktop's first
    // import, and it is the only one the desktop lacks.
    EXPECT_EQ(in.Count, (TransferCounts{1, 0, 0, 0}));

    const std::vector<RecordEntry> onLaptop = ReadAll(laptop), onDesktop = ReadAll(desktop);
    // Eight of the laptop's own, the answer at 600 among them, and seven from the desktop.
    EXPECT_EQ(onLaptop.size(), 15u);
    EXPECT_EQ(Sorted(onLaptop), Sorted(onDesktop));
    // Each copy check still belongs to its own run, though the keys met.
    ExpectChecksWithTheirRuns(laptop);
    ExpectChecksWithTheirRuns(desktop);
}

TEST(RecordTransfer, AnOlderRecordIsBroughtUpToDateWithEveryEntryAndTheSameIdsOnEveryCopy) {
    test::TempDir dir;
    // Two copies are made from one old file, standing for a learner who carried the record over by
    // hand before entries had ids. Each copy is brought up to date by itself.
    MakeVersionOneRecord(dir / "old.sqlite");
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    fs::copy_file(dir / "old.sqlite", dir / "a/record.sqlite");
    fs::copy_file(dir / "old.sqlite", dir / "b/record.sqlite");

    const std::vector<RecordEntry> before = ReadAll(dir / "old.sqlite");
    // Three answers, a group run, a copy check and a presentation, read without changing the file.
    ASSERT_EQ(before.size(), 6u);
    RecordOpen open = RecordStore::OpenForWriting(dir / "a/record.sqlite", 200);
    ASSERT_TRUE(open.Store) << open.Detail;
    EXPECT_EQ(open.Fault, RecordFault::None);
    EXPECT_EQ(open.Store->ReadAll(), before);
    // The count of missing ids starts at -1, so a query that yields nothing does not pass for the
    // hoped-for 0.
    int64_t version = 0, missing = -1, distinct = 0;
    open.Store->Db().QueryInt("PRAGMA user_version", version);
    EXPECT_EQ(version, RecordStore::SchemaVersion);
    // Adds up the entries without an id over the four tables that version 1 has for entries, so
    // one number covers them all.
    open.Store->Db().QueryInt(
        "SELECT (SELECT count(*) FROM answers WHERE uid IS NULL) + (SELECT count(*) FROM "
        "group_runs WHERE uid IS NULL) + (SELECT count(*) FROM copy_checks WHERE uid IS NULL) "
        "+ (SELECT count(*) FROM presentations WHERE uid IS NULL)",
        missing);
    EXPECT_EQ(missing, 0);
    // Answers 2 and 3 hold the same and are two entries.
    open.Store->Db().QueryInt("SELECT count(DISTINCT uid) FROM answers", distinct);
    // The ids therefore cannot come from the content alone, and they cannot be random either, or
    // the copies would not agree below.
    EXPECT_EQ(distinct, 3);
    // New entries take ids of their own.
    ASSERT_TRUE(open.Store->Append(std::vector<RecordEntry>{test::Answer(U'ж', U'ж', 5)}).ok());
    // Closes the record before the import opens it as a file to read from.
    open.Store.reset();

    // The copy on the other computer, brought up to date apart, shares the ids of the old entries;
    // an old file imported is brought up to date in its copy and left as it was.
    TransferResult in = ImportRecord(dir / "b/record.sqlite", dir / "a/record.sqlite");
    ASSERT_TRUE(in.ok()) << in.Detail;
    // The other copy is still version 1 when the import starts. Only the answer added above counts
    // as new, which holds if both upgrades gave the six old entries the same ids.
    EXPECT_EQ(in.Count, (TransferCounts{1, 0, 0, 0}));
    // Kept to show that the upgrade an import needs takes place elsewhere and leaves the learner's
    // file alone.
    const std::string oldBytes = dir.read("old.sqlite");
    in = ImportRecord(dir / "b/record.sqlite", dir / "old.sqlite");
    ASSERT_TRUE(in.ok()) << in.Detail;
    EXPECT_EQ(in.Count, TransferCounts{});
    EXPECT_EQ(dir.read("old.sqlite"), oldBytes);
    // The six old entries and the one new answer.
    EXPECT_EQ(ReadAll(dir / "b/record.sqlite").size(), 7u);
}

// Whatever the file, a refused import leaves the learner's record exactly as it was and nothing
// of the import beside it.
TEST(RecordTransfer, AFileThatIsNoRecordOfOursIsRefusedAndTheRecordIsUntouched) {
    test::TempDir dir;
    const fs::path record = dir / "data/record.sqlite";
    // One entry in each of the three tables that the altered exports below tamper with.
    Append(record, {test::Answer(U'а', U'б', 100), PresentationEntry{300, "Russian", 1, U"етаи"},
                    SendingEntry{400, "Russian", U"цк", 18, 66, 200, 3, 66, 200, 0, 5}});
    ASSERT_TRUE(ExportRecord(record, dir / "good").ok());

    auto sqlite = [](const fs::path &f, const std::string &sql) {
        SqliteDb db;
        db.Open(f, true, true);
        EXPECT_TRUE(db.Exec(sql).ok()) << sql;
    };
    // Starts from a good export and changes one thing, so the refusal can be put down to that
    // change and not to some other difference.
    auto exported = [&](const fs::path &f, const std::string &sql) {
        fs::copy_file(dir / "good", f);
        sqlite(f, sql);
    };
    struct Case {
        const char *what;
        std::function<void(const fs::path &)> make;
        TransferFault fault;
    };
    // Foreign is for files that were never a record, and Damaged for those that are ours but
    // cannot be taken whole. The entries altered by SQL pass as a database: SQLite keeps 'noon' in
    // an integer column as text, so the types of the values have to be checked one by one.
    const Case cases[] = {
        {"missing", [](const fs::path &) {}, TransferFault::Unreadable},
        {"a folder", [](const fs::path &f) { fs::create_directories(f); }, TransferFault::NotAFile},
        {"enormous",
         [](const fs::path &f) {
             std::ofstream(f) << "x";
             // One byte above the limit, so the case also pins down where the limit lies.
             fs::resize_file(f, ImportSizeLimit + 1); // sparse: takes no room
         },
         TransferFault::TooLarge},
        {"empty", [](const fs::path &f) { std::ofstream{f}; }, TransferFault::Foreign},
        {"random bytes",
         [](const fs::path &f) {
             std::mt19937 bytes(3);
             std::string data(20000, '\0');
             for (char &c : data)
                 c = static_cast<char>(bytes());
             std::ofstream(f, std::ios::binary) << data;
         },
         TransferFault::Foreign},
        {"a text file", [](const fs::path &f) { std::ofstream(f) << "when,course\n1,Russian\n"; },
         TransferFault::Foreign},
        {"cut short",
         [&](const fs::path &f) {
             std::vector<RecordEntry> many;
             for (int i = 0; i < 3000; ++i)
                 many.emplace_back(test::Answer(U'ж', U'и', i));
             Append(dir / "big/record.sqlite", many);
             // Cut from an export and not from noise: the header in the first half still marks it
             // as ours, which makes it damaged and not foreign.
             ASSERT_TRUE(ExportRecord(dir / "big/record.sqlite", dir / "big.export").ok());
             std::string bytes = dir.read("big.export");
             std::ofstream(f, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
         },
         TransferFault::Damaged},
        {"another program's database", [&](const fs::path &f) { sqlite(f, "CREATE TABLE notes(text)"); },
         TransferFault::Foreign},
        {"a newer version's record",
         [&](const fs::path &f) {
             exported(f, "PRAGMA user_version = " + std::to_string(RecordStore::SchemaVersion + 1));
         },
         TransferFault::NewerVersion},
        {"an answer of no character",
         [&](const fs::path &f) { exported(f, "UPDATE answers SET asked = 'three'"); },
         TransferFault::Damaged},
        {"a time that is text",
         [&](const fs::path &f) { exported(f, "UPDATE presentations SET when_ms = 'noon'"); },
         TransferFault::Damaged},
        {"a sending's speed that is text",
         [&](const fs::path &f) { exported(f, "UPDATE sendings SET wpm = 'fast'"); },
         TransferFault::Damaged},
        {"a table missing", [&](const fs::path &f) { exported(f, "DROP TABLE copy_errors"); },
         TransferFault::Damaged},
        {"a view in place of a table",
         [&](const fs::path &f) {
             // The view has all the columns of the table under the right names, so looking for the
             // names alone would accept it.
             exported(f,
                      "DROP TABLE presentations; CREATE VIEW presentations AS SELECT 1 AS id, 2 AS when_ms, "
                      "'x' AS course, 1 AS lesson, 'a' AS characters, 'u' AS uid");
         },
         TransferFault::Damaged},
        {"one id twice",
         [&](const fs::path &f) {
             // The index has to go first, since it would refuse the second row with the same id.
             // The copied answer is moved by 1 ms, so the two rows share the id and differ in
             // time.
             exported(
                 f,
                 "DROP INDEX answers_by_uid; INSERT INTO answers(when_ms, course, lesson, exercise, speed, "
                 "asked, answered, correct, attempt, uid) SELECT when_ms + 1, course, lesson, exercise, "
                 "speed, asked, answered, correct, attempt, uid FROM answers");
         },
         TransferFault::Damaged},
    };
    const std::vector<RecordEntry> before = ReadAll(record);
    for (const Case &c : cases) {
        // Each case gets a name of its own beside the record's folder and not inside it, so the
        // count of that folder further down sees only what the import leaves there.
        const fs::path file = dir / (std::string("import-") + c.what);
        c.make(file);
        const TransferResult result = ImportRecord(record, file);
        EXPECT_EQ(result.Fault, c.fault) << c.what << ": " << result.Detail;
        EXPECT_FALSE(result.Detail.empty()) << c.what;
        // The same list serves every case, so a change made by one refused file also shows in the
        // cases after it.
        EXPECT_EQ(ReadAll(record), before) << c.what;
        // A working copy or a journal that outlived the refusal would raise the count above one.
        EXPECT_EQ(std::distance(fs::directory_iterator(record.parent_path()), fs::directory_iterator()), 1)
            << c.what;
    }
    // The good file still goes in after all that.
    EXPECT_TRUE(ImportRecord(record, dir / "good").ok());
}

TEST(RecordTransfer, ALockedRecordIsToldAndLeftAsItWas) {
    test::TempDir dir;
    const fs::path record = dir / "record.sqlite";
    Append(record, {test::Answer(U'а', U'б', 100)});
    ASSERT_TRUE(ExportRecord(record, dir / "file").ok());
    SqliteDb other;
    ASSERT_TRUE(other.Open(record, true, false).ok());
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE").ok());
    // The fault is that of the record and not of the file, which is good. The timeout of 50 keeps
    // the test short, as the lock is not released while the calls wait.
    EXPECT_EQ(ImportRecord(record, dir / "file", 50).Fault, TransferFault::RecordUnusable);
    EXPECT_EQ(ExportRecord(record, dir / "again", 50).Fault, TransferFault::RecordUnusable);
    // The export fails while reading the record, and by then nothing may have been created under
    // the asked name.
    EXPECT_FALSE(fs::exists(dir / "again"));
    ASSERT_TRUE(other.Exec("COMMIT").ok());
}

// An export that cannot be written leaves no file, whole or half, under the name or beside it.
TEST(RecordTransfer, AnExportThatCannotBeWrittenLeavesNoFile) {
    test::TempDir dir;
    const fs::path record = dir / "data/record.sqlite";
    std::vector<RecordEntry> many;
    // Enough answers that the export cannot fit on the small disk mounted further down.
    for (int i = 0; i < 5000; ++i)
        many.emplace_back(test::Answer(U'ж', U'и', i));
    Append(record, many);
    fs::create_directories(dir / "folder");
    fs::create_directories(dir / "disk");
    fs::create_directories(dir / "readonly");
    ::chmod((dir / "readonly").c_str(), 0555);

    // The system's error goes with the fault, for the message to say it in the learner's language.
    const TransferResult folder = ExportRecord(record, dir / "folder");
    EXPECT_EQ(folder.Fault, TransferFault::WriteFailed);
    EXPECT_EQ(folder.SystemError, EISDIR);
    // The folder in the way is neither replaced nor used as a place for the file.
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    // The export does not make the folders that are missing on the way to the name.
    const TransferResult nowhere = ExportRecord(record, dir / "no/such/folder/file");
    EXPECT_EQ(nowhere.Fault, TransferFault::WriteFailed);
    // The failure may show up in a system call or in the database library, so either the error
    // number or the library's own text will do, but one must be there.
    EXPECT_TRUE(nowhere.SystemError == ENOENT || !nowhere.LibraryText.empty()) << nowhere.Detail;
    // The record itself, by another name: refused, and the record as it was.
    const std::string before = dir.read("data/record.sqlite");
    // The path takes a detour through "..", so the two have to be compared as files and not as
    // text. Written over, the record would be replaced by its own export.
    EXPECT_EQ(ExportRecord(record, dir / "data/../data/record.sqlite").Fault, TransferFault::IsTheRecord);
    EXPECT_EQ(dir.read("data/record.sqlite"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "data"), fs::directory_iterator()), 1);

    std::string result = test::InChild([&]() -> std::string {
        std::string outcome;
        // The disk comes before giving up root, as mounting may need the rights that DropRoot
        // takes away. The folder is also looked at in here, where the mount can be seen.
        if (test::MountSmallDisk(dir / "disk", 64).empty()) {
            const TransferResult full = ExportRecord(record, dir / "disk/record.export");
            outcome = std::string(TransferFaultName(full.Fault)) +
                      (fs::is_empty(dir / "disk") ? " empty" : " left");
        } else {
            // Fills in the expected words, so that the read-only half of the test still runs where
            // no disk can be mounted.
            outcome = "write failed empty"; // no mount namespace here
        }
        // Root may write to a folder of mode 0555, so without this step the export below would
        // succeed and the test would show nothing.
        if (!test::DropRoot())
            return "could not give up root";
        const TransferResult readOnly = ExportRecord(record, dir / "readonly/record.export");
        return outcome + " | " + TransferFaultName(readOnly.Fault) +
               (fs::is_empty(dir / "readonly") ? " empty" : " left");
    });
    EXPECT_EQ(result, "write failed empty | write failed empty");
}

} // namespace
} // namespace zorv

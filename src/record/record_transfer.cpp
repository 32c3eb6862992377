// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_transfer.h"

#include <cerrno>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <system_error>

#include "content/program_texts.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// Copies a learner's answer record out to a chosen file and merges such a file back into a record.
// Both directions work on a scratch file that is removed on the way out: an export fills it,
// counts its entries, syncs it and renames it over the target, while an import copies the source
// into it, checks and upgrades that copy, then attaches it to the record and runs the merge
// statements in one transaction. An entry's uid decides whether the record already has it, so
// importing the same file twice adds nothing the second time. Failures come back as a
// TransferResult built by the small Fail helpers, and a successful one carries the counts.
TransferResult Fail(TransferFault fault, std::string detail) {
    TransferResult result;
    result.Fault = fault;
    result.Detail = std::move(detail);
    return result;
}

// A fault the system gave an errno for.
TransferResult FailErrno(TransferFault fault, const fs::path &where, int error) {
    // The path goes before the system's words, as in "/tmp/a.sqlite: " and then the text for the
    // errno. The bare number is kept beside it in SystemError.
    TransferResult result = Fail(fault, where.string() + ": " + SystemErrorText(error));
    result.SystemError = error;
    return result;
}

// A fault of SQLite: its errno when the system gave one, else its own classified fault and words.
TransferResult FailSqlite(TransferFault fault, const fs::path &where, const SqliteResult &r) {
    // An empty `where` leaves the path out. PrepareImport and CountEntries pass none because they
    // work on a scratch copy, whose name would mean nothing to the user; their callers put the
    // real path in front.
    TransferResult result = Fail(fault, where.empty() ? r.text : where.string() + ": " + r.text);
    result.SystemError = r.systemErrno;
    result.Cause = ClassifySqliteFault(r.code, r.systemErrno);
    // LibraryText is filled only when there is no errno, so a result from here has either the
    // system's number or SQLite's own words to explain it.
    if (r.systemErrno == 0)
        result.LibraryText = r.text;
    return result;
}

// The learner's record could not be opened.
TransferResult FailOpen(TransferFault fault, const RecordOpen &open) {
    // RecordOpen has one text for faults of SQLite and of the system and no errno, so the same
    // text serves as Detail and as LibraryText.
    TransferResult result = Fail(fault, open.Detail);
    result.Cause = open.Fault;
    result.LibraryText = open.Detail;
    return result;
}

// Twelve hex digits give 16^12, or 2^48, possible names, so two transfers running in the same
// folder are very unlikely to choose the same scratch file.
std::string RandomSuffix() {
    std::random_device random;
    // The array also holds the closing zero byte, 17 elements in all; the index is taken modulo 16
    // so that byte is not picked.
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += Digits[random() % 16];
    return text;
}

// A file of ours that is removed (with its journal) when it goes out of scope.
class ScratchFile {
  public:
    // Takes over the name only and creates nothing, so the object can exist before the file does
    // and cover each early return after it.
    explicit ScratchFile(fs::path path) : path_(std::move(path)) {}
    ~ScratchFile() {
        // The error_code overloads don't throw, which matters in a destructor. A file that is not
        // there is no error, so this also does nothing after a successful export has renamed the
        // file away.
        std::error_code ec;
        fs::remove(path_, ec);
        // `+=` appends to the file name without a separator, so x.sqlite gives x.sqlite-journal.
        // It works on a temporary copy and leaves path_ as it is.
        fs::remove(fs::path(path_) += "-journal", ec);
    }
    // Two objects with one path would remove the file while the other still uses it. Deleting the
    // copy operations also leaves the class without a move.
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;
    const fs::path &path() const { return path_; }

  private:
    fs::path path_;
};

// Counts the six kinds of entry; rows that belong to an entry (copy_errors, practice_items,
// practice_errors) are not counted. The chain stops at the first query that fails, and the counts
// read so far are then dropped with `result`.
TransferResult CountEntries(SqliteDb &db) {
    TransferResult result;
    TransferCounts &count = result.Count;
    SqliteResult r;
    if (!(r = db.QueryInt("SELECT count(*) FROM answers", count.Answers)).ok() ||
        !(r = db.QueryInt("SELECT count(*) FROM group_runs", count.GroupRuns)).ok() ||
        !(r = db.QueryInt("SELECT count(*) FROM copy_checks", count.CopyChecks)).ok() ||
        !(r = db.QueryInt("SELECT count(*) FROM presentations", count.Presentations)).ok() ||
        !(r = db.QueryInt("SELECT count(*) FROM practice_attempts", count.PracticeAttempts)).ok() ||
        !(r = db.QueryInt("SELECT count(*) FROM sendings", count.Sendings)).ok())
        return FailSqlite(TransferFault::Damaged, {}, r);
    return result;
}

// The tables an import reads, and what each of their rows must be to be an entry this program
// wrote: a file that passes the schema's checks can still hold rows of any value.
constexpr const char *ImportedTables[] = {"answers",        "group_runs",     "copy_checks",
                                          "copy_errors",    "presentations",  "practice_attempts",
                                          "practice_items", "practice_errors", "sendings"};

// SQLite lets a column hold a value of another type than the declared one, hence the typeof tests.
// Each query returns a number of bad rows, and anything but 0 refuses the file. The last one
// counts repeats: uids a, a, b give 3 - 2 = 1. The queries name tables and columns of the current
// schema, so they must run after UpgradeRecordSchema, and a schema change that touches these
// columns has to be carried over here and into MergeSteps.
constexpr const char *RowChecks[] = {
    "SELECT count(*) FROM answers WHERE NOT (typeof(when_ms) = 'integer' AND typeof(course) = 'text' "
    "AND length(course) BETWEEN 1 AND 100 AND typeof(lesson) = 'integer' AND typeof(exercise) = 'integer' "
    "AND typeof(speed) = 'integer' AND typeof(asked) = 'text' AND length(asked) = 1 "
    "AND typeof(answered) = 'text' AND length(answered) <= 1 AND correct IN (0, 1) AND attempt IN (0, 1, 2) "
    "AND (reaction_ms IS NULL OR typeof(reaction_ms) = 'integer') AND typeof(uid) = 'text' "
    "AND length(uid) BETWEEN 1 AND 200)",
    "SELECT count(*) FROM group_runs WHERE NOT (typeof(run_key) = 'integer' AND typeof(when_ms) = 'integer' "
    "AND typeof(course) = 'text' AND length(course) BETWEEN 1 AND 100 AND typeof(lesson) = 'integer' "
    "AND typeof(speed_set) = 'integer' AND typeof(real_speed) = 'integer' AND typeof(group_count) = "
    "'integer' "
    "AND typeof(spacing) = 'integer' AND typeof(sent) = 'text' AND length(sent) <= 100000 "
    "AND ended_by_itself IN (0, 1) AND typeof(uid) = 'text' AND length(uid) BETWEEN 1 AND 200)",
    "SELECT count(*) FROM copy_checks WHERE NOT (typeof(run_key) = 'integer' AND typeof(when_ms) = 'integer' "
    "AND typeof(copy_text) = 'text' AND length(copy_text) <= 100000 AND typeof(right_count) = 'integer' "
    "AND typeof(wrong_count) = 'integer' AND typeof(missing_count) = 'integer' "
    "AND typeof(extra_count) = 'integer' AND typeof(percent_right) IN ('real', 'integer') "
    "AND typeof(uid) = 'text' AND length(uid) BETWEEN 1 AND 200)",
    "SELECT count(*) FROM copy_errors WHERE NOT (typeof(check_id) = 'integer' AND typeof(ch) = 'text' "
    "AND length(ch) <= 1 AND typeof(errors) = 'integer')",
    "SELECT count(*) FROM presentations WHERE NOT (typeof(when_ms) = 'integer' AND typeof(course) = 'text' "
    "AND length(course) BETWEEN 1 AND 100 AND typeof(lesson) = 'integer' AND typeof(characters) = 'text' "
    "AND length(characters) <= 1000 AND typeof(uid) = 'text' AND length(uid) BETWEEN 1 AND 200)",
    "SELECT count(*) FROM practice_attempts WHERE NOT (typeof(when_ms) = 'integer' AND typeof(course) = "
    "'text' "
    "AND length(course) BETWEEN 1 AND 100 AND typeof(mode) = 'text' AND length(mode) <= 100 "
    "AND typeof(settings) = 'text' AND length(settings) <= 100000 AND finished IN (0, 1) "
    "AND typeof(score) = 'integer' AND typeof(item_count) = 'integer' AND typeof(uid) = 'text' "
    "AND length(uid) BETWEEN 1 AND 200)",
    "SELECT count(*) FROM practice_items WHERE NOT (typeof(attempt_id) = 'integer' AND typeof(seq) = "
    "'integer' "
    "AND typeof(sent) = 'text' AND length(sent) <= 100000 AND typeof(copied) = 'text' "
    "AND length(copied) <= 100000 AND typeof(wpm) = 'integer' AND typeof(score) = 'integer' "
    "AND typeof(errors) = 'integer' AND (reaction_ms IS NULL OR typeof(reaction_ms) = 'integer') "
    "AND repeated IN (0, 1))",
    "SELECT count(*) FROM practice_errors WHERE NOT (typeof(attempt_id) = 'integer' AND typeof(ch) = 'text' "
    "AND length(ch) <= 1 AND typeof(errors) = 'integer')",
    "SELECT count(*) FROM sendings WHERE NOT (typeof(when_ms) = 'integer' AND typeof(course) = 'text' "
    "AND length(course) BETWEEN 1 AND 100 AND typeof(decoded) = 'text' AND length(decoded) <= 100000 "
    "AND typeof(wpm) IN ('real', 'integer') AND typeof(dot_ms) IN ('real', 'integer') "
    "AND typeof(dash_ms) IN ('real', 'integer') AND typeof(dash_dot_ratio) IN ('real', 'integer') "
    "AND typeof(element_gap_ms) IN ('real', 'integer') AND typeof(char_gap_ms) IN ('real', 'integer') "
    "AND typeof(word_gap_ms) IN ('real', 'integer') AND typeof(timing_error) IN ('real', 'integer') "
    "AND typeof(exercise) = 'text' AND length(exercise) BETWEEN 1 AND 100 AND typeof(asked) = 'text' "
    "AND length(asked) <= 100000 AND typeof(right_count) = 'integer' AND typeof(wrong_count) = 'integer' "
    "AND typeof(missing_count) = 'integer' AND typeof(extra_count) = 'integer' AND typeof(score) = 'integer' "
    "AND typeof(uid) = 'text' AND length(uid) BETWEEN 1 AND 200)",
    // An id twice in one file (a file without our unique indexes).
    "SELECT (SELECT count(*) - count(DISTINCT uid) FROM answers) + (SELECT count(*) - count(DISTINCT uid) "
    "FROM group_runs) + (SELECT count(*) - count(DISTINCT run_key) FROM group_runs) + "
    "(SELECT count(*) - count(DISTINCT uid) FROM copy_checks) + (SELECT count(*) - count(DISTINCT uid) "
    "FROM presentations) + (SELECT count(*) - count(DISTINCT uid) FROM practice_attempts) + "
    "(SELECT count(*) - count(DISTINCT uid) FROM sendings)",
};

// Opens the copy of the file to import and makes it a record of this version, or says why not.
TransferResult PrepareImport(const fs::path &copy) {
    // Opened directly and not through RecordStore::OpenForWriting, which would rename a damaged
    // file and start a new record in its place; here a damaged file must be reported. These
    // settings belong to this connection alone and end with it.
    SqliteDb db;
    SqliteResult r = db.Open(copy, true, false);
    if (!r.ok())
        return FailSqlite(TransferFault::Unreadable, {}, r);
    // The file is outside input: its triggers never run and its views and triggers may not call
    // functions with effects outside the file.
    sqlite3_db_config(db.Handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db.Handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Defensive mode stops plain SQL from altering the schema table through writable_schema or
    // writing to shadow tables. The three settings come before the first statement so that they
    // hold for the check and the upgrade too.
    sqlite3_db_config(db.Handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    // SQLITE_NOTADB means the bytes are no SQLite database, so the file is called foreign. Other
    // failures that pass through here count as damage.
    auto damaged = [](const SqliteResult &result) {
        const int primary = result.primary();
        return FailSqlite(primary == SQLITE_NOTADB ? TransferFault::Foreign : TransferFault::Damaged, {}, result);
    };
    {
        SqliteStatement quick;
        // The argument 1 ends the check at the first problem found. It gives one row, either "ok"
        // or the words for that problem.
        if (!(r = quick.Prepare(db, "PRAGMA quick_check(1)")).ok() || !(r = quick.Step()).ok())
            return damaged(r);
        if (r.code == SQLITE_ROW && quick.String(0) != "ok") {
            TransferResult damaged = Fail(TransferFault::Damaged, quick.String(0));
            damaged.LibraryText = damaged.Detail; // SQLite's words for what it found
            return damaged;
        }
    }

    int64_t applicationId = 0, version = 0;
    if (!(r = db.QueryInt("PRAGMA application_id", applicationId)).ok() ||
        !(r = db.QueryInt("PRAGMA user_version", version)).ok())
        return damaged(r);
    // A new SQLite database has 0 for both numbers, so an ordinary database of another program
    // ends here. The id is tested before the version is compared, otherwise another program's
    // database with user_version 9 would be reported as a newer record.
    if (applicationId != RecordStore::ApplicationId || version < 1)
        return Fail(TransferFault::Foreign, "not a record of this program");
    // With SchemaVersion 5, versions 1 to 5 go on to the upgrade and 6 is refused.
    if (version > RecordStore::SchemaVersion)
        return Fail(TransferFault::NewerVersion, "schema version " + std::to_string(version));

    // Only the scratch copy is changed, not the user's file. The ids have to be complete before
    // the row checks, which demand a uid of 1 to 200 characters, and before the merge, which
    // recognises entries by it.
    if (!(r = UpgradeRecordSchema(db)).ok() || !(r = GiveMissingUids(db)).ok())
        return damaged(r);
    // Each table an entry comes from is a table (a view could stand for anything), in this version.
    int64_t tables = 0;
    // Builds 'answers', 'group_runs' and so on for the IN list. The names are constants of this
    // program, so joining them into the SQL needs no escaping.
    std::string names;
    for (const char *table : ImportedTables)
        names += std::string(names.empty() ? "'" : ", '") + table + "'";
    if (!(r = db.QueryInt(
              "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN (" + names + ")", tables))
             .ok())
        return damaged(r);
    // The names in the list are distinct, so the count reaches the size of the array only if each
    // of them is present as a table.
    if (tables != static_cast<int64_t>(std::size(ImportedTables)))
        return Fail(TransferFault::Damaged, "tables of the record are missing");
    // Stops at the first check with bad rows, so the number in the message is that check's alone
    // and not a total for the file.
    for (const char *check : RowChecks) {
        int64_t bad = 0;
        if (!(r = db.QueryInt(check, bad)).ok())
            return damaged(r);
        if (bad != 0)
            return Fail(TransferFault::Damaged,
                        std::to_string(bad) + " entries are not entries of this program");
    }
    return {};
}

// The merge, in the record's connection with the prepared copy attached as `src`. Entries go in in
// the order they happened; a group run whose key the record already gives to another run takes a
// new one, and its copy checks with it.
struct MergeStep {
    // Run without bound values, in array order, inside the transaction ImportRecord opens. Later
    // steps read what earlier ones wrote.
    const char *Sql;
    // Null for the steps that only keep temporary tables or add the rows belonging to an entry.
    int64_t TransferCounts::*Added; // the count of the entries it adds, if it adds entries
};
// The temporary tables fix which entries are new before they are inserted, since afterwards their
// uids are in the record and NOT EXISTS no longer tells. If key 7 belongs to run "a" in the record
// and to new run "b" in the file, run_keys maps 7 to a random key from 1 to 2^62. Copy checks come
// after the group runs because they find their run's key in the record by the run's uid, or keep
// their own key if the file has no such run. Child rows join through the uid, since the parent's
// id differs between the databases.
constexpr MergeStep MergeSteps[] = {
    {"INSERT INTO main.answers(when_ms, course, lesson, exercise, speed, asked, answered, correct, attempt, "
     "reaction_ms, uid) SELECT when_ms, course, lesson, exercise, speed, asked, answered, correct, attempt, "
     "reaction_ms, uid FROM src.answers i WHERE NOT EXISTS (SELECT 1 FROM main.answers m WHERE m.uid = "
     "i.uid) "
     "ORDER BY when_ms, id",
     &TransferCounts::Answers},
    {"CREATE TEMP TABLE run_keys(old INTEGER PRIMARY KEY, new INTEGER NOT NULL)", nullptr},
    {"INSERT INTO temp.run_keys SELECT run_key, CASE WHEN EXISTS (SELECT 1 FROM main.group_runs m "
     "WHERE m.run_key = i.run_key) THEN (random() & 0x3fffffffffffffff) + 1 ELSE run_key END "
     "FROM src.group_runs i WHERE NOT EXISTS (SELECT 1 FROM main.group_runs m WHERE m.uid = i.uid)",
     nullptr},
    {"INSERT INTO main.group_runs(run_key, when_ms, course, lesson, speed_set, real_speed, group_count, "
     "spacing, "
     "sent, ended_by_itself, uid) SELECT k.new, when_ms, course, lesson, speed_set, real_speed, group_count, "
     "spacing, sent, ended_by_itself, uid FROM src.group_runs i JOIN temp.run_keys k ON k.old = i.run_key "
     "ORDER BY when_ms, id",
     &TransferCounts::GroupRuns},
    {"CREATE TEMP TABLE new_checks(old_id INTEGER PRIMARY KEY, uid TEXT NOT NULL, run_key INTEGER NOT NULL)",
     nullptr},
    {"INSERT INTO temp.new_checks SELECT i.id, i.uid, coalesce((SELECT m.run_key FROM src.group_runs r "
     "JOIN main.group_runs m ON m.uid = r.uid WHERE r.run_key = i.run_key), i.run_key) FROM src.copy_checks "
     "i "
     "WHERE NOT EXISTS (SELECT 1 FROM main.copy_checks m WHERE m.uid = i.uid)",
     nullptr},
    {"INSERT INTO main.copy_checks(run_key, when_ms, copy_text, right_count, wrong_count, missing_count, "
     "extra_count, percent_right, uid) SELECT n.run_key, when_ms, copy_text, right_count, wrong_count, "
     "missing_count, extra_count, percent_right, i.uid FROM src.copy_checks i JOIN temp.new_checks n "
     "ON n.old_id = i.id ORDER BY when_ms, i.id",
     &TransferCounts::CopyChecks},
    {"INSERT INTO main.copy_errors(check_id, ch, errors) SELECT m.id, e.ch, e.errors FROM src.copy_errors e "
     "JOIN temp.new_checks n ON n.old_id = e.check_id JOIN main.copy_checks m ON m.uid = n.uid ORDER BY "
     "e.rowid",
     nullptr},
    {"INSERT INTO main.presentations(when_ms, course, lesson, characters, uid) SELECT when_ms, course, "
     "lesson, "
     "characters, uid FROM src.presentations i WHERE NOT EXISTS (SELECT 1 FROM main.presentations m "
     "WHERE m.uid = i.uid) ORDER BY when_ms, id",
     &TransferCounts::Presentations},
    {"DROP TABLE temp.run_keys", nullptr},
    {"DROP TABLE temp.new_checks", nullptr},
    {"CREATE TEMP TABLE new_attempts(old_id INTEGER PRIMARY KEY, uid TEXT NOT NULL)", nullptr},
    {"INSERT INTO temp.new_attempts SELECT id, uid FROM src.practice_attempts i WHERE NOT EXISTS (SELECT 1 "
     "FROM main.practice_attempts m WHERE m.uid = i.uid)",
     nullptr},
    {"INSERT INTO main.practice_attempts(when_ms, course, mode, settings, finished, score, item_count, uid) "
     "SELECT when_ms, course, mode, settings, finished, score, item_count, i.uid FROM src.practice_attempts "
     "i "
     "JOIN temp.new_attempts n ON n.old_id = i.id ORDER BY when_ms, i.id",
     &TransferCounts::PracticeAttempts},
    {"INSERT INTO main.practice_items(attempt_id, seq, sent, copied, wpm, score, errors, reaction_ms, "
     "repeated) "
     "SELECT m.id, e.seq, e.sent, e.copied, e.wpm, e.score, e.errors, e.reaction_ms, e.repeated "
     "FROM src.practice_items e JOIN temp.new_attempts n ON n.old_id = e.attempt_id "
     "JOIN main.practice_attempts m ON m.uid = n.uid ORDER BY e.rowid",
     nullptr},
    {"INSERT INTO main.practice_errors(attempt_id, ch, errors) SELECT m.id, e.ch, e.errors "
     "FROM src.practice_errors e JOIN temp.new_attempts n ON n.old_id = e.attempt_id "
     "JOIN main.practice_attempts m ON m.uid = n.uid ORDER BY e.rowid",
     nullptr},
    {"DROP TABLE temp.new_attempts", nullptr},
    {"INSERT INTO main.sendings(when_ms, course, decoded, wpm, dot_ms, dash_ms, dash_dot_ratio, element_gap_ms, "
     "char_gap_ms, word_gap_ms, timing_error, exercise, asked, right_count, wrong_count, missing_count, "
     "extra_count, score, uid) SELECT when_ms, course, decoded, wpm, dot_ms, dash_ms, dash_dot_ratio, "
     "element_gap_ms, char_gap_ms, word_gap_ms, timing_error, exercise, asked, right_count, wrong_count, "
     "missing_count, extra_count, score, uid FROM src.sendings i "
     "WHERE NOT EXISTS (SELECT 1 FROM main.sendings m WHERE m.uid = i.uid) ORDER BY when_ms, id",
     &TransferCounts::Sendings},
};

} // namespace

const char *TransferFaultName(TransferFault fault) {
    switch (fault) {
    case TransferFault::None:
        return "none";
    case TransferFault::Unreadable:
        return "unreadable";
    case TransferFault::NotAFile:
        return "not a file";
    case TransferFault::TooLarge:
        return "too large";
    case TransferFault::Damaged:
        return "damaged";
    case TransferFault::Foreign:
        return "foreign";
    case TransferFault::NewerVersion:
        return "newer version";
    case TransferFault::RecordUnusable:
        return "record unusable";
    case TransferFault::WriteFailed:
        return "write failed";
    case TransferFault::IsTheRecord:
        return "the record itself";
    }
    // Reached only by a value that no case lists. Without a default label, compilers can warn when
    // a new enumerator has no name here.
    return "write failed";
}

// The finished file appears under the target's name in one step at the end, so a failure before
// the rename leaves an older file there untouched. The counts returned are those of the exported
// file.
TransferResult ExportRecord(const fs::path &record, const fs::path &target, int busyTimeoutMs) {
    std::error_code ec;
    // A target that does not exist yet gives false here, and the error code is not looked at.
    if (fs::is_directory(target, ec))
        return FailErrno(TransferFault::WriteFailed, target, EISDIR);
    // The record itself (or its journal) chosen as the target would be replaced under the writer
    // that holds it open, and what it writes next would be lost.
    for (const char *suffix : {"", "-journal", "-wal"}) {
        fs::path own = record;
        own += suffix;
        // Compares the files themselves and not the spelling of the paths, so a symbolic or hard
        // link to the record is caught too. If the target or the journal does not exist the answer
        // is false and the export goes on.
        if (fs::equivalent(target, own, ec))
            return Fail(TransferFault::IsTheRecord, target.string() + ": the answer record itself");
    }
    // A bare name such as r.sqlite has an empty parent, which becomes ".".
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // Placed in the target's own folder because a rename cannot cross file systems. For
    // /data/r.sqlite the name is /data/.r.sqlite.part- and twelve hex digits.
    ScratchFile part(folder / ("." + target.filename().string() + ".part-" + RandomSuffix()));

    TransferResult result;
    {
        // The inner block closes the store before the scratch file is opened again for counting.
        RecordOpen open = RecordStore::OpenForReading(record, busyTimeoutMs);
        // Opening the scratch name for writing creates the schema there, so the export of a
        // missing record is a valid empty record and no record is created at the learner's own
        // path.
        if (open.Missing) // nothing recorded yet: an empty record
            open = RecordStore::OpenForWriting(part.path(), busyTimeoutMs);
        if (!open.Store)
            return FailOpen(TransferFault::RecordUnusable, open);
        // False when the empty record was just made at the scratch path, as there is nothing to
        // copy then.
        if (open.Store->File() != part.path()) {
            SqliteStatement copy;
            // VACUUM INTO writes a consistent copy of the database into a new file and leaves the
            // source unchanged. The path is bound as a value, so quotes in it need no escaping.
            SqliteResult r = copy.Prepare(open.Store->Db(), "VACUUM INTO ?1");
            if (r.ok()) {
                copy.Bind(1, std::string_view(part.path().native()));
                r = copy.Step();
            }
            if (!r.ok()) {
                // A fault of the output is told with the system's words, where it gave them.
                const RecordFault fault = ClassifySqliteFault(r.code, r.systemErrno);
                // A lock is put down to the record, another fault of the copy to the output.
                return FailSqlite(fault == RecordFault::Locked ? TransferFault::RecordUnusable : TransferFault::WriteFailed,
                                  target, r);
            }
        }
    }
    {
        SqliteDb copy;
        SqliteResult r = copy.Open(part.path(), false, false);
        if (!r.ok())
            return FailSqlite(TransferFault::WriteFailed, target, r);
        if (!(result = CountEntries(copy)).ok()) {
            // CountEntries calls a failure Damaged, which would point at a damaged record; here it
            // is the new output that cannot be read. The target's path is added because
            // CountEntries gives none.
            result.Fault = TransferFault::WriteFailed;
            result.Detail = target.string() + ": " + result.Detail;
            return result;
        }
    }
    // On disk before it takes the name.
    const int fd = ::open(part.path().c_str(), O_RDONLY | O_CLOEXEC);
    // If the rename reached the disk before the contents, a power cut could leave an empty or
    // short file under the target's name.
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // Saved at once, because close may overwrite errno. It has a meaning only when open or fsync
    // failed.
    const int syncErrno = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        return FailErrno(TransferFault::WriteFailed, target, syncErrno != 0 ? syncErrno : EIO);
    // Replaces an existing target in one step. The scratch name is gone afterwards, so the
    // destructor of `part` finds nothing to remove.
    fs::rename(part.path(), target, ec);
    if (ec)
        return FailErrno(TransferFault::WriteFailed, target, ec.value());
    return result;
}

// The source is only read; upgrade and checks happen on a copy. The record is opened after the
// copy has passed, so a file that is refused neither creates nor changes a record.
TransferResult ImportRecord(const fs::path &record, const fs::path &source, int busyTimeoutMs) {
    std::error_code ec;
    const fs::file_status status = fs::status(source, ec);
    // A missing file can show in the error code or only in the type; ENOENT stands in when there
    // is no code.
    if (ec || status.type() == fs::file_type::not_found)
        return FailErrno(TransferFault::Unreadable, source, ec ? ec.value() : ENOENT);
    // The status follows symbolic links, so a link to a regular file is accepted. Folders, pipes
    // and devices are not; reading a pipe could wait forever.
    if (status.type() != fs::file_type::regular)
        return Fail(TransferFault::NotAFile, source.string());
    const std::uintmax_t size = fs::file_size(source, ec);
    if (ec)
        return FailErrno(TransferFault::Unreadable, source, ec.value());
    // Tested before the copy so that an oversized file takes up no disk space. A file of exactly
    // the limit passes.
    if (size > ImportSizeLimit)
        return Fail(TransferFault::TooLarge, source.string() + ": " + std::to_string(size) + " bytes");

    // The copy is made beside the record, where the merge needs room anyway.
    if (record.empty())
        return Fail(TransferFault::RecordUnusable,
                    "no folder for the record: neither XDG_DATA_HOME nor HOME is set");
    // The result is not tested here: if the folder cannot be made, the copy below fails and sets
    // `ec` anew.
    fs::create_directories(record.parent_path(), ec);
    // Declared before the store, and so destroyed after it: the connection that has this file
    // attached is closed before the file is removed, on early returns too.
    ScratchFile copy(record.parent_path() / ("record-import-" + RandomSuffix() + ".sqlite"));
    fs::copy_file(source, copy.path(), ec);
    if (ec) {
        // The file could not be read, or the record's folder cannot take the copy.
        const bool canRead = ::access(source.c_str(), R_OK) == 0;
        // If the source may be read, the fault is laid on the record's folder and the message
        // names the copy; otherwise it names the source.
        return FailErrno(canRead ? TransferFault::RecordUnusable : TransferFault::Unreadable,
                         canRead ? copy.path() : source, ec.value());
    }
    // PrepareImport knows only the scratch copy, so the name the user chose is added here.
    if (TransferResult prepared = PrepareImport(copy.path()); !prepared.ok()) {
        prepared.Detail = source.string() + ": " + prepared.Detail;
        return prepared;
    }

    RecordOpen open = RecordStore::OpenForWriting(record, busyTimeoutMs);
    // The store is tested and not Fault, because a damaged record that was set aside comes back as
    // Damaged with a new, usable store.
    if (!open.Store)
        return FailOpen(TransferFault::RecordUnusable, open);
    SqliteDb &db = open.Store->Db();
    // The settings made in PrepareImport ended with its connection, and this one is about to
    // attach the same outside file.
    db.Exec("PRAGMA trusted_schema = OFF");
    SqliteStatement attach;
    // Comes before BEGIN because SQLite does not attach a database inside a transaction.
    SqliteResult r = attach.Prepare(db, "ATTACH DATABASE ?1 AS src");
    if (r.ok()) {
        attach.Bind(1, std::string_view(copy.path().native()));
        r = attach.Step();
    }
    if (!r.ok())
        return FailSqlite(TransferFault::RecordUnusable, copy.path(), r);

    TransferResult result;
    // A failed statement or COMMIT can leave the transaction open, so it is rolled back first;
    // `src` cannot be detached while it is open. The results of both calls are dropped, so the
    // caller hears of the first failure.
    auto fail = [&](const SqliteResult &failed) {
        db.Exec("ROLLBACK");
        db.Exec("DETACH DATABASE src");
        return FailSqlite(TransferFault::RecordUnusable, record, failed);
    };
    // Takes the write lock at the start, so a wait for another program happens here and nobody
    // else can add entries between the merge's NOT EXISTS tests and its inserts.
    if (!(r = db.Exec("BEGIN IMMEDIATE")).ok())
        return fail(r);
    for (const MergeStep &step : MergeSteps) {
        if (!(r = db.Exec(step.Sql)).ok())
            return fail(r);
        // Must be read straight after the step: SQLite reports the rows of the latest INSERT,
        // UPDATE or DELETE, and CREATE TABLE leaves that number as it was.
        if (step.Added)
            result.Count.*step.Added = sqlite3_changes64(db.Handle());
    }
    // The counts are returned only once this succeeds; on a failure `fail` builds a fresh result
    // without them.
    if (!(r = db.Exec("COMMIT")).ok())
        return fail(r);
    db.Exec("DETACH DATABASE src");
    return result;
}

} // namespace zorv

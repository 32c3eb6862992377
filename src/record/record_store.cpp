// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <system_error>

#include "content/code_page.h"
#include "content/program_texts.h"
#include "record/copy_check.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// The schema, one step per version, each run once in the transaction that brings a record up to
// date: a new record takes them all. Times are UTC milliseconds; characters are UTF-8 texts of one
// character.
//
// Version 1: the tables.
constexpr const char *SchemaVersion1 = R"sql(
CREATE TABLE answers(
    id INTEGER PRIMARY KEY,
    when_ms INTEGER NOT NULL,
    course TEXT NOT NULL,
    lesson INTEGER NOT NULL,
    exercise INTEGER NOT NULL,
    speed INTEGER NOT NULL,
    asked TEXT NOT NULL,
    answered TEXT NOT NULL,
    correct INTEGER NOT NULL,
    attempt INTEGER NOT NULL,
    reaction_ms INTEGER);
CREATE TABLE group_runs(
    id INTEGER PRIMARY KEY,
    run_key INTEGER NOT NULL UNIQUE,
    when_ms INTEGER NOT NULL,
    course TEXT NOT NULL,
    lesson INTEGER NOT NULL,
    speed_set INTEGER NOT NULL,
    real_speed INTEGER NOT NULL,
    group_count INTEGER NOT NULL,
    spacing INTEGER NOT NULL,
    sent TEXT NOT NULL,
    ended_by_itself INTEGER NOT NULL);
CREATE INDEX group_runs_by_course ON group_runs(course, when_ms);
CREATE TABLE copy_checks(
    id INTEGER PRIMARY KEY,
    run_key INTEGER NOT NULL,
    when_ms INTEGER NOT NULL,
    copy_text TEXT NOT NULL,
    right_count INTEGER NOT NULL,
    wrong_count INTEGER NOT NULL,
    missing_count INTEGER NOT NULL,
    extra_count INTEGER NOT NULL,
    percent_right REAL NOT NULL);
CREATE INDEX copy_checks_by_run ON copy_checks(run_key);
CREATE TABLE copy_errors(
    check_id INTEGER NOT NULL REFERENCES copy_checks(id),
    ch TEXT NOT NULL,
    errors INTEGER NOT NULL);
CREATE TABLE presentations(
    id INTEGER PRIMARY KEY,
    when_ms INTEGER NOT NULL,
    course TEXT NOT NULL,
    lesson INTEGER NOT NULL,
    characters TEXT NOT NULL);
)sql";

// The ids of entries written before version 2: the row number, the time and what the entry holds.
#define ZORV_MISSING_UIDS_SQL \
    "UPDATE answers SET uid = printf('%d-%d-%s', id, when_ms, lower(hex(course || char(31) || asked || " \
    "char(31) || answered || char(31) || correct))) WHERE uid IS NULL;\n" \
    "UPDATE group_runs SET uid = printf('%d-%d-%d-%s', id, when_ms, run_key, lower(hex(course))) " \
    "WHERE uid IS NULL;\n" \
    "UPDATE copy_checks SET uid = printf('%d-%d-%d-%s', id, when_ms, run_key, " \
    "lower(hex(substr(copy_text, 1, 32)))) WHERE uid IS NULL;\n" \
    "UPDATE presentations SET uid = printf('%d-%d-%s', id, when_ms, lower(hex(course || char(31) || " \
    "characters))) WHERE uid IS NULL;\n"

// Version 2: every entry has a stable id, `uid`, so that a record carried to another computer and
// back merges without a row twice or lost. New entries take 32 random hexadecimal digits; the
// entries of an older record an id made of what they hold and their row number, so that two
// copies of one older file give their common rows the same ids. A copy check's errors go with
// their check.
constexpr const char *SchemaVersion2 = R"sql(
ALTER TABLE answers ADD COLUMN uid TEXT;
ALTER TABLE group_runs ADD COLUMN uid TEXT;
ALTER TABLE copy_checks ADD COLUMN uid TEXT;
ALTER TABLE presentations ADD COLUMN uid TEXT;
)sql" ZORV_MISSING_UIDS_SQL R"sql(
CREATE UNIQUE INDEX answers_by_uid ON answers(uid);
CREATE UNIQUE INDEX group_runs_by_uid ON group_runs(uid);
CREATE UNIQUE INDEX copy_checks_by_uid ON copy_checks(uid);
CREATE UNIQUE INDEX presentations_by_uid ON presentations(uid);
)sql";

// The id of a new entry: 128 random bits from SQLite's generator, seeded by the system.
#define ZORV_NEW_UID_SQL "lower(hex(randomblob(16)))"

// Version 3: the attempts of the practice window, each with its items (a word, a call, a line of a
// contact) and the errors per character sent. Nothing older is touched.
constexpr const char *SchemaVersion3 = R"sql(
CREATE TABLE practice_attempts(
    id INTEGER PRIMARY KEY,
    when_ms INTEGER NOT NULL,
    course TEXT NOT NULL,
    mode TEXT NOT NULL,
    settings TEXT NOT NULL,
    finished INTEGER NOT NULL,
    score INTEGER NOT NULL,
    item_count INTEGER NOT NULL,
    uid TEXT);
CREATE UNIQUE INDEX practice_attempts_by_uid ON practice_attempts(uid);
CREATE INDEX practice_attempts_by_mode ON practice_attempts(course, mode, when_ms);
CREATE TABLE practice_items(
    attempt_id INTEGER NOT NULL REFERENCES practice_attempts(id),
    seq INTEGER NOT NULL,
    sent TEXT NOT NULL,
    copied TEXT NOT NULL,
    wpm INTEGER NOT NULL,
    score INTEGER NOT NULL,
    errors INTEGER NOT NULL,
    reaction_ms INTEGER,
    repeated INTEGER NOT NULL);
CREATE INDEX practice_items_by_attempt ON practice_items(attempt_id, seq);
CREATE TABLE practice_errors(
    attempt_id INTEGER NOT NULL REFERENCES practice_attempts(id),
    ch TEXT NOT NULL,
    errors INTEGER NOT NULL);
CREATE INDEX practice_errors_by_attempt ON practice_errors(attempt_id);
)sql";

// Version 4: the sendings of the sending window, each with its decoded text and fist figures.
// Nothing older is touched.
constexpr const char *SchemaVersion4 = R"sql(
CREATE TABLE sendings(
    id INTEGER PRIMARY KEY,
    when_ms INTEGER NOT NULL,
    course TEXT NOT NULL,
    decoded TEXT NOT NULL,
    wpm REAL NOT NULL,
    dot_ms REAL NOT NULL,
    dash_ms REAL NOT NULL,
    dash_dot_ratio REAL NOT NULL,
    element_gap_ms REAL NOT NULL,
    char_gap_ms REAL NOT NULL,
    word_gap_ms REAL NOT NULL,
    timing_error REAL NOT NULL,
    uid TEXT);
CREATE UNIQUE INDEX sendings_by_uid ON sendings(uid);
CREATE INDEX sendings_by_course ON sendings(course, when_ms);
)sql";

// Version 5: a sending of an exercise keeps what was asked and how it was judged; the sendings
// before it were free keying. Nothing older is lost.
constexpr const char *SchemaVersion5 = R"sql(
ALTER TABLE sendings ADD COLUMN exercise TEXT NOT NULL DEFAULT 'free';
ALTER TABLE sendings ADD COLUMN asked TEXT NOT NULL DEFAULT '';
ALTER TABLE sendings ADD COLUMN right_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sendings ADD COLUMN wrong_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sendings ADD COLUMN missing_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sendings ADD COLUMN extra_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sendings ADD COLUMN score INTEGER NOT NULL DEFAULT 0;
)sql";

// Entry n takes a record from version n to n + 1, so the position in the array is the version a
// step starts from. A record at version 3 gets `SchemaSteps[3]` and `SchemaSteps[4]`. A step that
// records have already run is not run on them again, so a change to the tables belongs in a new
// step at the end, not in an edit of an earlier one.
constexpr const char *SchemaSteps[] = {SchemaVersion1, SchemaVersion2, SchemaVersion3, SchemaVersion4,
                                       SchemaVersion5};
// Ties the number of steps to the version written into the file. With a step too few, the loop in
// `UpgradeRecordSchema` would read past the array; with one too many, the last step would not run.
static_assert(std::size(SchemaSteps) == RecordStore::SchemaVersion);

// Today as year-month-day, ten characters and the closing null, which fit the 16 of the buffer.
// `localtime_r` fills the caller's own struct, so another thread asking for the time cannot change
// it in between.
std::string LocalDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// Renames `from` to `to` unless `to` exists. EEXIST when it does; ENOENT when `from` is gone.
int RenameNoReplace(const fs::path &from, const fs::path &to) {
    // The kernel tests for the target and renames in one step, so two instances setting files
    // aside at the same moment cannot both take one name, and a damaged record kept earlier is not
    // overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL means the file system does not know the flag, ENOSYS that the system call is missing;
    // both lead to the fallback below. Other errors go back as they are: `KeepDamaged` tells
    // EEXIST and ENOENT apart from real failures.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: test, then rename; only another instance could race us.
    std::error_code ec;
    // A plain `rename` would silently replace an existing file, hence the test before it.
    // `symlink_status` looks at the entry itself, so a link that leads nowhere still counts as a
    // name in use.
    if (fs::symlink_status(to, ec).type() != fs::file_type::not_found)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Keeps a damaged record (a folder or a link too: the entry itself is renamed, nothing is followed
// or deleted) and its journal under a dated name. Returns the new name, or an empty path with
// `error` set; an empty path and no error when another instance moved it first.
fs::path KeepDamaged(const fs::path &file, std::string &error) {
    // Read once before the loop, so that the tries share one date even if midnight passes between
    // them.
    const std::string date = LocalDate();
    for (int copy = 1; copy < 1000; ++copy) {
        fs::path target = DamagedRecordName(file, date, copy);
        int e = RenameNoReplace(file, target);
        // The name is taken by an earlier damaged record of the same day: the next number is
        // tried. Copy 1 has no number in its name, copy 2 ends in "-2", and so on up to 999.
        if (e == EEXIST)
            continue;
        // The file vanished between the caller's look at it and the rename. The empty path without
        // an error tells `OpenForWriting` to look again at what stands there now.
        if (e == ENOENT)
            return {};
        if (e != 0) {
            error = file.string() + ": " + std::generic_category().message(e);
            return {};
        }
        // A journal left beside the old file belongs to it: it would otherwise be played back
        // into the new record.
        for (const char *suffix : {"-journal", "-wal", "-shm"}) {
            // `+=` adds the suffix to the whole file name, after the extension, which is how
            // SQLite names these companions: `record.db` has `record.db-journal`. The target gets
            // the same suffix, so the kept record and its journal still match by name and SQLite
            // can find the pair together.
            fs::path from = file;
            from += suffix;
            fs::path to = target;
            to += suffix;
            std::error_code ec;
            if (fs::symlink_status(from, ec).type() != fs::file_type::not_found)
                RenameNoReplace(from, to);
        }
        return target;
    }
    error = file.string() + ": no free name to keep the damaged record under";
    return {};
}

// What `CheckRecord` found, and with it what `OpenForWriting` does: `Ours` is used as it is,
// `NeedsSchema` (new and empty, or of an older version) is brought up to date, `Damaged` is set
// aside and replaced. `NewerVersion` and `Fault` end the opening with the file left in its place.
enum class Check { Ours, NeedsSchema, Damaged, NewerVersion, Fault };

// The verdict with the SQLite result behind it, whose code and text go into the fault and message
// shown. It starts as `Fault`, the verdict that leaves the file alone, so a result not filled in
// cannot cause a rename.
struct CheckResult {
    Check check = Check::Fault;
    SqliteResult result;
};

// SQLite's extended codes keep the primary code in the low byte: `SQLITE_CORRUPT_INDEX` is 779,
// and 779 & 0xff is 11, `SQLITE_CORRUPT`. Comparing the whole code would miss such variants.
bool IsDamageCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Meant for results that failed, as its callers ensure: a successful one would come out as
// `Fault`. The split matters because `Damaged` gets the file renamed, while a lock or a read error
// may pass and must leave the record where it is.
CheckResult Classify(const SqliteResult &result) {
    return {IsDamageCode(result.code) ? Check::Damaged : Check::Fault, result};
}

// Reads the whole file once (the quick check), then tells whose it is and which version.
CheckResult CheckRecord(SqliteDb &db) {
    SqliteStatement quick;
    // The argument 1 stops the check at the first problem found; one is enough to judge the file.
    SqliteResult r = quick.Prepare(db, "PRAGMA quick_check(1)");
    if (!r.ok())
        return Classify(r);
    r = quick.Step();
    if (!r.ok())
        return Classify(r);
    // The check reports a problem as a row of text while the step itself succeeds, so the text has
    // to be compared. A row other than "ok" is turned into `SQLITE_CORRUPT` here, with the row as
    // the detail.
    if (r.code == SQLITE_ROW && quick.String(0) != "ok")
        return {Check::Damaged, {SQLITE_CORRUPT, quick.String(0)}};

    int64_t applicationId = 0, version = 0, tables = 0;
    // The chain stops at the first query that fails and `r` keeps that failure for `Classify`. The
    // order of the three queries does not matter to the verdict.
    if (!(r = db.QueryInt("PRAGMA application_id", applicationId)).ok() ||
        !(r = db.QueryInt("PRAGMA user_version", version)).ok() ||
        !(r = db.QueryInt("SELECT count(*) FROM sqlite_master", tables)).ok())
        return Classify(r);
    // The application id in the file header tells this program's records from other SQLite
    // databases. Only once it matches does the version mean anything: above `SchemaVersion` the
    // file is sound but unknown to this program, below it the missing steps are to be run.
    if (applicationId == RecordStore::ApplicationId) {
        if (version > RecordStore::SchemaVersion)
            return {Check::NewerVersion, {SQLITE_OK, "schema version " + std::to_string(version)}};
        return {version == RecordStore::SchemaVersion ? Check::Ours : Check::NeedsSchema, {}};
    }
    // All three must be zero. A database of another program may well have neither id nor version
    // set, but it has tables; without counting them, the schema would be added to a foreign file.
    if (applicationId == 0 && version == 0 && tables == 0)
        return {Check::NeedsSchema, {}}; // a new, empty file
    return {Check::Damaged, {SQLITE_NOTADB, "not a record of this program"}};
}


// Builds the answer for an opening that gave no store. `keptAs` is passed along so that the caller
// still learns where a damaged record went when a later step of the same opening failed.
RecordOpen Failed(RecordFault fault, std::string detail, fs::path keptAs = {}) {
    RecordOpen open;
    open.Fault = fault;
    open.Detail = std::move(detail);
    open.KeptAs = std::move(keptAs);
    return open;
}

RecordFault FaultOf(const SqliteResult &r) {
    return ClassifySqliteFault(r.code, r.systemErrno);
}

} // namespace

// The switch has no `default`, so a compiler can warn when a fault is added to the enum without a
// name here. The return after it serves values outside the enum.
const char *RecordFaultName(RecordFault fault) {
    switch (fault) {
    case RecordFault::None:
        return "none";
    case RecordFault::Damaged:
        return "damaged";
    case RecordFault::Locked:
        return "locked";
    case RecordFault::ReadOnly:
        return "read-only";
    case RecordFault::Full:
        return "full";
    case RecordFault::NewerVersion:
        return "newer version";
    case RecordFault::Unavailable:
        return "unavailable";
    }
    return "unavailable";
}

// Reduces SQLite's codes to the few faults the program tells apart. The low byte decides, so
// extended codes fall in with their primary one. `OpenForWriting` also uses it for a folder that
// could not be made, by passing `SQLITE_CANTOPEN` with the system's error.
RecordFault ClassifySqliteFault(int extendedCode, int systemErrno) {
    // Tells the cause of an open or I/O failure from the system's error number. No permission and
    // a read-only file system count as `ReadOnly`; a full disk, a used-up quota and a file grown
    // too large count as `Full`; the rest, 0 included, as `Unavailable`.
    auto fromErrno = [](int e) {
        switch (e) {
        case EACCES:
        case EPERM:
        case EROFS:
            return RecordFault::ReadOnly;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return RecordFault::Full;
        default:
            return RecordFault::Unavailable;
        }
    };
    switch (extendedCode & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return RecordFault::None;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return RecordFault::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return RecordFault::Locked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return RecordFault::ReadOnly;
    case SQLITE_FULL:
        return RecordFault::Full;
    // These two codes say that the system refused, not why, so the error number decides:
    // `SQLITE_CANTOPEN` with EACCES gives `ReadOnly`, with ENOENT `Unavailable`.
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        return fromErrno(systemErrno);
    default:
        return RecordFault::Unavailable;
    }
}

// Runs the same statements as schema step 2. They touch rows whose `uid` is still null, so running
// them again changes nothing. It opens no transaction itself: a caller who needs the four updates
// to succeed or fail together has to begin one.
SqliteResult GiveMissingUids(SqliteDb &db) {
    return db.Exec(ZORV_MISSING_UIDS_SQL);
}

// Runs the missing steps and writes the new version in one transaction, so a failure or a crash on
// the way leaves the record at its old version with its old tables. When another instance was
// faster, the loop has nothing to do and an empty transaction is committed.
SqliteResult UpgradeRecordSchema(SqliteDb &db) {
    // The version is read again inside the write transaction: another instance may have done it.
    SqliteResult r = db.Exec("BEGIN IMMEDIATE");
    // No transaction was begun, so there is nothing to roll back.
    if (!r.ok())
        return r;
    int64_t version = 0;
    r = db.QueryInt("PRAGMA user_version", version);
    // The version is an index into `SchemaSteps` next, so one below zero or above the known ones
    // must stop here. `CheckRecord` lets a negative version through as `NeedsSchema`; this is
    // where it is refused.
    if (r.ok() && (version < 0 || version > RecordStore::SchemaVersion))
        r = {SQLITE_CORRUPT, "schema version " + std::to_string(version)};
    // Starts at the version found: a record at version 2 runs the steps with index 2, 3 and 4 and
    // is then at version 5. The first step that fails ends the loop.
    for (int64_t step = version; r.ok() && step < RecordStore::SchemaVersion; ++step)
        r = db.Exec(SchemaSteps[step]);
    // Both values live in the database header and are part of the transaction, so a rollback takes
    // them back together with the tables. The id also marks a new file as this program's; without
    // it the next opening would find tables without an id and treat the file as damaged.
    if (r.ok() && version < RecordStore::SchemaVersion)
        r = db.Exec("PRAGMA application_id = " + std::to_string(RecordStore::ApplicationId) +
                    "; PRAGMA user_version = " + std::to_string(RecordStore::SchemaVersion));
    if (r.ok())
        r = db.Exec("COMMIT");
    // Needed after a failed COMMIT too, since SQLite can leave the transaction open when it
    // reports busy. The result of the rollback is dropped so that `r` still tells the first error.
    if (!r.ok())
        db.Exec("ROLLBACK");
    return r;
}

// For `a/record.db` and a date D, copy 1 gives `a/record-damaged-D.db` and copy 2
// `a/record-damaged-D-2.db`. The folder stays the same, so the rename does not have to cross file
// systems.
fs::path DamagedRecordName(const fs::path &file, const std::string &date, int copy) {
    std::string name = file.stem().string() + "-damaged-" + date;
    if (copy > 1)
        name += "-" + std::to_string(copy);
    return file.parent_path() / (name + file.extension().string());
}

// Character 0 means "none" in the entries and becomes the empty text, since the columns for
// characters do not allow null. `TextChar` turns the empty text back into 0.
std::string CharText(char32_t c) {
    return c == 0 ? std::string{} : Utf8Encode(Text(1, c));
}

// Takes the first character and ignores what follows; a text that decodes to nothing gives 0, like
// an empty one.
char32_t TextChar(const std::string &utf8) {
    if (utf8.empty())
        return 0;
    Text t = Utf8Decode(utf8);
    return t.empty() ? 0 : t.front();
}

// Looks at what stands under the name, opens and checks it, and brings the schema up to date. A
// damaged file is set aside and the loop starts over, now finding the name free and making a new
// record. The answer can hold both a store and the fault `Damaged`: the store is then a usable new
// record and `KeptAs` names the old one. A caller must therefore test `Store`, not `Fault`, to
// know whether it can write.
RecordOpen RecordStore::OpenForWriting(const fs::path &file, int busyTimeoutMs, const std::atomic<bool> *cancel) {
    if (file.empty())
        return Failed(RecordFault::Unavailable, "no folder for the record: neither XDG_DATA_HOME nor HOME is set");
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec)
        return Failed(ClassifySqliteFault(SQLITE_CANTOPEN, ec.value()), file.parent_path().string() + ": " + SystemErrorText(ec));

    // Declared outside the loop because the pass that sets a file aside is not the one that
    // returns. If more than one file is set aside, the last name is the one reported.
    fs::path keptAs;
    // At most two damaged files are set aside in one opening: ours, then one another instance may
    // have put there at the same moment.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Anything but a regular file (through links) is set aside without being opened: a folder
        // cannot be a record, and reading a FIFO or a device could block.
        fs::file_status status = fs::status(file, ec);
        // `status` follows links, `symlink_status` does not. A link to a regular file is opened
        // like the file; a link that leads nowhere is present but not regular, so it is set aside;
        // with no entry at all, `present` is false and the opening below goes ahead.
        const bool present = fs::symlink_status(file, ec).type() != fs::file_type::not_found;
        if (present && status.type() != fs::file_type::regular) {
            std::string error;
            fs::path kept = KeepDamaged(file, error);
            if (!error.empty())
                return Failed(RecordFault::Damaged, error);
            if (!kept.empty())
                keptAs = kept;
            continue;
        }

        SqliteDb db;
        SqliteResult r = db.Open(file, true, true);
        if (!r.ok())
            return Failed(FaultOf(r), file.string() + ": " + r.text, keptAs);
        // SQLite may open a write-protected file for reading although writing was asked for, and
        // report success. Without this test the fault would show up only at the first write.
        if (db.IsReadOnly())
            return Failed(RecordFault::ReadOnly, file.string() + ": the file may not be written", keptAs);
        // Set before the check, so that its reads already wait for a lock held by another instance
        // instead of failing at once.
        db.SetBusyTimeout(busyTimeoutMs, cancel);

        CheckResult check = CheckRecord(db);
        switch (check.check) {
        case Check::Damaged: {
            // The connection has to be closed before the rename: SQLite finds the journal by the
            // file's name, and one still open would go on working on a file that has moved.
            db.Close();
            std::string error;
            fs::path kept = KeepDamaged(file, error);
            if (!error.empty())
                return Failed(RecordFault::Damaged, file.string() + ": " + check.result.text + "; " + error);
            if (!kept.empty())
                keptAs = kept;
            continue;
        }
        // The file stays as it is. It is a good record of a later program, and setting it aside
        // would hide the user's answers from that program.
        case Check::NewerVersion:
            return Failed(RecordFault::NewerVersion, file.string() + ": " + check.result.text, keptAs);
        case Check::Fault:
            return Failed(FaultOf(check.result), file.string() + ": " + check.result.text, keptAs);
        case Check::NeedsSchema:
            r = UpgradeRecordSchema(db);
            if (!r.ok())
                return Failed(FaultOf(r), file.string() + ": " + r.text, keptAs);
            break;
        case Check::Ours:
            break;
        }
        RecordOpen open;
        open.Store.reset(new RecordStore(std::move(db), file));
        // A new record was made in place of a damaged one. The fault is reported along with the
        // store so that the user can be told and shown where the old file is.
        if (!keptAs.empty()) {
            open.Fault = RecordFault::Damaged;
            open.KeptAs = keptAs;
            open.Detail = file.string() + ": the record was damaged";
        }
        return open;
    }
    // Reached when all three passes ended in `continue`. The limit keeps a name that keeps filling
    // with unusable files from holding the program in this loop.
    return Failed(RecordFault::Damaged, file.string() + ": damaged again after being set aside", keptAs);
}

// Opens a record without renaming it or upgrading its schema, so the store it returns may be of an
// older version, and readers have to ask `HasTable` or `HasColumn` for what came later. It runs no
// check of the whole file: damage further in shows when a query meets it. A record that does not
// exist yet is reported as `Missing`, not as a fault.
RecordOpen RecordStore::OpenForReading(const fs::path &file, int busyTimeoutMs) {
    std::error_code ec;
    // Tests the entry without following links, so a link that leads nowhere is not `Missing`: it
    // goes on to the next test and is reported as not a regular file.
    if (file.empty() || fs::symlink_status(file, ec).type() == fs::file_type::not_found) {
        RecordOpen open;
        open.Missing = true;
        return open;
    }
    if (fs::status(file, ec).type() != fs::file_type::regular)
        return Failed(RecordFault::Damaged, file.string() + ": not a regular file");
    SqliteDb db;
    SqliteResult r = db.Open(file, false, false);
    if (!r.ok())
        return Failed(FaultOf(r), file.string() + ": " + r.text);
    db.SetBusyTimeout(busyTimeoutMs);
    int64_t applicationId = 0, version = 0;
    if (!(r = db.QueryInt("PRAGMA application_id", applicationId)).ok() ||
        !(r = db.QueryInt("PRAGMA user_version", version)).ok())
        return Failed(FaultOf(r), file.string() + ": " + r.text);
    if (applicationId == 0 && version == 0) {
        // Empty: the writer has not created the schema yet.
        int64_t tables = 0;
        if ((r = db.QueryInt("SELECT count(*) FROM sqlite_master", tables)).ok() && tables == 0) {
            RecordOpen open;
            open.Missing = true;
            return open;
        }
    }
    if (applicationId != ApplicationId)
        return Failed(RecordFault::Damaged, file.string() + ": not a record of this program");
    if (version > SchemaVersion)
        return Failed(RecordFault::NewerVersion, file.string() + ": schema version " + std::to_string(version));
    RecordOpen open;
    open.Store.reset(new RecordStore(std::move(db), file));
    return open;
}

// Writes the entries in one transaction: all of them are in the record afterwards, or none. If the
// third of five fails, the two before it are rolled back too, so a caller may hand over the same
// entries again without doubling them.
RecordWrite RecordStore::Append(std::span<const RecordEntry> entries) {
    // For failures after BEGIN succeeded. The rollback's own result is ignored, so the fault
    // returned is that of the statement that failed.
    auto fail = [this](const SqliteResult &r) {
        db_.Exec("ROLLBACK");
        return RecordWrite{FaultOf(r), file_.string() + ": " + r.text};
    };
    if (entries.empty())
        return {};
    // Takes the write lock at once. A plain BEGIN would take it at the first insert, and the wait
    // for another instance would then come in the middle of the work.
    SqliteResult r = db_.Exec("BEGIN IMMEDIATE");
    if (!r.ok())
        return RecordWrite{FaultOf(r), file_.string() + ": " + r.text};

    // Each statement is prepared once and reused for the entries of its kind. Preparing them all
    // before the first insert means that a table or column the record lacks is found before a row
    // is written. The `uid` is not a bound value: SQLite computes it anew for each row inserted.
    SqliteStatement answer, run, check, error, presentation, attempt, item, itemError, sending;
    if (!(r = answer.Prepare(db_, "INSERT INTO answers(when_ms, course, lesson, exercise, speed, asked, answered, "
                                  "correct, attempt, reaction_ms, uid) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, " ZORV_NEW_UID_SQL ")"))
             .ok() ||
        !(r = run.Prepare(db_, "INSERT OR IGNORE INTO group_runs(run_key, when_ms, course, lesson, speed_set, "
                               "real_speed, group_count, spacing, sent, ended_by_itself, uid) "
                               "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, " ZORV_NEW_UID_SQL ")"))
             .ok() ||
        !(r = check.Prepare(db_, "INSERT INTO copy_checks(run_key, when_ms, copy_text, right_count, wrong_count, "
                                 "missing_count, extra_count, percent_right, uid) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, " ZORV_NEW_UID_SQL ")"))
             .ok() ||
        !(r = error.Prepare(db_, "INSERT INTO copy_errors(check_id, ch, errors) VALUES(?1, ?2, ?3)")).ok() ||
        !(r = presentation.Prepare(db_, "INSERT INTO presentations(when_ms, course, lesson, characters, uid) "
                                        "VALUES(?1, ?2, ?3, ?4, " ZORV_NEW_UID_SQL ")"))
             .ok() ||
        !(r = attempt.Prepare(db_, "INSERT INTO practice_attempts(when_ms, course, mode, settings, finished, score, "
                                   "item_count, uid) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, " ZORV_NEW_UID_SQL ")"))
             .ok() ||
        !(r = item.Prepare(db_, "INSERT INTO practice_items(attempt_id, seq, sent, copied, wpm, score, errors, "
                                "reaction_ms, repeated) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"))
             .ok() ||
        !(r = itemError.Prepare(db_, "INSERT INTO practice_errors(attempt_id, ch, errors) VALUES(?1, ?2, ?3)")).ok() ||
        !(r = sending.Prepare(db_, "INSERT INTO sendings(when_ms, course, decoded, wpm, dot_ms, dash_ms, dash_dot_ratio, "
                                   "element_gap_ms, char_gap_ms, word_gap_ms, timing_error, exercise, asked, right_count, "
                                   "wrong_count, missing_count, extra_count, score, uid) VALUES(?1, ?2, ?3, ?4, ?5, "
                                   "?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, " ZORV_NEW_UID_SQL ")"))
             .ok())
        return fail(r);

    // Leaves the outcome in the shared `r`, where `fail(r)` finds it. The reset comes before the
    // next use because SQLite refuses new values for a statement that is still running.
    auto step = [&r](SqliteStatement &s) {
        r = s.Step();
        s.Reset();
        return r.ok();
    };
    // Each kind of entry has its own branch. A kind added to the variant needs one here as well:
    // without it `ok` stays true and the entry would pass without being written.
    for (const RecordEntry &entry : entries) {
        bool ok = true;
        if (const auto *a = std::get_if<AnswerEntry>(&entry)) {
            answer.Bind(1, a->WhenMs);
            answer.Bind(2, a->Course);
            answer.Bind(3, int64_t{a->Lesson});
            answer.Bind(4, int64_t{a->Exercise});
            answer.Bind(5, int64_t{a->Speed});
            answer.Bind(6, CharText(a->Asked));
            answer.Bind(7, CharText(a->Answered));
            answer.Bind(8, int64_t{a->Right});
            // The try is stored as its number in `AnswerTry`, and `LoadRecentResults` selects by
            // that number. The values of the enum are therefore part of the file format and must
            // not be renumbered.
            answer.Bind(9, int64_t{static_cast<int>(a->Try)});
            // A negative time means unknown and is stored as null; `ReadAll` turns null back into
            // -1. The null has to be bound explicitly, because a reset in SQLite keeps the values
            // bound before and the time of the previous answer would be stored again.
            if (a->ReactionMs >= 0)
                answer.Bind(10, int64_t{a->ReactionMs});
            else
                answer.BindNull(10);
            ok = step(answer);
        } else if (const auto *g = std::get_if<GroupRunEntry>(&entry)) {
            // `run_key` is unique and the insert is OR IGNORE, so a run written a second time is
            // dropped without an error and the first row stays. Copy checks refer to a run by this
            // key, not by its row id.
            run.Bind(1, g->RunKey);
            run.Bind(2, g->WhenMs);
            run.Bind(3, g->Course);
            run.Bind(4, int64_t{g->Lesson});
            run.Bind(5, int64_t{g->SpeedSet});
            run.Bind(6, int64_t{g->RealSpeed});
            run.Bind(7, int64_t{g->Groups});
            run.Bind(8, int64_t{g->Spacing});
            run.Bind(9, Utf8Encode(g->Sent));
            run.Bind(10, int64_t{g->EndedByItself});
            ok = step(run);
        } else if (const auto *c = std::get_if<CopyCheckEntry>(&entry)) {
            check.Bind(1, c->RunKey);
            check.Bind(2, c->WhenMs);
            check.Bind(3, Utf8Encode(c->Copy));
            check.Bind(4, int64_t{c->Right});
            check.Bind(5, int64_t{c->Wrong});
            check.Bind(6, int64_t{c->Missing});
            check.Bind(7, int64_t{c->Extra});
            check.Bind(8, c->PercentRight);
            ok = step(check);
            // Read before the loop, since each row inserted into `copy_errors` changes the last
            // id. When the step above failed, the value is not used: the loop breaks before its
            // first bind.
            const int64_t checkId = db_.LastInsertId();
            for (const auto &[ch, count] : c->ErrorsPerChar) {
                if (!ok)
                    break;
                error.Bind(1, checkId);
                error.Bind(2, CharText(ch));
                error.Bind(3, int64_t{count});
                ok = step(error);
            }
        } else if (const auto *p = std::get_if<PresentationEntry>(&entry)) {
            presentation.Bind(1, p->WhenMs);
            presentation.Bind(2, p->Course);
            presentation.Bind(3, int64_t{p->Lesson});
            presentation.Bind(4, Utf8Encode(p->Characters));
            ok = step(presentation);
        } else if (const auto *t = std::get_if<PracticeAttemptEntry>(&entry)) {
            attempt.Bind(1, t->WhenMs);
            attempt.Bind(2, t->Course);
            attempt.Bind(3, t->Mode);
            attempt.Bind(4, t->Settings);
            attempt.Bind(5, int64_t{t->Finished});
            attempt.Bind(6, int64_t{t->Score});
            attempt.Bind(7, static_cast<int64_t>(t->Items.size()));
            ok = step(attempt);
            // Kept for both loops below, whose own inserts change the last id. Items and errors
            // have no `uid`: they belong to the attempt through this id.
            const int64_t attemptId = db_.LastInsertId();
            for (std::size_t n = 0; ok && n < t->Items.size(); ++n) {
                const PracticeItem &i = t->Items[n];
                item.Bind(1, attemptId);
                // Numbered from 1 in the order sent. `ReadAll` and `LoadRecentResults` sort by
                // this number, so the order does not hang on how the rows lie in the table.
                item.Bind(2, static_cast<int64_t>(n + 1));
                item.Bind(3, Utf8Encode(i.Sent));
                item.Bind(4, Utf8Encode(i.Copied));
                item.Bind(5, int64_t{i.Wpm});
                item.Bind(6, int64_t{i.Score});
                item.Bind(7, int64_t{i.Errors});
                if (i.ReactionMs >= 0)
                    item.Bind(8, int64_t{i.ReactionMs});
                else
                    item.BindNull(8);
                item.Bind(9, int64_t{i.Repeated});
                ok = step(item);
            }
            for (const auto &[ch, count] : t->ErrorsPerChar) {
                if (!ok)
                    break;
                itemError.Bind(1, attemptId);
                itemError.Bind(2, CharText(ch));
                itemError.Bind(3, int64_t{count});
                ok = step(itemError);
            }
        } else if (const auto *k = std::get_if<SendingEntry>(&entry)) {
            sending.Bind(1, k->WhenMs);
            sending.Bind(2, k->Course);
            sending.Bind(3, Utf8Encode(k->Decoded));
            sending.Bind(4, k->Wpm);
            sending.Bind(5, k->DotMs);
            sending.Bind(6, k->DashMs);
            sending.Bind(7, k->DashDotRatio);
            sending.Bind(8, k->ElementGapMs);
            sending.Bind(9, k->CharGapMs);
            sending.Bind(10, k->WordGapMs);
            sending.Bind(11, k->TimingErrorPercent);
            sending.Bind(12, k->Exercise);
            sending.Bind(13, Utf8Encode(k->Asked));
            sending.Bind(14, int64_t{k->RightCount});
            sending.Bind(15, int64_t{k->WrongCount});
            sending.Bind(16, int64_t{k->MissingCount});
            sending.Bind(17, int64_t{k->ExtraCount});
            sending.Bind(18, int64_t{k->Score});
            ok = step(sending);
        }
        if (!ok)
            return fail(r);
    }
    r = db_.Exec("COMMIT");
    if (!r.ok())
        return fail(r);
    return {};
}

// Returns the entries kind by kind, each kind in the order written, not one list sorted by time. A
// failing table does not stop the ones after it, and what was read before the failure stays.
// `error` gets the first failure's text and must be empty on entry, since a text already in it is
// left alone.
std::vector<RecordEntry> RecordStore::ReadAll(std::string *error) {
    std::vector<RecordEntry> entries;
    auto read = [&](const std::string &sql, auto &&make) {
        SqliteStatement query;
        SqliteResult r = query.Prepare(db_, sql);
        // The loop ends in two ways: at the end of the rows `r` is still ok, after a failure it is
        // not, which the test below tells apart. A query that could not be prepared skips the
        // loop.
        while (r.ok() && (r = query.Step()).code == SQLITE_ROW)
            entries.push_back(make(query));
        if (!r.ok() && error && error->empty())
            *error = r.text;
    };
    read("SELECT when_ms, course, lesson, exercise, speed, asked, answered, correct, attempt, reaction_ms "
         "FROM answers ORDER BY id",
         [](SqliteStatement &q) -> RecordEntry {
             // The values fill the entry by position, so the columns selected above and the fields
             // of `AnswerEntry` must keep the same order. Columns count from 0 here, while the
             // values bound in `Append` count from 1.
             return AnswerEntry{q.Int(0),
                                q.String(1),
                                static_cast<int>(q.Int(2)),
                                static_cast<int>(q.Int(3)),
                                static_cast<int>(q.Int(4)),
                                TextChar(q.String(5)),
                                TextChar(q.String(6)),
                                q.Int(7) != 0,
                                static_cast<AnswerTry>(q.Int(8)),
                                q.IsNull(9) ? -1 : static_cast<int>(q.Int(9))};
         });
    read("SELECT run_key, when_ms, course, lesson, speed_set, real_speed, group_count, spacing, sent, "
         "ended_by_itself FROM group_runs ORDER BY id",
         [](SqliteStatement &q) -> RecordEntry {
             return GroupRunEntry{q.Int(0),
                                  q.Int(1),
                                  q.String(2),
                                  static_cast<int>(q.Int(3)),
                                  static_cast<int>(q.Int(4)),
                                  static_cast<int>(q.Int(5)),
                                  static_cast<int>(q.Int(6)),
                                  static_cast<int>(q.Int(7)),
                                  Utf8Decode(q.String(8)),
                                  q.Int(9) != 0};
         });
    // One prepared query serves all the checks: for each it is bound to the check's row id, read
    // to its end and reset. The id is column 0 of the outer query and is not part of the entry.
    SqliteStatement errors;
    const bool errorsReady = errors.Prepare(db_, "SELECT ch, errors FROM copy_errors WHERE check_id = ?1 ORDER BY rowid").ok();
    read("SELECT id, run_key, when_ms, copy_text, right_count, wrong_count, missing_count, extra_count, "
         "percent_right FROM copy_checks ORDER BY id",
         [&](SqliteStatement &q) -> RecordEntry {
             CopyCheckEntry c{q.Int(1),
                              q.Int(2),
                              Utf8Decode(q.String(3)),
                              static_cast<int>(q.Int(4)),
                              static_cast<int>(q.Int(5)),
                              static_cast<int>(q.Int(6)),
                              static_cast<int>(q.Int(7)),
                              q.Real(8),
                              {}};
             if (errorsReady) {
                 errors.Bind(1, q.Int(0));
                 while (errors.Step().code == SQLITE_ROW)
                     c.ErrorsPerChar.emplace_back(TextChar(errors.String(0)), static_cast<int>(errors.Int(1)));
                 errors.Reset();
             }
             return c;
         });
    read("SELECT when_ms, course, lesson, characters FROM presentations ORDER BY id",
         [](SqliteStatement &q) -> RecordEntry {
             return PresentationEntry{q.Int(0), q.String(1), static_cast<int>(q.Int(2)), Utf8Decode(q.String(3))};
         });
    // A record of an older version, read without being brought up to date, lacks the newer tables.
    const auto hasTable = [this](const char *name) { return HasTable(name); };
    // Schema step 3 makes the three practice tables in one transaction, so one of them stands for
    // all. A record of version 2 ends here with what it has and without an error.
    if (!hasTable("practice_attempts"))
        return entries;
    SqliteStatement items, itemErrors;
    const bool itemsReady =
        items.Prepare(db_, "SELECT sent, copied, wpm, score, errors, reaction_ms, repeated FROM practice_items "
                           "WHERE attempt_id = ?1 ORDER BY seq").ok() &&
        itemErrors.Prepare(db_, "SELECT ch, errors FROM practice_errors WHERE attempt_id = ?1 ORDER BY rowid").ok();
    read("SELECT id, when_ms, course, mode, settings, finished, score FROM practice_attempts ORDER BY id",
         [&](SqliteStatement &q) -> RecordEntry {
             // The two empty lists are the items and the errors per character, filled below. The
             // stored `item_count` is not read: the length of the list gives it.
             PracticeAttemptEntry t{q.Int(1), q.String(2), q.String(3), q.String(4), q.Int(5) != 0,
                                    static_cast<int>(q.Int(6)), {}, {}};
             if (itemsReady) {
                 items.Bind(1, q.Int(0));
                 while (items.Step().code == SQLITE_ROW)
                     t.Items.push_back({Utf8Decode(items.String(0)), Utf8Decode(items.String(1)),
                                        static_cast<int>(items.Int(2)), static_cast<int>(items.Int(3)),
                                        static_cast<int>(items.Int(4)),
                                        items.IsNull(5) ? -1 : static_cast<int>(items.Int(5)), items.Int(6) != 0});
                 items.Reset();
                 itemErrors.Bind(1, q.Int(0));
                 while (itemErrors.Step().code == SQLITE_ROW)
                     t.ErrorsPerChar.emplace_back(TextChar(itemErrors.String(0)), static_cast<int>(itemErrors.Int(1)));
                 itemErrors.Reset();
             }
             return t;
         });
    // A record of version 3 ends here: it has practice attempts but no sendings yet.
    if (!hasTable("sendings"))
        return entries;
    // A record of version 4, read as it is, has only free keying.
    const bool exercises = HasColumn("sendings", "exercise");
    // For a record without the columns, constants take their places, so the reading below finds
    // columns 11 to 17 either way. They equal the defaults in schema step 5: a sending reads the
    // same before and after the record is brought up to date.
    read(std::string("SELECT when_ms, course, decoded, wpm, dot_ms, dash_ms, dash_dot_ratio, element_gap_ms, "
                     "char_gap_ms, word_gap_ms, timing_error, ") +
             (exercises ? "exercise, asked, right_count, wrong_count, missing_count, extra_count, score"
                        : "'free', '', 0, 0, 0, 0, 0") +
             " FROM sendings ORDER BY id",
         [](SqliteStatement &q) -> RecordEntry {
             SendingEntry k;
             k.WhenMs = q.Int(0);
             k.Course = q.String(1);
             k.Decoded = Utf8Decode(q.String(2));
             k.Wpm = q.Real(3);
             k.DotMs = q.Real(4);
             k.DashMs = q.Real(5);
             k.DashDotRatio = q.Real(6);
             k.ElementGapMs = q.Real(7);
             k.CharGapMs = q.Real(8);
             k.WordGapMs = q.Real(9);
             k.TimingErrorPercent = q.Real(10);
             k.Exercise = q.String(11);
             k.Asked = Utf8Decode(q.String(12));
             k.RightCount = static_cast<int>(q.Int(13));
             k.WrongCount = static_cast<int>(q.Int(14));
             k.MissingCount = static_cast<int>(q.Int(15));
             k.ExtraCount = static_cast<int>(q.Int(16));
             k.Score = static_cast<int>(q.Int(17));
             return k;
         });
    return entries;
}

bool RecordStore::HasColumn(const std::string &table, const std::string &column) {
    SqliteStatement query;
    if (!query.Prepare(db_, "SELECT count(*) FROM pragma_table_info(?1) WHERE name = ?2").ok())
        return false;
    query.Bind(1, table);
    query.Bind(2, column);
    return query.Step().code == SQLITE_ROW && query.Int(0) > 0;
}

// Answers false for a failed query too, so a caller treats a table it cannot ask about as absent.
bool RecordStore::HasTable(const std::string &name) {
    SqliteStatement query;
    if (!query.Prepare(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1").ok())
        return false;
    query.Bind(1, name);
    return query.Step().code == SQLITE_ROW && query.Int(0) > 0;
}

// Gathers right and wrong per course and character from the drills' answers and from the practice
// window's items, leaving out answers after a correction. Each list handed on holds at most the
// latest `RecentResultsKept` results, oldest first. If the answers cannot be queried the result is
// empty; if the practice items cannot, the answers alone count.
RecentResultsByCourse RecordStore::LoadRecentResults() {
    // The latest are those answered last, not those written last: an import adds older answers of
    // another computer after the newest of this one. One scan in the order written (sorting the
    // whole table by time would cost a sort of every answer); each character's list is cut back to
    // its latest by time now and then, and at the end.
    struct Timed {
        int64_t when;
        int64_t id;
        bool right;
        // By time, then by number, so results of the same millisecond keep the order in which they
        // were written or sent.
        bool operator<(const Timed &o) const { return when != o.when ? when < o.when : id < o.id; }
    };
    // Moves the latest `RecentResultsKept` to the end of the list and drops the rest, without
    // sorting either part, in time linear in the length. Nothing needed is lost: a result dropped
    // already has that many later ones, and results added afterwards can only push it further
    // back.
    auto keepLatest = [](std::vector<Timed> &list) {
        const auto kept = static_cast<std::ptrdiff_t>(RecentResultsKept);
        if (static_cast<std::ptrdiff_t>(list.size()) <= kept)
            return;
        std::nth_element(list.begin(), list.end() - kept, list.end());
        list.erase(list.begin(), list.end() - kept);
    };
    std::map<std::string, std::map<char32_t, std::vector<Timed>>> timed;
    SqliteStatement query;
    // NOT INDEXED keeps SQLite to the table itself, whose rows already lie in the order of `id`,
    // so the ORDER BY costs no sort.
    if (!query.Prepare(db_, "SELECT course, asked, correct, when_ms, id FROM answers NOT INDEXED WHERE attempt != " +
                                std::to_string(static_cast<int>(AnswerTry::AfterCorrection)) + " ORDER BY id")
             .ok())
        return {};
    std::string course, asked;
    // Points at the list of the last row's course and character. It stays valid while other lists
    // are added because a `std::map` does not move its elements; a container that does would leave
    // it dangling.
    std::vector<Timed> *list = nullptr;
    while (query.Step().code == SQLITE_ROW) {
        std::string c = query.String(0), a = query.String(1);
        // While course and character stay the same, the two map lookups and the decoding are
        // skipped. `!list` covers the first row, when both texts are still empty.
        if (!list || c != course || a != asked) {
            course = std::move(c);
            asked = std::move(a);
            list = &timed[course][TextChar(asked)];
        }
        list->push_back({query.Int(3), query.Int(4), query.Int(2) != 0});
        // Cutting at four times the number kept bounds the memory, and spreads the cost: after a
        // cut from 4K to K, another 3K results go in before the next one.
        if (list->size() >= 4 * RecentResultsKept)
            keepLatest(*list);
    }
    // The practice window's items have no time of their own: each counts at its attempt's start,
    // its characters in the order sent, after the items before it.
    SqliteStatement practice;
    if (HasTable("practice_items") &&
        practice
            .Prepare(db_, "SELECT a.course, a.when_ms, i.sent, i.copied FROM practice_items i "
                          "JOIN practice_attempts a ON a.id = i.attempt_id ORDER BY a.id, i.seq")
            .ok()) {
        int64_t order = 0;
        while (practice.Step().code == SQLITE_ROW) {
            const std::string c = practice.String(0);
            const int64_t when = practice.Int(1);
            // Lines the copy up with what was sent and gives a result for the characters sent. The
            // mark `Right` counts as right, any other as wrong.
            for (const AlignedChar &p :
                 SentCharacterResults(Utf8Decode(practice.String(2)), Utf8Decode(practice.String(3)))) {
                std::vector<Timed> &chars = timed[c][p.Sent];
                // The characters of one attempt share its time, so `order`, which goes on counting
                // across items and attempts, keeps them in the order sent.
                chars.push_back({when, ++order, p.Mark == CopyMark::Right});
                if (chars.size() >= 4 * RecentResultsKept)
                    keepLatest(chars);
            }
        }
    }
    RecentResultsByCourse results;
    for (auto &[c, chars] : timed)
        for (auto &[ch, l] : chars) {
            // Lists may still hold up to four times too many here, and `nth_element` left them
            // unordered. Cutting first means that the sort handles no more than
            // `RecentResultsKept` results; it puts the newest last.
            keepLatest(l);
            std::sort(l.begin(), l.end());
            RecentResults &out = results[c][ch];
            for (const Timed &t : l)
                out.push_back(t.right);
        }
    return results;
}

} // namespace zorv

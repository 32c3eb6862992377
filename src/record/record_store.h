// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The answer record on disk: an SQLite database with a schema version, written in transactions.
//
//   RecordStore::OpenForWriting(file, busyMs[, cancel]) -> RecordOpen: the store, or why it cannot be used
//   RecordStore::OpenForReading(file, busyMs) -> the same, read-only; a missing file is an empty record
//   store->Append(entries)                    -> one transaction; a fault leaves nothing half written
//   store->Db()                               -> the connection, for the statistics and the export
//
// Opening for writing makes the folder and the file when they are missing and creates the schema
// in the first transaction. A file that is not a record of ours (random bytes, cut short, a folder
// or anything else that is no regular file, another program's database) is damaged: it is kept
// under a new name with the date (record-damaged-2024-05-01.sqlite, with its journal beside it),
// never deleted, and a new record is started. A record written by a newer version of the program
// is left alone. A record that is locked, read-only or on a full disk cannot be used for now; the
// caller trains on without it.
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "record/record_entries.h"
#include "record/sqlite_db.h"

namespace zorv {

// Why the record cannot be used (or, for Damaged with a store, what was done about it).
enum class RecordFault {
    None,
    Damaged,      // not a record of ours; kept under KeptAs (when it could be renamed)
    Locked,       // another program held it longer than the busy timeout
    ReadOnly,     // the file or its folder may not be written
    Full,         // the disk (or the user's quota, or the file size limit) is full
    NewerVersion, // written by a newer version of the program; left as it is
    Unavailable,  // any other fault of the file system; Detail says which
};

const char *RecordFaultName(RecordFault fault);
// The fault from SQLite's extended code and the system's errno of the failed call.
RecordFault ClassifySqliteFault(int extendedCode, int systemErrno);

class RecordStore;

struct RecordOpen {
    std::unique_ptr<RecordStore> Store; // null when the record cannot be used
    RecordFault Fault = RecordFault::None;
    std::filesystem::path KeptAs; // where a damaged record was kept
    std::string Detail;           // the text of SQLite or of the system
    bool Missing = false;         // reading: there is no record yet
};

struct RecordWrite {
    RecordFault Fault = RecordFault::None;
    std::string Detail;
    bool ok() const { return Fault == RecordFault::None; }
};

// Recent results of each character of each course: course -> character -> results, oldest first.
using RecentResultsByCourse = std::map<std::string, std::map<char32_t, RecentResults>>;

class RecordStore {
  public:
    static constexpr int SchemaVersion = 5;
    // "ZORV" in the database header marks the file as ours.
    static constexpr int ApplicationId = 0x5A4F5256;
    static constexpr int DefaultBusyTimeoutMs = 5000;

    // `cancel`, when given, ends a wait for another program's lock at once once it is true.
    static RecordOpen OpenForWriting(const std::filesystem::path &file, int busyTimeoutMs = DefaultBusyTimeoutMs,
                                     const std::atomic<bool> *cancel = nullptr);
    static RecordOpen OpenForReading(const std::filesystem::path &file, int busyTimeoutMs = DefaultBusyTimeoutMs);

    // Writes every entry in one transaction: all of them or, on a fault, none.
    RecordWrite Append(std::span<const RecordEntry> entries);

    // Every entry of the record: the answers, then the group runs, copy checks, presentations,
    // practice attempts and sendings, each kind in the order written. A read that fails sets `error` and returns what it read.
    std::vector<RecordEntry> ReadAll(std::string *error = nullptr);

    // The latest RecentResultsKept results of every character, for the weakest-character drill:
    // the answers (unchecked answers after a correction left out) and each sent character of the
    // practice window's items, all in the order answered.
    RecentResultsByCourse LoadRecentResults();

    // Whether the record has this table (one of an older version, read without being brought up
    // to date, lacks the newer ones).
    bool HasTable(const std::string &name);
    bool HasColumn(const std::string &table, const std::string &column);

    SqliteDb &Db() { return db_; }
    const std::filesystem::path &File() const { return file_; }

  private:
    RecordStore(SqliteDb db, std::filesystem::path file) : db_(std::move(db)), file_(std::move(file)) {}
    SqliteDb db_;
    std::filesystem::path file_;
};

// Brings a record of ours (or a new, empty file) up to SchemaVersion in one transaction; a record
// already there is left as it is.
SqliteResult UpgradeRecordSchema(SqliteDb &db);
// Gives every entry without a stable id the id an older record's entry gets when it is brought up
// to date (a record carried over from another computer may hold a few).
SqliteResult GiveMissingUids(SqliteDb &db);

// The name a damaged record is kept under: <stem>-damaged-YYYY-MM-DD<.ext>, then -2, -3 ... when
// that name is taken. `date` is the local date as "YYYY-MM-DD".
std::filesystem::path DamagedRecordName(const std::filesystem::path &file, const std::string &date, int copy);

// One character as stored (UTF-8), and back; an empty text is character 0.
std::string CharText(char32_t c);
char32_t TextChar(const std::string &utf8);

} // namespace zorv

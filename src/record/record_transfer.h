// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record carried to another computer: exported as one file, imported by merging.
//
//   ExportRecord(record, target)   -> a copy of the whole record (every course) in `target`
//   ImportRecord(record, source)   -> the entries of `source` the record does not have, added
//
// The file is a record of this program like record.sqlite itself (docs/record-file.md): an
// SQLite database marked "ZORV" with its schema version, every entry with a stable id. The export
// is written under a temporary name beside the target and renamed when complete, so a failed
// export never leaves half a file under the name asked for.
//
// An import adds each entry whose id the record lacks, in one transaction: the same file twice
// adds nothing, and files exchanged between two computers leave both with the union. The file is
// read from a copy, never written; a file from an older version is brought up to date in that
// copy; one from a newer version, damaged, cut short, of another program or larger than
// ImportSizeLimit is refused with the record untouched.
#include <cstdint>
#include <filesystem>
#include <string>

#include "record/record_store.h"

namespace zorv {

enum class TransferFault {
    None,
    Unreadable,     // the file to import cannot be read (missing, no permission); Detail says why
    NotAFile,       // a folder or anything else that is no regular file
    TooLarge,       // larger than ImportSizeLimit
    Damaged,        // damaged or cut short, or its entries are not what this program writes
    Foreign,        // no record of this program
    NewerVersion,   // written by a newer version of the program
    RecordUnusable, // the learner's record cannot be read or written now (locked, read-only, full)
    WriteFailed,    // the export cannot be written there (a folder, read-only, full disk)
    IsTheRecord,    // the export's target is the learner's record itself (or its journal)
};

const char *TransferFaultName(TransferFault fault);

// Entries of each kind (a copy check with its errors is one, and so is a practice attempt with its
// items and errors).
struct TransferCounts {
    int64_t Answers = 0, GroupRuns = 0, CopyChecks = 0, Presentations = 0;
    int64_t PracticeAttempts = 0; // each with its items and errors
    int64_t Sendings = 0;
    int64_t Total() const { return Answers + GroupRuns + CopyChecks + Presentations + PracticeAttempts + Sendings; }
    friend bool operator==(const TransferCounts &, const TransferCounts &) = default;
};

// What a message needs of a fault: the system's error, or SQLite's fault, to be told in the
// learner's language, and the library's own words where nothing else says why.
struct TransferResult {
    TransferFault Fault = TransferFault::None;
    std::string Detail;   // the file and the text of SQLite, of the system or of the check, for logs
    TransferCounts Count; // exported, or added by the import
    int SystemError = 0;  // the errno of the fault, when the system gave one
    RecordFault Cause = RecordFault::None; // SQLite's fault, classified, when SQLite gave one
    std::string LibraryText; // SQLite's words for a fault it gave no errno for; empty for our own checks
    bool ok() const { return Fault == TransferFault::None; }
};

// A record of a million answers takes about 120 MB; a file past this is no record of a learner.
inline constexpr std::uintmax_t ImportSizeLimit = std::uintmax_t{1} << 30;

TransferResult ExportRecord(const std::filesystem::path &record, const std::filesystem::path &target,
                            int busyTimeoutMs = RecordStore::DefaultBusyTimeoutMs);
TransferResult ImportRecord(const std::filesystem::path &record, const std::filesystem::path &source,
                            int busyTimeoutMs = RecordStore::DefaultBusyTimeoutMs);

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record as CSV, one file per table (RFC 4180: fields with a comma, a quote, a line end or
// blanks at either end are quoted, quotes doubled; lines end with CR LF; UTF-8). The first line
// names the columns in English words ("Time", "Character sent", "Reaction time (ms)" ...).
//
//   CsvField(text), CsvLine(fields)            the quoting
//   CsvTextField(text)                         a text cell as a spreadsheet must take it: as text
//   ExportRecordCsv(store, folder, progress)  -> the files written, or the first error, or cancelled
//   CsvExportFiles                             the names ExportRecordCsv writes
//
// Times are given twice: as local date and time, and as UTC milliseconds for programs. Each file is
// written beside its final name, and all are renamed over theirs only once every one is whole, so
// a full disk or a cancel never leaves half a file nor half an export.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "record/record_store.h"

namespace zorv {

inline constexpr std::array<const char *, 5> CsvExportFiles = {"answers.csv", "group_runs.csv", "copy_checks.csv",
                                                               "copy_errors.csv", "presentations.csv"};

std::string CsvField(std::string_view text);
// A cell of text from the record: malformed UTF-8 and NUL bytes become U+FFFD, and a cell that a
// spreadsheet would take for a formula (it begins with =, +, -, @, a tab or a carriage return)
// gets a leading single quote and is quoted.
std::string CsvTextField(std::string_view text);
std::string CsvLine(const std::vector<std::string> &fields);

struct CsvExport {
    std::vector<std::filesystem::path> Written;
    std::string Error;      // empty when every file was written or the export was cancelled
    bool Cancelled = false; // the progress said stop: no file was written
    bool ok() const { return Error.empty() && !Cancelled; }
};

// Told the rows written so far and the rows of the whole export, now and then (from any thread
// the export runs on); false cancels it.
using CsvProgress = std::function<bool(int64_t done, int64_t total)>;

CsvExport ExportRecordCsv(RecordStore &store, const std::filesystem::path &folder, const CsvProgress &progress = {});

} // namespace zorv

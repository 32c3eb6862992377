// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record as CSV, one file per table (RFC 4180: fields with a comma, a quote, a line end or
// blanks at either end are quoted, quotes doubled; lines end with CR LF; UTF-8). The first line
// names the columns in English words ("Time", "Character sent", "Reaction time (ms)" ...).
//
//   CsvField(text), CsvLine(fields)            the quoting
//   CsvTextField(text)                         a text cell as a spreadsheet must take it: as text
//   ExportRecordCsv(store, folder)            -> the files written, or the first error
//   CsvExportFiles                             the names ExportRecordCsv writes
//
// Times are given twice: as local date and time, and as UTC milliseconds for programs. Each file is
// written beside its final name and renamed over it, so a full disk never leaves half a file.
#include <array>
#include <filesystem>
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
    std::string Error; // empty when every file was written
    bool ok() const { return Error.empty(); }
};

CsvExport ExportRecordCsv(RecordStore &store, const std::filesystem::path &folder);

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/csv_export.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorv {
namespace {

namespace fs = std::filesystem;

const std::string LocalTime(const char *column) {
    return std::string("strftime('%Y-%m-%d %H:%M:%f', ") + column + " / 1000.0, 'unixepoch', 'localtime')";
}

std::string AttemptWords() {
    return "CASE attempt WHEN 0 THEN 'first' WHEN 1 THEN 'after repeat' ELSE 'after correction' END";
}

// The query of each file of CsvExportFiles, in that order.
std::array<std::string, 5> ExportQueries() {
    return {
        "SELECT " + LocalTime("when_ms") + " AS time, when_ms, course, lesson, exercise, speed, asked, answered, "
            "correct, " + AttemptWords() + " AS attempt, reaction_ms FROM answers ORDER BY id",
        "SELECT " + LocalTime("when_ms") + " AS time, when_ms, run_key, course, lesson, speed_set, real_speed, "
            "group_count, spacing, sent, ended_by_itself FROM group_runs ORDER BY id",
        "SELECT " + LocalTime("when_ms") + " AS time, when_ms, id AS check_id, run_key, copy_text, right_count, "
            "wrong_count, missing_count, extra_count, round(percent_right, 1) AS percent_right "
            "FROM copy_checks ORDER BY id",
        "SELECT e.check_id, c.run_key, e.ch AS character, e.errors FROM copy_errors e "
            "JOIN copy_checks c ON c.id = e.check_id ORDER BY e.rowid",
        "SELECT " + LocalTime("when_ms") + " AS time, when_ms, course, lesson, characters FROM presentations "
            "ORDER BY id",
    };
}

bool WriteAll(int fd, const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string ErrorText(const fs::path &file, int error) {
    return file.string() + ": " + std::strerror(error);
}

// Writes `bytes` to `file` through a temporary file beside it.
std::string WriteFileAtomically(const fs::path &file, const std::string &bytes) {
    std::string temp = file.string() + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return ErrorText(file, errno);
    bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return ErrorText(file, error);
    }
    return {};
}

} // namespace

std::string CsvField(std::string_view text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '\t' ||
                                          text.back() == '\t'));
    if (!quote)
        return std::string(text);
    std::string field = "\"";
    for (char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + '"';
}

std::string CsvLine(const std::vector<std::string> &fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += ',';
        line += CsvField(fields[i]);
    }
    return line + "\r\n";
}

CsvExport ExportRecordCsv(RecordStore &store, const fs::path &folder) {
    CsvExport result;
    const auto queries = ExportQueries();
    for (std::size_t t = 0; t < CsvExportFiles.size(); ++t) {
        const fs::path file = folder / CsvExportFiles[t];
        SqliteStatement query;
        SqliteResult r = query.Prepare(store.Db(), queries[t]);
        if (!r.ok()) {
            result.Error = store.File().string() + ": " + r.text;
            return result;
        }
        std::vector<std::string> fields(static_cast<std::size_t>(query.ColumnCount()));
        for (int c = 0; c < query.ColumnCount(); ++c)
            fields[static_cast<std::size_t>(c)] = query.ColumnName(c);
        std::string bytes = CsvLine(fields);
        while ((r = query.Step()).code == SQLITE_ROW) {
            for (int c = 0; c < query.ColumnCount(); ++c)
                fields[static_cast<std::size_t>(c)] = query.String(c);
            bytes += CsvLine(fields);
        }
        if (!r.ok()) {
            result.Error = store.File().string() + ": " + r.text;
            return result;
        }
        if (std::string error = WriteFileAtomically(file, bytes); !error.empty()) {
            result.Error = error;
            return result;
        }
        result.Written.push_back(file);
    }
    return result;
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/csv_export.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "content/code_page.h"
#include "content/program_texts.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

const std::string LocalTime(const char *column) {
    return std::string("strftime('%Y-%m-%d %H:%M:%f', ") + column + " / 1000.0, 'unixepoch', 'localtime')";
}

std::string AttemptWords() {
    return "CASE attempt WHEN 0 THEN 'first' WHEN 1 THEN 'after repeat' ELSE 'after correction' END";
}

// What each file of CsvExportFiles holds, in that order: the headers a reader of the file sees (in
// words, so a spreadsheet needs no key to the columns) and the query whose columns they name.
struct ExportTable {
    std::vector<std::string> headers;
    std::string query;
};

std::array<ExportTable, 5> ExportTables() {
    const std::string time = LocalTime("when_ms") + ", when_ms";
    return {{
        {{"Time", "Time (UTC ms)", "Course", "Lesson", "Exercise", "Speed (characters per minute)",
          "Character sent", "Character answered", "Right (1) or wrong (0)", "Attempt", "Reaction time (ms)"},
         "SELECT " + time + ", course, lesson, exercise, speed, asked, answered, correct, " + AttemptWords() +
             ", reaction_ms FROM answers ORDER BY id"},
        {{"Time", "Time (UTC ms)", "Run", "Course", "Lesson", "Speed set (characters per minute)",
          "Real speed (characters per minute)", "Groups", "Spacing (tenths)", "Characters sent",
          "Ended by itself (1) or stopped (0)"},
         "SELECT " + time + ", run_key, course, lesson, speed_set, real_speed, group_count, spacing, sent, "
             "ended_by_itself FROM group_runs ORDER BY id"},
        {{"Time", "Time (UTC ms)", "Check", "Run", "Copy", "Right", "Wrong", "Missed", "Extra", "% right"},
         "SELECT " + time + ", id, run_key, copy_text, right_count, wrong_count, missing_count, extra_count, "
             "round(percent_right, 1) FROM copy_checks ORDER BY id"},
        {{"Check", "Run", "Character", "Errors"},
         "SELECT e.check_id, c.run_key, e.ch, e.errors FROM copy_errors e JOIN copy_checks c ON c.id = e.check_id "
         "ORDER BY e.rowid"},
        {{"Time", "Time (UTC ms)", "Course", "Lesson", "Characters presented"},
         "SELECT " + time + ", course, lesson, characters FROM presentations ORDER BY id"},
    }};
}

// Valid UTF-8 with every malformed sequence and every NUL byte replaced by U+FFFD: a reader that
// stops at a NUL or rejects the file for one bad byte would lose the rest.
std::string CleanUtf8(std::string_view bytes) {
    Text text = Utf8Decode(bytes);
    std::replace(text.begin(), text.end(), U'\0', U'\uFFFD');
    return Utf8Encode(text);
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
    return file.string() + ": " + SystemErrorText(error);
}

// Writes `bytes` to a temporary file beside `file`; its name, or empty with `error` set.
std::string WriteTemporary(const fs::path &file, const std::string &bytes, std::string &error) {
    std::string temp = file.string() + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = ErrorText(file, errno);
        return {};
    }
    bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = ErrorText(file, code);
        return {};
    }
    return temp;
}

// The temporary files of an export; those not renamed go when it ends.
struct Temporaries {
    std::vector<std::string> names;
    ~Temporaries() {
        for (const std::string &name : names)
            if (!name.empty())
                ::unlink(name.c_str());
    }
};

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

std::string CsvTextField(std::string_view text) {
    std::string clean = CleanUtf8(text);
    if (clean.empty() || !std::strchr("=+-@\t\r", clean.front()))
        return CsvField(clean);
    // OWASP's advice against formula injection: a leading quote makes the cell text in every
    // spreadsheet, and the field is quoted so the quote is not taken for the CSV's own.
    std::string field = "\"'";
    for (char c : clean) {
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

CsvExport ExportRecordCsv(RecordStore &store, const fs::path &folder, const CsvProgress &progress) {
    CsvExport result;
    const auto tables = ExportTables();
    auto failed = [&](const SqliteResult &r) {
        result.Error = store.File().string() + ": " + r.text;
        return result;
    };
    // The rows of every file, so the progress runs once from 0 to the whole.
    int64_t total = 0, done = 0;
    if (progress) {
        for (const char *table : {"answers", "group_runs", "copy_checks", "copy_errors", "presentations"}) {
            SqliteStatement count;
            SqliteResult r = count.Prepare(store.Db(), std::string("SELECT count(*) FROM ") + table);
            if (!r.ok())
                return failed(r);
            if ((r = count.Step()).code == SQLITE_ROW)
                total += count.Int(0);
            else if (!r.ok())
                return failed(r);
        }
        if (!progress(0, total)) {
            result.Cancelled = true;
            return result;
        }
    }
    // Every file is written beside its name first and renamed only when all are whole: a
    // failure or a cancel midway replaces none of the files of an export before.
    Temporaries temps;
    for (std::size_t t = 0; t < CsvExportFiles.size(); ++t) {
        const fs::path file = folder / CsvExportFiles[t];
        SqliteStatement query;
        SqliteResult r = query.Prepare(store.Db(), tables[t].query);
        if (!r.ok())
            return failed(r);
        std::string bytes = CsvLine(tables[t].headers);
        const int columns = query.ColumnCount();
        while ((r = query.Step()).code == SQLITE_ROW) {
            // Numbers are written as they are (a negative one is no formula); everything else is
            // text the learner may have typed.
            for (int c = 0; c < columns; ++c) {
                if (c)
                    bytes += ',';
                bytes += query.IsNumber(c) ? query.String(c) : CsvTextField(query.String(c));
            }
            bytes += "\r\n";
            if (progress && ++done % 4096 == 0 && !progress(done, total)) {
                result.Cancelled = true;
                return result;
            }
        }
        if (!r.ok())
            return failed(r);
        temps.names.push_back(WriteTemporary(file, bytes, result.Error));
        if (!result.Error.empty())
            return result;
    }
    if (progress && !progress(total, total)) {
        result.Cancelled = true;
        return result;
    }
    for (std::size_t t = 0; t < CsvExportFiles.size(); ++t) {
        const fs::path file = folder / CsvExportFiles[t];
        if (::rename(temps.names[t].c_str(), file.c_str()) != 0) {
            result.Error = ErrorText(file, errno);
            return result;
        }
        temps.names[t].clear();
        result.Written.push_back(file);
    }
    return result;
}

} // namespace zorv

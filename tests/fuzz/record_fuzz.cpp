// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of the answer record on a record of any content: the store (opening for reading and
// for writing, every entry, the recent results), the statistics, the review schedule, the CSV
// export, the copy check and the import of a record from another computer.
// The first byte chooses what the rest is:
//   0  the bytes of the record file itself;
//   1  rows of any values in the record's tables (texts with NUL bytes and malformed UTF-8,
//      numbers of any size, NULLs), written past the store;
//   2  patches on a real record: a length to cut it to, then (offset, byte) pairs.
// Properties: nothing crashes; rows written are read back; a damaged record is kept byte for byte
// and a new one started; every CSV file is valid UTF-8 without NUL and no cell begins as a formula;
// the copy check's counts add up; an import of the file is refused with the learner's record as it
// was, or adds the entries it counts, and nothing the second time.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "content/code_page.h"
#include "fuzz_support.h"
#include "record/copy_check.h"
#include "record/csv_export.h"
#include "record/record_stats.h"
#include "record/record_store.h"
#include "record/record_transfer.h"
#include "record/review_schedule.h"

using namespace zorv;
namespace fs = std::filesystem;

namespace {

struct Reader {
    std::string_view bytes;
    std::size_t at = 0;
    bool more() const { return at < bytes.size(); }
    uint8_t byte() { return more() ? static_cast<uint8_t>(bytes[at++]) : 0; }
    int64_t number() {
        // Small values most of the time, any 64-bit value now and then.
        const uint8_t kind = byte();
        if (kind < 200)
            return static_cast<int64_t>(kind) - 100;
        int64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | byte();
        return v;
    }
    std::string text() {
        const std::size_t n = std::min<std::size_t>(byte() % 48, bytes.size() - std::min(at, bytes.size()));
        std::string t(bytes.substr(at, n));
        at += n;
        return t;
    }
};

// Splits CSV text into its records' fields (RFC 4180 quoting).
std::vector<std::string> CsvFields(const std::string &csv) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false, inQuotes = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (inQuotes) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty() && !quoted) {
            inQuotes = quoted = true;
        } else if (c == ',' || (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n')) {
            fields.push_back(field);
            field.clear();
            quoted = false;
            if (c == '\r')
                ++i;
        } else {
            field += c;
        }
    }
    fuzz::Check(!inQuotes && field.empty(), "every CSV record ends with CR LF");
    return fields;
}

bool IsNumber(const std::string &field) {
    if (field.empty())
        return false;
    char *end = nullptr;
    std::strtod(field.c_str(), &end);
    return end == field.c_str() + field.size();
}

void CheckExport(RecordStore &store) {
    const fs::path out = fuzz::ScratchFolder() / "csv";
    fs::create_directories(out);
    const CsvExport result = ExportRecordCsv(store, out);
    if (!result.ok())
        return; // a record that cannot be read all through says so; nothing to look at
    for (const fs::path &file : result.Written) {
        const std::string csv = fuzz::ReadBytes(file);
        fuzz::Check(csv.find('\0') == std::string::npos, "no NUL byte in the CSV");
        fuzz::Check(Utf8Encode(Utf8Decode(csv)) == csv, "the CSV is valid UTF-8");
        for (const std::string &field : CsvFields(csv))
            fuzz::Check(field.empty() || !std::strchr("=+-@\t\r", field[0]) || (field[0] == '-' && IsNumber(field)),
                        "no cell begins as a formula");
    }
}

void CheckCopy(const Text &sent, const Text &copy) {
    const CopyAlignment a = AlignCopy(sent, copy);
    int blanks = 0;
    for (char32_t c : sent)
        blanks += CopyFold(c) == 0;
    fuzz::Check(a.SentCount == static_cast<int>(sent.size()) - blanks, "every sent character is counted");
    fuzz::Check(a.Right + a.Wrong + a.Missing == a.SentCount, "each sent character is right, wrong or missed");
    fuzz::Check(a.SentMarks.size() == static_cast<std::size_t>(a.SentCount), "one mark per sent character");
    fuzz::Check(a.Pairs.size() == static_cast<std::size_t>(a.SentCount + a.Extra), "one pair per position");
    fuzz::Check(a.PercentRight >= 0 && a.PercentRight <= 100, "the share right is a percentage");
    const CopyCheckEntry entry = CopyCheckFor(a, copy, 1, 1);
    int errors = 0;
    for (const auto &[ch, count] : entry.ErrorsPerChar)
        errors += count;
    fuzz::Check(errors == a.Wrong + a.Missing, "the errors per character add up");
}

// Everything the program reads from a record, with the copy check over every run and copy in it.
void ReadEverything(RecordStore &store) {
    std::string error;
    const std::vector<RecordEntry> entries = store.ReadAll(&error);
    store.LoadRecentResults();
    std::map<std::string, Text> courses{{"Russian", U"етаинмсд"}};
    std::map<int64_t, Text> sent;
    for (const RecordEntry &entry : entries) {
        if (const auto *a = std::get_if<AnswerEntry>(&entry))
            courses[a->Course] += a->Asked;
        else if (const auto *g = std::get_if<GroupRunEntry>(&entry))
            sent[g->RunKey] = g->Sent;
        else if (const auto *c = std::get_if<CopyCheckEntry>(&entry))
            CheckCopy(sent[c->RunKey], c->Copy);
    }
    for (const auto &[course, taught] : courses) {
        ReadCourseStats(store, course, taught, 1'700'000'000'000);
        ReviewSchedule(ReadReviewAnswers(store, course), LocalDayNumber(1'700'000'000'000));
    }
    ReadReviewTrackers(store);
    CheckExport(store);
}

// The file imported into a learner's record of two entries.
void ImportInto(std::string_view bytes) {
    const fs::path source = fuzz::ScratchFolder() / "import.sqlite";
    const fs::path record = fuzz::ScratchFolder() / "learner" / "record.sqlite";
    fuzz::WriteBytes(source, bytes);
    {
        RecordOpen open = RecordStore::OpenForWriting(record, 0);
        fuzz::Check(open.Store != nullptr, "a learner's record is made");
        open.Store->Append(std::vector<RecordEntry>{
            AnswerEntry{1'700'000'000'000, "Russian", 1, 2, 60, U'е', U'т', false, AnswerTry::First, 300},
            PresentationEntry{1'700'000'000'500, "Russian", 1, U"етаи"}});
    }
    auto entries = [&] {
        RecordOpen open = RecordStore::OpenForReading(record, 0);
        return open.Store ? open.Store->ReadAll() : std::vector<RecordEntry>{};
    };
    const std::vector<RecordEntry> before = entries();
    const TransferResult first = ImportRecord(record, source, 0);
    const std::vector<RecordEntry> after = entries();
    fuzz::Check(fuzz::ReadBytes(source) == bytes, "the file imported is left as it was");
    if (!first.ok()) {
        fuzz::Check(after == before, "a refused import leaves the record as it was");
        return;
    }
    fuzz::Check(after.size() == before.size() + static_cast<std::size_t>(first.Count.Total()),
                "an import adds the entries it counts");
    fuzz::Check(ImportRecord(record, source, 0).Count.Total() == 0, "the same file twice adds nothing");
}

void FromFile(std::string_view bytes) {
    ImportInto(bytes);
    const fs::path file = fuzz::ScratchFolder() / "record.sqlite";
    fuzz::WriteBytes(file, bytes);
    if (RecordOpen open = RecordStore::OpenForReading(file, 0); open.Store)
        ReadEverything(*open.Store);
    RecordOpen open = RecordStore::OpenForWriting(file, 0);
    if (!open.KeptAs.empty())
        fuzz::Check(fuzz::ReadBytes(open.KeptAs) == bytes, "a damaged record is kept as it was");
    if (open.Store) {
        open.Store->Append(std::vector<RecordEntry>{PresentationEntry{1, "Russian", 1, U"е"}});
        ReadEverything(*open.Store);
    }
}

void FromRows(Reader in) {
    const fs::path file = fuzz::ScratchFolder() / "record.sqlite";
    RecordOpen open = RecordStore::OpenForWriting(file, 0);
    fuzz::Check(open.Store != nullptr, "a new record is made");
    SqliteDb &db = open.Store->Db();
    db.Exec("PRAGMA synchronous = OFF");
    static const char *const inserts[] = {
        "INSERT INTO answers(when_ms, course, lesson, exercise, speed, asked, answered, correct, attempt, "
        "reaction_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
        "INSERT INTO group_runs(run_key, when_ms, course, lesson, speed_set, real_speed, group_count, spacing, "
        "sent, ended_by_itself) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
        "INSERT INTO copy_checks(run_key, when_ms, copy_text, right_count, wrong_count, missing_count, "
        "extra_count, percent_right) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        "INSERT INTO copy_errors(check_id, ch, errors) VALUES(?1, ?2, ?3)",
        "INSERT INTO presentations(when_ms, course, lesson, characters) VALUES(?1, ?2, ?3, ?4)",
    };
    static const int columns[] = {10, 10, 8, 3, 4};
    std::size_t written = 0;
    for (int row = 0; row < 64 && in.more(); ++row) {
        const int table = in.byte() % 5;
        SqliteStatement insert;
        fuzz::Check(insert.Prepare(db, inserts[table]).ok(), "the insert is prepared");
        for (int c = 1; c <= columns[table]; ++c) {
            switch (in.byte() % 4) {
            case 0:
                insert.Bind(c, in.number());
                break;
            case 1:
                insert.Bind(c, static_cast<double>(in.number()) / 7.0);
                break;
            case 2:
                insert.Bind(c, std::string_view(in.text()));
                break;
            default:
                insert.BindNull(c);
            }
        }
        if (insert.Step().ok() && table != 3)
            ++written;
    }
    std::string error;
    const std::size_t read = open.Store->ReadAll(&error).size();
    fuzz::Check(!error.empty() || read == written, "every row written is read back");
    ReadEverything(*open.Store);
}

void FromPatches(Reader in) {
    const fs::path file = fuzz::ScratchFolder() / "record.sqlite";
    {
        RecordOpen open = RecordStore::OpenForWriting(file, 0);
        fuzz::Check(open.Store != nullptr, "a new record is made");
        open.Store->Db().Exec("PRAGMA synchronous = OFF");
        std::vector<RecordEntry> entries;
        for (int i = 0; i < 40; ++i)
            entries.push_back(AnswerEntry{1'700'000'000'000 + i * 3'600'000, i % 3 ? "Russian" : "German", 1 + i % 4,
                                          2 + i % 2, 60, U"етаи"[i % 4], U"етаи"[(i * 7) % 4], i % 3 != 0,
                                          AnswerTry::First, 300 + i});
        entries.push_back(GroupRunEntry{7, 1'700'000'100'000, "Russian", 4, 60, 58, 2, 15, U"етаиеинмтс", true});
        entries.push_back(CopyCheckEntry{7, 1'700'000'200'000, U"ета иеи мтс", 7, 1, 2, 1, 63.6, {{U'и', 2}}});
        entries.push_back(PresentationEntry{1'700'000'300'000, "Russian", 1, U"етаи"});
        fuzz::Check(open.Store->Append(entries).ok(), "the record takes its entries");
    }
    std::string bytes = fuzz::ReadBytes(file);
    const std::size_t cut = (static_cast<std::size_t>(in.byte()) << 8 | in.byte()) * 4;
    if (cut > 0 && cut < bytes.size())
        bytes.resize(cut);
    while (in.more() && !bytes.empty()) {
        const std::size_t at = (static_cast<std::size_t>(in.byte()) << 8 | in.byte()) % bytes.size();
        bytes[at] = static_cast<char>(in.byte());
    }
    FromFile(bytes);
}

} // namespace

// Each input makes a record, and SQLite syncs every transaction to the disk: in memory a run takes
// milliseconds instead of a disk's sync, which under load can outlast the run's time limit.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec))
        ::setenv("TMPDIR", "/dev/shm", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(fuzz::ScratchFolder(), ec))
        fs::remove_all(entry.path(), ec);
    const Reader in{fuzz::AsText(data + 1, size - 1)};
    switch (data[0] % 3) {
    case 0:
        FromFile(in.bytes);
        break;
    case 1:
        FromRows(in);
        break;
    default:
        FromPatches(in);
    }
    return 0;
}

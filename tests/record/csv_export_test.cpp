// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/csv_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "record_fixture.h"
#include "temp_dir.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

TEST(CsvExport, FieldsAreQuotedOnlyWhenTheyMustBe) {
    struct Case {
        const char *text, *field;
    };
    // A comma, a quote, a line break or a blank at either end brings the quotes, and a quote
    // inside is doubled. A lone "=" stays bare here, since the guard against formulas belongs to
    // CsvTextField.
    const Case cases[] = {
        {"abc", "abc"},           {"", ""},
        {"a,b", "\"a,b\""},       {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""}, {"cr\r", "\"cr\r\""},
        {" lead", "\" lead\""},   {"trail ", "\"trail \""},
        {"ж,ё", "\"ж,ё\""},       {"=", "="},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CsvField(c.text), c.field) << c.text;
    // The empty last field still gets its comma before it, and the line ends in CR LF.
    EXPECT_EQ(CsvLine({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

TEST(CsvExport, OneFilePerTableWithAHeaderAndEveryRow) {
    // Declared before the store, so the folder object outlives it: locals are destroyed in reverse
    // order.
    test::TempDir dir;
    auto store = RecordStore::OpenForWriting(dir / "record.sqlite").Store;
    // Comma and quote as the characters themselves, and in the course name, put the quoting to
    // work in three columns of one row. The reaction time of -1 means none was taken.
    AnswerEntry answer = test::Answer(U',', U'"', 1'700'000'000'000, -1, "Deutsch, \"alt\"");
    answer.Try = AnswerTry::AfterRepeat;
    CopyCheckEntry check{5, 1'700'000'200'000, U"abc,\"de\"\nfg", 3, 1, 0, 2, 75.0, {{U'ж', 2}}};
    std::vector<RecordEntry> entries = {answer, test::Answer(U'а', U'а'), test::GroupRun(5, 60), check,
                                        PresentationEntry{1'700'000'300'000, "Russian", 1, U"етаи"}};
    ASSERT_TRUE(store->Append(entries).ok());
    // The export does not create its folder; without this line it would end in an error, as the
    // test with the folder "missing" shows.
    fs::create_directories(dir / "out");

    CsvExport result = ExportRecordCsv(*store, dir / "out");
    ASSERT_TRUE(result.ok()) << result.Error;
    ASSERT_EQ(result.Written.size(), CsvExportFiles.size());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 5); // no temporary files

    const std::string answers = dir.read("out/answers.csv");
    EXPECT_EQ(answers.substr(0, answers.find("\r\n")),
              "Time,Time (UTC ms),Course,Lesson,Exercise,Speed (characters per minute),Character sent,"
              "Character answered,Right (1) or wrong (0),Attempt,Reaction time (ms)");
    // The reaction time of -1 comes out as an empty field, so the row ends in a comma. The search
    // starts after the first column, whose text is not compared.
    EXPECT_NE(answers.find(",1700000000000,\"Deutsch, \"\"alt\"\"\",3,3,60,\",\",\"\"\"\",0,after repeat,\r\n"),
              std::string::npos)
        << answers;
    EXPECT_NE(answers.find(",Russian,3,3,60,а,а,1,first,700\r\n"), std::string::npos) << answers;
    // The header and two answers. Counting line breaks works for this file because no field in it
    // contains one; the typed copy in copy_checks.csv does.
    EXPECT_EQ(std::count(answers.begin(), answers.end(), '\n'), 3);

    const std::string checks = dir.read("out/copy_checks.csv");
    EXPECT_NE(checks.find(",5,\"abc,\"\"de\"\"\nfg\",3,1,0,2,75.0\r\n"), std::string::npos) << checks;
    EXPECT_NE(dir.read("out/copy_errors.csv").find("1,5,ж,2\r\n"), std::string::npos);
    EXPECT_NE(dir.read("out/group_runs.csv").find(",5,Russian,4,60,60,10,15,етаиеинмтс,1\r\n"), std::string::npos);
    EXPECT_NE(dir.read("out/presentations.csv").find(",1700000300000,Russian,1,етаи\r\n"), std::string::npos);
}

// Fault: a typed copy "=HYPERLINK(...)" reached a spreadsheet as a formula, and NUL bytes and
// malformed UTF-8 went into the file as they were.
TEST(CsvExport, FormulaInjectionAndInvalidBytesAreWrittenAsPlainText) {
    // std::string instead of const char *, because two of the texts contain a NUL, where a C
    // string would end.
    struct Case {
        std::string text, field;
    };
    // An apostrophe goes before a first character of =, +, -, @, tab or CR, and such a field is
    // quoted. NUL and each malformed byte become U+FFFD (EF BF BD): "x\xFF\xC3(y" gets two, and
    // the "(" after the broken sequence survives. In "\0=" the "=" is not first, so no apostrophe
    // is added. The literal before "b" is split because a hex escape would take in the b as
    // another digit.
    const Case cases[] = {
        {"=1+2", "\"'=1+2\""},
        {"+SUM(A1)", "\"'+SUM(A1)\""},
        {"-2+3", "\"'-2+3\""},
        {"@cmd", "\"'@cmd\""},
        {"\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\""},
        {"=\"a\",b", "\"'=\"\"a\"\",b\""},
        {"a=b", "a=b"},
        {"", ""},
        {std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},
        {"x\xFF\xC3(y", "x\xEF\xBF\xBD\xEF\xBF\xBD(y"},
        {std::string("\0=", 2), "\xEF\xBF\xBD="},
        {"\xC3\xA9=", "\xC3\xA9="},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CsvTextField(c.text), c.field) << c.text;

    // Through the export: the typed copy and a character are text; numbers stay numbers.
    test::TempDir dir;
    auto store = RecordStore::OpenForWriting(dir / "record.sqlite").Store;
    CopyCheckEntry check{5, 1'700'000'200'000, U"=HYPERLINK(\"x\")", 0, 0, 5, 12, 0.0, {{U'-', 1}}};
    ASSERT_TRUE(store->Append(std::vector<RecordEntry>{test::GroupRun(5, 60), check}).ok());
    // Written by SQL to get raw bytes into the column: A, NUL, B and a lone continuation byte,
    // which the cast to TEXT keeps as they are. The negative speed is there to show that a number
    // starting with "-" gets no apostrophe.
    ASSERT_EQ(store->Db().Exec("UPDATE group_runs SET sent = CAST(x'41004290' AS TEXT), real_speed = -4").code, 0);
    fs::create_directories(dir / "out");
    ASSERT_TRUE(ExportRecordCsv(*store, dir / "out").ok());
    EXPECT_NE(dir.read("out/copy_checks.csv").find(",5,\"'=HYPERLINK(\"\"x\"\")\",0,0,5,12,0.0\r\n"), std::string::npos)
        << dir.read("out/copy_checks.csv");
    // The same "-" as a character is text and does get the apostrophe, unlike the -4 in
    // group_runs.csv.
    EXPECT_NE(dir.read("out/copy_errors.csv").find("1,5,\"'-\",1\r\n"), std::string::npos) << dir.read("out/copy_errors.csv");
    const std::string runs = dir.read("out/group_runs.csv");
    EXPECT_NE(runs.find(",-4,10,15,A\xEF\xBF\xBD" "B\xEF\xBF\xBD,1\r\n"), std::string::npos) << runs;
    EXPECT_EQ(runs.find('\0'), std::string::npos);
}

TEST(CsvExport, AFolderThatCannotBeWrittenIsAnErrorNamingTheFile) {
    test::TempDir dir;
    auto store = RecordStore::OpenForWriting(dir / "record.sqlite").Store;
    CsvExport result = ExportRecordCsv(*store, dir / "missing");
    EXPECT_FALSE(result.ok());
    // The error carries the full path of answers.csv, so the user can see where writing failed.
    EXPECT_NE(result.Error.find((dir / "missing/answers.csv").string()), std::string::npos) << result.Error;
    EXPECT_TRUE(result.Written.empty());
}

// The export runs with a progress bar and Cancel: the progress climbs to the whole, and a cancel at
// any point, the last included, leaves the files of an earlier export as they were and no
// temporary file behind.
TEST(CsvExport, ProgressReachesTheWholeAndACancelReplacesNoFile) {
    test::TempDir dir;
    auto store = RecordStore::OpenForWriting(dir / "record.sqlite").Store;
    std::vector<RecordEntry> entries;
    // Enough rows for the progress to be told between start and end as well. Together with the
    // group run they make the total of 10001.
    for (int i = 0; i < 10000; ++i)
        entries.push_back(test::Answer(U'а', i % 3 ? U'а' : U'б', 1'700'000'000'000 + i));
    entries.push_back(test::GroupRun(5, 60));
    ASSERT_TRUE(store->Append(entries).ok());
    fs::create_directories(dir / "out");
    dir.write("out/answers.csv", "earlier");

    std::vector<std::pair<int64_t, int64_t>> told;
    CsvExport whole = ExportRecordCsv(*store, dir / "out", [&](int64_t done, int64_t total) {
        told.emplace_back(done, total);
        return true;
    });
    ASSERT_TRUE(whole.ok()) << whole.Error;
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told.front(), (std::pair<int64_t, int64_t>{0, 10001}));
    EXPECT_EQ(told.back(), (std::pair<int64_t, int64_t>{10001, 10001}));
    // Pairs compare by their first number first, so sorted means that the rows done never go back.
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    const std::string exported = dir.read("out/answers.csv");

    // Cancels at the first call, the second and the last. The last one comes when all 10001 rows
    // are done, so the finished files may replace the old ones only after that call has returned
    // true.
    for (std::size_t stopAt : {std::size_t{0}, std::size_t{1}, told.size() - 1}) {
        SCOPED_TRACE(stopAt);
        dir.write("out/answers.csv", "earlier");
        std::size_t calls = 0;
        // The callback returns true stopAt times and then false: with 0 the very first call
        // cancels.
        CsvExport cancelled = ExportRecordCsv(*store, dir / "out", [&](int64_t, int64_t) { return calls++ < stopAt; });
        EXPECT_TRUE(cancelled.Cancelled);
        EXPECT_FALSE(cancelled.ok());
        EXPECT_TRUE(cancelled.Written.empty());
        EXPECT_EQ(dir.read("out/answers.csv"), "earlier");
        // The five files of the whole export above are still there, and a leftover temporary file
        // would make six.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 5);
    }
    // Shows that the uncancelled export did replace the file; otherwise finding "earlier" after a
    // cancel would prove nothing.
    EXPECT_NE(exported, "earlier");
}

} // namespace
} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/csv_export.h"

#include <gtest/gtest.h>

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
    const Case cases[] = {
        {"abc", "abc"},           {"", ""},
        {"a,b", "\"a,b\""},       {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""}, {"cr\r", "\"cr\r\""},
        {" lead", "\" lead\""},   {"trail ", "\"trail \""},
        {"ж,ё", "\"ж,ё\""},       {"=", "="},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CsvField(c.text), c.field) << c.text;
    EXPECT_EQ(CsvLine({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

TEST(CsvExport, OneFilePerTableWithAHeaderAndEveryRow) {
    test::TempDir dir;
    auto store = RecordStore::OpenForWriting(dir / "record.sqlite").Store;
    AnswerEntry answer = test::Answer(U',', U'"', 1'700'000'000'000, -1, "Deutsch, \"alt\"");
    answer.Try = AnswerTry::AfterRepeat;
    CopyCheckEntry check{5, 1'700'000'200'000, U"abc,\"de\"\nfg", 3, 1, 0, 2, 75.0, {{U'ж', 2}}};
    std::vector<RecordEntry> entries = {answer, test::Answer(U'а', U'а'), test::GroupRun(5, 60), check,
                                        PresentationEntry{1'700'000'300'000, "Russian", 1, U"етаи"}};
    ASSERT_TRUE(store->Append(entries).ok());
    fs::create_directories(dir / "out");

    CsvExport result = ExportRecordCsv(*store, dir / "out");
    ASSERT_TRUE(result.ok()) << result.Error;
    ASSERT_EQ(result.Written.size(), CsvExportFiles.size());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 5); // no temporary files

    const std::string answers = dir.read("out/answers.csv");
    EXPECT_EQ(answers.substr(0, answers.find("\r\n")),
              "time,when_ms,course,lesson,exercise,speed,asked,answered,correct,attempt,reaction_ms");
    EXPECT_NE(answers.find(",1700000000000,\"Deutsch, \"\"alt\"\"\",3,3,60,\",\",\"\"\"\",0,after repeat,\r\n"),
              std::string::npos)
        << answers;
    EXPECT_NE(answers.find(",Russian,3,3,60,а,а,1,first,700\r\n"), std::string::npos) << answers;
    EXPECT_EQ(std::count(answers.begin(), answers.end(), '\n'), 3);

    const std::string checks = dir.read("out/copy_checks.csv");
    EXPECT_NE(checks.find(",5,\"abc,\"\"de\"\"\nfg\",3,1,0,2,75.0\r\n"), std::string::npos) << checks;
    EXPECT_NE(dir.read("out/copy_errors.csv").find("1,5,ж,2\r\n"), std::string::npos);
    EXPECT_NE(dir.read("out/group_runs.csv").find(",5,Russian,4,60,60,10,15,етаиеинмтс,1\r\n"), std::string::npos);
    EXPECT_NE(dir.read("out/presentations.csv").find(",1700000300000,Russian,1,етаи\r\n"), std::string::npos);
}

TEST(CsvExport, AFolderThatCannotBeWrittenIsAnErrorNamingTheFile) {
    test::TempDir dir;
    auto store = RecordStore::OpenForWriting(dir / "record.sqlite").Store;
    CsvExport result = ExportRecordCsv(*store, dir / "missing");
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.Error.find((dir / "missing/answers.csv").string()), std::string::npos) << result.Error;
    EXPECT_TRUE(result.Written.empty());
}

} // namespace
} // namespace zorv

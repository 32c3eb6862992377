// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/stats_form.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <gtest/gtest.h>

#include <filesystem>

#include "record/csv_export.h"
#include "record/record_writer.h"
#include "shell/message_box.h"
#include "temp_dir.h"

// Failures show the texts, not their bytes.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace zorv {
namespace {

namespace fs = std::filesystem;

constexpr int64_t Day = 24LL * 3600 * 1000;
constexpr int64_t Now = 1'715'000'000'000; // a fixed "now"

AnswerEntry Answer(char32_t asked, char32_t answered, int64_t when, int reaction) {
    AnswerEntry a;
    a.WhenMs = when;
    a.Course = "Russian";
    a.Lesson = 2;
    a.Exercise = 3;
    a.Speed = 60;
    a.Asked = asked;
    a.Answered = answered;
    a.Right = asked == answered;
    a.ReactionMs = reaction;
    return a;
}

QString Cell(const QTableWidget *grid, int row, int column) {
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString("(none)");
}

std::vector<QPointF> Points(QChartView *view) {
    auto series = view->chart()->series();
    if (series.size() != 1)
        return {};
    const auto points = static_cast<QLineSeries *>(series.front())->points();
    return {points.begin(), points.end()};
}

class StatsFormTest : public ::testing::Test {
  protected:
    StatsFormTest() {
        SetMessageHook([this](const QString &text) { Messages << text; });
    }
    ~StatsFormTest() override { SetMessageHook({}); }

    StatsSource Source(const Text &taught = U"етаинмсо") {
        return {File, "Russian", taught, [] { return Now; }};
    }

    test::TempDir Dir;
    fs::path File = Dir / "zorv-mtr/record.sqlite";
    QStringList Messages;
};

// A drill of 24 items answered through the record's writer with two known mistakes: the two
// characters come first, with their accuracy and what they were taken for.
TEST_F(StatsFormTest, ADrillWithTwoMistakesPutsThoseCharactersOnTop) {
    {
        RecordWriter writer({File});
        const Text lesson = U"етаинмсо";
        for (int i = 0; i < 24; ++i) {
            const char32_t asked = lesson[static_cast<std::size_t>(i % 8)];
            char32_t answered = asked;
            if (i == 5)
                answered = U'в'; // "м" taken for "в"
            if (i == 11)
                answered = U'е'; // "и" taken for "е"
            writer.AddAnswer(Answer(asked, answered, Now - 1000 + i, 400 + 10 * i));
        }
        writer.Flush();
        ASSERT_TRUE(writer.WaitIdle());
    }
    TStatsForm form;
    ASSERT_TRUE(form.Reload(Source()));
    QTableWidget *grid = form.CharGrid;
    ASSERT_EQ(grid->rowCount(), 8);
    EXPECT_TRUE(form.StatusLabel->isHidden());
    // "и" (asked at 3, 11, 19) and "м" (5, 13, 21): one of three wrong each, so in the order taught.
    EXPECT_EQ(Cell(grid, 0, TStatsForm::CharCol), "и");
    EXPECT_EQ(Cell(grid, 0, TStatsForm::AnswersCol), "3");
    EXPECT_EQ(Cell(grid, 0, TStatsForm::RecentCol), "67 %");
    EXPECT_EQ(Cell(grid, 0, TStatsForm::AllTimeCol), "67 %");
    EXPECT_EQ(Cell(grid, 0, TStatsForm::ReactionCol), "510");
    EXPECT_EQ(Cell(grid, 0, TStatsForm::MistakenCol), "е (1)");
    EXPECT_EQ(Cell(grid, 1, TStatsForm::CharCol), "м");
    EXPECT_EQ(Cell(grid, 1, TStatsForm::MistakenCol), "в (1)");
    EXPECT_EQ(Cell(grid, 2, TStatsForm::AllTimeCol), "100 %");
    EXPECT_EQ(Cell(grid, 2, TStatsForm::MistakenCol), "");
    ASSERT_EQ(Points(form.DayChart).size(), 1u);
    EXPECT_NEAR(Points(form.DayChart)[0].y(), 100.0 * 22 / 24, 1e-9);
}

TEST_F(StatsFormTest, ColumnsSortAndTheCharacterColumnBringsBackTheWeakestFirst) {
    RecordOpen open = RecordStore::OpenForWriting(File);
    std::vector<RecordEntry> entries;
    for (int i = 0; i < 10; ++i) {
        entries.emplace_back(Answer(U'е', U'е', Now - 2 * Day + i, 300));
        entries.emplace_back(Answer(U'т', i < 5 ? U'а' : U'т', Now - 2 * Day + i, 900));
        entries.emplace_back(Answer(U'а', i < 2 ? U'т' : U'а', Now - 20 * Day + i, 600));
    }
    ASSERT_TRUE(open.Store->Append(entries).ok());
    TStatsForm form;
    form.Reload(Source(U"етаи"));
    QTableWidget *grid = form.CharGrid;
    auto column = [grid](int c) {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << Cell(grid, r, c);
        return texts.join(" ");
    };
    EXPECT_EQ(column(TStatsForm::CharCol), "т а е и");
    EXPECT_EQ(column(TStatsForm::RecentCol), "50 % – 100 % –");
    // The learner sorts by clicking a column's header.
    form.show();
    QHeaderView *header = grid->horizontalHeader();
    auto clickHeader = [header](int c) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
    };
    clickHeader(TStatsForm::ReactionCol);
    EXPECT_EQ(column(TStatsForm::CharCol), "е а т и");
    grid->sortByColumn(TStatsForm::AllTimeCol, Qt::DescendingOrder);
    EXPECT_EQ(column(TStatsForm::CharCol), "и е а т");
    clickHeader(TStatsForm::CharCol);
    if (header->sortIndicatorOrder() != Qt::AscendingOrder)
        clickHeader(TStatsForm::CharCol);
    EXPECT_EQ(column(TStatsForm::CharCol), "т а е и");
}

TEST_F(StatsFormTest, RealSpeedOfEachRunIsCharted) {
    RecordOpen open = RecordStore::OpenForWriting(File);
    std::vector<RecordEntry> runs;
    for (int i = 0; i < 5; ++i)
        runs.emplace_back(GroupRunEntry{i + 1, Now - (5 - i) * Day, "Russian", 4, 60, 50 + i, 10, 15, U"етаи", true});
    runs.emplace_back(GroupRunEntry{9, Now, "Deutsch", 4, 60, 99, 10, 15, U"etai", true});
    ASSERT_TRUE(open.Store->Append(runs).ok());
    TStatsForm form;
    form.Reload(Source());
    const std::vector<QPointF> points = Points(form.SpeedChart);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points.front().y(), 50);
    EXPECT_EQ(points.back().y(), 54);
    EXPECT_EQ(points.back().x(), static_cast<double>(Now - Day));
}

TEST_F(StatsFormTest, WithoutARecordEveryCharacterTaughtIsListedUnanswered) {
    TStatsForm form;
    EXPECT_TRUE(form.Reload(Source(U"ет@")));
    ASSERT_EQ(form.CharGrid->rowCount(), 3);
    EXPECT_EQ(Cell(form.CharGrid, 2, TStatsForm::CharCol), "<ka>");
    EXPECT_EQ(Cell(form.CharGrid, 0, TStatsForm::AllTimeCol), "–");
    EXPECT_TRUE(Points(form.DayChart).empty());
    EXPECT_FALSE(fs::exists(File)); // looking creates nothing
    EXPECT_FALSE(form.ExportBtn->isEnabled());
}

TEST_F(StatsFormTest, ARecordThatCannotBeReadIsSaidInTheWindow) {
    fs::create_directories(File.parent_path());
    Dir.write("zorv-mtr/record.sqlite", std::string(4096, 'x'));
    TStatsForm form;
    form.SetTexts(BuiltInRecordTexts(3));
    EXPECT_FALSE(form.Reload(Source()));
    EXPECT_FALSE(form.StatusLabel->isHidden());
    EXPECT_TRUE(form.StatusLabel->text().startsWith(QString::fromUtf8("Журнал ответов не читается: ")))
        << form.StatusLabel->text().toStdString();
    EXPECT_EQ(form.CharGrid->rowCount(), 0);
    EXPECT_FALSE(form.ExportBtn->isEnabled());
    EXPECT_EQ(Dir.read("zorv-mtr/record.sqlite"), std::string(4096, 'x')); // the window never repairs
}

TEST_F(StatsFormTest, ExportWritesTheFilesIntoTheFolderChosenAndAsksBeforeReplacing) {
    {
        RecordOpen open = RecordStore::OpenForWriting(File);
        std::vector<RecordEntry> entries = {Answer(U'е', U'т', Now, 500)};
        ASSERT_TRUE(open.Store->Append(entries).ok());
    }
    fs::create_directories(Dir / "out");
    TStatsForm form;
    form.Reload(Source());
    int asked = 0;
    form.ChooseExportFolder = [&] { return QString::fromStdString((Dir / "out").string()); };
    form.ConfirmReplace = [&](const QString &question) {
        ++asked;
        EXPECT_TRUE(question.contains("answers.csv")) << question.toStdString();
        return false;
    };
    form.ExportBtn->click();
    for (const char *name : CsvExportFiles)
        EXPECT_TRUE(fs::exists(Dir / "out" / name)) << name;
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], "The record was exported to " + QString::fromStdString((Dir / "out").string()) + ".");
    EXPECT_EQ(asked, 0);

    // Again into the same folder: declined, nothing is touched.
    Dir.write("out/answers.csv", "mine");
    form.ExportBtn->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Dir.read("out/answers.csv"), "mine");
    EXPECT_EQ(Messages.size(), 1);

    // Cancelled folder dialog: nothing happens.
    form.ChooseExportFolder = [] { return QString(); };
    form.ExportBtn->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Messages.size(), 1);

    // A folder that cannot take the files: said, naming the file.
    form.ChooseExportFolder = [&] { return QString::fromStdString((Dir / "gone").string()); };
    form.ExportBtn->click();
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages[1].startsWith("The record could not be exported: ")) << Messages[1].toStdString();
    EXPECT_TRUE(Messages[1].contains("answers.csv"));
}

TEST(StatsForm, CaptionsComeFromTheTexts) {
    TStatsForm form;
    form.SetTexts(BuiltInRecordTexts(2));
    EXPECT_EQ(form.windowTitle(), "Statistik");
    EXPECT_EQ(form.CharGrid->horizontalHeaderItem(TStatsForm::MistakenCol)->text(),
              QString::fromUtf8("Am häufigsten verwechselt mit"));
    EXPECT_EQ(form.CloseBtn->text(), QString::fromUtf8("Schließen"));
    EXPECT_EQ(form.DayChart->chart()->title(), "Richtige Antworten pro Tag");
}

TEST(StatsForm, TaughtSoFarJoinsTheLessonsInTheOrderTaught) {
    const Text order = Text(U"tmoeishagfpdlwbzqjyunxkrvc") + U"1234567890" + U".,?/+=@§";
    EXPECT_EQ(TaughtSoFar(order, 1), U"tmoe");
    EXPECT_EQ(TaughtSoFar(order, 2), U"tmoeisha");
    EXPECT_EQ(TaughtSoFar(order, 8), Text(U"tmoeishagfpdlwbzqjyunxkrvc") + U"12345");
    EXPECT_EQ(TaughtSoFar(order, 0), U"");
    EXPECT_EQ(TaughtSoFar(U"abc", 3), U""); // no course without digits
}

} // namespace
} // namespace zorv

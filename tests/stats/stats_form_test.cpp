// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/stats_form.h"

#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QProgressBar>
#include <QThread>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>

#include "content/content_folder.h"
#include "content/program_texts.h"
#include "record/csv_export.h"
#include "record/record_writer.h"
#include "shell/message_box.h"
#include "stats/practice_page.h"
#include "stats/record_texts.h"
#include "stats/sending_page.h"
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

// The labels of a chart's x axis, in order.
QStringList DayLabels(QChartView *view) {
    const auto axes = view->chart()->axes(Qt::Horizontal);
    if (axes.size() != 1)
        return {};
    return static_cast<QCategoryAxis *>(axes.front())->categoriesLabels();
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
        return {File, "Russian", taught, [] { return Now; }, {}};
    }
    // Reads as the window does, off the GUI thread, and waits for the figures.
    static bool Load(TStatsForm &form, const StatsSource &source) {
        form.Reload(source);
        EXPECT_TRUE(form.WaitIdle());
        return form.ReadOk();
    }
    void Export(TStatsForm &form) {
        form.ExportBtn->click();
        EXPECT_TRUE(form.WaitIdle());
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
    ASSERT_TRUE(Load(form, Source()));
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
    Load(form, Source(U"етаи"));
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
    Load(form, Source());
    const std::vector<QPointF> points = Points(form.SpeedChart);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points.front().y(), 50);
    EXPECT_EQ(points.back().y(), 54);
    EXPECT_EQ(points.back().x(), 5); // one place per run
    EXPECT_EQ(DayLabels(form.SpeedChart).size(), 5u);
}

// Each chart is told in words below it and to a screen reader, which reaches it with Tab: the
// table gives the focus on to the charts and the buttons instead of walking its cells.
TEST_F(StatsFormTest, EachChartIsSummedUpInWordsAndTabGoesFromTheTableToTheChartsAndButtons) {
    RecordOpen open = RecordStore::OpenForWriting(File);
    std::vector<RecordEntry> entries;
    for (int i = 0; i < 4; ++i)
        entries.emplace_back(Answer(U'е', i == 0 ? U'т' : U'е', Now - Day + i, 400));
    entries.emplace_back(Answer(U'т', U'т', Now, 400));
    entries.emplace_back(GroupRunEntry{1, Now - Day, "Russian", 4, 60, 48, 10, 15, U"ет", true});
    entries.emplace_back(GroupRunEntry{2, Now, "Russian", 4, 60, 44, 10, 15, U"ет", true});
    ASSERT_TRUE(open.Store->Append(entries).ok());
    open.Store.reset();

    TStatsForm form;
    form.SetAccessTexts(AccessibleTexts());
    ASSERT_TRUE(Load(form, Source()));
    auto date = [](int64_t ms, const char *format) { return QDateTime::fromMSecsSinceEpoch(ms).toString(format); };
    const QString day = "Days with answers: 2. Last day, " + date(Now, "dd.MM.yyyy") + ": 100 % right. Best day, " +
                        date(Now, "dd.MM.yyyy") + ": 100 % right.";
    EXPECT_EQ(form.DaySummary->text(), day);
    // A screen reader gets each chart as a chart with its title and its summary.
    auto told = [](QWidget *chart, QAccessible::Text what) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(chart);
        EXPECT_EQ(iface->role(), QAccessible::Chart);
        return iface->text(what);
    };
    EXPECT_EQ(told(form.DayChart, QAccessible::Description), day);
    EXPECT_EQ(told(form.DayChart, QAccessible::Name), form.DayChart->chart()->title());
    const QString speed = "Group runs: 2. Characters per minute in the last run, " + date(Now, "dd.MM.yyyy hh:mm") +
                          ": 44. Characters per minute in the fastest run, " + date(Now - Day, "dd.MM.yyyy hh:mm") +
                          ": 48.";
    EXPECT_EQ(form.SpeedSummary->text(), speed);
    EXPECT_EQ(told(form.SpeedChart, QAccessible::Description), speed);

    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.CharGrid->setFocus();
    std::vector<QWidget *> stops;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(stops, (std::vector<QWidget *>{form.DueList, form.DayChart, form.SpeedChart, form.ExportBtn,
                                             form.CloseBtn}));
}

// The reviews to come, from a record made here: what is due today (the overdue with it), tomorrow
// and later, each day with its count and characters; a screen reader names the list by its title.
TEST_F(StatsFormTest, TheDueListShowsHowManyAreDueAndWhen) {
    {
        RecordOpen open = RecordStore::OpenForWriting(File);
        ASSERT_TRUE(open.Store);
        std::vector<RecordEntry> entries{
            Answer(U'и', U'и', Now - 5 * Day, 400), Answer(U'и', U'и', Now - 4 * Day, 400), // box 2
            Answer(U'и', U'и', Now - 2 * Day, 400),                                         // box 4
            Answer(U'е', U'е', Now - 3 * Day, 400), // due two days ago
            Answer(U'т', U'т', Now - Day, 400),     // due today
            Answer(U'а', U'а', Now, 400),           // due tomorrow
        };
        AnswerEntry other = Answer(U'н', U'н', Now - 3 * Day, 400);
        other.Course = "German"; // another course's
        entries.emplace_back(other);
        ASSERT_TRUE(open.Store->Append(entries).ok());
    }
    TStatsForm form;
    ASSERT_TRUE(Load(form, Source()));
    EXPECT_EQ(form.DueTitle->text(), "Due for review");
    EXPECT_EQ(form.DueList->text(), QString::fromUtf8("Today: 2 — е т\nTomorrow: 1 — а\nIn 2 days: 1 — и"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form.DueList)->text(QAccessible::Name), "Due for review");

    form.SetTexts(BuiltInRecordTexts(3)); // the course's language, without reading again
    EXPECT_EQ(form.DueList->text(), QString::fromUtf8("Сегодня: 2 — е т\nЗавтра: 1 — а\nЧерез 2 дн.: 1 — и"));
}

TEST_F(StatsFormTest, WithoutARecordEveryCharacterTaughtIsListedUnanswered) {
    TStatsForm form;
    EXPECT_TRUE(Load(form, Source(U"ет@")));
    ASSERT_EQ(form.CharGrid->rowCount(), 3);
    EXPECT_EQ(Cell(form.CharGrid, 2, TStatsForm::CharCol), "<ka>");
    EXPECT_EQ(Cell(form.CharGrid, 0, TStatsForm::AllTimeCol), "–");
    EXPECT_TRUE(Points(form.DayChart).empty());
    EXPECT_FALSE(fs::exists(File)); // looking creates nothing
    EXPECT_FALSE(form.ExportBtn->isEnabled());
    EXPECT_EQ(form.DueList->text(), "Nothing is due for review yet.");
}

TEST_F(StatsFormTest, ARecordThatCannotBeReadIsSaidInTheWindow) {
    fs::create_directories(File.parent_path());
    Dir.write("zorv-mtr/record.sqlite", std::string(4096, 'x'));
    TStatsForm form;
    form.SetTexts(BuiltInRecordTexts(3));
    EXPECT_FALSE(Load(form, Source()));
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
    Load(form, Source());
    int asked = 0;
    form.ChooseExportFolder = [&] { return QString::fromStdString((Dir / "out").string()); };
    form.ConfirmReplace = [&](const QString &question) {
        ++asked;
        EXPECT_TRUE(question.contains("answers.csv")) << question.toStdString();
        return false;
    };
    Export(form);
    for (const char *name : CsvExportFiles)
        EXPECT_TRUE(fs::exists(Dir / "out" / name)) << name;
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], "The record was exported to " + QString::fromStdString((Dir / "out").string()) + ".");
    EXPECT_EQ(asked, 0);

    // Again into the same folder: declined, nothing is touched.
    Dir.write("out/answers.csv", "mine");
    Export(form);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Dir.read("out/answers.csv"), "mine");
    EXPECT_EQ(Messages.size(), 1);

    // Cancelled folder dialog: nothing happens.
    form.ChooseExportFolder = [] { return QString(); };
    Export(form);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Messages.size(), 1);

    // A folder that cannot take the files: said, naming the file.
    form.ChooseExportFolder = [&] { return QString::fromStdString((Dir / "gone").string()); };
    Export(form);
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages[1].startsWith("The record could not be exported: ")) << Messages[1].toStdString();
    EXPECT_TRUE(Messages[1].contains("answers.csv"));
}

// Charts over several days: each day is labelled under its point (not only the first and the
// last), the runs of one day stand side by side, a tie for "Most often taken for" shows both, and a
// chart without points says so in the course's language.
TEST_F(StatsFormTest, ChartsLabelEveryDayTiesShowBothAndAnEmptyChartSaysNoDataYet) {
    TStatsForm form;
    form.SetTexts(BuiltInRecordTexts(2));
    form.resize(1000, 720);
    form.show();
    {
        RecordOpen open = RecordStore::OpenForWriting(File);
        std::vector<RecordEntry> entries;
        for (int day = 4; day >= 1; --day)
            entries.emplace_back(Answer(U'е', U'е', Now - day * Day, 300));
        entries.emplace_back(Answer(U'т', U'а', Now - 2 * Day, 300));
        entries.emplace_back(Answer(U'т', U'и', Now - 2 * Day + 1, 300));
        ASSERT_TRUE(open.Store->Append(entries).ok());
    }
    ASSERT_TRUE(Load(form, Source(U"ет")));
    EXPECT_TRUE(form.DayChartEmpty->isHidden());
    EXPECT_FALSE(form.SpeedChartEmpty->isHidden());
    EXPECT_EQ(form.SpeedChartEmpty->text(), "noch keine Daten");
    const QStringList days = DayLabels(form.DayChart);
    ASSERT_EQ(days.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(days[i], QDateTime::fromMSecsSinceEpoch(Now - (4 - i) * Day).toString("dd.MM")) << i;
    EXPECT_EQ(Cell(form.CharGrid, 0, TStatsForm::CharCol), "т");
    EXPECT_EQ(Cell(form.CharGrid, 0, TStatsForm::MistakenCol), "и, а (1)");

    // Three runs a day on two days: five places, two labels.
    {
        RecordOpen open = RecordStore::OpenForWriting(File);
        std::vector<RecordEntry> runs;
        for (int i = 0; i < 6; ++i)
            runs.emplace_back(GroupRunEntry{i + 1, Now - (i < 3 ? 2 : 1) * Day + i * 60'000, "Russian", 4, 60,
                                            50 + i, 10, 15, U"етаи", true});
        ASSERT_TRUE(open.Store->Append(runs).ok());
    }
    ASSERT_TRUE(Load(form, Source(U"ет")));
    EXPECT_TRUE(form.SpeedChartEmpty->isHidden());
    std::vector<double> xs;
    for (const QPointF &p : Points(form.SpeedChart))
        xs.push_back(p.x());
    EXPECT_EQ(xs, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(DayLabels(form.SpeedChart).size(), 2);

    fs::remove(File);
    ASSERT_TRUE(Load(form, Source(U"ет")));
    EXPECT_FALSE(form.DayChartEmpty->isHidden());
    EXPECT_EQ(form.DayChartEmpty->text(), "noch keine Daten");
}

// Fault: on a record of 1,000,000 answers the window blocked the GUI thread 0.3-0.5 s while it
// read. The read is on a thread of its own: Reload returns at once, the window says it is reading,
// and the figures come after.
TEST_F(StatsFormTest, TheStatisticsWindowShowsAtOnceAndReadsOffTheGuiThread) {
    {
        RecordOpen open = RecordStore::OpenForWriting(File);
        std::vector<RecordEntry> entries = {Answer(U'е', U'т', Now, 500)};
        ASSERT_TRUE(open.Store->Append(entries).ok());
    }
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> onGuiThread{true};
    StatsSource source = Source(U"ет");
    source.BeforeReading = [&, released] {
        onGuiThread = QThread::currentThread() == qApp->thread();
        released.wait_for(std::chrono::seconds(5)); // a record that takes long to read
    };
    TStatsForm form;
    form.SetTexts(BuiltInRecordTexts(3));
    QElapsedTimer timer;
    timer.start();
    form.Reload(source);
    form.show();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(form.Reading());
    EXPECT_EQ(form.StatusLabel->text(), QString::fromUtf8("Журнал ответов читается…"));
    EXPECT_FALSE(form.ExportBtn->isEnabled());
    release.set_value();
    ASSERT_TRUE(form.WaitIdle());
    EXPECT_FALSE(onGuiThread);
    EXPECT_EQ(Cell(form.CharGrid, 0, TStatsForm::CharCol), "е");
    EXPECT_TRUE(form.StatusLabel->isHidden());
    EXPECT_TRUE(form.ExportBtn->isEnabled());
}

// Fault: the export of 1,000,000 answers blocked the GUI thread 2.1 s. It runs on a thread of its
// own with a progress bar and Cancel; a cancel replaces none of the files there.
TEST_F(StatsFormTest, TheExportRunsOffTheGuiThreadWithAProgressBarAndCancel) {
    {
        RecordOpen open = RecordStore::OpenForWriting(File);
        std::vector<RecordEntry> entries;
        for (int i = 0; i < 200000; ++i)
            entries.emplace_back(Answer(U'е', i % 7 ? U'е' : U'т', Now - i, 500));
        ASSERT_TRUE(open.Store->Append(entries).ok());
    }
    fs::create_directories(Dir / "out");
    Dir.write("out/answers.csv", "mine");
    TStatsForm form;
    ASSERT_TRUE(Load(form, Source(U"ет")));
    form.show();
    form.ChooseExportFolder = [&] { return QString::fromStdString((Dir / "out").string()); };
    form.ConfirmReplace = [](const QString &) { return true; };
    QElapsedTimer timer;
    timer.start();
    form.ExportBtn->click();
    EXPECT_LT(timer.elapsed(), 200);
    EXPECT_TRUE(form.Exporting());
    EXPECT_TRUE(form.ExportBar->isVisible());
    EXPECT_TRUE(form.CancelExportBtn->isVisible());
    EXPECT_FALSE(form.ExportBtn->isEnabled());
    form.CancelExportBtn->click();
    ASSERT_TRUE(form.WaitIdle());
    EXPECT_EQ(Messages, QStringList{"The export was cancelled; no file was replaced."});
    EXPECT_EQ(Dir.read("out/answers.csv"), "mine");
    EXPECT_FALSE(form.ExportBar->isVisible());

    // Not cancelled: the bar runs to its end and the files are written.
    int most = 0;
    QObject::connect(form.ExportBar, &QProgressBar::valueChanged, [&](int v) { most = std::max(most, v); });
    Export(form);
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages[1].startsWith("The record was exported to ")) << Messages[1].toStdString();
    EXPECT_EQ(most, form.ExportBar->maximum());
    EXPECT_NE(Dir.read("out/answers.csv"), "mine");
    EXPECT_TRUE(form.ExportBtn->isEnabled());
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

// Each practice mode has a page, named as the practice window names the mode: from attempts the
// program's writer put into the record, the share right and the mean speed of each attempt in
// time order (the one cut short with them), the finished ones as high scores, the best first,
// instant recognition's reaction times in their buckets; a mode without attempts says "no data
// yet". Ctrl+Tab reaches the pages from the keyboard, and Tab walks a page's charts and table.
TEST_F(StatsFormTest, EachPracticeModeHasAPageWithItsAttemptsHighScoresAndReactions) {
    auto item = [](Text sent, Text copied, int wpm, int reaction = -1) {
        PracticeItem i;
        i.Sent = std::move(sent);
        i.Copied = std::move(copied);
        i.Wpm = wpm;
        i.Errors = i.Sent == i.Copied ? 0 : 1;
        i.ReactionMs = reaction;
        return i;
    };
    auto attempt = [](std::string mode, int64_t when, bool finished, int score, std::vector<PracticeItem> items) {
        PracticeAttemptEntry a;
        a.WhenMs = when;
        a.Course = "Russian";
        a.Mode = std::move(mode);
        a.Finished = finished;
        a.Score = score;
        a.Items = std::move(items);
        return a;
    };
    {
        RecordWriter writer({File});
        writer.AddPracticeAttempt(attempt("callsigns", Now - 2 * Day, true, 1200,
                                          {item(U"ua3abc", U"ua3abc", 20), item(U"rk9xy", U"rk9xy", 22)}));
        writer.AddPracticeAttempt(attempt("callsigns", Now - Day, false, 400, {item(U"r1aa", U"r1ab", 24)}));
        writer.AddPracticeAttempt(attempt("callsigns", Now, true, 2600,
                                          {item(U"ew8zz", U"ew8zz", 26), item(U"ut5aa", U"ut5ab", 28)}));
        writer.AddPracticeAttempt(attempt("instant", Now, true, 3,
                                          {item(U"е", U"е", 30, 250), item(U"т", U"т", 30, 700),
                                           item(U"а", U"а", 30, 790), item(U"и", U"н", 30, 1500)}));
        writer.Flush();
        ASSERT_TRUE(writer.WaitIdle());
    }
    TStatsForm form;
    form.SetAccessTexts(AccessibleTexts());
    ASSERT_TRUE(Load(form, Source()));
    ASSERT_EQ(form.Pages->count(), 8); // the characters, six modes, the sending
    EXPECT_EQ(form.Pages->tabText(0), "Characters");
    EXPECT_EQ(form.Pages->tabText(2), QString::fromStdString(Say(ProgramText::PracticeCallsigns)));

    const TPracticePage *calls = form.PracticePage(PracticeMode::Callsigns);
    ASSERT_EQ(form.Pages->widget(2), calls);
    EXPECT_EQ(Points(calls->AccuracyChart), (std::vector<QPointF>{{1, 100}, {2, 75}, {3, 90}}));
    EXPECT_EQ(Points(calls->SpeedChart), (std::vector<QPointF>{{1, 21}, {2, 24}, {3, 27}}));
    EXPECT_EQ(DayLabels(calls->AccuracyChart).size(), 3);
    EXPECT_TRUE(calls->AccuracyEmpty->isHidden());
    auto moment = [](int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString("dd.MM.yyyy hh:mm"); };
    EXPECT_EQ(calls->AccuracySummary->text(), "Attempts: 3. Right in the last attempt, " + moment(Now) +
                                                  ": 90 %. Right in the best attempt, " + moment(Now - 2 * Day) +
                                                  ": 100 %.");
    ASSERT_EQ(calls->BestGrid->rowCount(), 2);
    QStringList best;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < TPracticePage::ColumnCount; ++c)
            best << Cell(calls->BestGrid, r, c);
    EXPECT_EQ(best, (QStringList{moment(Now), "2600", "90 %", "27", "28", "2",
                                 moment(Now - 2 * Day), "1200", "100 %", "21", "22", "2"}));

    const TPracticePage *instant = form.PracticePage(PracticeMode::Instant);
    ASSERT_TRUE(instant->ReactionList);
    EXPECT_EQ(instant->ReactionList->text(),
              "Up to 300 ms: 1 (25 %)\nUp to 800 ms: 2 (50 %)\nSlower than 800 ms: 1 (25 %)\nMedian: 745 ms");
    EXPECT_EQ(instant->ReactionList->accessibleName(), "Reaction times");

    const TPracticePage *words = form.PracticePage(PracticeMode::Words);
    EXPECT_FALSE(words->AccuracyEmpty->isHidden());
    EXPECT_EQ(words->AccuracySummary->text(), "no data yet");
    EXPECT_EQ(words->BestGrid->rowCount(), 0);
    EXPECT_EQ(words->ReactionList, nullptr);

    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.CharGrid->setFocus();
    QTest::keyClick(form.CharGrid, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form.Pages->currentWidget(), calls);
    EXPECT_TRUE(calls->isVisible());
    std::vector<QWidget *> stops;
    calls->AccuracyChart->setFocus();
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(stops, (std::vector<QWidget *>{calls->SpeedChart, calls->BestGrid}));
}

// The sending window's page: from sendings the writer kept (one of another course left out), the
// speed and the timing error of each in time order, told in words (the smallest error the best),
// and the latest sendings, the newest first, with what they were decoded as.
TEST_F(StatsFormTest, TheSendingPageChartsTheSpeedAndTimingErrorOfEachSending) {
    auto sending = [](int64_t when, const char32_t *decoded, double wpm, double error, std::string course = "Russian") {
        SendingEntry s;
        s.WhenMs = when;
        s.Course = std::move(course);
        s.Decoded = decoded;
        s.Wpm = wpm;
        s.TimingErrorPercent = error;
        return s;
    };
    {
        RecordWriter writer({File});
        writer.AddSending(sending(Now - Day, U"парис", 14.4, 22.5));
        writer.AddSending(sending(Now, U"мир мир", 18.2, 11.0));
        writer.AddSending(sending(Now - Day / 2, U"тест", 16, 9.6));
        writer.AddSending(sending(Now, U"paris", 30, 1, "international"));
        writer.Flush();
        ASSERT_TRUE(writer.WaitIdle());
    }
    TStatsForm form;
    form.SetAccessTexts(AccessibleTexts());
    ASSERT_TRUE(Load(form, Source()));
    const TSendingPage *page = form.SendingPage;
    EXPECT_EQ(form.Pages->tabText(form.Pages->indexOf(form.SendingPage)),
              QString::fromStdString(Say(ProgramText::SendingTitle)));
    EXPECT_EQ(Points(page->SpeedChart), (std::vector<QPointF>{{1, 14.4}, {2, 16}, {3, 18.2}}));
    EXPECT_EQ(Points(page->ErrorChart), (std::vector<QPointF>{{1, 22.5}, {2, 9.6}, {3, 11}}));
    auto moment = [](int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString("dd.MM.yyyy hh:mm"); };
    EXPECT_EQ(page->ErrorSummary->text(), "Sendings: 3. Timing error in the last sending, " + moment(Now) +
                                              ": 11 %. Smallest timing error, " + moment(Now - Day / 2) + ": 10 %.");
    ASSERT_EQ(page->LatestGrid->rowCount(), 3);
    EXPECT_EQ((QStringList{Cell(page->LatestGrid, 0, 0), Cell(page->LatestGrid, 0, 1), Cell(page->LatestGrid, 0, 2),
                           Cell(page->LatestGrid, 0, 3)}),
              (QStringList{moment(Now), QString::fromUtf8("мир мир"), "18", "11 %"}));
    EXPECT_EQ(Cell(page->LatestGrid, 2, TSendingPage::DecodedCol), QString::fromUtf8("парис"));
}

// Every caption of the window is whole in each course's language, as the window opens: the chart
// titles across their charts, the axis titles along their axes (an axis title too long for its
// axis is cut short by the chart), the buttons and the list's title.
TEST_F(StatsFormTest, EveryCaptionAndAxisTitleFitsInEachLanguage) {
    for (int keyboard = 1; keyboard <= 4; ++keyboard) {
        SCOPED_TRACE("keyboard " + std::to_string(keyboard));
        TStatsForm form;
        form.SetTexts(ReadRecordTexts(ContentFolder(ZORV_SOURCE_DIR "/data"), keyboard));
        ASSERT_TRUE(Load(form, Source()));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
        std::vector<QChartView *> charts = {form.DayChart, form.SpeedChart};
        for (const TPracticePage *page : form.PracticePages)
            charts.insert(charts.end(), {page->AccuracyChart, page->SpeedChart});
        charts.insert(charts.end(), {form.SendingPage->SpeedChart, form.SendingPage->ErrorChart});
        for (QChartView *view : charts) {
            // Each page laid out as it is shown.
            form.Pages->setCurrentWidget(view->parentWidget());
            QCoreApplication::processEvents();
            QChart *chart = view->chart();
            const QFontMetrics titleMetrics(chart->titleFont());
            EXPECT_LE(titleMetrics.horizontalAdvance(chart->title()), chart->size().width() - 20)
                << chart->title().toStdString();
            const auto axes = chart->axes(Qt::Vertical);
            ASSERT_EQ(axes.size(), 1);
            const QFontMetrics axisMetrics(axes.front()->titleFont());
            EXPECT_LE(axisMetrics.horizontalAdvance(axes.front()->titleText()), chart->plotArea().height())
                << axes.front()->titleText().toStdString() << " along " << chart->plotArea().height();
        }
        for (QPushButton *button : {form.ExportBtn, form.CloseBtn, form.CancelExportBtn})
            EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
        // The high scores' captions whole over their columns.
        for (const TPracticePage *page : form.PracticePages) {
            form.Pages->setCurrentWidget(const_cast<TPracticePage *>(page));
            QCoreApplication::processEvents();
            const QHeaderView *header = page->BestGrid->horizontalHeader();
            for (int c = 0; c < TPracticePage::ColumnCount; ++c) {
                const QString caption = page->BestGrid->horizontalHeaderItem(c)->text();
                EXPECT_LE(header->fontMetrics().horizontalAdvance(caption), header->sectionSize(c))
                    << caption.toStdString();
            }
        }
        form.Pages->setCurrentIndex(0);
        QCoreApplication::processEvents();
        EXPECT_LE(form.DueTitle->sizeHint().width(), form.DueTitle->width()) << form.DueTitle->text().toStdString();
        // Every page's tab shows whole, none behind the tab bar's scroll buttons.
        const QTabBar *tabs = form.Pages->tabBar();
        EXPECT_LE(tabs->tabRect(tabs->count() - 1).right(), tabs->width()) << "tabs run past the window";
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_LE(tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)), tabs->tabRect(i).width())
                << tabs->tabText(i).toStdString();
    }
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

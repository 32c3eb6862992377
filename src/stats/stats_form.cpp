// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/stats_form.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>

#include "record/csv_export.h"
#include "record/record_stats.h"
#include "record/record_store.h"
#include "shell/accessible.h"
#include "shell/message_box.h"
#include "shell/qt_text.h"
#include "stats/chart_summary.h"
#include "stats/line_chart.h"
#include "stats/practice_page.h"
#include "stats/sending_page.h"
#include "training/course.h"

namespace zorv {

namespace {

// Runs the statistics window: it reads the record on one thread, exports it on another, and
// changes widgets only on the window's own thread. Reload leads to StartReading, whose thread
// fills a Figures and posts it to ShowFigures; ExportBtnClick starts the export, which posts its
// progress and ends in ExportDone. The window keeps copies of the texts and figures, so new texts
// can be shown without a new read. Both threads post to this window, so StopWork must join them
// before it goes.
const auto Q = ToQString;

QString CharName(char32_t c) {
    return Q(RecordCharName(c));
}

// An item that sorts by a number of its own rather than by its text.
class SortItem : public QTableWidgetItem {
  public:
    // The key lies under Qt::UserRole, apart from the text shown, so "100 %" sorts above "90 %"
    // although its text would sort below.
    SortItem(const QString &text, double key) : QTableWidgetItem(text) {
        setData(Qt::UserRole, key);
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    // The table calls this when it sorts. An item without a key would count as 0, so a sortable
    // column needs a SortItem in each row.
    bool operator<(const QTableWidgetItem &other) const override {
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};

// Without answers a character sorts below every accuracy, so an ascending sort keeps it last.
constexpr double NoAnswers = 1000;

// A negative accuracy stands for no answers and shows as a dash. Others are rounded to whole
// percents: 87.6 gives "88 %".
QString Percent(double accuracy) {
    return accuracy < 0 ? QString::fromUtf8("–") : QString::number(accuracy, 'f', 0) + " %";
}

} // namespace

// Goes through the lessons in order and adds a character where it first appears: lessons "ab" and
// "bc" give "abc". The result is empty when the order cannot be cut into a course or maxLesson is
// below 1.
Text TaughtSoFar(const Text &charOrder, int maxLesson) {
    Text taught;
    const auto shape = CutCourse(charOrder);
    if (!shape)
        return taught;
    for (int lesson = 1; lesson <= maxLesson; ++lesson)
        for (char32_t c : LessonCharsFor(charOrder, *shape, lesson).LessonChars)
            if (taught.find(c) == Text::npos)
                taught.push_back(c);
    return taught;
}

// Makes the widgets first, then the layouts and pages, then the two questions of the export, and
// calls SetTexts last because it writes into nearly all of them.
TStatsForm::TStatsForm(QWidget *parent) : QDialog(parent) {
    setObjectName("StatsForm");
    resize(1000, 720);

    CharGrid = new QTableWidget(0, ColumnCount, this);
    CharGrid->setObjectName("CharGrid");
    CharGrid->verticalHeader()->hide();
    CharGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CharGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    CharGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    CharGrid->horizontalHeader()->setStretchLastSection(true);
    CharGrid->verticalHeader()->setDefaultSectionSize(CharGrid->fontMetrics().height() + 8);
    CharGrid->setWordWrap(false);
    // Tab leaves the table for the charts and the buttons; the arrows move through the cells.
    CharGrid->setTabKeyNavigation(false);

    DayChart = NewLineChart(this, "DayChart");
    SpeedChart = NewLineChart(this, "SpeedChart");
    DayChartEmpty = NewEmptyLabel(DayChart, "DayChartEmpty");
    SpeedChartEmpty = NewEmptyLabel(SpeedChart, "SpeedChartEmpty");
    // Each chart is a stop of the Tab key that a screen reader names with its title and tells
    // with its summary; the summary shows below it for the eye as well.
    DaySummary = NewChartSummary(this, DayChart, "DaySummary");
    SpeedSummary = NewChartSummary(this, SpeedChart, "SpeedSummary");

    // The reviews to come beside the table; a Tab stop that a screen reader names with its title.
    DueTitle = new QLabel(this);
    DueTitle->setObjectName("DueTitle");
    QFont bold = DueTitle->font();
    bold.setBold(true);
    DueTitle->setFont(bold);
    DueList = new QLabel(this);
    DueList->setObjectName("DueList");
    DueList->setWordWrap(true);
    DueList->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DueList->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Set after the interaction flags, because setting those makes QLabel choose a focus policy of
    // its own.
    DueList->setFocusPolicy(Qt::TabFocus);
    // As wide as a line of a few characters; the table keeps the rest.
    DueList->setMinimumWidth(DueList->fontMetrics().horizontalAdvance(QString(16, QChar(u'M'))));

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName("StatusLabel");
    StatusLabel->setWordWrap(true);
    StatusLabel->hide();
    ExportBar = new QProgressBar(this);
    ExportBar->setObjectName("ExportBar");
    // The bar and its Cancel button show only during an export: ExportBtnClick shows them and
    // ExportDone hides them.
    ExportBar->hide();
    CancelExportBtn = new QPushButton(this);
    CancelExportBtn->setObjectName("CancelExportBtn");
    CancelExportBtn->hide();
    connect(CancelExportBtn, &QPushButton::clicked, this, [this] { CancelExportBtnClick(); });
    ExportBtn = new QPushButton(this);
    ExportBtn->setObjectName("ExportBtn");
    CloseBtn = new QPushButton(this);
    CloseBtn->setObjectName("CloseBtn");
    connect(ExportBtn, &QPushButton::clicked, this, [this] { ExportBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });

    // The table over the whole width, the two charts side by side below it.
    auto *charts = new QHBoxLayout;
    for (auto [chart, summary] : {std::pair{DayChart, DaySummary}, std::pair{SpeedChart, SpeedSummary}}) {
        auto *column = new QVBoxLayout;
        column->addWidget(chart, 1);
        column->addWidget(summary);
        charts->addLayout(column, 1); // halves, whatever the length of either summary

    }
    auto *due = new QVBoxLayout;
    due->addWidget(DueTitle);
    due->addWidget(DueList, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(CharGrid, 1);
    top->addLayout(due);
    auto *body = new QVBoxLayout;
    // The table's row and the charts share the height at about 3 to 2.
    body->addLayout(top, 3);
    body->addLayout(charts, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(StatusLabel, 1);
    buttons->addStretch();
    buttons->addWidget(ExportBar);
    buttons->addWidget(CancelExportBtn);
    buttons->addWidget(ExportBtn);
    buttons->addWidget(CloseBtn);
    // The characters' page, then a page per practice mode; the buttons below them all.
    Pages = new QTabWidget(this);
    Pages->setObjectName("Pages");
    auto *characters = new QWidget;
    characters->setObjectName("CharactersPage");
    characters->setLayout(body);
    // Must be the first tab, as SetTexts names tab 0 for it. The titles stay empty until then.
    Pages->addTab(characters, QString());
    // The vector and the tabs grow in step, so PracticePages[i] sits at tab i + 1; SetTexts counts
    // on that. The tab widget takes ownership of each page.
    for (const PracticeModeRow &row : PracticeModes) {
        auto *page = new TPracticePage(row.Mode);
        PracticePages.push_back(page);
        Pages->addTab(page, QString());
    }
    SendingPage = new TSendingPage;
    Pages->addTab(SendingPage, QString());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);
    // Tab goes as the eye reads: the table, the list beside it, then the charts below.
    setTabOrder(CharGrid, DueList);
    setTabOrder(DueList, DayChart);
    CharGrid->setFocus(); // the window opens on the table; Shift+Tab reaches the pages' tabs

    // Both questions go through replaceable functions, so an export can be run without a dialog.
    // An empty folder name means the choice was cancelled.
    ChooseExportFolder = [this] { return QFileDialog::getExistingDirectory(this, ExportBtn->text()); };
    ConfirmReplace = [this](const QString &question) {
        // Any answer but Yes leaves the existing files alone.
        return QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
    };
    SetTexts(BuiltInRecordTexts(1));
}

QString TStatsForm::T(RecordText t) const {
    return Q(texts_[t]);
}

// May be called at any time, also during a read. It stores the texts first, since T reads them,
// then rewrites the captions and rebuilds the summaries and the due list from the figures kept
// from the last read.
void TStatsForm::SetTexts(const RecordTexts &texts) {
    texts_ = texts;
    setWindowTitle(T(RecordText::Title));
    // The labels follow the order of the Column enum, which FillTable uses to place its cells.
    CharGrid->setHorizontalHeaderLabels({T(RecordText::CharColumn), T(RecordText::AnswersColumn),
                                         T(RecordText::RecentColumn), T(RecordText::AllTimeColumn),
                                         T(RecordText::ReactionColumn), T(RecordText::MistakenColumn)});
    DayChart->chart()->setTitle(T(RecordText::DayChartTitle));
    SpeedChart->chart()->setTitle(T(RecordText::SpeedChartTitle));
    // The charts are not refilled here, so their axis titles are changed in place.
    for (QChartView *view : {DayChart, SpeedChart})
        for (QAbstractAxis *axis : view->chart()->axes(Qt::Vertical))
            axis->setTitleText(T(view == DayChart ? RecordText::PercentAxis : RecordText::SpeedAxis));
    // After the axis titles, because a longer one may need a taller chart.
    FitAxisTitles();
    ExportBtn->setText(T(RecordText::ExportButton));
    CancelExportBtn->setText(T(RecordText::CancelButton));
    CloseBtn->setText(T(RecordText::CloseButton));
    // Qt puts the percentage in place of %p; the last sign is shown as it stands, as in "42 %".
    ExportBar->setFormat(T(RecordText::Exporting) + " %p %");
    DayChartEmpty->setText(T(RecordText::NoData));
    SpeedChartEmpty->setText(T(RecordText::NoData));
    if (reading_)
        StatusLabel->setText(T(RecordText::Reading));
    ShowChartSummaries();
    DueTitle->setText(T(RecordText::DueTitle));
    DueList->setAccessibleName(T(RecordText::DueTitle));
    ShowDueList();
    Pages->setTabText(0, T(RecordText::CharactersPage));
    for (std::size_t i = 0; i < PracticePages.size(); ++i) {
        PracticePages[i]->SetTexts(texts_, access_);
        Pages->setTabText(static_cast<int>(i + 1), PracticePages[i]->Caption());
    }
    SendingPage->SetTexts(texts_, access_);
    // Looked up rather than counted, so this holds however many practice pages stand before it.
    Pages->setTabText(Pages->indexOf(SendingPage), TSendingPage::Caption());
}

// Null when no page was made for the mode.
TPracticePage *TStatsForm::PracticePage(PracticeMode mode) const {
    for (TPracticePage *page : PracticePages)
        if (page->Mode() == mode)
            return page;
    return nullptr;
}

// The pages take both kinds of text in one call, so the unchanged texts_ goes along.
void TStatsForm::SetAccessTexts(const AccessibleTexts &texts) {
    access_ = texts;
    ShowChartSummaries();
    for (TPracticePage *page : PracticePages)
        page->SetTexts(texts_, access_);
    SendingPage->SetTexts(texts_, access_);
}

// Reads days_ and runs_, not the charts, so ShowFigures must store those two before it calls this.
void TStatsForm::ShowChartSummaries() {
    DaySummary->setText(Q(DayChartSummary(access_, texts_[RecordText::NoData], days_)));
    SpeedSummary->setText(Q(SpeedChartSummary(access_, texts_[RecordText::NoData], runs_)));
    for (QChartView *chart : {DayChart, SpeedChart})
        AccessibleNameChanged(chart);
}

// A std::thread destroyed while still joinable ends the program, and both threads use this window,
// so they are joined before any member goes.
TStatsForm::~TStatsForm() {
    StopWork();
}

// Blocks until both threads have ended; the export stops at its next progress call, which sees the
// flag. A second call does nothing more, as a joined thread is no longer joinable. reading_ and
// exporting_ are not cleared here but by the posted events, once those are handled.
void TStatsForm::StopWork() {
    cancelExport_ = true;
    readAgain_ = false; // what the next read would have waited for may be gone
    // A read cannot be cut short; it takes a fraction of a second on the largest record. The
    // results it posts go with this window.
    if (reader_.joinable())
        reader_.join();
    if (exporter_.joinable())
        exporter_.join();
}

// The flags are cleared by queued calls, so events must be processed here: merely sleeping would
// never see them change. Call it on the window's thread.
bool TStatsForm::WaitIdle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while ((reading_ || exporting_) && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !reading_ && !exporting_;
}

// The result of one read. Only the reading thread writes it, and it posts it when done, so no lock
// is needed.
struct TStatsForm::Figures {
    std::vector<CharacterStats> Rows;
    std::vector<DayAccuracy> Days;
    std::vector<RunSpeed> Runs;
    std::map<std::string, PracticeModeStats> Practice;
    std::vector<SendingPoint> Sendings;
    ReviewMap Schedule;
    int64_t Today = 0; // the local day the schedule was read for
    // Not the opposite of Readable: a missing record has no error and is not readable, while one
    // that opened can still bring an error.
    std::string Error;
    bool Readable = false; // the record exists and opened
};

namespace {

// What the window shows, read on the reading thread.
void ReadFigures(const StatsSource &source, std::vector<CharacterStats> &rows, std::vector<DayAccuracy> &days,
                 std::vector<RunSpeed> &runs, std::map<std::string, PracticeModeStats> &practice,
                 std::vector<SendingPoint> &sendings, ReviewMap &schedule, int64_t &today, std::string &error, bool &readable) {
    // Comes before the record is opened, so that what it waits for can be in the record when the
    // read starts.
    if (source.BeforeReading)
        source.BeforeReading();
    RecordOpen open = RecordStore::OpenForReading(source.RecordFile);
    readable = open.Store != nullptr;
    if (open.Store) {
        // One look at the clock serves both the statistics and the review day, so a read around
        // midnight does not mix two days.
        const int64_t now = source.Now ? source.Now() : RecordNowMs();
        CourseStats stats = ReadCourseStats(*open.Store, source.Course, source.Taught, now, &error);
        rows = std::move(stats.Characters);
        days = std::move(stats.Days);
        runs = std::move(stats.Runs);
        practice = std::move(stats.Practice);
        sendings = std::move(stats.Sendings);
        today = LocalDayNumber(now);
        schedule = ReviewSchedule(ReadReviewAnswers(*open.Store, source.Course, &error), today);
    } else if (!open.Missing) {
        // Only a record that is there but did not open is reported; a missing one leaves the error
        // empty.
        error = open.Detail;
    } else {
        // No record yet: every character taught, none answered.
        for (char32_t c : source.Taught)
            rows.push_back({.Char = c});
    }
}

} // namespace

// The source is replaced even during a read, which works on its own copy. Three calls during one
// read therefore lead to a single further read, with the last source.
void TStatsForm::Reload(const StatsSource &source) {
    source_ = source;
    if (reading_) {
        readAgain_ = true; // the source changed while reading: once more when done
        return;
    }
    StartReading();
}

// Runs on the window's thread and only when no read is under way; Reload and ShowFigures see to
// that. Export stays disabled until the figures come.
void TStatsForm::StartReading() {
    reading_ = true;
    readAgain_ = false;
    StatusLabel->setText(T(RecordText::Reading));
    StatusLabel->show();
    ExportBtn->setEnabled(false);
    // Needed even for a thread that has finished: assigning to a std::thread that is still
    // joinable ends the program.
    if (reader_.joinable())
        reader_.join(); // done already: it posted its figures before it ended
    // The source is copied into the thread, so a Reload may change source_ meanwhile.
    reader_ = std::thread([this, source = source_] {
        // Shared, because the posted call holds the figures after this thread has ended.
        auto figures = std::make_shared<Figures>();
        ReadFigures(source, figures->Rows, figures->Days, figures->Runs, figures->Practice, figures->Sendings, figures->Schedule, figures->Today,
                    figures->Error, figures->Readable);
        // Queued to this window; a window gone by then takes its events with it.
        QMetaObject::invokeMethod(this, [this, figures] { ShowFigures(*figures); }, Qt::QueuedConnection);
    });
}

// Takes over the figures on the window's thread. If the source changed during the read, they are
// dropped unseen and a new read starts; reading_ is cleared first and set again there.
void TStatsForm::ShowFigures(const Figures &figures) {
    reading_ = false;
    if (readAgain_) {
        StartReading();
        return;
    }
    FillTable(figures.Rows);
    FillDayChart(figures.Days);
    FillSpeedChart(figures.Runs);
    for (TPracticePage *page : PracticePages) {
        // A mode without an entry gets empty statistics, which replace what its page showed for an
        // earlier source.
        const auto found = figures.Practice.find(PracticeModeRowOf(page->Mode()).Name);
        page->Show(found == figures.Practice.end() ? PracticeModeStats{} : found->second);
    }
    SendingPage->Show(figures.Sendings);
    // Stored before the summaries are built from them; likewise the schedule and its day before
    // the due list.
    days_ = figures.Days;
    runs_ = figures.Runs;
    ShowChartSummaries();
    schedule_ = figures.Schedule;
    today_ = figures.Today;
    ShowDueList();
    const std::string &error = figures.Error;
    StatusLabel->setText(error.empty() ? QString() : T(RecordText::CannotRead).arg(QString::fromStdString(error)));
    StatusLabel->setVisible(!error.empty());
    readOk_ = error.empty();
    // A missing record is not readable, so there is nothing to export.
    ExportBtn->setEnabled(figures.Readable && !exporting_);
}

// Works from the stored schedule and day, so SetTexts can call it for new texts without a read.
void TStatsForm::ShowDueList() {
    QStringList lines;
    for (const Text &line : DueListLines(texts_, schedule_, today_))
        lines << Q(line);
    DueList->setText(lines.join('\n'));
}

// Takes the rows weakest first and remembers that order as the key of the character column, so a
// click on that header restores it.
void TStatsForm::FillTable(const std::vector<CharacterStats> &rows) {
    // With sorting on, setting a cell in the sorted column could move its row at once, and the
    // cells after it would land in another row.
    CharGrid->setSortingEnabled(false);
    CharGrid->clearContents();
    CharGrid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const CharacterStats &s = rows[static_cast<std::size_t>(r)];
        // Swaps the negative "no value" for a sort key: -1 with NoAnswers gives 1000, while 85
        // stays 85.
        const auto numberOr = [](double value, double none) { return value < 0 ? none : value; };
        // The character column keeps the weakest-first order: sorting by it brings it back.
        auto *charItem = new SortItem(CharName(s.Char), r);
        QFont font = charItem->font();
        font.setBold(true);
        charItem->setFont(font);
        CharGrid->setItem(r, CharCol, charItem);
        CharGrid->setItem(r, AnswersCol, new SortItem(QString::number(s.Attempts), s.Attempts));
        CharGrid->setItem(r, RecentCol,
                          new SortItem(Percent(s.RecentAccuracy()), numberOr(s.RecentAccuracy(), NoAnswers)));
        CharGrid->setItem(r, AllTimeCol, new SortItem(Percent(s.Accuracy()), numberOr(s.Accuracy(), NoAnswers)));
        // Without a median the key is 1e9, so in an ascending sort the character comes after the
        // slowest one.
        CharGrid->setItem(r, ReactionCol,
                          new SortItem(s.MedianReactionMs < 0 ? QString::fromUtf8("–")
                                                              : QString::number(s.MedianReactionMs),
                                       s.MedianReactionMs < 0 ? 1e9 : s.MedianReactionMs));
        // Every answer as often given, "в, а (2)": one of two would hide the other.
        QStringList mistaken;
        for (char32_t c : s.MostWrong)
            mistaken << CharName(c);
        // The count is negated so that an ascending sort starts with the most frequent mistake: 5
        // is keyed -5 and comes before 2, keyed -2.
        CharGrid->setItem(r, MistakenCol,
                          new SortItem(mistaken.isEmpty() ? QString()
                                                          : mistaken.join(", ") + QString(" (%1)").arg(s.MostWrongCount),
                                       -s.MostWrongCount));
        for (int c = AnswersCol; c < ColumnCount; ++c)
            CharGrid->item(r, c)->setTextAlignment(c == MistakenCol ? Qt::AlignLeft | Qt::AlignVCenter
                                                                     : Qt::AlignRight | Qt::AlignVCenter);
        CharGrid->item(r, CharCol)->setTextAlignment(Qt::AlignCenter);
    }
    // Turning sorting on sorts at once by the column chosen last. The next call goes back to
    // weakest first, so a reload drops the user's own sorting.
    CharGrid->setSortingEnabled(true);
    CharGrid->sortByColumn(CharCol, Qt::AscendingOrder);
}

// Each point takes its x from the label of the same index, so the labels must match the days one
// to one. The top is fixed at 100, as the values are percents.
void TStatsForm::FillDayChart(const std::vector<DayAccuracy> &days) {
    QList<QPointF> points;
    const std::vector<DayLabel> labels = DayChartLabels(days);
    for (std::size_t i = 0; i < days.size(); ++i)
        points.append(QPointF(labels[i].X, days[i].Accuracy()));
    FillLineChart(DayChart->chart(), DayChartEmpty, points, labels, 100, T(RecordText::PercentAxis));
    // Filling sets the axis title, so the fit comes after it.
    FitAxisTitles();
}

void TStatsForm::FitAxisTitles() {
    for (QChartView *view : {DayChart, SpeedChart})
        FitAxisTitle(view);
}

void TStatsForm::FillSpeedChart(const std::vector<RunSpeed> &runs) {
    QList<QPointF> points;
    // The top is worked out in whole numbers: a fastest run of 63 gives 693 / 10 = 69, and one of
    // 40 gives 44, so the floor of 50 holds. Without runs it stays 0 and the floor holds too.
    int top = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        points.append(QPointF(static_cast<double>(i + 1), runs[i].RealSpeed));
        top = std::max(top, runs[i].RealSpeed);
    }
    // A little room above the fastest run.
    const int yMax = std::max(50, top * 11 / 10);
    FillLineChart(SpeedChart->chart(), SpeedChartEmpty, points, RunChartLabels(runs), yMax, T(RecordText::SpeedAxis));
    FitAxisTitles();
}

// Asks for the folder, then about files already there, and only then starts the thread. Each early
// return comes before any state has changed.
void TStatsForm::ExportBtnClick() {
    if (exporting_)
        return;
    const QString folder = ChooseExportFolder ? ChooseExportFolder() : QString();
    if (folder.isEmpty())
        return;
    const std::filesystem::path dir(QFile::encodeName(folder).toStdString()); // the name's bytes on disk
    QStringList existing;
    // The names are collected first, so one question covers all the files to be replaced.
    for (const char *name : CsvExportFiles)
        if (std::filesystem::exists(dir / name))
            existing << QString::fromUtf8(name);
    // Without a ConfirmReplace the files are kept and the export does not start.
    if (!existing.isEmpty() && !(ConfirmReplace && ConfirmReplace(T(RecordText::ReplaceQuestion).arg(existing.join(", ")))))
        return;
    exporting_ = true;
    // Cleared before the thread starts, or an earlier Cancel would stop this export as well.
    cancelExport_ = false;
    ExportBtn->setEnabled(false);
    ExportBar->setRange(0, 0); // busy until the rows are counted
    ExportBar->show();
    CancelExportBtn->show();
    CancelExportBtn->setEnabled(true);
    // exporting_ was false, so an earlier thread has already posted its ExportDone and this wait
    // is short.
    if (exporter_.joinable())
        exporter_.join();
    // The texts go with the thread: it reads nothing of the window but its atomic cancel.
    exporter_ = std::thread([this, file = source_.RecordFile, dir, folder, cannotRead = T(RecordText::CannotRead),
                             failed = T(RecordText::ExportFailed)] {
        std::string error;
        bool cancelled = false;
        RecordOpen open = RecordStore::OpenForReading(file);
        if (!open.Store) {
            error = cannotRead.arg(QString::fromStdString(open.Detail)).toStdString();
        } else {
            // No real value is -1, so the first progress call always moves the bar.
            int shown = -1; // per mille: the bar moves on a thousand times at most
            CsvExport result = ExportRecordCsv(*open.Store, dir, [this, &shown](int64_t done, int64_t total) {
                // 250 of 2000 rows give 125. A total of 0 counts as finished, which also avoids a
                // division by zero.
                const int now = total > 0 ? static_cast<int>(done * 1000 / total) : 1000;
                if (now != shown) {
                    shown = now;
                    // Widgets belong to the window's thread, so the new value is queued to it
                    // rather than set here.
                    QMetaObject::invokeMethod(
                        this,
                        [this, now] {
                            // Leaves the busy display of the 0 to 0 range, which lasts until the
                            // first progress arrives.
                            ExportBar->setRange(0, 1000);
                            ExportBar->setValue(now);
                        },
                        Qt::QueuedConnection);
                }
                // False asks the export to stop, so a Cancel takes effect at the next progress
                // call.
                return !cancelExport_.load();
            });
            cancelled = result.Cancelled;
            if (!result.Error.empty())
                error = failed.arg(QString::fromStdString(result.Error)).toStdString();
        }
        // The thread's last step. Queued behind its progress calls, it runs after them, so no late
        // value reaches the bar once ExportDone has hidden it.
        QMetaObject::invokeMethod(
            this, [this, error, cancelled, folder] { ExportDone(error, cancelled, folder); }, Qt::QueuedConnection);
    });
}

// Only asks for the stop; exporting_ stays true until ExportDone runs. The disabled button shows
// that the request was taken, and the next export enables it again.
void TStatsForm::CancelExportBtnClick() {
    cancelExport_ = true;
    CancelExportBtn->setEnabled(false);
}

// Runs on the window's thread once the export has ended, however it ended. The widgets are put
// back before the message is shown.
void TStatsForm::ExportDone(const std::string &error, bool cancelled, const QString &folder) {
    exporting_ = false;
    ExportBar->hide();
    CancelExportBtn->hide();
    ExportBtn->setEnabled(!reading_);
    // An error is told first, even when the export was cancelled as well; the folder is named only
    // after a full export.
    if (!error.empty())
        ShowMessage(QString::fromStdString(error), this);
    else if (cancelled)
        ShowMessage(T(RecordText::ExportCancelled), this);
    else
        ShowMessage(T(RecordText::Exported).arg(QDir::toNativeSeparators(folder)), this);
}

// Does not stop the threads itself; that is left to StopWork, which the destructor calls.
void TStatsForm::CloseBtnClick() {
    close();
}

} // namespace zorv

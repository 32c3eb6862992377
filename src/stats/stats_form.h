// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statistics window: for the course in use, a page with a table of every character taught so
// far (weakest on top, sortable by any column), the right answers per day and the real speed of
// each group run as charts; a page for each mode of the practice window (practice_page.h) and one
// for the sending window (sending_page.h); and the export of the whole record as CSV. Ctrl+Tab and Ctrl+Page Down go to the next page.
//
//   TStatsForm form(parent);
//   form.SetTexts(ReadRecordTexts(content, keyboardNo));
//   form.Reload({recordFile, course, TaughtSoFar(state.CharOrder, state.MaxLesson)});
//   form.show();
//
// The window reads the record itself (a read-only connection of its own), on a thread of its own:
// it shows at once, says that it is reading, and fills the table and the charts when the figures
// come. The export runs on a thread too, with a progress bar and Cancel. All its figures come
// from the record core (record_stats.h).
#include <QDialog>
#include <QStringList>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "content/access_texts.h"
#include "content/text.h"
#include "record/practice_scores.h"
#include "record/record_entries.h"
#include "record/record_stats.h"
#include "record/review_schedule.h"
#include "stats/record_texts.h"
#include "training/practice_session.h"

class QChartView;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace zorv {

struct CharacterStats;
class TPracticePage;
class TSendingPage;

struct StatsSource {
    std::filesystem::path RecordFile;
    std::string Course;                       // the course's name as the record keeps it
    Text Taught;                              // every character taught so far, in the order taught
    std::function<int64_t()> Now = RecordNowMs; // "the last 7 days" end here
    // Run on the reading thread before it reads: the program waits there, not on the GUI thread,
    // for the writer to write what was answered a moment ago.
    std::function<void()> BeforeReading{};
};

// Every character of lessons 1..maxLesson, in the order taught, each once.
Text TaughtSoFar(const Text &charOrder, int maxLesson);

class TStatsForm : public QDialog {
    Q_OBJECT
  public:
    enum Column { CharCol, AnswersCol, RecentCol, AllTimeCol, ReactionCol, MistakenCol, ColumnCount };

    explicit TStatsForm(QWidget *parent = nullptr);
    ~TStatsForm() override;

    void SetTexts(const RecordTexts &texts);
    // The course's accessible texts: the charts told in words.
    void SetAccessTexts(const AccessibleTexts &texts);
    // Reads the record off the GUI thread, then fills the table and the charts. A record that
    // cannot be read leaves them empty and says why in StatusLabel; a missing one is an empty
    // record. A Reload while one reads reads again once it is done.
    void Reload(const StatsSource &source);
    bool Reading() const { return reading_; }
    // False when the last read could not read the record.
    bool ReadOk() const { return readOk_; }

    void ExportBtnClick();
    void CancelExportBtnClick();
    void CloseBtnClick();
    bool Exporting() const { return exporting_; }
    // Cancels an export and waits for the window's threads to end (before what they use goes).
    void StopWork();
    // Runs the event loop until neither a read nor an export runs; false after `ms` without.
    bool WaitIdle(int ms = 10000);

    // Asks for the folder of the export (empty: cancelled); the program's is a folder dialog.
    std::function<QString()> ChooseExportFolder;
    // Asks whether files already there may be replaced; the program's is a question box.
    std::function<bool(const QString &question)> ConfirmReplace;

    // The practice mode's page.
    TPracticePage *PracticePage(PracticeMode mode) const;

    QTabWidget *Pages = nullptr;      // the characters' page first, then one per practice mode
    std::vector<TPracticePage *> PracticePages; // in the order of the practice window's modes
    TSendingPage *SendingPage = nullptr; // the sending window's sendings, after the practice pages
    QTableWidget *CharGrid = nullptr; // one row per character taught, weakest first
    QChartView *DayChart = nullptr;   // right answers per day, in percent
    QChartView *SpeedChart = nullptr; // real speed of each group run
    QLabel *DayChartEmpty = nullptr;  // "no data yet" over an empty day chart
    QLabel *SpeedChartEmpty = nullptr; // and over an empty speed chart
    QLabel *StatusLabel = nullptr;    // reading, or why the record could not be read, else empty
    QLabel *DueTitle = nullptr;       // "Due for review", over the list
    QLabel *DueList = nullptr;        // how many characters are due today and on each day to come, and which
    QProgressBar *ExportBar = nullptr; // the export's progress, while it runs
    QPushButton *CancelExportBtn = nullptr; // cancels the export, while it runs
    QLabel *DaySummary = nullptr;     // the day chart in words, below it
    QLabel *SpeedSummary = nullptr;   // the speed chart in words, below it
    QPushButton *ExportBtn = nullptr; // export as CSV
    QPushButton *CloseBtn = nullptr;

  private:
    struct Figures;
    QString T(RecordText t) const;
    void StartReading();
    void ShowFigures(const Figures &figures);
    void ShowDueList();
    void FillTable(const std::vector<CharacterStats> &rows);
    void FillDayChart(const std::vector<DayAccuracy> &days);
    void FillSpeedChart(const std::vector<RunSpeed> &runs);
    void ExportDone(const std::string &error, bool cancelled, const QString &folder);
    // The summary of each chart, below it and as its description for a screen reader.
    void ShowChartSummaries();
    // Each chart tall enough that its axis title runs whole along the axis, in any language.
    void FitAxisTitles();

    RecordTexts texts_;
    AccessibleTexts access_;
    StatsSource source_;
    bool reading_ = false, readAgain_ = false, readOk_ = true;
    bool exporting_ = false;
    std::atomic<bool> cancelExport_{false};
    std::thread reader_, exporter_;
    std::vector<DayAccuracy> days_; // what the charts show, for their summaries
    std::vector<RunSpeed> runs_;
    ReviewMap schedule_; // what the list of reviews shows, read for the local day today_
    int64_t today_ = 0;
};

} // namespace zorv

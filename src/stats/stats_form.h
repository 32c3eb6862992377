// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statistics window: for the course in use, a table of every character taught so far (weakest
// on top, sortable by any column), the right answers per day and the real speed of each group run
// as charts, and the export of the whole record as CSV.
//
//   TStatsForm form(parent);
//   form.SetTexts(ReadRecordTexts(content, keyboardNo));
//   form.Reload({recordFile, course, TaughtSoFar(state.CharOrder, state.MaxLesson)});
//   form.show();
//
// The window reads the record itself (a read-only connection of its own), so it never waits for
// the writer of the answers; all its figures come from the record core (record_stats.h).
#include <QDialog>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/text.h"
#include "record/record_entries.h"
#include "stats/record_texts.h"

class QChartView;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zorv {

struct CharacterStats;
struct DayAccuracy;
struct RunSpeed;

struct StatsSource {
    std::filesystem::path RecordFile;
    std::string Course;                       // the course's name as the record keeps it
    Text Taught;                              // every character taught so far, in the order taught
    std::function<int64_t()> Now = RecordNowMs; // "the last 7 days" end here
};

// Every character of lessons 1..maxLesson, in the order taught, each once.
Text TaughtSoFar(const Text &charOrder, int maxLesson);

class TStatsForm : public QDialog {
    Q_OBJECT
  public:
    enum Column { CharCol, AnswersCol, RecentCol, AllTimeCol, ReactionCol, MistakenCol, ColumnCount };

    explicit TStatsForm(QWidget *parent = nullptr);

    void SetTexts(const RecordTexts &texts);
    // Reads the record and fills the table and the charts. A record that cannot be read leaves them
    // empty and says why in StatusLabel; a missing one is an empty record. False when it could not
    // be read.
    bool Reload(const StatsSource &source);

    void ExportBtnClick();
    void CloseBtnClick();

    // Asks for the folder of the export (empty: cancelled); the program's is a folder dialog.
    std::function<QString()> ChooseExportFolder;
    // Asks whether files already there may be replaced; the program's is a question box.
    std::function<bool(const QString &question)> ConfirmReplace;

    QTableWidget *CharGrid = nullptr; // one row per character taught, weakest first
    QChartView *DayChart = nullptr;   // right answers per day, in percent
    QChartView *SpeedChart = nullptr; // real speed of each group run
    QLabel *StatusLabel = nullptr;    // why the record could not be read, else empty
    QPushButton *ExportBtn = nullptr; // export as CSV
    QPushButton *CloseBtn = nullptr;

  private:
    QString T(RecordText t) const;
    void FillTable(const std::vector<CharacterStats> &rows);
    void FillDayChart(const std::vector<DayAccuracy> &days);
    void FillSpeedChart(const std::vector<RunSpeed> &runs);

    RecordTexts texts_;
    StatsSource source_;
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page of the statistics window for one practice mode: the share of the characters copied right
// and the speed of each attempt as charts (each told in words below it), the high scores (the best
// finished attempts with their date, score, share right and speeds), and for instant recognition
// the reaction times in buckets.
//
//   TPracticePage page(PracticeMode::Callsigns, parent);
//   page.SetTexts(recordTexts, accessTexts);
//   page.Show(stats);     // the mode's figures from ReadPracticeStats; {} for none
#include <QWidget>

#include "content/access_texts.h"
#include "record/practice_scores.h"
#include "stats/record_texts.h"
#include "training/practice_session.h"

class QChartView;
class QLabel;
class QTableWidget;

namespace zorv {

class TPracticePage : public QWidget {
    Q_OBJECT
  public:
    enum Column { DateCol, ScoreCol, RightCol, SpeedCol, TopSpeedCol, ItemsCol, ColumnCount };

    TPracticePage(PracticeMode mode, QWidget *parent = nullptr);

    PracticeMode Mode() const { return mode_; }
    // The mode's name in the course's language, the page's tab.
    QString Caption() const;
    void SetTexts(const RecordTexts &texts, const AccessibleTexts &access);
    void Show(const PracticeModeStats &stats);

    QChartView *AccuracyChart = nullptr; // percent of the characters sent copied right, per attempt
    QChartView *SpeedChart = nullptr;    // the mean speed of each attempt, wpm
    QLabel *AccuracyEmpty = nullptr;     // "no data yet" over an empty chart
    QLabel *SpeedEmpty = nullptr;
    QLabel *AccuracySummary = nullptr;   // each chart in words, below it
    QLabel *SpeedSummary = nullptr;
    QLabel *BestTitle = nullptr;         // "High scores"
    QTableWidget *BestGrid = nullptr;    // the best finished attempts, the highest first
    QLabel *ReactionTitle = nullptr;     // instant recognition only: "Reaction times"
    QLabel *ReactionList = nullptr;      // and the buckets, a line each

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QString T(RecordText t) const;
    void SpreadColumns();
    void Fill();

    PracticeMode mode_;
    RecordTexts texts_;
    AccessibleTexts access_;
    PracticeModeStats stats_;
};

} // namespace zorv

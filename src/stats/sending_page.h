// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statistics window's page of the sending window: the speed keyed and the timing error of
// each sending as charts (each told in words below it), and the latest sendings with what they
// were decoded as.
//
//   TSendingPage page(parent);
//   page.SetTexts(recordTexts, accessTexts);
//   page.Show(sendings);   // oldest first, from ReadCourseStats
#include <QWidget>
#include <vector>

#include "content/access_texts.h"
#include "record/record_stats.h"
#include "stats/record_texts.h"

class QChartView;
class QLabel;
class QTableWidget;

namespace zorv {

// Sendings the latest table lists, the newest first.
inline constexpr std::size_t LatestSendingsShown = 10;

class TSendingPage : public QWidget {
    Q_OBJECT
  public:
    enum Column { DateCol, DecodedCol, SpeedCol, ErrorCol, ColumnCount };

    explicit TSendingPage(QWidget *parent = nullptr);

    // The sending window's name in the course's language, the page's tab.
    static QString Caption();
    void SetTexts(const RecordTexts &texts, const AccessibleTexts &access);
    void Show(const std::vector<SendingPoint> &sendings);

    QChartView *SpeedChart = nullptr; // words per minute of each sending
    QChartView *ErrorChart = nullptr; // its timing error, percent
    QLabel *SpeedEmpty = nullptr;     // "no data yet" over an empty chart
    QLabel *ErrorEmpty = nullptr;
    QLabel *SpeedSummary = nullptr;   // each chart in words, below it
    QLabel *ErrorSummary = nullptr;
    QLabel *LatestTitle = nullptr;    // "Latest sendings"
    QTableWidget *LatestGrid = nullptr;

  private:
    QString T(RecordText t) const;
    void Fill();

    RecordTexts texts_;
    AccessibleTexts access_;
    std::vector<SendingPoint> sendings_;
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/sending_page.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <algorithm>
#include <cmath>

#include "content/program_texts.h"
#include "shell/qt_text.h"
#include "stats/chart_summary.h"
#include "stats/line_chart.h"

namespace zorv {

// Draws the recorded sendings as two line charts, each with a summary in words below it, and lists
// the latest ones in a table. Texts and figures arrive separately, through SetTexts and Show; both
// keep a copy and run Fill, which rebuilds the charts, summaries and table from those copies. The
// constructor ends with SetTexts, so the page is labelled before any sending comes. Sendings are
// taken oldest first: the charts number them from 1, and the table walks back from the end.
TSendingPage::TSendingPage(QWidget *parent) : QWidget(parent) {
    setObjectName("SendingPage");
    SpeedChart = NewLineChart(this, "SendingSpeedChart");
    ErrorChart = NewLineChart(this, "SendingErrorChart");
    SpeedEmpty = NewEmptyLabel(SpeedChart, "SendingSpeedEmpty");
    ErrorEmpty = NewEmptyLabel(ErrorChart, "SendingErrorEmpty");
    SpeedSummary = NewChartSummary(this, SpeedChart, "SendingSpeedSummary");
    ErrorSummary = NewChartSummary(this, ErrorChart, "SendingErrorSummary");

    LatestTitle = new QLabel(this);
    LatestTitle->setObjectName("LatestTitle");
    QFont bold = LatestTitle->font();
    bold.setBold(true);
    LatestTitle->setFont(bold);
    LatestGrid = new QTableWidget(0, ColumnCount, this);
    LatestGrid->setObjectName("LatestGrid");
    LatestGrid->verticalHeader()->hide();
    LatestGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LatestGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The decoded text takes the room the date and the figures leave.
    LatestGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must come after the mode for all sections, which would otherwise set this column back to its
    // contents' width.
    LatestGrid->horizontalHeader()->setSectionResizeMode(DecodedCol, QHeaderView::Stretch);
    LatestGrid->verticalHeader()->setDefaultSectionSize(LatestGrid->fontMetrics().height() + 8);
    LatestGrid->setWordWrap(false);
    LatestGrid->setTabKeyNavigation(false);

    auto *charts = new QHBoxLayout;
    for (auto [chart, summary] : {std::pair{SpeedChart, SpeedSummary}, std::pair{ErrorChart, ErrorSummary}}) {
        auto *column = new QVBoxLayout;
        column->addWidget(chart, 1);
        column->addWidget(summary);
        charts->addLayout(column, 1);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(charts, 3);
    layout->addWidget(LatestTitle);
    layout->addWidget(LatestGrid, 2);
    // The two calls chain: the second starts from the chart where the first ended.
    setTabOrder(SpeedChart, ErrorChart);
    setTabOrder(ErrorChart, LatestGrid);
    // Last, since SetTexts writes into the labels, charts and table made above.
    SetTexts(BuiltInRecordTexts(1), AccessibleTexts());
}

QString TSendingPage::Caption() {
    return QString::fromStdString(Say(ProgramText::SendingTitle));
}

QString TSendingPage::T(RecordText t) const {
    return ToQString(texts_[t]);
}

// Both copies are stored first, because T reads texts_ and the summaries in Fill read access_.
// Fill runs again since the chart titles, axis titles and summaries carry texts too.
void TSendingPage::SetTexts(const RecordTexts &texts, const AccessibleTexts &access) {
    texts_ = texts;
    access_ = access;
    LatestTitle->setText(T(RecordText::LatestTitle));
    LatestGrid->setAccessibleName(T(RecordText::LatestTitle));
    // One label per column, in the order of the Column enum.
    LatestGrid->setHorizontalHeaderLabels({T(RecordText::DateColumn), T(RecordText::DecodedColumn),
                                           T(RecordText::WpmAxis), T(RecordText::ErrorColumn)});
    Fill();
}

// Replaces the earlier sendings as a whole. The copy lets a later SetTexts redraw without a new
// read.
void TSendingPage::Show(const std::vector<SendingPoint> &sendings) {
    sendings_ = sendings;
    Fill();
}

void TSendingPage::Fill() {
    QList<QPointF> speed, error;
    // Starting at 0 leaves the axis tops at their fixed minimum when there are no sendings.
    double fastest = 0, largest = 0;
    for (std::size_t i = 0; i < sendings_.size(); ++i) {
        // The position, not the time, sets x, so sendings stand evenly spaced however far apart
        // they were made.
        const double x = static_cast<double>(i + 1);
        speed.append(QPointF(x, sendings_[i].Wpm));
        error.append(QPointF(x, sendings_[i].TimingErrorPercent));
        fastest = std::max(fastest, sendings_[i].Wpm);
        largest = std::max(largest, sendings_[i].TimingErrorPercent);
    }
    const std::vector<DayLabel> days = FirstOfEachDay(sendings_);
    SpeedChart->chart()->setTitle(T(RecordText::SendingSpeedTitle));
    ErrorChart->chart()->setTitle(T(RecordText::SendingErrorTitle));
    // A little room above the highest point.
    FillLineChart(SpeedChart->chart(), SpeedEmpty, speed, days, std::max(30.0, fastest * 1.1), T(RecordText::WpmAxis));
    // An error of 40 at most gives a top of 44; one of 10 would give 11, so the floor of 20 holds.
    FillLineChart(ErrorChart->chart(), ErrorEmpty, error, days, std::max(20.0, largest * 1.1), T(RecordText::ErrorAxis));
    for (QChartView *view : {SpeedChart, ErrorChart})
        FitAxisTitle(view);
    SpeedEmpty->setText(T(RecordText::NoData));
    ErrorEmpty->setText(T(RecordText::NoData));
    SpeedSummary->setText(ToQString(SendingSpeedSummary(access_, texts_[RecordText::NoData], sendings_)));
    ErrorSummary->setText(ToQString(SendingErrorSummary(access_, texts_[RecordText::NoData], sendings_)));

    const std::size_t shown = std::min(sendings_.size(), LatestSendingsShown);
    // Clears the cells but keeps the column headers that SetTexts wrote.
    LatestGrid->clearContents();
    LatestGrid->setRowCount(static_cast<int>(shown));
    for (std::size_t r = 0; r < shown; ++r) {
        // With 25 sendings, row 0 reads index 24 and row 9 index 15. As r stays below the size,
        // the index cannot wrap below zero.
        const SendingPoint &p = sendings_[sendings_.size() - 1 - r];
        const QStringList cells = {QDateTime::fromMSecsSinceEpoch(p.WhenMs).toString("dd.MM.yyyy hh:mm"),
                                   ToQString(p.Decoded), QString::number(std::lround(p.Wpm)),
                                   QString::number(std::lround(p.TimingErrorPercent)) + " %"};
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // Relies on the enum placing the two text columns before the figures.
            item->setTextAlignment(c <= DecodedCol ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            LatestGrid->setItem(static_cast<int>(r), c, item);
        }
    }
}

} // namespace zorv

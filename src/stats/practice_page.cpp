// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/practice_page.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "content/program_texts.h"
#include "shell/qt_text.h"
#include "stats/chart_summary.h"
#include "stats/line_chart.h"

namespace zorv {
namespace {

// Rounds to the nearest whole number, halves away from zero: 94.5 becomes "95", 22.4 becomes "22".
QString Whole(double value) {
    return QString::number(std::lround(value));
}

// A part in whole percent, 0 when there is nothing to divide by. Each share is rounded alone, so
// three equal buckets show 33, 33 and 33, not a sum of 100.
int Share(int part, int whole) {
    return whole ? static_cast<int>(std::lround(100.0 * part / whole)) : 0;
}

} // namespace

// Creates and lays out the widgets once; texts and figures come later through SetTexts and Show,
// which both end in Fill. The widgets are children of the page, which deletes them with itself.
TPracticePage::TPracticePage(PracticeMode mode, QWidget *parent) : QWidget(parent), mode_(mode) {
    const std::string name = PracticeModeRowOf(mode).Name;
    setObjectName(QString::fromStdString("PracticePage-" + name));
    AccuracyChart = NewLineChart(this, "AccuracyChart");
    SpeedChart = NewLineChart(this, "AttemptSpeedChart");
    AccuracyEmpty = NewEmptyLabel(AccuracyChart, "AccuracyEmpty");
    SpeedEmpty = NewEmptyLabel(SpeedChart, "AttemptSpeedEmpty");
    AccuracySummary = NewChartSummary(this, AccuracyChart, "AccuracySummary");
    SpeedSummary = NewChartSummary(this, SpeedChart, "AttemptSpeedSummary");

    BestTitle = new QLabel(this);
    BestTitle->setObjectName("BestTitle");
    // A bold copy of the label's own font, used again for the reaction title below.
    QFont bold = BestTitle->font();
    bold.setBold(true);
    BestTitle->setFont(bold);
    BestGrid = new QTableWidget(0, ColumnCount, this);
    BestGrid->setObjectName("BestGrid");
    BestGrid->verticalHeader()->hide();
    BestGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BestGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Each column as wide as its caption and figures, and the room that is left shared out.
    BestGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The viewport is watched rather than the table, because its width is what the columns share,
    // and it also changes when a scroll bar comes or goes.
    BestGrid->viewport()->installEventFilter(this);
    // The vertical header is hidden but still sets the height of the rows.
    BestGrid->verticalHeader()->setDefaultSectionSize(BestGrid->fontMetrics().height() + 8);
    BestGrid->setWordWrap(false);
    BestGrid->setTabKeyNavigation(false); // Tab leaves the table; the arrows move through it

    auto *charts = new QHBoxLayout;
    // In both columns the chart takes the spare height and the summary only what its text needs;
    // equal stretch keeps the two charts equally wide.
    for (auto [chart, summary] : {std::pair{AccuracyChart, AccuracySummary}, std::pair{SpeedChart, SpeedSummary}}) {
        auto *column = new QVBoxLayout;
        column->addWidget(chart, 1);
        column->addWidget(summary);
        charts->addLayout(column, 1);
    }
    auto *best = new QVBoxLayout;
    best->addWidget(BestTitle);
    best->addWidget(BestGrid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(best, 1);
    // In the other modes ReactionTitle and ReactionList stay null, so code that uses them has to
    // test them first, as SetTexts and Fill do.
    if (mode == PracticeMode::Instant) {
        ReactionTitle = new QLabel(this);
        ReactionTitle->setObjectName("ReactionTitle");
        ReactionTitle->setFont(bold);
        ReactionList = new QLabel(this);
        ReactionList->setObjectName("ReactionList");
        ReactionList->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        ReactionList->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        ReactionList->setFocusPolicy(Qt::TabFocus);
        auto *reactions = new QVBoxLayout;
        reactions->addWidget(ReactionTitle);
        reactions->addWidget(ReactionList, 1);
        bottom->addLayout(reactions);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(charts, 3);
    layout->addLayout(bottom, 2);
    // Tab goes as the eye reads: the charts, then the high scores and what is beside them.
    setTabOrder(AccuracyChart, SpeedChart);
    setTabOrder(SpeedChart, BestGrid);
    if (ReactionList)
        setTabOrder(BestGrid, ReactionList);
    // Has to stay last: it runs Fill, which writes to the widgets made above. It leaves the page
    // with English texts and empty charts until the caller supplies its own.
    SetTexts(BuiltInRecordTexts(1), AccessibleTexts());
}

// Only reacts to the resize and then hands the event on, so the viewport still handles it itself.
bool TPracticePage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == BestGrid->viewport() && event->type() == QEvent::Resize)
        SpreadColumns();
    return QWidget::eventFilter(watched, event);
}

// Gives each column the width its header and cells need, then an equal part of what is left. With
// needs of 480 in a viewport of 600, each of the six columns gains 20 pixels.
void TPracticePage::SpreadColumns() {
    QHeaderView *header = BestGrid->horizontalHeader();
    std::array<int, ColumnCount> need{};
    int total = 0;
    for (int c = 0; c < ColumnCount; ++c) {
        // sizeHintForColumn is public in QAbstractItemView but protected in the table class; being
        // virtual, it still runs the table's version through this pointer.
        const QAbstractItemView *view = BestGrid; // the widest cell, as the view measures it
        need[c] = std::max(header->sectionSizeHint(c), view->sizeHintForColumn(c));
        total += need[c];
    }
    // Negative room counts as none: the columns then keep their needed widths and the table
    // scrolls. Whole-pixel division can leave up to five pixels unused on the right.
    const int extra = std::max(0, BestGrid->viewport()->width() - total) / ColumnCount;
    for (int c = 0; c < ColumnCount; ++c)
        header->resizeSection(c, need[c] + extra);
}

QString TPracticePage::T(RecordText t) const {
    return ToQString(texts_[t]);
}

QString TPracticePage::Caption() const {
    return QString::fromStdString(Say(PracticeModeCaption(mode_)));
}

// Keeps copies of both sets of texts, since Fill needs them again at each Show. It ends with Fill
// because chart titles, axis titles, summaries and reaction lines carry words too.
void TPracticePage::SetTexts(const RecordTexts &texts, const AccessibleTexts &access) {
    texts_ = texts;
    access_ = access;
    BestTitle->setText(T(RecordText::BestTitle));
    BestGrid->setAccessibleName(T(RecordText::BestTitle));
    // The captions must follow the order of the Column enum, as must the cells built in Fill.
    BestGrid->setHorizontalHeaderLabels({T(RecordText::DateColumn), QString::fromStdString(Say(ProgramText::PracticeScore)),
                                         T(RecordText::RightColumn), T(RecordText::SpeedColumn),
                                         T(RecordText::TopSpeedColumn), T(RecordText::ItemsColumn)});
    if (ReactionTitle) {
        ReactionTitle->setText(T(RecordText::ReactionTitle));
        ReactionList->setAccessibleName(T(RecordText::ReactionTitle));
    }
    Fill();
}

// The figures are copied, so a later SetTexts can draw them again in another language without
// asking the caller.
void TPracticePage::Show(const PracticeModeStats &stats) {
    stats_ = stats;
    Fill();
}

// Redraws the whole page from stats_, texts_ and access_, with nothing carried over from the
// previous drawing, so it may run at any time after construction.
void TPracticePage::Fill() {
    const std::vector<PracticeAttemptStats> &attempts = stats_.Attempts;
    QList<QPointF> right, speed;
    double top = 0;
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        // x is the attempt's number, from 1, and not its time, so attempts stand evenly spaced
        // however many days lie between them.
        right.append(QPointF(static_cast<double>(i + 1), attempts[i].Accuracy()));
        speed.append(QPointF(static_cast<double>(i + 1), attempts[i].MeanWpm));
        // Sets the top of the speed axis below: a fastest mean of 40 asks for 44, while slow
        // attempts or none leave it at 30.
        top = std::max(top, attempts[i].MeanWpm);
    }
    const std::vector<DayLabel> days = FirstOfEachDay(attempts);
    AccuracyChart->chart()->setTitle(T(RecordText::AttemptAccuracyTitle));
    SpeedChart->chart()->setTitle(T(RecordText::AttemptSpeedTitle));
    FillLineChart(AccuracyChart->chart(), AccuracyEmpty, right, days, 100, T(RecordText::PercentAxis));
    // A little room above the fastest attempt.
    FillLineChart(SpeedChart->chart(), SpeedEmpty, speed, days, std::max(30.0, top * 1.1), T(RecordText::WpmAxis));
    // Only now, because the axis titles it measures were created by FillLineChart just above.
    for (QChartView *view : {AccuracyChart, SpeedChart})
        FitAxisTitle(view);
    AccuracyEmpty->setText(T(RecordText::NoData));
    SpeedEmpty->setText(T(RecordText::NoData));
    AccuracySummary->setText(ToQString(AttemptAccuracySummary(access_, texts_[RecordText::NoData], attempts)));
    SpeedSummary->setText(ToQString(AttemptSpeedSummary(access_, texts_[RecordText::NoData], attempts)));

    // Drops the old cells but keeps the header captions, which clear() would remove as well.
    BestGrid->clearContents();
    BestGrid->setRowCount(static_cast<int>(stats_.Best.size()));
    for (int r = 0; r < BestGrid->rowCount(); ++r) {
        // Rows keep the order of stats_.Best; nothing is sorted here.
        const PracticeAttemptStats &a = stats_.Best[static_cast<std::size_t>(r)];
        // One entry per Column value, in the enum's order, because the loop below uses the same
        // index for both.
        const QStringList cells = {QDateTime::fromMSecsSinceEpoch(a.WhenMs).toString("dd.MM.yyyy hh:mm"),
                                   QString::number(a.Score),
                                   Whole(a.Accuracy()) + " %",
                                   Whole(a.MeanWpm),
                                   QString::number(a.TopWpm),
                                   QString::number(a.Items)};
        for (int c = 0; c < ColumnCount; ++c) {
            // setItem hands the item to the table, which deletes it when the cell is cleared.
            auto *item = new QTableWidgetItem(cells[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // Figures are set to the right so that their digits line up; the date stays on the
            // left.
            item->setTextAlignment(c == DateCol ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            BestGrid->setItem(r, c, item);
        }
    }

    // The widths depend on the cell texts just written, and new rows need not cause a resize that
    // would reach eventFilter.
    SpreadColumns();

    if (ReactionList) {
        const ReactionBuckets &b = stats_.Reactions;
        const auto n = [](int v) { return Utf8Decode(std::to_string(v)); };
        // Shares are of the total over the buckets; with no reactions at all Share gives 0 for
        // each line.
        const auto share = [&](int v) { return n(Share(v, b.Total())); };
        QStringList lines = {
            ToQString(FillNumbered(texts_[RecordText::ReactionUpTo], {n(FastReactionMs), n(b.Fast), share(b.Fast)})),
            ToQString(FillNumbered(texts_[RecordText::ReactionUpTo], {n(QuickReactionMs), n(b.Quick), share(b.Quick)})),
            ToQString(FillNumbered(texts_[RecordText::ReactionSlower], {n(QuickReactionMs), n(b.Slow), share(b.Slow)}))};
        // A negative median means there is none, and its line is left out.
        if (b.MedianMs >= 0)
            lines << ToQString(FillNumbered(texts_[RecordText::ReactionMedian], {n(b.MedianMs)}));
        ReactionList->setText(lines.join('\n'));
    }
}

} // namespace zorv

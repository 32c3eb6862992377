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
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

#include "record/csv_export.h"
#include "record/record_stats.h"
#include "record/record_store.h"
#include "shell/message_box.h"
#include "shell/qt_text.h"
#include "training/course.h"

namespace zorv {
namespace {

const auto Q = ToQString;

// The procedure signals are shown by their names, as on the keys.
QString CharName(char32_t c) {
    if (c == U'@')
        return "<ka>";
    if (c == U'§')
        return "<sk>";
    return Q(Text(1, c));
}

// An item that sorts by a number of its own rather than by its text.
class SortItem : public QTableWidgetItem {
  public:
    SortItem(const QString &text, double key) : QTableWidgetItem(text) {
        setData(Qt::UserRole, key);
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    bool operator<(const QTableWidgetItem &other) const override {
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};

// Without answers a character sorts below every accuracy, so an ascending sort keeps it last.
constexpr double NoAnswers = 1000;

QString Percent(double accuracy) {
    return accuracy < 0 ? QString::fromUtf8("–") : QString::number(accuracy, 'f', 0) + " %";
}

} // namespace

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

    auto makeChart = [this](const char *name) {
        auto *view = new QChartView(new QChart, this);
        view->setObjectName(name);
        view->setRenderHint(QPainter::Antialiasing);
        view->chart()->legend()->hide();
        view->setMinimumHeight(220);
        return view;
    };
    DayChart = makeChart("DayChart");
    SpeedChart = makeChart("SpeedChart");

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName("StatusLabel");
    StatusLabel->setWordWrap(true);
    StatusLabel->hide();
    ExportBtn = new QPushButton(this);
    ExportBtn->setObjectName("ExportBtn");
    CloseBtn = new QPushButton(this);
    CloseBtn->setObjectName("CloseBtn");
    connect(ExportBtn, &QPushButton::clicked, this, [this] { ExportBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });

    // The table over the whole width, the two charts side by side below it.
    auto *charts = new QHBoxLayout;
    charts->addWidget(DayChart);
    charts->addWidget(SpeedChart);
    auto *body = new QVBoxLayout;
    body->addWidget(CharGrid, 3);
    body->addLayout(charts, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(StatusLabel, 1);
    buttons->addStretch();
    buttons->addWidget(ExportBtn);
    buttons->addWidget(CloseBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    ChooseExportFolder = [this] { return QFileDialog::getExistingDirectory(this, ExportBtn->text()); };
    ConfirmReplace = [this](const QString &question) {
        return QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
    };
    SetTexts(BuiltInRecordTexts(1));
}

QString TStatsForm::T(RecordText t) const {
    return Q(texts_[t]);
}

void TStatsForm::SetTexts(const RecordTexts &texts) {
    texts_ = texts;
    setWindowTitle(T(RecordText::Title));
    CharGrid->setHorizontalHeaderLabels({T(RecordText::CharColumn), T(RecordText::AnswersColumn),
                                         T(RecordText::RecentColumn), T(RecordText::AllTimeColumn),
                                         T(RecordText::ReactionColumn), T(RecordText::MistakenColumn)});
    DayChart->chart()->setTitle(T(RecordText::DayChartTitle));
    SpeedChart->chart()->setTitle(T(RecordText::SpeedChartTitle));
    for (QChartView *view : {DayChart, SpeedChart})
        for (QAbstractAxis *axis : view->chart()->axes(Qt::Vertical))
            axis->setTitleText(T(view == DayChart ? RecordText::PercentAxis : RecordText::SpeedAxis));
    ExportBtn->setText(T(RecordText::ExportButton));
    CloseBtn->setText(T(RecordText::CloseButton));
}

bool TStatsForm::Reload(const StatsSource &source) {
    source_ = source;
    std::vector<CharacterStats> rows;
    std::vector<DayAccuracy> days;
    std::vector<RunSpeed> runs;
    std::string error;
    RecordOpen open = RecordStore::OpenForReading(source.RecordFile);
    if (open.Store) {
        const int64_t now = source.Now ? source.Now() : RecordNowMs();
        CourseStats stats = ReadCourseStats(*open.Store, source.Course, source.Taught, now, &error);
        rows = std::move(stats.Characters);
        days = std::move(stats.Days);
        runs = std::move(stats.Runs);
    } else if (!open.Missing) {
        error = open.Detail;
    } else {
        // No record yet: every character taught, none answered.
        for (char32_t c : source.Taught)
            rows.push_back({.Char = c});
    }
    FillTable(rows);
    FillDayChart(days);
    FillSpeedChart(runs);
    StatusLabel->setText(error.empty() ? QString() : T(RecordText::CannotRead).arg(QString::fromStdString(error)));
    StatusLabel->setVisible(!error.empty());
    ExportBtn->setEnabled(open.Store != nullptr);
    return error.empty();
}

void TStatsForm::FillTable(const std::vector<CharacterStats> &rows) {
    CharGrid->setSortingEnabled(false);
    CharGrid->clearContents();
    CharGrid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const CharacterStats &s = rows[static_cast<std::size_t>(r)];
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
        CharGrid->setItem(r, ReactionCol,
                          new SortItem(s.MedianReactionMs < 0 ? QString::fromUtf8("–")
                                                              : QString::number(s.MedianReactionMs),
                                       s.MedianReactionMs < 0 ? 1e9 : s.MedianReactionMs));
        CharGrid->setItem(r, MistakenCol,
                          new SortItem(s.MostWrong ? CharName(s.MostWrong) + QString(" (%1)").arg(s.MostWrongCount)
                                                   : QString(),
                                       -s.MostWrongCount));
        for (int c = AnswersCol; c < ColumnCount; ++c)
            CharGrid->item(r, c)->setTextAlignment(c == MistakenCol ? Qt::AlignLeft | Qt::AlignVCenter
                                                                     : Qt::AlignRight | Qt::AlignVCenter);
        CharGrid->item(r, CharCol)->setTextAlignment(Qt::AlignCenter);
    }
    CharGrid->setSortingEnabled(true);
    CharGrid->sortByColumn(CharCol, Qt::AscendingOrder);
}

namespace {

// A chart with one line over time (points shown, so a single day or run is visible too).
void FillTimeChart(QChart *chart, const QList<QPointF> &points, double yMax, const QString &yTitle,
                   const QString &dateFormat) {
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    auto *series = new QLineSeries;
    series->replace(points);
    series->setPointsVisible(true);
    chart->addSeries(series);

    auto *x = new QDateTimeAxis;
    x->setFormat(dateFormat);
    qint64 first = points.isEmpty() ? QDateTime::currentMSecsSinceEpoch() : static_cast<qint64>(points.front().x());
    qint64 last = points.isEmpty() ? first : static_cast<qint64>(points.back().x());
    // Half a day either side, so the first and last points are not on the frame.
    const qint64 margin = std::max<qint64>((last - first) / 20, 12LL * 3600 * 1000);
    x->setRange(QDateTime::fromMSecsSinceEpoch(first - margin), QDateTime::fromMSecsSinceEpoch(last + margin));
    x->setTickCount(std::clamp<int>(static_cast<int>(points.size()), 2, 6));
    auto *y = new QValueAxis;
    y->setRange(0, yMax);
    y->applyNiceNumbers(); // round steps: 0, 20, 40 ...
    y->setLabelFormat("%d");
    y->setTitleText(yTitle);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

} // namespace

void TStatsForm::FillDayChart(const std::vector<DayAccuracy> &days) {
    QList<QPointF> points;
    for (const DayAccuracy &d : days)
        points.append(QPointF(static_cast<double>(QDateTime(QDate(d.Year, d.Month, d.Day), QTime(12, 0)).toMSecsSinceEpoch()),
                              d.Accuracy()));
    FillTimeChart(DayChart->chart(), points, 100, T(RecordText::PercentAxis), "dd.MM");
}

void TStatsForm::FillSpeedChart(const std::vector<RunSpeed> &runs) {
    QList<QPointF> points;
    int top = 0;
    for (const RunSpeed &r : runs) {
        points.append(QPointF(static_cast<double>(r.WhenMs), r.RealSpeed));
        top = std::max(top, r.RealSpeed);
    }
    // A little room above the fastest run.
    const int yMax = std::max(50, top * 11 / 10);
    FillTimeChart(SpeedChart->chart(), points, yMax, T(RecordText::SpeedAxis), "dd.MM");
}

void TStatsForm::ExportBtnClick() {
    const QString folder = ChooseExportFolder ? ChooseExportFolder() : QString();
    if (folder.isEmpty())
        return;
    const std::filesystem::path dir(QFile::encodeName(folder).toStdString()); // the name's bytes on disk
    QStringList existing;
    for (const char *name : CsvExportFiles)
        if (std::filesystem::exists(dir / name))
            existing << QString::fromUtf8(name);
    if (!existing.isEmpty() && !(ConfirmReplace && ConfirmReplace(T(RecordText::ReplaceQuestion).arg(existing.join(", ")))))
        return;
    RecordOpen open = RecordStore::OpenForReading(source_.RecordFile);
    if (!open.Store) {
        ShowMessage(T(RecordText::CannotRead).arg(QString::fromStdString(open.Detail)), this);
        return;
    }
    CsvExport result = ExportRecordCsv(*open.Store, dir);
    if (!result.ok()) {
        ShowMessage(T(RecordText::ExportFailed).arg(QString::fromStdString(result.Error)), this);
        return;
    }
    ShowMessage(T(RecordText::Exported).arg(QDir::toNativeSeparators(folder)), this);
}

void TStatsForm::CloseBtnClick() {
    close();
}

} // namespace zorv

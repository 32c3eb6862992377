// SPDX-License-Identifier: GPL-3.0-or-later
// The charts in words: the count, the last and the best, and the chart's own text when it is empty.
#include "stats/chart_summary.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace zorv {
namespace {

std::string U8(const Text &t) { return QString::fromUcs4(t.data(), static_cast<qsizetype>(t.size())).toStdString(); }

TEST(ChartSummary, TellsTheCountTheLastAndTheBestOfEachChart) {
    const AccessibleTexts english;
    const Text NoData = U"no data yet";
    EXPECT_EQ(U8(DayChartSummary(english, NoData, {})), "no data yet");
    EXPECT_EQ(U8(SpeedChartSummary(english, NoData, {})), "no data yet");

    // Of two equal best days the later one is named; the per cent is rounded.
    auto day = [](int d, int attempts, int right) {
        return DayAccuracy{.Year = 2027, .Month = 1, .Day = d, .Attempts = attempts, .Right = right};
    };
    const std::vector<DayAccuracy> days = {day(1, 3, 3), day(2, 3, 2), day(3, 6, 6), day(4, 3, 2)};
    EXPECT_EQ(U8(DayChartSummary(english, NoData, days)),
              "Days with answers: 4. Last day, 04.01.2027: 67 % right. Best day, 03.01.2027: 100 % right.");

    const int64_t first = QDateTime(QDate(2027, 1, 2), QTime(9, 5)).toMSecsSinceEpoch();
    const int64_t hour = 3600 * 1000;
    const std::vector<RunSpeed> runs = {{.WhenMs = first, .RealSpeed = 40},
                                        {.WhenMs = first + hour, .RealSpeed = 52},
                                        {.WhenMs = first + 2 * hour, .RealSpeed = 45}};
    EXPECT_EQ(U8(SpeedChartSummary(english, NoData, runs)),
              "Group runs: 3. Characters per minute in the last run, 02.01.2027 11:05: 45. "
              "Characters per minute in the fastest run, 02.01.2027 10:05: 52.");

    // The course's own words, as the language file gives them.
    AccessibleTexts german;
    german.Set(AccessKey::RunCount, U"Gruppendurchgänge: %1.");
    EXPECT_EQ(U8(SpeedChartSummary(german, NoData, {runs[0]})).substr(0, 22), "Gruppendurchgänge: 1.");
}

} // namespace
} // namespace zorv

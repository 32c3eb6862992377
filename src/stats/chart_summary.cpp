// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/chart_summary.h"

#include <QDateTime>
#include <cmath>

#include "training/accessible_names.h"

namespace zorv {
namespace {

using K = AccessKey;

Text DateText(int year, int month, int day) {
    return QDate(year, month, day).toString("dd.MM.yyyy").toStdU32String();
}

// A run's local date and time, as the day chart's dates are local too.
Text MomentText(int64_t ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString("dd.MM.yyyy hh:mm").toStdU32String();
}

Text Sentences(std::initializer_list<Text> parts) {
    Text out;
    for (const Text &part : parts)
        out += (out.empty() ? Text() : Text(U" ")) + part;
    return out;
}

} // namespace

Text DayChartSummary(const AccessibleTexts &t, const Text &noData, const std::vector<DayAccuracy> &days) {
    if (days.empty())
        return noData;
    const DayAccuracy *best = &days.front();
    for (const DayAccuracy &d : days)
        if (d.Accuracy() >= best->Accuracy())
            best = &d;
    auto percent = [](const DayAccuracy &d) { return Number(static_cast<int32_t>(std::lround(d.Accuracy()))); };
    const DayAccuracy &last = days.back();
    return Sentences({Fill(t[K::DayCount], Number(static_cast<int32_t>(days.size()))),
                      Fill(t[K::DayLast], DateText(last.Year, last.Month, last.Day), percent(last)),
                      Fill(t[K::DayBest], DateText(best->Year, best->Month, best->Day), percent(*best))});
}

Text SpeedChartSummary(const AccessibleTexts &t, const Text &noData, const std::vector<RunSpeed> &runs) {
    if (runs.empty())
        return noData;
    const RunSpeed *best = &runs.front();
    for (const RunSpeed &r : runs)
        if (r.RealSpeed >= best->RealSpeed)
            best = &r;
    const RunSpeed &last = runs.back();
    return Sentences({Fill(t[K::RunCount], Number(static_cast<int32_t>(runs.size()))),
                      Fill(t[K::RunLast], MomentText(last.WhenMs), Number(last.RealSpeed)),
                      Fill(t[K::RunBest], MomentText(best->WhenMs), Number(best->RealSpeed))});
}

namespace {

// The last attempt and the best by `value` (of equal ones the later), told with the count.
template <class Value>
Text AttemptSummary(const AccessibleTexts &t, const Text &noData, const std::vector<PracticeAttemptStats> &attempts,
                    K last, K best, Value value) {
    if (attempts.empty())
        return noData;
    const PracticeAttemptStats *top = &attempts.front();
    for (const PracticeAttemptStats &a : attempts)
        if (value(a) >= value(*top))
            top = &a;
    auto number = [&](const PracticeAttemptStats &a) { return Number(static_cast<int32_t>(std::lround(value(a)))); };
    return Sentences({Fill(t[K::AttemptCount], Number(static_cast<int32_t>(attempts.size()))),
                      Fill(t[last], MomentText(attempts.back().WhenMs), number(attempts.back())),
                      Fill(t[best], MomentText(top->WhenMs), number(*top))});
}

} // namespace

Text AttemptAccuracySummary(const AccessibleTexts &t, const Text &noData,
                            const std::vector<PracticeAttemptStats> &attempts) {
    return AttemptSummary(t, noData, attempts, K::AttemptLast, K::AttemptBest,
                          [](const PracticeAttemptStats &a) { return a.Accuracy(); });
}

Text AttemptSpeedSummary(const AccessibleTexts &t, const Text &noData,
                         const std::vector<PracticeAttemptStats> &attempts) {
    return AttemptSummary(t, noData, attempts, K::AttemptWpmLast, K::AttemptWpmBest,
                          [](const PracticeAttemptStats &a) { return a.MeanWpm; });
}

} // namespace zorv

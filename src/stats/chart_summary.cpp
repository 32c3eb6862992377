// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/chart_summary.h"

#include <QDateTime>
#include <cmath>

#include "training/accessible_names.h"

namespace zorv {
namespace {

using K = AccessKey;

// Day and month are padded to two digits, so 5 March 2027 reads "05.03.2027".
Text DateText(int year, int month, int day) {
    return QDate(year, month, day).toString("dd.MM.yyyy").toStdU32String();
}

// A run's local date and time, as the day chart's dates are local too.
Text MomentText(int64_t ms) {
    // fromMSecsSinceEpoch yields local time unless told otherwise, and "hh" without an AM/PM mark
    // counts 24 hours.
    return QDateTime::fromMSecsSinceEpoch(ms).toString("dd.MM.yyyy hh:mm").toStdU32String();
}

// Joins the parts with single spaces. The space is added only once some text stands in out, so the
// result has no leading space.
Text Sentences(std::initializer_list<Text> parts) {
    Text out;
    for (const Text &part : parts)
        out += (out.empty() ? Text() : Text(U" ")) + part;
    return out;
}

} // namespace

// Finds the best day in one pass and takes the last from the end of the list, so days must come
// oldest first.
Text DayChartSummary(const AccessibleTexts &t, const Text &noData, const std::vector<DayAccuracy> &days) {
    if (days.empty())
        return noData;
    const DayAccuracy *best = &days.front();
    // ">=" moves best on to a later equal day: with 90, 95 and 95 the third is told. Accuracies
    // are compared unrounded, so 95.4 beats 94.6 though both are shown as 95.
    for (const DayAccuracy &d : days)
        if (d.Accuracy() >= best->Accuracy())
            best = &d;
    auto percent = [](const DayAccuracy &d) { return Number(static_cast<int32_t>(std::lround(d.Accuracy()))); };
    const DayAccuracy &last = days.back();
    return Sentences({Fill(t[K::DayCount], Number(static_cast<int32_t>(days.size()))),
                      Fill(t[K::DayLast], DateText(last.Year, last.Month, last.Day), percent(last)),
                      Fill(t[K::DayBest], DateText(best->Year, best->Month, best->Day), percent(*best))});
}

// Works like DayChartSummary, but names a run by date and time, since one day can hold several,
// and passes RealSpeed on without rounding it here.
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

// The last of `items` and the best by `value` (of equal ones the later; with `lowest`, the
// lowest value is the best), told with their count.
template <class Item, class Value>
Text LastAndBest(const AccessibleTexts &t, const Text &noData, const std::vector<Item> &items, K count, K last, K best,
                 Value value, bool lowest = false) {
    // Has to come before front() and back(), which are undefined on an empty vector.
    if (items.empty())
        return noData;
    const Item *top = &items.front();
    // Equality counts in both directions, so the later item wins a tie: with lowest set, errors of
    // 12, 8, 8 and 10 pick the second 8.
    for (const Item &a : items)
        if (lowest ? value(a) <= value(*top) : value(a) >= value(*top))
            top = &a;
    // Rounds for display only, halves away from zero (22.5 becomes 23); the search above used the
    // exact values.
    auto number = [&](const Item &a) { return Number(static_cast<int32_t>(std::lround(value(a)))); };
    return Sentences({Fill(t[count], Number(static_cast<int32_t>(items.size()))),
                      Fill(t[last], MomentText(items.back().WhenMs), number(items.back())),
                      Fill(t[best], MomentText(top->WhenMs), number(*top))});
}

} // namespace

Text AttemptAccuracySummary(const AccessibleTexts &t, const Text &noData,
                            const std::vector<PracticeAttemptStats> &attempts) {
    // Shares its count sentence with AttemptSpeedSummary; only the sentences for last and best and
    // the figure read from each attempt differ.
    return LastAndBest(t, noData, attempts, K::AttemptCount, K::AttemptLast, K::AttemptBest,
                          [](const PracticeAttemptStats &a) { return a.Accuracy(); });
}

Text AttemptSpeedSummary(const AccessibleTexts &t, const Text &noData,
                         const std::vector<PracticeAttemptStats> &attempts) {
    return LastAndBest(t, noData, attempts, K::AttemptCount, K::AttemptWpmLast, K::AttemptWpmBest,
                          [](const PracticeAttemptStats &a) { return a.MeanWpm; });
}

// The highest Wpm is the best, as lowest keeps its default of false.
Text SendingSpeedSummary(const AccessibleTexts &t, const Text &noData, const std::vector<SendingPoint> &sendings) {
    return LastAndBest(t, noData, sendings, K::SendingCount, K::SendingWpmLast, K::SendingWpmBest,
                       [](const SendingPoint &p) { return p.Wpm; });
}

Text SendingErrorSummary(const AccessibleTexts &t, const Text &noData, const std::vector<SendingPoint> &sendings) {
    // The final true makes the smallest error the best.
    return LastAndBest(t, noData, sendings, K::SendingCount, K::SendingErrorLast, K::SendingErrorBest,
                       [](const SendingPoint &p) { return p.TimingErrorPercent; }, true);
}

} // namespace zorv

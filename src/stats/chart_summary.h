// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statistics window's charts told in words, in the course's language, for a screen reader and
// for anyone who reads rather than looks: how many days or runs there are, the last one and the
// best one.
//
//   DayChartSummary(texts, noData, days)    "Days with answers: 5. Last day, 16.03.2027: 95 % right. Best ..."
//   SpeedChartSummary(texts, noData, runs)  "Group runs: 7. Characters per minute in the last run, ...: 38. ..."
//   AttemptAccuracySummary, AttemptSpeedSummary: the same of a practice mode's attempts
//
// A chart without points is told by `noData`, the text the chart itself shows then. Of equal days
// or runs the later one is the best.
#include <vector>

#include "content/access_texts.h"
#include "content/text.h"
#include "record/practice_scores.h"
#include "record/record_stats.h"

namespace zorv {

Text DayChartSummary(const AccessibleTexts &texts, const Text &noData, const std::vector<DayAccuracy> &days);
Text SpeedChartSummary(const AccessibleTexts &texts, const Text &noData, const std::vector<RunSpeed> &runs);
// A practice page's charts: "Attempts: 4. Right in the last attempt, ...: 90 %. Right in the best ..."
// and "... Words per minute in the last attempt, ...: 22. ... in the fastest attempt ...".
Text AttemptAccuracySummary(const AccessibleTexts &texts, const Text &noData,
                            const std::vector<PracticeAttemptStats> &attempts);
Text AttemptSpeedSummary(const AccessibleTexts &texts, const Text &noData,
                         const std::vector<PracticeAttemptStats> &attempts);
// The sending page's charts: the speed keyed (the fastest the best) and the timing error (the
// smallest the best) of each sending.
Text SendingSpeedSummary(const AccessibleTexts &texts, const Text &noData, const std::vector<SendingPoint> &sendings);
Text SendingErrorSummary(const AccessibleTexts &texts, const Text &noData, const std::vector<SendingPoint> &sendings);

} // namespace zorv

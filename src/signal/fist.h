// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The learner's fist: how long each kind of element was sent against its ideal length at the
// speed the learner actually sent, and what that means in a few plain sentences.
//
//   MeasureFist(decoder.Elements())  the figures of one sending
//   FistSentences(figures)           the sentences, in the course's language (Say)
//   FistJson(figures, sentences)     the figures as one JSON object (zorv-cw --fist, the record)
//
// The unit is measured from the marks and the gaps inside characters (a dash counting three):
// the speed is what those say, and character and word gaps are judged against three and seven
// of that unit, so a learner who spaces widely is told so rather than being measured slower.
#include <deque>
#include <string>
#include <vector>

#include "signal/decoder.h"

namespace zorv {

struct FistFigure {
    int count = 0;
    double measuredMs = 0; // the mean length
    double idealMs = 0;
    // How much longer (positive) or shorter (negative) than the ideal, in per cent.
    double ErrorPercent() const { return count > 0 && idealMs > 0 ? 100 * (measuredMs - idealMs) / idealMs : 0; }
};

struct FistFigures {
    int elements = 0; // marks and gaps measured
    double unitMs = 0;
    double wpm = 0;
    FistFigure dot, dash, elementGap, charGap, wordGap;
    double dashDotRatio = 0; // 0 without both dots and dashes
    // The mean of every element's distance from its ideal, in per cent of the ideal.
    double timingErrorPercent = 0;
};

// Figures below this many marks say little; the sentences then say so.
inline constexpr int FistMinMarks = 5;
// A kind of element this far from its ideal, in per cent, gets a sentence of its own.
inline constexpr double FistToleratedPercent = 15;

double IdealUnits(ElementKind kind);
FistFigures MeasureFist(const std::deque<TimedElement> &elements);
std::vector<std::string> FistSentences(const FistFigures &figures);
std::string FistJson(const FistFigures &figures, const std::vector<std::string> &sentences);

} // namespace zorv

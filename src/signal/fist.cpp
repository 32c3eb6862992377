// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/fist.h"

#include <cmath>
#include <cstdio>

#include "content/program_texts.h"

namespace zorv {
namespace {

using P = ProgramText;

// MeasureFist dereferences the result unchecked, so each kind the decoder can hand over needs its
// case here, as it does in IdealUnits.
FistFigure *FigureOf(FistFigures &f, ElementKind kind) {
    switch (kind) {
    case ElementKind::Dot:
        return &f.dot;
    case ElementKind::Dash:
        return &f.dash;
    case ElementKind::ElementGap:
        return &f.elementGap;
    case ElementKind::CharGap:
        return &f.charGap;
    case ElementKind::WordGap:
        return &f.wordGap;
    }
    return nullptr;
}

// Drops the sign and the fraction, so -17.6 reads "18"; the direction is told by which sentence
// FistSentences picks.
std::string Percent(double value) { return std::to_string(static_cast<long>(std::lround(std::fabs(value)))); }

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string JsonString(const std::string &text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

double IdealUnits(ElementKind kind) {
    switch (kind) {
    case ElementKind::Dot:
    case ElementKind::ElementGap:
        return 1;
    case ElementKind::Dash:
    case ElementKind::CharGap:
        return 3;
    case ElementKind::WordGap:
        return 7;
    }
    return 1;
}

// Two passes: the first sums the lengths and yields the unit, the second holds each element
// against it. A dot of 70 ms, a gap of 50 and a dash of 180 make 300 ms over 1 + 1 + 3 units, so
// the unit is 60 ms.
FistFigures MeasureFist(const std::deque<TimedElement> &elements) {
    FistFigures f;
    double sum = 0;
    double units = 0;
    for (const TimedElement &e : elements) {
        FistFigure *figure = FigureOf(f, e.kind);
        figure->measuredMs += e.ms;
        ++figure->count;
        ++f.elements;
        if (e.kind == ElementKind::Dot || e.kind == ElementKind::Dash || e.kind == ElementKind::ElementGap)
            sum += e.ms, units += IdealUnits(e.kind);
    }
    // Nothing but character and word gaps gives no unit to divide by. The ideals stay 0 then, and
    // ErrorPercent answers 0 for each kind.
    if (units <= 0)
        return f;
    f.unitMs = sum / units;
    f.wpm = WpmOfDotMs(f.unitMs);
    for (ElementKind kind : {ElementKind::Dot, ElementKind::Dash, ElementKind::ElementGap, ElementKind::CharGap,
                             ElementKind::WordGap}) {
        FistFigure *figure = FigureOf(f, kind);
        figure->idealMs = IdealUnits(kind) * f.unitMs;
        // Up to here measuredMs held the sum of the lengths; a kind that never occurred keeps 0.
        if (figure->count > 0)
            figure->measuredMs /= figure->count;
    }
    if (f.dot.count > 0 && f.dash.count > 0)
        f.dashDotRatio = f.dash.measuredMs / f.dot.measuredMs;
    // Distances are taken without sign so that long and short elements don't cancel. With a unit
    // of 60 ms, dots of 70 and 50 ms average to an error of 0 for the kind, but count 16.7 per
    // cent each here.
    double error = 0;
    for (const TimedElement &e : elements) {
        const double ideal = IdealUnits(e.kind) * f.unitMs;
        error += std::fabs(e.ms - ideal) / ideal;
    }
    f.timingErrorPercent = 100 * error / f.elements;
    return f;
}

std::vector<std::string> FistSentences(const FistFigures &f) {
    // Gaps don't count towards the minimum, and the sentence stands alone, without a speed or
    // percentage.
    if (f.dot.count + f.dash.count < FistMinMarks)
        return {Say(P::FistTooLittle)};
    std::vector<std::string> out{
        Say(P::FistSummary, {std::to_string(std::lround(f.wpm)), Percent(f.timingErrorPercent)})};
    struct Judged {
        const FistFigure &figure;
        ProgramText longer, shorter;
    };
    // The order of this table is the order of the sentences.
    const Judged judged[] = {
        {f.dot, P::FistDotsLong, P::FistDotsShort},
        {f.dash, P::FistDashesLong, P::FistDashesShort},
        {f.elementGap, P::FistElementGapsLong, P::FistElementGapsShort},
        {f.charGap, P::FistCharGapsLong, P::FistCharGapsShort},
        {f.wordGap, P::FistWordGapsLong, P::FistWordGapsShort},
    };
    bool even = true;
    for (const Judged &j : judged) {
        const double error = j.figure.ErrorPercent();
        // A kind that wasn't sent leaves the sending even; an error of exactly the tolerated
        // percentage already gets its sentence.
        if (j.figure.count == 0 || std::fabs(error) < FistToleratedPercent)
            continue;
        even = false;
        out.push_back(Say(error > 0 ? j.longer : j.shorter, {Percent(error)}));
    }
    if (even)
        out.push_back(Say(P::FistEven, {Percent(FistToleratedPercent)}));
    return out;
}

// A kind without elements still appears, with count 0, so the object has the same keys for every
// sending.
std::string FistJson(const FistFigures &f, const std::vector<std::string> &sentences) {
    std::string out = "{\"wpm\": " + Number(f.wpm) + ", \"unit_ms\": " + Number(f.unitMs) +
                      ", \"elements\": " + std::to_string(f.elements);
    const std::pair<const char *, const FistFigure *> figures[] = {
        {"dot", &f.dot}, {"dash", &f.dash}, {"element_gap", &f.elementGap},
        {"char_gap", &f.charGap}, {"word_gap", &f.wordGap}};
    for (const auto &[name, figure] : figures)
        out += std::string(", \"") + name + "\": {\"count\": " + std::to_string(figure->count) +
               ", \"ms\": " + Number(figure->measuredMs) + ", \"ideal_ms\": " + Number(figure->idealMs) +
               ", \"error_percent\": " + Number(figure->ErrorPercent()) + "}";
    out += ", \"dash_dot_ratio\": " + Number(f.dashDotRatio) +
           ", \"timing_error_percent\": " + Number(f.timingErrorPercent) + ", \"sentences\": [";
    for (std::size_t i = 0; i < sentences.size(); ++i)
        out += (i ? ", " : "") + JsonString(sentences[i]);
    return out + "]}";
}

} // namespace zorv

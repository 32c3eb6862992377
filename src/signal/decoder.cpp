// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/decoder.h"

#include <algorithm>
#include <cmath>

#include "content/character_tables.h"

namespace zorv {
namespace {

// Marks of one kind vary by up to half among themselves in a fair fist (0.8 to 1.2 units); a dot
// and a dash differ by at least twice. A jump of 1.7 between two sorted marks divides them.
constexpr double SplitRatio = 1.7;
// How far one sample moves the unit: after a character of four marks and three gaps at a new
// speed the unit has come 97 % of the way.
constexpr double KeepPerSample = 0.6;
constexpr double RatioStep = 0.3;
constexpr double GapRatioStep = 0.2;
constexpr double DivideRatio = 1.35;
constexpr double MinUnitMs = 12;  // 100 words per minute
constexpr double MaxUnitMs = 600; // 2 words per minute

} // namespace

Decoder::Decoder(const AlphabetTables &tables, double startWpm) {
    for (std::size_t i = 0; i < tables.Alphabet.size() && i + 1 < tables.MorseCodes.size(); ++i) {
        const Text &code = tables.MorseCodes[i + 1];
        if (code.empty())
            continue;
        const bool known = std::any_of(codes_.begin(), codes_.end(), [&](const auto &c) { return c.first == code; });
        if (!known)
            codes_.emplace_back(code, tables.Alphabet[i]);
    }
    if (!std::isfinite(startWpm))
        startWpm = 20;
    unit_ = DotMsAtWpm(std::clamp(startWpm, KeyerMinWpm, KeyerMaxWpm));
}

double Decoder::Wpm() const { return WpmOfDotMs(unit_); }

void Decoder::Restart() {
    marks_.clear();
    gaps_.clear();
    overflow_ = held_ = charOpen_ = afterChar_ = spaceGiven_ = keyDown_ = any_ = false;
    text_.clear();
    log_.clear();
}

void Decoder::Key(KeyEdge edge) {
    if (!std::isfinite(edge.ms))
        return;
    double t = edge.ms;
    if (any_ && t < lastEdge_)
        t = lastEdge_;
    if (edge.down) {
        if (keyDown_)
            return;
        if (any_) {
            const double gap = t - lastEdge_;
            if (charOpen_ && gap >= CharThreshold()) {
                EndCharacter();
                EndGap(gap);
            } else if (charOpen_) {
                if (gaps_.size() < MaxMarks)
                    gaps_.push_back(gap);
            } else if (afterChar_) {
                EndGap(gap);
            }
        }
        keyDown_ = true;
        any_ = true;
        lastEdge_ = t;
        return;
    }
    if (!keyDown_)
        return;
    const double mark = t - lastEdge_;
    keyDown_ = false;
    lastEdge_ = t;
    if (held_) {
        // The hold was given while the key was still down (Idle); its release only ends it.
        held_ = false;
        return;
    }
    if (mark > 4 * ratio_ * unit_) {
        charOpen_ = true;
        held_ = true;
        EndCharacter();
        return;
    }
    if (marks_.size() < MaxMarks)
        marks_.push_back(Mark{mark});
    else
        overflow_ = true;
    charOpen_ = true;
}

void Decoder::Idle(double ms) {
    if (!any_ || !std::isfinite(ms) || ms < lastEdge_)
        return;
    const double since = ms - lastEdge_;
    if (keyDown_) {
        if (!held_ && since > 4 * ratio_ * unit_) {
            charOpen_ = true;
            held_ = true;
            EndCharacter();
            held_ = true; // until the key comes up
        }
        return;
    }
    if (charOpen_ && since >= CharThreshold())
        EndCharacter();
    if (afterChar_ && !spaceGiven_ && since >= WordThreshold()) {
        text_ += U' ';
        spaceGiven_ = true;
    }
}

std::u32string Decoder::TakeText() {
    std::u32string out;
    out.swap(text_);
    return out;
}

void Decoder::Classify() {
    const std::size_t n = marks_.size();
    if (n == 0)
        return;
    std::vector<double> sorted;
    sorted.reserve(n);
    for (const Mark &m : marks_)
        sorted.push_back(m.ms);
    std::sort(sorted.begin(), sorted.end());
    double bestJump = 0;
    double split = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double jump = sorted[i + 1] / std::max(sorted[i], 1e-3);
        if (jump > bestJump)
            bestJump = jump, split = std::sqrt(std::max(sorted[i], 1e-3) * sorted[i + 1]);
    }
    // A split far outside what the unit allows is a fault of the fist, not a dot and a dash.
    const bool splits = bestJump >= SplitRatio && split > 0.5 * unit_ && split < 1.5 * ratio_ * unit_;
    if (splits) {
        for (Mark &m : marks_)
            m.dash = m.ms > split;
        return;
    }
    // All alike: dots or dashes, whichever the unit makes them nearer to. The gaps between them are
    // the character's own unit (a sender who slows down keys his gaps slower too); a single mark has
    // only the unit followed so far.
    double mean = 0;
    for (const Mark &m : marks_)
        mean += m.ms;
    mean /= static_cast<double>(n);
    double unit = unit_;
    if (!gaps_.empty()) {
        double gaps = 0;
        for (double g : gaps_)
            gaps += g;
        unit = std::sqrt(unit_ * gaps / static_cast<double>(gaps_.size()) / elementRatio_);
    }
    const bool dashes = mean > std::sqrt(ratio_) * unit;
    for (Mark &m : marks_)
        m.dash = dashes;
}

double Decoder::LocalUnit() {
    Classify();
    double sum = unit_;
    double count = 1;
    for (const Mark &m : marks_)
        sum += m.dash ? m.ms / ratio_ : m.ms, count += 1;
    for (double g : gaps_)
        sum += g / elementRatio_, count += 1;
    return sum / count;
}

double Decoder::CharThreshold() { return LocalUnit() * std::sqrt(elementRatio_ * charRatio_); }

double Decoder::WordThreshold() const { return unit_ * std::sqrt(charRatio_ * wordRatio_); }

std::optional<char32_t> Decoder::Lookup(const Text &pattern) const {
    for (const auto &[code, c] : codes_)
        if (code == pattern)
            return c;
    return std::nullopt;
}

void Decoder::EndCharacter() {
    if (!charOpen_)
        return;
    Classify();
    Text pattern;
    for (const Mark &m : marks_)
        pattern += m.dash ? U'-' : U'.';
    std::optional<char32_t> character = overflow_ ? std::nullopt : Lookup(pattern);
    // Letters run together: a pattern of no character is divided at the gaps inside it that stand
    // out (a third longer than its usual gap), when every part is a character.
    std::vector<std::size_t> divisions;
    Text divided;
    if (!character && !overflow_ && !held_ && marks_.size() >= 2 && gaps_.size() + 1 == marks_.size()) {
        std::vector<double> sorted = gaps_;
        std::sort(sorted.begin(), sorted.end());
        const double usual = sorted.size() >= 3 ? sorted[sorted.size() / 2] : elementRatio_ * unit_;
        std::size_t from = 0;
        for (std::size_t i = 0; i <= gaps_.size(); ++i) {
            if (i < gaps_.size() && gaps_[i] <= DivideRatio * usual)
                continue;
            const auto part = Lookup(pattern.substr(from, i + 1 - from));
            if (!part) {
                divided.clear();
                break;
            }
            divided += *part;
            if (i < gaps_.size())
                divisions.push_back(i);
            from = i + 1;
        }
        if (divisions.empty())
            divided.clear();
    }
    if (!divided.empty()) {
        text_ += divided;
    } else if (!pattern.empty()) {
        if (character)
            text_ += *character;
        else
            text_ += U"<" + pattern.substr(0, content::CodeCapacity + 2) +
                     (overflow_ || pattern.size() > content::CodeCapacity + 2 ? U"\u2026>" : U">");
    }
    if (held_)
        text_ += U"<hold>";
    const auto isDivision = [&](std::size_t i) {
        return std::find(divisions.begin(), divisions.end(), i) != divisions.end();
    };
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        Log(marks_[i].dash ? ElementKind::Dash : ElementKind::Dot, marks_[i].ms);
        if (i < gaps_.size() && i + 1 < marks_.size())
            Log(isDivision(i) ? ElementKind::CharGap : ElementKind::ElementGap, gaps_[i]);
    }
    lastKnown_ = (character || !divided.empty()) && !held_;
    if (lastKnown_) {
        std::vector<double> charGaps;
        for (std::size_t k = divisions.size(); k-- > 0;) {
            charGaps.push_back(gaps_[divisions[k]]);
            gaps_.erase(gaps_.begin() + static_cast<std::ptrdiff_t>(divisions[k]));
        }
        Learn();
        for (double gap : charGaps)
            LearnCharGap(gap);
    }
    marks_.clear();
    gaps_.clear();
    overflow_ = held_ = false;
    charOpen_ = false;
    afterChar_ = true;
    spaceGiven_ = false;
}

void Decoder::LearnCharGap(double gap) {
    charRatio_ = std::clamp(charRatio_ + GapRatioStep * (gap / unit_ - charRatio_), std::max(1.5, 1.3 * elementRatio_),
                            6.0);
}

void Decoder::EndGap(double gap) {
    afterChar_ = false;
    if (gap >= WordThreshold()) {
        if (!spaceGiven_)
            text_ += U' ';
        // A pause between sendings is no word gap of the fist.
        if (gap < PauseThreshold()) {
            Log(ElementKind::WordGap, gap);
            if (lastKnown_)
                wordRatio_ = std::clamp(wordRatio_ + GapRatioStep * (gap / unit_ - wordRatio_), 1.5 * charRatio_, 15.0);
        }
    } else {
        Log(ElementKind::CharGap, gap);
        if (lastKnown_)
            LearnCharGap(gap);
    }
    spaceGiven_ = false;
}

void Decoder::Learn() {
    double sum = 0;
    int count = 0;
    double dots = 0, dashes = 0;
    int dotCount = 0, dashCount = 0;
    for (const Mark &m : marks_) {
        if (m.dash)
            sum += m.ms / ratio_, dashes += m.ms, ++dashCount;
        else
            sum += m.ms, dots += m.ms, ++dotCount;
        ++count;
    }
    double gaps = 0;
    for (double g : gaps_)
        sum += g / elementRatio_, gaps += g, ++count;
    if (count == 0)
        return;
    // A lone mark (e or t) says the least: a dot taken for a dash there would teach a unit a third
    // too short, and the next letters would follow it; it moves the unit half as far.
    const double weight = (1 - std::pow(KeepPerSample, count)) * (marks_.size() == 1 ? 0.5 : 1.0);
    unit_ = std::clamp(unit_ + weight * (sum / count - unit_), MinUnitMs, MaxUnitMs);
    if (!gaps_.empty()) {
        const double ratio = gaps / static_cast<double>(gaps_.size()) / unit_;
        elementRatio_ = std::clamp(elementRatio_ + GapRatioStep * (ratio - elementRatio_), 0.5, 2.0);
    }
    if (dotCount > 0 && dashCount > 0) {
        const double ratio = (dashes / dashCount) / (dots / dotCount);
        ratio_ = std::clamp(ratio_ + RatioStep * (ratio - ratio_), 2.0, 5.0);
    }
}

void Decoder::Log(ElementKind kind, double ms) {
    if (log_.size() >= ElementLogSize)
        log_.pop_front();
    log_.push_back(TimedElement{kind, ms});
}

} // namespace zorv

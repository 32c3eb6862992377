// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/practice_session.h"

#include <algorithm>

#include "record/copy_check.h"
#include "training/practice_callsigns.h"
#include "training/practice_qso.h"

namespace zorv {

namespace {

// Steps through a list of items and scores each one by its mode's rule. Answer and Unanswered both
// read the item at next_, fill in a result and hand it to Close, the one place where the speed,
// the score, the error counts and the position move on. Repeat leaves a flag that the item's
// scoring reads and Close clears. Entry can copy the state out at any point. The free functions
// look up mode rows and write out the mistakes of a copy.
bool Blank(const Text &t) {
    return std::all_of(t.begin(), t.end(), [](char32_t c) { return CopyFold(c) == 0; });
}

// A QTC line as sent: "time call number".
QtcLine QtcLineOf(const Text &sent) {
    QtcLine line;
    Text *fields[] = {&line.Time, &line.Call, &line.Number};
    std::size_t n = 0;
    for (char32_t c : sent) {
        // The index stops at 2, so further spaces are dropped and what follows joins the number:
        // "1200 dl1ab 12 3" gives the number "123". Two spaces in a row leave a field empty.
        if (c == U' ')
            n += n < 2;
        else
            *fields[n] += c;
    }
    return line;
}

} // namespace

const PracticeModeRow &PracticeModeRowOf(PracticeMode mode) {
    for (const PracticeModeRow &row : PracticeModes)
        if (row.Mode == mode)
            return row;
    // A mode without a row gets the words row, so the reference is valid for any value.
    return PracticeModes[0];
}

std::optional<PracticeMode> PracticeModeOf(std::string_view name) {
    for (const PracticeModeRow &row : PracticeModes) {
        std::string_view own = row.Name;
        // The sizes are compared first because std::equal reads as many characters of the name as
        // the row has. Setting bit 0x20 lowers ASCII letters of the given name only, so "QSO"
        // finds "qso" and the table's names must stay lower case.
        if (own.size() == name.size() &&
            std::equal(own.begin(), own.end(), name.begin(), [](char a, char b) { return a == (b | 0x20); }))
            return row.Mode;
    }
    return std::nullopt;
}

int PracticeItemCount(const PracticeModeRow &mode, int wanted) {
    return mode.Items == 0 ? 0 : std::clamp(wanted, mode.FewestItems, mode.MostItems);
}

std::string PracticeModeNames() {
    std::string names;
    for (const PracticeModeRow &row : PracticeModes)
        names += (names.empty() ? "" : ", ") + std::string(row.Name);
    return names;
}

ProgramText PracticeModeCaption(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::Words:
        return ProgramText::PracticeWords;
    case PracticeMode::Callsigns:
        return ProgramText::PracticeCallsigns;
    case PracticeMode::Qso:
        return ProgramText::PracticeQso;
    case PracticeMode::Qtc:
        return ProgramText::PracticeQtc;
    case PracticeMode::Text:
        return ProgramText::PracticeText;
    case PracticeMode::Instant:
        return ProgramText::PracticeInstant;
    }
    // Reached only by a value outside the enum; it falls back to words, as PracticeModeRowOf does.
    return ProgramText::PracticeWords;
}

Text MarkedDifference(const Text &sent, const Text &typed) {
    Text marked;
    int group = 1;
    for (const AlignedChar &pair : AlignCopy(sent, typed).Pairs) {
        // The test for empty text keeps a space from leading the result, whatever group the first
        // pair is in.
        if (pair.Group != group && !marked.empty())
            marked += U' ';
        group = pair.Group;
        switch (pair.Mark) {
        case CopyMark::Right:
            marked += pair.Sent;
            break;
        case CopyMark::Wrong:
            // Starting from a Text makes each + append; a bare literal plus a character would be
            // pointer arithmetic. The typed character is shown folded, the sent one as it is.
            marked += Text(U"[") + pair.Sent + U'→' + CopyFold(pair.Typed) + U']';
            break;
        case CopyMark::Missing:
            marked += Text(U"[") + pair.Sent + U"→]";
            break;
        case CopyMark::Extra:
            marked += Text(U"[→") + CopyFold(pair.Typed) + U']';
            break;
        }
    }
    return marked;
}

// AdaptSpeed is called as fixed here, so it takes no step and only brings the starting speed
// within the mode's limits. The row is kept by reference and must outlive the session, as the rows
// of PracticeModes do.
PracticeSession::PracticeSession(const PracticeModeRow &mode, std::vector<Text> items, int wpm, bool fixedSpeed)
    : mode_(mode), items_(std::move(items)), wpm_(AdaptSpeed(wpm, true, true, mode.Speed)), fixed_(fixedSpeed) {}

void PracticeSession::Repeat() {
    if (!Done())
        repeated_ = true;
}

std::optional<PracticeResult> PracticeSession::Answer(const Text &typed, int reactionMs, bool late) {
    // Done() guards the read of items_[next_] below. Empty text counts as blank too, and a refused
    // answer leaves the repeat flag and the speed untouched.
    if (Done() || Blank(typed))
        return std::nullopt;
    PracticeResult result;
    PracticeItem &item = result.Item;
    item.Sent = items_[next_];
    item.Copied = typed;
    item.Wpm = wpm_;
    item.ReactionMs = reactionMs;
    item.Repeated = repeated_;
    const CopyAlignment alignment = AlignCopy(item.Sent, typed);
    if (late) {
        // Told the answer: not recognised, each character as though missed.
        item.Errors = static_cast<int>(item.Sent.size());
        // Aligned against empty text instead of using the alignment above, so the late typing adds
        // no mistakes of its own. Right stays false.
        return Close(result, AlignCopy(item.Sent, Text{}), Text{});
    }
    switch (mode_.Scoring) {
    case PracticeScoring::WordRight:
    case PracticeScoring::CallsignRule:
    case PracticeScoring::CopyAlignment:
        // Three rules share this error count and differ in the score: with 4 characters right and
        // 1 wrong, a word scores 0 and a text scores 4, and neither is Right.
        item.Errors = alignment.Wrong + alignment.Missing + alignment.Extra;
        result.Right = item.Errors == 0;
        // The callsign rule reads wpm_ while it is still the speed the item was sent at; Close
        // moves it afterwards.
        if (mode_.Scoring == PracticeScoring::WordRight)
            item.Score = result.Right ? 1 : 0;
        else if (mode_.Scoring == PracticeScoring::CallsignRule)
            item.Score = CallsignPoints(static_cast<int>(item.Sent.size()), item.Errors, static_cast<int>(CharactersPerMinute(wpm_)),
                                        repeated_);
        else
            item.Score = alignment.Right;
        break;
    case PracticeScoring::QtcFields: {
        const int right = ScoreQtcLine(QtcLineOf(item.Sent), typed).Right();
        // Errors counts fields here, not characters: one wrong field gives 1 error and a score of
        // 2. The per-character statistics still come from the alignment.
        item.Errors = 3 - right;
        item.Score = right;
        result.Right = right == 3;
        break;
    }
    }
    return Close(result, alignment, typed);
}

std::optional<PracticeResult> PracticeSession::Unanswered() {
    if (Done())
        return std::nullopt;
    PracticeResult result;
    PracticeItem &item = result.Item;
    item.Sent = items_[next_];
    item.Wpm = wpm_;
    // A negative time means there was no reaction, and Reactions() leaves it out.
    item.ReactionMs = -1;
    item.Repeated = repeated_;
    item.Errors = static_cast<int>(item.Sent.size());
    return Close(result, AlignCopy(item.Sent, Text{}), Text{});
}

ReactionBuckets PracticeSession::Reactions() const {
    ReactionBuckets buckets;
    for (const PracticeResult &r : results_)
        if (r.Item.ReactionMs >= 0)
            buckets.Count(r.Item.ReactionMs);
    return buckets;
}

PracticeResult PracticeSession::Close(PracticeResult result, const CopyAlignment &forErrors,
                                      const Text &typed) {
    for (const auto &[ch, count] : CopyCheckFor(forErrors, typed, 0, 0).ErrorsPerChar) {
        // Each character has one entry for the whole attempt, in the order its first error came;
        // later errors add to it.
        auto at = std::find_if(errorsPerChar_.begin(), errorsPerChar_.end(), [ch](auto &e) { return e.first == ch; });
        if (at == errorsPerChar_.end())
            errorsPerChar_.emplace_back(ch, count);
        else
            at->second += count;
    }
    // Done after scoring, so the item keeps the speed it was sent at and WpmAfter holds the next
    // one: a right word sent at 20 wpm is followed by 21, if the ceiling allows it.
    if (mode_.Adapts)
        wpm_ = AdaptSpeed(wpm_, result.Right, fixed_, mode_.Speed);
    result.WpmAfter = wpm_;
    score_ += result.Item.Score;
    // The flag belongs to one item; left set, it would make the next one score as repeated.
    repeated_ = false;
    ++next_;
    // One result is added for each step of next_, so results_[i] belongs to items_[i].
    results_.push_back(result);
    return result;
}

PracticeAttemptEntry PracticeSession::Entry(int64_t whenMs, const std::string &course,
                                            const std::string &settings) const {
    PracticeAttemptEntry entry;
    entry.WhenMs = whenMs;
    entry.Course = course;
    entry.Mode = mode_.Name;
    entry.Settings = settings;
    // True once each item has been closed; a session without items is finished from the start.
    entry.Finished = Done();
    entry.Score = score_;
    for (const PracticeResult &r : results_)
        entry.Items.push_back(r.Item);
    entry.ErrorsPerChar = errorsPerChar_;
    return entry;
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/sending_exercise.h"

#include <algorithm>
#include <cmath>

#include "content/code_page.h"
#include "content/program_texts.h"

namespace zorv {
namespace {

// Picks what the learner is asked to send and grades what the decoder made of it.
// MakeSendingTargets branches by exercise: the character, word and callsign echoes go to
// MakePracticeItems under the mode chosen here, while both lesson exercises draw from
// LessonGroups. JudgeSending aligns one target with the decoded text, and SendingResultText puts
// that judgement into words. Both run the decoded text through Comparable, so the learner is shown
// the same text that was graded.
PracticeMode PracticeModeFor(SendingExercise exercise) {
    switch (exercise) {
    case SendingExercise::EchoWord:
        return PracticeMode::Words;
    case SendingExercise::EchoCallsign:
        return PracticeMode::Callsigns;
    default:
        return PracticeMode::Instant;
    }
}

// The decoded text as it is compared: blanks at either end left out, and each pattern the decoder
// showed between angle brackets one character that matches none.
Text Comparable(const Text &decoded) {
    // For example " a<...-.->b " becomes three characters: a, UnknownSent, b. A '<' with no '>'
    // after it is kept as an ordinary character.
    Text out;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        if (decoded[i] == U'<') {
            const std::size_t close = decoded.find(U'>', i);
            if (close != Text::npos) {
                out += UnknownSent;
                // The loop's own increment then steps past the '>'.
                i = close;
                continue;
            }
        }
        out += decoded[i];
    }
    const std::size_t first = out.find_first_not_of(U' ');
    // Blanks alone count as nothing sent; without this return, substr would throw on npos.
    if (first == Text::npos)
        return {};
    return out.substr(first, out.find_last_not_of(U' ') - first + 1);
}

} // namespace

const SendingExerciseRow &SendingExerciseRowOf(SendingExercise exercise) {
    for (const SendingExerciseRow &row : SendingExercises)
        if (row.Exercise == exercise)
            return row;
    // A value without a row gets the first one, so the free exercise has to stay at the top of the
    // table.
    return SendingExercises[0];
}

// The match is exact, case included; an unknown name gives nothing rather than a default.
std::optional<SendingExercise> SendingExerciseOf(std::string_view name) {
    for (const SendingExerciseRow &row : SendingExercises)
        if (name == row.Name)
            return row.Exercise;
    return std::nullopt;
}

std::vector<Text> LessonGroups(const Text &chars, int groups, RandomSource &random) {
    std::vector<Text> out;
    // An empty deck could never be refilled, and back() below needs a character.
    if (chars.empty() || groups < 1)
        return out;
    // The deck lives across groups, so a group may span two shuffles and repeat a character. With
    // 3 characters and 2 groups, the 10 draws use three whole decks and one card more: each
    // character comes 3 or 4 times.
    Text deck;
    for (int g = 0; g < groups; ++g) {
        Text group;
        while (static_cast<int>(group.size()) < LessonGroupLength) {
            if (deck.empty()) {
                deck = chars;
                // Shuffles from the back, swapping each place with one at or before it; this
                // relies on Random(i) staying within 0..i-1.
                for (std::size_t i = deck.size(); i > 1; --i)
                    std::swap(deck[i - 1],
                              deck[static_cast<std::size_t>(random.Random(static_cast<int>(i)))]);
            }
            group += deck.back();
            deck.pop_back();
        }
        out.push_back(std::move(group));
    }
    return out;
}

SendingTargetsMade MakeSendingTargets(SendingExercise exercise, const PracticeContent &content,
                                      const SendingCourse &course, RandomSource &random) {
    SendingTargetsMade made;
    switch (exercise) {
    case SendingExercise::Free:
        return made;
    case SendingExercise::EchoLesson:
    case SendingExercise::Lesson: {
        // The lesson's characters as the course writes them, each once, those with a code only.
        Text chars;
        // Duplicates are looked for after folding, so two spellings of one character take a single
        // place in the deck and neither is drawn more often.
        for (char32_t c : course.LessonChars) {
            const char32_t folded = PracticeFold(c, content.Alphabet);
            if (folded != 0 && content.Alphabet.Chars.find(folded) != Text::npos &&
                chars.find(folded) == Text::npos)
                chars += folded;
        }
        if (chars.empty()) {
            made.Lack = PracticeLack::NoText;
            return made;
        }
        made.Targets = LessonGroups(chars, LessonGroupsPerRound, random);
        return made;
    }
    case SendingExercise::EchoCharacter:
    case SendingExercise::EchoWord:
    case SendingExercise::EchoCallsign: {
        PracticeOptions options;
        options.LearnedOnly = course.LearnedOnly;
        options.Learned = course.Learned;
        PracticeItemsMade items =
            MakePracticeItems(PracticeModeRowOf(PracticeModeFor(exercise)), content, options, random);
        made.Targets = std::move(items.Items);
        made.Lack = items.Lack;
        return made;
    }
    }
    // Each exercise returns inside the switch; only a value outside the enum gets here, and it
    // gets no targets.
    return made;
}

SendingJudgement JudgeSending(const Text &asked, const Text &decoded) {
    SendingJudgement judgement;
    const Text sent = Comparable(decoded);
    judgement.Alignment = AlignCopy(asked, sent);
    const CopyAlignment &a = judgement.Alignment;
    // SentCount counts the asked text, the first argument of AlignCopy. Requiring it above 0 keeps
    // 0 of 0 from passing as right, and an extra character fails even a complete match.
    judgement.Right = a.SentCount > 0 && a.Right == a.SentCount && a.Extra == 0;
    // Rounding can lift 99.5 to 100, so Right, not a full score, tells whether the answer was
    // faultless.
    judgement.Score = static_cast<int>(std::lround(std::clamp(a.PercentRight, 0.0, 100.0)));
    judgement.Marked = MarkedDifference(asked, sent);
    return judgement;
}

std::string SendingResultText(const SendingJudgement &judgement, const Text &asked, const Text &decoded,
                              const PracticeAlphabet &alphabet, const std::vector<std::string> &fist) {
    const CopyAlignment &a = judgement.Alignment;
    const std::string shownAsked = Utf8Encode(DisplayCase(asked, alphabet));
    const std::string shownSent = Utf8Encode(DisplayCase(Comparable(decoded), alphabet));
    std::string text =
        judgement.Right
            ? Say(ProgramText::SendingResultRight, {shownAsked, std::to_string(judgement.Score)})
            : Say(ProgramText::SendingResultWrong,
                  {shownSent, shownAsked, std::to_string(a.Right), std::to_string(a.SentCount),
                   Utf8Encode(DisplayCase(judgement.Marked, alphabet)), std::to_string(judgement.Score)});
    // These sentences follow either result, each after a blank; an empty list leaves the text as
    // it is.
    for (const std::string &sentence : fist)
        text += " " + sentence;
    return text;
}

} // namespace zorv

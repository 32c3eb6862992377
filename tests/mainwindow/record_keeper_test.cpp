// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/record_keeper.h"

#include <gtest/gtest.h>

#include "content/code_page.h"

namespace zorv {
namespace {

// The end of a drill: each pair once, in the order first missed, how often when more than once,
// the procedure signals by their names and an answer not given as a dash.
TEST(RecordKeeper, TheMistakesToldListEachPairOnceInTheOrderFirstMissed) {
    RunOutcome outcome;
    outcome.Errors = 4;
    outcome.Mistakes = {{U'a', U'e'}, {U'@', 0}, {U'a', U'e'}, {U'\u00A7', U'n'}};
    EXPECT_EQ(Utf8Encode(MistakesText(BuiltInRecordTexts(1), outcome)),
              "Wrong answers: 4\nMissed, and taken for: a \u2192 e (2), <ka> \u2192 \u2013, <sk> \u2192 n");
}

TEST(RecordKeeper, WithoutMistakesOnlyTheCountIsTold) {
    RunOutcome outcome;
    EXPECT_EQ(Utf8Encode(MistakesText(BuiltInRecordTexts(1), outcome)), "Wrong answers: 0");
}

} // namespace
} // namespace zorv

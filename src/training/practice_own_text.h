// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The learner's own text: what of it the course can send, and the chunks it is sent in.
//
//   PrepareOwnText(raw, alphabet) -> OwnText: every character the course has a code for, in its
//       spelling; blanks, tabs and line ends between words as one blank; every other character
//       skipped and counted (the first few kinds kept to be named in the note)
//   OwnTextChunks(text, maxChars) -> the text cut at blanks into pieces of at most maxChars; a word
//       longer than that is a piece of its own, cut at maxChars
#include <vector>

#include "content/text.h"
#include "training/practice_chars.h"

namespace zorv {

struct OwnText {
    Text Sendable;
    int Skipped = 0;   // characters left out
    Text SkippedKinds; // the first different ones of them, at most 10
};

OwnText PrepareOwnText(const Text &raw, const PracticeAlphabet &alphabet);

std::vector<Text> OwnTextChunks(const Text &text, int maxChars);

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The items of one practice attempt, made for its mode from the course's practice content.
//
//   LoadPracticeContent(folder, language, alphabet) -> the shipped lists of data/practice/ for an
//       interface language ("en", "de", "ru", "tr"), or the name of the file that failed
//   MakePracticeItems(mode, content, options, random) -> the items (words, calls, the overs of a
//       contact, QTC lines, chunks of the own text, characters), or why there can be none
//
// The limit to the characters learned applies to words, callsigns and single characters; a contact,
// a QTC block and the learner's own text need the whole alphabet and keep to the characters the
// course has a code for.
#include <string>
#include <vector>

#include "content/callsign_prefixes.h"
#include "content/content_folder.h"
#include "training/practice_chars.h"
#include "training/practice_qso.h"
#include "training/practice_session.h"
#include "training/practice_words.h"
#include "training/random_source.h"

namespace zorv {

struct PracticeContent {
    PracticeAlphabet Alphabet;
    std::vector<Text> Words;         // the interface language's list, most frequent first
    std::vector<Text> Abbreviations; // and Q-codes
    PrefixTable Prefixes;
    QsoParts Qso;
    std::vector<Text> OwnList; // the learner's own words or calls; empty for the shipped ones
    Text OwnText;              // the learner's own text, as the course can send it
};

struct PracticeContentRead {
    PracticeContent Content;
    std::string FailedFile; // empty when every file was read
    std::string Error;      // the system's words, or empty for a file that is not UTF-8
};

PracticeContentRead LoadPracticeContent(const ContentFolder &folder, const std::string &language,
                                        const PracticeAlphabet &alphabet);

struct PracticeOptions {
    WordFilter Words;              // Allowed is set from LearnedOnly
    bool WithAbbreviations = true; // words mode: the abbreviations and Q-codes among the words
    bool LearnedOnly = false;
    Text Learned;                  // the characters of the lessons up to the learner's
    int ChunkChars = 40;           // own text: the most characters an item holds
    int Items = 0;                 // items an attempt has, within the mode's range; 0: the mode's own count
};

enum class PracticeLack { None, NoWords, NoDigit, NoLetter, NoCall, NoText };

struct PracticeItemsMade {
    std::vector<Text> Items;
    PracticeLack Lack = PracticeLack::None;
};

PracticeItemsMade MakePracticeItems(const PracticeModeRow &mode, const PracticeContent &content,
                                    const PracticeOptions &options, RandomSource &random);

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/practice_items.h"

#include "content/word_list.h"
#include "training/practice_callsigns.h"
#include "training/practice_own_text.h"

namespace zorv {

// Reads the shipped practice lists and turns them into the items of one attempt.
// LoadPracticeContent fills everything but the learner's own list and text, which stay empty
// unless set afterwards. MakePracticeItems then follows one branch per mode, drawing from the
// given random source, and reports in Lack why a mode has nothing to offer. Words, calls, contacts
// and traffic blocks all prefer the own list to the shipped ones when it is not empty.
PracticeContentRead LoadPracticeContent(const ContentFolder &folder, const std::string &language,
                                        const PracticeAlphabet &alphabet) {
    PracticeContentRead read;
    read.Content.Alphabet = alphabet;
    auto load = [&](const std::string &name) -> Text {
        ShippedListRead list = LoadShippedList(folder, name);
        // Only the first failure is kept, while the remaining files are still read and parsed.
        // Since the error text may be empty, FailedFile is what tells whether loading failed.
        if (!list.ok() && read.FailedFile.empty()) {
            read.FailedFile = name;
            read.Error = list.error;
        }
        return list.text;
    };
    read.Content.Words = ParseWordList(load(WordListFileName(language)));
    read.Content.Abbreviations = ParseWordList(load(AbbreviationsFileName));
    read.Content.Prefixes = ParsePrefixTable(load(CallsignPrefixesFileName));
    read.Content.Qso = QsoPartsFrom(ParseListSections(load(QsoPartsFileName)));
    return read;
}

namespace {

CallsignSource Calls(const PracticeContent &content, const Text &allowed) {
    return content.OwnList.empty() ? CallsignSource::Generated(content.Prefixes, content.Alphabet, allowed)
                                   : CallsignSource::FromList(content.OwnList, content.Alphabet, allowed);
}

PracticeLack LackOf(CallsignLack lack) {
    switch (lack) {
    case CallsignLack::None:
        return PracticeLack::None;
    case CallsignLack::NoDigit:
        return PracticeLack::NoDigit;
    case CallsignLack::NoLetter:
        return PracticeLack::NoLetter;
    case CallsignLack::NoCall:
        return PracticeLack::NoCall;
    }
    // Reached only by a value outside the enum; it gives every path a result.
    return PracticeLack::NoCall;
}

} // namespace

PracticeItemsMade MakePracticeItems(const PracticeModeRow &mode, const PracticeContent &content,
                                    const PracticeOptions &options, RandomSource &random) {
    PracticeItemsMade made;
    // An empty text means no limit here, which is also how CallsignSource reads it.
    const Text allowed = options.LearnedOnly ? options.Learned : Text{};
    const int count = options.Items > 0 ? PracticeItemCount(mode, options.Items) : mode.Items;
    switch (mode.Mode) {
    case PracticeMode::Words: {
        // The filter is a copy, so whatever Allowed the options carried is replaced without
        // changing them.
        WordFilter filter = options.Words;
        filter.Allowed = allowed;
        std::vector<Text> words;
        if (!content.OwnList.empty()) {
            words = UsableWords(content.OwnList, filter, content.Alphabet);
        } else {
            words = UsableWords(content.Words, filter, content.Alphabet);
            if (options.WithAbbreviations) {
                // MostFrequent is reset in a second copy, so the word list's frequency setting
                // does not carry over to the abbreviations.
                WordFilter any = filter;
                any.MostFrequent = 0;
                for (Text &a : UsableWords(content.Abbreviations, any, content.Alphabet))
                    words.push_back(std::move(a));
            }
        }
        // Checked before the loop because DrawWord needs a word to draw.
        if (words.empty()) {
            made.Lack = PracticeLack::NoWords;
            break;
        }
        // Each word drawn is handed to DrawWord for the next draw; the first draw gets an empty
        // text.
        Text previous;
        for (int i = 0; i < count; ++i)
            made.Items.push_back(previous = DrawWord(words, previous, random));
        break;
    }
    case PracticeMode::Callsigns: {
        CallsignSource calls = Calls(content, allowed);
        if (!calls.Usable()) {
            made.Lack = LackOf(calls.Lack());
            break;
        }
        // Draws are independent, so a call can come up more than once in an attempt.
        for (int i = 0; i < count; ++i)
            made.Items.push_back(calls.Next(random));
        break;
    }
    // The limit to learned characters is not passed on, and count is not used: the contact itself
    // decides how many overs there are.
    case PracticeMode::Qso: {
        made.Items = MakeQso(content.Qso, Calls(content, {}), content.Alphabet, random);
        if (made.Items.empty())
            made.Lack = PracticeLack::NoCall;
        break;
    }
    case PracticeMode::Qtc: {
        // Each line becomes one item with its three fields joined by blanks, so count is the
        // number of lines.
        for (const QtcLine &line : MakeQtcBlock(Calls(content, {}), random, count))
            made.Items.push_back(line.Sent());
        if (made.Items.empty())
            made.Lack = PracticeLack::NoCall;
        break;
    }
    case PracticeMode::Text:
        // The length depends on the text and ChunkChars alone, not on count. A ChunkChars below 1
        // gives no chunks and so ends as NoText.
        made.Items = OwnTextChunks(content.OwnText, options.ChunkChars);
        if (made.Items.empty())
            made.Lack = PracticeLack::NoText;
        break;
    case PracticeMode::Instant: {
        Text chars;
        // Without a limit the whole course alphabet is used. Learned characters are still checked
        // against it, so one without a code is never drawn.
        for (char32_t c : allowed.empty() ? content.Alphabet.Chars : allowed)
            if (content.Alphabet.Chars.find(c) != Text::npos)
                chars += c;
        if (chars.empty()) {
            made.Lack = PracticeLack::NoWords;
            break;
        }
        for (int i = 0; i < count; ++i)
            made.Items.push_back(Text(1, chars[random.Random(static_cast<int>(chars.size()))]));
        break;
    }
    }
    return made;
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/practice_callsigns.h"

#include <algorithm>

#include "record/copy_check.h"

namespace zorv {

namespace {

// Collects, once, the callsigns or callsign parts a course can send, then draws random calls from
// them. Both factories pass every candidate through Spellable and record in lack_ why nothing can
// be drawn, so callers ask Usable before Next, which otherwise returns an empty text. The two
// scoring functions stand apart from the source: the error count of one is the input of the other.
bool Spellable(const Text &latin, const PracticeAlphabet &alphabet, const Text &allowed, Text &spelt) {
    auto s = SpellInCourse(latin, alphabet);
    // A blank would split the call into two words, so a spelling that holds one is refused. On any
    // refusal spelt keeps its old value, which leaves portable_ and maritime_ empty in Generated.
    if (!s || s->empty() || s->find(U' ') != Text::npos)
        return false;
    if (!allowed.empty() && !AllIn(*s, allowed))
        return false;
    spelt = *s;
    return true;
}

} // namespace

CallsignSource CallsignSource::Generated(const PrefixTable &table, const PracticeAlphabet &alphabet,
                                         const Text &allowed) {
    CallsignSource source;
    Text spelt;
    for (char32_t d = U'0'; d <= U'9'; ++d)
        if (Spellable(Text(1, d), alphabet, allowed, spelt))
            source.digits_ += spelt;
    // A spelling already in letters_ is not added again, so no letter is drawn more often than
    // another.
    for (char32_t l = U'A'; l <= U'Z'; ++l)
        if (Spellable(Text(1, l), alphabet, allowed, spelt) && source.letters_.find(spelt) == Text::npos)
            source.letters_ += spelt;
    for (const PrefixBlock &block : table.Blocks) {
        Country country;
        for (const Text &prefix : block.Prefixes)
            if (Spellable(prefix, alphabet, allowed, spelt))
                country.Prefixes.push_back(spelt);
        country.SuffixLengths = block.SuffixLengths;
        // Next draws from both lists without checking them, so a country lacking either one is
        // dropped here.
        if (!country.Prefixes.empty() && !country.SuffixLengths.empty())
            source.countries_.push_back(std::move(country));
    }
    Spellable(U"/P", alphabet, allowed, source.portable_);
    Spellable(U"/MM", alphabet, allowed, source.maritime_);
    // Digits are tested first: with neither digits nor letters the reason is NoDigit. Having no
    // usable country counts as NoLetter.
    if (source.digits_.empty())
        source.lack_ = CallsignLack::NoDigit;
    else if (source.letters_.empty() || source.countries_.empty())
        source.lack_ = CallsignLack::NoLetter;
    return source;
}

CallsignSource CallsignSource::FromList(const std::vector<Text> &entries, const PracticeAlphabet &alphabet,
                                        const Text &allowed) {
    CallsignSource source;
    Text spelt;
    for (const Text &entry : entries) {
        // Duplicate entries are kept and are therefore drawn more often.
        if (Spellable(entry, alphabet, allowed, spelt))
            source.list_.push_back(spelt);
        else
            ++source.skipped_;
    }
    if (source.list_.empty())
        source.lack_ = CallsignLack::NoCall;
    return source;
}

Text CallsignSource::Next(RandomSource &random) const {
    if (!Usable())
        return {};
    // Only FromList fills list_, so a generated source goes on to build its call from parts.
    if (!list_.empty())
        return list_[random.Random(static_cast<int>(list_.size()))];
    const Country &country = countries_[random.Random(static_cast<int>(countries_.size()))];
    Text call = country.Prefixes[random.Random(static_cast<int>(country.Prefixes.size()))];
    call += digits_[random.Random(static_cast<int>(digits_.size()))];
    const int length = country.SuffixLengths[random.Random(static_cast<int>(country.SuffixLengths.size()))];
    for (int i = 0; i < length; ++i)
        call += letters_[random.Random(static_cast<int>(letters_.size()))];
    // One draw decides both endings: 0 to 2 give the portable sign, 3 the maritime one, the rest
    // none. If the drawn sign cannot be spelt, the call stays plain.
    const int sign = random.Random(30);
    if (sign < 3 && !portable_.empty())
        call += portable_;
    else if (sign == 3 && !maritime_.empty())
        call += maritime_;
    return call;
}

int CallsignErrors(const Text &sent, const Text &typed) {
    const CopyAlignment alignment = AlignCopy(sent, typed);
    return alignment.Wrong + alignment.Missing + alignment.Extra;
}

int CallsignPoints(int length, int errors, int cpm, bool repeated) {
    if (errors < 0 || errors > MaxCallsignErrors || length <= errors)
        return 0;
    // A call of 6 characters with 1 error at 60 cpm gives 2 × 5 × 60 = 600, or 300 when repeated.
    // The factor 2 makes the halving exact.
    const int points = 2 * (length - errors) * cpm;
    return repeated ? points / 2 : points;
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/practice_qso.h"

#include "record/copy_check.h"

namespace zorv {

namespace {

// Makes random contacts and traffic blocks from word lists and a callsign source, and scores a
// typed traffic line. A contact is first written in Latin capitals and spelt for the course at the
// very end, while traffic lines take their calls as the source spells them. Pick needs a list that
// is not empty, so MakeQso tests its parts and calls before the first draw.
const Text &Pick(const std::vector<Text> &from, RandomSource &random) {
    return from[random.Random(static_cast<int>(from.size()))];
}

Text Number(int n) {
    Text digits;
    for (char c : std::to_string(n))
        digits += static_cast<char32_t>(c);
    return digits;
}

Text Twice(const Text &t) {
    return t + U' ' + t;
}

Text Greeting(RandomSource &random) {
    static const std::vector<Text> greetings = {U"GM", U"GA", U"GE"};
    return Pick(greetings, random);
}

// Strength 7 gives "579". At strength 9 the result is "599" or "5NN" with equal chance.
Text Report(RandomSource &random) {
    // Readability 5, strength 3 to 9, tone 9; a strong signal is often sent with cut nines.
    const int strength = 3 + random.Random(7);
    if (strength == 9 && random.Random(2) == 0)
        return U"5NN";
    return U"5" + Number(strength) + U"9";
}

Text Folded(const Text &t) {
    Text f;
    for (char32_t c : t)
        f += CopyFold(c);
    return f;
}

// The digits of a number without the leading zeros that some operators send.
Text WithoutLeadingZeros(const Text &t) {
    // A number of zeros only is reduced to one "0", so it stays distinct from a field left empty.
    auto first = t.find_first_not_of(U'0');
    return first == Text::npos ? (t.empty() ? t : Text(U"0")) : t.substr(first);
}

} // namespace

bool QsoParts::Complete() const {
    return !Names.empty() && !Towns.empty() && !Rigs.empty() && !Antennas.empty() && !Weather.empty();
}

// A section that is not found becomes an empty list, which Complete then reports. The order of the
// lists must match the order of the members in QsoParts, since they are filled by position.
QsoParts QsoPartsFrom(const std::map<std::string, std::vector<Text>> &sections) {
    auto list = [&](const char *name) {
        auto at = sections.find(name);
        return at == sections.end() ? std::vector<Text>{} : at->second;
    };
    return {list("names"), list("towns"), list("rigs"), list("antennas"), list("weather")};
}

std::vector<Text> MakeQso(const QsoParts &parts, const CallsignSource &calls, const PracticeAlphabet &alphabet,
                          RandomSource &random) {
    if (!parts.Complete() || !calls.Usable())
        return {};
    // The calls come in the course's spelling; the rest is written in Latin capitals and spelt once.
    const Text a = DisplayCase(calls.Next(random), alphabet), b = DisplayCase(calls.Next(random), alphabet);
    // Station a is the one that calls CQ and b the one that answers; each name and town belongs to
    // the station of the same letter.
    const Text nameA = Pick(parts.Names, random), nameB = Pick(parts.Names, random);
    const Text townA = Pick(parts.Towns, random), townB = Pick(parts.Towns, random);
    std::vector<Text> overs;
    // In about half of the contacts the CQ is left out and the answer from b comes first.
    if (random.Random(2) == 0)
        overs.push_back(U"CQ CQ CQ DE " + a + U' ' + Twice(a) + U" K");
    overs.push_back(a + U" DE " + Twice(b) + U" K");
    overs.push_back(b + U" DE " + a + U' ' + Greeting(random) + U" OM ES TNX FER CALL = UR RST " +
                    Twice(Report(random)) + U" = NAME " + Twice(nameA) + U" = QTH " + Twice(townA) +
                    U" = HW? + " + b + U" DE " + a + U" K");
    // Kept open in a variable because the optional rig, antenna and weather parts must come before
    // the closing question. Each of them ends with its own "=", continuing the one here.
    Text second = a + U" DE " + b + U" R R FB " + nameA + U" TNX FER RPT = UR RST " + Twice(Report(random)) +
                  U" = NAME " + Twice(nameB) + U" = QTH " + Twice(townB) + U" =";
    if (random.Random(2) == 0) {
        static const std::vector<Text> powers = {U"5", U"10", U"50", U"100"};
        second += U" RIG " + Pick(parts.Rigs, random) + U" PWR " + Pick(powers, random) + U"W =";
    }
    if (random.Random(2) == 0)
        second += U" ANT " + Pick(parts.Antennas, random) + U" =";
    // The temperature is between 0 and 34.
    if (random.Random(2) == 0)
        second += U" WX " + Pick(parts.Weather, random) + U" TEMP " + Number(random.Random(35)) + U"C =";
    overs.push_back(second + U" HW? + " + a + U" DE " + b + U" K");
    overs.push_back(b + U" DE " + a + U" R TNX FER QSO " + nameB + U" = 73 ES GL + " + b + U" DE " + a + U" §");
    overs.push_back(U"TU " + nameA + U" 73 § E E");
    // One over that cannot be spelt discards the whole contact, so a learner never gets a
    // conversation with gaps.
    for (Text &over : overs) {
        auto spelt = SpellInCourse(over, alphabet);
        if (!spelt)
            return {};
        over = *spelt;
    }
    return overs;
}

std::vector<QtcLine> MakeQtcBlock(const CallsignSource &calls, RandomSource &random, int lines) {
    std::vector<QtcLine> block;
    if (!calls.Usable())
        return block;
    // Minutes since midnight, kept within 0 to 1439.
    int minute = random.Random(24 * 60);
    for (int i = 0; i < lines; ++i) {
        // Steps of 0 to 4 minutes, so neighbouring lines may share a time. Past midnight it wraps:
        // 1438 + 4 becomes 2, sent as "0002".
        minute = (minute + random.Random(5)) % (24 * 60);
        // Adding 10000 and cutting off the first digit keeps the leading zeros: minute 65 gives
        // 10105 and so "0105".
        Text time = Number(10000 + (minute / 60) * 100 + minute % 60).substr(1);
        block.push_back({time, calls.Next(random), Number(1 + random.Random(999))});
    }
    return block;
}

// Fields are matched by position only: after a missing call, the typed number is compared with the
// call and the number field counts as wrong. Words after the third are ignored. Letters are folded
// but not respelt, so the text has to be in the course's spelling already.
QtcLineScore ScoreQtcLine(const QtcLine &line, const Text &typed) {
    std::vector<Text> words;
    Text word;
    // The added blank closes the last word, which would otherwise never reach the list.
    for (char32_t c : typed + U' ') {
        if (CopyFold(c) == 0) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += CopyFold(c);
        }
    }
    // A word that was not typed reads as empty, so short input scores as wrong instead of reading
    // past the end.
    auto field = [&](std::size_t n) { return n < words.size() ? words[n] : Text{}; };
    QtcLineScore score;
    score.Time = field(0) == line.Time;
    // Both sides are folded, so capitals and small letters compare equal.
    score.Call = field(1) == Folded(line.Call);
    score.Number = !field(2).empty() && WithoutLeadingZeros(field(2)) == WithoutLeadingZeros(line.Number);
    return score;
}

} // namespace zorv

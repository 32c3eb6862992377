// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/band_qrm.h"

#include <algorithm>
#include <cmath>

#include "content/character_tables.h"

namespace zorv {

namespace {

// Produces the other stations heard beside the wanted signal. QrmStationsFor draws offset, speed
// and level from the band's seed, QrmPitch turns an offset into a pitch, and a QrmSource then keys
// one station. Its text passes from QrmText through the timeline, which looks codes up with
// InternationalMorse, to the tone. QrmSource::Render places one message after another on the
// device's frame count, so it expects frames in rising order. The table below is indexed by c -
// U'A' and has to stay in alphabetical order.
constexpr std::array<std::u32string_view, 26> Letters{
    U".-",   U"-...", U"-.-.", U"-..",  U".",   U"..-.", U"--.",  U"....", U"..",
    U".---", U"-.-",  U".-..", U"--",   U"-.",  U"---",  U".--.", U"--.-", U".-.",
    U"...",  U"-",    U"..-",  U"...-", U".--", U"-..-", U"-.--", U"--.."};

constexpr std::array<std::u32string_view, 18> Words{U"TNX", U"FB",  U"OM",  U"QTH", U"RST", U"599",
                                                    U"5NN", U"73",  U"TU",  U"ES",  U"HW",  U"CPY",
                                                    U"NAME", U"WX", U"RIG", U"ANT", U"QSL", U"GM"};

// A pause of 0.5 to 3 seconds between messages.
uint64_t Pause(BandRandom &random, int rate) {
    return static_cast<uint64_t>((0.5 + 2.5 * random.Uniform()) * rate);
}

} // namespace

// Tries the letters first, then the digits and signs. A character found in none of them gives an
// empty view.
std::u32string_view InternationalMorse(char32_t c) {
    // Small letters share the capitals' codes: k (107) becomes K (75), index 10 of Letters, which
    // is -.-
    if (c >= U'a' && c <= U'z')
        c -= U'a' - U'A';
    if (c >= U'A' && c <= U'Z')
        return Letters[c - U'A'];
    // The digits and signs every course keeps, as the content's tables give them.
    if (const std::size_t at = content::Digits.find(c); at != Text::npos)
        return content::DigitCodes[at];
    if (const std::size_t at = content::Signs.find(c); at != Text::npos)
        return content::SignCodes[at];
    return {};
}

// Draws for all three stations whatever QrmStations says, so raising the count keeps the stations
// already heard. The order of the draws is part of the result: one more or one fewer changes what
// follows it for the same seed.
std::array<QrmStation, 3> QrmStationsFor(const BandConditions &conditions) {
    BandRandom random(conditions.Seed ^ 0x71726dULL);
    std::array<QrmStation, 3> stations;
    for (QrmStation &s : stations) {
        const double size = QrmOffsetRange.Min + (QrmOffsetRange.Max - QrmOffsetRange.Min) * random.Uniform();
        s.OffsetHz = random.Uniform() < 0.5 ? -size : size;
        // Whole words a minute: a draw of 0.5 gives 12 + 23 * 0.5 = 23.5, rounded to 24.
        s.Wpm = std::round(QrmWpmRange.Min + (QrmWpmRange.Max - QrmWpmRange.Min) * random.Uniform());
        // A set level of -6 dB and a draw of 0.75 give -6 + 8 * 0.25 = -4 dB. The clamp matters
        // near the ends, where a set 6 dB could otherwise reach 10.
        s.LevelDb = std::clamp(conditions.QrmLevelDb + 8 * (random.Uniform() - 0.5), QrmLevelRange.Min,
                               QrmLevelRange.Max);
    }
    return stations;
}

double QrmPitch(double wantedPitchHz, double offsetHz) {
    double pitch = wantedPitchHz + offsetHz;
    if (pitch < PitchRange.Min || pitch > PitchRange.Max)
        pitch = wantedPitchHz - offsetHz;
    // Needed when both sides of the wanted pitch lie outside the range.
    return std::clamp(pitch, PitchRange.Min, PitchRange.Max);
}

QrmText::QrmText(uint64_t seed) : random_(seed) {
    Rewind();
}

// Drops what does not fit. The longest message, two calls of six characters around seven words of
// four, takes 54 of the 160 places.
void QrmText::Put(std::u32string_view part) {
    for (const char32_t c : part)
        if (length_ < text_.size())
            text_[length_++] = c;
}

void QrmText::PutCall() {
    char32_t call[7];
    std::size_t n = 0;
    const auto letter = [&] { return static_cast<char32_t>(U'A' + random_.Next() % 26); };
    call[n++] = letter();
    if (random_.Uniform() < 0.6)
        call[n++] = letter();
    call[n++] = static_cast<char32_t>(U'0' + random_.Next() % 10);
    // One to three letters, so a call has at most 2 + 1 + 3 = 6 characters and fits the array of
    // seven.
    const std::size_t suffix = 1 + random_.Next() % 3;
    for (std::size_t i = 0; i < suffix; ++i)
        call[n++] = letter();
    Put(std::u32string_view(call, n));
}

// A call, or the words of a contact between two calls.
void QrmText::Rewind() {
    // random_ is not seeded again here, so a rewind brings a new message and not the old one over
    // again.
    length_ = at_ = 0;
    if (random_.Uniform() < 0.5) {
        Put(U"CQ CQ DE ");
        PutCall();
        Put(U" ");
        PutCall();
        Put(U" K ");
        return;
    }
    PutCall();
    Put(U" DE ");
    PutCall();
    const std::size_t words = 3 + random_.Next() % 5;
    for (std::size_t i = 0; i < words; ++i) {
        Put(U" ");
        Put(Words[random_.Next() % Words.size()]);
    }
    Put(U" K ");
}

std::optional<char32_t> QrmText::Next() {
    // The end of the message; it stays the answer until Rewind draws the next.
    if (at_ >= length_)
        return std::nullopt;
    return text_[at_++];
}

namespace {

KeyingSpeed StationSpeed(const QrmStation &station) {
    const double wpm = std::clamp(station.Wpm, QrmWpmRange.Min, QrmWpmRange.Max);
    return KeyingSpeed{wpm, wpm, 0};
}

KeyedToneSettings StationTone(double pitchHz, double peak) {
    KeyedToneSettings tone;
    tone.PitchHz = pitchHz;
    tone.Peak = peak;
    return tone;
}

} // namespace

// The members are built in the order the class declares them: text_ has to exist before timeline_
// takes it, and timeline_ before tone_. The text gets a seed different from that of random_, so
// the pauses and the text come from separate sequences.
QrmSource::QrmSource(const QrmStation &station, double pitchHz, double peak, int rate, uint64_t seed)
    : station_(station), pitch_(pitchHz), rate_(rate), random_(seed), text_(seed ^ 0x74657874ULL),
      timeline_(StationSpeed(station), rate, text_, InternationalMorse),
      tone_(timeline_, StationSpeed(station), rate, StationTone(pitchHz, peak)) {
    start_ = Pause(random_, rate_) / 2; // stations do not all begin at once
}

void QrmSource::Render(std::span<float> out, uint64_t firstFrame) {
    const uint64_t end = firstFrame + out.size();
    uint64_t at = firstFrame;
    while (at < end) {
        // Frames before the message are left as they are. This also keeps at - start_ below from
        // wrapping round.
        if (at < start_) {
            at = std::min(end, start_);
            continue;
        }
        // The pause counts from the message's own last frame, not from the end of the span it fell
        // in. Started at 12000, with 480000 frames and a pause of 48000, the next begins at
        // 540000. Spans must stay under half a second, the shortest pause, for it to be keyed from
        // its first frame.
        if (tone_.Finished() && at - start_ >= tone_.EndFrame()) {
            // The message is over: the next begins after a pause (its first span rewinds the tone,
            // which draws the new text).
            start_ += tone_.EndFrame() + Pause(random_, rate_);
            continue;
        }
        tone_.Render(out.subspan(at - firstFrame, end - at), at - start_);
        at = end;
    }
}

} // namespace zorv

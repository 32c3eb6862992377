// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Other stations on the band (QRM): each keys random calls and the words of a contact as the keyed
// tone (keyed_tone.h) at a pitch of its own beside the wanted signal, at its own speed and level,
// one message after another with a pause between. They are heard through the receive filter with
// the band noise. Everything a station draws comes from the band's seed.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "signal/band_conditions.h"
#include "signal/band_sources.h"
#include "signal/chain_source.h"
#include "signal/keyed_tone.h"
#include "signal/keying_timeline.h"

namespace zorv {

struct QrmStation {
    double OffsetHz = 300; // from the wanted signal's pitch, either side (QrmOffsetRange in size)
    double Wpm = 20;       // its character and effective speed
    double LevelDb = -6;   // its peak against the wanted signal's
    friend bool operator==(const QrmStation &, const QrmStation &) = default;
};

// The slowest and fastest a station keys.
inline constexpr BandRange QrmWpmRange{"band-qrm-wpm", 12, 35};

// The stations the conditions put on the band: offset, speed and level of each drawn from the seed,
// the level within 4 dB of the set one (and inside QrmLevelRange). Only the first QrmStations count.
std::array<QrmStation, 3> QrmStationsFor(const BandConditions &conditions);

// The pitch a station keys at: the wanted pitch plus its offset, taken to the other side of the
// pitch when that side leaves the keyed tone's range.
double QrmPitch(double wantedPitchHz, double offsetHz);

// The codes the stations key in: international Morse, whatever the course (A-Z, 0-9, / ? =).
std::u32string_view InternationalMorse(char32_t c);

// The text of a station: one message of calls and contact words at a time, drawn anew at each
// rewind, in a buffer of its own (no allocation).
class QrmText : public CharacterStream {
  public:
    explicit QrmText(uint64_t seed);
    std::optional<char32_t> Next() override;
    void Rewind() override;

  private:
    void Put(std::u32string_view part);
    void PutCall();
    BandRandom random_;
    std::array<char32_t, 160> text_{};
    std::size_t length_ = 0, at_ = 0;
};

class QrmSource : public ChainSource {
  public:
    // peak: the sine's peak with the key down (full scale 1).
    QrmSource(const QrmStation &station, double pitchHz, double peak, int rate, uint64_t seed);
    void Render(std::span<float> out, uint64_t firstFrame) override;
    double PitchHz() const { return pitch_; }

  private:
    QrmStation station_;
    double pitch_;
    int rate_;
    BandRandom random_;
    QrmText text_;
    KeyingTimeline timeline_;
    KeyedTone tone_;
    uint64_t start_ = 0; // the device frame the message being keyed began at
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the air adds to the wanted signal: band noise through the receive filter, fading of the
// wanted signal, other stations, static crashes, and the master volume. Off means the sound is
// exactly what it is without them. The settings are the learner's, kept per user; the signal chain
// renders them; the one range table below is where every bound and default lives.
#include <array>
#include <cstdint>

namespace zorv {

struct BandConditions {
    bool On = false;            // off: every sound is exactly as without band conditions
    bool Noise = true;          // band noise at SnrDb within BandwidthHz
    double SnrDb = 10;          // the tone's power while the key is down against the noise in the band
    double BandwidthHz = 500;   // the receive filter, centred on the pitch
    double QsbDepthDb = 0;      // fading of the wanted signal, max/min of its envelope; 0: none
    double QsbRateHz = 0.2;     // the main fade frequency
    int QrmStations = 0;        // other stations near the pitch
    double QrmLevelDb = -6;     // their level against the wanted signal
    double QrnPerSecond = 0;    // static crashes a second; 0: none
    double QrnLevelDb = -6;     // their peak against the wanted signal
    double VolumeDb = 0;        // the master volume
    uint64_t Seed = 1;          // one seed replays the same sound
    friend bool operator==(const BandConditions &, const BandConditions &) = default;
};

// One bound of a band-condition setting, in the unit its name says.
struct BandRange {
    const char *Name; // the name in the per-user settings file and on the command line's messages
    double Min;
    double Max;
};

inline constexpr BandRange SnrRange{"band-snr-db", -10, 30};
inline constexpr BandRange BandwidthRange{"band-bandwidth-hz", 100, 2400};
inline constexpr BandRange QsbDepthRange{"band-qsb-depth-db", 0, 30};
inline constexpr BandRange QsbRateRange{"band-qsb-rate-hz", 0.05, 2};
inline constexpr BandRange QrmStationsRange{"band-qrm-stations", 0, 3};
inline constexpr BandRange QrmLevelRange{"band-qrm-level-db", -30, 6};
inline constexpr BandRange QrmOffsetRange{"band-qrm-offset-hz", 50, 800}; // either side of the pitch
inline constexpr BandRange QrnRateRange{"band-qrn-per-second", 0, 20};
inline constexpr BandRange QrnLevelRange{"band-qrn-level-db", -30, 6};
inline constexpr BandRange VolumeRange{"band-volume-db", -40, 0};

// The wanted signal as it reaches the device, against which the band is set: its pitch and its power
// while the key is down (as an RMS of samples of full scale 1). Band noise is set at its SNR against
// that power, the other stations and the static at their levels against it.
struct WantedSignal {
    double PitchHz = 600;
    double KeyDownRms = 0.5;
    friend bool operator==(const WantedSignal &, const WantedSignal &) = default;
};

inline constexpr bool InRange(const BandRange &range, double value) {
    return value >= range.Min && value <= range.Max; // a NaN is in no range
}

} // namespace zorv

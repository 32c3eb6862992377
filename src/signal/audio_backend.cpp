// SPDX-License-Identifier: GPL-3.0-or-later
// The one place that chooses the audio back end: SDL's audio output, with the dummy driver when no
// sound device opens.
#include "signal/audio_device.h"
#include "signal/sdl_audio_device.h"

namespace zorv {

std::unique_ptr<AudioDevice> MakeAudioDevice(AudioRole role) {
    SdlAudioDevice::Options options;
    // Only the channel paces the program time; another sound that cannot be had is let go silently.
    options.ExactTiming = role == AudioRole::Channel;
    options.Fallback = role == AudioRole::Channel;
    // Another sound is wanted at once (the side tone of a key going down): placed at the tick it is
    // written at, it starts with the first period the device has not fetched yet, and the periods
    // are 5 ms (240 frames at 48000 Hz, a whole number of milliseconds as the disk and dummy
    // drivers pace).
    if (role == AudioRole::Effects) {
        options.LatencyMs = 0;
        options.Rate = 48000;
        options.PeriodFrames = 240;
    }
    return std::make_unique<SdlAudioDevice>(options);
}

} // namespace zorv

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
    // are 3 ms (144 frames at 48000 Hz, a whole number of milliseconds as the disk and dummy
    // drivers pace). A sound server keeps about a period more in its own buffer: with 5 ms periods
    // PulseAudio played the side tone 10 ms after the key at p95; 2 ms periods ran dry under load.
    if (role == AudioRole::Effects) {
        options.LatencyMs = 0;
        options.Rate = 48000;
        options.PeriodFrames = 144;
    }
    return std::make_unique<SdlAudioDevice>(options);
}

} // namespace zorv

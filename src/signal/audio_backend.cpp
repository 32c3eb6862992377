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
    return std::make_unique<SdlAudioDevice>(options);
}

} // namespace zorv

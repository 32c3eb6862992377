// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The audio device under the wave output channel: holds a queue of buffers, each placed at the
// output moment it is to start, plays them asynchronously and reports the end of each with the
// moment its sound ends at the output. The real device is SDL's (sdl_audio_device.h); the test
// device keeps what it was given in memory (memory_audio_device.h).
//
// Moments are millisecond ticks of the program time (32 bits, wrapping as a tick count does) with a
// fraction: a sound placed at the end of another plus a delay then starts exactly that delay after
// the other's last sample, to the sample, whatever the window's timers do meanwhile.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "signal/band_conditions.h"

namespace zorv {

// A PCM format as a sound file's header states it.
struct WaveFormat {
    uint16_t FormatTag = 1; // 1: PCM
    uint16_t Channels = 1;
    uint32_t SamplesPerSec = 11025;
    uint32_t AvgBytesPerSec = 11025;
    uint16_t BlockAlign = 1;
    uint16_t BitsPerSample = 8;
};

// The engine's own tones: 8-bit unsigned mono at 11025 samples per second.
inline constexpr WaveFormat ToneFormat{};

// Result codes of the device calls; 0 is success. The values follow the wave output's usual codes.
enum WaveResultCode : int32_t {
    WAVE_OK = 0,
    WAVE_ERROR = 1,         // unspecified failure
    WAVE_INVALHANDLE = 5,   // the device is not open
    WAVE_NODRIVER = 6,      // no sound output available
    WAVE_NOMEM = 7,         // memory for the buffer could not be had
    WAVE_BADFORMAT = 32,    // the device cannot play this format
    WAVE_STILLPLAYING = 33, // the buffer is still playing
    WAVE_UNPREPARED = 34,   // the buffer is not prepared
};

// The text shown for a result code (at most 128 characters).
std::string WaveErrorText(int32_t result);

// Whether a device of this program can play the format: PCM, 1 or 2 channels, 8 or 16 bits, a
// block align that matches, and a rate of 1000..1000000 samples per second.
bool PlayableFormat(const WaveFormat &format);

// The receiver of "buffer done". PostWaveDone may be called from the audio thread; the receiver
// hands the call on to the GUI thread (wave_bridge.h in the training layer does that for Qt).
// endTick is the moment the buffer's last sample sounds at the output, in the ticks its start was
// placed in: a delay counted from there is counted from the end as heard.
class WaveDoneTarget {
  public:
    virtual ~WaveDoneTarget() = default;
    virtual void PostWaveDone(double endTick) = 0;
    // Called on the GUI thread when the channel cuts a buffer off: an end posted for it but not yet
    // delivered must not arrive any more.
    virtual void DropPendingWaveDone() {}
};

class AudioDevice {
  public:
    // Called with the moment the buffer's sound ends at the output; may run on the audio thread.
    using DoneCallback = std::function<void(double endTick)>;

    virtual ~AudioDevice() = default;
    // Begins opening the output ahead of the first sound and returns at once, without waiting for
    // it (a device that needs no opening does nothing).
    virtual void StartInBackground() {}
    // Opens the device for a format. Opening an open device reopens it for the new format; that
    // fails while buffers of the old one are queued.
    virtual int32_t Open(const WaveFormat &format) = 0;
    // Takes the bytes of the next buffer in the open format (a partial last frame is dropped).
    virtual int32_t Prepare(std::span<const uint8_t> data) = 0;
    // Queues the prepared buffer to start at the output moment that corresponds to startTick (plus
    // the device's fixed latency), or right after the buffer queued before it, whichever is later;
    // done is called once when it has been played. The buffer is the device's from here on: the
    // next one may be prepared at once.
    virtual int32_t Write(double startTick, DoneCallback done) = 0;
    // Withdraws up to `most` of the buffers queued last whose sound has not begun (their done is
    // not called) and returns how many; the one that sounds plays to its end.
    virtual int Withdraw(int most) = 0;
    // Stops every buffer at once, the one that sounds too; no done is called.
    virtual int32_t Reset() = 0;
    // Forgets the prepared buffer that was not written.
    virtual int32_t Unprepare() = 0;
    // Fails while buffers are queued.
    virtual int32_t Close() = 0;
    virtual std::string ErrorText(int32_t result) const { return WaveErrorText(result); }
    // What the air adds to the buffers played from now on, around the wanted signal they carry. Off
    // (the default) leaves every sample as it is without band conditions; on, the band (its noise,
    // the other stations, the static) sounds while the channel is open, through the gaps too, and
    // each buffer keeps its placement to the sample. A device without a signal chain ignores it.
    virtual void SetBandConditions(const BandConditions &conditions, const WantedSignal &wanted) {
        (void)conditions;
        (void)wanted;
    }
};

// What a device is for. The channel's device paces the program time with its own samples, so that
// the pauses the program computes are the pauses that sound; a device for other sounds (the click of
// the about window's links) plays beside it and leaves the time alone.
enum class AudioRole { Channel, Effects };

// The program's audio back end, chosen here, in one place, for every sound it plays.
std::unique_ptr<AudioDevice> MakeAudioDevice(AudioRole role);

} // namespace zorv

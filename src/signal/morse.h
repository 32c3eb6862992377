// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TMorse groups the signal engine's operations: synthesis of the two elements, rendering of a
// pattern, and the wave output channel that plays a rendered pattern or a recorded sound. The object
// has no fields; everything works on the one engine state (Engine()), so the operations may run
// before an object exists.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "signal/audio_device.h"
#include "signal/morse_state.h"

namespace zorv {

class TMorse {
  public:
    // Synthesis and rendering.
    static void MakeElements();
    static void MakeElementsWhenNeeded();
    static int32_t MakePattern(std::u32string_view pattern);
    static int32_t MakePattern(std::string_view pattern);

    // The wave output channel. Each returns true on success; a failing device call is reported
    // through the wave error reporter and makes the operation return false. The window is the
    // receiver of the end of every buffer.
    static bool OpenForTones(WaveDoneTarget &window);
    static bool OpenForWav(WaveDoneTarget &window);
    static bool PrepareTones();
    // The tones rendered last on another engine (one keying at a speed of its own).
    static bool PrepareTones(const MorseSettings &rendered);
    static bool PrepareWav();
    static bool WriteOut();
    static bool UnprepareHdr();
    static bool ResetOut();
    // Takes back up to `most` of the buffers written last that have not begun to sound; returns
    // how many. The one that sounds plays on and reports its end.
    static int WithdrawScheduled(int most = 1 << 30);
    // Buffers written whose end has not come (nor were they withdrawn or cut off).
    static int BuffersQueued();
    static bool StopAndClose();
    static bool ReportWaveError();
    static bool HdrFlag(uint32_t mask);
    static bool LoadWav(const std::string &fileName);
};

// Synthesis and rendering on an engine given as a parameter: the settings they read and the
// buffers they write are the engine's. Tests own an engine of their own this way.
void MakeElements(MorseSettings &engine);
// The element lengths now (every pause computation reads them), the buffers at the next rendering
// (MakePattern): a setting changed many times, as the restored settings are at start, synthesises once.
void MakeElementsWhenNeeded(MorseSettings &engine);
int32_t MakePattern(MorseSettings &engine, std::u32string_view pattern);
int32_t MakePattern(MorseSettings &engine, std::string_view pattern);

// The same on the program's one engine (Engine()), as TMorse does.
void MakeElements();
void MakeElementsWhenNeeded();
int32_t MakePattern(std::u32string_view pattern);
int32_t MakePattern(std::string_view pattern);

// Nearest integer, a half going to the even neighbour.
int64_t Nearest(double x);
// Samples of one edge ramp for an attack in half milliseconds.
int32_t RampLen(int32_t attack);

// Where the channel shows its errors (device failures, refused sound files). The main window wires
// its message box here; until then the texts go to stderr. Passing an empty function restores that.
// A text from another thread (the sound device's helper) reaches the reporter on that thread, while
// the reporter is held so that it cannot be replaced meanwhile: a reporter that shows a window hands
// such a text on to its own thread.
using WaveErrorReporter = std::function<void(const std::string &)>;
void SetWaveErrorReporter(WaveErrorReporter reporter);
void ShowWaveError(const std::string &text);

// Where the channel tells that the sound output is being replaced while the program runs (one
// found running faster than real time gives way to SDL's dummy driver): what was queued on it was
// never heard, in the time it was meant for. The handler runs on the device's helper thread, before
// the message about it is shown; an empty function removes it.
void SetOutputReplacedHandler(std::function<void()> handler);
void TellOutputReplaced();

// The audio device the channel plays on. Without one set, the first open creates the SDL device.
// Setting a device while a sound plays is not allowed; close the channel first.
void SetAudioDevice(std::unique_ptr<AudioDevice> device);
AudioDevice &CurrentAudioDevice();
// Drops the device (the SDL one closes its audio); the channel must be closed.
void ReleaseAudioDevice();
// Begins opening the sound output now rather than at the first sound (start-up calls it, so that
// the one message about a missing sound device comes at once), without waiting for it: a sound
// device that is slow to open holds up neither the window nor the end of the program.
void StartAudioOutput();

// A receiver that is going away: no end of a buffer is posted to it any more.
void ForgetWaveTarget(WaveDoneTarget *window);

// The moment (a millisecond tick with a fraction) that WriteOut places a buffer at. The default is
// the program's tick now (ProgramTickCount, which the real clock's GetTickCount reads too); the run
// controller hands each sound's own moment, which may lie ahead.
void SetWaveTickSource(std::function<double()> tick);

// The band conditions of the channel's sounds from now on, handed to its device with the engine's
// tone as the wanted signal (WantedTone), and handed again at each open for tones, so that a changed
// tone keeps its noise at the set SNR. Off, as at the start, every sound is exactly as without them.
void SetWaveBandConditions(const BandConditions &conditions);
const BandConditions &WaveBandConditions();
// The engine's tone at the device: its pitch and its power while the key is down.
WantedSignal WantedTone(const MorseSettings &engine);

} // namespace zorv

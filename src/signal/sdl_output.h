// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening SDL's audio output, with its fallback, and the guard against a device that races.
//
// SDL's audio subsystem is one per process, and its init, open, close and quit may not run on two
// threads at once: every output is opened and closed under one lock. When the chosen driver gives
// no output, SDL's dummy driver stands in (one message says so), and an output that takes samples
// faster than real time (a null device that takes periods as fast as they are made) is found by
// RaceGuard, so that the device can treat it as none and put the dummy driver in its place.
#include <SDL.h>

#include <cstdint>
#include <string>

namespace zorv {

struct SdlOutputRequest {
    int Rate = 44100;
    int PeriodFrames = 441;
    SDL_AudioCallback Callback = nullptr;
    void *UserData = nullptr;
    // When the chosen driver fails: the dummy driver instead; false: no output.
    bool Fallback = true;
};

// An output as it was opened (Device 0: none).
struct SdlOutput {
    SDL_AudioDeviceID Device = 0;
    int Rate = 0;
    std::string Driver;
    bool OwnsSubsystem = false; // its open initialised SDL's audio subsystem, its close quits it
    bool FellBack = false;      // the dummy driver stands in for the chosen one
    std::string Why;            // why the chosen driver failed (when it fell back)
    std::string Error;          // why no output opened at all
};

// Opens an output, paused, on the chosen driver, or on the dummy driver when that fails or when
// `dummy` asks for it at once.
SdlOutput OpenSdlOutput(const SdlOutputRequest &request, bool dummy);
// Lets an opened output fetch its periods.
void StartSdlOutput(const SdlOutput &output);
// Closes what OpenSdlOutput opened; the next open tries the chosen driver again.
void CloseSdlOutput(const SdlOutput &output);

// The message for an output that fell back, or an empty text when none is due.
std::string FallbackMessage(const SdlOutput &output);
// The message for an output found racing.
std::string RacingMessage(const std::string &driver);

// Whether an output takes more than twice the real time's samples in two windows running. A device
// catching up after a stall fills at most one window with more than real time.
class RaceGuard {
  public:
    explicit RaceGuard(double windowMs) : windowMs_(windowMs) {}
    // A period from frame `first` fetched at wall moment wallMs, at `rate` frames per second.
    bool Racing(double wallMs, uint64_t first, int rate);
    // Whether two windows running have shown real time: only then may the output rest, or a
    // racing output that fell idle at once would never be found out.
    bool Cleared() const { return checkedWindows_ >= 2 && racingWindows_ == 0; }
    // Starts anew (a new output, or one that has rested).
    void Reset();

  private:
    double windowMs_;
    double windowWall_ = -1;
    uint64_t windowFrame_ = 0;
    int racingWindows_ = 0;
    int checkedWindows_ = 0;
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A short sound played on a device of its own, so it never waits for nor interrupts the trainer's
// wave output. The device is the program's audio back end made for such sounds (MakeAudioDevice),
// reached like every other sound through the audio device interface. Requests return at once; a
// sound still playing is replaced by the new one.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "signal/audio_device.h"

namespace zorv {

class ClickSound {
  public:
    // Plays on the given device; without one, on a device of the back end made at the first sound.
    explicit ClickSound(std::unique_ptr<AudioDevice> device = nullptr);
    ~ClickSound();
    ClickSound(const ClickSound &) = delete;
    ClickSound &operator=(const ClickSound &) = delete;

    // Plays the canonical WAV file `file`. Returns false, silently, when the file is missing or not
    // a sound this program plays, or when the device refuses it: a click is never worth a message.
    bool Play(const std::filesystem::path &file);

    // How many sounds were handed to the device (what a test can observe with the dummy driver).
    int Started() const { return started_; }

  private:
    std::unique_ptr<AudioDevice> device_;
    int started_ = 0;
};

} // namespace zorv

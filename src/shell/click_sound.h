#pragma once
// A short sound played on a device of its own, so it never waits for nor interrupts the trainer's
// wave output. Requests return at once; a sound still playing is replaced by the new one.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "signal/audio_device.h"

namespace zorv {

class ClickSound {
  public:
    ClickSound() = default;
    ~ClickSound();
    ClickSound(const ClickSound &) = delete;
    ClickSound &operator=(const ClickSound &) = delete;

    // Plays the canonical WAV file `file`. Returns false, silently, when the file is missing or not
    // a sound this program plays, or when no sound output can be had: a click is never worth a
    // message.
    bool Play(const std::filesystem::path &file);

    // How many sounds were started (what a test can observe with the dummy driver).
    int Started() const { return started_; }

  private:
    bool OpenFor(const WaveFormat &format);

    uint32_t device_ = 0;
    WaveFormat format_{};
    int started_ = 0;
};

} // namespace zorv

#pragma once
// The audio device of the tests: keeps every buffer it is given, with its format and tick, and
// ends it either when the test says so or, given a scheduler, at the tick at which it would have
// finished playing (start tick + latency + its length), which lets a virtual clock run a whole
// exercise in no time.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "signal/audio_device.h"

namespace zorv {

class MemoryAudioDevice : public AudioDevice {
  public:
    // Calls the function at the given tick (a virtual clock's CallAt).
    using Scheduler = std::function<void(uint32_t tick, std::function<void()> call)>;

    enum class Call { Open, Prepare, Write, Reset, Unprepare, Close };

    struct Played {
        WaveFormat Format;
        std::vector<uint8_t> Data;
        uint32_t StartTick = 0;
        bool Finished = false;
        bool Cut = false; // stopped by a reset
    };

    MemoryAudioDevice() = default;
    explicit MemoryAudioDevice(Scheduler scheduler, uint32_t latencyMs = 0)
        : scheduler_(std::move(scheduler)), latencyMs_(latencyMs) {}

    int32_t Open(const WaveFormat &format) override;
    int32_t Prepare(std::span<const uint8_t> data) override;
    int32_t Write(uint32_t startTick, DoneCallback done) override;
    int32_t Reset() override;
    int32_t Unprepare() override;
    int32_t Close() override;

    // The next call of this kind fails with the code (once).
    void FailNext(Call call, int32_t result) { failures_[call] = result; }
    // Ends the playing buffer now, as the device does when it has played it.
    void FinishPlaying();
    // Milliseconds a buffer of this many bytes plays in the open format, rounded up.
    uint32_t PlayMs(std::size_t bytes) const;

    bool IsOpen() const { return open_; }
    bool Playing() const { return playing_; }
    const WaveFormat &Format() const { return format_; }
    const std::vector<Played> &History() const { return history_; }
    int OpenCount() const { return opens_; }

  private:
    int32_t Injected(Call call);

    Scheduler scheduler_;
    uint32_t latencyMs_ = 0;
    std::map<Call, int32_t> failures_;
    bool open_ = false;
    bool prepared_ = false;
    bool playing_ = false;
    int opens_ = 0;
    WaveFormat format_;
    std::vector<uint8_t> data_;
    DoneCallback done_;
    uint64_t generation_ = 0;
    std::vector<Played> history_;
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The audio device of the tests: keeps every buffer it is given, with its format and the moment it
// was placed at, and ends each either when the test says so or, given a scheduler, at the tick at
// which it would have finished playing (its start + latency + its length), which lets a virtual
// clock run a whole exercise in no time. Its queue behaves as the real device's: buffers start at
// their placement or right after the one before, a withdrawal takes back those not yet sounding.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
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
        double StartTick = 0;   // where it starts at the output, less the latency
        bool Begun = false;     // its first sample has sounded (with a scheduler)
        bool Finished = false;
        bool Cut = false;       // stopped by a reset
        bool Withdrawn = false; // taken back before it sounded
        double EndTick() const; // the moment its last sample has sounded
    };

    MemoryAudioDevice() = default;
    explicit MemoryAudioDevice(Scheduler scheduler, uint32_t latencyMs = 0)
        : scheduler_(std::move(scheduler)), latencyMs_(latencyMs) {}

    int32_t Open(const WaveFormat &format) override;
    int32_t Prepare(std::span<const uint8_t> data) override;
    int32_t Write(double startTick, DoneCallback done) override;
    int Withdraw(int most) override;
    int32_t Reset() override;
    int32_t Unprepare() override;
    int32_t Close() override;
    void SetBandConditions(const BandConditions &conditions, const WantedSignal &wanted) override;

    const BandConditions &Band() const { return band_; }
    const WantedSignal &Wanted() const { return wanted_; }
    // The output's timeline as the real device plays it, `frames` long at a device rate: each
    // buffer of the history converted to 16 bits at the rate (sample_conversion.h) and placed at
    // the frame of its start tick (tick 0 at frame 0), with the band conditions set last around
    // them, the channel open from its first frame to its last (the band fading in at the one and
    // out at the other). Empty, with error set, when a buffer cannot be converted.
    std::vector<int16_t> RenderOutput(int rate, uint64_t frames, std::string &error) const;

    // The next call of this kind fails with the code (once).
    void FailNext(Call call, int32_t result) { failures_[call] = result; }
    // Ends the first queued buffer now, as the device does when it has played it.
    void FinishPlaying();
    // Milliseconds a buffer of this many bytes plays in the open format, rounded up.
    uint32_t PlayMs(std::size_t bytes) const;

    bool IsOpen() const { return open_; }
    // Buffers are queued (one sounds, or waits for its moment).
    bool Playing() const { return !queue_.empty(); }
    std::size_t Queued() const { return queue_.size(); }
    // With a scheduler: buffers whose sound has begun, and whether one sounds now.
    std::size_t BegunCount() const;
    bool SoundingNow() const;
    const WaveFormat &Format() const { return format_; }
    // Every buffer written and not taken back, in the order written: what sounded, or sounds.
    const std::vector<Played> &History() const { return history_; }
    // The buffers withdrawn (or cut off by a reset before they began), in the order taken back.
    const std::vector<Played> &WithdrawnBuffers() const { return withdrawn_; }
    int OpenCount() const { return opens_; }

  private:
    struct Entry {
        std::size_t index = 0; // in history_
        uint64_t serial = 0;
        bool begun = false;
        DoneCallback done;
    };
    int32_t Injected(Call call);
    bool Sounding(std::size_t i) const;
    // Takes the last queued buffer back: it leaves the history, which it always ends.
    void TakeBackLast();
    void Begin(uint64_t serial);
    void Finish(uint64_t serial);

    Scheduler scheduler_;
    uint32_t latencyMs_ = 0;
    std::map<Call, int32_t> failures_;
    bool open_ = false;
    bool prepared_ = false;
    int opens_ = 0;
    WaveFormat format_;
    std::vector<uint8_t> data_;
    std::deque<Entry> queue_;
    uint64_t serial_ = 0;
    std::vector<Played> history_;
    std::vector<Played> withdrawn_;
    BandConditions band_;
    WantedSignal wanted_;
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The inside of the SDL device, shared by its files: sdl_audio_device.cpp holds the queue that SDL's
// audio thread plays and the calls of the device, sdl_output.cpp the helper thread that opens,
// replaces and closes the output. Only those two include this.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "signal/chain_mix.h"
#include "signal/device_pacing.h"
#include "signal/sdl_audio_device.h"
#include "signal/sdl_output.h"

namespace zorv {

enum class SdlDeviceStage { NotStarted, Opening, Running, Failed };

// A buffer on its way to the device format. The helper thread fills Samples and then sets State;
// whoever sees Ready (with acquire) may read Samples.
struct SdlAudioDevice::Conversion {
    enum : int { Pending, Ready, Failed };
    WaveFormat Format;
    int Rate = 0;
    std::vector<uint8_t> Source; // the helper's alone once queued
    uint64_t Frames = 0;         // its length at the device
    std::vector<int16_t> Samples;
    std::atomic<int> State{Pending};
    std::atomic<bool> Cancelled{false};
};

// What the helper thread, SDL's audio thread and the caller share. It outlives the device object
// while a thread still runs with it.
class SdlAudioDevice::Core {
  public:
    explicit Core(Options o);

    void Begin(const std::shared_ptr<Core> &self);
    bool WaitOpened();
    void Shutdown();
    void Enqueue(std::shared_ptr<Conversion> job);
    int32_t Write(const std::shared_ptr<Conversion> &job, double tick, DoneCallback finished);
    int Withdraw(int most);
    void Stop();
    bool Playing() const;
    bool Resting() const;
    // Band conditions for what plays from the next period on; the chain is made here, off the
    // audio thread, and handed over whole.
    void SetBandConditions(const BandConditions &conditions, const WantedSignal &wanted);
    void SetChannelOpen(bool open);
    // Converts a buffer to the device format (on the helper thread, or the caller's for a short one).
    void Convert(Conversion &job);

    const Options options;

    // Everything below up to the pacing, under mutex.
    mutable std::mutex mutex;
    std::condition_variable changed; // the helper's queue, the end of the open
    SdlDeviceStage stage = SdlDeviceStage::NotStarted;
    bool stopping = false;
    bool racing = false; // found by the audio thread; the helper replaces the device
    std::deque<std::shared_ptr<Conversion>> jobs;
    SdlOutput output;
    std::string lastError;

    // The buffers written, in the order they play: each starts at its device frame.
    struct Slot {
        std::shared_ptr<Conversion> job;
        uint64_t start = 0;
        DoneCallback done;
        std::size_t placedIndex = 0; // its record in placed
        uint64_t End() const { return start + job->Frames; }
    };
    std::deque<Slot> queue;
    uint64_t placedCount = 0; // records ever made; placed keeps the latest
    uint64_t framesFetched = 0;
    std::vector<Placed> placed;
    // The band around the wanted signal, null while band conditions are off; and whether the
    // channel is open (the band sounds only then, through the gaps too).
    std::unique_ptr<SignalChain> chain;
    bool channelOpen = false;

  private:
    static void Callback(void *self, Uint8 *stream, int len);
    void Run();
    void OpenOutput(bool dummy);
    void CloseOutput();
    void ReplaceRacingDevice();
    void Fill(int16_t *out, int frames);
    bool RestLocked(std::unique_lock<std::mutex> &lock, double &wall);
    // The band sounds: the channel is open, or its band is still fading out.
    bool BandSoundsLocked() const;
    // The band belongs on the output: the channel is open and the band not turned off.
    bool BandWantedLocked() const { return channelOpen && !bandOff_; }
    Placed *RecordLocked(const Slot &slot);

    std::thread helper_;
    bool finished_ = false; // the helper has closed the output and ends; under mutex

    // The program time and the placement; locks itself, and is called with mutex held or not.
    DevicePacing pacing_;

    // Under mutex.
    RaceGuard raceGuard_;
    std::condition_variable wake_; // a resting audio thread waits here for a write
    bool closing_ = false;         // the output is being closed: a resting audio thread goes on
    double emptySince_ = -1;       // wall moment the queue was last seen empty, -1: not empty
    std::vector<float> bus_;       // the chain's samples of one stretch of a period
    BandConditions bandSet_;       // what the chain was made from
    WantedSignal wantedSet_;
    bool bandOpen_ = false;        // the chain's band was last faded in (the channel was open)
    bool bandOff_ = false;         // turned off while it sounded: the chain only fades out
};

} // namespace zorv

#pragma once
// The real audio device: one SDL audio device, opened once and kept open; the channel's "open" and
// "close" are logical. Every buffer is converted to the device format when it is prepared and placed
// at the output sample that corresponds to the tick of its write plus a fixed latency, so the pauses
// the program computes between two buffers are the pauses that sound.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "signal/audio_device.h"

namespace zorv {

class SdlAudioDevice : public AudioDevice {
  public:
    struct Options {
        int Rate = 44100;
        // 441 frames at 44100 Hz are exactly 10 ms, which keeps drivers that pace themselves with
        // whole-millisecond sleeps (dummy, disk) in step with the clock.
        int PeriodFrames = 441;
        double LatencyMs = 25.0;    // from the write's tick to the buffer's first sample
        double MinLeadMs = 14.0;    // a placement closer to the device position than this is re-anchored
        double MaxLeadMs = 45.0;    // and one further ahead than this, too
        bool Placement = true;      // false: each buffer starts with the next period (as queued audio does)
    };

    // One record per write, for measurements.
    struct Placed {
        uint32_t Tick = 0;
        uint64_t StartFrame = 0;  // device frame of the buffer's first sample
        uint64_t Frames = 0;      // device frames of the buffer
        bool Reanchored = false;  // the tick-to-frame mapping was set anew at this write
        bool Late = false;        // the placement had already passed; started as soon as possible
    };

    SdlAudioDevice();
    explicit SdlAudioDevice(Options options);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice &) = delete;
    SdlAudioDevice &operator=(const SdlAudioDevice &) = delete;

    // Opens SDL's audio output (once). When no device opens, shows one message and goes on with
    // SDL's dummy driver. Returns false only when even that fails.
    bool Start();

    int32_t Open(const WaveFormat &format) override;
    int32_t Prepare(std::span<const uint8_t> data) override;
    int32_t Write(uint32_t startTick, DoneCallback done) override;
    int32_t Reset() override;
    int32_t Unprepare() override;
    int32_t Close() override;
    std::string ErrorText(int32_t result) const override;

    std::string DriverName() const;
    int DeviceRate() const { return have_.freq; }
    uint64_t FramesFetched() const;
    std::vector<Placed> Placements() const;
    bool Playing() const;

  private:
    static void Callback(void *self, Uint8 *stream, int len);
    void Fill(int16_t *out, int frames);
    uint64_t Place(uint32_t tick, bool &reanchored, bool &late);

    Options options_;
    bool started_ = false;
    bool ownsSubsystem_ = false;
    bool fellBack_ = false;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec have_{};
    std::string lastError_;

    bool open_ = false;
    WaveFormat format_;
    std::shared_ptr<const std::vector<int16_t>> prepared_;

    // Shared with the audio thread, under SDL's device lock.
    std::shared_ptr<const std::vector<int16_t>> playing_;
    uint64_t playStart_ = 0;
    DoneCallback done_;
    uint64_t framesFetched_ = 0;
    bool haveCallback_ = false;
    double lastCallbackMs_ = 0;
    uint64_t lastCallbackFrame_ = 0;

    // The tick-to-frame mapping, on the GUI thread.
    bool anchored_ = false;
    double anchorMs_ = 0;
    double anchorFrame_ = 0;
    std::vector<Placed> placed_;
};

} // namespace zorv

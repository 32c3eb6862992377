// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real audio device: one SDL audio device, opened once and kept open; the channel's "open" and
// "close" are logical.
//
// Nothing here holds up the thread that calls it (the GUI thread): the device is opened, and every
// buffer converted to the device format (SDL_AudioStream), on a helper thread of the device's own.
// A sound server that takes seconds to answer, or never does, keeps only the sound waiting, never
// the window or the end of the program; a buffer written before the device runs, or before its
// conversion is done, starts as soon as both are there.
//
// Exact timing: while it runs, the device paces the program time (steady_tick.h) with its own
// sample count, and each buffer starts at the output sample that corresponds to the tick it is
// placed at plus a fixed latency; the end of each is reported with the tick of its last sample in
// the same terms. Buffers are queued ahead of their moment, so a window that runs late does not
// move them. A buffer written from a timer tick would otherwise start with the next
// period the device fetches, up to a period late, and a driver that paces itself with sleeps would
// drift away from the ticks; this way the pauses the program computes are the pauses that sound.
//
// A device that runs faster than real time (a null device that takes periods as fast as they are
// made) does not hurry the program: the program time never runs ahead of the steady clock by more
// than RunAheadMs, and a device found racing is treated as no device at all, with one message:
// SDL's dummy driver takes its place and the program keeps the wall clock's time.
//
// An idle device rests: once nothing has been queued for RestAfterMs, its audio thread sleeps
// instead of fetching silence a hundred times a second, and the next buffer written wakes it. The
// rest counts as silence played, so that buffer starts at the moment it is placed at. SDL's disk
// driver never rests: its file is the output's timeline and keeps every silence.
//
// The concerns live in files of their own: the conversion in sample_conversion.h, the opening
// with its fallback and the racing guard in sdl_output.h, the program-time pacing and the
// placement in device_pacing.h; this file holds the queue and the threads.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "signal/audio_device.h"
#include "signal/sample_conversion.h"

namespace zorv {

class SdlAudioDevice : public AudioDevice {
  public:
    struct Options {
        int Rate = 44100;
        // 441 frames at 44100 Hz are exactly 10 ms, which keeps drivers that pace themselves with
        // whole-millisecond sleeps (dummy, disk) in step with the clock.
        int PeriodFrames = 441;
        double LatencyMs = 25.0; // from the write's tick to the buffer's first sample
        // Without periods for this long the device is taken as stalled, and the program time goes
        // on with the wall clock.
        double StallMs = 500.0;
        // false: the program time stays the wall clock and each buffer starts with the next period
        // the device fetches (the plain way of queueing audio; for measurements and for sounds
        // beside the trainer's own).
        bool ExactTiming = true;
        // The most the program time may run ahead of the steady clock. A real device's clock keeps
        // step with the wall clock; a device that fills its buffer at the start is a period or two
        // ahead.
        double RunAheadMs = 50.0;
        // A device that takes more than twice the real time's samples in two windows of this
        // length running is racing (a null device that takes periods as fast as they are made).
        double RaceWindowMs = 500.0;
        // When no device opens, or the one that opened races: one message, and SDL's dummy driver
        // instead. false: no sound and no message (for sounds that are never worth one).
        bool Fallback = true;
        // Nothing queued for this long: the device rests until the next write (0: never).
        double RestAfterMs = 1000.0;
    };

    // One record per write, for measurements.
    struct Placed {
        double Tick = 0;
        uint64_t StartFrame = 0; // device frame of the buffer's first sample
        uint64_t Frames = 0;     // device frames of the buffer
        bool Late = false;       // the placement had already passed; started as soon as possible
    };

    // A buffer of at most this many device frames is converted at once by Prepare, on the caller's
    // thread; a longer one on the helper thread.
    static constexpr uint64_t ConvertAtOnceFrames = 1024;

    SdlAudioDevice();
    explicit SdlAudioDevice(Options options);
    // Does not wait for an open that has not returned: the helper thread is left to finish it and
    // close what it opened.
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice &) = delete;
    SdlAudioDevice &operator=(const SdlAudioDevice &) = delete;

    // Begins opening SDL's audio output (once) on the helper thread and returns at once. When no
    // device opens, one message is shown and SDL's dummy driver is used instead.
    void StartInBackground() override;
    // The same, and waits until the output is open. False only when even the dummy driver failed.
    bool Start();

    int32_t Open(const WaveFormat &format) override;
    int32_t Prepare(std::span<const uint8_t> data) override;
    int32_t Write(double startTick, DoneCallback done) override;
    int Withdraw(int most) override;
    int32_t Reset() override;
    int32_t Unprepare() override;
    int32_t Close() override;
    std::string ErrorText(int32_t result) const override;
    // On, the band (signal chain, chain_mix.h) is mixed around the buffers at the device rate while
    // the channel is open, and the device does not rest meanwhile; off, every sample is the
    // converted buffers' own, as without it.
    void SetBandConditions(const BandConditions &conditions, const WantedSignal &wanted) override;

    // Of the open output (empty and 0 until it is open).
    std::string DriverName() const;
    int DeviceRate() const;
    uint64_t FramesFetched() const;
    std::vector<Placed> Placements() const;
    bool Playing() const;
    // Whether the device rests now (nothing queued, its audio thread asleep).
    bool Resting() const;

  private:
    struct Conversion;
    class Core;
    // Forgets the prepared buffer; its conversion stops unless it is the one playing.
    void DropPrepared();

    // Shared with the helper thread and SDL's audio thread, which keep it alive as long as they run.
    std::shared_ptr<Core> core_;
    // The logical channel, on the calling thread only.
    bool open_ = false;
    WaveFormat format_;
    std::shared_ptr<Conversion> prepared_;
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The side tone: the learner's key heard as it goes down and up. It plays on a device of its own
// (the back end's device for other sounds, as the links' click does), so it never waits for the
// trainer's wave output nor moves its time. SDL's dummy driver opens one output only, which the
// channel holds from the start: there the tone is silent. SDL's disk driver opens each output on the
// one file, from its beginning: there the tone is written over what the channel wrote.
//
// While the key is down the tone is queued a little at a time, in chunks of ChunkFrames, never more
// than AheadMs ahead of the program's tick; each key-down begins with a raised-cosine rise from
// silence and each key-up ends with the same fall, its phase continuing the chunk that sounds, so
// neither edge clicks, and what was queued ahead of a key-up is taken back, so no tone outlasts the
// key by more than one chunk.
//
// Each chunk is rendered through the signal chain (chain_mix.h) at the device's own rate: the
// chain's volume and limiter, and its one conversion from float samples to 16 bits. Of the learner's
// band conditions the side tone takes the volume (when they are on, as every sound under them does)
// and nothing of the band: it is the learner's own transmitter heard at the key, which no noise,
// fading, other station or static stands between, and a tone that faded or drowned while keying
// would only teach a wrong rhythm.
//
//   tone.Key(down, tick)   an edge of the key at its tick (the keyer's or the straight key's)
//   tone.RunTo(tick)       keeps a held key's tone queued up to tick + AheadMs
//   tone.Release(tick)     the key let go for good (focus lost, window closed)
//   tone.SetBandConditions(c)   the learner's band conditions, for the chunks queued from now on
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "signal/audio_device.h"
#include "signal/chain_mix.h"

namespace zorv {

class SideTone {
  public:
    // The rate the back end's device for other sounds plays at: no resampling on the way.
    static constexpr int Rate = 48000;
    static constexpr int ChunkFrames = 256;  // 5.3 ms
    static constexpr int RampFrames = 240;   // 5 ms of raised cosine at each edge
    // Ahead of the tick while a key is held: a GUI thread held up for less never lets the tone run
    // out (which would click); a key-up takes back all of it but the chunk that sounds.
    static constexpr double AheadMs = 60;
    static constexpr double PitchHz = 600;
    static constexpr double Peak = 0.4;      // of full scale, before the volume
    static constexpr WaveFormat Format{1, 1, Rate, Rate * 2, 2, 16};

    // Plays on `device`; without one, on the back end's device for other sounds, made at the first
    // key-down.
    explicit SideTone(std::unique_ptr<AudioDevice> device = nullptr);
    ~SideTone();
    SideTone(const SideTone &) = delete;
    SideTone &operator=(const SideTone &) = delete;

    // Opens the device now, so that the first key-down does not wait for it (the window does it
    // when shown).
    void Open() { Ready(); }
    void Key(bool down, double tick);
    void RunTo(double tick);
    void Release(double tick) { Key(false, tick); }
    void SetBandConditions(const BandConditions &conditions);
    bool Sounding() const { return down_; }
    // Chunks handed to the device and not known to be over (bounded however long a key is held).
    std::size_t Queued() const { return chunks_.size(); }

  private:
    struct Chunk {
        double startTick;
        uint64_t firstFrame; // of the oscillator: the phase
        int frames;
    };
    bool Ready();
    // False when the device took nothing more: the tone is given up.
    bool Queue(double tick, int frames, int rampIn, int rampOut);

    std::unique_ptr<AudioDevice> device_;
    bool open_ = false;
    bool failed_ = false;
    bool down_ = false;
    double queuedUntil_ = 0; // the tick the queued tone reaches
    uint64_t frame_ = 0;     // the oscillator's next frame
    std::deque<Chunk> chunks_;
    std::size_t riseChunk_ = 0; // the index in chunks_ of the latest key-down's rise
    SignalChain chain_;
    std::vector<float> bus_;
    std::vector<int16_t> samples_;
    std::vector<uint8_t> bytes_;
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a PulseAudio sink plays, and when: a record stream on the sink's monitor, each chunk it
// delivers kept with the moment its first sample is played by the sink. A monitor hands on what the
// sink renders as soon as it renders it, which is before the sink plays it; the stream's latency
// then comes out negative (PulseAudio's own clock of the sink: how long until the next sample read
// is played), and that moment, interpolated by the server's timing updates, is what is kept.
// For the measurements only (bench/): the program itself knows no sound server.
#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zorv::bench {

class PulseOutput {
  public:
    struct Chunk {
        uint64_t firstFrame; // of the recorded samples
        double playedMs;     // steady clock, when its first sample is played
    };

    // Records the default sink's monitor, mono 16-bit at `rate`, in chunks of about chunkMs.
    PulseOutput(int rate, double chunkMs) : rate_(rate), chunkMs_(chunkMs) {}
    ~PulseOutput() { Stop(); }
    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    // Empty when recording started; otherwise why not.
    std::string Start() {
        loop_ = pa_threaded_mainloop_new();
        if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0)
            return "no PulseAudio main loop";
        pa_threaded_mainloop_lock(loop_);
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "side_tone_latency monitor");
        pa_context_set_state_callback(context_, [](pa_context *, void *self) {
            pa_threaded_mainloop_signal(static_cast<PulseOutput *>(self)->loop_, 0);
        }, this);
        std::string error;
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            error = pa_strerror(pa_context_errno(context_));
        } else {
            for (;;) {
                const pa_context_state_t state = pa_context_get_state(context_);
                if (state == PA_CONTEXT_READY)
                    break;
                if (!PA_CONTEXT_IS_GOOD(state)) {
                    error = pa_strerror(pa_context_errno(context_));
                    break;
                }
                pa_threaded_mainloop_wait(loop_);
            }
        }
        if (error.empty())
            error = Connect();
        pa_threaded_mainloop_unlock(loop_);
        return error;
    }

    // Stops recording; afterwards the samples and chunks are the caller's to read.
    void Stop() {
        if (loop_ == nullptr)
            return;
        pa_threaded_mainloop_stop(loop_);
        if (stream_ != nullptr) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        if (context_ != nullptr) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        stream_ = nullptr;
        context_ = nullptr;
    }

    const std::vector<int16_t> &Samples() const { return samples_; }
    const std::vector<Chunk> &Chunks() const { return chunks_; }
    // When the sink played recorded frame k (interpolated within its chunk); -1 if never.
    double PlayedMs(uint64_t frame) const {
        for (std::size_t i = chunks_.size(); i-- > 0;)
            if (chunks_[i].firstFrame <= frame)
                return chunks_[i].playedMs + 1000.0 * static_cast<double>(frame - chunks_[i].firstFrame) / rate_;
        return -1;
    }
    // The latency the stream reported most, negative for a monitor (for the report).
    double LowestLatencyMs() const { return lowest_; }

  private:
    std::string Connect() {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(rate_), 1};
        stream_ = pa_stream_new(context_, "side tone at the sink", &spec, nullptr);
        if (stream_ == nullptr)
            return pa_strerror(pa_context_errno(context_));
        pa_stream_set_read_callback(stream_, [](pa_stream *, size_t, void *self) {
            static_cast<PulseOutput *>(self)->Read();
        }, this);
        pa_buffer_attr attr;
        std::memset(&attr, 0xff, sizeof attr);
        // Chunks this small come often, but the sink's latency is left to the stream measured: without
        // PA_STREAM_ADJUST_LATENCY a record stream does not set its source's latency (a monitor's
        // would be its sink's).
        attr.fragsize = static_cast<uint32_t>(rate_ * chunkMs_ / 1000) * 2;
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
        if (pa_stream_connect_record(stream_, "@DEFAULT_MONITOR@", &attr, flags) < 0)
            return pa_strerror(pa_context_errno(context_));
        return {};
    }

    // On the main loop's thread: the chunk that came, with the moment its first sample is played.
    void Read() {
        const void *data = nullptr;
        size_t bytes = 0;
        while (pa_stream_readable_size(stream_) > 0 && pa_stream_peek(stream_, &data, &bytes) == 0 && bytes > 0) {
            const double now = NowMs();
            pa_usec_t usec = 0;
            int negative = 0;
            if (pa_stream_get_latency(stream_, &usec, &negative) == 0) {
                const double latency = (negative ? -1.0 : 1.0) * static_cast<double>(usec) / 1000.0;
                lowest_ = std::min(lowest_, latency);
                // Latency: how long ago the next sample was captured; negative, how long until it
                // is played.
                chunks_.push_back({samples_.size(), now - latency});
            }
            const auto *in = static_cast<const int16_t *>(data);
            if (data != nullptr)
                samples_.insert(samples_.end(), in, in + bytes / 2);
            else
                samples_.insert(samples_.end(), bytes / 2, 0); // a hole: silence
            pa_stream_drop(stream_);
        }
    }

    static double NowMs() {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    int rate_;
    double chunkMs_;
    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    std::vector<int16_t> samples_;
    std::vector<Chunk> chunks_;
    double lowest_ = 1e9;
};

} // namespace zorv::bench

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Brings the end of each played buffer from the audio thread to the GUI thread: the device posts
// it here (from any thread), and the handler (the main window's WaveDone) runs later on the thread
// that owns the bridge, from the event loop, never inside the call that posted it.
#include <QObject>

#include <atomic>
#include <functional>

#include "signal/audio_device.h"

namespace zorv {

class WaveBridge : public QObject, public WaveDoneTarget {
  public:
    // The handler takes the moment the buffer's sound ended at the output.
    using Handler = std::function<void(double endTick)>;
    explicit WaveBridge(Handler handler = {}, QObject *parent = nullptr);
    ~WaveBridge() override;

    void SetHandler(Handler handler) { handler_ = std::move(handler); }

    // Any thread.
    void PostWaveDone(double endTick) override;
    // GUI thread: ends posted but not yet delivered are dropped (a buffer cut off by a reset).
    void DropPendingWaveDone() override { ++generation_; }

  private:
    Handler handler_;
    std::atomic<uint64_t> generation_{0};
};

} // namespace zorv

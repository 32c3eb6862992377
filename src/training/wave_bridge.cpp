#include "training/wave_bridge.h"

#include <QMetaObject>

#include "signal/morse.h"

namespace zorv {

WaveBridge::WaveBridge(std::function<void()> handler, QObject *parent)
    : QObject(parent), handler_(std::move(handler)) {}

WaveBridge::~WaveBridge() {
    ForgetWaveTarget(this);
}

void WaveBridge::PostWaveDone() {
    const uint64_t generation = generation_.load();
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != generation_.load() || !handler_)
                return;
            const std::function<void()> handler = handler_; // WaveDone may exchange it
            handler();
        },
        Qt::QueuedConnection);
}

} // namespace zorv

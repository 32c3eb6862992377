// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/wave_bridge.h"

#include <QMetaObject>

#include "signal/morse.h"

namespace zorv {

WaveBridge::WaveBridge(Handler handler, QObject *parent)
    : QObject(parent), handler_(std::move(handler)) {}

WaveBridge::~WaveBridge() {
    ForgetWaveTarget(this);
}

void WaveBridge::PostWaveDone(double endTick) {
    const uint64_t generation = generation_.load();
    QMetaObject::invokeMethod(
        this,
        [this, generation, endTick] {
            if (generation != generation_.load() || !handler_)
                return;
            const Handler handler = handler_; // WaveDone may exchange it
            handler(endTick);
        },
        Qt::QueuedConnection);
}

} // namespace zorv

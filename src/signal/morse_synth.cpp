// SPDX-License-Identifier: GPL-3.0-or-later
// Keying timing and element synthesis: the dot and dash buffers made from the sound settings.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "signal/morse.h"

namespace zorv {

int64_t Nearest(double x) {
    // The default rounding mode rounds a half to the even neighbour.
    return static_cast<int64_t>(std::nearbyint(x));
}

int32_t RampLen(int32_t attack) {
    return static_cast<int32_t>(Nearest(static_cast<double>(attack) * ToneRate / 2000.0));
}

namespace {

// Lowest speed whose dot still fits DotBuf: 66120 / 23 gives 2875 samples, 66120 / 22 gives 3005.
constexpr int32_t MinSynthSpeed = 23;
// The attack slider's range; a ramp outside it is never wanted, and a huge one would walk the
// synthesis over hundreds of millions of samples that all fall outside the buffers.
constexpr int32_t MinAttack = 1;
constexpr int32_t MaxAttack = 13;

// Writes one element of n samples into buf: rise, body, fall, in that order. Indices outside the
// buffer are never written, whatever the settings.
template <std::size_t Size>
void SynthElement(std::array<uint8_t, Size> &buf, int32_t n, int32_t ramp, int32_t period) {
    const auto put = [&](int64_t i, double value) {
        if (i >= 0 && i < static_cast<int64_t>(Size))
            buf[static_cast<std::size_t>(i)] = static_cast<uint8_t>(128 + Nearest(value));
    };
    const auto s = [&](int64_t i) {
        return std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / period);
    };
    for (int64_t i = 0; i <= ramp; ++i)
        put(i, 127.0 * s(i) * static_cast<double>(i) / ramp);
    if (n >= 2 * ramp)
        for (int64_t i = ramp; i <= n - ramp; ++i)
            put(i, 127.0 * s(i));
    for (int64_t i = std::max<int64_t>(0, n - ramp); i <= n; ++i)
        put(i, 127.0 * s(i) * static_cast<double>(n - i) / ramp);
}

template <std::size_t Size> void MakeSquare(std::array<uint8_t, Size> &buf, int32_t n) {
    const auto last = std::min<std::size_t>(static_cast<std::size_t>(n), Size - 1);
    for (std::size_t i = 0; i <= last; ++i)
        buf[i] = buf[i] > 128 ? 248 : 8;
}

} // namespace

void MakeElements() {
    MakeElements(Engine());
}

void MakeElementsWhenNeeded() {
    MakeElementsWhenNeeded(Engine());
}

void MakeElements(MorseSettings &e) {
    MakeElementsWhenNeeded(e);
    const int32_t period = std::max(e.TonePeriod, 1);
    const int32_t ramp = RampLen(std::clamp(e.Attack, MinAttack, MaxAttack));
    e.DotBuf.fill(Silence);
    e.DashBuf.fill(Silence);
    SynthElement(e.DotBuf, e.DotLen, ramp, period);
    SynthElement(e.DashBuf, e.DashLen, ramp, period);
    if (!e.SineMode) {
        MakeSquare(e.DashBuf, e.DashLen);
        MakeSquare(e.DotBuf, e.DotLen);
    }
    e.DotWave = e.DotBuf.data();
    e.DashWave = e.DashBuf.data();
    e.ElementsDue = false;
}

void MakeElementsWhenNeeded(MorseSettings &e) {
    // Values from outside the controls' ranges are clamped here, so that the elements always fit
    // their buffers and no division goes by zero; the settings themselves stay as they are.
    const int32_t speed = std::max(e.Speed, MinSynthSpeed);
    const int32_t ratio = std::max(e.DashRatio, 1);

    e.DotLen = static_cast<int32_t>(std::max<int64_t>(1, Nearest(66120.0 / speed)));
    // The product is an exact integer; only the division by ten is rounded.
    const int64_t dashTenths = static_cast<int64_t>(e.DotLen) * ratio;
    e.DashLen = static_cast<int32_t>(
        std::clamp<int64_t>(Nearest(static_cast<double>(dashTenths) / 10.0), 1, DashBufSize - 1));
    e.ElementsDue = true;
}

void TMorse::MakeElements() {
    zorv::MakeElements();
}

void TMorse::MakeElementsWhenNeeded() {
    zorv::MakeElementsWhenNeeded();
}

} // namespace zorv

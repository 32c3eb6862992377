// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Engines for the tests: one of the test's own for synthesis and rendering, and the program's one
// engine, put back to known settings around each test, for what works only on that one (the
// channel).
#include <gtest/gtest.h>

#include "signal/morse.h"

namespace zorv::test {

inline void SetSound(MorseSettings &e, int32_t speed, int32_t ratio = 30, int32_t period = 23, int32_t attack = 4,
                     bool sine = false) {
    e.Speed = speed;
    e.DashRatio = ratio;
    e.TonePeriod = period;
    e.Attack = attack;
    e.SineMode = sine;
    e.Spacing = 10;
}

inline void SetSound(int32_t speed, int32_t ratio = 30, int32_t period = 23, int32_t attack = 4,
                     bool sine = false) {
    SetSound(Engine(), speed, ratio, period, attack, sine);
}

// A test with an engine of its own: nothing to put back afterwards.
class OwnEngineTest : public ::testing::Test {
  protected:
    void SetSound(int32_t speed, int32_t ratio = 30, int32_t period = 23, int32_t attack = 4, bool sine = false) {
        test::SetSound(engine, speed, ratio, period, attack, sine);
    }
    MorseSettings engine;
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { SetSound(60); }
    void TearDown() override { SetSound(60); }
};

} // namespace zorv::test

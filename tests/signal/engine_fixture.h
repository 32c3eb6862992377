#pragma once
// Puts the one engine state back to known settings around each test.
#include <gtest/gtest.h>

#include "signal/morse.h"

namespace zorv::test {

inline void SetSound(int32_t speed, int32_t ratio = 30, int32_t period = 23, int32_t attack = 4,
                     bool sine = false) {
    MorseSettings &e = Engine();
    e.Speed = speed;
    e.DashRatio = ratio;
    e.TonePeriod = period;
    e.Attack = attack;
    e.SineMode = sine;
    e.Spacing = 10;
}

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { SetSound(60); }
    void TearDown() override { SetSound(60); }
};

} // namespace zorv::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <string>
#include <vector>

#include "signal/steady_tick.h"
#include "training/clock.h"
#include "training/phase_timer.h"

namespace zorv {
namespace {

// Records the tick of every call of the handler.
struct TickLog {
    VirtualClock &clock;
    std::vector<uint32_t> ticks;
    PhaseTimer::Handler Handler() {
        return [this] { ticks.push_back(clock.GetTickCount()); };
    }
};

class VirtualTimerTest : public ::testing::Test {
  protected:
    VirtualClock clock{1000};
    PhaseTimer timer{clock};
    TickLog log{clock, {}};
};

TEST_F(VirtualTimerTest, NegativeIntervalIsStoredAsZero) {
    timer.SetInterval(-25);
    EXPECT_EQ(timer.Interval(), 0);
    timer.SetInterval(1);
    EXPECT_EQ(timer.Interval(), 1);
}

TEST_F(VirtualTimerTest, TicksOncePerElapsedIntervalWhileEnabled) {
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(300);
    timer.SetEnabled(true);
    clock.Advance(299);
    EXPECT_TRUE(log.ticks.empty());
    clock.Advance(1);
    clock.Advance(700);
    EXPECT_EQ(log.ticks, (std::vector<uint32_t>{1300, 1600, 1900}));
    EXPECT_EQ(timer.LagCount(), 1);
}

TEST_F(VirtualTimerTest, AHandlerThatDisablesTheTimerMakesItOneShot) {
    timer.SetInterval(50);
    timer.SetOnTimer([&] {
        timer.SetEnabled(false);
        log.ticks.push_back(clock.GetTickCount());
    });
    timer.SetEnabled(true);
    clock.Advance(1000);
    EXPECT_EQ(log.ticks, std::vector<uint32_t>{1050});
    EXPECT_FALSE(timer.Enabled());
}

TEST_F(VirtualTimerTest, EnablingRestartsTheCount) {
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(500);
    timer.SetEnabled(true);
    clock.Advance(400);
    timer.SetEnabled(true); // already enabled: counts afresh
    clock.Advance(499);
    EXPECT_TRUE(log.ticks.empty());
    clock.Advance(1);
    EXPECT_EQ(log.ticks, std::vector<uint32_t>{1900});
}

// A pause computed from a tick read a moment ago ends where it was computed to end, and the
// handler learns the moment the tick fell due.
TEST_F(VirtualTimerTest, EnableFromCountsFromTheGivenTickAndTheTickKnowsWhenItFellDue) {
    std::vector<uint64_t> due;
    timer.SetOnTimer([&] {
        timer.SetEnabled(false);
        ASSERT_TRUE(timer.InTick());
        due.push_back(timer.DueMs());
    });
    timer.SetInterval(100);
    clock.Advance(30);
    timer.EnableFrom(1010); // read 20 ms ago
    clock.Advance(79);
    EXPECT_TRUE(due.empty());
    clock.Advance(1);
    EXPECT_EQ(due, std::vector<uint64_t>{1110});
    EXPECT_FALSE(timer.InTick());

    // A tick still ahead (where a sound queued for later starts) counts from there.
    timer.EnableFrom(clock.GetTickCount() + 50);
    clock.Advance(149);
    EXPECT_EQ(due.size(), 1u);
    clock.Advance(1);
    EXPECT_EQ(due.back(), 1260u);
}

TEST_F(VirtualTimerTest, ChangingTheIntervalKeepsTheStartOfTheCount) {
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(500);
    timer.SetEnabled(true);
    clock.Advance(100);
    timer.SetInterval(200);
    clock.Advance(100);
    EXPECT_EQ(log.ticks, std::vector<uint32_t>{1200});
    timer.SetEnabled(false);
    timer.SetInterval(10); // a disabled timer does not start
    clock.Advance(100);
    EXPECT_EQ(log.ticks.size(), 1u);
}

TEST_F(VirtualTimerTest, IntervalZeroTicksAtTheNextTurnOfTheLoop) {
    timer.SetInterval(0);
    timer.SetOnTimer([&] {
        timer.SetEnabled(false);
        log.ticks.push_back(clock.GetTickCount());
    });
    timer.SetEnabled(true);
    EXPECT_TRUE(log.ticks.empty()); // never from within SetEnabled
    clock.RunDue();
    EXPECT_EQ(log.ticks, std::vector<uint32_t>{1000});
}

TEST_F(VirtualTimerTest, TheHandlerCanBeExchangedFromWithinATick) {
    std::vector<std::string> calls;
    timer.SetInterval(10);
    timer.SetOnTimer([&] {
        calls.push_back("first");
        timer.SetOnTimer([&] {
            calls.push_back("second");
            timer.SetEnabled(false);
        });
    });
    timer.SetEnabled(true);
    clock.Advance(100);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(VirtualTimerTest, ActiveOnlyPausesWhileInactiveAndCountsTheFullIntervalAgain) {
    timer.SetOnTimer(log.Handler());
    timer.SetActiveOnly(true);
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    clock.Advance(900);
    clock.SetApplicationActive(false);
    clock.Advance(5000);
    EXPECT_TRUE(log.ticks.empty());
    clock.SetApplicationActive(true); // at 6900
    clock.Advance(999);
    EXPECT_TRUE(log.ticks.empty());
    clock.Advance(1);
    EXPECT_EQ(log.ticks, std::vector<uint32_t>{7900});
}

TEST_F(VirtualTimerTest, WithoutActiveOnlyTheCountGoesOnWhileInactive) {
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    clock.SetApplicationActive(false);
    clock.Advance(1000);
    EXPECT_EQ(log.ticks, std::vector<uint32_t>{2000});
}

TEST_F(VirtualTimerTest, SwitchingActiveOnlyWhileInactive) {
    timer.SetOnTimer(log.Handler());
    timer.SetInterval(100);
    timer.SetEnabled(true);
    clock.SetApplicationActive(false);
    clock.Advance(50);
    timer.SetActiveOnly(true); // stops counting at once
    clock.Advance(500);
    EXPECT_TRUE(log.ticks.empty());
    timer.SetActiveOnly(false); // counts again, the full interval from now
    clock.Advance(100);
    EXPECT_EQ(log.ticks, std::vector<uint32_t>{1650});
}

TEST_F(VirtualTimerTest, ActivationEventsComeOnEveryChangeWhateverActiveOnlySays) {
    std::vector<std::string> events;
    timer.SetOnActivate([&] { events.push_back("activate"); });
    timer.SetOnDeactivate([&] { events.push_back("deactivate"); });
    clock.SetApplicationActive(false);
    clock.SetApplicationActive(false); // no change, no event
    clock.SetApplicationActive(true);
    timer.SetActiveOnly(true);
    clock.SetApplicationActive(false);
    EXPECT_EQ(events, (std::vector<std::string>{"deactivate", "activate", "deactivate"}));
}

TEST(VirtualClock, FiresTimersInOrderOfDueTimeThenOfArming) {
    VirtualClock clock(0);
    PhaseTimer a(clock), b(clock), c(clock);
    std::vector<std::string> order;
    const auto oneShot = [&](PhaseTimer &t, const char *name) {
        t.SetOnTimer([&t, &order, &clock, name] {
            t.SetEnabled(false);
            order.push_back(std::string(name) + "@" + std::to_string(clock.GetTickCount()));
        });
    };
    oneShot(a, "a");
    oneShot(b, "b");
    oneShot(c, "c");
    a.SetInterval(30);
    b.SetInterval(10);
    c.SetInterval(30);
    c.SetEnabled(true);
    a.SetEnabled(true);
    b.SetEnabled(true);
    clock.CallAt(20, [&] { order.push_back("call@" + std::to_string(clock.GetTickCount())); });
    clock.Advance(1000);
    EXPECT_EQ(order, (std::vector<std::string>{"b@10", "call@20", "c@30", "a@30"}));
    EXPECT_EQ(clock.GetTickCount(), 1000u);
    EXPECT_TRUE(clock.Idle());
}

TEST(VirtualClock, TheTickWrapsAfter32Bits) {
    VirtualClock clock(0xFFFFFF00u);
    PhaseTimer timer(clock);
    uint32_t firedAt = 0;
    timer.SetOnTimer([&] {
        timer.SetEnabled(false);
        firedAt = clock.GetTickCount();
    });
    timer.SetInterval(0x200);
    timer.SetEnabled(true);
    clock.Advance(0x1FF);
    EXPECT_EQ(firedAt, 0u);
    clock.Advance(1);
    EXPECT_EQ(firedAt, 0x100u);
}

TEST(VirtualClock, NoTimerTicksDuringAWaitButCallsRun) {
    VirtualClock clock(0);
    PhaseTimer timer(clock);
    std::vector<std::string> order;
    timer.SetOnTimer([&] {
        timer.SetEnabled(false);
        order.push_back("tick@" + std::to_string(clock.GetTickCount()));
    });
    timer.SetInterval(10);
    timer.SetEnabled(true);
    clock.CallAt(50, [&] { order.push_back("done@" + std::to_string(clock.GetTickCount())); });
    clock.WaitProcessingMessages(100);
    EXPECT_EQ(order, std::vector<std::string>{"done@50"});
    clock.RunDue(); // the tick that fell due during the wait comes right after it
    EXPECT_EQ(order, (std::vector<std::string>{"done@50", "tick@100"}));
}

TEST(VirtualClock, ATimerMayBeDestroyedInItsOwnTick) {
    VirtualClock clock(0);
    auto timer = std::make_unique<PhaseTimer>(clock);
    timer->SetInterval(5);
    timer->SetOnTimer([&] { timer.reset(); });
    timer->SetEnabled(true);
    clock.Advance(100);
    EXPECT_EQ(timer, nullptr);
    EXPECT_TRUE(clock.Idle());
}

TEST(VirtualClock, AnEndlessChainAtOneMomentStopsTheTestInsteadOfHangingIt) {
    VirtualClock clock(0);
    PhaseTimer timer(clock);
    timer.SetInterval(0);
    timer.SetOnTimer([&] { timer.SetEnabled(true); }); // restarts a zero count for ever
    timer.SetEnabled(true);
    EXPECT_THROW(clock.RunDue(), std::runtime_error);
    timer.SetEnabled(false);
}

// The real timer on QTimer, in real time (about a quarter of a second).
TEST(RealClockTimer, KeepsItsPropertiesOnQTimer) {
    RealClock clock;
    PhaseTimer timer(clock);
    QEventLoop loop;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &loop, &QEventLoop::quit);

    std::vector<double> ticks;
    timer.SetInterval(40);
    timer.SetOnTimer([&] {
        timer.SetEnabled(false);
        ticks.push_back(ProgramMs());
        loop.quit();
    });
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const double start = ProgramMs();
    const uint32_t startTick = clock.GetTickCount();
    timer.SetEnabled(true);
    watchdog.start(2000);
    loop.exec();
    ASSERT_EQ(ticks.size(), 1u);
    // It ticks once the tick count has reached the interval, and soon after.
    EXPECT_GE(static_cast<uint32_t>(ticks[0]) - startTick, 40u);
    EXPECT_LT(ticks[0] - start, 60.0);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const double cpuMs = (after.ru_utime.tv_sec - before.ru_utime.tv_sec) * 1e3 +
                         (after.ru_utime.tv_usec - before.ru_utime.tv_usec) / 1e3 +
                         (after.ru_stime.tv_sec - before.ru_stime.tv_sec) * 1e3 +
                         (after.ru_stime.tv_usec - before.ru_stime.tv_usec) / 1e3;
    EXPECT_LT(cpuMs, 15.0) << "the wait must sleep, not poll";

    // ActiveOnly: no tick while inactive; the full interval again after reactivation. The
    // reactivation comes from a wall-clock QTimer, so the interval is measured from the moment it
    // happened: the program time runs slower than the wall clock while an audio device paces it
    // (an earlier test in this process may have started the program's device).
    timer.SetActiveOnly(true);
    timer.SetEnabled(true);
    clock.SetApplicationActive(false);
    double back = 0;
    std::size_t ticksWhileAway = 0;
    QTimer::singleShot(80, &loop, [&] {
        ticksWhileAway = ticks.size();
        back = ProgramMs();
        clock.SetApplicationActive(true);
    });
    watchdog.start(2000);
    loop.exec();
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticksWhileAway, 1u);
    EXPECT_GE(ticks[1] - back, 39.0);

    // A wait that keeps handling events holds the tick back until it is over.
    timer.SetInterval(10);
    timer.SetEnabled(true);
    const double waitStart = ProgramMs();
    clock.WaitProcessingMessages(50);
    EXPECT_EQ(ticks.size(), 2u);
    watchdog.start(2000);
    loop.exec();
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_GE(ticks[2] - waitStart, 50.0);
}

// A time source that runs at half the wall clock's pace, as a device that fetches its samples
// slowly would.
class HalfPaceSource : public ProgramTimeSource {
  public:
    void Continue(double programMs, double wallMs) override {
        program_ = programMs;
        wall_ = wallMs;
    }
    double ProgramMsAt(double wallMs) override { return program_ + (wallMs - wall_) / 2; }

  private:
    double program_ = 0;
    double wall_ = 0;
};

// A wait and a tick that falls due during it are counted on the same program time, whatever
// paces it: the fault behind the earlier order-dependent failure of the test above, where the
// wait ended on the wall clock while the program's time lagged behind it.
TEST(RealClockTimer, WaitsInTheProgramTimeWhileADevicePacesIt) {
    RealClock clock;
    PhaseTimer timer(clock);
    HalfPaceSource source;
    AttachProgramTimeSource(&source);
    std::vector<double> ticks;
    QEventLoop loop;
    timer.SetInterval(10);
    timer.SetOnTimer([&] {
        timer.SetEnabled(false);
        ticks.push_back(ProgramMs());
        loop.quit();
    });
    timer.SetEnabled(true);
    const double waitStart = ProgramMs();
    clock.WaitProcessingMessages(30);
    const double waited = ProgramMs() - waitStart;
    EXPECT_TRUE(ticks.empty());
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    DetachProgramTimeSource(&source);
    EXPECT_GE(waited, 30.0);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_GE(ticks[0] - waitStart, 30.0);
}

} // namespace
} // namespace zorv

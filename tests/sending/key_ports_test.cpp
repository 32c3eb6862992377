// SPDX-License-Identifier: GPL-3.0-or-later
// A key on a serial port's lines and a MIDI keyer, through stand-ins of the devices, into the
// sending window on a virtual clock: the same path as the real ports.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <deque>
#include <gtest/gtest.h>

#include "content/program_texts.h"
#include "hand_keying.h"
#include "sending/key_ports.h"
#include "signal/memory_audio_device.h"
#include "sending/sending_window.h"
#include "temp_dir.h"
#include "training/clock.h"

namespace zorv {
namespace {

// The port takes ownership of this object, so a test keeps a raw pointer to change the lines while
// the window polls them. That pointer is good only as long as the port lives. An error wins over
// the state: once it is set, each read fails, whatever the lines say.
struct StandInLines final : ModemLines {
    ModemState state;
    std::string error; // set: the port is gone
    std::optional<ModemState> Read(std::string &why) override {
        if (!error.empty()) {
            why = error;
            return std::nullopt;
        }
        return state;
    }
};

struct StandInMidi final : MidiMessages {
    std::deque<MidiMessage> queue;
    std::string error;
    // An empty result has two meanings, told apart by `why`: left untouched, nothing is waiting;
    // filled in, the device has failed. Messages leave one per call, oldest first.
    std::optional<MidiMessage> Next(std::string &why) override {
        if (!error.empty()) {
            why = error;
            return std::nullopt;
        }
        if (queue.empty())
            return std::nullopt;
        MidiMessage m = queue.front();
        queue.pop_front();
        return m;
    }
};

class KeyPortsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<SendingWindow>(clock, tables, AccessibleTexts{}, dir.path(), nullptr);
        window->UseSideToneDevice(std::make_unique<MemoryAudioDevice>(clock.Scheduler()));
        window->show();
    }
    void TearDown() override { window.reset(); }
    // Moves forward only: a time already reached does nothing, which also keeps the unsigned
    // subtraction from wrapping. Fractions are cut off, so 2150.7 stops the clock at 2150.
    void At(double ms) {
        if (ms > clock.GetTickCount())
            clock.Advance(static_cast<uint64_t>(ms) - clock.GetTickCount());
    }
    void Mode(int index) {
        window->SendingModeCB->setCurrentIndex(index);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by
        // hand.
        emit window->SendingModeCB->activated(index);
    }
    std::string Decoded() const { return window->SendingText->toPlainText().trimmed().toStdString(); }

    VirtualClock clock{1000};
    test::TempDir dir;
    AlphabetTables tables = test::EnglishTables();
    std::unique_ptr<SendingWindow> window;
};

TEST_F(KeyPortsTest, AStraightKeyOnDcdKeysThroughTheSerialPortAndUnpluggingItLetsGoAndSaysSo) {
    Mode(0);
    auto owned = std::make_unique<StandInLines>();
    StandInLines *lines = owned.get();
    window->UsePort(std::make_unique<SerialKeyPort>("ttyUSB7", std::move(owned)));
    test::HandKeying hand(5);
    hand.Key(U"paris", test::HandTiming{.wpm = 15, .jitter = 0.1}, tables);
    for (const KeyEdge &e : hand.Edges()) {
        // The clock goes first, so polls on the way still see the old level and the change shows
        // only from the edge's own time.
        At(e.ms);
        lines->state.dcd = e.down;
    }
    At(hand.End() + 2000);
    EXPECT_EQ(Decoded(), "paris");

    // Pulled out while the key is down.
    lines->state.dcd = true;
    At(hand.End() + 2100);
    EXPECT_TRUE(window->Session().KeyDown());
    // DCD stays up here, so the release checked below has to come from the failure and not from
    // the line.
    lines->error = "No such device";
    At(hand.End() + 2200);
    EXPECT_FALSE(window->Session().KeyDown()) << "no key stays down";
    EXPECT_FALSE(window->HasPort());
    EXPECT_EQ(window->SendingStatusLb->text().toStdString(),
              "ttyUSB7 stopped: No such device. Keying goes on with the keyboard and the mouse.");
    EXPECT_EQ(window->SendingPortCB->currentIndex(), 0);
}

TEST_F(KeyPortsTest, PaddlesOnDsrAndCtsKeyTheKeyer) {
    Mode(2); // iambic B
    auto owned = std::make_unique<StandInLines>();
    StandInLines *lines = owned.get();
    window->UsePort(std::make_unique<SerialKeyPort>("ttyS0", std::move(owned)));
    // K on the paddles at 20 wpm: dash 2000..2180, dot 2240..2300, dash 2360..2540.
    struct Step {
        double ms;
        bool dsr, cts;
    };
    // CTS gives the dashes and DSR the dot. A dot at 20 wpm lasts 1200 / 20 = 60 ms. Each later
    // paddle is pressed in the gap before its mark (2200 lies in 2180..2240, 2330 in 2300..2360)
    // and let go during it. The two are never held together, so iambic B has no squeeze to add a
    // mark for.
    for (const Step &s : {Step{2000, false, true}, {2100, false, false}, {2200, true, false}, {2260, false, false},
                          {2330, false, true}, {2400, false, false}}) {
        At(s.ms);
        lines->state.dsr = s.dsr;
        lines->state.cts = s.cts;
    }
    At(4000);
    EXPECT_EQ(Decoded(), "k");
}

TEST_F(KeyPortsTest, MidiNotesKeepTheirSpacingThoughReadInOneBatchAndAFloodIsCutAndTold) {
    Mode(0);
    auto owned = std::make_unique<StandInMidi>();
    StandInMidi *midi = owned.get();
    window->UsePort(std::make_unique<MidiKeyPort>("Keyer MIDI 1", std::move(owned)));
    // "cq" at 18 wpm on middle C, all read by the window in one poll, well after it was keyed.
    test::HandKeying hand(6);
    hand.Key(U"cq", test::HandTiming{.wpm = 18, .jitter = 0.1}, tables);
    // Starting from the first edge makes the first delta 0.
    double last = hand.Edges().front().ms;
    for (const KeyEdge &e : hand.Edges()) {
        // Each message carries the seconds since the one before: a dash of 200 ms puts 0.2 on its
        // note off. Read in one batch, the marks would have no length if arrival times were used.
        midi->queue.push_back({(e.ms - last) / 1000, {static_cast<unsigned char>(e.down ? 0x90 : 0x80), 60, 100}});
        last = e.ms;
    }
    At(clock.GetTickCount() + 3); // the first poll sees them all at once
    At(clock.GetTickCount() + 3000);
    EXPECT_EQ(Decoded(), "cq");

    // A port that pours out notes: each poll takes a bounded share, the rest is left out and told.
    for (int i = 0; i < 20000; ++i)
        midi->queue.push_back({0.0001, {static_cast<unsigned char>(i % 2 ? 0x80 : 0x90), 64, 90}});
    At(clock.GetTickCount() + 10);
    // What exceeds the share is thrown away, not kept for later polls.
    EXPECT_TRUE(midi->queue.empty());
    EXPECT_EQ(window->SendingStatusLb->text().toStdString(),
              "Keyer MIDI 1 sends more notes than a hand can key; the rest are left out.");
    At(clock.GetTickCount() + 5000);
    // Even entries press and odd ones release, so a cut may fall between the two; the key must
    // still end up.
    EXPECT_FALSE(window->Session().KeyDown());
}

TEST(KeyPorts, ANoteOnOfVelocityZeroLetsGoAndOtherMessagesAreNoKeys) {
    auto owned = std::make_unique<StandInMidi>();
    StandInMidi *midi = owned.get();
    MidiKeyPort port("m", std::move(owned));
    // Six messages make four edges: the control change (0xB0) and the one-byte timing clock (0xF8)
    // give none. Note 60 is the dot and 72 the dash, here on the second channel and at velocity 1,
    // the softest that still presses.
    midi->queue = {{0, {0x90, 60, 90}}, {0.05, {0x90, 60, 0}}, {0.01, {0xB0, 7, 100}}, {0.01, {0x91, 72, 1}},
                   {0.02, {0x81, 72, 0}}, {0.01, {0xF8}}};
    const PortPoll poll = port.Poll();
    ASSERT_EQ(poll.edges.size(), 4u);
    EXPECT_EQ(poll.edges[0].input, KeyInput::Dot);
    EXPECT_TRUE(poll.edges[0].down);
    EXPECT_FALSE(poll.edges[1].down);
    // The second message's delta of 0.05 s becomes 50 ms between the stamps, though both were read
    // in the same poll.
    EXPECT_NEAR(*poll.edges[1].stampMs - *poll.edges[0].stampMs, 50, 1e-9);
    EXPECT_EQ(poll.edges[2].input, KeyInput::Dash);
    EXPECT_TRUE(poll.edges[2].down);
    EXPECT_FALSE(poll.edges[3].down);
    midi->error = "the ALSA sequencer went away";
    EXPECT_EQ(port.Poll().failure, "m stopped: the ALSA sequencer went away. Keying goes on with the keyboard and the mouse.");
}

} // namespace
} // namespace zorv

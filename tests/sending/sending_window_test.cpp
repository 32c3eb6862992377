// SPDX-License-Identifier: GPL-3.0-or-later
// The sending window as a learner keys it: paddles and a straight key on the keyboard and the
// mouse, in the keying area, on a virtual clock, each event with its own time stamp.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "content/program_texts.h"
#include "content/user_settings.h"
#include "record/record_store.h"
#include "record/record_writer.h"
#include "hand_keying.h"
#include "sending/fist_chart.h"
#include "signal/memory_audio_device.h"
#include "sending/sending_window.h"
#include "shell/qt_text.h"
#include "temp_dir.h"
#include "training/clock.h"

namespace zorv {
namespace {

class SendingWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { Open(); }
    void TearDown() override {
        window.reset();
        UseProgramTexts(ProgramTexts{});
    }
    void Open(const AccessibleTexts &access = AccessibleTexts{}) {
        window.reset();
        window = std::make_unique<SendingWindow>(clock, tables, access, dir.path(), nullptr);
        auto device = std::make_unique<MemoryAudioDevice>(clock.Scheduler());
        toneDevice = device.get();
        window->UseSideToneDevice(std::move(device));
        window->show();
        QApplication::setActiveWindow(window.get());
        window->SendingPad->setFocus();
        QApplication::processEvents();
    }
    // The clock moved on to `ms`, every tick on the way run.
    void At(double ms) {
        if (ms > clock.GetTickCount())
            clock.Advance(static_cast<uint64_t>(ms) - clock.GetTickCount());
    }
    // A key of the keying area pressed or let go at `ms`, handled `lateMs` after it happened.
    void Key(KeyInput paddle, bool down, double ms, double lateMs = 0) {
        if (window->Preset() == SendingKeyPreset::Own) {
            // The learner's keys, under a layout that types other letters there than when they were set.
            const LearnerKeys &own = window->OwnKeys();
            const bool straight = window->Session().Mode() == KeyerMode::Straight && own.straight.scanCode != 0;
            const uint32_t scan = straight ? own.straight.scanCode : paddle == KeyInput::Dot ? own.dot.scanCode : own.dash.scanCode;
            RawKey(Qt::Key_Q + static_cast<int>(scan % 8), scan, down, ms + lateMs, {}, ms);
            return;
        }
        At(ms + lateMs);
        const bool ctrl = window->Preset() == SendingKeyPreset::Ctrls;
        const int key = ctrl ? Qt::Key_Control : paddle == KeyInput::Dot ? Qt::Key_BracketLeft : Qt::Key_BracketRight;
        const quint32 scan = ctrl ? (paddle == KeyInput::Dot ? LeftCtrlScanCode : RightCtrlScanCode)
                                  : (paddle == KeyInput::Dot ? BracketLeftScanCode : BracketRightScanCode);
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, {}, scan, 0, 0,
                        ctrl ? QString() : QString(paddle == KeyInput::Dot ? "[" : "]"));
        event.setTimestamp(static_cast<quint64>(ms));
        QApplication::sendEvent(window->SendingPad, &event);
    }
    // Any key pressed or let go in the keying area at `ms`, stamped `stamp` (`ms` unless given).
    void RawKey(int key, uint32_t scan, bool down, double ms, Qt::KeyboardModifiers mods = {}, double stamp = -1) {
        At(ms);
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, scan, 0, 0,
                        key >= Qt::Key_A && key <= Qt::Key_Z && !(mods & Qt::ControlModifier)
                            ? QString(QChar(key).toLower())
                            : QString());
        event.setTimestamp(static_cast<quint64>(stamp < 0 ? ms : stamp));
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window->SendingPad;
        // A chord is offered as a shortcut first, as Qt does with a real key.
        if (down && mods & (Qt::ControlModifier | Qt::AltModifier)) {
            QKeyEvent override(QEvent::ShortcutOverride, key, mods, scan, 0, 0);
            QApplication::sendEvent(target, &override);
        }
        QApplication::sendEvent(target, &event);
    }
    void Press(int key, uint32_t scan, double ms, Qt::KeyboardModifiers mods = {}) {
        RawKey(key, scan, true, ms, mods);
        RawKey(key, scan, false, ms + 50, mods);
    }
    std::string Status() const { return window->SendingStatusLb->text().toStdString(); }
    void Button(Qt::MouseButton button, bool down, double ms) {
        At(ms);
        const QPointF at(20, 20);
        QMouseEvent event(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at,
                          window->SendingPad->mapToGlobal(at), button, down ? button : Qt::NoButton, {});
        event.setTimestamp(static_cast<quint64>(ms));
        QApplication::sendEvent(window->SendingPad, &event);
    }
    // The text on paddles: each element's paddle pressed a little before the keyer needs it and let
    // go while the element sounds, three units between letters and seven between words.
    double Paddle(const std::u32string &text, double from, double wpm, double lateMs = 0) {
        const double unit = DotMsAtWpm(wpm);
        double t = from;
        for (char32_t c : text) {
            if (c == U' ') {
                t += 4 * unit;
                continue;
            }
            const Text code = CodeOf(c, tables);
            for (std::size_t i = 0; i < code.size(); ++i) {
                const KeyInput paddle = code[i] == U'-' ? KeyInput::Dash : KeyInput::Dot;
                Key(paddle, true, i == 0 ? t : t - unit / 2, lateMs);
                Key(paddle, false, t + unit / 2, lateMs);
                t += (code[i] == U'-' ? 3 : 1) * unit + unit;
            }
            t += 2 * unit;
        }
        At(t + 20 * unit);
        return t + 20 * unit;
    }
    std::string Decoded() const { return window->SendingText->toPlainText().trimmed().toStdString(); }
    void Choose(QComboBox *box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    VirtualClock clock{1000};
    test::TempDir dir;
    AlphabetTables tables = test::EnglishTables();
    std::unique_ptr<SendingWindow> window;
    MemoryAudioDevice *toneDevice = nullptr;
};

TEST_F(SendingWindowTest, PaddlesOnTheBracketKeysKeyTheTextInEveryPaddleMode) {
    for (int mode : {1, 2, 3}) { // iambic A, iambic B, ultimatic
        Choose(window->SendingModeCB, mode);
        window->SendingNewBtn->click();
        Paddle(U"cq de paris", clock.GetTickCount() + 100, 20);
        EXPECT_EQ(Decoded(), "cq de paris") << "mode " << mode;
    }
    EXPECT_NE(window->SendingFistLb->text().toStdString().find("You sent at 20 words per minute"), std::string::npos)
        << window->SendingFistLb->text().toStdString();
    // Once the learner stops, the fist is told to a screen reader, after the last letter.
    EXPECT_EQ(window->Told().toStdString().rfind("You sent at 20 words per minute", 0), 0u)
        << window->Told().toStdString();
    EXPECT_FALSE(window->SendingChart->Bars().empty());
}

TEST_F(SendingWindowTest, TheCtrlKeysAreThePaddlesWhenChosenAndKeepTheirStampsWhenHandledLate) {
    Choose(window->SendingKeysCB, 1);
    Choose(window->SendingModeCB, 2);
    window->SendingSpeedSE->setValue(25);
    // Every event handled 40 ms after it happened, the first one at once.
    Key(KeyInput::Dot, true, 1100);
    Key(KeyInput::Dot, false, 1120);
    Paddle(U"ar test", 1600, 25, 40);
    EXPECT_EQ(Decoded(), "e ar test");
}

TEST_F(SendingWindowTest, AStraightKeyOnAKeyOrTheMouseFollowsTheHandAndItsSpeed) {
    Choose(window->SendingModeCB, 0);
    test::HandKeying hand(3);
    hand.Key(U"cq cq", test::HandTiming{.wpm = 15, .jitter = 0.15}, tables);
    // Speeding up after a pause, as a learner does.
    hand.Key(U" de dl1abc", test::HandTiming{.wpm = 24, .jitter = 0.15, .wordGap = 10}, tables);
    for (const KeyEdge &e : hand.Edges())
        Key(KeyInput::Dot, e.down, e.ms + 200);
    At(hand.End() + 3000);
    EXPECT_EQ(Decoded(), "cq cq de dl1abc");
    EXPECT_NEAR(window->Session().FollowedWpm(), 24, 3);

    window->SendingNewBtn->click();
    EXPECT_EQ(Decoded(), "");
    test::HandKeying mouse(4);
    mouse.Key(U"k", test::HandTiming{.wpm = 18}, tables);
    const double from = clock.GetTickCount() + 100;
    for (const KeyEdge &e : mouse.Edges())
        Button(Qt::LeftButton, e.down, e.ms - 1000 + from);
    At(from + 3000);
    EXPECT_EQ(Decoded(), "k");
}

TEST_F(SendingWindowTest, LosingTheFocusOrClosingLetsAHeldKeyGo) {
    Choose(window->SendingModeCB, 0);
    Key(KeyInput::Dot, true, 2000);
    At(2100);
    EXPECT_TRUE(window->Session().KeyDown());
    EXPECT_TRUE(window->Tone().Sounding());
    EXPECT_NEAR(toneDevice->History().front().StartTick, 2000, 1e-9) << "the side tone starts at the key's own time";
    window->SendingText->setFocus(); // the keying area loses the keys: no release will come
    QApplication::processEvents();
    EXPECT_FALSE(window->Session().KeyDown());
    EXPECT_FALSE(window->Tone().Sounding());
    At(2200);
    EXPECT_FALSE(toneDevice->SoundingNow()) << "no tone stays on";
    window->SendingPad->setFocus();
    QApplication::processEvents();
    Key(KeyInput::Dash, true, 3000);
    window->close();
    EXPECT_FALSE(window->Session().KeyDown());
    EXPECT_FALSE(window->Tone().Sounding());
    // A key held for minutes, with the window ticking all the while, is a hold and nothing more.
    window->show();
    QApplication::setActiveWindow(window.get());
    window->SendingPad->setFocus();
    QApplication::processEvents();
    window->SendingNewBtn->click();
    Key(KeyInput::Dot, true, 4000);
    At(4000 + 180000);
    Key(KeyInput::Dot, false, 4000 + 180000);
    At(4000 + 183000);
    EXPECT_EQ(Decoded(), "<hold>");
}

// The learner's band conditions reach the side tone: its volume, none of its noise.
TEST_F(SendingWindowTest, TheSideToneIsHeardAtTheVolumeOfTheBandConditions) {
    const auto loudest = [&](double from) {
        Choose(window->SendingModeCB, 0);
        Key(KeyInput::Dot, true, from);
        At(from + 100);
        Key(KeyInput::Dot, false, from + 100);
        At(from + 500);
        std::string error;
        const std::vector<int16_t> out = toneDevice->RenderOutput(SideTone::Rate, SideTone::Rate * (from + 500) / 1000, error);
        int peak = 0;
        for (std::size_t i = static_cast<std::size_t>(SideTone::Rate * (from - 300) / 1000); i < out.size(); ++i)
            peak = std::max(peak, std::abs(static_cast<int>(out[i])));
        return peak;
    };
    const int full = loudest(2000);
    ASSERT_GT(full, 5000);
    dir.write(UserSettingsFileName, "band-conditions=1\nband-noise=1\nband-snr-db=-10\nband-volume-db=-20\n");
    Open();
    EXPECT_NEAR(loudest(clock.GetTickCount() + 500), full / 10.0, full * 0.01);
}

TEST_F(SendingWindowTest, KeepsTheLearnersChoicesAndSpeaksTheCoursesLanguage) {
    Choose(window->SendingModeCB, 3);
    Choose(window->SendingKeysCB, 1);
    window->SendingSpeedSE->setValue(32);
    const UserSettings saved = ReadUserSettings(dir.path() / UserSettingsFileName);
    EXPECT_EQ(saved.Values.at("sending-keyer"), "ultimatic");
    EXPECT_EQ(saved.Values.at("sending-keys"), "ctrl");
    EXPECT_EQ(saved.Values.at("sending-wpm"), "32");

    const ContentFolder data(ZORV_SOURCE_DIR "/data");
    UseProgramTexts(ReadProgramTexts(data, 2));
    Open(ReadAccessibleTexts(data, "Deutsch.lng", CodePage::Windows1252).texts);
    EXPECT_EQ(window->SendingModeCB->currentIndex(), 3);
    EXPECT_EQ(window->Preset(), SendingKeyPreset::Ctrls);
    EXPECT_EQ(window->Session().Speed(), 32);
    EXPECT_EQ(window->windowTitle().toStdString(), "Gebeübung");
    EXPECT_EQ(window->SendingNewBtn->text().toStdString(), "Neu geben");
    const auto said = [](QWidget *w) {
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w);
        return i ? i->text(QAccessible::Name).toStdString() : std::string();
    };
    EXPECT_EQ(said(window->SendingSpeedSE), "Tempo der Taste, 32 Wörter pro Minute");
    EXPECT_EQ(said(window->SendingPad), "Gebefeld");
    EXPECT_EQ(said(window->SendingChart), "Diagramm: die Länge jedes Elements gegen seine ideale Länge");
    // Every control the Tab key reaches is named (a spin box's own line edit speaks as the spin box).
    for (QWidget *w = window->SendingModeCB->nextInFocusChain(); w != window->SendingModeCB;
         w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus && w->isVisible() && !qobject_cast<QSpinBox *>(w->parentWidget())) {
            EXPECT_FALSE(said(w).empty()) << w->objectName().toStdString();
        }
    }
}

TEST_F(SendingWindowTest, AFileOfChoicesWithValuesItDoesNotKnowLeavesTheDefaults) {
    dir.write(UserSettingsFileName, "sending-keyer=sideways\nsending-keys=feet\nsending-wpm=900\n");
    Open();
    EXPECT_EQ(window->SendingModeCB->currentIndex(), 2);
    EXPECT_EQ(window->Preset(), SendingKeyPreset::Brackets);
    EXPECT_EQ(window->SendingSpeedSE->value(), 20);
    // The learner's keys, damaged or half there: the preset "[" and "]" again, and no item of them.
    dir.write(UserSettingsFileName, "sending-keys=own\nsending-key-dot=z\nsending-key-dash=53 X\n");
    Open();
    EXPECT_EQ(window->Preset(), SendingKeyPreset::Brackets);
    EXPECT_EQ(window->SendingKeysCB->count(), 2);
    EXPECT_EQ(window->OwnKeys(), LearnerKeys{});
}

TEST_F(SendingWindowTest, TheLearnerSetsTheirOwnKeysByThePhysicalKeyAndTheWindowsKeysAreRefused) {
    window->SendingSetKeysBtn->click();
    EXPECT_EQ(Status(), "Press the key for the dot paddle (Esc stops).");
    EXPECT_TRUE(window->SendingPad->hasFocus());
    // The window's own keys: each refused with a message, none acted on.
    Press(Qt::Key_F5, 71, 1100);
    EXPECT_EQ(Status(), "F5 belongs to the window (function keys, Esc, Tab, keys with Ctrl or Alt): press another key.");
    Press(Qt::Key_K, 45, 1200, Qt::ControlModifier);
    EXPECT_EQ(Status().rfind("Ctrl+K belongs to the window", 0), 0u) << Status();
    Press(Qt::Key_N, 57, 1250, Qt::AltModifier);
    EXPECT_EQ(Status().rfind("N belongs to the window", 0), 0u) << Status();
    Press(Qt::Key_Tab, 23, 1300);
    EXPECT_EQ(Status().rfind("Tab belongs to the window", 0), 0u) << Status();
    EXPECT_TRUE(window->SendingPad->hasFocus()) << "Tab did not move on while a key is asked for";
    Press(Qt::Key_Z, 0, 1350); // a platform that tells no physical key
    EXPECT_EQ(Status(), "This key cannot be told apart from others here: press another key.");
    Press(Qt::Key_Z, 52, 1400);
    EXPECT_EQ(Status(), "Press the key for the dash paddle (Esc stops).");
    Press(Qt::Key_Z, 52, 1500);
    EXPECT_EQ(Status(), "Z is the dot paddle already: press another key for the dash.");
    Press(Qt::Key_X, 53, 1600);
    EXPECT_EQ(Status(), "Dot paddle: Z, dash paddle: X.");
    EXPECT_EQ(window->Told().toStdString(), Status()) << "told to a screen reader too";
    EXPECT_EQ(window->Preset(), SendingKeyPreset::Own);
    EXPECT_EQ(window->SendingKeysCB->currentText().toStdString(), "Your keys (Z, X)");
    EXPECT_EQ(Decoded(), "") << "setting the keys keyed nothing";
    const UserSettings saved = ReadUserSettings(dir.path() / UserSettingsFileName);
    EXPECT_EQ(saved.Values.at("sending-keys"), "own");
    EXPECT_EQ(saved.Values.at("sending-key-dot"), "52 Z");
    EXPECT_EQ(saved.Values.at("sending-key-dash"), "53 X");

    // They key by their physical keys, whatever the layout types there now; "[" is no paddle.
    At(3000);
    Press(Qt::Key_BracketLeft, BracketLeftScanCode, 3000);
    Paddle(U"paris", 3500, 20);
    EXPECT_EQ(Decoded(), "paris");

    // Kept for the next time, and the presets are still there to go back to.
    Open();
    EXPECT_EQ(window->Preset(), SendingKeyPreset::Own);
    EXPECT_EQ(window->OwnKeys().dash, (LearnerKey{53, "X"}));
    EXPECT_EQ(window->SendingKeysCB->currentIndex(), 2);
    Choose(window->SendingKeysCB, 0);
    EXPECT_EQ(window->Preset(), SendingKeyPreset::Brackets);
    Choose(window->SendingKeysCB, 2);

    // A straight key of its own, asked for in the straight key's mode; Esc stops without closing.
    Choose(window->SendingModeCB, 0);
    window->SendingSetKeysBtn->click();
    EXPECT_EQ(Status(), "Press the key for the straight key (Esc stops).");
    Press(Qt::Key_Escape, 9, clock.GetTickCount() + 10);
    EXPECT_EQ(Status(), "The keys stay as they were.");
    EXPECT_TRUE(window->isVisible());
    window->SendingSetKeysBtn->click();
    Press(Qt::Key_Space, 65, clock.GetTickCount() + 10);
    EXPECT_EQ(Status(), "Straight key: Space.");
    EXPECT_EQ(window->SendingKeysCB->currentText().toStdString(), "Your keys (Z, X, Space)");
    window->SendingNewBtn->click();
    test::HandKeying hand(5);
    hand.Key(U"test", test::HandTiming{.wpm = 18}, tables);
    const double from = clock.GetTickCount() + 100;
    for (const KeyEdge &e : hand.Edges())
        RawKey(Qt::Key_Space, 65, e.down, e.ms - 1000 + from);
    At(from + hand.End() + 3000);
    EXPECT_EQ(Decoded(), "test");
}

// Each sending goes into a real record file: at the pause after the learner stops, and when the
// window closes in the middle of one, the last letter included; the next key starts a new one.
TEST_F(SendingWindowTest, EachSendingIsKeptInTheRecordWithItsTextAndFist) {
    const std::filesystem::path file = dir.path() / "share/zorv-mtr/record.sqlite";
    auto writer = std::make_unique<RecordWriter>(RecordWriter::Options{file});
    window->KeepSendingsWith([&](SendingEntry sending) {
        sending.Course = "international";
        writer->AddSending(std::move(sending));
        writer->Flush();
    });
    const int64_t before = RecordNowMs();
    double t = Paddle(U"cq de paris", clock.GetTickCount() + 100, 20);
    EXPECT_EQ(Decoded(), "cq de paris");
    At(t + 1000); // a pause shorter than the end of a sending
    Paddle(U"k", t + 1000, 20);
    At(clock.GetTickCount() + SendingWindow::SendingEndPauseMs + 100);
    // Keyed again after the pause: a new sending, cut short by closing the window after its last
    // letter's last element.
    window->SendingSpeedSE->setValue(30);
    t = Paddle(U"t", clock.GetTickCount() + 100, 30);
    Key(KeyInput::Dash, true, t);
    Key(KeyInput::Dash, false, t + DotMsAtWpm(30) / 2);
    At(t + 4 * DotMsAtWpm(30)); // the dash sent, its character not yet ended
    window->close();
    EXPECT_EQ(window->SendingText->toPlainText().simplified().toStdString(), "cq de paris k t t");
    writer.reset();

    RecordOpen open = RecordStore::OpenForReading(file);
    ASSERT_TRUE(open.Store) << open.Detail;
    std::vector<SendingEntry> kept;
    for (const RecordEntry &e : open.Store->ReadAll())
        if (const auto *s = std::get_if<SendingEntry>(&e))
            kept.push_back(*s);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].Decoded, U"cq de paris k");
    EXPECT_EQ(kept[0].Course, "international");
    EXPECT_GE(kept[0].WhenMs, before - 1000);
    EXPECT_LE(kept[0].WhenMs, kept[1].WhenMs);
    EXPECT_NEAR(kept[0].Wpm, 20, 1);
    EXPECT_NEAR(kept[0].DotMs, DotMsAtWpm(20), 6);
    EXPECT_NEAR(kept[0].DashMs, 3 * DotMsAtWpm(20), 15);
    EXPECT_NEAR(kept[0].DashDotRatio, 3, 0.2);
    EXPECT_NEAR(kept[0].ElementGapMs, DotMsAtWpm(20), 6);
    EXPECT_NEAR(kept[0].CharGapMs, 3 * DotMsAtWpm(20), 15);
    EXPECT_NEAR(kept[0].WordGapMs, 7 * DotMsAtWpm(20), 40);
    EXPECT_LT(kept[0].TimingErrorPercent, 10);
    EXPECT_EQ(kept[1].Decoded, U"t t");
}

} // namespace
} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
// Exercise runs through the real window on the virtual clock: Start and Stop, the presentation of
// exercise 1, the groups of exercise 4 with their countdown or calls, the pauses that keep the
// nominal speed, the real speed, the endless mode, pausing while inactive, and the Test loop.
#include <QCheckBox>
#include <functional>
#include <thread>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "content/recording_name.h"
#include "run_fixture.h"
#include "shell/controls.h"
#include "shell/qt_text.h"
#include "shell/mbutton.h"
#include "signal/morse.h"
#include "training/run_timing.h"

namespace zorv {
namespace {

using test::RunFixture;

const auto Q = ToQString;

class RunTest : public RunFixture {
  protected:
    // The first sign lesson: its new characters are ".,?" in every course.
    int SignLesson() { return S().LastDigitLesson + 1; }
    // The real speed the window should show after the end of buffer k, measured on the buffers
    // themselves: characters started over the time since the first one to the end of k as heard,
    // less the time away.
    int32_t RealSpeedAtEndOf(std::size_t k, uint32_t away = 0) const {
        const auto end = static_cast<uint32_t>(Played()[k].EndTick());
        return static_cast<int32_t>(Nearest((k + 1) * 60000.0 / (end - Played()[0].StartTick - away)));
    }
    bool SpeedLabelRed() const { return form->Sound().SpeedLB->palette().color(QPalette::Window) == QColor(Qt::red); }
    const std::vector<MemoryAudioDevice::Played> &Played() const { return audio->History(); }
    // Runs the clock until the run is over (the window idle, nothing armed).
    void RunToEnd(uint64_t limitMs = 3600000) { clock->RunUntilIdle(limitMs); }
    void ExpectIdle(const std::string &where) {
        EXPECT_TRUE(R().Idle()) << where;
        EXPECT_EQ(R().Phase(), RunPhase::Idle) << where << ": " << RunPhaseName(R().Phase());
        EXPECT_EQ(form->StartBtn->text(), Q(S().ButtonTexts[1])) << where;
        EXPECT_TRUE(form->TestBtn->isEnabled()) << where;
        EXPECT_TRUE(form->InfPanel->isEnabled()) << where;
        EXPECT_FALSE(form->Run().ArbTimer().Enabled()) << where;
        EXPECT_EQ(form->SpeedPanel, nullptr) << where;
    }
};

TEST_F(RunTest, PresentationPlaysTheFirstCharacterSixTimesAndEveryLaterOneSeven) {
    for (bool highest : {true, false}) {
        const std::string where = highest ? "at the highest position" : "below it";
        Start(1, 1);
        form->MerkCheckBox->setChecked(false);
        const int lesson = SignLesson();
        MoveTo(lesson, 1);
        if (!highest) {
            S().MaxLesson = static_cast<uint8_t>(lesson + 1);
            form->LektADDownClick(Internal);
        }
        ASSERT_EQ(S().NewChars, U".,?");
        PressStart();
        EXPECT_EQ(R().Phase(), RunPhase::Presentation);
        EXPECT_FALSE(R().Idle());
        EXPECT_TRUE(form->AnswerButtons[1]->Down());
        EXPECT_FALSE(form->AnswerButtons[2]->isEnabled());
        RunToEnd();

        const std::vector<int> plays{6, 7, 7};
        ASSERT_EQ(Played().size(), 20u) << where;
        std::size_t k = 0;
        for (int c = 0; c < 3; ++c) {
            const std::vector<uint8_t> expected = Rendered(form->AnswerButtons[c + 1]->Code);
            for (int p = 0; p < plays[static_cast<std::size_t>(c)]; ++p, ++k) {
                EXPECT_EQ(Played()[k].Data, expected) << where << " character " << c << " play " << p;
                if (k == 0)
                    continue;
                // 500 ms after the end of a play as heard, 1500 ms before the next character.
                EXPECT_NEAR(Played()[k].StartTick - Played()[k - 1].EndTick(), p == 0 ? 1500 : 500, 1e-6)
                    << where << " play " << k;
            }
        }
        EXPECT_EQ(Played().front().StartTick, StartTick + 100);
        ExpectIdle(where);
        EXPECT_EQ(form->WeiterBtn->isEnabled(), highest) << where;
        for (int i = 1; i <= 3; ++i) {
            TMButton *b = form->AnswerButtons[i];
            EXPECT_TRUE(b->isEnabled() && !b->Down() && b->GroupIndex() == 0 && b->HasOnClick()) << where << i;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(RunTest, RecordingsFollowTheirPatternAndAMissingOneIsSkipped) {
    test::TempDir content;
    std::filesystem::copy(ZORV_BINARY_DIR "/data", content.path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(content / "ru" / "question.wav"); // "?" has no recording in the course's folder
    Start(1, 1, 60, 10, content.path());
    MoveTo(SignLesson(), 1);
    form->MerkCheckBox->setChecked(true);
    PressStart();
    RunToEnd();

    // "." and "," are each followed by their recording, "?" sounds alone; the chain goes on.
    ASSERT_EQ(Played().size(), 6u * 2 + 7 * 2 + 7);
    for (std::size_t k = 0; k < Played().size(); ++k) {
        const bool recording = k < 26 && k % 2 == 1;
        EXPECT_EQ(Played()[k].Format.SamplesPerSec != ToneFormat.SamplesPerSec || recording, recording) << k;
        EXPECT_EQ(Played()[k].Data.size() > 0, true) << k;
    }
    EXPECT_FALSE(Rs().SpeakAfter);
    ExpectIdle("after the presentation");
}

// Each course hears its characters named in its own language: the recording after a character's
// sound is its course folder's file, byte for byte.
TEST_F(RunTest, EachCourseHearsItsCharactersNamedInItsOwnLanguage) {
    for (const Course &course : Courses) {
        SCOPED_TRACE(course.name);
        Start(1, 1, 60, 10, ZORV_BINARY_DIR "/data", course.keyboardNo);
        form->MerkCheckBox->setChecked(true);
        PressStart();
        RunToEnd();
        ASSERT_GE(Played().size(), 2u);
        const std::string name = RecordingFileName(S().NewChars.substr(0, 1));
        const ContentFolder folder = ContentFolder(ZORV_BINARY_DIR "/data").Folder(course.recordings);
        const std::string file = folder.ReadBytes(name).bytes;
        ASSERT_GT(file.size(), 44u) << name;
        // The data chunk as the header gives it (a pad byte may follow an odd length).
        const std::string played(Played()[1].Data.begin(), Played()[1].Data.end());
        EXPECT_TRUE(played.size() + 1 >= file.size() - 44 && played == file.substr(44, played.size()))
            << course.recordings << "/" << name << " was not what played";
        form.reset();
    }
}

TEST_F(RunTest, StopDuringThePresentationRebuildsTheAnswerButtons) {
    Start(1, 1);
    PressStart();
    clock->Advance(1200);
    const std::size_t played = Played().size();
    ASSERT_GT(played, 0u);
    PressStart(); // Stop
    ExpectIdle("after Stop");
    EXPECT_FALSE(form->WeiterBtn->isEnabled());
    for (int i = 1; i <= static_cast<int>(S().NewChars.size()); ++i) {
        TMButton *b = form->AnswerButtons[i];
        EXPECT_TRUE(b->isEnabled() && !b->Down() && b->GroupIndex() == 0) << i;
        EXPECT_EQ(b->Char, S().NewChars.substr(static_cast<std::size_t>(i - 1), 1)) << i;
    }
    RunToEnd();
    EXPECT_LE(Played().size(), played + 1) << "a sound that was playing may finish; nothing new starts";
}

TEST_F(RunTest, GroupsKeepThreeAndSevenDotsTimesTheSpacing) {
    for (int spacing : {10, 20}) {
        const std::string where = "spacing " + std::to_string(spacing);
        Start(1, 4, 60, spacing);
        PressStart();
        EXPECT_EQ(R().Phase(), RunPhase::Countdown);
        ASSERT_NE(form->SpeedPanel, nullptr);
        EXPECT_EQ(form->SpeedPanel->text(), "Speed(Paris): 60");
        EXPECT_FALSE(form->SpeedPanel->isVisible());
        EXPECT_FALSE(form->KeyPanel->isEnabled());
        RunToEnd();

        ASSERT_EQ(Played().size(), 50u) << where;
        const double dot = DotMsExact();
        for (std::size_t k = 1; k < Played().size(); ++k) {
            const int gapUnits = k % 5 == 0 ? 6 : 2;
            const double dots = (gapUnits + 1) * spacing / 10.0;
            // Whole milliseconds: the dot is counted as 99 ms of its 99.9, once per dot.
            EXPECT_NEAR(SilenceBeforeMs(k), dots * dot, dots + 1) << where << " character " << k;
        }
        EXPECT_EQ(memForm.Shown, 1) << where;
        ExpectIdle(where);
        EXPECT_TRUE(Rs().Sequence.empty());
        TearDown();
        SetUp();
    }
}

// Each character goes on the channel a step ahead of its moment, so neither a device that reports
// its ends late nor a window whose ticks come late (a loaded machine) moves a sound: the run sounds
// to the millisecond as a quiet one does. Only a window so late that a character's moment has
// passed before it could be queued turns the speed label red.
TEST_F(RunTest, LateTicksAndLateEndsKeepEveryGapAndOnlyAMissedMomentTurnsTheLabelRed) {
    const auto groupRun = [this](uint32_t deviceLatency, const std::function<void()> &during) {
        Start(1, 4, 200, 10);
        auto device = std::make_unique<MemoryAudioDevice>(clock->Scheduler(), deviceLatency);
        audio = device.get();
        SetAudioDevice(std::move(device));
        S().GroupCount = 5;
        PressStart();
        clock->Advance(5000 + 400); // the countdown, and the first characters
        during();
        RunToEnd();
        std::vector<double> starts;
        for (const auto &played : Played())
            starts.push_back(played.StartTick);
        return starts;
    };
    const std::vector<double> quiet = groupRun(LatencyMs, [] {});
    ASSERT_EQ(quiet.size(), 25u);
    TearDown();
    SetUp();

    bool red = false;
    const std::vector<double> loaded = groupRun(400, [&] {
        // Ticks held up by up to a pause's length, again and again: the window only keeps books.
        for (int i = 0; i < 12; ++i) {
            clock->WaitProcessingMessages(90);
            clock->Advance(97);
            red = red || SpeedLabelRed();
        }
    });
    EXPECT_EQ(loaded, quiet);
    EXPECT_FALSE(red);
    ExpectIdle("after the run");
    TearDown();
    SetUp();

    // Held up for a second (a window that blocks): the sounds were queued further ahead than
    // that, and not one moves.
    const std::vector<double> held = groupRun(LatencyMs, [&] {
        clock->WaitProcessingMessages(1000);
        clock->RunDue();
        red = SpeedLabelRed();
    });
    EXPECT_EQ(held, quiet);
    EXPECT_FALSE(red);
    ExpectIdle("after the held run");
    TearDown();
    SetUp();

    // Held up for three seconds: the character queued before sounds at its moment, and the next
    // starts when the window is back, not in a burst of the ones it missed; the label is red
    // through that character.
    std::size_t queuedBefore = 0;
    double back = 0;
    bool redLater = true;
    const std::vector<double> stalled = groupRun(LatencyMs, [&] {
        clock->WaitProcessingMessages(3000);
        back = clock->GetTickCount();
        queuedBefore = Played().size();
        clock->RunDue();
        red = SpeedLabelRed();
        clock->Advance(1000);
        redLater = SpeedLabelRed();
    });
    EXPECT_TRUE(red);
    EXPECT_FALSE(redLater);
    ASSERT_EQ(stalled.size(), 25u);
    ASSERT_LT(queuedBefore, stalled.size());
    EXPECT_EQ(stalled[queuedBefore - 1], quiet[queuedBefore - 1]);
    EXPECT_EQ(stalled[queuedBefore], back);
    ExpectIdle("after the late run");
    EXPECT_FALSE(SpeedLabelRed());
}

TEST_F(RunTest, TimerCheckedCountsDownAndEndsSilentlyUncheckedSendsTheCalls) {
    // Checked: 5, 4, 3, 2, 1 on the time panel, the first character 5 s after Start, no end call.
    Start(1, 4);
    S().GroupCount = 5;
    PressStart();
    for (int shown : {5, 4, 3, 2, 1}) {
        EXPECT_TRUE(form->TimePanel->isVisible());
        EXPECT_EQ(form->TimePanel->text(), QString::number(shown));
        clock->Advance(1000);
    }
    EXPECT_FALSE(form->TimePanel->isVisible());
    clock->Advance(1);
    // The first character at once, the next queued behind it for their moments, two seconds ahead.
    ASSERT_GE(Played().size(), 2u);
    EXPECT_EQ(Played()[0].StartTick, StartTick + 5001);
    EXPECT_GT(Played()[1].StartTick, Played()[0].EndTick());
    EXPECT_GE(Played().back().StartTick, clock->GetTickCount() + 2000.0);
    EXPECT_TRUE(form->SpeedPanel->isVisible());
    RunToEnd();
    ASSERT_EQ(Played().size(), 25u);
    const std::vector<uint8_t> endCall = Rendered(U"...-.-");
    EXPECT_NE(Played().back().Data, endCall);
    TearDown();
    SetUp();

    // Unchecked: "...-" three times and "-...-", the groups, then "...-.-".
    Start(1, 4);
    S().GroupCount = 5;
    form->TimeCB->setChecked(false);
    PressStart();
    EXPECT_EQ(R().Phase(), RunPhase::Calls);
    RunToEnd();
    ASSERT_EQ(Played().size(), 4u + 25 + 1);
    const std::vector<uint8_t> call = Rendered(U"...-");
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(Played()[k].Data, call) << k;
    EXPECT_EQ(Played()[3].Data, Rendered(U"-...-"));
    EXPECT_EQ(Played().back().Data, endCall);
    EXPECT_EQ(Played()[0].StartTick, StartTick + IntroIntervalMs(Engine().DotLen, Engine().Spacing));
    // The calls keep the pauses of group characters: 3 dots after "...-", 7 after "-...-".
    const double dot = DotMsExact();
    EXPECT_NEAR(SilenceBeforeMs(1), 3 * dot, 4);
    EXPECT_NEAR(SilenceBeforeMs(4), 7 * dot, 8);
    EXPECT_EQ(memForm.Shown, 1);
    ExpectIdle("after the calls run");
}

TEST_F(RunTest, TheRealSpeedIsShownAfterEveryGroupButNotAfterTheLastCharacter) {
    Start(1, 4, 120, 10);
    PressStart();
    std::vector<int> captionChanges; // characters started when the caption changed
    std::vector<int> speedChanges;
    QString caption;
    int32_t speed = Rs().RealSpeed;
    while (!R().Idle() || R().Phase() != RunPhase::Idle) {
        clock->Advance(1);
        if (form->SpeedPanel && form->SpeedPanel->text() != caption) {
            caption = form->SpeedPanel->text();
            captionChanges.push_back(Rs().ItemPos);
        }
        if (Rs().RealSpeed != speed) {
            speed = Rs().RealSpeed;
            speedChanges.push_back(Rs().ItemPos);
        }
        ASSERT_LT(clock->GetTickCount() - StartTick, 600000u);
    }
    ASSERT_FALSE(captionChanges.empty());
    EXPECT_EQ(captionChanges.front(), 0); // the nominal speed while hidden
    for (std::size_t k = 1; k < captionChanges.size(); ++k)
        EXPECT_TRUE(captionChanges[k] % 5 == 0 && captionChanges[k] <= 45) << captionChanges[k];
    EXPECT_EQ(captionChanges.at(1), 5);
    ASSERT_FALSE(speedChanges.empty());
    EXPECT_LT(speedChanges.back(), 50);
    // The figure left is the one after the 49th character.
    EXPECT_EQ(Rs().RealSpeed, RealSpeedAtEndOf(48));
}

TEST_F(RunTest, TheEndlessModeDrawsANewBlockAndMeasuresItAfresh) {
    Start(1, 4, 200, 10);
    while (S().GroupCount < 51)
        Click(form->Navigation().GroupAD->UpButton());
    ASSERT_EQ(form->Navigation().GroupLabel->text(), "==");
    PressStart();
    ASSERT_EQ(Rs().ItemCount, 255);
    const std::vector<int32_t> first = Rs().Sequence;
    // The new block's first character has sounded and its second is queued.
    while (Rs().Sequence == first || Rs().ItemPos != 1 || Played().size() < 257)
        clock->Advance(10);
    EXPECT_FALSE(R().Idle());
    EXPECT_EQ(Rs().ItemPos, 1);
    EXPECT_NE(Rs().Sequence, first);
    EXPECT_EQ(static_cast<uint32_t>(Rs().RunStartTick), Played()[255].StartTick);
    // The gap into the new block is the usual one after a group.
    EXPECT_NEAR(SilenceBeforeMs(255), 7 * DotMsExact(), 8);
    PressStart(); // Stop
    ExpectIdle("after Stop");
}

TEST_F(RunTest, AnInactiveProgramPausesTheChainAndTheTimeAwayIsNotCounted) {
    Start(1, 4, 60, 10);
    QTest::mouseClick(form->ActWinBox, Qt::LeftButton, {}, QPoint(8, form->ActWinBox->height() / 2));
    ASSERT_TRUE(form->ActWinBox->isChecked());
    ASSERT_TRUE(form->Run().ArbTimer().ActiveOnly());
    PressStart();
    clock->Advance(5000 + 3500); // a few characters into the groups
    ASSERT_TRUE(R().Playing() || form->Run().ArbTimer().Enabled());
    const std::size_t before = Played().size();
    const bool startWasEnabled = form->StartBtn->isEnabled();

    clock->SetApplicationActive(false);
    EXPECT_FALSE(form->StartBtn->isEnabled());
    EXPECT_FALSE(form->TestBtn->isEnabled());
    clock->Advance(20000);
    // Only the sound that was playing finishes; those queued for the next steps are taken back.
    EXPECT_LE(Played().size(), before) << "nothing more sounds";
    EXPECT_GE(audio->WithdrawnBuffers().size(), 1u);
    const std::size_t paused = Played().size();
    const int32_t pending = form->Run().ArbTimer().Interval();

    const uint32_t back = clock->GetTickCount();
    clock->SetApplicationActive(true);
    EXPECT_EQ(form->StartBtn->isEnabled(), startWasEnabled);
    EXPECT_EQ(Rs().PausedTotal, 20000);
    clock->Advance(static_cast<uint64_t>(pending));
    ASSERT_GE(Played().size(), paused + 2); // the step's character, and the next queued behind it
    EXPECT_EQ(Played()[paused].StartTick, back + static_cast<uint32_t>(pending));

    RunToEnd();
    EXPECT_EQ(Rs().RealSpeed, RealSpeedAtEndOf(48, 20000));
}

// What a step queued for a later one is taken back by Stop, by the Test loop's Stop, by a pause
// while the program is away with "Active" checked, and by closing the window: nothing starts after
// them. A sound that sounds plays to its end; closing cuts it off.
TEST_F(RunTest, StopPauseAndCloseTakeBackWhatWasQueuedAndNothingStartsAfter) {
    struct Case {
        const char *what;
        int exercise;
        bool testLoop;
        bool whileSounding; // act while a sound sounds and the next is queued, or in the silence before it
        std::function<void()> act;
        bool cut;
    };
    const std::vector<Case> cases{
        {"Stop in a group run", 4, false, true, [this] { PressStart(); }, false},
        {"Stop in the presentation", 1, false, false, [this] { PressStart(); }, false},
        {"Stop of the Test loop", 1, true, false, [this] { Click(form->TestBtn); }, false},
        {"away with Active checked", 4, false, true, [this] { clock->SetApplicationActive(false); }, false},
        {"the window closed", 4, false, true, [this] { form->FormClose(); }, true},
    };
    for (const Case &c : cases) {
        Start(2, c.exercise);
        form->MerkCheckBox->setChecked(false);
        QTest::mouseClick(form->ActWinBox, Qt::LeftButton, {}, QPoint(8, form->ActWinBox->height() / 2));
        ASSERT_TRUE(form->ActWinBox->isChecked()) << c.what;
        if (c.testLoop)
            Click(form->TestBtn);
        else
            PressStart();
        clock->Advance(5200);
        while (!(c.whileSounding ? audio->SoundingNow() && audio->Queued() == 2
                                 : !audio->SoundingNow() && audio->Queued() == 1))
            clock->Advance(1);
        const double at = clock->GetTickCount();
        const std::size_t heard = audio->BegunCount();
        c.act();
        EXPECT_EQ(audio->WithdrawnBuffers().size(), 1u) << c.what;
        EXPECT_EQ(Played().size(), heard) << c.what;
        clock->Advance(30000);
        EXPECT_EQ(Played().size(), heard) << c.what;
        for (const auto &played : Played())
            EXPECT_LE(played.StartTick, at) << c.what;
        if (c.whileSounding) {
            EXPECT_EQ(Played().back().Cut, c.cut) << c.what;
            EXPECT_EQ(Played().back().Finished, !c.cut) << c.what;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(RunTest, StopDuringGroupsDestroysTheSpeedPanelAndRestoresTheKeys) {
    Start(3, 4);
    std::vector<bool> enabled;
    for (TMButton *key : form->KeyButtons)
        enabled.push_back(key->isEnabled());
    PressStart();
    clock->Advance(7000);
    ASSERT_TRUE((form->SpeedPanel != nullptr));
    PressStart();
    ExpectIdle("after Stop");
    EXPECT_FALSE((form->SpeedPanel != nullptr));
    EXPECT_EQ(form->findChild<QLabel *>("SpeedPanel"), nullptr);
    for (std::size_t i = 0; i < form->KeyButtons.size(); ++i)
        EXPECT_EQ(form->KeyButtons[i]->isEnabled(), enabled[i]) << i;
    EXPECT_EQ(memForm.Shown, 0);
}

TEST_F(RunTest, TheTestLoopRepeatsTheSignalAndHearsTheSliderFromTheNextRendering) {
    Start(1, 1, 60, 10);
    Click(form->TestBtn);
    EXPECT_TRUE(R().TestRunning());
    EXPECT_EQ(form->TestBtn->text(), "Stop");
    EXPECT_FALSE(form->StartBtn->isEnabled());
    const std::vector<uint8_t> before = Rendered(U"...-");
    while (audio->BegunCount() < 3)
        clock->Advance(1);
    // Each repetition follows the end of the one before as heard by the Test loop's silence.
    for (std::size_t k = 1; k < 3; ++k)
        EXPECT_NEAR(Played()[k].StartTick - Played()[k - 1].EndTick(),
                    TestIntervalMs(Engine().DotLen, Engine().Spacing, TestTrimMs), 1e-6)
            << k;

    // A higher tone while the third repetition sounds: the fourth was rendered before the change,
    // the fifth is rendered after it.
    form->Sound().TnBar->setValue(form->Sound().TnBar->value() - 5);
    while (Played().size() < 6)
        clock->Advance(1);
    EXPECT_EQ(Played()[3].Data, before);
    EXPECT_NE(Played()[4].Data, before);
    EXPECT_EQ(Played()[5].Data, Played()[4].Data);

    // Stop while a sound plays: it finishes, nothing follows.
    while (!R().Playing())
        clock->Advance(1);
    Click(form->TestBtn);
    EXPECT_EQ(form->TestBtn->text(), "Test");
    EXPECT_FALSE(R().TestRunning());
    const std::size_t count = Played().size();
    RunToEnd();
    EXPECT_EQ(Played().size(), count);
    EXPECT_TRUE(Played().back().Finished);
    ExpectIdle("after the Test loop");
}

TEST_F(RunTest, ClosingTheWindowDuringARunSavesAsAtAnIdleCloseAndStopsTheChain) {
    enum class When { Groups, TestLoop, EndWait };
    for (When when : {When::Groups, When::TestLoop, When::EndWait}) {
        const std::string where = when == When::Groups ? "groups" : when == When::TestLoop ? "Test loop" : "end wait";
        Start(2, 4, 100, 12);
        S().GroupCount = 5;
        if (when == When::TestLoop)
            Click(form->TestBtn);
        else
            PressStart();
        std::function<void()> watch; // lives as long as the calls it schedules
        if (when == When::EndWait) {
            // Closed from inside the wait, as a close event arriving meanwhile would.
            watch = [&] {
                if (R().Phase() == RunPhase::EndWait)
                    form->close();
                else
                    clock->CallAt(clock->GetTickCount() + 1, watch);
            };
            clock->CallAt(clock->GetTickCount() + 1, watch);
        } else {
            clock->Advance(6500);
            form->close();
        }
        RunToEnd();
        const std::size_t count = Played().size();
        clock->Advance(10000);
        EXPECT_EQ(Played().size(), count) << where;
        EXPECT_TRUE(form->ShutDown()) << where;
        EXPECT_EQ(memForm.Shown, 0) << where;
        std::string expected;
        for (int v : {2, 4, 100, 23, 12, 8, 3})
            expected.push_back(static_cast<char>(v));
        EXPECT_EQ(dir.read("config/CWK.dat"), expected) << where;
        TearDown();
        SetUp();
    }
}

// A button's look is its own: the presented answer button of exercise 1 and the keys of exercise 3
// are not repainted greyed while a sound blocks the clicks, so they do not flicker with every play.
TEST_F(RunTest, ThePresentedButtonLooksTheSameWhileItSoundsAsInThePause) {
    for (int exercise : {1, 3}) {
        const std::string where = "exercise " + std::to_string(exercise);
        Start(2, exercise);
        form->MerkCheckBox->setChecked(false);
        TMButton *button = exercise == 1 ? form->AnswerButtons[1] : nullptr;
        for (TMButton *key : form->KeyButtons)
            if (!button && key->isEnabled())
                button = key;
        ASSERT_NE(button, nullptr) << where;
        PressStart();
        while (!audio->SoundingNow())
            clock->Advance(1);
        const QImage playing = button->grab().toImage();
        EXPECT_TRUE(button->isEnabled()) << where;
        while (audio->SoundingNow())
            clock->Advance(1);
        clock->Advance(1);
        const QImage pause = button->grab().toImage();
        EXPECT_EQ(playing, pause) << where;
        // Its caption is red in both.
        bool red = false;
        for (int y = 0; y < playing.height() && !red; ++y)
            for (int x = 0; x < playing.width() && !red; ++x) {
                const QColor c = playing.pixelColor(x, y);
                red = c.red() > 180 && c.green() < 80 && c.blue() < 80;
            }
        EXPECT_TRUE(red) << where;
        if (exercise == 1) {
            EXPECT_TRUE(button->Down()) << where;
        }
        TearDown();
        SetUp();
    }
}

// "Weiter", earned by a clean run, is not taken away by the Test loop or by a run started and
// stopped afterwards.
TEST_F(RunTest, TheTestLoopAndAStoppedRunLeaveAnEarnedWeiter) {
    for (bool test : {true, false}) {
        const std::string where = test ? "Test loop" : "stopped run";
        Start(1, 1);
        form->MerkCheckBox->setChecked(false);
        PressStart();
        RunToEnd();
        ASSERT_TRUE(form->WeiterBtn->isEnabled()) << where;
        QPushButton *button = test ? form->TestBtn : form->StartBtn;
        Click(button);
        clock->Advance(2500);
        EXPECT_FALSE(form->WeiterBtn->isEnabled()) << where << ": not while it runs";
        Click(button);
        RunToEnd();
        ExpectIdle(where);
        EXPECT_TRUE(form->WeiterBtn->isEnabled()) << where;
        TearDown();
        SetUp();
    }
}

// The text window's stand-in that notes which characters it was opened for.
class NotingDialog : public test::ClosingDialog {
  public:
    std::function<void()> onShow;

  protected:
    void showEvent(QShowEvent *event) override {
        test::ClosingDialog::showEvent(event);
        if (onShow)
            onShow();
    }
};

// The wait for the last sound of a group run belongs to that run: Stop and Start clicked during it
// start nothing, and the text window shows the characters that were sent.
TEST_F(RunTest, StopAndStartDuringTheEndWaitDoNotTouchTheFinishedRun) {
    NotingDialog text;
    Start(1, 4);
    form->SetSecondaryWindows(&text, nullptr, nullptr);
    S().GroupCount = 5;
    form->TimeCB->setChecked(false);
    PressStart();
    const std::vector<int32_t> sent = Rs().Sequence;
    std::vector<int32_t> shown;
    text.onShow = [&] { shown = Rs().Sequence; };
    std::function<void()> watch = [&] {
        if (R().Phase() != RunPhase::EndWait) {
            clock->CallAt(clock->GetTickCount() + 1, watch);
            return;
        }
        PressStart(); // Stop
        PressStart(); // Start
    };
    clock->CallAt(clock->GetTickCount() + 1, watch);
    RunToEnd();
    EXPECT_EQ(text.Shown, 1);
    EXPECT_EQ(shown, sent);
    EXPECT_EQ(Played().size(), 4u + 25 + 1) << "no other run began";
    ExpectIdle("after the run");
}

// A run that ended by itself is complete from its last character on: a first pass closed while its
// text is shown (as a termination signal closes the program) counts as done.
TEST_F(RunTest, AFirstPassClosedWhileItsTextIsShownCountsAsDone) {
    NotingDialog text;
    Start(3, 4);
    form->SetSecondaryWindows(&text, nullptr, nullptr);
    S().GroupCount = 5;
    S().FirstPass = true;
    text.onShow = [&] { form->close(); };
    PressStart();
    RunToEnd();
    EXPECT_EQ(text.Shown, 1);
    EXPECT_TRUE(form->ShutDown());
    EXPECT_EQ(dir.read("config/CWK.dat").substr(0, 2), std::string("\x03\x04", 2));
}

// The whole path in real time: the program clock, SDL's dummy driver, the end of each buffer
// through the event loop. A short run with the calls ends idle with the text window shown.
TEST(RunRealTime, AShortGroupRunEndsIdleWithTheTextWindowShownAndClosed) {
    Engine().RestoreDefaultSettings();
    SetMessageHook([](const QString &) {});
    test::TempDir dir;
    std::filesystem::create_directories(dir / "config");
    dir.write("config/CWK.dat", std::string{1, 4, static_cast<char>(200), 23, 10, 8, 3});
    ReleaseAudioDevice(); // the first sound opens SDL's device on the dummy driver
    test::ClosingDialog memForm;
    {
        TAForm form(dir / "config" / "CWK.dat", ZORV_BINARY_DIR "/data");
        form.SetSecondaryWindows(&memForm, nullptr, nullptr);
        form.FormActivate();
        form.show();
        form.State().GroupCount = 1;
        form.TimeCB->setChecked(false);
        QTest::mouseClick(form.StartBtn, Qt::LeftButton);
        EXPECT_FALSE(form.Run().Idle());
        EXPECT_TRUE(QTest::qWaitFor([&] { return memForm.Shown == 1 && !memForm.isVisible(); }, 20000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.Run().Idle() && form.StartBtn->isEnabled(); }, 2000));
        EXPECT_EQ(form.Run().Phase(), RunPhase::Idle);
        EXPECT_EQ(form.SpeedPanel, nullptr);
        EXPECT_TRUE(form.Run().State().Sequence.empty());
        EXPECT_GT(form.Run().State().RealSpeed, 0);
        form.FormClose();
    }
    ReleaseAudioDevice();
    SetMessageHook({});
}

// Fault: a Start that met "sound output runs faster than real time" was lost: its run raced on
// unheard to its end, "Weiter" earned, while the message showed. The run stops when the output is
// replaced and starts anew from its first character once the message has been read.
TEST_F(RunTest, TheStartThatMeetsAReplacedSoundOutputIsKept) {
    Start(1, 1);
    form->MerkCheckBox->setChecked(false);
    PressStart();
    while (Played().size() < 8)
        clock->Advance(5);
    ASSERT_TRUE(form->AnswerButtons[2]->Down());
    // The device's helper thread finds its output racing: first the replacement, then the message.
    std::thread([] {
        TellOutputReplaced();
        ShowWaveError("The sound output runs faster than real time.");
    }).join();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(R().Phase(), RunPhase::Presentation);
    EXPECT_TRUE(form->AnswerButtons[1]->Down()) << "the run starts from its first character";
    EXPECT_FALSE(form->AnswerButtons[2]->Down());
    EXPECT_FALSE(form->WeiterBtn->isEnabled());
    const double restart = form->Time().GetTickCount();
    RunToEnd();
    auto from = [&](const std::vector<MemoryAudioDevice::Played> &buffers) {
        return std::count_if(buffers.begin(), buffers.end(), [&](const auto &p) { return p.StartTick >= restart; });
    };
    // A character queued ahead by the stopped run was taken back, not played.
    const auto anew = from(Played()) - from(audio->WithdrawnBuffers());
    EXPECT_EQ(anew, 6 + 7 + 7 + 7) << "the whole presentation, once";
    EXPECT_TRUE(form->WeiterBtn->isEnabled());

    // Without a run, the message is all there is.
    std::thread([] {
        TellOutputReplaced();
        ShowWaveError("The sound output runs faster than real time.");
    }).join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_TRUE(R().Idle());
}

} // namespace
} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
// The run controller without any window: a view that records what it is told, the course of the
// shipped Russian content, a virtual clock and the in-memory audio device. Every phase of a run,
// the Test loop and the text window's sending, driven by the events a window would send.
#include "training/run_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "content/course_order.h"
#include "content/keyboards.h"
#include "signal/memory_audio_device.h"
#include "signal/morse.h"
#include "training/answers.h"
#include "training/clock.h"
#include "training/course.h"
#include "training/run_timing.h"
#include "training/text_layout.h"

namespace zorv {
namespace {

// What the windows were told last, and how often each moment came.
class RecordingView final : public RunView {
  public:
    Activity activity = Activity::Idle;
    bool startAvailable = true, testAvailable = true, blocked = false, keys = true;
    ButtonPage page = ButtonPage::FreePlay;
    int presented = 0;
    RepeatOffer repeat = RepeatOffer::Hidden;
    int itemsLeft = -1;
    Text bigText;
    std::vector<Text> bigTexts;
    Text answeredShown; // beside the character corrected
    std::string speedPanel; // empty: none
    bool speedPanelShown = false;
    std::vector<std::string> speedCaptions;
    bool tooSlow = false, weiter = false, busy = false;
    std::map<char32_t, bool> marked;
    SendMode mode = SendMode::Normal;
    int errors = 0, textsOpened = 0, rebuilt = 0;
    std::vector<Text> announced;
    std::function<void()> onOpenText; // what the text window does while it is open

    void ShowActivity(Activity a) override { activity = a; }
    void ShowStartTestAvailable(bool start, bool test) override { startAvailable = start, testAvailable = test; }
    void BlockInput(bool b) override { blocked = b; }
    void TakeKeys(bool take) override { keys = take; }
    void ShowKeyHeld(int, int, bool) override {}
    void ShowButtons(ButtonPage p) override { page = p; }
    void ShowPresented(int answerNo) override { presented = answerNo; }
    void ShowRepeat(RepeatOffer offer) override { repeat = offer; }
    void ShowItemsLeft(int count) override { itemsLeft = count; }
    void HideItemsLeft() override { itemsLeft = -1; }
    void ShowBigText(const Text &text) override {
        bigText = text;
        if (!text.empty())
            bigTexts.push_back(text);
    }
    void ShowCorrected(const Text &asked, const Text &answered) override {
        ShowBigText(asked);
        answeredShown = answered;
    }
    void MakeSpeedPanel(const std::string &caption) override { speedPanel = caption, speedPanelShown = false; }
    void RevealSpeedPanel() override { speedPanelShown = !speedPanel.empty(); }
    void ShowSpeedCaption(const std::string &caption) override {
        if (!speedPanel.empty())
            speedPanel = caption, speedCaptions.push_back(caption);
    }
    void DropSpeedPanel() override { speedPanel.clear(), speedPanelShown = false; }
    void ShowTooSlow(bool slow) override { tooSlow = slow; }
    void ShowWeiter(bool available) override { weiter = available; }
    void ShowMarked(char32_t c, bool m) override { marked[c] = m; }
    void ShowMarksCleared() override { marked.clear(); }
    void ShowMode(SendMode m) override { mode = m; }
    void ShowBusy(bool b) override { busy = b; }
    void ShowErrors() override { ++errors; }
    void OpenText() override {
        ++textsOpened;
        if (onOpenText)
            onOpenText();
    }
    void RebuildExercise() override { ++rebuilt; }
    void Announce(const Text &text) override { announced.push_back(text); }
};

class RecordingTextView final : public TextView {
  public:
    Text text;
    int realSpeed = -1;
    bool sending = false, pauseEnabled = false, pauseDown = false, textTooSlow = false;
    std::vector<std::size_t> selections; // every highlight, in order
    Text line;
    void ShowText(const Text &t) override { text = t; }
    void ShowRealSpeed(int speed) override { realSpeed = speed; }
    void ShowSending(bool s) override { sending = s; }
    void ShowPause(bool enabled, bool down) override { pauseEnabled = enabled, pauseDown = down; }
    void SelectGroup(std::size_t offset) override { selections.push_back(offset); }
    void ClearSelections() override { selections.push_back(0); }
    void ShowLine(const Text &l) override { line = l; }
    void ShowTooSlow(bool slow) override { textTooSlow = slow; }
};

class RunControllerTest : public ::testing::Test {
  protected:
    static constexpr uint32_t StartTick = 60000; // the 16-bit start ticks wrap during a run
    static constexpr uint32_t LatencyMs = 5;

    RunControllerTest() : content(ZORV_BINARY_DIR "/data"), clock(StartTick) {
        Engine().RestoreDefaultSettings();
        TMorse::MakeElements();
        auto device = std::make_unique<MemoryAudioDevice>(clock.Scheduler(), LatencyMs);
        audio = device.get();
        SetAudioDevice(std::move(device));
        // The Russian course, as every start selects it.
        const CourseOrderLoad load = LoadCourseOrder(content, 3, "Rus.txt", {});
        EXPECT_TRUE(load.ok()) << load.error;
        course.Alphabet = load.tables.Alphabet;
        course.MorseCodes = load.tables.MorseCodes;
        course.CourseOrder = load.CourseOrder;
        course.CharOrder = load.CourseOrder;
        course.KeyRows = KeyRowsOf(3);
        course.KeyboardChars = KeyboardCharsOf(course.KeyRows);
        shape = *CutCourse(course.CharOrder);
        course.LastLetterLesson = shape.LastLetterLesson;
        course.LastDigitLesson = shape.LastDigitLesson;
        course.LastLesson = shape.LastLesson;
        run = std::make_unique<RunController>(course, content, clock);
        run->SetView(&view);
        run->SetTextView(&textView);
        run->SetRandomSource(std::make_unique<SeededRandomSource>(7));
        run->OnAnswer([this](const AnswerEvent &a) { answers.push_back(a); });
        run->OnRunEnd([this](const RunOutcome &o) { outcomes.push_back(o); });
    }
    ~RunControllerTest() override {
        run.reset();
        ReleaseAudioDevice();
    }

    // At lesson and exercise, reached as the highest so far.
    void At(int lesson, int exercise) {
        course.LessonNo = static_cast<uint8_t>(lesson);
        course.ExerciseNo = static_cast<uint8_t>(exercise);
        course.MaxLesson = static_cast<uint8_t>(lesson);
        course.MaxExercise = static_cast<uint8_t>(exercise);
        const LessonContent c = LessonCharsFor(course.CharOrder, shape, lesson);
        course.LessonChars = c.LessonChars;
        course.NewChars = c.NewChars;
    }

    const std::vector<MemoryAudioDevice::Played> &Played() const { return audio->History(); }
    std::vector<uint8_t> Rendered(const Text &code) {
        TMorse::MakePattern(code);
        return {Engine().PatternPtr, Engine().PatternPtr + Engine().WaveLen};
    }
    Text Code(char32_t c) const { return CodeOf(course, c); }
    // The character asked now: exercise 2 by answer button, exercise 3 by course position.
    char32_t Asked() const {
        const int32_t e = run->State().Sequence.at(static_cast<std::size_t>(run->State().ItemPos));
        return (course.ExerciseNo == 2 ? course.NewChars : course.CharOrder)[static_cast<std::size_t>(e - 1)];
    }
    CharButton Button(char32_t c) const {
        CharButton b;
        b.Char = Text(1, c);
        b.Code = Code(c);
        if (course.ExerciseNo <= 2)
            b.AnswerNo = Pos(c, course.NewChars);
        else
            b.KeyNo = Pos(c, course.KeyboardChars);
        return b;
    }
    char32_t Other(char32_t c) const {
        const Text &pool = course.ExerciseNo == 2 ? course.NewChars : course.LessonChars;
        return pool[0] == c ? pool[1] : pool[0];
    }
    // Runs until an answer is awaited; false when the run ended first.
    bool AwaitAnswer() {
        for (int t = 0; t < 60000; ++t) {
            if (run->Phase() == RunPhase::AwaitAnswer)
                return true;
            if (run->Idle())
                return false;
            clock.Advance(1);
        }
        ADD_FAILURE() << "no answer awaited, phase " << RunPhaseName(run->Phase());
        return false;
    }
    void RunToEnd() { clock.RunUntilIdle(3600000); }

    TrainerState course;
    CourseShape shape;
    ContentFolder content;
    VirtualClock clock;
    MemoryAudioDevice *audio = nullptr;
    RecordingView view;
    RecordingTextView textView;
    std::unique_ptr<RunController> run;
    std::vector<AnswerEvent> answers;
    std::vector<RunOutcome> outcomes;
};

TEST_F(RunControllerTest, ThePresentationPlaysEachNewCharacterAndEndsWithWeiter) {
    At(1, 1);
    const auto n = course.NewChars.size();
    run->StartBtnClick();
    EXPECT_EQ(run->Phase(), RunPhase::Presentation);
    EXPECT_EQ(view.activity, Activity::Exercise);
    EXPECT_EQ(view.page, ButtonPage::Presentation);
    EXPECT_EQ(view.presented, 1);
    EXPECT_FALSE(view.weiter);
    std::vector<int> presented;
    while (!run->Idle()) {
        clock.Advance(1);
        if (presented.empty() || presented.back() != view.presented)
            presented.push_back(view.presented);
    }
    EXPECT_EQ(presented, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(Played().size(), 6 + 7 * (n - 1));
    EXPECT_EQ(Played()[0].Data, Rendered(Code(course.NewChars[0])));
    EXPECT_EQ(Played().back().Data, Rendered(Code(course.NewChars[n - 1])));
    EXPECT_EQ(view.activity, Activity::Idle);
    EXPECT_EQ(view.page, ButtonPage::FreePlay);
    EXPECT_TRUE(view.weiter);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].How, RunOutcome::End::Completed);
    EXPECT_EQ(outcomes[0].Items, static_cast<int>(n));
}

TEST_F(RunControllerTest, ADrillOfNewCharactersCorrectsAWrongAnswerAndReportsEveryAnswer) {
    At(1, 2);
    run->StartBtnClick();
    EXPECT_EQ(run->Phase(), RunPhase::Drill);
    EXPECT_EQ(view.page, ButtonPage::AnswerButtons);
    EXPECT_EQ(view.itemsLeft, 20);
    ASSERT_TRUE(AwaitAnswer());
    EXPECT_TRUE(view.keys);
    // The reaction time counts from the last sample as heard, not from when its end was reported.
    const auto heardAt = static_cast<uint32_t>(Played().back().EndTick());
    EXPECT_LT(heardAt, clock.GetTickCount());

    // A wrong answer, pressed 700 ms after the end as heard and handled later still: the right
    // character shown beside the answer and played three times, then the next item.
    const char32_t asked = Asked();
    const std::size_t before = Played().size();
    clock.Advance(2000);
    CharButton wrong = Button(Other(asked));
    wrong.PressTick = heardAt + 700;
    run->CharClick(wrong);
    EXPECT_EQ(run->Phase(), RunPhase::Correction);
    EXPECT_EQ(view.page, ButtonPage::Correcting);
    EXPECT_EQ(view.bigText, Text(1, asked));
    EXPECT_EQ(view.answeredShown, Text(1, Other(asked)));
    EXPECT_FALSE(view.keys);
    ASSERT_TRUE(AwaitAnswer());
    EXPECT_EQ(Played().size(), before + 3 + 1); // three replays, then the next item
    for (std::size_t k = before; k < before + 3; ++k)
        EXPECT_EQ(Played()[k].Data, Rendered(Code(asked))) << k;
    EXPECT_TRUE(view.bigText.empty());
    EXPECT_EQ(view.page, ButtonPage::AnswerButtons);
    EXPECT_EQ(run->State().ItemPos, 1);

    while (AwaitAnswer())
        run->CharClick(Button(Asked()));
    EXPECT_EQ(run->Phase(), RunPhase::Idle);
    EXPECT_EQ(view.errors, 1);
    EXPECT_FALSE(view.weiter);
    ASSERT_EQ(answers.size(), 20u);
    EXPECT_EQ(answers[0].Asked, asked);
    EXPECT_EQ(answers[0].Answered, Other(asked));
    EXPECT_FALSE(answers[0].Right);
    EXPECT_TRUE(answers[0].FirstTry);
    EXPECT_FALSE(answers[0].Unchecked);
    EXPECT_EQ(answers[0].AskedEndTick, heardAt);
    EXPECT_EQ(answers[0].ReactionMs, 700);
    for (std::size_t k = 1; k < answers.size(); ++k) {
        EXPECT_TRUE(answers[k].Right && answers[k].Asked == answers[k].Answered) << k;
        // Without an event time the press is the moment it was handled: at once, here.
        EXPECT_EQ(answers[k].ReactionMs, static_cast<int>(answers[k].PressTick - answers[k].AskedEndTick)) << k;
    }
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].Errors, 1);
    EXPECT_EQ(outcomes[0].Items, 20);
    using Mistakes = std::vector<std::pair<char32_t, char32_t>>;
    EXPECT_EQ(outcomes[0].Mistakes, (Mistakes{{asked, Other(asked)}}));
}

TEST_F(RunControllerTest, TheLessonDrillOffersRepeatAndCountsItsThirdPressAsAnError) {
    At(2, 3);
    run->StartBtnClick();
    EXPECT_EQ(run->Phase(), RunPhase::LessonDrill);
    EXPECT_EQ(view.page, ButtonPage::Keys);
    EXPECT_EQ(view.repeat, RepeatOffer::Waiting);
    ASSERT_TRUE(AwaitAnswer());
    clock.Advance(RepeatDelayMs - 1);
    EXPECT_EQ(view.repeat, RepeatOffer::Waiting);
    clock.Advance(1);
    EXPECT_EQ(view.repeat, RepeatOffer::Offered);
    for (int press = 1; press <= 3; ++press) {
        const std::size_t before = Played().size();
        run->RepBtnClick();
        ASSERT_TRUE(AwaitAnswer());
        EXPECT_EQ(Played().size(), before + 1);
        EXPECT_EQ(run->State().ErrorCount, press == 3 ? 1 : 0);
    }
    // The answer after the third press is not checked: it is reported as unchecked, and the
    // character counts as missed, taken for nothing. The next item's answer after one press is
    // checked, and no first try.
    const char32_t repeated = Asked();
    run->CharClick(Button(Other(repeated)));
    EXPECT_EQ(run->State().ItemPos, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].Unchecked);
    EXPECT_EQ(answers[0].Asked, repeated);
    EXPECT_EQ(answers[0].Answered, Other(repeated));
    ASSERT_TRUE(AwaitAnswer());
    clock.Advance(RepeatDelayMs);
    run->RepBtnClick();
    ASSERT_TRUE(AwaitAnswer());
    run->CharClick(Button(Asked()));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[1].Right);
    EXPECT_FALSE(answers[1].FirstTry);
    EXPECT_FALSE(answers[1].Unchecked);
    run->StartBtnClick(); // Stop
    EXPECT_EQ(view.repeat, RepeatOffer::Hidden);
    EXPECT_EQ(view.rebuilt, 1);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].How, RunOutcome::End::Stopped);
    using Mistakes = std::vector<std::pair<char32_t, char32_t>>;
    EXPECT_EQ(outcomes[0].Mistakes, (Mistakes{{repeated, 0}}));
}

TEST_F(RunControllerTest, GroupsCountDownSendShowTheRealSpeedWaitForTheLastSoundAndOpenTheText) {
    At(1, 4);
    course.GroupCount = 5;
    run->StartBtnClick();
    EXPECT_EQ(run->Phase(), RunPhase::Countdown);
    EXPECT_EQ(view.page, ButtonPage::NoButtons);
    EXPECT_FALSE(view.keys);
    EXPECT_EQ(view.speedPanel, NominalSpeedCaption(60));
    clock.Advance(5000);
    EXPECT_EQ(view.bigTexts, (std::vector<Text>{U"5", U"4", U"3", U"2", U"1"}));
    EXPECT_TRUE(view.bigText.empty());
    EXPECT_EQ(run->Phase(), RunPhase::Groups);
    clock.Advance(1);
    EXPECT_TRUE(view.speedPanelShown);
    std::vector<RunPhase> phases;
    view.onOpenText = [&] { phases.push_back(run->Phase()); };
    while (run->Phase() != RunPhase::EndWait)
        clock.Advance(1);
    // The run is over from its last character on; its last sound plays out, and nothing starts.
    EXPECT_TRUE(view.busy);
    EXPECT_FALSE(view.startAvailable);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].How, RunOutcome::End::Completed);
    EXPECT_EQ(outcomes[0].RealSpeed, run->State().RealSpeed);
    EXPECT_GT(outcomes[0].RealSpeed, 0);
    // What the record keeps of the run: the settings at Start and every character sent.
    EXPECT_EQ(outcomes[0].SpeedSet, 60);
    EXPECT_EQ(outcomes[0].Spacing, 10);
    EXPECT_EQ(outcomes[0].StartTick, StartTick);
    Text drawn;
    for (int32_t entry : run->State().Sequence)
        drawn += course.CharOrder[static_cast<std::size_t>(entry - 1)];
    EXPECT_EQ(outcomes[0].Sent, drawn);
    run->StartBtnClick();
    EXPECT_EQ(run->Phase(), RunPhase::EndWait);
    RunToEnd();
    EXPECT_EQ(phases, (std::vector<RunPhase>{RunPhase::Idle}));
    EXPECT_FALSE(view.busy);
    EXPECT_TRUE(view.startAvailable);
    EXPECT_EQ(Played().size(), 25u);
    // A caption after every group but the last.
    EXPECT_EQ(view.speedCaptions.size(), 4u);
    EXPECT_TRUE(view.speedPanel.empty());
    EXPECT_EQ(run->State().Sequence.size(), 25u); // the text window shows it
    run->TextWindowClosed();
    EXPECT_TRUE(run->State().Sequence.empty());
    EXPECT_TRUE(view.weiter);
    EXPECT_EQ(view.page, ButtonPage::FreePlay);
}

TEST_F(RunControllerTest, GroupsWithCallsStartWithThemAndEndWithTheEndCall) {
    At(1, 4);
    course.GroupCount = 5;
    run->SetCountdown(false);
    run->StartBtnClick();
    EXPECT_EQ(run->Phase(), RunPhase::Calls);
    RunToEnd();
    ASSERT_EQ(Played().size(), 4u + 25 + 1);
    EXPECT_EQ(Played()[0].Data, Rendered(U"...-"));
    EXPECT_EQ(Played()[3].Data, Rendered(U"-...-"));
    EXPECT_EQ(Played().back().Data, Rendered(U"...-.-"));
    EXPECT_EQ(view.textsOpened, 1);
}

TEST_F(RunControllerTest, TheEndlessModeDrawsBlockAfterBlockUntilStop) {
    At(1, 4);
    course.GroupCount = EndlessGroups;
    run->StartBtnClick();
    while (Played().size() < 300)
        clock.Advance(10);
    EXPECT_EQ(run->Phase(), RunPhase::Groups);
    EXPECT_EQ(run->State().ItemCount, 255);
    const auto sent = static_cast<std::size_t>(std::count_if(Played().begin(), Played().end(), [&](const auto &p) {
        return p.StartTick <= clock.GetTickCount();
    }));
    run->StartBtnClick();
    EXPECT_EQ(run->Phase(), RunPhase::Idle);
    EXPECT_EQ(view.textsOpened, 0);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].How, RunOutcome::End::Stopped);
    // Every character that began to sound, over the blocks, and the real speed shown last.
    EXPECT_EQ(outcomes[0].Sent.size(), sent);
    EXPECT_GT(outcomes[0].RealSpeed, 0);
}

// "Weakest" draws by the results the window hands over; without any it is the Normal draw.
TEST_F(RunControllerTest, TheWeakestModeDrawsByTheResultsItIsGiven) {
    At(3, 3);
    run->SetMode(SendMode::Normal);
    run->StartBtnClick();
    const std::vector<int32_t> normal = run->State().Sequence;
    run->StartBtnClick(); // Stop
    run->SetRandomSource(std::make_unique<SeededRandomSource>(7));
    run->SetMode(SendMode::Weakest);
    run->StartBtnClick();
    EXPECT_EQ(run->State().Sequence, normal) << "no results: as Normal";
    run->StartBtnClick();

    const char32_t weak = course.LessonChars[2];
    run->SetWeakResults([&] {
        ResultsByChar results;
        for (char32_t c : course.LessonChars)
            results[c] = std::vector<bool>(10, c != weak);
        return results;
    });
    int weakCount = 0, items = 0;
    for (int run_no = 0; run_no < 20; ++run_no) {
        run->StartBtnClick();
        for (int32_t entry : run->State().Sequence)
            weakCount += course.CharOrder[static_cast<std::size_t>(entry - 1)] == weak, ++items;
        run->StartBtnClick();
    }
    // Its weight is 25 times the others' at the top score; far above an even share.
    EXPECT_GT(weakCount, 3 * items / static_cast<int>(course.LessonChars.size()));
}

TEST_F(RunControllerTest, TheTestLoopRepeatsUntilStoppedAndGivesBackAnEarnedWeiter) {
    At(1, 2);
    run->SetWeiter(true);
    run->TestBtnClick();
    EXPECT_EQ(run->Phase(), RunPhase::TestLoop);
    EXPECT_TRUE(run->TestRunning());
    EXPECT_TRUE(run->Idle());
    EXPECT_EQ(view.activity, Activity::TestLoop);
    EXPECT_FALSE(view.startAvailable);
    EXPECT_TRUE(view.testAvailable);
    EXPECT_FALSE(view.weiter);
    while (Played().size() < 3)
        clock.Advance(1);
    run->StartBtnClick(); // Start takes no click during the loop
    EXPECT_EQ(run->Phase(), RunPhase::TestLoop);
    run->TestBtnClick();
    EXPECT_EQ(run->Phase(), RunPhase::Idle);
    EXPECT_TRUE(view.weiter);
    EXPECT_TRUE(outcomes.empty()); // the Test loop is no run
}

TEST_F(RunControllerTest, AwayWithActiveTheChainPausesStartAndTestWaitAndTheTimeAwayIsNotCounted) {
    At(1, 4);
    course.GroupCount = 5;
    run->SetActiveOnly(true);
    run->StartBtnClick();
    clock.Advance(5000 + 2000);
    const std::size_t before = Played().size();
    clock.SetApplicationActive(false);
    EXPECT_FALSE(view.startAvailable);
    EXPECT_FALSE(view.testAvailable);
    clock.Advance(30000);
    EXPECT_LE(Played().size(), before + 1);
    clock.SetApplicationActive(true);
    EXPECT_TRUE(view.startAvailable);
    EXPECT_EQ(run->State().PausedTotal, 30000);
}

TEST_F(RunControllerTest, TheTextWindowSendsTheRunAgainWithPauseResumeAndStop) {
    At(1, 4);
    run->State().ItemCount = 10;
    for (int i = 0; i < 10; ++i)
        run->State().Sequence.push_back(i % 4 + 1);
    run->TextWindowOpened();
    EXPECT_EQ(textView.text.size(), 1u + 2 * 7);
    EXPECT_FALSE(textView.sending);
    EXPECT_FALSE(textView.pauseEnabled);

    run->MemPlayBtnClick();
    EXPECT_EQ(run->Phase(), RunPhase::TextSending);
    EXPECT_TRUE(textView.sending);
    EXPECT_TRUE(textView.pauseEnabled);
    while (audio->BegunCount() < 7)
        clock.Advance(1);
    EXPECT_TRUE(run->TextPlaying());
    EXPECT_GT(Played().size(), 7u); // the next characters are queued for their moments
    run->MemPausBtnClick(); // within the second group: stops after the character at the device
    EXPECT_TRUE(textView.pauseDown);
    RunToEnd();
    EXPECT_EQ(Played().size(), 7u);
    EXPECT_FALSE(textView.sending);
    EXPECT_TRUE(textView.pauseEnabled);
    EXPECT_EQ(run->Phase(), RunPhase::Idle);

    run->MemPausBtnClick(); // resume with the next character, the group highlighted again
    EXPECT_FALSE(textView.pauseDown);
    EXPECT_EQ(textView.selections.back(), 8u);
    RunToEnd();
    ASSERT_EQ(Played().size(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(Played()[i].Data, Rendered(Code(course.CourseOrder[i % 4]))) << i;
    // The pauses of a group run: 3 dots inside a group, 7 after it.
    const double dot = Engine().DotLen * 1000.0 / ToneRate;
    for (std::size_t k = 1; k < 7; ++k) {
        const double tone = (Played()[k - 1].Data.size() - Engine().DotLen) * 1000.0 / ToneRate;
        EXPECT_NEAR(Played()[k].StartTick - Played()[k - 1].StartTick - tone, (k % 5 == 0 ? 7 : 3) * dot, 8) << k;
    }
    EXPECT_FALSE(textView.pauseEnabled);
    EXPECT_EQ(textView.selections.back(), 0u);

    // Closing while a character sounds: its end goes to nobody's text.
    run->MemPlayBtnClick();
    while (!audio->SoundingNow())
        clock.Advance(1);
    run->TextWindowClosing();
    EXPECT_EQ(run->Phase(), RunPhase::Idle);
    RunToEnd();
    EXPECT_EQ(Played().size(), 11u);
}

// The fault mended: resumed after Pause or played again after Stop, the text window waited the
// last character's whole start-to-start interval (about a second at speed 60) before its first
// character, instead of the pause computed last, the gap after the last character sent.
TEST_F(RunControllerTest, TheTextWindowResumedOrPlayedAgainWaitsThePauseComputedLast) {
    At(1, 4);
    run->State().ItemCount = 10;
    for (int i = 0; i < 10; ++i)
        run->State().Sequence.push_back(i % 4 + 1);
    run->TextWindowOpened();
    const MorseSettings &e = Engine();
    // The delay from a click to the first character then, against the gap after the character sent last.
    const auto firstDelay = [&](const std::function<void()> &click) {
        const std::size_t sent = Played().size();
        const uint32_t at = clock.GetTickCount();
        click();
        while (Played().size() == sent)
            clock.Advance(1);
        const int32_t gap = GapMsAfterRendering(GapUnitsAfter(sent - 1), e.Spacing, e.DotLen);
        return std::make_pair(Played()[sent].StartTick - at, gap);
    };

    // Before any pause was computed: a second.
    const auto [firstMs, noGap] = firstDelay([&] { run->MemPlayBtnClick(); });
    (void)noGap;
    EXPECT_EQ(firstMs, 1000.0);
    while (audio->BegunCount() < 3)
        clock.Advance(1);
    run->MemPausBtnClick();
    RunToEnd();
    ASSERT_EQ(Played().size(), 3u);
    clock.Advance(5000);
    const auto [resumedMs, gapAfterThird] = firstDelay([&] { run->MemPausBtnClick(); });
    EXPECT_NEAR(resumedMs, gapAfterThird, 1.0) << "resumed after Pause";
    EXPECT_LT(resumedMs, 200.0);

    // Stopped after the sixth character, then played again from the start.
    while (audio->BegunCount() < 6)
        clock.Advance(1);
    run->MemPlayBtnClick();
    RunToEnd();
    ASSERT_EQ(Played().size(), 6u);
    clock.Advance(5000);
    const auto [againMs, gapAfterSixth] = firstDelay([&] { run->MemPlayBtnClick(); });
    EXPECT_NEAR(againMs, gapAfterSixth, 1.0) << "played again after Stop";
    EXPECT_EQ(Played()[6].Data, Rendered(Code(course.CourseOrder[0])));
}

TEST_F(RunControllerTest, ShutdownStopsEveryTimerAndCutsTheSound) {
    At(1, 4);
    run->StartBtnClick();
    clock.Advance(5500);
    ASSERT_TRUE(run->Playing() || run->ArbTimer().Enabled());
    run->Shutdown();
    EXPECT_EQ(run->Phase(), RunPhase::Idle);
    EXPECT_FALSE(run->ArbTimer().Enabled());
    EXPECT_FALSE(run->Timer1().Enabled());
    const std::size_t count = Played().size();
    RunToEnd();
    EXPECT_EQ(Played().size(), count);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].How, RunOutcome::End::Stopped);
}

} // namespace
} // namespace zorv

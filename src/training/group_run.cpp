// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/group_run.h"

#include <algorithm>

#include "signal/morse.h"
#include "training/accessible_names.h"
#include "training/clock.h"
#include "training/exercise_rules.h"
#include "training/phase_timer.h"
#include "training/run_timing.h"
#include "training/spoken_results.h"
#include "training/text_layout.h"

namespace zorv {
namespace {

constexpr int CallItem = -1; // the calls before the groups are no group character

} // namespace

void GroupRun::SetClock(const Clock &clock, ExerciseTimers timers) {
    clock_ = &clock;
    timers_ = timers;
}

void GroupRun::StartGroups() {
    // 1. No key can be played while groups are sent.
    host_.View().ShowButtons(ButtonPage::NoButtons);
    // 2-4. One flat list of group characters; the procedure signs are never sent in groups.
    run_.ItemCount = RuleOf(course_.ExerciseNo).ItemsPerChar * course_.GroupCount;
    run_.Sequence.assign(static_cast<std::size_t>(run_.ItemCount), 0);
    run_.GroupChars = course_.LessonChars;
    if (course_.LessonChars.find(U'@') != Text::npos && run_.GroupChars.size() >= 2)
        run_.GroupChars.resize(run_.GroupChars.size() - 2);
    host_.Draw(run_.ItemCount, static_cast<int>(run_.GroupChars.size()));
    // 5. No keyboard answers while sending.
    run_.ItemPos = 0;
    run_.GroupCharPos = 0;
    host_.View().TakeKeys(false);
    // 6-7.
    timers_.Step->SetEnabled(false);
    host_.SetPhase(RunPhase::Groups);
    timers_.Step->SetInterval(1);
    timers_.Second->SetInterval(1000);
    // 8-9.
    host_.View().MakeSpeedPanel(NominalSpeedCaption(Engine().Speed));
    StartCountdown();
}

void GroupRun::StartCountdown() {
    run_.IntroLeft = countdown_ ? 0 : 4;
    queueIntroLeft_ = run_.IntroLeft;
    queuePos_ = 0;
    queueEndCall_ = false;
    if (countdown_) {
        run_.Countdown = 5;
        host_.View().ShowBigText(U"5");
        host_.View().Announce(U"5"); // the screen reader's, not the voice's: it is no result
        host_.SetPhase(RunPhase::Countdown);
        timers_.Second->SetEnabled(true);
        return;
    }
    const MorseSettings &e = Engine();
    const int32_t interval = IntroIntervalMs(e.DotLen, e.Spacing);
    host_.SetPhase(RunPhase::Calls);
    timers_.Step->SetInterval(interval);
    timers_.Step->SetEnabled(true);
    // The first call's moment is known: it goes on the channel now, and the sounds after it.
    schedule_.QueueChain(Chain(), {}, clock_->GetTickCount() + static_cast<double>(interval), e);
}

std::optional<TimelineSound> GroupRun::NextSound() {
    TimelineSound sound;
    sound.Phase = RunPhase::Groups;
    if (queueIntroLeft_ > 0) {
        // Three "...-", then "-...-" and the groups.
        const bool first = queueIntroLeft_ >= 2;
        sound.Phase = RunPhase::Calls;
        sound.Item = CallItem;
        sound.PatternMs = TMorse::MakePattern(first ? U"...-" : U"-...-");
        sound.GapUnits = first ? GapUnitsInGroup : GapUnitsAfterGroup;
        --queueIntroLeft_;
        return sound;
    }
    if (queuePos_ >= run_.ItemCount && course_.GroupCount == EndlessGroups && run_.ItemCount > 0) {
        // Endless: a new block follows at once, its real speed measured afresh.
        host_.Draw(run_.ItemCount, static_cast<int>(run_.GroupChars.size()));
        queuePos_ = 0;
    }
    if (queuePos_ < run_.ItemCount) {
        const auto pos = static_cast<std::size_t>(queuePos_);
        // A position outside the sequence or the order renders nothing rather than reading past them.
        const int32_t coursePos = pos < run_.Sequence.size() ? run_.Sequence[pos] : 0;
        if (coursePos >= 1 && static_cast<std::size_t>(coursePos) <= course_.CharOrder.size())
            sound.Char = course_.CharOrder[static_cast<std::size_t>(coursePos - 1)];
        sound.Item = queuePos_;
        sound.PatternMs = TMorse::MakePattern(sound.Char ? CodeOf(course_, sound.Char) : Text{});
        sound.GapUnits = GapUnitsAfter(pos % TextGroupSize);
        sound.BlockStart = queuePos_ == 0;
        ++queuePos_;
        return sound;
    }
    // Without the countdown the run closes with its end call.
    if (!countdown_ && !queueEndCall_) {
        queueEndCall_ = true;
        sound.Item = run_.ItemCount;
        sound.PatternMs = TMorse::MakePattern(U"...-.-");
        return sound;
    }
    return std::nullopt;
}

void GroupRun::SkipSound() {
    if (queueIntroLeft_ > 0)
        --queueIntroLeft_;
    else if (queuePos_ < run_.ItemCount)
        ++queuePos_;
    else if (course_.GroupCount == EndlessGroups)
        queuePos_ = 1; // the new block's first character sounds already
    else
        queueEndCall_ = true;
}

void GroupRun::CountdownTimer() {
    if (run_.Countdown - 1 > 0) {
        --run_.Countdown;
        host_.View().ShowBigText(Text(1, static_cast<char32_t>(U'0' + run_.Countdown)));
        host_.View().Announce(Text(1, static_cast<char32_t>(U'0' + run_.Countdown)));
        // A second to go: the first characters go on the channel now, the first a millisecond
        // after the last second, so that it is ready at the device long before its moment.
        if (run_.Countdown == 1)
            schedule_.QueueChain(Chain(), {}, static_cast<double>(schedule_.TimedTick(*timers_.Second)) + 1000.0 + 1.0,
                       Engine());
        return;
    }
    host_.View().ShowBigText({});
    timers_.Second->SetEnabled(false);
    host_.SetPhase(RunPhase::Groups);
    // The step of the first character, at its moment; it plays the character itself if it was
    // taken back while the program was away.
    const TimelineSound *ahead = timeline_.FirstAhead();
    const double start = ahead ? ahead->StartTick : schedule_.SoundMoment(*timers_.Second, 1.0);
    SoundSchedule::ArmAt(*timers_.Step, start - 1.0, 1);
}

// The step of each sound of the run, the calls before the groups included: its sound is on the
// channel already (but the first, or one taken back while the program was away); the step keeps
// the books, tops the queue up and is armed for the next sound's moment.
void GroupRun::GroupTimer() {
    timers_.Step->SetEnabled(false);
    const std::optional<TimelineSound> sound = schedule_.TakeOrPlay(Chain(), *timers_.Step, Engine());
    if (!sound || (sound->Phase == RunPhase::Groups && sound->Item >= run_.ItemCount)) {
        EndBlock(sound);
        return;
    }
    run_.PlayStartTick = static_cast<uint16_t>(static_cast<uint32_t>(sound->StartTick));
    run_.PatternTime = sound->PatternMs;
    run_.GapUnits = sound->GapUnits;
    if (sound->Phase == RunPhase::Calls) {
        --run_.IntroLeft;
        if (run_.IntroLeft <= 0)
            host_.SetPhase(RunPhase::Groups);
    } else {
        if (sound->BlockStart) {
            host_.View().RevealSpeedPanel();
            run_.RunStartTick = static_cast<int32_t>(static_cast<uint32_t>(sound->StartTick));
            run_.PauseTick = 0;
            run_.PausedTotal = 0;
        }
        if (sound->Char)
            outcome_.Sent += sound->Char;
        run_.ItemPos = sound->Item + 1;
        run_.GroupCharPos = run_.ItemPos % static_cast<int32_t>(TextGroupSize);
    }
    // The label is red from a sound that had to start late through that sound's step.
    const bool late = schedule_.QueueChain(Chain(), sound, {}, Engine());
    host_.View().ShowTooSlow(late || sound->Late || timeline_.AnyLateAhead());
    schedule_.ArmForNext(*timers_.Step, *sound, Engine());
}

// The block is complete: the step after its last character, or the end call's.
void GroupRun::EndBlock(const std::optional<TimelineSound> &endCall) {
    timers_.Second->SetEnabled(false);
    const double due = endCall ? endCall->StartTick : schedule_.SoundMoment(*timers_.Step);
    // The run is complete from its last character on: a first pass is done now, whatever happens
    // while its last sound plays out or its text is shown.
    outcome_.Items = run_.ItemCount;
    outcome_.RealSpeed = run_.RealSpeed;
    outcome_.FirstPass = course_.FirstPass && course_.LessonNo == course_.MaxLesson;
    if (outcome_.FirstPass)
        course_.FirstPass = false;
    host_.Complete();
    host_.SetPhase(RunPhase::EndWait);
    // The last buffer plays out; the run, and no other, ends when it has.
    host_.View().ShowBusy(true);
    host_.UpdateStartTest();
    SoundSchedule::ArmAt(*timers_.Step, due,
          static_cast<int32_t>(static_cast<int64_t>(std::max(Engine().WaveLen, 0)) * 1000 / ToneRate));
}

// The real speed after every character but the last of the block, at the end of the character as
// heard; the caption changes after each group. The calls before the groups (item -1) count nothing.
void GroupRun::SoundDone(int item, double endTick) {
    const int sent = item + 1;
    if (sent > 0 && sent < run_.ItemCount) {
        if (std::optional<int32_t> speed = RealSpeedOf(
                sent, static_cast<uint32_t>(static_cast<uint64_t>(endTick)),
                static_cast<uint32_t>(run_.RunStartTick), static_cast<uint32_t>(run_.PausedTotal)))
            run_.RealSpeed = *speed;
        if (sent % static_cast<int>(TextGroupSize) == 0) {
            host_.View().ShowSpeedCaption(RealSpeedCaption(run_.RealSpeed));
            outcome_.RealSpeed = run_.RealSpeed; // what a stopped run showed last
        }
    }
}

void GroupRun::Rewind(std::size_t stillAhead) {
    queueIntroLeft_ = run_.IntroLeft;
    queuePos_ = run_.ItemPos;
    queueEndCall_ = false;
    for (std::size_t k = 0; k < stillAhead; ++k)
        SkipSound();
}

void GroupRun::EndWaitTimer() {
    timers_.Step->SetEnabled(false);
    host_.View().ShowBusy(false);
    host_.EndRun();
    textAfterRun_ = true;
    results_.Announce(GroupsEndSaid(course_.Access, run_.RealSpeed, Engine().Speed));
    host_.View().OpenText();
}

void GroupRun::TextClosed() {
    if (!textAfterRun_)
        return;
    textAfterRun_ = false;
    host_.View().DropSpeedPanel();
    host_.View().ShowButtons(ButtonPage::FreePlay);
    // A first pass only introduced the new characters: the exercise is to be done once more.
    host_.WeiterAfterText();
    run_.Sequence.clear();
}

} // namespace zorv

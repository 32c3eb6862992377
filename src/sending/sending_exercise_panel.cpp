// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/sending_exercise_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <numbers>

#include "content/code_page.h"
#include "content/courses.h"
#include "content/program_texts.h"
#include "shell/qt_text.h"
#include "signal/morse.h"
#include "training/clock.h"
#include "training/practice_sound.h"
#include "training/speech.h"
#include "training/trainer_state.h"
#include "training/wave_bridge.h"

namespace zorv {
namespace {

using P = ProgramText;

// Runs a round of sending exercises. Next fills targets_ when it is empty, moves one into target_
// and either shows it or plays it first; the end of the sound comes back through the wave bridge
// and leads to Ask. When the sending has ended, Judge compares it with target_ and completes its
// entry. Two flags carry the state between these steps: asking_ says that a sending counts as an
// answer, and playing_ says that the panel holds the audio channel and must give it back.
inline constexpr const char *ExerciseSetting = "sending-exercise";
inline constexpr const char *ByEarSetting = "sending-by-ear";
inline constexpr const char *LearnedSetting = "sending-learned-only";

QString Said(ProgramText key, std::initializer_list<std::string_view> values = {}) {
    return QString::fromStdString(Say(key, values));
}

// The combo box's items, in the order of the exercise table.
ProgramText CaptionOf(SendingExercise exercise) {
    switch (exercise) {
    case SendingExercise::Free:
        return P::SendingFree;
    case SendingExercise::EchoCharacter:
        return P::SendingEchoCharacter;
    case SendingExercise::EchoWord:
        return P::SendingEchoWord;
    case SendingExercise::EchoCallsign:
        return P::SendingEchoCallsign;
    case SendingExercise::EchoLesson:
        return P::SendingEchoLesson;
    case SendingExercise::Lesson:
        return P::SendingLessonGroups;
    }
    return P::SendingFree;
}

} // namespace

// Loads the practice content once, for the course as it is now, while the lesson and the codes are
// asked of the host afresh when needed. The kept choices are restored before the signals are
// connected, so restoring them writes nothing back to the preferences.
SendingExercisePanel::SendingExercisePanel(SendingExerciseHost &host, Clock &clock, Window window,
                                           QWidget *parent)
    : QWidget(parent), host_(host), clock_(clock), window_(std::move(window)) {
    setObjectName("SendingExercisePanel");
    const TrainerState &course = host_.ExerciseCourse();
    const AlphabetTables tables{course.Alphabet, course.MorseCodes};
    PracticeContentRead read =
        LoadPracticeContent(host_.ExerciseContentFolder(), CourseOf(course.KeyboardNo).recordings,
                            MakePracticeAlphabet(tables, course.KeyboardNo == 4));
    content_ = std::move(read.Content);
    bridge_ = std::make_unique<WaveBridge>([this](double) { SoundEnded(); });

    SendingExerciseCB = new QComboBox(this);
    SendingExerciseCB->setObjectName("SendingExerciseCB");
    // The row's name goes along as item data. The choice is kept and found again by that name, so
    // neither the caption's language nor the item's position matters.
    for (const SendingExerciseRow &row : SendingExercises)
        SendingExerciseCB->addItem(Said(CaptionOf(row.Exercise)), QString(row.Name));
    SendingExerciseCB->setAccessibleName(Said(P::SendingExercise));
    SendingByEarCB = new QCheckBox(Said(P::SendingByEar), this);
    SendingByEarCB->setObjectName("SendingByEarCB");
    SendingLearnedCB = new QCheckBox(Said(P::PracticeLearned), this);
    SendingLearnedCB->setObjectName("SendingLearnedCB");
    SendingNextBtn = new QPushButton(Said(P::SendingNext) + " (F5)", this);
    SendingNextBtn->setObjectName("SendingNextBtn");
    // In a dialog, Enter pressed in another control could set off an auto-default button; this one
    // and Repeat are kept out of that.
    SendingNextBtn->setAutoDefault(false);
    SendingRepeatBtn = new QPushButton(Said(P::SendingRepeat) + " (F6)", this);
    SendingRepeatBtn->setObjectName("SendingRepeatBtn");
    SendingRepeatBtn->setAutoDefault(false);
    SendingAskedLb = new QLabel(this);
    SendingAskedLb->setObjectName("SendingAskedLb");
    // A label takes no focus by default; with this, Tab reaches what is asked.
    SendingAskedLb->setFocusPolicy(Qt::TabFocus);

    auto *exerciseLabel = new QLabel(Said(P::SendingExercise), this);
    exerciseLabel->setBuddy(SendingExerciseCB);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(exerciseLabel, 0, 0);
    grid->addWidget(SendingExerciseCB, 0, 1);
    grid->addWidget(SendingNextBtn, 0, 2);
    grid->addWidget(SendingRepeatBtn, 0, 3);
    grid->addWidget(SendingByEarCB, 1, 1);
    grid->addWidget(SendingLearnedCB, 1, 2, 1, 2);
    grid->addWidget(SendingAskedLb, 2, 0, 1, 4);
    grid->setColumnStretch(1, 1);

    // The learner's choices as kept, each left at its default when it is not one the program knows.
    if (const auto kept = SendingExerciseOf(window_.setting(ExerciseSetting)))
        SendingExerciseCB->setCurrentIndex(
            SendingExerciseCB->findData(QString(SendingExerciseRowOf(*kept).Name)));
    SendingByEarCB->setChecked(window_.setting(ByEarSetting) == "1");
    SendingLearnedCB->setChecked(window_.setting(LearnedSetting) == "1");

    // activated comes only from the learner's own choice, not from the setCurrentIndex above.
    connect(SendingExerciseCB, &QComboBox::activated, this, [this] {
        ExerciseChosen();
        window_.keep(ExerciseSetting, SendingExerciseRowOf(Exercise()).Name);
    });
    connect(SendingByEarCB, &QCheckBox::toggled, this,
            [this](bool on) { window_.keep(ByEarSetting, on ? "1" : "0"); });
    connect(SendingLearnedCB, &QCheckBox::toggled, this, [this](bool on) {
        // The targets still waiting were made under the other limit. The one being asked stays.
        targets_.clear();
        window_.keep(LearnedSetting, on ? "1" : "0");
    });
    connect(SendingNextBtn, &QPushButton::clicked, this, &SendingExercisePanel::NextBtnClick);
    connect(SendingRepeatBtn, &QPushButton::clicked, this, &SendingExercisePanel::RepeatBtnClick);
    // The window's keys, wherever the focus is in it: the keying area passes on every key that is
    // no paddle.
    auto *next = new QShortcut(QKeySequence(Qt::Key_F5), parent);
    connect(next, &QShortcut::activated, this, &SendingExercisePanel::NextBtnClick);
    auto *repeat = new QShortcut(QKeySequence(Qt::Key_F6), parent);
    connect(repeat, &QShortcut::activated, this, &SendingExercisePanel::RepeatBtnClick);
    // Called by hand, since restoring the choice emitted no activated: this sets which controls
    // are enabled for it.
    ExerciseChosen();
    if (!read.FailedFile.empty())
        window_.tell(Said(P::PracticeNoContent, {read.FailedFile}));
}

// Both steps need bridge_ alive, so they stand here, before the members are destroyed. The
// device's callback holds the bare bridge pointer, hence the sound is stopped first and the bridge
// then withdrawn as a target.
SendingExercisePanel::~SendingExercisePanel() {
    StopSound();
    ForgetWaveTarget(bridge_.get());
}

// Links neighbours pair by pair, eight widgets giving seven links. The order differs from that of
// creation: the two buttons come before the check boxes.
void SendingExercisePanel::TabBetween(QWidget *before, QWidget *after) {
    QWidget *order[] = {before,         SendingExerciseCB, SendingNextBtn, SendingRepeatBtn,
                        SendingByEarCB, SendingLearnedCB,  SendingAskedLb, after};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// Item data that names no known exercise counts as free keying.
SendingExercise SendingExercisePanel::Exercise() const {
    return SendingExerciseOf(SendingExerciseCB->currentData().toString().toStdString())
        .value_or(SendingExercise::Free);
}

// Starts over for the exercise now chosen: the sound stops, the round is dropped, and with asking_
// off a sending already begun is not judged against the old target.
void SendingExercisePanel::ExerciseChosen() {
    StopSound();
    targets_.clear();
    asking_ = false;
    const SendingExercise exercise = Exercise();
    const bool free = exercise == SendingExercise::Free;
    const bool plays = SendingExerciseRowOf(exercise).Plays;
    SendingNextBtn->setEnabled(!free);
    SendingRepeatBtn->setEnabled(plays);
    SendingByEarCB->setEnabled(plays);
    SendingLearnedCB->setEnabled(exercise == SendingExercise::EchoCharacter ||
                                 exercise == SendingExercise::EchoWord ||
                                 exercise == SendingExercise::EchoCallsign);
    SendingAskedLb->clear();
    SendingAskedLb->setVisible(!free);
}

void SendingExercisePanel::NextBtnClick() {
    const SendingExercise exercise = Exercise();
    // F5 calls this directly, even while the button is disabled, so free keying is ruled out here
    // too.
    if (exercise == SendingExercise::Free || playing_)
        return;
    // While a target is sent, F5 ends the sending now: the results need no pause.
    if (asking_ && window_.finish())
        return;
    // Checked before a target is taken, so a busy channel uses none up.
    if (!host_.ExerciseChannelFree()) {
        window_.tell(Said(P::SendingChannelBusy));
        return;
    }
    if (targets_.empty()) {
        const TrainerState &course = host_.ExerciseCourse();
        // The higher lesson counts: with 12 reached and lesson 3 open, the characters up to 12 are
        // learned; with 5 reached and lesson 7 open, those up to 7. The box counts only while
        // enabled, as it can stay ticked under an exercise that has no such limit.
        SendingCourse given{course.LessonChars,
                            LearnedChars(course.CharOrder, std::max<int>(course.MaxLesson, course.LessonNo)),
                            SendingLearnedCB->isEnabled() && SendingLearnedCB->isChecked()};
        SendingTargetsMade made = MakeSendingTargets(exercise, content_, given, host_.ExerciseRandom());
        const auto lack = [&]() -> std::optional<ProgramText> {
            switch (made.Lack) {
            case PracticeLack::None:
                // An empty list counts as a lack even when none was reported, so back() below
                // never meets an empty vector.
                return made.Targets.empty() ? std::optional(P::PracticeNoWords) : std::nullopt;
            case PracticeLack::NoDigit:
                return P::PracticeNoDigit;
            case PracticeLack::NoLetter:
            case PracticeLack::NoCall:
                return P::PracticeNoLetter;
            case PracticeLack::NoText:
                return P::SendingNoLessonChars;
            case PracticeLack::NoWords:
                return P::PracticeNoWords;
            }
            return P::PracticeNoWords;
        }();
        if (lack) {
            window_.tell(Said(*lack));
            return;
        }
        // Stored in reverse, because targets are taken from the back: A, B, C is kept as C, B, A
        // and A is asked first.
        targets_.assign(made.Targets.rbegin(), made.Targets.rend());
    }
    // What was keyed before is kept as free keying, not taken for the answer.
    asking_ = false;
    window_.restart();
    target_ = targets_.back();
    targets_.pop_back();
    asking_ = true;
    if (SendingExerciseRowOf(exercise).Plays)
        Play();
    else
        Ask();
}

// Asks the same target_ again and leaves the round alone. Once judged, a target can't be repeated,
// since Judge clears asking_.
void SendingExercisePanel::RepeatBtnClick() {
    if (!asking_ || playing_ || !SendingExerciseRowOf(Exercise()).Plays)
        return;
    if (!host_.ExerciseChannelFree()) {
        window_.tell(Said(P::SendingChannelBusy));
        return;
    }
    // Off during the restart, as in NextBtnClick, so a first attempt cut short is not taken for
    // the answer.
    asking_ = false;
    window_.restart();
    asking_ = true;
    Play();
}

void SendingExercisePanel::Ask(const QString &fault) {
    const QString shown = ToQString(DisplayCase(target_, content_.Alphabet));
    // A target that could not be played is shown, by ear or not.
    const bool hidden =
        fault.isEmpty() && SendingExerciseRowOf(Exercise()).Plays && SendingByEarCB->isChecked();
    const QString text = hidden ? Said(P::SendingAskByEar) : Said(P::SendingAsk, {shown.toStdString()});
    SendingAskedLb->setText(text);
    window_.tell(fault.isEmpty() ? text : fault + " " + text);
}

// Expects target_ and asking_ to be set by the caller. Either the sound starts and SoundEnded asks
// later, or a device error leads straight to Ask.
void SendingExercisePanel::Play() {
    StopSound();
    // Otherwise the voice could still be reading the last results over the target.
    Silence();
    const TrainerState &course = host_.ExerciseCourse();
    const AlphabetTables tables{course.Alphabet, course.MorseCodes};
    const double wpm = window_.wpm();
    KeyedToneSettings tone;
    tone.Peak = PracticeTonePeak;
    const PracticeSound sound = RenderPracticeSound(target_, KeyingSpeed{wpm, wpm, 0}, tables, tone);
    // Shown while it plays unless the learner copies it by ear first.
    const bool hidden = SendingByEarCB->isChecked();
    SendingAskedLb->setText(hidden
                                ? Said(P::SendingListen)
                                : Said(P::SendingAsk, {Utf8Encode(DisplayCase(target_, content_.Alphabet))}));
    AudioDevice &device = CurrentAudioDevice();
    // On the air: the learner's band conditions around the keyed tone, at its pitch and power.
    device.SetBandConditions(host_.ExerciseBand(), {tone.PitchHz, tone.Peak / std::numbers::sqrt2});
    // Each step runs only if the one before succeeded, so `result` keeps the first failure for
    // ErrorText.
    int32_t result = device.Open(sound.Format);
    if (result == WAVE_OK)
        result = device.Prepare(sound.Pcm);
    if (result == WAVE_OK) {
        WaveBridge *bridge = bridge_.get();
        result =
            device.Write(clock_.GetTickCount(), [bridge](double endTick) { bridge->PostWaveDone(endTick); });
    }
    if (result != WAVE_OK) {
        // Called directly, because playing_ is still false and StopSound would return without
        // closing the channel.
        ChannelBack();
        // No sound: the learner reads why, and what to send.
        Ask(QString::fromStdString(device.ErrorText(result)));
        return;
    }
    // Set only once the write has succeeded. From here TakesKeys refuses the learner's keys, and
    // Next and Repeat do nothing, until SoundEnded or StopSound clears it.
    playing_ = true;
}

// Does nothing unless the panel's own sound is playing, so a channel the main window is using is
// never reset from here.
void SendingExercisePanel::StopSound() {
    if (!playing_)
        return;
    // Cleared before the reset, so an end of sound reported because of it is ignored by
    // SoundEnded.
    playing_ = false;
    CurrentAudioDevice().Reset();
    if (bridge_)
        bridge_->DropPendingWaveDone();
    ChannelBack();
}

void SendingExercisePanel::ChannelBack() {
    // The channel closed and under its own conditions again, as the main window left it.
    AudioDevice &device = CurrentAudioDevice();
    device.Close();
    device.SetBandConditions(WaveBandConditions(), WantedTone(Engine()));
}

// The sound ran to its end. The channel is given back before the learner is asked, and with
// playing_ off the keys count from now on.
void SendingExercisePanel::SoundEnded() {
    if (!playing_)
        return;
    playing_ = false;
    ChannelBack();
    Ask();
}

void SendingExercisePanel::Judge(SendingEntry &entry, const FistFigures &fist) {
    if (!asking_)
        return;
    // Cleared at once, so a target is judged a single time and the next sending is free keying
    // until another is asked.
    asking_ = false;
    const SendingJudgement judgement = JudgeSending(target_, entry.Decoded);
    entry.Exercise = SendingExerciseRowOf(Exercise()).Name;
    entry.Asked = target_;
    entry.RightCount = judgement.Alignment.Right;
    entry.WrongCount = judgement.Alignment.Wrong;
    entry.MissingCount = judgement.Alignment.Missing;
    entry.ExtraCount = judgement.Alignment.Extra;
    entry.Score = judgement.Score;
    // What was asked is shown now, whether it was heard by ear or not.
    SendingAskedLb->setText(Said(P::SendingAsk, {Utf8Encode(DisplayCase(target_, content_.Alphabet))}));
    const QString text = QString::fromStdString(
        SendingResultText(judgement, target_, entry.Decoded, content_.Alphabet, FistSentences(fist)));
    window_.tell(text);
    Say(text);
}

// Inside the class this name hides the program texts' Say, so the panel's methods fetch their
// texts through Said.
void SendingExercisePanel::Say(const QString &text) {
    // Nothing sounds now: the sending has ended and the target played before it.
    if (Speech *voice = host_.ExerciseVoice(); voice && !playing_) {
        spoke_ = true;
        voice->Say(text.toStdU32String());
    }
}

// Cuts the voice only when the panel itself gave it a text. After the first key down spoke_ is
// off, and further keys return at once. The voice is asked for anew, as it may have been switched
// off since.
void SendingExercisePanel::Silence() {
    if (!spoke_)
        return;
    spoke_ = false;
    if (Speech *voice = host_.ExerciseVoice())
        voice->Silence();
}

void SendingExercisePanel::KeyDown() {
    Silence();
}

void SendingExercisePanel::hideEvent(QHideEvent *event) {
    // The window has ended and judged what was being sent; a target cut off is asked no more.
    StopSound();
    Silence();
    // targets_ is kept: when the window is shown again, Next goes on with the rest of the round.
    asking_ = false;
    QWidget::hideEvent(event);
}

} // namespace zorv

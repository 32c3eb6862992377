// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exercises of the sending window: the program asks for a character, a word, a callsign or a
// group of the lesson's characters, plays it through the channel at the keyer's speed (the echo
// exercises) and shows it (unless "By ear": then only with the results); the learner keys it, and
// the sending, when it ends, is judged against what was asked (sending_exercise.h). The results go
// to the window's status line and screen reader and, with "Speak the results", to the voice, which
// stops as soon as a key goes down or a sound begins. Keys pressed while the program plays are not
// taken: the learner answers after the sound.
//
// The exercise, "By ear" and the limit to the characters learned are the learner's, kept in the
// preferences file as `sending-exercise`, `sending-by-ear` and `sending-learned-only`.
//
// F5 gives the next target (or, while one is being sent, ends the sending now and judges it); F6
// plays it again. Neither is a key the paddles use.
#include <QWidget>
#include <functional>
#include <memory>

#include "content/content_folder.h"
#include "record/record_entries.h"
#include "signal/band_conditions.h"
#include "signal/fist.h"
#include "training/practice_items.h"
#include "training/sending_exercise.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace zorv {

class Clock;
class RandomSource;
class Speech;
class WaveBridge;
struct TrainerState;

// What the exercises take from the program around the window; the main window is the host.
class SendingExerciseHost {
  public:
    virtual ~SendingExerciseHost() = default;
    // The course: its alphabet and codes, the current lesson, the lessons reached.
    virtual const TrainerState &ExerciseCourse() = 0;
    virtual ContentFolder ExerciseContentFolder() = 0;
    virtual RandomSource &ExerciseRandom() = 0;
    // The program's voice when "Speak the results" is on; none otherwise.
    virtual Speech *ExerciseVoice() = 0;
    // No run of the main window uses the channel: the exercise may play on it.
    virtual bool ExerciseChannelFree() = 0;
    // The learner's band conditions, which the echo sounds under as the practice window's items do.
    virtual const BandConditions &ExerciseBand() = 0;
};

class SendingExercisePanel final : public QWidget {
  public:
    // What the panel needs of its window.
    struct Window {
        std::function<double()> wpm;               // the keyer's speed
        std::function<void(const QString &)> tell; // to the status line and the screen reader
        std::function<void()> restart;             // a new sending: the text decoded so far goes
        std::function<bool()> finish;              // ends the sending now; false when nothing was sent
        // The learner's choices in the preferences file: read (empty when not set) and kept.
        std::function<std::string(const char *)> setting;
        std::function<void(const char *, const std::string &)> keep;
    };
    SendingExercisePanel(SendingExerciseHost &host, Clock &clock, Window window, QWidget *parent);
    ~SendingExercisePanel() override;

    QComboBox *SendingExerciseCB = nullptr;  // free keying, or an exercise
    QCheckBox *SendingByEarCB = nullptr;     // what is asked shown only with the results
    QCheckBox *SendingLearnedCB = nullptr;   // only the characters learned so far
    QPushButton *SendingNextBtn = nullptr;   // the next target (F5)
    QPushButton *SendingRepeatBtn = nullptr; // the target again (F6)
    QLabel *SendingAskedLb = nullptr;        // what to send

    SendingExercise Exercise() const;
    // The learner's keys count: no target is being played.
    bool TakesKeys() const { return !playing_; }
    // A target is asked: the sending that answers it is judged, and its results hold the fist's
    // sentences.
    bool Asking() const { return asking_; }
    // A key went down: the voice stops.
    void KeyDown();
    // A sending ended: judged when a target was asked, its entry given what was asked and how it
    // was judged; free keying leaves it as it is.
    void Judge(SendingEntry &entry, const FistFigures &fist);

    void NextBtnClick();
    void RepeatBtnClick();
    // Tab goes from `before` to the exercise, its buttons and choices and what is asked, and on
    // to `after`.
    void TabBetween(QWidget *before, QWidget *after);

  protected:
    void hideEvent(QHideEvent *event) override;

  private:
    void ExerciseChosen();
    void Play();
    void StopSound();
    void SoundEnded();
    void ChannelBack();
    // What to send, told; after `fault` (the sound could not be played) when there is one.
    void Ask(const QString &fault = {});
    void Say(const QString &text);
    void Silence();

    SendingExerciseHost &host_;
    Clock &clock_;
    Window window_;
    PracticeContent content_;
    std::unique_ptr<WaveBridge> bridge_;
    std::vector<Text> targets_; // the round's targets still to come, the next last
    Text target_;               // what is asked now
    bool asking_ = false;       // target_ is asked and not yet judged
    bool playing_ = false;      // target_ sounds on the channel
    bool spoke_ = false;        // the voice was given a text since the last key
};

} // namespace zorv

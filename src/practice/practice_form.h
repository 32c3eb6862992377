// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The practice window: copying words, callsigns, a QSO, a QTC block, the learner's own text or
// single characters at once, each item keyed as the keyed tone at the speed in wpm, typed and
// Enter (a single character answers at its key), scored by its mode's rule and kept in the record.
//
// What it decides is in the core (practice_session.h, practice_items.h); the window shows the
// session, plays its items and hands it the learner's keys. Start (F5) begins an attempt, Enter answers,
// F6 repeats the item for half its score, Esc or Close ends the window: an attempt cut short is kept
// as such with what was answered. The speed, Farnsworth speed, fixed speed, the limit to the
// characters learned, the mode, the items per attempt of each mode and the spoken answer of instant
// recognition (on or off, its silence) are kept per user.
//
// With the spoken answer on, an instant-recognition item that has no key within the silence after
// its end as heard has its answer said (practice_spoken_answer.h), and the next item follows
// AfterSpokenAnswerMs after it. An item with no answer at all counts as missed; a key after the
// silence as late (practice_session.h): kept, with its reaction time, but not recognised.
//
// In instant recognition each answer's reaction (ms) has a column of the results table, said with
// the answer, and the score line and the end of the attempt count them in the statistics' buckets.
#include <QDialog>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "practice/practice_host.h"
#include "training/event_time.h"
#include "training/practice_items.h"
#include "training/practice_session.h"
#include "training/practice_sound.h"
#include "training/practice_spoken_answer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zorv {

class Announcer;
class WaveBridge;

class TPracticeForm : public QDialog, private PracticeSpokenAnswer::Host {
    Q_OBJECT
  public:
    explicit TPracticeForm(PracticeHost &host, QWidget *parent = nullptr);
    ~TPracticeForm() override;

    void SetMode(PracticeMode mode);
    PracticeMode Mode() const;
    // The learner's own list (words, callsigns) or text from a file; false when it cannot be used,
    // with the message shown in the note line.
    bool OpenFile(const std::filesystem::path &file);
    // A note from outside the window (a request it cannot meet now), shown and said.
    void Tell(const QString &text) { ShowNote(text); }

    void StartBtnClick();  // begins an attempt, or ends the one running
    void RepeatBtnClick(); // F6: the item again
    // The answer typed, as Enter hands it on; `pressTick` the tick of the key that gave it.
    void Answer(const QString &typed, uint32_t pressTick);

    const PracticeSession *Session() const { return session_.get(); }
    // The moment the item playing now ends as heard (its last element), once its sound has ended.
    std::optional<double> HeardEnd() const { return heardEnd_; }

    QComboBox *ModeBox = nullptr;       // the mode
    QSpinBox *SpeedSpin = nullptr;      // the character speed, wpm
    QSpinBox *EffectiveSpin = nullptr;  // the Farnsworth speed, wpm, at most the character speed
    QCheckBox *FixedBox = nullptr;      // the speed stays whatever the answers
    QCheckBox *LearnedBox = nullptr;    // only the characters of the lessons up to the learner's
    QSpinBox *ItemsSpin = nullptr;      // items per attempt of the mode shown, within its range
    QCheckBox *SpeakBox = nullptr;      // instant recognition: the answer said after the silence
    QSpinBox *SilenceSpin = nullptr;    // that silence, ms
    QPushButton *OpenBtn = nullptr;     // the learner's own list or text
    QPushButton *StartBtn = nullptr;    // Start / Stop
    QPushButton *RepeatBtn = nullptr;   // the item again (F6)
    QLineEdit *AnswerEdit = nullptr;    // the copy of the item, Enter answers
    QLabel *ProgressLabel = nullptr;    // "3 of 50"
    QLabel *ScoreLabel = nullptr;       // "Score 1200, best 5400"
    QLabel *NoteLabel = nullptr;        // what is wrong with a file, what was left out
    QTableWidget *ResultsTable = nullptr; // sent, typed, difference, wpm, score; reaction (instant)
    QPushButton *CloseBtn = nullptr;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

  private:
    void Build();
    void LoadSettings();
    void KeepSettings();
    // The current item, placed at `at` (or now, if that has passed).
    void Play(std::optional<double> at = std::nullopt);
    void StopSound();
    void SoundEnded(double endTick);
    void AnswerSaid(double endTick) override;
    void ShowItems();
    bool Speaking() const;
    std::optional<PracticeSound> RecordingOf(const Text &item);
    void ShowResult(const PracticeResult &result);
    void EndAttempt();
    void ShowScore();
    void ShowNote(const QString &text);
    PracticeOptions Options() const;
    std::string SettingsText() const;

    PracticeHost &host_;
    PracticeContent content_;
    std::unique_ptr<PracticeSession> session_;
    uint32_t startTick_ = 0;
    PracticeSound sound_;
    std::optional<double> heardEnd_;
    std::optional<int> best_;               // of the mode shown
    std::map<std::string, int> bestHere_;   // the best finished in this window, by mode
    EventTickMap eventTicks_;
    uint32_t pressTick_ = 0;
    std::unique_ptr<WaveBridge> bridge_;
    Announcer *announcer_ = nullptr;
    std::map<std::string, int> items_; // per attempt, by mode
    std::unique_ptr<Speech> voice_;    // made when an attempt first needs it; outlives spoken_'s use
    bool toldSpeechless_ = false;
    PracticeSpokenAnswer spoken_;
    int spokenItem_ = 0;               // the item whose answer is armed, 1-based
    std::map<Text, std::optional<PracticeSound>> recordings_;
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sending window: the learner keys with a straight key or paddles on the keyboard ("[" and
// "]", the left and right Ctrl, or keys the learner sets with "Set keys…") or the mouse buttons
// inside the keying area, the text is
// decoded as it is sent, and the fist figures and their chart follow each character. The keyer,
// the keys and the speed are the learner's, kept in the preferences file.
//
// Each input keeps the time stamp of its event (mapped onto the program's tick), so a window held
// up by the GUI thread does not change what was keyed. Losing the focus or closing the window lets
// every key go at once: a key held down never stays down.
//
// A sending ends when the learner has not keyed for SendingEndPauseMs or closes the window; one
// that decoded anything is handed to the keeper given (the answer record) with its fist, and the
// next key starts a new one on a new line.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "record/record_entries.h"

#include "content/access_texts.h"
#include "content/alphabet.h"
#include "sending/key_ports.h"
#include "sending/sending_keys.h"
#include "sending/sending_session.h"
#include "sending/side_tone.h"
#include "training/event_time.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zorv {

class Announcer;
class Clock;
class FistChart;
class PhaseTimer;
class SendingExerciseHost;
class SendingExercisePanel;

class SendingWindow final : public QDialog {
  public:
    SendingWindow(Clock &clock, const AlphabetTables &tables, const AccessibleTexts &access,
                  std::filesystem::path settingsFolder, QWidget *parent);
    ~SendingWindow() override;

    // A paddle of the keying area down or up, its event stamped `stamp` (the input event's time).
    void PadInput(KeyInput input, bool down, uint64_t stamp);
    // The keying area lost the keys: every input up now.
    void PadReleased();
    // Keys from a port (a serial port's lines, a MIDI keyer) from now on, beside the keying area's;
    // nullptr for none. The window polls it while it is shown.
    void UsePort(std::unique_ptr<KeyPort> port);
    bool HasPort() const { return port_ != nullptr; }
    // The side tone's device (tests give one of memory); by default the back end's for other sounds.
    void UseSideToneDevice(std::unique_ptr<AudioDevice> device);
    const SideTone &Tone() const { return *tone_; }
    // What the window told a screen reader last.
    QString Told() const;

    // Controls, by form name.
    QComboBox *SendingModeCB = nullptr;  // the keyer: straight key, iambic A or B, ultimatic
    QComboBox *SendingKeysCB = nullptr;  // the paddles' keys: "[" and "]", left and right Ctrl, the learner's
    QPushButton *SendingSetKeysBtn = nullptr; // asks for the learner's own keys, one after the other
    QSpinBox *SendingSpeedSE = nullptr;  // the keyer's speed in words per minute
    QComboBox *SendingPortCB = nullptr;  // a key or keyer on a serial port or MIDI, or none
    QWidget *SendingPad = nullptr;       // the keying area: keys and mouse buttons key here
    QPlainTextEdit *SendingText = nullptr; // the text decoded
    FistChart *SendingChart = nullptr;   // each element's length against its ideal
    QLabel *SendingFistLb = nullptr;     // the fist in sentences
    QLabel *SendingStatusLb = nullptr;   // a message where the learner must act
    QPushButton *SendingNewBtn = nullptr;   // starts a new sending
    QPushButton *SendingCloseBtn = nullptr; // closes the window

    SendingKeyPreset Preset() const { return preset_; }
    const LearnerKeys &OwnKeys() const { return own_; }
    // A key of the keying area pressed or let go while the window asks for the learner's keys (or
    // the release of the key it took last): taken here, and true; any other key is a paddle's.
    bool KeyOffered(const QKeyEvent &event);
    bool AskingForKeys() const { return asked_ != KeyAsked::None; }
    const SendingSession &Session() const { return session_; }

    // No key for this long ends the sending.
    static constexpr int32_t SendingEndPauseMs = 3000;
    // Each ended sending, without its course (the keeper knows it).
    void KeepSendingsWith(std::function<void(SendingEntry)> keep) { keep_ = std::move(keep); }
    // The exercises (sending_exercise_panel.h) above the keying area, from now on.
    void UseExercises(SendingExerciseHost &host);
    SendingExercisePanel *Exercises() const { return exercises_; }

  protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    double Now() const;
    void Tick();
    void Show();
    void ArmTick();
    void ModeChosen(int index);
    void KeysChosen(int index);
    void SetKeysClicked();
    void ListOwnKeys();
    void Tell(const QString &text);
    void SpeedChosen(int wpm);
    void NewSending();
    void PortChosen(int index);
    void PollPort();
    void Save(const std::string &name, const std::string &value);
    void Keyed(KeyInput input, bool down, double ms);
    void EndSending();

    Clock &clock_;
    AccessibleTexts access_;
    std::filesystem::path settingsFolder_;
    SendingKeyPreset preset_ = SendingKeyPreset::Brackets;
    LearnerKeys own_;
    // "Set keys…": the key asked for next; the dot paddle's key while the dash's is asked; the key
    // taken last, whose release is no paddle's.
    enum class KeyAsked { None, Dot, Dash, Straight } asked_ = KeyAsked::None;
    LearnerKey askedDot_;
    uint32_t releaseTaken_ = 0;
    SendingSession session_;
    EventTickMap stamps_;
    std::unique_ptr<PhaseTimer> timer_;
    std::vector<PortChoice> ports_; // the ports listed after the first item (none)
    std::unique_ptr<KeyPort> port_;
    // The program's tick minus the port's clock: the smallest lag seen between a message's stamp and
    // the poll that read it (the newest message of a poll happened no later than the poll).
    std::optional<double> portOffset_;
    std::unique_ptr<PhaseTimer> portTimer_;
    std::unique_ptr<SideTone> tone_ = std::make_unique<SideTone>();
    Announcer *announcer_ = nullptr;
    bool fistUntold_ = false; // text came since the fist was last told
    std::function<void(SendingEntry)> keep_;
    std::unique_ptr<PhaseTimer> endTimer_;
    std::optional<int64_t> startMs_; // the wall time of the sending's first key-down
    std::u32string sent_;            // the text decoded in this sending
    bool ended_ = false;             // the sending was kept: the next key starts a new one
    bool gone_ = false; // being destroyed: the pad's last events find nothing to key
    SendingExercisePanel *exercises_ = nullptr;
};

} // namespace zorv

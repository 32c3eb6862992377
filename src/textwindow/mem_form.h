#pragma once
// The text keying window: after a group run it shows the characters just sent in groups of five and
// keys them again at a speed of its own, highlighting the group being sent, with pause, resume and
// stop. Its sounds go through the main window's wave output; the end of each of its buffers comes
// back through the main window's WaveDone, which hands over the pause before the next character.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <vector>

#include "training/phase_timer.h"
#include "training/run_timing.h"
#include "training/text_layout.h"

class QLabel;
class QPlainTextEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zorv {

class TAForm;
class TUpDown;
struct TrainerState;

class TMemForm : public QDialog {
    Q_OBJECT
  public:
    // Create it once the main window's clock is in place: MemTimer runs on that clock.
    explicit TMemForm(TAForm &main);
    ~TMemForm() override;

    // Handlers; a null sender is the program's own call, which shows a value without stepping it.
    void FormCreate();
    void FormActivate();
    void FormClose();
    void MemPlayBtnClick();
    void MemPausBtnClick();
    void MemClBtnClick();
    void SPSpeedDownClick(QObject *sender);
    void SPSpeedUpClick(QObject *sender);
    void MemTimerTimer();
    // The interface texts of the window (the main window's ApplyLanguage asks for them).
    void ApplyLanguage();
    // Without sight and without a mouse (mem_form_access.cpp): what screen readers say, in the
    // course's language, the tab order and the shortcuts (F5 send or stop, F6 pause, Ctrl+Up and
    // Ctrl+Down the speed; Escape closes, as in every dialog).
    void SetUpAccess();
    void ApplyAccessTexts();
    // The end of a buffer this window sent: the pause before the next character.
    void TextSendDone(const ScheduledPause &pause);

    int32_t TextSpeed() const { return textSpeed_; }
    bool Sending() const { return sending_; }
    const Text &MemText() const { return memText_; }

    // Controls, by form name.
    QPlainTextEdit *GebText = nullptr;    // the whole text; the group being sent is selected
    QLineEdit *GebEdit = nullptr;         // the line being sent, growing character by character
    QToolButton *MemPlayBtn = nullptr;    // start and stop sending
    QToolButton *MemPausBtn = nullptr;    // pause and resume: stays down while paused
    QPushButton *MemClBtn = nullptr;      // close
    TUpDown *SPSpeed = nullptr;           // text speed -5 / +5
    QLabel *SPLabel = nullptr;            // the text speed; red while the pauses cannot be kept
    QLabel *Label1 = nullptr;             // "Speed"
    QLabel *RSpeedLb = nullptr;           // the real speed of the last group run
    QLabel *Label3 = nullptr;             // " Real "
    std::unique_ptr<PhaseTimer> MemTimer; // the delay before each character

  protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void done(int result) override;

  private:
    void BuildForm();
    void FillText();
    void StartSending();
    void SelectGroup(std::size_t offset);
    void ClearSelections();
    QString IdleCaption() const;
    QString SendingCaption() const;

    TAForm &main_;
    TrainerState &state_;
    std::vector<TextItem> items_; // what the run sent, in order
    Text memText_;                // MemText: the whole text shown in GebText
    std::size_t textPos_ = 0;     // TextPos: index of the next character to send
    std::size_t pauseMark_ = 0;   // PauseMark: the position saved by Pause; 0 means none
    bool selectPending_ = false;  // SelectPending: highlight the current group at the next tick
    bool sending_ = false;        // MemPlayBtn shows the sending caption
    int32_t textSpeed_ = 0;       // TextSpeed
    int32_t mainSpeed_ = 0;       // MainSpeed: the main window's speed, restored at close
};

} // namespace zorv

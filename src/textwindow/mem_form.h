// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text keying window: after a group run it shows the characters just sent in groups of five and
// keys them again at a speed of its own, highlighting the group being sent, with pause, resume and
// stop. It is a view of the run controller, which does the sending (text_sender.h); the window keeps
// only its own speed. Below the groups the learner types the copy and checks it
// (mem_form_copy.cpp): each character copied wrong or missed is marked in the groups, the share
// copied right is shown, and the check is handed on for the record. A learner who copies has the
// groups hidden until the check (HideBox, kept per user); otherwise they show from the start.
#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "record/copy_check.h"
#include "record/record_entries.h"
#include "stats/record_texts.h"
#include "training/run_view.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zorv {

class Announcer;

class ContentFolder;
class RunController;
class TUpDown;
struct TrainerState;
struct TranslatedKey;

// What the text window needs of the window that opens it: the run it views, the trainer state, the
// content folder and the key translation the main window answers with. The main window is one;
// the text window knows no more of it.
class TextWindowHost {
  public:
    virtual QWidget *HostWidget() = 0;
    virtual RunController &Run() = 0;
    virtual TrainerState &State() = 0;
    virtual const ContentFolder &Content() const = 0;
    virtual TranslatedKey ResolveTypedKey(const QKeyEvent &event) const = 0;
    // The per-user folder the course records are kept in, where the learner's choices go too.
    virtual std::filesystem::path SettingsFolder() const = 0;

  protected:
    ~TextWindowHost() = default;
};

class TMemForm : public QDialog, private TextView {
    Q_OBJECT
  public:
    explicit TMemForm(TextWindowHost &main);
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
    void CheckBtnClick();
    void HideBoxClick();
    // The interface texts of the window (the main window's ApplyLanguage asks for them).
    void ApplyLanguage();
    // Without sight and without a mouse (mem_form_access.cpp): what screen readers say, in the
    // course's language, the tab order and the shortcuts (F5 send or stop, F6 pause, F7 check the
    // copy, Ctrl+Up and Ctrl+Down the speed; Escape closes, as in every dialog).
    void SetUpAccess();
    void ApplyAccessTexts();

    int32_t TextSpeed() const { return textSpeed_; }
    // The groups show as dots: hiding is chosen and the copy not yet checked.
    bool GroupsHidden() const;
    // The last check as the window says it, empty before one: the result's two lines, and each
    // mark with its place. The one source of these texts for the eye and for a screen reader.
    Text CheckResult() const;
    std::vector<Text> CheckMarks() const;
    // What the groups' box describes to a screen reader: hidden, or the marks of the check.
    Text GroupsDescription() const;
    // Where the learner's choices are kept: beside the course records.
    std::filesystem::path PreferencesFile() const;
    // What stands for a hidden character.
    static constexpr char32_t HiddenChar = U'\u00B7';
    bool Sending() const;

    // Each check of a copy, as the record keeps it. The window does not know the run's key:
    // RunKey is 0, for the listener to tie the check to the run it wrote; WhenMs is the moment of
    // the check. One listener; a later call replaces it.
    void OnCopyChecked(std::function<void(const CopyCheckEntry &)> listener);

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
    QLabel *CopyLb = nullptr;             // "Your copy:", the label of CopyEdit
    QPlainTextEdit *CopyEdit = nullptr;   // the learner's copy of the groups, typed in
    QPushButton *CheckBtn = nullptr;      // "Check": aligns the copy with the groups shown
    QLabel *CheckLb = nullptr;            // the share copied right and the counts of the last check
    Announcer *CheckSaid = nullptr;       // the check's result and marks, told to a screen reader at once
    QCheckBox *HideBox = nullptr;         // "Hide the groups until Check": the learner copies

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void done(int result) override;

  private:
    void BuildForm();
    QString IdleCaption() const;
    QString SendingCaption() const;
    void ClearCopyCheck();
    void ShowCopyCheck();
    void ShowGroups();
    bool TypeCourseCharacter(const QKeyEvent &key);

    // TextView: what the run controller shows.
    void ShowText(const Text &text) override;
    void ShowRealSpeed(int speed) override;
    void ShowSending(bool sending) override;
    void ShowPause(bool enabled, bool down) override;
    void SelectGroup(std::size_t offset) override;
    void ClearSelections() override;
    void ShowLine(const Text &line) override;
    void ShowTooSlow(bool tooSlow) override;

    TextWindowHost &main_;
    RunController &run_;
    TrainerState &state_;
    Text shownText_;                       // the groups as ShowText gave them
    Text line_;                            // the line being sent, as ShowLine gave it
    Text notKept_;                         // why the hiding choice could not be saved, else empty
    RecordTexts recordTexts_;              // the captions of the copy check
    std::optional<CopyAlignment> checked_; // the last check of the copy, until the next run's text
    std::function<void(const CopyCheckEntry &)> copyChecked_;
    bool sending_ = false;  // MemPlayBtn shows the sending caption
    int32_t textSpeed_ = 0; // TextSpeed
    int32_t mainSpeed_ = 0; // MainSpeed: the main window's speed, restored at close
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window without sight and without a mouse: what a screen reader says for each control in
// the course's language, the Tab order, the shortcuts and their list, the status line that a run's
// announcements go to, and the menu item that has them said aloud. The window builds its controls,
// then hands over what this class reaches of it (Window); from then on the names are kept up to date.
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "content/access_texts.h"
#include "content/text.h"

class QAction;
class QCheckBox;
class QLabel;
class QMainWindow;
class QPushButton;
class QTimer;

namespace zorv {

class Announcer;
class MainMenus;
class ModeButtons;
class NavigationPanel;
class RunController;
class SoundPanel;
class Speech;
class TCheckBox;
struct RecordTexts;
struct TrainerState;

class WindowAccess {
  public:
    // The run's buttons and options, by form name.
    struct RunControls {
        QPushButton *StartBtn, *WeiterBtn, *RepBtn, *TestBtn;
        QCheckBox *TimeCB, *MerkCheckBox;
        TCheckBox *ActWinBox;
    };

    // What the access reaches of the window: the window itself (its menu bar, its actions, the
    // parent of its dialogs), the course and the run, and the controls it names, by the panels
    // that own them.
    class Window {
      public:
        virtual ~Window() = default;
        virtual QMainWindow &Widget() = 0;
        virtual TrainerState &State() = 0;
        virtual RunController &Run() = 0;
        virtual int Course() const = 0;
        // The folder of the learner's kept choices.
        virtual std::filesystem::path SettingsFolder() const = 0;
        virtual const RecordTexts &RecordCaptions() const = 0;
        // The screen reader texts were (re)loaded: the secondary windows take them.
        virtual void AccessTextsLoaded() = 0;
        virtual RunControls Controls() = 0;
        virtual SoundPanel &Sound() = 0;
        virtual NavigationPanel &Navigation() = 0;
        virtual ModeButtons &Modes() = 0;
        virtual MainMenus &Menus() = 0;
    };

    explicit WindowAccess(Window &window) : form_(window) {}

    // Names, Tab order, shortcuts, the status line and the voice item, once the controls exist.
    void SetUpAccess();
    // The names of the course's language, again after each language file.
    void ApplyAccessTexts();
    // The list of shortcuts, in a window of its own.
    void ShowShortcuts();
    // The keys of a shortcut as the list of shortcuts names them ("Ctrl+Up", "Strg+Pfeil nach oben").
    QString KeyText(const QKeySequence &keys) const;
    // What a run announces is told to a screen reader by the status line.
    void Announce(const Text &text);
    // The window came to the front: a text held for it is told.
    void WindowActivated();
    // The voice item: the announcements said aloud as well, or no longer. Once the kept choices
    // are used, the user's choice is kept among them (for every course, beside the records).
    void SpeakItemClick(bool on);
    // The user's kept choices from now on: a voice kept on is turned on now.
    void UseKeptChoices();
    // The voice the item turns on, made when first needed; tests put in one of their own.
    void SetVoiceFactory(std::function<std::unique_ptr<Speech>()> factory) {
        voiceFactory_ = std::move(factory);
    }
    // Another voice of the same kind, for a window of its own (the practice window's answers);
    // `speechless` is told once when it does not speak.
    std::unique_ptr<Speech> MakeVoice(std::function<void()> speechless);

    // the help menu's item that lists the keyboard shortcuts
    QAction *ShortcutsItem = nullptr;
    // the status line a screen reader speaks: what a run announces, nothing for the eye
    Announcer *RunStatus = nullptr;
    // the menu's check item that has the announcements said aloud as well
    QAction *SpeakItem = nullptr;
    // The voice when "Speak the results" is checked, for the results of the other windows; none otherwise.
    Speech *ResultsVoice() const { return SpeakItem && SpeakItem->isChecked() ? voice_.get() : nullptr; }

  private:
    // A shortcut of the window: its keys, what the list calls it, and what it does.
    struct Shortcut {
        QKeySequence keys;
        AccessKey action;
        std::function<void()> run;
    };
    // The keys of the window's shortcut for an action; none for an action without one.
    QKeySequence KeysOf(AccessKey action) const;
    // Hides the sound page and the tone-shape picture that the one in front covers.
    void ShowFrontPages();
    void NameSliders();
    void NameTestButton();

    // The voice does not speak: said once on the status line and in a box (at the end of a run
    // when it was found in one), and the item unchecked; the preference stays as the user set it.
    void TellSpeechless();

    void TellHeld();
    static constexpr int ActivatedSettleMs = 150; // after the window's activation reached the reader
    static constexpr int LongestHoldMs = 1500;    // a window that does not come to the front

    Window &form_;
    Text held_; // told once the window is in front
    QTimer *holdTimer_ = nullptr;
    // the context of the watch on the focus: it ends with this object, before the window's controls
    QObject focusWatch_;
    std::vector<Shortcut> shortcuts_;
    bool keptChoices_ = false; // the voice item is kept in the user's choices
    bool keepChoice_ = true; // a change of the item is the user's, to be kept
    std::function<std::unique_ptr<Speech>()> voiceFactory_;
    std::unique_ptr<Speech> voice_;
};

} // namespace zorv

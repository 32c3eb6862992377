// SPDX-License-Identifier: GPL-3.0-or-later
// The main window without sight and without a mouse: what a screen reader says for each control,
// in the course's language; which controls the Tab key reaches, in the order of the window; and the
// shortcuts, which use only function keys and Ctrl combinations, since letters, digits and signs
// are answers.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>
#include <QGuiApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "content/access_texts.h"
#include "content/code_page.h"
#include "content/courses.h"
#include "content/keyboards.h"
#include "shell/accessible.h"
#include "shell/announcer.h"
#include "shell/controls.h"
#include "shell/key_text.h"
#include "shell/mbutton.h"
#include "shell/qt_text.h"
#include "shell/reading_page.h"
#include "training/accessible_names.h"
#include "training/run_controller.h"
#include "training/trainer_state.h"
#include "stats/record_texts.h"
#include "mainwindow/main_menus.h"
#include "mainwindow/mode_buttons.h"
#include "mainwindow/navigation_panel.h"
#include "mainwindow/sound_panel.h"
#include "mainwindow/voice.h"
#include "content/user_settings.h"
#include "shell/message_box.h"
#include "mainwindow/window_access.h"

#include "content/program_texts.h"
#include "textwindow/text_window_keys.h"

namespace zorv {
namespace {

using K = AccessKey;

const auto Q = ToQString;

// The character a button stands for: its own, else the key's place on the keyboard (a key of
// the procedure signs shows a picture and no caption), else its caption.
Text CharacterOf(const TMButton &b, const TrainerState &s) {
    if (!b.Char.empty())
        return b.Char;
    const QString name = b.objectName();
    if (name.startsWith("KeyButton")) {
        const int index = name.mid(9).toInt() - 1;
        if (index >= 0 && static_cast<std::size_t>(index) < s.KeyboardChars.size())
            return s.KeyboardChars.substr(static_cast<std::size_t>(index), 1);
    }
    return b.text().toStdU32String();
}

// A character button says its character and, in the course of the stored keyboard, the mnemonic
// word the course teaches with it.
QString CharacterButtonName(const TMButton &b) {
    auto *form = dynamic_cast<WindowAccess::Window *>(b.window());
    if (!form)
        return Q(b.ShownName.empty() ? b.Char : b.ShownName);
    const TrainerState &s = form->State();
    const Text character = CharacterOf(b, s);
    Text word;
    const int p = character.size() == 1 ? Pos(character[0], s.Alphabet) : 0;
    if (s.KeyboardNo == s.Saved[SavedKeyboard] && p >= 1 && p <= static_cast<int>(AlphabetCapacity))
        word = Cut(s.MnemonicWords[static_cast<std::size_t>(p)], MnemonicCapacity);
    return Q(CharacterName(s.Access, character, word));
}

} // namespace

void WindowAccess::SetUpAccess() {
    WindowAccess::Window &w = form_;
    const TrainerState &s = w.State();
    const AccessibleTexts &t = s.Access;
    TMButton::SetAccessibleNamer(CharacterButtonName);

    // Spin controls: the value is part of the name, worked out when it is asked; the arrows say
    // which way they go.
    struct Spin {
        TUpDown *control;
        std::function<Text()> name;
        K up, down;
        std::function<double()> value;
    };
    const std::vector<Spin> spins = {
        {w.Navigation().LektAD, [&s, &t] { return Fill(t[K::Lesson], Number(s.LessonNo)); }, K::LessonUp, K::LessonDown,
         [&s] { return s.LessonNo; }},
        {w.Navigation().UebAD,
         [&s, &t] {
             const Text title = s.ExerciseNo >= 1 && s.ExerciseNo <= 4 ? s.LabelTexts[s.ExerciseNo] : Text{};
             return Fill(t[K::Exercise], Number(s.ExerciseNo), title);
         },
         K::ExerciseUp, K::ExerciseDown, [&s] { return s.ExerciseNo; }},
        {w.Navigation().GroupAD, [&s, &t] { return GroupsName(t, s.GroupCount); }, K::GroupsUp, K::GroupsDown,
         [&s] { return s.GroupCount; }},
        {w.Sound().SpeedSB, [&t] { return Fill(t[K::Speed], Number(Engine().Speed)); }, K::SpeedUp, K::SpeedDown,
         [] { return Engine().Speed; }},
        {w.Sound().VerhaltSB, [&t] { return Fill(t[K::Ratio], DecimalText(t, Engine().DashRatio)); }, K::RatioUp,
         K::RatioDown, [] { return Engine().DashRatio / 10.0; }},
        {w.Sound().AbstSB, [&t] { return Fill(t[K::Spacing], DecimalText(t, Engine().Spacing)); }, K::SpacingUp,
         K::SpacingDown, [] { return Engine().Spacing / 10.0; }},
        {w.Sound().Scroller1,
         [&w, &t] {
             return Fill(t[K::SoundPage], w.Sound().Scroller1->Position() == 0 ? t[K::SpeedPage] : t[K::TonePage]);
         },
         K::ShowTonePage, K::ShowSpeedPage, [&w] { return w.Sound().Scroller1->Position(); }},
    };
    for (const Spin &spin : spins) {
        TUpDown *control = spin.control;
        AccessibleFacts facts;
        facts.role = QAccessible::SpinBox;
        facts.name = [name = spin.name] { return Q(name()); };
        facts.description = [&t] { return Q(t[K::SpinDesc]); };
        facts.increase = [control] { control->UpButton()->click(); };
        facts.decrease = [control] { control->DownButton()->click(); };
        facts.value = spin.value;
        SetAccessibleFacts(control, std::move(facts));
        for (auto [arrow, text] :
             {std::pair{control->UpButton(), spin.up}, std::pair{control->DownButton(), spin.down}}) {
            AccessibleFacts arrowFacts;
            arrowFacts.name = [&t, text] { return Q(t[text]); };
            arrowFacts.press = [arrow] { arrow->click(); };
            SetAccessibleFacts(arrow, std::move(arrowFacts));
        }
    }

    // The tone shape: the picture in front is the control, the one behind is hidden. A click
    // brings the other picture to the front and the focus goes with it.
    for (TImage *shape : {w.Sound().Image1, w.Sound().Image2}) {
        AccessibleFacts facts;
        facts.role = QAccessible::Button;
        facts.name = [&t] { return Q(Fill(t[K::ToneShape], Engine().SineMode ? t[K::Sine] : t[K::Square])); };
        facts.press = [shape] { emit shape->Click(); };
        SetAccessibleFacts(shape, std::move(facts));
        shape->setFocusPolicy(Qt::TabFocus);
        QObject::connect(shape, &TImage::Click, &w.Widget(), [this] { ShowFrontPages(); });
    }
    // Only the sound page in front can be reached.
    QObject::connect(w.Sound().Scroller1, &TScroller::Click, &w.Widget(), [this, &w] {
        ShowFrontPages();
        AccessibleValueChanged(w.Sound().Scroller1);
    });
    ShowFrontPages();

    // Sliders keep the toolkit's own interface (role and value); their names follow the value.
    QObject::connect(w.Sound().TnBar, &QSlider::valueChanged, &w.Widget(), [this] { NameSliders(); });
    QObject::connect(w.Sound().FrontBar, &QSlider::valueChanged, &w.Widget(), [this] { NameSliders(); });
    QObject::connect(w.Controls().TestBtn, &QPushButton::clicked, &w.Widget(), [this] { NameTestButton(); });

    // Tab follows the window: course position, mode, the run buttons, then the sound panel.
    // Radio buttons are one stop per group (the checked one); hidden and disabled controls are
    // passed over.
    const NavigationPanel &nav = w.Navigation();
    const SoundPanel &sound = w.Sound();
    std::vector<QWidget *> order = {nav.BRB, nav.ZiffRB, nav.ZeichRB, nav.AllRB, nav.LektAD, nav.UebAD, nav.GroupAD};
    for (QRadioButton *mode : w.Modes().Buttons())
        order.push_back(mode);
    order.insert(order.end(), {w.Controls().MerkCheckBox, w.Controls().StartBtn, w.Controls().WeiterBtn, w.Controls().RepBtn, w.Controls().TimeCB, w.Controls().ActWinBox,
                               sound.Scroller1, sound.SpeedSB, sound.VerhaltSB, sound.AbstSB, sound.TnBar,
                               sound.FrontBar, sound.Image2, sound.Image1, w.Controls().TestBtn});
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    w.Controls().StartBtn->setFocus();
    // A control that is disabled or hidden while it has the focus (the course position during a
    // run, "Weiter" once taken, "Repeat" once used) hands it to Start/Stop, what the learner needs
    // next, rather than to whatever follows it in the Tab order.
    // The move waits for the toolkit's own to end: made inside it, the toolkit would tell a screen
    // reader of its own choice after this one, and the screen reader would follow that.
    QObject::connect(qApp, &QApplication::focusChanged, &focusWatch_, [this, &w](QWidget *old, QWidget *now) {
        if (!old || old == w.Controls().StartBtn || old->window() != &w.Widget() || (old->isEnabled() && old->isVisible()))
            return;
        QMetaObject::invokeMethod(
            &focusWatch_,
            [&w, chosen = QPointer<QWidget>(now)] {
                // Unless the focus went on elsewhere meanwhile.
                if (QApplication::focusWidget() == chosen && w.Controls().StartBtn->isEnabled() && w.Controls().StartBtn->isVisible())
                    w.Controls().StartBtn->setFocus();
            },
            Qt::QueuedConnection);
    });

    // Shortcuts: function keys and Ctrl combinations only. Each does what a click on its control
    // does, and only when that control could be clicked.
    auto clickIfUsable = [](QAbstractButton *button) {
        if (button->isVisible() && button->isEnabled())
            button->click();
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    shortcuts_ = {
        {QKeySequence(Qt::Key_F5), K::StartDesc, [&w, clickIfUsable] { clickIfUsable(w.Controls().StartBtn); }},
        {QKeySequence(Qt::Key_F6), K::Repeat, [&w, clickIfUsable] { clickIfUsable(w.Controls().RepBtn); }},
        {QKeySequence(Qt::Key_F7), K::Test, [&w, clickIfUsable] { clickIfUsable(w.Controls().TestBtn); }},
        {QKeySequence(Qt::Key_F8), K::WeiterDesc, [&w, clickIfUsable] { clickIfUsable(w.Controls().WeiterBtn); }},
        {QKeySequence(ctrl | Qt::Key_Up), K::LessonUp,
         [&w, clickIfUsable] { clickIfUsable(w.Navigation().LektAD->UpButton()); }},
        {QKeySequence(ctrl | Qt::Key_Down), K::LessonDown,
         [&w, clickIfUsable] { clickIfUsable(w.Navigation().LektAD->DownButton()); }},
        {QKeySequence(ctrl | Qt::Key_Right), K::ExerciseUp,
         [&w, clickIfUsable] { clickIfUsable(w.Navigation().UebAD->UpButton()); }},
        {QKeySequence(ctrl | Qt::Key_Left), K::ExerciseDown,
         [&w, clickIfUsable] { clickIfUsable(w.Navigation().UebAD->DownButton()); }},
        {QKeySequence(ctrl | Qt::Key_PageUp), K::GroupsUp,
         [&w, clickIfUsable] { clickIfUsable(w.Navigation().GroupAD->UpButton()); }},
        {QKeySequence(ctrl | Qt::Key_PageDown), K::GroupsDown,
         [&w, clickIfUsable] { clickIfUsable(w.Navigation().GroupAD->DownButton()); }},
        {QKeySequence(ctrl | Qt::ShiftModifier | Qt::Key_Up), K::SpeedUp,
         [&w, clickIfUsable] { clickIfUsable(w.Sound().SpeedSB->UpButton()); }},
        {QKeySequence(ctrl | Qt::ShiftModifier | Qt::Key_Down), K::SpeedDown,
         [&w, clickIfUsable] { clickIfUsable(w.Sound().SpeedSB->DownButton()); }},
        {QKeySequence(Qt::Key_F10), K::MenuAction,
         [&w] { w.Widget().menuBar()->setActiveAction(w.Menus().MMenu->menuAction()); }},
    };
    for (const Shortcut &shortcut : shortcuts_) {
        auto *action = new QAction(&w.Widget());
        action->setShortcut(shortcut.keys);
        QObject::connect(action, &QAction::triggered, &w.Widget(), shortcut.run);
        w.Widget().addAction(action);
    }
    w.Menus().Contence1->setShortcut(QKeySequence(Qt::Key_F1));
    w.Menus().MExit->setShortcut(QKeySequence(ctrl | Qt::Key_Q));
    ShortcutsItem = new QAction(Q(t[K::Shortcuts]), &w.Widget());
    ShortcutsItem->setObjectName("ShortcutsItem");
    ShortcutsItem->setShortcut(QKeySequence(Qt::ShiftModifier | Qt::Key_F1));
    w.Menus().Hilfe1->insertAction(w.Menus().Hilfe1->actions().value(1), ShortcutsItem);
    QObject::connect(ShortcutsItem, &QAction::triggered, &w.Widget(), [this] { ShowShortcuts(); });

    // The status line: nothing for the eye (what it says, the window shows elsewhere), a
    // notification a screen reader speaks each time, wherever the focus is.
    RunStatus = new Announcer(w.Widget().centralWidget());
    RunStatus->setObjectName("RunStatus");
    SpeakItem = new QAction(Q(t[K::SpeakResults]), &w.Widget());
    SpeakItem->setObjectName("SpeakItem");
    SpeakItem->setCheckable(true);
    w.Menus().MMenu->insertAction(w.Menus().MExit, SpeakItem);
    QObject::connect(SpeakItem, &QAction::toggled, &w.Widget(), [this](bool on) { SpeakItemClick(on); });
    ApplyAccessTexts();
}

void WindowAccess::Announce(const Text &text) {
    // On a desktop, a text told while the window is not in front (the text window has just closed
    // over it) waits until it is, a moment at most: the screen reader reads a window coming to the
    // front from its beginning, and that would cut the text off.
    if (!held_.empty() || (form_.Widget().isVisible() && !form_.Widget().isActiveWindow() &&
                           QGuiApplication::platformName() == QLatin1String("xcb"))) {
        held_ = Joined(held_, text);
        if (!holdTimer_) {
            holdTimer_ = new QTimer(&form_.Widget());
            holdTimer_->setSingleShot(true);
            QObject::connect(holdTimer_, &QTimer::timeout, &form_.Widget(), [this] { TellHeld(); });
        }
        if (!holdTimer_->isActive())
            holdTimer_->start(form_.Widget().isActiveWindow() ? ActivatedSettleMs : LongestHoldMs);
        return;
    }
    RunStatus->Say(Q(text));
}

void WindowAccess::WindowActivated() {
    // The screen reader has the window in front: the text after what it says of it.
    if (holdTimer_ && holdTimer_->isActive())
        holdTimer_->start(ActivatedSettleMs);
}

void WindowAccess::TellHeld() {
    const Text text = std::exchange(held_, Text{});
    RunStatus->Say(Q(text));
}

void WindowAccess::SpeakItemClick(bool on) {
    if (keepChoice_ && keptChoices_) {
        const std::filesystem::path file = form_.SettingsFolder() / UserSettingsFileName;
        UserSettings settings = ReadUserSettings(file);
        settings.SetFlag(SpeakResultsSetting, on);
        if (const std::string error = WriteUserSettings(file, settings); !error.empty())
            ShowMessage(QString::fromStdString(error), &form_.Widget());
    }
    if (!on) {
        form_.Run().SetSpeech(nullptr);
        return;
    }
    if (!voice_) {
        if (voiceFactory_) {
            voice_ = voiceFactory_();
        } else {
            voice_ = std::make_unique<Voice>(QLocale(CourseOf(form_.Course()).voiceLocale),
                                             [this] { TellSpeechless(); });
        }
    }
    // Turned on by the user between runs, the voice says its item: the learner hears it works,
    // and a voice that does not is found now, not in the middle of the next drill.
    if (keepChoice_ && form_.Run().Phase() == RunPhase::Idle)
        voice_->Say(SpeakItem->text().toStdU32String());
    form_.Run().SetSpeech(voice_.get());
}

std::unique_ptr<Speech> WindowAccess::MakeVoice(std::function<void()> speechless) {
    if (voiceFactory_)
        return voiceFactory_();
    return std::make_unique<Voice>(QLocale(CourseOf(form_.Course()).voiceLocale), std::move(speechless));
}

void WindowAccess::UseKeptChoices() {
    keptChoices_ = true;
    if (ReadUserSettings(form_.SettingsFolder() / UserSettingsFileName).Flag(SpeakResultsSetting, false) &&
        !SpeakItem->isChecked()) {
        keepChoice_ = false;
        SpeakItem->setChecked(true);
        keepChoice_ = true;
    }
}

void WindowAccess::TellSpeechless() {
    if (!SpeakItem->isChecked())
        return;
    keepChoice_ = false;
    SpeakItem->setChecked(false);
    keepChoice_ = true;
    const QString text = Q(form_.State().Access[K::NoVoice]);
    RunStatus->Say(text);
    if (form_.Run().Phase() == RunPhase::Idle) {
        ShowMessage(text, &form_.Widget());
        return;
    }
    // A box now would take the keys that answer the drill: it waits for the end of the run.
    auto *wait = new QTimer(&form_.Widget());
    QObject::connect(wait, &QTimer::timeout, &form_.Widget(), [this, wait, text] {
        if (form_.Run().Phase() != RunPhase::Idle)
            return;
        wait->deleteLater();
        ShowMessage(text, &form_.Widget());
    });
    wait->start(250);
}

void WindowAccess::ShowFrontPages() {
    WindowAccess::Window &w = form_;
    w.Sound().SpPanel->setVisible(w.Sound().Scroller1->Position() == 0);
    w.Sound().TonPanel->setVisible(w.Sound().Scroller1->Position() == 1);
    TImage *front = Engine().SineMode ? w.Sound().Image1 : w.Sound().Image2;
    TImage *back = front == w.Sound().Image1 ? w.Sound().Image2 : w.Sound().Image1;
    front->show();
    if (back->hasFocus())
        front->setFocus();
    back->hide();
    AccessibleNameChanged(front);
}

void WindowAccess::NameSliders() {
    WindowAccess::Window &w = form_;
    const AccessibleTexts &t = w.State().Access;
    w.Sound().TnBar->setAccessibleName(Q(Fill(t[K::Tone], Number(PitchHz(w.Sound().TnBar->value())))));
    w.Sound().FrontBar->setAccessibleName(Q(AttackName(t, 13 - w.Sound().FrontBar->value())));
}

void WindowAccess::NameTestButton() {
    WindowAccess::Window &w = form_;
    const AccessibleTexts &t = w.State().Access;
    w.Controls().TestBtn->setAccessibleName(WithKeyText(Q(t[form_.Run().TestRunning() ? K::TestStop : K::Test]), KeysOf(K::Test), t));
}

QString WindowAccess::KeyText(const QKeySequence &keys) const { return zorv::KeyText(keys, form_.State().Access); }

QKeySequence WindowAccess::KeysOf(AccessKey action) const {
    for (const Shortcut &shortcut : shortcuts_)
        if (shortcut.action == action)
            return shortcut.keys;
    return {};
}

void WindowAccess::ApplyAccessTexts() {
    WindowAccess::Window &w = form_;
    const AccessibleTexts &t = w.State().Access;
    auto withKey = [this, &t](AccessKey action) { return WithKeyText(Q(t[action]), KeysOf(action), t); };
    w.Controls().StartBtn->setAccessibleDescription(withKey(K::StartDesc));
    w.Controls().WeiterBtn->setAccessibleDescription(withKey(K::WeiterDesc));
    w.Controls().RepBtn->setAccessibleName(withKey(K::Repeat));
    w.Controls().TimeCB->setAccessibleName(Q(t[K::Timer]));
    w.Controls().ActWinBox->setAccessibleName(Q(t[K::Active]));
    w.Modes().ApplyAccessTexts(t, w.RecordCaptions());
    for (QRadioButton *set : {w.Navigation().BRB, w.Navigation().ZiffRB, w.Navigation().ZeichRB, w.Navigation().AllRB})
        set->setAccessibleDescription(Q(t[K::CharSetDesc]));
    w.Controls().MerkCheckBox->setAccessibleDescription(Q(t[K::MnemonicsDesc]));
    // The mode icons say what the learner does now, as the pictures show it.
    w.Navigation().HorIm->setAccessibleName(Q(t[K::ModeListen]));
    w.Navigation().SprechIm->setAccessibleName(Q(t[K::ModeSay]));
    w.Navigation().MouseIm->setAccessibleName(Q(t[K::ModeClick]));
    w.Navigation().SchreibIm->setAccessibleName(Q(t[K::ModeWrite]));
    ShortcutsItem->setText(Q(t[K::Shortcuts]));
    SpeakItem->setText(Q(t[K::SpeakResults]));
    NameSliders();
    NameTestButton();
    w.AccessTextsLoaded();
    for (TUpDown *control : w.Widget().findChildren<TUpDown *>())
        AccessibleNameChanged(control);
}

void WindowAccess::ShowShortcuts() {
    WindowAccess::Window &w = form_;
    const AccessibleTexts &t = w.State().Access;
    QString list;
    auto row = [&list](const QString &keys, const Text &what) { list += keys + " \u2013 " + Q(what) + "\n"; };
    row(KeyText(w.Menus().Contence1->shortcut()), t[K::HelpAction]);
    row(KeyText(ShortcutsItem->shortcut()), t[K::Shortcuts]);
    for (const Shortcut &shortcut : shortcuts_)
        row(KeyText(shortcut.keys), t[shortcut.action]);
    row(KeyText(w.Menus().MStats->shortcut()), w.RecordCaptions()[RecordText::Title]);
    // The items' captions without the dots that say a dialog follows.
    auto item = [&w](RecordText caption) {
        Text text = w.RecordCaptions()[caption];
        while (!text.empty() && (text.back() == U'\u2026' || text.back() == U'.'))
            text.pop_back();
        return text;
    };
    row(KeyText(w.Menus().MExportRecord->shortcut()), item(RecordText::ExportRecordItem));
    row(KeyText(w.Menus().MImportRecord->shortcut()), item(RecordText::ImportRecordItem));
    row(KeyText(w.Menus().MExportAudio->shortcut()), Utf8Decode(Say(ProgramText::ExportTitle)));
    row(KeyText(w.Menus().MBand->shortcut()), t[K::BandWindow]);
    row(KeyText(w.Menus().MSending->shortcut()), Utf8Decode(Say(ProgramText::SendingTitle)));
    row(KeyText(w.Menus().MPractice->shortcut()), t[K::PracticeWindow]);
    row(KeyText(w.Menus().MExit->shortcut()),
        w.State().MenuTexts[2].empty() ? Text(U"Exit") : w.State().MenuTexts[2]);
    row(Q(t[K::KeyTab]) + ", " + Q(t[K::KeyShift]) + "+" + Q(t[K::KeyTab]), t[K::NextControl]);
    row(Q(t[K::KeyArrows]), t[K::SpinDesc]);
    row(Q(t[K::KeyEscape]), t[K::CloseWindow]);
    list += Q(t[K::AnswerKeys]) + "\n\n" + Q(t[K::TextWindow]) + "\n";
    for (const TextWindowKey &key : TextWindowKeys())
        row(KeyText(key.keys), t[key.action]);

    QDialog dialog(&w.Widget());
    dialog.setObjectName("ShortcutsWindow");
    dialog.setWindowTitle(Q(t[K::Shortcuts]));
    QTextEdit *text = MakeReadingPage(&dialog, Q(t[K::Shortcuts]));
    text->setObjectName("ShortcutsList");
    text->setPlainText(list);
    ToStartOfPage(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    if (QPushButton *close = buttons->button(QDialogButtonBox::Close);
        close && !w.State().TextFormTexts[1].empty())
        close->setText(Q(w.State().TextFormTexts[1]));
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog.resize(560, 460);
    text->setFocus();
    dialog.exec();
}

} // namespace zorv

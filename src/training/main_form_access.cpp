// SPDX-License-Identifier: GPL-3.0-or-later
// The main window without sight and without a mouse: what a screen reader says for each control,
// in the course's language; which controls the Tab key reaches, in the order of the window; and the
// shortcuts, which use only function keys and Ctrl combinations, since letters, digits and signs
// are answers.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "content/access_texts.h"
#include "content/code_page.h"
#include "content/keyboards.h"
#include "shell/about_box.h"
#include "shell/accessible.h"
#include "shell/controls.h"
#include "shell/mbutton.h"
#include "shell/qt_text.h"
#include "training/accessible_names.h"
#include "training/main_form.h"
#include "training/voice.h"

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
    auto *form = qobject_cast<TAForm *>(b.window());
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

void TAForm::SetUpAccess() {
    const TrainerState &s = state_;
    const AccessibleTexts &t = s.Access;
    TMButton::SetAccessibleNamer(CharacterButtonName);

    // Spin controls: the value is part of the name, worked out when it is asked; the arrows say
    // which way they go.
    struct Spin {
        TUpDown *control;
        std::function<Text()> name;
        K up, down;
    };
    const std::vector<Spin> spins = {
        {LektAD, [&s, &t] { return Fill(t[K::Lesson], Number(s.LessonNo)); }, K::LessonUp, K::LessonDown},
        {UebAD,
         [&s, &t] {
             const Text title = s.ExerciseNo >= 1 && s.ExerciseNo <= 4 ? s.LabelTexts[s.ExerciseNo] : Text{};
             return Fill(t[K::Exercise], Number(s.ExerciseNo), title);
         },
         K::ExerciseUp, K::ExerciseDown},
        {GroupAD, [&s, &t] { return GroupsName(t, s.GroupCount); }, K::GroupsUp, K::GroupsDown},
        {SpeedSB, [&t] { return Fill(t[K::Speed], Number(Engine().Speed)); }, K::SpeedUp, K::SpeedDown},
        {VerhaltSB, [&t] { return Fill(t[K::Ratio], DecimalText(t, Engine().DashRatio)); }, K::RatioUp,
         K::RatioDown},
        {AbstSB, [&t] { return Fill(t[K::Spacing], DecimalText(t, Engine().Spacing)); }, K::SpacingUp,
         K::SpacingDown},
        {Scroller1,
         [this, &t] {
             return Fill(t[K::SoundPage], Scroller1->Position() == 0 ? t[K::SpeedPage] : t[K::TonePage]);
         },
         K::ShowTonePage, K::ShowSpeedPage},
    };
    for (const Spin &spin : spins) {
        TUpDown *control = spin.control;
        AccessibleFacts facts;
        facts.role = QAccessible::SpinBox;
        facts.name = [name = spin.name] { return Q(name()); };
        facts.description = [&t] { return Q(t[K::SpinDesc]); };
        facts.increase = [control] { control->UpButton()->click(); };
        facts.decrease = [control] { control->DownButton()->click(); };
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
    for (TImage *shape : {Image1, Image2}) {
        AccessibleFacts facts;
        facts.role = QAccessible::Button;
        facts.name = [&t] { return Q(Fill(t[K::ToneShape], Engine().SineMode ? t[K::Sine] : t[K::Square])); };
        facts.press = [shape] { emit shape->Click(); };
        SetAccessibleFacts(shape, std::move(facts));
        shape->setFocusPolicy(Qt::TabFocus);
        connect(shape, &TImage::Click, this, [this] { ShowFrontPages(); });
    }
    // Only the sound page in front can be reached.
    connect(Scroller1, &TScroller::Click, this, [this] {
        ShowFrontPages();
        AccessibleNameChanged(Scroller1);
    });
    ShowFrontPages();

    // Sliders keep the toolkit's own interface (role and value); their names follow the value.
    connect(TnBar, &QSlider::valueChanged, this, [this] { NameSliders(); });
    connect(FrontBar, &QSlider::valueChanged, this, [this] { NameSliders(); });
    connect(TestBtn, &QPushButton::clicked, this, [this] { NameTestButton(); });

    // Tab follows the window: course position, mode, the run buttons, then the sound panel.
    // Radio buttons are one stop per group (the checked one); hidden and disabled controls are
    // passed over.
    const std::vector<QWidget *> order = {
        BRB,       ZiffRB,   ZeichRB,      AllRB,    LektAD,    UebAD,  GroupAD, NormalRB,  DoopRB,
        OnlyRB,    WeakRB,   MerkCheckBox, StartBtn, WeiterBtn, RepBtn, TimeCB,  ActWinBox, Scroller1,
        SpeedSB,   VerhaltSB, AbstSB,      TnBar,    FrontBar,  Image2, Image1,  TestBtn};
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    StartBtn->setFocus();

    // Shortcuts: function keys and Ctrl combinations only. Each does what a click on its control
    // does, and only when that control could be clicked.
    auto clickIfUsable = [](QAbstractButton *button) {
        if (button->isVisible() && button->isEnabled())
            button->click();
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    shortcuts_ = {
        {QKeySequence(Qt::Key_F5), K::StartDesc, [=, this] { clickIfUsable(StartBtn); }},
        {QKeySequence(Qt::Key_F6), K::Repeat, [=, this] { clickIfUsable(RepBtn); }},
        {QKeySequence(Qt::Key_F7), K::Test, [=, this] { clickIfUsable(TestBtn); }},
        {QKeySequence(Qt::Key_F8), K::WeiterDesc, [=, this] { clickIfUsable(WeiterBtn); }},
        {QKeySequence(ctrl | Qt::Key_Up), K::LessonUp, [=, this] { clickIfUsable(LektAD->UpButton()); }},
        {QKeySequence(ctrl | Qt::Key_Down), K::LessonDown,
         [=, this] { clickIfUsable(LektAD->DownButton()); }},
        {QKeySequence(ctrl | Qt::Key_Right), K::ExerciseUp, [=, this] { clickIfUsable(UebAD->UpButton()); }},
        {QKeySequence(ctrl | Qt::Key_Left), K::ExerciseDown,
         [=, this] { clickIfUsable(UebAD->DownButton()); }},
        {QKeySequence(ctrl | Qt::Key_PageUp), K::GroupsUp, [=, this] { clickIfUsable(GroupAD->UpButton()); }},
        {QKeySequence(ctrl | Qt::Key_PageDown), K::GroupsDown,
         [=, this] { clickIfUsable(GroupAD->DownButton()); }},
        {QKeySequence(ctrl | Qt::ShiftModifier | Qt::Key_Up), K::SpeedUp,
         [=, this] { clickIfUsable(SpeedSB->UpButton()); }},
        {QKeySequence(ctrl | Qt::ShiftModifier | Qt::Key_Down), K::SpeedDown,
         [=, this] { clickIfUsable(SpeedSB->DownButton()); }},
        {QKeySequence(Qt::Key_F10), K::MenuAction,
         [this] { menuBar()->setActiveAction(MMenu->menuAction()); }},
    };
    for (const Shortcut &shortcut : shortcuts_) {
        auto *action = new QAction(this);
        action->setShortcut(shortcut.keys);
        connect(action, &QAction::triggered, this, shortcut.run);
        addAction(action);
    }
    Contence1->setShortcut(QKeySequence(Qt::Key_F1));
    MExit->setShortcut(QKeySequence(ctrl | Qt::Key_Q));
    ShortcutsItem = new QAction(Q(t[K::Shortcuts]), this);
    ShortcutsItem->setObjectName("ShortcutsItem");
    ShortcutsItem->setShortcut(QKeySequence(Qt::ShiftModifier | Qt::Key_F1));
    Hilfe1->insertAction(Hilfe1->actions().value(1), ShortcutsItem);
    connect(ShortcutsItem, &QAction::triggered, this, &TAForm::ShowShortcuts);

    // The status line: nothing for the eye (what it says, the window shows elsewhere), a name for
    // a screen reader, which hears each change.
    RunStatus = new QLabel(centralWidget());
    RunStatus->setObjectName("RunStatus");
    RunStatus->setGeometry(0, 0, 1, 1);
    AccessibleFacts status;
    status.role = QAccessible::StatusBar;
    status.description = [&t] { return Q(t[K::RunStatus]); };
    SetAccessibleFacts(RunStatus, std::move(status));
    RunStatus->show();
    SpeakItem = new QAction(Q(t[K::SpeakResults]), this);
    SpeakItem->setObjectName("SpeakItem");
    SpeakItem->setCheckable(true);
    MMenu->insertAction(MExit, SpeakItem);
    connect(SpeakItem, &QAction::toggled, this, &TAForm::SpeakItemClick);
    ApplyAccessTexts();
}

void TAForm::Announce(const Text &text) {
    // Only the name changes, never the label's text: the toolkit then raises one event for it,
    // even when the same text is announced twice in a row.
    RunStatus->setAccessibleName(Q(text));
}

void TAForm::SpeakItemClick(bool on) {
    if (!on) {
        run_->SetSpeech(nullptr);
        return;
    }
    if (!voice_) {
        if (voiceFactory_) {
            voice_ = voiceFactory_();
        } else {
            static constexpr std::array<QLocale::Language, 5> languages = {
                QLocale::English, QLocale::English, QLocale::German, QLocale::Russian, QLocale::Turkish};
            const auto course = static_cast<std::size_t>(course_);
            voice_ = std::make_unique<Voice>(QLocale(course < languages.size() ? languages[course] : QLocale::English));
        }
    }
    run_->SetSpeech(voice_.get());
}

void TAForm::ReadAccessTexts(const std::string &languageFile) {
    AccessibleTextsRead read =
        ReadAccessibleTexts(content_, languageFile, CodePageOfKeyboard(state_.KeyboardNo));
    if (!read.ok())
        return; // the language file's own reading has told what is wrong with it
    for (const std::string &warning : read.warnings)
        ReportContent(warning);
    state_.Access = read.texts;
}

void TAForm::ShowFrontPages() {
    SpPanel->setVisible(Scroller1->Position() == 0);
    TonPanel->setVisible(Scroller1->Position() == 1);
    TImage *front = Engine().SineMode ? Image1 : Image2;
    TImage *back = front == Image1 ? Image2 : Image1;
    front->show();
    if (back->hasFocus())
        front->setFocus();
    back->hide();
    AccessibleNameChanged(front);
}

void TAForm::NameSliders() {
    const AccessibleTexts &t = state_.Access;
    TnBar->setAccessibleName(Q(Fill(t[K::Tone], Number(PitchHz(TnBar->value())))));
    FrontBar->setAccessibleName(Q(AttackName(t, 13 - FrontBar->value())));
}

void TAForm::NameTestButton() {
    const AccessibleTexts &t = state_.Access;
    TestBtn->setAccessibleName(Q(t[run_->TestRunning() ? K::TestStop : K::Test]) + " (F7)");
}

QString TAForm::KeyText(const QKeySequence &keys) const {
    const AccessibleTexts &t = state_.Access;
    const QKeyCombination combination = keys[0];
    QString text;
    if (combination.keyboardModifiers() & Qt::ControlModifier)
        text += Q(t[K::KeyCtrl]) + "+";
    if (combination.keyboardModifiers() & Qt::ShiftModifier)
        text += Q(t[K::KeyShift]) + "+";
    switch (combination.key()) {
    case Qt::Key_Up:
        return text + Q(t[K::KeyUp]);
    case Qt::Key_Down:
        return text + Q(t[K::KeyDown]);
    case Qt::Key_Left:
        return text + Q(t[K::KeyLeft]);
    case Qt::Key_Right:
        return text + Q(t[K::KeyRight]);
    case Qt::Key_PageUp:
        return text + Q(t[K::KeyPageUp]);
    case Qt::Key_PageDown:
        return text + Q(t[K::KeyPageDown]);
    default:
        return text + QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    }
}

void TAForm::ApplyAccessTexts() {
    const AccessibleTexts &t = state_.Access;
    auto withKey = [](const Text &text, const QString &key) { return Q(text) + " (" + key + ")"; };
    StartBtn->setAccessibleDescription(withKey(t[K::StartDesc], "F5"));
    WeiterBtn->setAccessibleDescription(withKey(t[K::WeiterDesc], "F8"));
    RepBtn->setAccessibleName(withKey(t[K::Repeat], "F6"));
    TimeCB->setAccessibleName(Q(t[K::Timer]));
    ActWinBox->setAccessibleName(Q(t[K::Active]));
    NormalRB->setAccessibleName(Q(t[K::Normal]));
    DoopRB->setAccessibleName(Q(t[K::Double]));
    OnlyRB->setAccessibleName(Q(t[K::Only]));
    WeakRB->setAccessibleName(Q(recordTexts_[RecordText::WeakestMode]));
    for (QRadioButton *mode : {NormalRB, DoopRB, OnlyRB, WeakRB})
        mode->setAccessibleDescription(Q(t[K::ModeDesc]));
    for (QRadioButton *set : {BRB, ZiffRB, ZeichRB, AllRB})
        set->setAccessibleDescription(Q(t[K::CharSetDesc]));
    MerkCheckBox->setAccessibleDescription(Q(t[K::MnemonicsDesc]));
    ShortcutsItem->setText(Q(t[K::Shortcuts]));
    SpeakItem->setText(Q(t[K::SpeakResults]));
    NameSliders();
    NameTestButton();
    if (auto *about = qobject_cast<TAboutBox *>(aboutBox_))
        about->SetAccessibleTexts(&state_.Access);
    for (TUpDown *control : findChildren<TUpDown *>())
        AccessibleNameChanged(control);
}

void TAForm::ShowShortcuts() {
    const AccessibleTexts &t = state_.Access;
    QString list;
    auto row = [&list](const QString &keys, const Text &what) { list += keys + " \u2013 " + Q(what) + "\n"; };
    row("F1", t[K::HelpAction]);
    row(KeyText(ShortcutsItem->shortcut()), t[K::Shortcuts]);
    for (const Shortcut &shortcut : shortcuts_)
        row(KeyText(shortcut.keys), t[shortcut.action]);
    row(KeyText(MStats->shortcut()), recordTexts_[RecordText::Title]);
    row(KeyText(MExit->shortcut()), state_.MenuTexts[2].empty() ? Text(U"Exit") : state_.MenuTexts[2]);
    row(Q(t[K::KeyTab]) + ", " + Q(t[K::KeyShift]) + "+" + Q(t[K::KeyTab]), t[K::NextControl]);
    row(Q(t[K::KeyArrows]), t[K::SpinDesc]);
    row(Q(t[K::KeyEscape]), t[K::CloseWindow]);
    list += Q(t[K::AnswerKeys]) + "\n\n" + Q(t[K::TextWindow]) + "\n";
    row("F5", t[K::SendDesc]);
    row("F6", t[K::PauseDesc]);
    row(KeyText(QKeySequence(Qt::ControlModifier | Qt::Key_Up)), t[K::TextSpeedUp]);
    row(KeyText(QKeySequence(Qt::ControlModifier | Qt::Key_Down)), t[K::TextSpeedDown]);

    QDialog dialog(this);
    dialog.setObjectName("ShortcutsWindow");
    dialog.setWindowTitle(Q(t[K::Shortcuts]));
    auto *text = new QTextBrowser(&dialog);
    text->setObjectName("ShortcutsList");
    text->setPlainText(list);
    text->setAccessibleName(Q(t[K::Shortcuts]));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    if (QPushButton *close = buttons->button(QDialogButtonBox::Close);
        close && !state_.TextFormTexts[1].empty())
        close->setText(Q(state_.TextFormTexts[1]));
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog.resize(560, 460);
    text->setFocus();
    dialog.exec();
}

} // namespace zorv

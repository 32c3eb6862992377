// Runs as the main window shows them: the handlers of Start, Test, Repeat and the character buttons
// hand each event to the run controller, which decides; the view below shows what it tells.
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "content/mnemonic_words.h"
#include "shell/controls.h"
#include "shell/mbutton.h"
#include "shell/message_box.h"
#include "shell/qt_text.h"
#include "training/main_form.h"

namespace zorv {

// Clicks and option changes go one way, from widget to run controller; what the controller decides
// comes back through the Show... methods below.
void TAForm::ConnectRunControls() {
    connect(StartBtn, &QPushButton::clicked, this, [this] { StartBtnClick(StartBtn); });
    connect(TestBtn, &QPushButton::clicked, this, [this] { TestBtnClick(TestBtn); });
    connect(RepBtn, &QPushButton::clicked, this, [this] { RepBtnClick(RepBtn); });
    // The options a run reads are handed over as they change.
    connect(MerkCheckBox, &QCheckBox::toggled, this, [this](bool on) { run_->SetSpeakRecordings(on); });
    connect(TimeCB, &QCheckBox::toggled, this, [this](bool on) { run_->SetCountdown(on); });
    connect(ActWinBox, &QCheckBox::toggled, this, [this](bool on) { run_->SetActiveChecked(on); });
    // An exclusive radio button also reports when it is switched off, because another one was
    // chosen. That half is ignored, so the mode comes only from the button that was turned on.
    // toggled() fires for changes made by code too, so ShowMode passes through here as well.
    connect(DoopRB, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            run_->SetMode(SendMode::Double);
    });
    connect(OnlyRB, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            run_->SetMode(SendMode::Only);
    });
    // toggled() reports changes only, so the states the boxes start with are handed over once
    // here.
    run_->SetSpeakRecordings(MerkCheckBox->isChecked());
    run_->SetCountdown(TimeCB->isChecked());
    run_->SetActiveChecked(ActWinBox->isChecked());
}

void TAForm::StartBtnClick(QObject *) { run_->StartBtnClick(); }
void TAForm::TestBtnClick(QObject *) { run_->TestBtnClick(); }
void TAForm::RepBtnClick(QObject *) { run_->RepBtnClick(); }
void TAForm::WaveDone() { run_->WaveDone(); }

// Looks the button up in both arrays and passes on its place as a number counted from 1. Slot 0 of
// AnswerButtons is skipped, so AnswerButtons[3] gives AnswerNo 3, while KeyButtons[0] gives KeyNo
// 1. A number whose array does not hold the button keeps its default. The button must not be null;
// FreiClick sees to that.
CharButton TAForm::CharButtonOf(const TMButton *button) const {
    CharButton b;
    for (std::size_t i = 1; i < AnswerButtons.size(); ++i)
        if (AnswerButtons[i] == button)
            b.AnswerNo = static_cast<int>(i);
    for (std::size_t i = 0; i < KeyButtons.size(); ++i)
        if (KeyButtons[i] == button)
            b.KeyNo = static_cast<int>(i + 1);
    b.Char = button->Char;
    b.Code = button->Code;
    return b;
}

void TAForm::FreiClick(TMButton *button) {
    if (button)
        run_->CharClick(CharButtonOf(button));
}
void TAForm::AnswerClick(TMButton *button) { FreiClick(button); }
void TAForm::KeyAnswerClick(TMButton *button) { FreiClick(button); }

// A marked key shows its character in lime.
bool TAForm::IsMarked(const TMButton *key) {
    // The mark is read back from the key's palette and compared exactly, so this colour and the
    // one in ShowMarked must be changed together.
    return key->palette().color(QPalette::Active, QPalette::ButtonText) == QColor(0, 255, 0);
}

// The view of the run controller.

void TAForm::ShowActivity(Activity activity) {
    const bool idle = activity == Activity::Idle;
    // Text 2 shows only while an exercise runs; during the test loop this button keeps its idle
    // text and TestBtn turns to "Stop" instead.
    StartBtn->setText(ToQString(state_.ButtonTexts[activity == Activity::Exercise ? 2 : 1]));
    TestBtn->setText(activity == Activity::TestLoop ? "Stop" : "Test");
    InfPanel->setEnabled(idle);
    GroupBox1->setEnabled(idle);
    Keyboard1->setEnabled(idle && state_.MaxLesson > state_.LastLesson);
    ActWinBox->setEnabled(idle);
    IcoPanel->SetColor(activity == Activity::Exercise ? Qt::red : Qt::green);
    // Only an exercise resets the time; going back to idle leaves the time reached on display.
    if (activity == Activity::Exercise)
        TimeLabel->setText("00:00");
    ArrangeModeIcons(activity);
}

void TAForm::ShowStartTestAvailable(bool start, bool test) {
    StartBtn->setEnabled(start);
    TestBtn->setEnabled(test);
}

// No button under the key panel takes a click, and none is repainted greyed: the presented button
// stays red and pressed while it sounds, as between the plays.
void TAForm::BlockInput(bool blocked) { KeyPanel->setAttribute(Qt::WA_TransparentForMouseEvents, blocked); }

// Each page changes only the widgets it names, and the rest stays as the page before left it. A
// new page must therefore undo whatever it cannot live with, as freeAnswerButtons does after a
// presentation.
void TAForm::ShowButtons(ButtonPage page) {
    const auto n = std::min<std::size_t>(state_.NewChars.size(), NewCharsCapacity);
    // Takes back what Presentation set: the button leaves the common group and may stand up again
    // before it is released.
    const auto freeAnswerButtons = [this, n] {
        for (std::size_t i = 1; i <= n; ++i)
            if (TMButton *b = AnswerButtons[i]) {
                b->setEnabled(true);
                b->SetGroupIndex(0);
                b->SetAllowAllUp(true);
                b->SetDown(false);
            }
    };
    const auto noKeys = [this] {
        for (TMButton *key : KeyButtons)
            if (key)
                key->setEnabled(false);
    };
    switch (page) {
    case ButtonPage::FreePlay:
        KeyPanel->setEnabled(true);
        R1Panel->setEnabled(true);
        ShowLessonKeys();
        freeAnswerButtons();
        break;
    case ButtonPage::Presentation:
        // Only one is shown pressed, and the user cannot press another.
        for (std::size_t i = 1; i <= n; ++i)
            if (TMButton *b = AnswerButtons[i]) {
                b->SetGroupIndex(77);
                b->SetAllowAllUp(false);
            }
        R1Panel->show();
        R1Panel->raise();
        break;
    case ButtonPage::AnswerButtons:
        R1Panel->setEnabled(true);
        noKeys();
        freeAnswerButtons();
        break;
    case ButtonPage::Keys:
        R1Panel->hide();
        ShowLessonKeys();
        break;
    case ButtonPage::Correcting:
        // Exercise 2 is answered on R1Panel, so the whole panel is disabled at once; otherwise the
        // keys are switched off one by one.
        if (state_.ExerciseNo == 2)
            R1Panel->setEnabled(false);
        else
            noKeys();
        break;
    case ButtonPage::NoButtons:
        // The keys are disabled singly as well: in Qt a child disabled on its own stays so when
        // its parent is enabled again, so they wait for ShowLessonKeys.
        KeyPanel->setEnabled(false);
        noKeys();
        break;
    }
}

// With three new characters and answerNo 2, buttons 1 and 3 are disabled and button 2 is enabled,
// pressed and named in MerkWLabel. A number outside 1 to n, such as 0, disables them all and
// leaves the label as it was. The button shown before is not released here, so the Presentation
// page, which puts the buttons in one group, has to come first.
void TAForm::ShowPresented(int answerNo) {
    const auto n = std::min<std::size_t>(state_.NewChars.size(), NewCharsCapacity);
    for (std::size_t i = 1; i <= n; ++i) {
        TMButton *b = AnswerButtons[i];
        b->setEnabled(static_cast<int>(i) == answerNo);
        if (static_cast<int>(i) == answerNo) {
            b->SetDown(true);
            MerkWLabel->setText(ToQString(DisplayText(b->ShownName, b->Mnemonic, b->Code)));
        }
    }
    update();
}

// An offer that is neither Hidden nor Offered leaves the button visible but greyed.
void TAForm::ShowRepeat(RepeatOffer offer) {
    RepBtn->setVisible(offer != RepeatOffer::Hidden);
    RepBtn->setEnabled(offer == RepeatOffer::Offered);
}

void TAForm::ShowItemsLeft(int count) {
    ZPanel->setText(QString::number(count));
    ZPanel->show();
}

void TAForm::HideItemsLeft() { ZPanel->hide(); }

void TAForm::ShowBigText(const Text &text) {
    if (text.empty()) {
        TimePanel->hide();
        return;
    }
    TimePanel->setText(ToQString(text));
    TimePanel->show();
    TimePanel->raise(); // over the answer page of exercise 2
}

// Replaces any earlier panel and keeps the new one hidden until RevealSpeedPanel; ShowSpeedCaption
// can change its text in the meantime.
void TAForm::MakeSpeedPanel(const std::string &caption) {
    DropSpeedPanel();
    SpeedPanel = new TPanel(KeyPanel);
    SpeedPanel->setObjectName("SpeedPanel");
    SpeedPanel->hide();
    // 120 pixels stay free on either side: a KeyPanel 600 wide gives a panel 360 wide.
    SpeedPanel->setGeometry(120, 50, KeyPanel->width() - 240, 100);
    QFont font = KeyPanel->font();
    font.setFamily("Courier New");
    SpeedPanel->setFont(font);
    SpeedPanel->SetColor(QColor(128, 0, 0));
    SpeedPanel->SetFontColor(KeyPanel->palette().color(QPalette::WindowText));
    SpeedPanel->setText(QString::fromStdString(caption));
}

void TAForm::RevealSpeedPanel() {
    if (SpeedPanel)
        SpeedPanel->show();
}

void TAForm::ShowSpeedCaption(const std::string &caption) {
    if (SpeedPanel)
        SpeedPanel->setText(QString::fromStdString(caption));
}

// Deleting a child widget also removes it from its parent, so KeyPanel will not delete it again.
// The pointer must be cleared, since RevealSpeedPanel and ShowSpeedCaption test it and do nothing
// without a panel.
void TAForm::DropSpeedPanel() {
    if (!SpeedPanel)
        return;
    delete SpeedPanel;
    SpeedPanel = nullptr;
    update();
}

void TAForm::ShowTooSlow(bool tooSlow) {
    QPalette p = SpeedLB->palette();
    p.setColor(QPalette::Window, tooSlow ? Qt::red : Qt::blue);
    SpeedLB->setPalette(p);
}

void TAForm::ShowWeiter(bool available) { WeiterBtn->setEnabled(available); }

// Colours every key whose text is exactly this one character; a key with a longer text never
// matches.
void TAForm::ShowMarked(char32_t c, bool marked) {
    for (TMButton *key : KeyButtons)
        if (key && key->Char == Text(1, c))
            key->SetFontColor(marked ? QColor(0, 255, 0) : QColor(Qt::red));
}

void TAForm::ShowMarksCleared() {
    for (TMButton *key : KeyButtons)
        if (key)
            key->SetFontColor(Qt::red);
}

// If this changes the checked button, toggled() fires and the handlers for DoopRB and OnlyRB hand
// the same mode back to the controller. Checking a button that is already checked sends nothing.
void TAForm::ShowMode(SendMode mode) {
    QRadioButton *button = mode == SendMode::Double ? DoopRB : mode == SendMode::Only ? OnlyRB : NormalRB;
    button->setChecked(true);
}

// Qt keeps override cursors on a stack, so each call with true needs its own call with false:
// after two of the first and one of the second the wait cursor is still there. A false with no
// override cursor set does nothing.
void TAForm::ShowBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TAForm::ShowErrors() {
    ShowMessage(ToQString(state_.MessageTexts[1]) + "\n" + ToQString(state_.MessageTexts[3]), this);
}

// With no text window to open, the controller is told at once that it has closed, so the run does
// not wait for a close that cannot come.
void TAForm::OpenText() {
    if (!memForm_) {
        run_->TextWindowClosed();
        return;
    }
    // Modal over the whole program; its close comes back through finished().
    memForm_->setWindowModality(Qt::ApplicationModal);
    // show() returns at once, so the caller goes on while the window is still open.
    memForm_->show();
}

} // namespace zorv

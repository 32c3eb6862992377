// SPDX-License-Identifier: GPL-3.0-or-later
// Runs as the main window shows them: the handlers of Start, Test, Repeat and the character buttons
// hand each event to the run controller, which decides; the view below shows what it tells.
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QInputEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "content/mnemonic_words.h"
#include "content/program_texts.h"
#include "shell/controls.h"
#include "shell/mbutton.h"
#include "shell/message_box.h"
#include "shell/qt_text.h"
#include "mainwindow/main_form.h"

namespace zorv {

uint32_t TAForm::EventTick(const QInputEvent &event) {
    return eventTicks_.TickOf(event.timestamp(), clock_->GetTickCount());
}

void TAForm::ConnectRunControls() {
    connect(StartBtn, &QPushButton::clicked, this, [this] { StartBtnClick(StartBtn); });
    connect(TestBtn, &QPushButton::clicked, this, [this] { TestBtnClick(TestBtn); });
    connect(RepBtn, &QPushButton::clicked, this, [this] { RepBtnClick(RepBtn); });
    connect(WeiterBtn, &QPushButton::clicked, this, [this] { WeiterBtnClick(WeiterBtn); });
    // The options a run reads are handed over as they change.
    connect(MerkCheckBox, &QCheckBox::toggled, this, [this](bool on) { run_->SetSpeakRecordings(on); });
    connect(TimeCB, &QCheckBox::toggled, this, [this](bool on) { run_->SetCountdown(on); });
    connect(ActWinBox, &QCheckBox::toggled, this, [this](bool on) { run_->SetActiveChecked(on); });
    run_->SetSpeakRecordings(MerkCheckBox->isChecked());
    run_->SetCountdown(TimeCB->isChecked());
    run_->SetActiveChecked(ActWinBox->isChecked());
}

void TAForm::StartBtnClick(QObject *) { run_->StartBtnClick(); }
void TAForm::TestBtnClick(QObject *) { run_->TestBtnClick(); }
void TAForm::RepBtnClick(QObject *) { run_->RepBtnClick(); }
void TAForm::WaveDone(double endTick) { run_->WaveDone(endTick); }

void TAForm::FreiClick(TMButton *button) {
    if (!button)
        return;
    CharButton pressed = buttons_.Of(button);
    // An answer counts from the press of the button, not from its handling.
    if (button->PressTime() != 0)
        pressed.PressTick = eventTicks_.TickOf(button->PressTime(), clock_->GetTickCount());
    run_->CharClick(pressed);
}
void TAForm::AnswerClick(TMButton *button) { FreiClick(button); }
void TAForm::KeyAnswerClick(TMButton *button) { FreiClick(button); }

// The view of the run controller.

void TAForm::ShowActivity(Activity activity) {
    const bool idle = activity == Activity::Idle;
    StartBtn->setText(ToQString(state_.ButtonTexts[activity == Activity::Exercise ? 2 : 1]));
    TestBtn->setText(QString::fromStdString(Say(activity == Activity::TestLoop ? ProgramText::TestStop : ProgramText::Test)));
    InfPanel->setEnabled(idle);
    OfferKeyboards(idle && state_.MaxLesson > state_.LastLesson);
    menus_.MBand->setEnabled(idle);
    menus_.MExportAudio->setEnabled(idle);
    ActWinBox->setEnabled(idle);
    if (activity == Activity::Exercise)
        TimeLabel->setText("00:00");
    navigation_.ShowActivity(activity);
}

void TAForm::ShowStartTestAvailable(bool start, bool test) {
    StartBtn->setEnabled(start);
    TestBtn->setEnabled(test);
}

void TAForm::ShowRepeat(RepeatOffer offer) {
    RepBtn->setVisible(offer != RepeatOffer::Hidden);
    RepBtn->setEnabled(offer == RepeatOffer::Offered);
}

void TAForm::ShowItemsLeft(int count) {
    ZPanel->setText(QString::number(count));
    ZPanel->show();
}

void TAForm::HideItemsLeft() { ZPanel->hide(); }

void TAForm::ShowDrillEnd(const Text &text) { DrillEndLb->setText(ToQString(text)); }

void TAForm::ShowBigText(const Text &text) {
    AnsweredPanel->hide(); // shown by a correction only, after this
    if (text.empty()) {
        TimePanel->hide();
        return;
    }
    TimePanel->setText(ToQString(text));
    TimePanel->show();
    TimePanel->raise(); // over the answer page of exercise 2
}

// The view of a correction: the character asked in the big digits, the answer given beside them.
void TAForm::ShowCorrected(const Text &asked, const Text &answered) {
    ShowBigText(asked);
    if (asked.empty() || answered.empty())
        return;
    AnsweredPanel->setText(ToQString(answered));
    AnsweredPanel->show();
    AnsweredPanel->raise();
}

void TAForm::MakeSpeedPanel(const std::string &caption) {
    DropSpeedPanel();
    SpeedPanel = new TPanel(KeyPanel);
    SpeedPanel->setObjectName("SpeedPanel");
    SpeedPanel->hide();
    SpeedPanel->setGeometry(120, 50, KeyPanel->width() - 240, 100);
    QFont font = KeyPanel->font();
    font.setFamily("Courier New");
    SpeedPanel->setFont(font);
    // Maroon behind the key panel's red would be 2.7:1, too faint to read; white is 11:1.
    SpeedPanel->SetColor(QColor(128, 0, 0));
    SpeedPanel->SetFontColor(Qt::white);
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

void TAForm::DropSpeedPanel() {
    if (!SpeedPanel)
        return;
    delete SpeedPanel;
    SpeedPanel = nullptr;
    update();
}

void TAForm::ShowWeiter(bool available) { WeiterBtn->setEnabled(available); }

void TAForm::ShowBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TAForm::OpenText() {
    QDialog *memForm = TextWindow();
    if (!memForm) {
        run_->TextWindowClosed();
        return;
    }
    // Modal over the whole program; its close comes back through finished().
    memForm->setWindowModality(Qt::ApplicationModal);
    memForm->show();
}

} // namespace zorv

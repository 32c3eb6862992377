// SPDX-License-Identifier: GPL-3.0-or-later
// The practice window: opened between runs from the menu (Ctrl+P) or by `--practice MODE`, in front
// of the main window until it closes, its attempts kept in the answer record.
#include <QApplication>
#include <QStatusBar>

#include "content/user_settings.h"
#include "mainwindow/main_form.h"

namespace zorv {

void TAForm::OpenPractice(std::optional<PracticeMode> mode) {
    // Between runs only: the practice window plays on the channel's device.
    if (!run_->Idle() || run_->TestRunning() || shutDown_)
        return;
    if (!practice_)
        practice_ = std::make_unique<TPracticeForm>(static_cast<PracticeHost &>(*this), this);
    if (mode)
        practice_->SetMode(*mode);
    // In front of this window, without holding up the caller: no run starts while it is open.
    practice_->setWindowModality(Qt::ApplicationModal);
    practice_->show();
    practice_->raise();
    practice_->activateWindow();
}

void TAForm::PracticeAskedByLaterStart(PracticeMode mode) {
    if (shutDown_)
        return;
    // Before the start-up sequence, the window opens once it has run, as with `--practice MODE`.
    if (!activated_) {
        startPractice_ = mode;
        return;
    }
    const std::string caption = Say(PracticeModeCaption(mode));
    if (practice_ && practice_->isVisible() && practice_->Session()) {
        practice_->Tell(QString::fromStdString(Say(ProgramText::PracticeAttemptGoesOn, {caption})));
        return;
    }
    std::optional<ProgramText> why;
    QWidget *modal = QApplication::activeModalWidget();
    if (!run_->Idle() || run_->TestRunning())
        why = ProgramText::PracticeAfterRun;
    else if (modal && modal != practice_.get())
        why = ProgramText::PracticeAfterDialog;
    if (!why) {
        OpenPractice(mode);
        return;
    }
    const std::string text = Say(*why, {caption});
    statusBar()->showMessage(QString::fromStdString(text), LaterStartNoticeMs);
    Announce(Utf8Decode(text));
}

void TAForm::KeepPracticeAttempt(PracticeAttemptEntry attempt) {
    records_.KeepPracticeAttempt(std::move(attempt));
}

std::optional<int> TAForm::BestPracticeScore(const std::string &mode) {
    return records_.BestPracticeScore(mode);
}

bool TAForm::ExerciseChannelFree() {
    // The sending window's exercises play on the channel's device, as the practice window does.
    return run_->Idle() && !run_->TestRunning() && !shutDown_;
}

std::filesystem::path TAForm::PracticeSettingsFile() {
    return SettingsFolder() / UserSettingsFileName;
}

} // namespace zorv

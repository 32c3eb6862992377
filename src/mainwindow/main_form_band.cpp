// SPDX-License-Identifier: GPL-3.0-or-later
// The band conditions: kept per user beside the courses' records, chosen in their dialog between
// runs, handed to the run controller, which plays group runs and the text window's sending under
// them.
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "content/courses.h"
#include "content/program_texts.h"
#include "content/user_settings.h"
#include "mainwindow/band_dialog.h"
#include "mainwindow/main_form.h"
#include "shell/message_box.h"
#include "training/band_settings.h"

namespace zorv {

void TAForm::LoadBandConditions() {
    run_->SetBandConditions(ReadBandConditions(ReadUserSettings(SettingsFolder() / UserSettingsFileName)));
}

void TAForm::MBandClick() {
    // Between runs only: a run plays under the conditions it started with.
    if (!run_->Idle() || run_->TestRunning() || shutDown_)
        return;
    TBandForm dialog(
        run_->Band(), state_.Access, QLocale(CourseOf(course_).voiceLocale),
        [this](const BandConditions &band) { run_->Listen(band); }, this);
    const bool taken = dialog.exec() == QDialog::Accepted;
    run_->StopListening();
    if (!taken || shutDown_)
        return;
    const BandConditions chosen = dialog.Values();
    run_->SetBandConditions(chosen);

    // The other choices in the file are kept: a file that is there but cannot be read is not
    // written over with these alone.
    const std::filesystem::path file = SettingsFolder() / UserSettingsFileName;
    std::string error;
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && !std::ifstream(file, std::ios::binary))
        error = file.string() + ": " + SystemErrorText(errno ? errno : EACCES);
    if (error.empty()) {
        UserSettings settings = ReadUserSettings(file);
        KeepBandConditions(settings, chosen);
        error = WriteUserSettings(file, settings);
    }
    if (!error.empty())
        ShowMessage(QString::fromStdString(Say(ProgramText::BandNotKept, {error})), this);
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Program entry: the application object, its four windows, and the signals that end it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/courses.h"
#include "training/practice_session.h"

class QApplication;
class QTranslator;

namespace zorv {

class TAForm;
class TMemForm;
class TAboutBox;
class TGrForm;

// The four windows, kept until the program ends: the main window made at the start, the others
// when first opened.
struct Windows {
    std::unique_ptr<TAForm> AForm;
    std::unique_ptr<TMemForm> MemForm;
    std::unique_ptr<TAboutBox> AboutBox;
    std::unique_ptr<TGrForm> GrForm;
    Windows();
    ~Windows();
};

// Sets the application's names so that the per-user configuration folder is found.
void InitApplication(QApplication &app);

// Where the records live: the per-user configuration folder.
std::filesystem::path DefaultSettingsFolder();
// The Russian course's record, "CWK.dat" there.
std::filesystem::path DefaultSettingsFile();
// The content folder: data/ beside the executable, else ../share/zorv-mtr/.
std::filesystem::path DefaultContentDir();

// Creates the main window and the makers of the others; the main window is wired to them and
// starts course `course` (its keyboard number) with the record `settingsFile`.
void CreateWindows(Windows &windows, const std::filesystem::path &settingsFile,
                   const std::filesystem::path &contentDir, int course = RussianCourse);
// The same with the program texts already in use (UseCourseLanguage read them for course `course`).
void BuildWindows(Windows &windows, const std::filesystem::path &settingsFile,
                  const std::filesystem::path &contentDir, int course = RussianCourse);

// SIGTERM, SIGINT and SIGHUP, and the end of the desktop session, close the main window the same
// way its close box does, so progress is saved.
void CloseOnTerminationSignals(TAForm &form);

// Every text of the program in course k's language from here on: its own messages (the program
// texts of the course's language file in `contentDir`), and Qt's own dialogs (the export's folder
// chooser, the buttons Qt names) through Debian's translations of Qt, the translator returned (none
// when they are not installed: those stay English, and the course is not held up).
QTranslator *UseCourseLanguage(QApplication &app, const std::filesystem::path &contentDir, int course);

// Runs course `course` until its window closes; with `lastUsed`, the course used last instead, and
// at the very first start the one the learner picks (nothing is made when the choice is closed).
// When the learner chose another course, the
// program starts anew in it in the same process (so one window remains), with the arguments it was
// started with; a termination signal that comes as the windows close for it ends the program
// instead.
// `practice`: the practice mode to open once the main window is started (`--practice MODE`).
int RunApplication(int argc, char **argv, int course = RussianCourse, bool lastUsed = false,
                   std::optional<PracticeMode> practice = std::nullopt);

// The arguments of the new start in course k: the old ones without any --course, --last-course or
// --practice, then "--course <name>".
std::vector<std::string> RestartArguments(const std::vector<std::string> &arguments, int course);


} // namespace zorv

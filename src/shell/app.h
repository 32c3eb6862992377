#pragma once
// Program entry: the application object, its four windows, and the signals that end it.
#include <filesystem>
#include <memory>

class QApplication;

namespace zorv {

class TAForm;
class TMemForm;
class TAboutBox;
class TGrForm;

// The four windows, created in this order and kept until the program ends.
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

// Where the settings file lives: the per-user configuration folder.
std::filesystem::path DefaultSettingsFile();
// The content folder: data/ beside the executable, else ../share/zorv-mtr/.
std::filesystem::path DefaultContentDir();

// Creates the windows; the main window is wired to the others.
void CreateWindows(Windows &windows, const std::filesystem::path &settingsFile,
                   const std::filesystem::path &contentDir);

// SIGTERM, SIGINT and SIGHUP, and the end of the desktop session, close the main window the same
// way its close box does, so progress is saved.
void CloseOnTerminationSignals(TAForm &form);

int RunApplication(int argc, char **argv);

} // namespace zorv

#include "shell/app.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "content/content_folder.h"
#include "content/settings_file.h"
#include "shell/about_box.h"
#include "shell/gr_form.h"
#include "shell/instance_lock.h"
#include "shell/message_box.h"
#include "textwindow/mem_form.h"
#include "training/main_form.h"

namespace zorv {
namespace {

int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the GUI thread does the closing.
void OnTerminationSignal(int number) {
    char byte = static_cast<char>(number);
    [[maybe_unused]] ssize_t put = ::write(signalPipe[0], &byte, 1);
}

} // namespace

Windows::Windows() = default;
Windows::~Windows() {
    // The secondary windows belong to the main window's lifetime; release them first.
    GrForm.reset();
    AboutBox.reset();
    MemForm.reset();
    AForm.reset();
}

void InitApplication(QApplication &app) {
    app.setApplicationName("zorv-mtr");
    app.setApplicationDisplayName("ZORV-MTR 2.2");
    app.setApplicationVersion("2.2");
    app.setQuitOnLastWindowClosed(true);
}

// Both folders stay the platform's bytes: a folder name that is no UTF-8 would not survive a
// QString.
std::filesystem::path DefaultSettingsFile() {
    return UserSettingsFolder() / SettingsFileName;
}

std::filesystem::path DefaultContentDir() {
    std::filesystem::path exe = ExecutableFolder();
    if (exe.empty())
        exe = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    return LocateContentFolder(exe).value_or(exe / "data");
}

void CreateWindows(Windows &w, const std::filesystem::path &settingsFile, const std::filesystem::path &contentDir) {
    w.AForm = std::make_unique<TAForm>(settingsFile, contentDir);
    w.MemForm = std::make_unique<TMemForm>(*w.AForm);
    w.AboutBox = std::make_unique<TAboutBox>(w.AForm->Content(), w.AForm.get());
    w.GrForm = std::make_unique<TGrForm>(w.AForm.get());
    w.AForm->SetSecondaryWindows(w.MemForm.get(), w.AboutBox.get(), w.GrForm.get());
}

void CloseOnTerminationSignals(TAForm &form) {
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &form);
    QObject::connect(notifier, &QSocketNotifier::activated, &form, [&form] {
        char byte;
        [[maybe_unused]] ssize_t got = ::read(signalPipe[1], &byte, 1);
        // Nothing may hold the program up now: a failure on the way out goes to standard error,
        // and a modal window in front, which would keep its own loop running, is closed first.
        SetMessagesToStandardError(true);
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // A message the user had no time to read is not lost.
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                ShowMessage(box->text());
            modal->close();
        }
        form.close();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);

    // Saving the session is not the end of the program (the logout may be cancelled, or the
    // session only saved): the settings are written and the program runs on. Should the session
    // manager then end the program without closing its windows, the shutdown runs on the way out.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &form, [&form](QSessionManager &) { form.CommitData(); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &form, [&form] { form.FormClose(); });
}

int RunApplication(int argc, char **argv) {
    QApplication app(argc, argv);
    InitApplication(app);
    const std::filesystem::path settingsFile = DefaultSettingsFile();
    InstanceLock lock(settingsFile); // kept until the windows are gone and the record is saved
    if (lock.state() == InstanceLock::State::HeldElsewhere)
        return TellCourseAlreadyOpen(lock);
    Windows windows;
    CreateWindows(windows, settingsFile, DefaultContentDir());
    CloseOnTerminationSignals(*windows.AForm);
    lock.BringToFrontOnLaterStarts(*windows.AForm);
    windows.AForm->show();
    return app.exec();
}

} // namespace zorv

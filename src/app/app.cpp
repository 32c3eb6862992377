// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTranslator>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "content/content_folder.h"
#include "content/program_texts.h"
#include "content/settings_file.h"
#include "record/record_path.h"
#include "app/about_box.h"
#include "app/first_course_form.h"
#include "app/gr_form.h"
#include "app/instance_lock.h"
#include "shell/message_box.h"
#include "signal/morse.h"
#include "textwindow/mem_form.h"
#include "mainwindow/main_form.h"

namespace zorv {
namespace {

int signalPipe[2] = {-1, -1};
// A termination signal reached the windows, which closed for it.
bool terminationAsked = false;
// Set once the windows are gone and the record is saved, before the chosen course starts: nothing
// would see a termination signal then, and nothing is left to save.
volatile std::sig_atomic_t startingAnew = 0;

// Only async-signal-safe work here: the GUI thread does the closing.
void OnTerminationSignal(int number) {
    if (startingAnew)
        ::_exit(0);
    char byte = static_cast<char>(number);
    [[maybe_unused]] ssize_t put = ::write(signalPipe[0], &byte, 1);
}

// The system's fonts are listed on a thread of their own while the start reads its files and
// builds the windows: the list (fontconfig's configuration and the caches of every font) takes
// milliseconds that the first text measured on the GUI thread would otherwise wait for. Qt's font
// database is thread-safe; a GUI thread that needs it sooner waits for the list. Kept until the
// end of the application object's scope.
class FontListing {
  public:
    FontListing() {
        try {
            thread_ = std::jthread([] { QFontDatabase::families(); });
        } catch (const std::system_error &) {
            // No thread to be had: the GUI thread lists the fonts when it first needs them.
        }
    }

  private:
    std::jthread thread_;
};

// The text window's checked copies go to the answer record, tied to the last group run. The text
// window tells of each check through OnCopyChecked.
void ConnectCopyCheck(TMemForm &memForm, TAForm &form) {
    memForm.OnCopyChecked([&form](const CopyCheckEntry &check) { form.CopyChecked(check); });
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

// The folder stays the platform's bytes: a folder name that is no UTF-8 would not survive a
// QString.
std::filesystem::path DefaultSettingsFolder() {
    return UserSettingsFolder();
}

std::filesystem::path DefaultSettingsFile() { return CourseRecordFile(DefaultSettingsFolder(), RussianCourse); }

std::filesystem::path DefaultContentDir() {
    std::filesystem::path exe = ExecutableFolder();
    if (exe.empty())
        exe = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    return LocateContentFolder(exe).value_or(exe / "data");
}

void CreateWindows(Windows &w, const std::filesystem::path &settingsFile, const std::filesystem::path &contentDir,
                   int course) {
    // The record's messages come before the course's language file is read with the keyboard.
    UseProgramTexts(ReadProgramTexts(ContentFolder(contentDir), course));
    BuildWindows(w, settingsFile, contentDir, course);
}

void BuildWindows(Windows &w, const std::filesystem::path &settingsFile, const std::filesystem::path &contentDir,
                  int course) {
    w.AForm = std::make_unique<TAForm>(settingsFile, contentDir);
    w.AForm->SetCourse(course);
    // The text, about and congratulation windows are built when first opened, the about window
    // with the screen reader texts the main window gave last.
    auto accessTexts = std::make_shared<const AccessibleTexts *>(nullptr);
    QObject::connect(w.AForm.get(), &TAForm::AccessTextsChanged, w.AForm.get(),
                     [&w, accessTexts](const AccessibleTexts *texts) {
                         *accessTexts = texts;
                         if (w.AboutBox)
                             w.AboutBox->SetAccessibleTexts(texts);
                     });
    w.AForm->SetLaterWindows(
        [&w]() -> QDialog * {
            w.MemForm = std::make_unique<TMemForm>(*w.AForm);
            ConnectCopyCheck(*w.MemForm, *w.AForm);
            return w.MemForm.get();
        },
        [&w, accessTexts]() -> QDialog * {
            w.AboutBox = std::make_unique<TAboutBox>(w.AForm->Content(), w.AForm.get());
            if (*accessTexts)
                w.AboutBox->SetAccessibleTexts(*accessTexts);
            return w.AboutBox.get();
        },
        [&w]() -> QDialog * {
            w.GrForm = std::make_unique<TGrForm>(w.AForm.get());
            return w.GrForm.get();
        });
    // The user's choices for every course, kept beside the courses' records.
    w.AForm->Access().UseKeptChoices();
}

namespace {

// Turns a termination signal into `close` on the GUI thread, for as long as `owner` lives; a
// signal that comes while no owner lives waits in the pipe for the next one.
bool OnTerminationSignals(QObject &owner, std::function<void()> close) {
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return false;
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &owner);
    QObject::connect(notifier, &QSocketNotifier::activated, &owner, [close = std::move(close)] {
        char byte;
        [[maybe_unused]] ssize_t got = ::read(signalPipe[1], &byte, 1);
        terminationAsked = true;
        close();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);
    return true;
}

// The very first start's choice of a course, ended by a termination signal as by its close box:
// no course is started and nothing is made.
std::optional<int> AskFirstCourseUntilTerminated() {
    QObject asking;
    OnTerminationSignals(asking, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    std::optional<int> chosen = AskFirstCourse();
    if (terminationAsked)
        return std::nullopt;
    return chosen;
}

} // namespace

void CloseOnTerminationSignals(TAForm &form) {
    const bool watched = OnTerminationSignals(form, [&form] {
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
    if (!watched)
        return;

    // Saving the session is not the end of the program (the logout may be cancelled, or the
    // session only saved): the settings are written and the program runs on. Should the session
    // manager then end the program without closing its windows, the shutdown runs on the way out.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &form, [&form](QSessionManager &) { form.CommitData(); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &form, [&form] { form.FormClose(); });
}

QTranslator *UseCourseLanguage(QApplication &app, const std::filesystem::path &contentDir, int course) {
    UseProgramTexts(ReadProgramTexts(ContentFolder(contentDir), course));
    auto qt = std::make_unique<QTranslator>(&app);
    if (!qt->load(QLocale(CourseOf(course).voiceLocale), "qtbase", "_",
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    app.installTranslator(qt.get());
    return qt.release(); // the application's child
}

std::vector<std::string> RestartArguments(const std::vector<std::string> &arguments, int course) {
    std::vector<std::string> result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // The practice window asked for at the start is not asked for again in the new course.
        if (i > 0 && (arguments[i] == "--course" || arguments[i] == "--practice")) {
            ++i; // and its value
            continue;
        }
        if (i > 0 && (arguments[i].starts_with("--course=") || arguments[i].starts_with("--practice=") ||
                      arguments[i] == "--last-course"))
            continue;
        result.push_back(arguments[i]);
    }
    result.push_back("--course");
    result.push_back(CourseOf(course).name);
    return result;
}

int RunApplication(int argc, char **argv, int course, bool lastUsed, std::optional<PracticeMode> practice) {
    // Qt takes its own options out of argv; a new start gets them all again.
    const std::vector<std::string> arguments(argv, argv + argc);
    std::optional<int> nextCourse;
    int exitCode = 0;
    {
        QApplication app(argc, argv);
        const FontListing fonts;
        InitApplication(app);
        if (lastUsed) {
            std::optional<int> last = LastUsedCourse(DefaultSettingsFolder());
            if (!last)
                last = AskFirstCourseUntilTerminated();
            if (!last)
                return 0; // the learner closed the choice: nothing was started, nothing is made
            course = *last;
        }
        const std::filesystem::path contentDir = DefaultContentDir();
        UseCourseLanguage(app, contentDir, course);
        const std::filesystem::path settingsFile = CourseRecordFile(DefaultSettingsFolder(), course);
        InstanceLock lock(settingsFile); // kept until the windows are gone and the record is saved
        if (lock.state() == InstanceLock::State::HeldElsewhere)
            return TellCourseAlreadyOpen(lock, LaterStart{practice});
        Windows windows;
        // The course's program texts are in use since UseCourseLanguage.
        BuildWindows(windows, settingsFile, contentDir, course);
        // The learner's answer record, in the per-user data folder; none when no folder is found.
        windows.AForm->SetRecordFile(DefaultRecordFile());
        CloseOnTerminationSignals(*windows.AForm);
        lock.BringToFrontOnLaterStarts(*windows.AForm, [&windows](const LaterStart &request) {
            if (request.practice)
                windows.AForm->PracticeAskedByLaterStart(*request.practice);
        });
        // Closing saves the course in use; the chosen one starts once everything is released.
        windows.AForm->SetCourseSwitch([&](int chosen) {
            nextCourse = chosen;
            windows.AForm->close();
        });
        windows.AForm->SetStartPractice(practice);
        windows.AForm->show();
        exitCode = app.exec();
    }
    if (!nextCourse)
        return exitCode;
    ReleaseAudioDevice();
    // A termination signal that came while the windows closed ends the program here, and so does
    // one that comes from now on: the chosen course would otherwise start in spite of it.
    startingAnew = 1;
    char byte;
    if (terminationAsked || ::recv(signalPipe[1], &byte, 1, MSG_DONTWAIT) == 1)
        return exitCode;
    std::vector<std::string> next = RestartArguments(arguments, *nextCourse);
    std::vector<char *> nextArgv;
    for (std::string &argument : next)
        nextArgv.push_back(argument.data());
    nextArgv.push_back(nullptr);
    ::execv("/proc/self/exe", nextArgv.data());
    std::fprintf(stderr, "zorv-mtr: the %s course could not be started: %s\n", CourseOf(*nextCourse).name,
                 std::strerror(errno));
    return 1;
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a user starts it: a separate process with its own configuration folder.
#include "app/app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSessionManager>
#include <QTest>
#include <array>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

#include "shell/message_box.h"
#include "signal/morse.h"
#include "signal_program.h"
#include "temp_dir.h"
#include "mainwindow/main_form.h"

namespace zorv {
namespace {

// Runs build/zorv-mtr on the offscreen platform with `config` as its configuration home.
std::unique_ptr<QProcess> Launch(const std::filesystem::path &config,
                                 const std::filesystem::path &program = ZORV_BINARY_DIR "/zorv-mtr") {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    process->setProcessEnvironment(env);
    process->setProgram(QString::fromStdString(program.string()));
    process->start();
    return process;
}

// Waits until the process has stopped using the processor for a while: started up and waiting
// for the user (here, on a message box). False when that does not happen within 20 seconds.
bool WaitUntilIdle(qint64 pid) {
    auto cpuTime = [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string field;
        long long total = 0;
        for (int i = 1; i <= 15 && stat >> field; ++i)
            if (i == 14 || i == 15)
                total += std::stoll(field); // user and system time
        return total;
    };
    long long last = -1;
    QElapsedTimer quiet;
    return QTest::qWaitFor(
        [&] {
            long long now = cpuTime();
            if (now != last || !quiet.isValid())
                quiet.start();
            last = now;
            return quiet.elapsed() >= 800;
        },
        20000);
}

// The settings record as the trainer writes it: speed 60, tone 23, spacing 3.0, attack 8, Russian.
std::string Record(int lesson, int exercise) {
    return {static_cast<char>(lesson), static_cast<char>(exercise), 60, 23, 30, 8, 3};
}

// A termination signal closes the window the way its close box does: the settings are saved.
TEST(Application, TerminationSignalsSaveTheSettingsLikeClosingTheWindow) {
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        test::TempDir dir;
        auto file = dir.path() / "zorv-mtr" / "CWK.dat";
        auto process = Launch(dir.path());
        ASSERT_TRUE(process->waitForStarted(5000));
        // The first start creates the file: the start-up sequence has run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(file); }, 10000)) << number;

        // Whatever lies in the file now is replaced by the program's own progress at close.
        dir.write("zorv-mtr/CWK.dat", std::string("\x05\x02\x50\x14\x0c\x06\x01", 7));
        test::SignalProgram(*process, number);
        ASSERT_TRUE(process->waitForFinished(10000)) << number;
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << number;
        EXPECT_EQ(process->exitCode(), 0) << number;
        EXPECT_EQ(dir.read("zorv-mtr/CWK.dat"), std::string("\x01\x01\x3C\x17\x1E\x08\x03", 7)) << number;
    }
}

// A termination signal while the settings error is shown: the values in use are saved, and the
// program ends at the first signal.
TEST(Application, ATerminationSignalWhileTheSettingsErrorIsShownSavesTheValuesInUse) {
    test::TempDir dir;
    auto file = dir.path() / "zorv-mtr" / "CWK.dat";
    std::filesystem::create_directories(file.parent_path());
    dir.write("zorv-mtr/CWK.dat", std::string("\x05\x02\x50", 3)); // too short: an input/output error
    auto process = Launch(dir.path());
    ASSERT_TRUE(process->waitForStarted(5000));
    ASSERT_TRUE(WaitUntilIdle(process->processId()));

    test::SignalProgram(*process, SIGTERM);
    ASSERT_TRUE(process->waitForFinished(10000));
    EXPECT_EQ(process->exitCode(), 0);
    // The start-up went on with the first-start values after the error: those are saved.
    EXPECT_EQ(dir.read("zorv-mtr/CWK.dat"), Record(1, 1));
}

TEST(Application, ASaveThatFailsOnATerminationSignalIsReportedOnStandardErrorAndTheProgramEnds) {
    test::TempDir dir;
    dir.write("zorv-mtr", "a file where the settings folder belongs");
    auto process = Launch(dir.path());
    ASSERT_TRUE(process->waitForStarted(5000));
    ASSERT_TRUE(WaitUntilIdle(process->processId())); // the settings error is shown

    test::SignalProgram(*process, SIGTERM);
    ASSERT_TRUE(process->waitForFinished(10000)) << "the program waits on a message box";
    EXPECT_EQ(process->exitCode(), 0);
    // The report names the settings folder that cannot be made.
    const QString errors = QString::fromLocal8Bit(process->readAllStandardError());
    EXPECT_TRUE(errors.contains(QString::fromStdString((dir.path() / "zorv-mtr").string())))
        << errors.toStdString();
}

// The program installed beside a damaged copy of its content, as a user might have it: the
// message about the damage is shown, and a termination signal while it is shown saves the
// settings and writes the message to standard error, so it is not lost.
TEST(Application, DamagedContentIsToldAtStartAndTheSettingsAreSavedOnATerminationSignal) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::copy_file(ZORV_BINARY_DIR "/zorv-mtr", dir / "bin" / "zorv-mtr");
    std::filesystem::copy(ZORV_BINARY_DIR "/data", dir / "bin" / "data",
                          std::filesystem::copy_options::recursive);
    std::string alphabet = dir.read("bin/data/Rus.txt");
    const std::string secondLine = "\xE1-...\r\n"; // "б-..." in Windows-1251
    ASSERT_NE(alphabet.find(secondLine), std::string::npos);
    alphabet.replace(alphabet.find(secondLine), secondLine.size(), "\xE1-x..\r\n");
    dir.write("bin/data/Rus.txt", alphabet);

    auto process = Launch(dir / "config", dir / "bin" / "zorv-mtr");
    ASSERT_TRUE(process->waitForStarted(5000));
    ASSERT_TRUE(WaitUntilIdle(process->processId()));
    test::SignalProgram(*process, SIGTERM);
    ASSERT_TRUE(process->waitForFinished(10000));
    EXPECT_EQ(process->exitCode(), 0);
    const std::string errors = process->readAllStandardError().toStdString();
    EXPECT_NE(errors.find("Rus.txt, строка 2: код \"б\", \"-x..\", содержит символы, кроме"),
              std::string::npos)
        << errors;
    EXPECT_EQ(dir.read("config/zorv-mtr/CWK.dat"), Record(1, 1));
}

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetMessageHook([this](const QString &text) { messages.push_back(text.toStdString()); });
        CreateWindows(windows, dir / "config" / "CWK.dat", ZORV_BINARY_DIR "/data");
        CloseOnTerminationSignals(*windows.AForm);
    }
    void TearDown() override {
        SetMessageHook({});
        SetMessagesToStandardError(false);
        // The start-up opened the sound output; SDL's dummy driver gives one device at a time,
        // and the click sound's tests need theirs.
        windows.AForm->close();
        ReleaseAudioDevice();
    }

    test::TempDir dir;
    Windows windows;
    std::vector<std::string> messages;
};

// What the desktop session sends when it saves itself, before a logout or on its own.
void RequestSessionSave() {
    // Qt makes the session manager itself and offers no way to make one; the program's handler
    // never touches it, so storage of its size serves to emit the signal.
    alignas(QSessionManager) std::array<std::byte, sizeof(QSessionManager)> storage{};
    emit qApp->commitDataRequest(*reinterpret_cast<QSessionManager *>(storage.data()));
}

TEST_F(SessionTest, SavingTheSessionWritesTheSettingsAndTheProgramRunsOn) {
    TAForm &form = *windows.AForm;
    form.FormActivate();
    TrainerState &s = form.State();
    s.MaxLesson = 4;
    s.MaxExercise = 3;
    RequestSessionSave();
    EXPECT_EQ(dir.read("config/CWK.dat"), Record(4, 3));
    EXPECT_FALSE(form.ShutDown());
    EXPECT_NE(form.Morse, nullptr);

    // An exercise 4 begun by "Weiter" is saved as not reached, as at the end; the run keeps it.
    s.MaxLesson = 5;
    s.MaxExercise = 4;
    s.FirstPass = true;
    RequestSessionSave();
    EXPECT_EQ(dir.read("config/CWK.dat"), Record(5, 3));
    EXPECT_EQ(s.MaxExercise, 4);

    // The progress made after the session was saved is saved at the end.
    s.FirstPass = false;
    s.MaxLesson = 6;
    form.close();
    EXPECT_TRUE(form.ShutDown());
    EXPECT_EQ(dir.read("config/CWK.dat"), Record(6, 4));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(SessionTest, ATerminationSignalWhileAMessageIsShownEndsTheStartUpAndSavesTheValuesInUse) {
    std::filesystem::create_directories(dir / "config");
    dir.write("config/CWK.dat", std::string("\x05\x02", 2));
    TAForm &form = *windows.AForm;
    // The box's own loop runs while it is shown; the signal arrives then.
    SetMessageHook([&](const QString &text) {
        messages.push_back(text.toStdString());
        ::raise(SIGTERM);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.ShutDown(); }, 5000));
    });
    form.FormActivate();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(form.ShutDown());
    EXPECT_EQ(form.Morse, nullptr); // the start-up went no further
    EXPECT_EQ(dir.read("config/CWK.dat"), Record(1, 1));
}

} // namespace
} // namespace zorv

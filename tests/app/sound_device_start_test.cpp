// SPDX-License-Identifier: GPL-3.0-or-later
// The program with a sound device that blocks when it is opened (a sound server that takes seconds
// to answer, or never does): the window is shown and started at once, and a termination signal
// ends the program at any time, saving the settings as ever.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

#include "blocking_disk.h"
#include "app/app.h"
#include "shell/message_box.h"
#include "signal/morse.h"
#include "signal_program.h"
#include "temp_dir.h"
#include "mainwindow/main_form.h"

namespace zorv {
namespace {

using namespace std::chrono_literals;

// The settings record of a first start: speed 60, tone 23, spacing 3.0, attack 8, Russian.
const std::string FirstStart{1, 1, 60, 23, 30, 8, 3};

class BlockingDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        const char *driver = std::getenv("SDL_AUDIODRIVER");
        saved_ = driver ? std::optional<std::string>(driver) : std::nullopt;
        // The start-up opens the channel's device afresh, on the blocking driver.
        ReleaseAudioDevice();
        disk_.Use();
    }
    void TearDown() override {
        disk_.Unblock();
        ReleaseAudioDevice();
        if (saved_)
            setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

    test::TempDir dir_;
    // A program that waits for the open would wait until this opens the pipe.
    test::BlockingDisk disk_{dir_ / "device", 10000ms};
    std::optional<std::string> saved_;
};

TEST_F(BlockingDevice, TheWindowIsShownAndStartedAtOnce) {
    std::vector<std::string> messages;
    SetMessageHook([&](const QString &text) { messages.push_back(text.toStdString()); });
    {
        Windows windows;
        CreateWindows(windows, dir_ / "config" / "CWK.dat", ZORV_BINARY_DIR "/data");
        TAForm &form = *windows.AForm;
        QElapsedTimer shown;
        shown.start();
        form.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.State().Starting; }, 10000));
        EXPECT_LT(shown.elapsed(), 3000) << "the start-up waited for the sound device";
        EXPECT_FALSE(disk_.Unblocked());
        EXPECT_NE(form.Morse, nullptr);
        // The window answers while the device is still opening.
        QTest::qWait(100);
        EXPECT_TRUE(form.isVisible());
        form.close();
        EXPECT_LT(shown.elapsed(), 5000);
        EXPECT_EQ(dir_.read("config/CWK.dat"), FirstStart);
    }
    SetMessageHook({});
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(BlockingDevice, ATerminationSignalEndsTheProgramWhileTheDeviceOpens) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir_.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "disk");
    env.insert("SDL_DISKAUDIOFILE", QString::fromStdString(disk_.Pipe().string()));
    process.setProcessEnvironment(env);
    process.setProgram(ZORV_BINARY_DIR "/zorv-mtr");
    process.start();
    ASSERT_TRUE(process.waitForStarted(5000));
    // The start-up has read the settings, and has come to the device, when the file is made.
    const auto file = dir_.path() / "zorv-mtr" / "CWK.dat";
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(file); }, 10000));
    QTest::qWait(300);
    ASSERT_FALSE(disk_.Unblocked());

    test::SignalProgram(process, SIGTERM);
    const bool ended = process.waitForFinished(5000);
    if (!ended) {
        disk_.Unblock();
        process.kill();
        process.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "the program waited for the sound device";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(dir_.read("zorv-mtr/CWK.dat"), FirstStart);
}

// The program opens its sound output at start, once its window is painted, with no sound asked
// for: SDL's disk driver makes its file then, and fills it with the silence it plays.
TEST(SoundDeviceStart, TheProgramOpensItsOutputAtStartAfterTheFirstFrame) {
    test::TempDir dir;
    const std::filesystem::path output = dir / "output.raw";
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "disk");
    env.insert("SDL_DISKAUDIOFILE", QString::fromStdString(output.string()));
    process.setProcessEnvironment(env);
    process.setProgram(ZORV_BINARY_DIR "/zorv-mtr");
    process.start();
    ASSERT_TRUE(process.waitForStarted(5000));
    const bool opened = QTest::qWaitFor(
        [&] {
            std::error_code ec;
            return std::filesystem::file_size(output, ec) > 0 && !ec;
        },
        10000);
    test::SignalProgram(process, SIGTERM);
    if (!process.waitForFinished(5000))
        process.kill();
    EXPECT_TRUE(opened) << "the sound output was not opened at start";
}

} // namespace
} // namespace zorv

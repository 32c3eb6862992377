// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a group run in the program as it runs: its own windows, its event loop and its
// termination signal handling, in a process of its own. The test program starts itself again to be
// that process (EndOfRunChild.Program, skipped unless started so), waits until the run reaches the
// moment under test, and sends a real SIGTERM.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "app/app.h"
#include "shell/controls.h"
#include "signal_program.h"
#include "temp_dir.h"
#include "textwindow/mem_form.h"
#include "mainwindow/main_form.h"

namespace zorv {
namespace {

constexpr const char *ChildFolder = "ZORV_END_OF_RUN_CHILD"; // the settings folder of the child
constexpr const char *ChildMoment = "ZORV_END_OF_RUN_AT";    // "wait" or "text"

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// The child: a group run of one group with the calls, at a high speed; the speed goes down to 30
// while the last character sounds, so the end call and the wait for it last seconds. It says READY
// at the moment under test, and DONE with its processor time when its event loop has ended.
TEST(EndOfRunChild, Program) {
    const char *folder = std::getenv(ChildFolder);
    if (!folder)
        GTEST_SKIP() << "the child process of the end-of-run tests";
    const std::string moment = std::getenv(ChildMoment) ? std::getenv(ChildMoment) : "wait";
    Windows windows;
    CreateWindows(windows, std::filesystem::path(folder) / "CWK.dat", ZORV_BINARY_DIR "/data");
    CloseOnTerminationSignals(*windows.AForm);
    TAForm &form = *windows.AForm;
    form.show();
    bool started = false, slowed = false, told = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!form.Activated() || told)
            return;
        const RunController &run = form.Run();
        if (!started) {
            started = true;
            form.State().GroupCount = 1;
            form.State().FirstPass = moment == "text";
            form.TimeCB->setChecked(false);
            form.StartBtn->click();
        } else if (!slowed && run.State().ItemPos == run.State().ItemCount) {
            slowed = true;
            while (Engine().Speed > 30)
                form.Sound().SpeedSBDownClick(form.Sound().SpeedSB);
        } else if (moment == "wait" ? run.Phase() == RunPhase::EndWait : (windows.MemForm && windows.MemForm->isVisible())) {
            told = true;
            std::printf("READY %.0f\n", CpuMs());
            std::fflush(stdout);
        }
    });
    poll.start(2);
    qApp->exec();
    std::printf("DONE %.0f\n", CpuMs());
    std::fflush(stdout);
}

struct Child {
    std::unique_ptr<QProcess> process;
    double readyCpuMs = 0;
};

// Starts the child at lesson 1, exercise 4, speed 200, and waits until it says READY.
Child StartChild(const test::TempDir &dir, const char *moment) {
    dir.write("CWK.dat", std::string{1, 4, static_cast<char>(200), 23, 10, 8, 3});
    Child child;
    child.process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ChildFolder, QString::fromStdString(dir.path().string()));
    env.insert(ChildMoment, moment);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    child.process->setProcessEnvironment(env);
    child.process->start(ZORV_BINARY_DIR "/tests/app_tests", {"--gtest_filter=EndOfRunChild.Program"});
    EXPECT_TRUE(child.process->waitForStarted(5000));
    QByteArray out;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            out += child.process->readAllStandardOutput();
            return out.contains("READY ");
        },
        60000))
        << out.toStdString();
    const int at = out.indexOf("READY ");
    child.readyCpuMs = at < 0 ? 0 : out.mid(at + 6, out.indexOf('\n', at) - at - 6).toDouble();
    return child;
}

// A termination signal during the wait for the end call ends the program at once: the wait is no
// loop that spins while the program quits.
TEST(EndOfRun, ATerminationSignalDuringTheWaitForTheLastSoundEndsTheProgramAtOnce) {
    test::TempDir dir;
    Child child = StartChild(dir, "wait");
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    test::SignalProgram(*child.process, SIGTERM);
    ASSERT_TRUE(child.process->waitForFinished(20000));
    const qint64 ms = sinceSignal.elapsed();
    const QByteArray out = child.process->readAllStandardOutput();
    EXPECT_EQ(child.process->exitCode(), 0) << out.toStdString();
    // The end call at 30 characters per minute lasts over three seconds.
    EXPECT_LT(ms, 1500) << "the program waited for the last sound";
    const int at = out.indexOf("DONE ");
    ASSERT_GE(at, 0) << out.toStdString();
    const double doneCpuMs = out.mid(at + 5, out.indexOf('\n', at) - at - 5).toDouble();
    EXPECT_LT(doneCpuMs - child.readyCpuMs, 800) << "processor time from the signal to the end";
}

// A termination signal while the text of a finished first pass is shown: the pass counts as done,
// so exercise 4 is saved as reached.
TEST(EndOfRun, ATerminationSignalWhileTheTextOfAFinishedFirstPassIsShownSavesItAsDone) {
    test::TempDir dir;
    Child child = StartChild(dir, "text");
    test::SignalProgram(*child.process, SIGTERM);
    ASSERT_TRUE(child.process->waitForFinished(20000));
    EXPECT_EQ(child.process->exitCode(), 0);
    const std::string saved = dir.read("CWK.dat");
    ASSERT_EQ(saved.size(), 7u);
    EXPECT_EQ(saved[0], 1);
    EXPECT_EQ(saved[1], 4);
}

} // namespace
} // namespace zorv

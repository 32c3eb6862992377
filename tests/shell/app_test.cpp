// The program as a user starts it: a separate process with its own configuration folder.
#include "shell/app.h"

#include <QProcess>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

#include "temp_dir.h"

namespace zorv {
namespace {

// Runs build/zorv-mtr on the offscreen platform with `config` as its configuration home.
std::unique_ptr<QProcess> Launch(const std::filesystem::path &config) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    process->setProcessEnvironment(env);
    process->setProgram(ZORV_BINARY_DIR "/zorv-mtr");
    process->start();
    return process;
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
        ::kill(static_cast<pid_t>(process->processId()), number);
        ASSERT_TRUE(process->waitForFinished(10000)) << number;
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << number;
        EXPECT_EQ(process->exitCode(), 0) << number;
        EXPECT_EQ(dir.read("zorv-mtr/CWK.dat"), std::string("\x01\x01\x3C\x17\x1E\x08\x03", 7)) << number;
    }
}

} // namespace
} // namespace zorv

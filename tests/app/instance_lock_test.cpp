// SPDX-License-Identifier: GPL-3.0-or-later
// One program per course: the lock on the settings record, and real second starts of the program.
#include "app/instance_lock.h"

#include <QApplication>
#include <QWidget>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "program_process.h"
#include "temp_dir.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// A private runtime folder and a configuration home for the programs of one test.
struct Session {
    test::TempDir dir;
    Session() {
        fs::create_directories(dir / "run");
        fs::permissions(dir / "run", fs::perms::owner_all);
    }
    fs::path Config(const std::string &name = "config") const { return dir / name; }
    fs::path Record(const std::string &config = "config") const {
        return Config(config) / "zorv-mtr" / "CWK.dat";
    }
    std::unique_ptr<test::ProgramProcess> Start(const std::string &config = "config",
                                                const std::string &errors = "errors",
                                                std::vector<std::string> arguments = {},
                                                test::ProgramProcess::Environment more = {}) {
        more["XDG_CONFIG_HOME"] = Config(config).native();
        more["XDG_RUNTIME_DIR"] = (dir / "run").native();
        return std::make_unique<test::ProgramProcess>(ZORV_BINARY_DIR "/zorv-mtr", more, dir / errors,
                                                      std::move(arguments));
    }
    // The international course with the window probe, which reports what it shows to `Report()`
    // and clicks `clicks` once `clickWhen` is shown.
    std::unique_ptr<test::ProgramProcess> StartWatched(const std::string &clicks = {},
                                                       const std::string &clickWhen = {}) {
        return Start("config", "errors", {"--course", "international"},
                     {{"LD_PRELOAD", ZORV_PROBE_PRELOAD},
                      {"ZORV_PROBE_REPORT", Report().native()},
                      {"ZORV_PROBE_CLICKS", clicks},
                      {"ZORV_PROBE_CLICK_WHEN", clickWhen}});
    }
    fs::path Report() const { return dir / "report"; }
    // Waits until the probe's report holds each of `lines` and none of `absent`.
    bool Shows(const std::vector<std::string> &lines, const std::vector<std::string> &absent = {}) const {
        return QTest::qWaitFor(
            [&] {
                const std::string report = "\n" + dir.read("report");
                for (const std::string &line : lines)
                    if (report.find("\n" + line + "\n") == std::string::npos)
                        return false;
                for (const std::string &line : absent)
                    if (report.find(line) != std::string::npos)
                        return false;
                return true;
            },
            20000);
    }
    // A later start of the international course with `arguments`, which must end at once and say
    // that the first window came to the front.
    void LaterStart(std::vector<std::string> arguments, const std::string &errors) {
        arguments.insert(arguments.begin(), {"--course", "international"});
        auto later = Start("config", errors, std::move(arguments));
        ASSERT_TRUE(later->WaitForExit(10000)) << later->Errors();
        EXPECT_EQ(later->ExitCode(), 0);
        EXPECT_NE(later->Errors().find("that window is brought to the front."), std::string::npos)
            << later->Errors();
    }
};

// The request line is all the first program takes from a later start: only the names of the mode
// table pass, and nothing of a line that holds anything else.
TEST(InstanceLock, ALaterStartsRequestIsReadOnlyAsItWasMade) {
    EXPECT_EQ(ParseLaterStartRequest(LaterStartRequest({})), LaterStart{});
    for (const PracticeModeRow &row : PracticeModes) {
        const std::string line = LaterStartRequest({row.Mode});
        EXPECT_EQ(ParseLaterStartRequest(line), LaterStart{row.Mode}) << line;
    }
    const std::string longest = "practice " + std::string(LaterStartRequestMax - 10, 'w') + "\n";
    ASSERT_EQ(longest.size(), LaterStartRequestMax);
    for (const std::string &line : std::vector<std::string>{
             "", "\n", "show", "practice words", "practice chess\n", "practice \n", "practice  words\n",
             "practice words \n", "practice words\nshow\n", "show\nshow\n",
             "practice ../../etc/passwd\n", "practice words;rm -rf ~\n", "open /tmp/x\n",
             std::string("practice words\0\n", 16), std::string("\xff\xfe\0garbage\n", 11), longest,
             "practice " + std::string(500, 'w') + "\n", std::string(100000, 'x') + "\n"})
        EXPECT_EQ(ParseLaterStartRequest(line), std::nullopt) << line.substr(0, 40);
}

TEST(InstanceLock, EachRecordHasALockOfItsOwnAndTheLockEndsWithItsHolder) {
    test::TempDir dir;
    const fs::path run = dir / "run";
    const fs::path record = dir / "cfg" / "CWK.dat";
    fs::create_directories(dir / "cfg");
    {
        InstanceLock first(record, run);
        ASSERT_EQ(first.state(), InstanceLock::State::Held);
        // Another course's record in the same folder is free.
        InstanceLock german(dir / "cfg" / "CWK-german.dat", run);
        EXPECT_EQ(german.state(), InstanceLock::State::Held);
        EXPECT_NE(german.LockFile(), first.LockFile());
        // The same record, however it is spelt, is taken.
        fs::create_directory_symlink(dir / "cfg", dir / "linked");
        for (const fs::path &same : {record, dir / "linked" / "CWK.dat", dir / "cfg" / "." / "CWK.dat"})
            EXPECT_EQ(InstanceLock(same, run).state(), InstanceLock::State::HeldElsewhere) << same;
    }
    // Its holder gone, the lock is free again and its files are removed.
    EXPECT_TRUE(fs::is_empty(run));
    EXPECT_EQ(InstanceLock(record, run).state(), InstanceLock::State::Held);

    // A lock file left by a program that was killed holds nothing; no lock where none can be made.
    std::ofstream(run / (InstanceKey(record) + ".lock")) << "12345\n";
    EXPECT_EQ(InstanceLock(record, run).state(), InstanceLock::State::Held);
    dir.write("a file", "");
    EXPECT_EQ(InstanceLock(record, dir / "a file").state(), InstanceLock::State::Unavailable);
}

// Fault: a runtime folder that is there but may not be written (here a read-only mount, which
// holds for root too) gave no lock at all, and two programs of one course ran. The lock is then
// taken beside the settings.
TEST(InstanceLock, ARuntimeFolderThatCannotBeWrittenLeavesTheLockBesideTheSettings) {
    test::TempDir dir;
    fs::create_directories(dir / "run");
    fs::create_directories(dir / "cfg");
    const fs::path record = dir / "cfg" / "CWK.dat";
    const pid_t child = ::fork();
    if (child == 0) {
        // A mount namespace of the child's own (a user namespace too when not root).
        const uid_t uid = ::getuid();
        if (::unshare(CLONE_NEWNS) != 0) {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                ::_exit(77);
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        }
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", (dir / "run").c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0)
            ::_exit(77);
        ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
        InstanceLock first(record);
        InstanceLock second(record);
        const bool beside = first.LockFile().parent_path() == record.parent_path();
        ::_exit(first.state() == InstanceLock::State::Held && beside &&
                        second.state() == InstanceLock::State::HeldElsewhere
                    ? 0
                    : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "no lock, or a lock of its own for each start";
}

// The issue a lock solves: two programs of one course, the later close overwriting what the other
// saved. A second start of the course ends at once and says so; the first runs on.
TEST(InstanceLock, ASecondStartOfAnOpenCourseEndsAndTheFirstRunsOn) {
    Session session;
    auto first = session.Start();
    ASSERT_TRUE(first->WaitUntilIdle()) << first->Errors();
    ASSERT_TRUE(fs::exists(session.Record()));

    auto second = session.Start("config", "errors2");
    ASSERT_TRUE(second->WaitForExit(10000)) << "the second start runs as well";
    EXPECT_EQ(second->ExitCode(), 0);
    EXPECT_NE(
        second->Errors().find("is already open in another window; that window is brought to the front."),
        std::string::npos)
        << second->Errors();
    EXPECT_TRUE(first->Running());

    first->Signal(SIGTERM);
    ASSERT_TRUE(first->WaitForExit(10000));
    EXPECT_EQ(first->ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(session.dir / "run")) << "the lock and its socket are removed at the end";
}

// Fault: two starts at the same moment: the later found the lock taken but no socket yet, showed a
// box instead of bringing the first forward, and ended only by a signal. Here this test is the
// first program in that moment: it holds the lock, and makes its socket a while after the later
// start has begun. The later start waits for it, is answered and ends.
TEST(InstanceLock, TwoStartsAtTheSameMomentLeaveOneWindowAndTheOtherEndsAtOnce) {
    Session session;
    const std::string key = InstanceKey(session.Record());
    const fs::path lockFile = session.dir / "run" / (key + ".lock");
    const fs::path socketFile = session.dir / "run" / (key + ".socket");
    const int lockFd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(lockFd, LOCK_EX | LOCK_NB), 0);

    auto later = session.Start();
    QTest::qWait(300);
    EXPECT_TRUE(later->Running());
    const int listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketFile.c_str());
    ASSERT_EQ(::bind(listenFd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listenFd, 8), 0);
    pollfd request{listenFd, POLLIN, 0};
    ASSERT_EQ(::poll(&request, 1, 5000), 1) << "the later start did not ask";
    const int client = ::accept(listenFd, nullptr, nullptr);
    ASSERT_EQ(::send(client, "1", 1, MSG_NOSIGNAL), 1);
    ::close(client);

    ASSERT_TRUE(later->WaitForExit(5000)) << "the later start shows a box: " << later->Errors();
    EXPECT_EQ(later->ExitCode(), 0);
    EXPECT_NE(later->Errors().find("that window is brought to the front."), std::string::npos) << later->Errors();
    ::close(listenFd);
    ::close(lockFd);
}

// A program killed without a chance to clean up leaves its lock file and socket: the next start
// takes both over, and a start after that reaches it.
TEST(InstanceLock, TheLockOfAKilledProgramIsTakenOver) {
    Session session;
    auto killed = session.Start();
    ASSERT_TRUE(killed->WaitUntilIdle()) << killed->Errors();
    killed->Signal(SIGKILL);
    ASSERT_TRUE(killed->WaitForExit(10000));
    ASSERT_FALSE(fs::is_empty(session.dir / "run"));

    auto next = session.Start("config", "errors2");
    ASSERT_TRUE(next->WaitUntilIdle()) << "the next start ended: " << next->Errors();
    auto third = session.Start("config", "errors3");
    ASSERT_TRUE(third->WaitForExit(10000));
    EXPECT_NE(third->Errors().find("brought to the front"), std::string::npos) << third->Errors();
    next->Signal(SIGTERM);
    ASSERT_TRUE(next->WaitForExit(10000));
    EXPECT_EQ(next->ExitCode(), 0);
}

TEST(InstanceLock, DifferentCoursesRunSideBySide) {
    Session session;
    auto one = session.Start("one", "errors1");
    auto other = session.Start("other", "errors2");
    ASSERT_TRUE(one->WaitUntilIdle()) << one->Errors();
    ASSERT_TRUE(other->WaitUntilIdle()) << other->Errors();
    for (auto *program : {one.get(), other.get()}) {
        program->Signal(SIGTERM);
        ASSERT_TRUE(program->WaitForExit(10000));
        EXPECT_EQ(program->ExitCode(), 0);
    }
    EXPECT_TRUE(fs::exists(session.Record("one")));
    EXPECT_TRUE(fs::exists(session.Record("other")));
}

// The desktop entry's actions while the trainer is open: a later start with --practice opens the
// practice window of the running program in that mode, and another one switches it.
TEST(InstanceLock, ALaterStartWithAPracticeModeOpensThePracticeWindowInThatMode) {
    Session session;
    auto first = session.StartWatched();
    ASSERT_TRUE(session.Shows({"text TestBtn=Test"})) << first->Errors();

    session.LaterStart({"--practice", "callsigns"}, "errors2");
    EXPECT_TRUE(session.Shows({"choice ModeBox=Callsigns"})) << session.dir.read("report");
    EXPECT_NE(session.dir.read("report").find("window zorv::TPracticeForm"), std::string::npos);
    session.LaterStart({"--practice", "qtc"}, "errors3");
    EXPECT_TRUE(session.Shows({"choice ModeBox=QTC"})) << session.dir.read("report");
    EXPECT_TRUE(first->Running());

    first->Signal(SIGTERM);
    ASSERT_TRUE(first->WaitForExit(10000));
    EXPECT_EQ(first->ExitCode(), 0);
}

// During a run the practice window does not open: the first program comes to the front and says
// why, and a later start without --practice opens nothing.
TEST(InstanceLock, ALaterStartAskingForPracticeDuringARunIsToldWhyInTheStatusLine) {
    Session session;
    auto first = session.StartWatched("TestBtn", "text TestBtn=Test");
    ASSERT_TRUE(session.Shows({"text TestBtn=Stop"})) << first->Errors();

    session.LaterStart({}, "errors2");
    session.LaterStart({"--practice", "words"}, "errors3");
    EXPECT_TRUE(session.Shows({"status A run is going on: the practice window (Words) opens between runs."}))
        << session.dir.read("report");
    EXPECT_EQ(session.dir.read("report").find("TPracticeForm"), std::string::npos);

    first->Signal(SIGTERM);
    ASSERT_TRUE(first->WaitForExit(10000));
    EXPECT_EQ(first->ExitCode(), 0);
}

// This test process holds the course the way the program does, with a window that is minimised
// behind another; a real later start of the program brings it back to the front.
TEST(InstanceLock, ALaterStartBringsTheFirstWindowToTheFront) {
    Session session;
    InstanceLock lock(session.Record(), session.dir / "run");
    ASSERT_EQ(lock.state(), InstanceLock::State::Held);
    QWidget first;
    QWidget other;
    first.show();
    other.show();
    first.showMinimized();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_TRUE(lock.BringToFrontOnLaterStarts(first));

    auto later = session.Start();
    ASSERT_TRUE(later->WaitForExit(10000));
    EXPECT_EQ(later->ExitCode(), 0);
    EXPECT_NE(later->Errors().find("brought to the front"), std::string::npos) << later->Errors();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&first, 2000));
    EXPECT_FALSE(first.isMinimized());
}

// When the first program does not answer (here its requests wait in the socket's queue and are
// never taken), the later start still tells the user after a few seconds: on standard error, and
// in a message box that waits for them.
TEST(InstanceLock, ALaterStartThatGetsNoAnswerSaysSoInAMessage) {
    Session session;
    InstanceLock lock(session.Record(), session.dir / "run");
    ASSERT_EQ(lock.state(), InstanceLock::State::Held);
    auto later = session.Start();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return later->Errors().find("is already open in another window.") != std::string::npos; }, 10000))
        << later->Errors();
    ASSERT_TRUE(later->WaitUntilIdle()) << later->Errors();
    EXPECT_TRUE(later->Running()) << "the box waits for the user";
    later->Signal(SIGTERM);
    ASSERT_TRUE(later->WaitForExit(10000));
    EXPECT_EQ(later->ExitCode(), 0) << "a termination signal ends it as OK does";
    EXPECT_FALSE(fs::exists(session.Record())) << "the later start touched the record";
}

} // namespace
} // namespace zorv

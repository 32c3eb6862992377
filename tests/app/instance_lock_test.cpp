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
                                                const std::string &errors = "errors") {
        return std::make_unique<test::ProgramProcess>(
            ZORV_BINARY_DIR "/zorv-mtr",
            test::ProgramProcess::Environment{{"XDG_CONFIG_HOME", Config(config).native()},
                                              {"XDG_RUNTIME_DIR", (dir / "run").native()}},
            dir / errors);
    }
};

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

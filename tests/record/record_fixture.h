// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared pieces of the record tests: entries of every kind, and a child process for what must not
// touch the test program itself (dropped privileges, a file size limit, a second writer).
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <functional>
#include <string>

#include "record/record_entries.h"

namespace zorv::test {

inline AnswerEntry Answer(char32_t asked, char32_t answered, int64_t whenMs = 1'700'000'000'000, int reactionMs = 700,
                          std::string course = "Russian") {
    AnswerEntry a;
    a.WhenMs = whenMs;
    a.Course = std::move(course);
    a.Lesson = 3;
    a.Exercise = 3;
    a.Speed = 60;
    a.Asked = asked;
    a.Answered = answered;
    a.Right = asked == answered;
    a.ReactionMs = reactionMs;
    return a;
}

inline GroupRunEntry GroupRun(int64_t key, int realSpeed, int64_t whenMs = 1'700'000'100'000,
                              std::string course = "Russian") {
    return {key, whenMs, std::move(course), 4, 60, realSpeed, 10, 15, U"етаиеинмтс", true};
}

// Runs `body` in a child process and returns the text it hands back; "child ended by signal N"
// or "child exited N" when it did not finish normally.
inline std::string InChild(const std::function<std::string()> &body) {
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string result = body();
        ssize_t ignored = ::write(fds[1], result.data(), result.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return "child ended by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child exited " + std::to_string(WEXITSTATUS(status));
    return result;
}

// In a child: give up root, so that permissions apply as they do to a learner. False when that
// failed.
inline bool DropRoot() {
    if (::geteuid() != 0)
        return true;
    return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

// In a child: mounts a small file system of its own (tmpfs of `kib` KiB) on `folder`, in a mount
// namespace of the child's own (a user namespace too when not root), so a full disk is a real one.
// Returns an empty text, or why it cannot be done here.
inline std::string MountSmallDisk(const std::filesystem::path &folder, int kib) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return "no mount namespace here";
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "cannot make the mounts private";
    const std::string options = "size=" + std::to_string(kib) + "k";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return "cannot mount a tmpfs";
    return {};
}

} // namespace zorv::test

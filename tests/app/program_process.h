// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program as a user starts it, a separate process, with its environment set byte for byte:
// a QProcess takes the environment as QStrings, which cannot hold a folder name that is no UTF-8.
#include <QElapsedTimer>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "signal_program.h"

extern char **environ;

namespace zorv::test {

class ProgramProcess {
  public:
    using Environment = std::map<std::string, std::optional<std::string>>;

    // Starts `program` with `arguments` on the offscreen platform with SDL's dummy driver. `changes`
    // sets (a value) or removes (nullopt) variables of this process's environment. Standard error
    // goes to `errors`, and the program runs in the folder of that file, where it finds no content
    // of its own.
    ProgramProcess(const std::filesystem::path &program, const Environment &changes,
                   std::filesystem::path errors, std::vector<std::string> arguments = {})
        : errors_(std::move(errors)) {
        Environment env = {{"QT_QPA_PLATFORM", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};
        for (const auto &[name, value] : changes)
            env[name] = value;
        std::vector<std::string> entries;
        for (char **e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!env.contains(entry.substr(0, entry.find('='))))
                entries.push_back(entry);
        }
        for (const auto &[name, value] : env)
            if (value)
                entries.push_back(name + "=" + *value);
        std::vector<char *> envp;
        for (std::string &entry : entries)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string path = program.native();
        std::vector<char *> argv{path.data()};
        for (std::string &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, errors_.parent_path().c_str());
        if (::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ProgramProcess() {
        if (Running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status_, 0);
        }
    }
    ProgramProcess(const ProgramProcess &) = delete;
    ProgramProcess &operator=(const ProgramProcess &) = delete;

    pid_t pid() const { return pid_; }
    bool Started() const { return pid_ > 0; }

    bool Running() {
        if (pid_ <= 0 || exited_)
            return false;
        if (::waitpid(pid_, &status_, WNOHANG) == pid_)
            exited_ = true;
        return !exited_;
    }
    // Waits, with the event loop of this process running, until the program has ended.
    bool WaitForExit(int milliseconds) {
        return QTest::qWaitFor([this] { return !Running(); }, milliseconds);
    }
    // The exit status of a program that ended by itself, else -1.
    int ExitCode() const { return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

    void Signal(int number) { SignalProgram(Running() ? pid_ : 0, number); }

    std::string Errors() const {
        std::ifstream in(errors_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Waits until the program has stopped using the processor for a while: started and waiting for
    // the user. False when that does not happen within 20 seconds, or the program ended.
    bool WaitUntilIdle() {
        auto cpuTime = [this] {
            std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
            std::string field;
            long long total = 0;
            for (int i = 1; i <= 15 && stat >> field; ++i)
                if (i == 14 || i == 15)
                    total += std::stoll(field); // user and system time
            return total;
        };
        long long last = -1;
        QElapsedTimer quiet;
        const bool idle = QTest::qWaitFor(
            [&] {
                if (!Running())
                    return true;
                long long now = cpuTime();
                if (now != last || !quiet.isValid())
                    quiet.start();
                last = now;
                return quiet.elapsed() >= 800;
            },
            20000);
        return idle && Running();
    }

  private:
    std::filesystem::path errors_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool exited_ = false;
};

} // namespace zorv::test

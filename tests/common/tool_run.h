// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A command-line tool of the program run as a user runs it: its exit code, what it wrote to
// stderr (kept in a file the caller names) and its peak resident memory as the kernel counted it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zorv::test {

struct ToolResult {
    int status = -1;     // the exit code; -1 when it did not exit by itself
    std::string errors;  // what it wrote to stderr
    long maxRssKb = 0;   // its peak resident memory
};

inline ToolResult RunTool(const std::string &tool, const std::vector<std::string> &args,
                          const std::filesystem::path &errorsFile) {
    const std::string errors = errorsFile.string();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char *> argv{const_cast<char *>(tool.c_str())};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        if (!std::freopen(errors.c_str(), "w", stderr) || !std::freopen("/dev/null", "w", stdout))
            _exit(127);
        execv(tool.c_str(), argv.data());
        _exit(127);
    }
    ToolResult result;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    result.maxRssKb = usage.ru_maxrss;
    std::ifstream in(errorsFile, std::ios::binary);
    result.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

} // namespace zorv::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A signal to a program a test started. A QProcess that is not running gives the process id 0,
// and kill(0) reaches every process of this test's group (ctest and make above it); kill(-1)
// reaches every process the user may signal. Neither is ever sent: a program that is not running
// gets nothing, and the test is told.
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace zorv::test {

inline bool SignalProgram(pid_t pid, int number) {
    if (pid <= 0) {
        ADD_FAILURE() << "no program to send signal " << number << " to";
        return false;
    }
    return ::kill(pid, number) == 0;
}

inline bool SignalProgram(const QProcess &process, int number) {
    return SignalProgram(process.state() == QProcess::Running ? static_cast<pid_t>(process.processId()) : 0,
                         number);
}

} // namespace zorv::test

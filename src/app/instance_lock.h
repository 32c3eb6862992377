// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One program per course: a second start of a course that is open already leaves the record to the
// first program (whose close would otherwise overwrite what the second saved, or the other way
// round) and brings the first program's window to the front instead.
//
//   InstanceLock lock(settingsFile);       -> state(): Held, HeldElsewhere or Unavailable
//   lock.BringToFrontOnLaterStarts(form)   in the program that holds it
//   TellCourseAlreadyOpen(lock)            in a later start: asks the first to show itself, says so
//
// The lock is an flock on "zorv-mtr-<key>.lock" in the runtime folder ($XDG_RUNTIME_DIR, else -- or
// when no lock can be made there -- the folder of the settings file). The key is made of the settings file's path, so every record (every
// course) has a lock of its own and different courses run side by side. The kernel lets go of the
// lock when its program ends in any way, so the lock of a killed program is simply taken over.
// A later start reaches the first through the socket "zorv-mtr-<key>.socket" beside the lock: it
// sends one line, its request (LaterStartRequest), and one byte back says the window was brought
// to the front. The request names at most a practice mode of the mode table; nothing in it is
// ever used as a path or a command. Every path stays the platform's bytes.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "training/practice_session.h"

class QWidget;
class QSocketNotifier;

namespace zorv {

// $XDG_RUNTIME_DIR when it is an absolute path to a folder this program may write in, else the
// folder of `settingsFile`.
std::filesystem::path RuntimeFolder(const std::filesystem::path &settingsFile);

// "zorv-mtr-" and 16 hexadecimal digits of a hash of the settings file's absolute path.
std::string InstanceKey(const std::filesystem::path &settingsFile);

// What a later start asks of the program that holds the course: to come to the front, and with
// `--practice MODE` to open the practice window in that mode.
struct LaterStart {
    std::optional<PracticeMode> practice;
    bool operator==(const LaterStart &) const = default;
};

// The longest request line, its newline included: a longer one is refused unread.
inline constexpr std::size_t LaterStartRequestMax = 64;

// "show\n", or "practice <mode>\n" with the mode's name of the mode table.
std::string LaterStartRequest(const LaterStart &request);
// The request of a line that LaterStartRequest made; nothing for anything else (an unknown mode,
// bytes that are no request, a line over LaterStartRequestMax, one without its newline).
std::optional<LaterStart> ParseLaterStartRequest(std::string_view line);

class InstanceLock {
  public:
    enum class State {
        Held,          // this program has the course
        HeldElsewhere, // another program has it
        Unavailable,   // no lock could be made (the folder is missing or read-only): run without one
    };

    explicit InstanceLock(const std::filesystem::path &settingsFile);
    InstanceLock(const std::filesystem::path &settingsFile, const std::filesystem::path &runtimeFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    State state() const { return state_; }
    const std::filesystem::path &SettingsFile() const { return settingsFile_; }
    const std::filesystem::path &LockFile() const { return lockFile_; }
    const std::filesystem::path &SocketFile() const { return socketFile_; }

    // In the program that holds the lock: each later start of the course raises and activates
    // `window` (and a dialog open in front of it), then hands its request to `asked`; a later
    // start that came before this call is answered as soon as the event loop runs. A request that
    // cannot be read (refused, or not sent within a moment) changes nothing. False when there is
    // no socket (it could not be made when the lock was taken); the lock still holds then.
    bool BringToFrontOnLaterStarts(QWidget &window, std::function<void(const LaterStart &)> asked = {});

    // In a later start: asks the program that holds the lock to bring its window to the front and
    // meet `request`, waiting a moment for its socket when it has just started. True when it
    // answered that it did, within a few seconds.
    bool AskFirstToShowItself(const LaterStart &request = {}) const;

  private:
    void Acquire();
    void Listen(); // makes the socket beside a lock just taken

    std::filesystem::path settingsFile_;
    std::filesystem::path lockFile_;
    std::filesystem::path socketFile_;
    State state_ = State::Unavailable;
    int lockFd_ = -1;
    int listenFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_; // watches listenFd_ for later starts
};

// What a later start of an open course does: it asks the first program to show itself and says so,
// on standard error, and in a message box when the first did not answer (the user would otherwise
// see nothing happen). Returns the exit code of the later start.
int TellCourseAlreadyOpen(const InstanceLock &lock, const LaterStart &request = {});

} // namespace zorv

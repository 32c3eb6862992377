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
// A later start reaches the first through the socket "zorv-mtr-<key>.socket" beside the lock:
// connecting is the whole request, and one byte back says the window was brought to the front.
// Every path stays the platform's bytes.
#include <filesystem>
#include <memory>
#include <string>

class QWidget;
class QSocketNotifier;

namespace zorv {

// $XDG_RUNTIME_DIR when it is an absolute path to a folder this program may write in, else the
// folder of `settingsFile`.
std::filesystem::path RuntimeFolder(const std::filesystem::path &settingsFile);

// "zorv-mtr-" and 16 hexadecimal digits of a hash of the settings file's absolute path.
std::string InstanceKey(const std::filesystem::path &settingsFile);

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
    // `window` (and a dialog open in front of it); a later start that came before this call is
    // answered as soon as the event loop runs. False when there is no socket (it could not be
    // made when the lock was taken); the lock still holds then.
    bool BringToFrontOnLaterStarts(QWidget &window);

    // In a later start: asks the program that holds the lock to bring its window to the front,
    // waiting a moment for its socket when it has just started. True when it answered that it
    // did, within a few seconds.
    bool AskFirstToShowItself() const;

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
int TellCourseAlreadyOpen(const InstanceLock &lock);

} // namespace zorv

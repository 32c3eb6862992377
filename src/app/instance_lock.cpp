// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instance_lock.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "content/program_texts.h"
#include "shell/message_box.h"

namespace zorv {
namespace {

// How long a later start waits for the first program's answer. The first answers from its event
// loop, which a message box or a run keeps going; only a program that hangs takes this long.
constexpr int AnswerTimeoutMs = 3000;
// How long a later start waits for the socket of a first program that holds the lock but has not
// made its socket yet (the two were started at the same moment).
constexpr int SocketWaitMs = 2000;
// How long the first program waits for the request of a later start that has connected. A later
// start sends it at once; this is how long a client that sends nothing can hold the window up.
constexpr int RequestWaitMs = 500;

constexpr std::string_view ShowRequest = "show";
constexpr std::string_view PracticeRequest = "practice ";

// The request line of a later start that has connected: up to its newline, at most
// LaterStartRequestMax bytes; what is there when the client ends or the wait is over, else.
std::string ReadRequestLine(int client) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(RequestWaitMs);
    while (line.size() <= LaterStartRequestMax && line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{client, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            break;
        char bytes[LaterStartRequestMax + 1];
        const ssize_t got = ::recv(client, bytes, sizeof bytes, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;
        line.append(bytes, static_cast<std::size_t>(got));
    }
    return line;
}

// The socket's address; false when the path is too long for one.
bool SocketAddress(const std::filesystem::path &file, sockaddr_un &address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::string &bytes = file.native();
    if (bytes.empty() || bytes.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.c_str(), bytes.size() + 1);
    return true;
}

void BringToFront(QWidget &window) {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
    // A dialog open in front of the window (a message, the help) is what the user has to answer.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != &window) {
        modal->raise();
        modal->activateWindow();
    }
}

} // namespace

std::string LaterStartRequest(const LaterStart &request) {
    if (!request.practice)
        return std::string(ShowRequest) + "\n";
    return std::string(PracticeRequest) + PracticeModeRowOf(*request.practice).Name + "\n";
}

std::optional<LaterStart> ParseLaterStartRequest(std::string_view line) {
    if (line.size() > LaterStartRequestMax || line.empty() || line.back() != '\n')
        return std::nullopt;
    line.remove_suffix(1);
    if (line == ShowRequest)
        return LaterStart{};
    if (!line.starts_with(PracticeRequest))
        return std::nullopt;
    // Only a name of the mode table: whatever else the line holds is refused whole.
    std::optional<PracticeMode> mode = PracticeModeOf(line.substr(PracticeRequest.size()));
    if (!mode)
        return std::nullopt;
    return LaterStart{mode};
}

std::filesystem::path RuntimeFolder(const std::filesystem::path &settingsFile) {
    // The session's runtime folder is private to the user and emptied at logout.
    // One that this program may not write in (a read-only mount, another user's) cannot hold a lock.
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (runtime && runtime[0] == '/' && std::filesystem::is_directory(runtime, ec) &&
        ::access(runtime, W_OK | X_OK) == 0)
        return runtime;
    const std::filesystem::path folder = settingsFile.parent_path();
    return folder.empty() ? "." : folder;
}

std::string InstanceKey(const std::filesystem::path &settingsFile) {
    // One file reached by two spellings (a relative path, a linked folder) is one course.
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(settingsFile, ec);
    if (ec)
        full = settingsFile;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(full, ec);
    const std::string bytes = ec ? full.lexically_normal().native() : canonical.native();

    std::uint64_t hash = 14695981039346656037ull; // 64-bit FNV-1a
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("zorv-mtr-") + hex;
}

InstanceLock::InstanceLock(const std::filesystem::path &settingsFile)
    : InstanceLock(settingsFile, RuntimeFolder(settingsFile)) {
    // A runtime folder that takes no lock after all (a read-only file system, a lock file that is
    // no file) leaves the lock beside the settings, where every start of the course looks too.
    std::filesystem::path beside = settingsFile.parent_path();
    if (beside.empty())
        beside = ".";
    if (state_ == State::Unavailable && lockFile_.parent_path() != beside) {
        const std::string key = InstanceKey(settingsFile);
        lockFile_ = beside / (key + ".lock");
        socketFile_ = beside / (key + ".socket");
        Acquire();
    }
}

InstanceLock::InstanceLock(const std::filesystem::path &settingsFile,
                           const std::filesystem::path &runtimeFolder)
    : settingsFile_(settingsFile) {
    const std::string key = InstanceKey(settingsFile);
    lockFile_ = runtimeFolder / (key + ".lock");
    socketFile_ = runtimeFolder / (key + ".socket");
    Acquire();
}

InstanceLock::~InstanceLock() {
    notifier_.reset();
    // Both files are removed while the lock is still held, so no later start finds them half gone.
    if (listenFd_ >= 0) {
        ::unlink(socketFile_.c_str());
        ::close(listenFd_);
    }
    if (lockFd_ >= 0) {
        ::unlink(lockFile_.c_str());
        ::close(lockFd_);
    }
}

void InstanceLock::Acquire() {
    // The settings folder, when it serves as the runtime folder, may not be there before the first start.
    std::error_code ec;
    std::filesystem::create_directories(lockFile_.parent_path(), ec);
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                        0600);
        if (fd < 0)
            return;
        struct stat locked {};
        if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
            ::close(fd);
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                state_ = State::HeldElsewhere;
            return;
        }
        // A program that ended just now removed the file it held: only a lock on the file that is
        // there counts, else two programs could each hold one.
        struct stat there {};
        if (::stat(lockFile_.c_str(), &there) == 0 && there.st_dev == locked.st_dev &&
            there.st_ino == locked.st_ino) {
            lockFd_ = fd;
            state_ = State::Held;
            // The socket at once, so a later start that comes while the windows are being made
            // finds it: its request waits in the queue until the window is there to answer it.
            Listen();
            // The holder's process id, for a person who looks at the file.
            const std::string pid = std::to_string(::getpid()) + "\n";
            if (::ftruncate(fd, 0) == 0) {
                [[maybe_unused]] ssize_t put = ::write(fd, pid.data(), pid.size());
            }
            return;
        }
        ::close(fd);
    }
}

void InstanceLock::Listen() {
    sockaddr_un address;
    if (state_ != State::Held || listenFd_ >= 0 || !SocketAddress(socketFile_, address))
        return;
    // A socket left by a program that was killed is ours to replace, as the lock is; anything
    // else of that name is left alone.
    struct stat st {};
    if (::lstat(socketFile_.c_str(), &st) == 0 &&
        (!S_ISSOCK(st.st_mode) || ::unlink(socketFile_.c_str()) != 0))
        return;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    ::chmod(socketFile_.c_str(), 0600);
    if (::listen(fd, 8) != 0) {
        ::unlink(socketFile_.c_str());
        ::close(fd);
        return;
    }
    listenFd_ = fd;
}

bool InstanceLock::BringToFrontOnLaterStarts(QWidget &window, std::function<void(const LaterStart &)> asked) {
    if (listenFd_ < 0 || notifier_)
        return false;
    const int fd = listenFd_;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &window,
                     [fd, target = QPointer<QWidget>(&window), asked = std::move(asked)] {
                         int client = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                         if (client < 0)
                             return;
                         const std::optional<LaterStart> request = ParseLaterStartRequest(ReadRequestLine(client));
                         // A request that is none is answered with a refusal, and nothing moves.
                         const char answer = request && target ? '1' : '0';
                         if (request && target)
                             BringToFront(*target);
                         [[maybe_unused]] ssize_t put = ::send(client, &answer, 1, MSG_NOSIGNAL);
                         ::close(client);
                         if (request && target && asked)
                             asked(*request);
                     });
    return true;
}

bool InstanceLock::AskFirstToShowItself(const LaterStart &request) const {
    const std::string line = LaterStartRequest(request);
    sockaddr_un address;
    if (!SocketAddress(socketFile_, address))
        return false;
    // A first program started a moment ago holds the lock before its socket is there: the socket
    // is waited for a little while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SocketWaitMs);
    for (;;) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        // A first program that has stopped taking connections does not hold this start up for long.
        timeval timeout{AnswerTimeoutMs / 1000, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
            char answer = 0;
            // The answer is what counts: a first program that answers at once and closes before it
            // has read the request (as earlier versions, which read none, do) has still shown itself.
            [[maybe_unused]] const ssize_t sent = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
            const bool shown = ::recv(fd, &answer, 1, 0) == 1 && answer == '1';
            ::close(fd);
            return shown;
        }
        const int error = errno;
        ::close(fd);
        if ((error != ENOENT && error != ECONNREFUSED) || std::chrono::steady_clock::now() >= deadline)
            return false;
        ::usleep(10000);
    }
}

int TellCourseAlreadyOpen(const InstanceLock &lock, const LaterStart &request) {
    const bool shown = lock.AskFirstToShowItself(request);
    std::fprintf(stderr, "zorv-mtr: the course of %s is already open in another window%s\n",
                 lock.SettingsFile().c_str(), shown ? "; that window is brought to the front." : ".");
    std::fflush(stderr);
    // A window that came to the front is answer enough; without one the user would see nothing.
    if (!shown) {
        // This start holds nothing and has saved nothing: a termination signal while the box waits
        // ends it as the box's OK would.
        struct sigaction action {};
        action.sa_handler = [](int) { ::_exit(0); };
        sigemptyset(&action.sa_mask);
        for (int number : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(number, &action, nullptr);
        ShowMessage(QString::fromStdString(Say(ProgramText::CourseAlreadyOpen)));
    }
    return 0;
}

} // namespace zorv

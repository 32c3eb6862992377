// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sound device that blocks when it is opened, as a sound server that does not answer does: SDL's
// disk driver writing into a named pipe that nobody reads yet. Opening the pipe's reading end lets
// the open go on; what is then written is drained. A watchdog opens it after `limit` in any case,
// so that a program that waits for the open is not stuck for ever.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zorv::test {

class BlockingDisk {
  public:
    BlockingDisk(std::filesystem::path pipe, std::chrono::milliseconds limit) : pipe_(std::move(pipe)) {
        ::mkfifo(pipe_.c_str(), 0600);
        // A write into a pipe whose reader is gone fails instead of ending the process.
        std::signal(SIGPIPE, SIG_IGN);
        watchdog_ = std::thread([this, limit] {
            std::unique_lock lock(mutex_);
            if (!cv_.wait_for(lock, limit, [this] { return ending_; }))
                UnblockLocked();
        });
    }
    ~BlockingDisk() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
            UnblockLocked();
        }
        cv_.notify_all();
        watchdog_.join();
        // Whoever still writes is let finish: a writer that has opened the pipe closes it first.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (writerSeen_ && !writerGone_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stop_ = true;
        if (reader_.joinable())
            reader_.join();
        unsetenv("SDL_DISKAUDIOFILE");
    }
    BlockingDisk(const BlockingDisk &) = delete;
    BlockingDisk &operator=(const BlockingDisk &) = delete;

    // The environment that makes SDL's disk driver write into the pipe.
    void Use() const {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", pipe_.c_str(), 1);
    }
    const std::filesystem::path &Pipe() const { return pipe_; }

    // Opens the reading end: the device's open goes on.
    void Unblock() {
        std::lock_guard lock(mutex_);
        UnblockLocked();
    }
    bool Unblocked() const { return started_; }
    // Whether the device has opened the pipe and written into it.
    bool Written() const { return written_; }

  private:
    void UnblockLocked() {
        if (started_)
            return;
        started_ = true;
        reader_ = std::thread([this] {
            const int fd = ::open(pipe_.c_str(), O_RDONLY | O_NONBLOCK);
            if (fd < 0)
                return;
            char buffer[4096];
            while (!stop_) {
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                if (got > 0) {
                    writerSeen_ = true;
                    written_ = true;
                } else if (got < 0 && errno == EAGAIN) {
                    writerSeen_ = true; // open, nothing written yet
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                } else {
                    // No writer: not yet come, or gone.
                    if (writerSeen_)
                        writerGone_ = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
            ::close(fd);
        });
    }

    std::filesystem::path pipe_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool ending_ = false;
    std::atomic<bool> started_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> writerSeen_{false};
    std::atomic<bool> writerGone_{false};
    std::atomic<bool> written_{false};
    std::thread watchdog_;
    std::thread reader_;
};

} // namespace zorv::test

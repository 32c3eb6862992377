// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing the answer record off the GUI thread.
//
// The GUI thread only appends entries to a queue (a lock and a move: microseconds) and, at the end
// of each step, calls Flush(); a worker thread of the writer opens the record, writes each batch
// in one transaction and reports the first fault once. A record that cannot be used never stops
// training: entries wait in the queue (up to a limit, beyond which the oldest wait in the file of
// kept entries beside the record) and the writer tries again now and then, so a record locked for a
// while or a disk freed again loses nothing.
//
//   RecordWriter writer({file}, onFirstFault);   // opens the record on its thread at once, or makes
//                                                // it with the first entry when there is none yet
//   writer.AddAnswer(a); writer.AddPresentation(p);
//   int64_t run = writer.AddGroupRun(g);         // its key, for the copy check that may follow
//   writer.AddCopyCheck(c);                      // c.RunKey = run
//   writer.Flush();                              // the end of a step: write what is queued
//   writer.Recent(course)                        // latest results per character (weakest drill)
//   writer.Due(course, today)                    // the characters due for review (review_schedule.h)
//   writer.ReloadHistory()                       // latest results and schedule read again (after an import)
//
// onFirstFault runs on the writer's thread, at most once per writer (one message per start of the
// program); a window posts it to its own thread. The destructor writes what is queued and stops at
// once, even while another program holds the record: what the record cannot take then is kept in a
// file beside it (record-queued-<number>.sqlite, a record of the same kind) and written into the
// record as soon as it can be used again. The entries kept before go into that file too, so
// however many starts find the record unusable, one file waits beside it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "record/record_entries.h"
#include "record/record_store.h"
#include "record/review_schedule.h"

namespace zorv {

// What went wrong with the record, for the one message of a program start.
struct RecordReport {
    RecordFault Fault = RecordFault::None;
    std::filesystem::path File;
    std::filesystem::path KeptAs; // a damaged record was kept here and a new one started
    std::string Detail;
};

// The files beside `record` that hold entries a former start could not write, oldest name first.
std::vector<std::filesystem::path> QueuedEntryFiles(const std::filesystem::path &record);

class RecordWriter {
  public:
    struct Options {
        std::filesystem::path File;
        int BusyTimeoutMs = RecordStore::DefaultBusyTimeoutMs;
        // Entries queued this long are written even without a Flush().
        std::chrono::milliseconds IdleFlush{2000};
        // A record that could not be used is tried again after this long.
        std::chrono::milliseconds RetryAfter{10000};
        std::size_t MaxQueued = 100000;
    };
    using ReportHandler = std::function<void(const RecordReport &)>;

    explicit RecordWriter(Options options, ReportHandler onFirstFault = {});
    ~RecordWriter();
    RecordWriter(const RecordWriter &) = delete;
    RecordWriter &operator=(const RecordWriter &) = delete;

    // GUI thread: queue an entry. None of them waits for the disk.
    void AddAnswer(AnswerEntry answer);
    int64_t AddGroupRun(GroupRunEntry run); // returns the run's key (RunKey is set here)
    void AddCopyCheck(CopyCheckEntry check);
    void AddPresentation(PresentationEntry presentation);
    void AddPracticeAttempt(PracticeAttemptEntry attempt);
    void AddSending(SendingEntry sending);
    // The end of a step: the worker writes what is queued.
    void Flush();

    // Latest results per character of a course, oldest first, from the record and this session.
    std::map<char32_t, RecentResults> Recent(const std::string &course) const;
    // The keys of a course due for review on local day `today`, the longest overdue first: from
    // the record, read once the record is open, and from this session's answers.
    std::vector<std::string> Due(const std::string &course, int64_t today) const;
    // The latest results and the schedule are read from the record again at the writer's next
    // pass, with what is queued folded in after it: the record gained entries from elsewhere.
    void ReloadHistory();

    // Waits until everything queued before the call has been tried (tests, benchmarks, shutdown).
    // True when it was all written.
    bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    std::size_t Written() const;
    std::size_t Queued() const;
    std::optional<RecordReport> FirstReport() const;
    bool Usable() const; // no fault so far, or the last write went through

  private:
    void Queue(RecordEntry entry);
    void KeepWithinLimit();
    void Work();
    void TryOpen(std::unique_ptr<RecordStore> &store);
    void Report(const RecordReport &report);
    void KeepAside(std::vector<RecordEntry> &entries);
    void LoadHistory(RecordStore &store, std::unique_lock<std::mutex> &lock);

    Options options_;
    ReportHandler onFirstFault_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<RecordEntry> queue_;
    std::map<std::string, std::map<char32_t, RecentResults>> recent_;
    std::map<std::string, ReviewTracker> review_; // per course
    bool historyStale_ = true; // the record's answers are not in recent_ and review_ yet
    uint64_t flushAsked_ = 0; // Flush() calls so far
    uint64_t flushDone_ = 0;  // the Flush() count the worker's last pass covered
    bool stop_ = false;
    bool usable_ = false;
    bool queuedTaken_ = false;   // worker only: the entries kept by a former start are in the record
    std::atomic<bool> stopping_{false}; // ends a wait for another program's lock
    std::size_t written_ = 0;
    std::optional<RecordReport> firstReport_;
    std::mt19937_64 runKeys_;

    std::thread worker_;
};

} // namespace zorv

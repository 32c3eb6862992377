// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_writer.h"

#include <algorithm>
#include <iterator>

namespace zorv {
namespace {

// Beyond the limit the oldest tenth goes at once, so a queue at its limit costs nothing per entry.
void TrimQueue(std::vector<RecordEntry> &queue, std::size_t limit) {
    if (queue.size() > limit)
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(queue.size() - limit * 9 / 10));
}

void KeepLatest(RecentResults &results) {
    if (results.size() > RecentResultsKept)
        results.erase(results.begin(), results.end() - static_cast<std::ptrdiff_t>(RecentResultsKept));
}

} // namespace

std::string DescribeRecordReport(const RecordReport &report) {
    const std::string file = report.File.string();
    switch (report.Fault) {
    case RecordFault::None:
        return {};
    case RecordFault::Damaged:
        if (!report.KeptAs.empty())
            return "The answer record " + file + " was damaged. It was kept as " + report.KeptAs.string() +
                   " and a new record was started.";
        return "The answer record " + file + " is damaged and could not be set aside (" + report.Detail +
               "). Training goes on without it.";
    case RecordFault::Locked:
        return "The answer record " + file +
               " is locked by another program. Training goes on; the answers are written when it is free.";
    case RecordFault::ReadOnly:
        return "The answer record " + file + " cannot be written (" + report.Detail +
               "). Training goes on without it.";
    case RecordFault::Full:
        return "The disk of the answer record " + file +
               " is full. Training goes on; the answers are written when there is room.";
    case RecordFault::NewerVersion:
        return "The answer record " + file +
               " was written by a newer version of this program and is left as it is. Training goes on "
               "without it.";
    case RecordFault::Unavailable:
        break;
    }
    return "The answer record " + file + " cannot be used (" + report.Detail + "). Training goes on without it.";
}

RecordWriter::RecordWriter(Options options, ReportHandler onFirstFault)
    : options_(std::move(options)), onFirstFault_(std::move(onFirstFault)), runKeys_(std::random_device{}()) {
    worker_ = std::thread([this] { Work(); });
}

RecordWriter::~RecordWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void RecordWriter::Queue(RecordEntry entry) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(entry));
    TrimQueue(queue_, options_.MaxQueued); // the oldest give way; a record this far behind is rare
}

void RecordWriter::AddAnswer(AnswerEntry answer) {
    std::lock_guard lock(mutex_);
    if (answer.Try != AnswerTry::AfterCorrection) {
        RecentResults &results = recent_[answer.Course][answer.Asked];
        results.push_back(answer.Right);
        KeepLatest(results);
    }
    queue_.emplace_back(std::move(answer));
    TrimQueue(queue_, options_.MaxQueued);
}

int64_t RecordWriter::AddGroupRun(GroupRunEntry run) {
    int64_t key;
    {
        std::lock_guard lock(mutex_);
        key = static_cast<int64_t>(runKeys_() >> 1); // positive, and unique across instances in practice
    }
    run.RunKey = key;
    Queue(std::move(run));
    return key;
}

void RecordWriter::AddCopyCheck(CopyCheckEntry check) {
    Queue(std::move(check));
}

void RecordWriter::AddPresentation(PresentationEntry presentation) {
    Queue(std::move(presentation));
}

void RecordWriter::Flush() {
    {
        std::lock_guard lock(mutex_);
        ++flushAsked_;
    }
    wake_.notify_all();
}

std::map<char32_t, RecentResults> RecordWriter::Recent(const std::string &course) const {
    std::lock_guard lock(mutex_);
    auto at = recent_.find(course);
    return at == recent_.end() ? std::map<char32_t, RecentResults>{} : at->second;
}

bool RecordWriter::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const uint64_t wanted = ++flushAsked_;
    wake_.notify_all();
    idle_.wait_for(lock, timeout, [&] { return flushDone_ >= wanted; });
    return flushDone_ >= wanted && queue_.empty();
}

std::size_t RecordWriter::Written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::size_t RecordWriter::Queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::optional<RecordReport> RecordWriter::FirstReport() const {
    std::lock_guard lock(mutex_);
    return firstReport_;
}

bool RecordWriter::Usable() const {
    std::lock_guard lock(mutex_);
    return usable_;
}

void RecordWriter::Report(const RecordReport &report) {
    {
        std::lock_guard lock(mutex_);
        if (firstReport_)
            return;
        firstReport_ = report;
    }
    if (onFirstFault_)
        onFirstFault_(report);
}

void RecordWriter::TryOpen(std::unique_ptr<RecordStore> &store) {
    RecordOpen open = RecordStore::OpenForWriting(options_.File, options_.BusyTimeoutMs);
    if (open.Fault != RecordFault::None)
        Report({open.Fault, options_.File, open.KeptAs, open.Detail});
    store = std::move(open.Store);
    if (!store || historyLoaded_)
        return;
    // The record's results come first; answers of this session, still queued, are newer. Once
    // loaded they are never loaded again, so a record started anew after damage adds nothing twice.
    RecentResultsByCourse loaded = store->LoadRecentResults();
    std::lock_guard lock(mutex_);
    for (auto &[course, chars] : loaded)
        for (auto &[ch, results] : chars) {
            RecentResults &session = recent_[course][ch];
            results.insert(results.end(), session.begin(), session.end());
            KeepLatest(results);
            session = std::move(results);
        }
    historyLoaded_ = true;
}

// The worker: opens a record that exists at once (so a fault is told at start-up and the recent
// results are there for the first drill) and makes a new one with the first entry; then writes a
// batch whenever a Flush() asks or entries have waited IdleFlush, and once more when stopping.
void RecordWriter::Work() {
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<RecordStore> store;
    bool tried = false;
    Clock::time_point lastTry;
    std::error_code ec;
    if (std::filesystem::symlink_status(options_.File, ec).type() != std::filesystem::file_type::not_found) {
        TryOpen(store);
        tried = true;
        lastTry = Clock::now();
    }
    {
        std::lock_guard lock(mutex_);
        usable_ = store != nullptr || !tried;
    }

    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, options_.IdleFlush, [&] { return stop_ || flushAsked_ > flushDone_; });
        const bool stopping = stop_;
        const uint64_t covered = flushAsked_;
        std::vector<RecordEntry> batch;
        batch.swap(queue_);
        lock.unlock();

        bool written = batch.empty();
        if (!batch.empty()) {
            if (!store && (!tried || stopping || Clock::now() - lastTry >= options_.RetryAfter)) {
                TryOpen(store);
                tried = true;
                lastTry = Clock::now();
            }
            if (store) {
                RecordWrite write = store->Append(batch);
                written = write.ok();
                if (!written) {
                    Report({write.Fault, options_.File, {}, write.Detail});
                    // A record found damaged while writing is set aside at the next try; any other
                    // fault keeps the connection for the next batch.
                    if (write.Fault == RecordFault::Damaged)
                        store.reset();
                }
            }
        }

        lock.lock();
        if (written) {
            written_ += batch.size();
        } else {
            // Back in front of what came meanwhile, in order; the oldest give way beyond the limit.
            batch.insert(batch.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
            queue_ = std::move(batch);
            TrimQueue(queue_, options_.MaxQueued);
        }
        usable_ = (store != nullptr || !tried) && written;
        flushDone_ = std::max(flushDone_, covered);
        idle_.notify_all();
        if (stopping)
            break;
    }
}

} // namespace zorv

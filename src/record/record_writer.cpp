// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_writer.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "record/copy_check.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// A file of kept entries: "<stem>-queued-<16 hex digits><extension>" beside the record. The name
// is whole only once the file is: it is written under the name with ".part" added, then renamed.
bool IsQueuedEntryFile(const fs::path &record, const fs::path &file) {
    const std::string name = file.filename().string();
    const std::string prefix = record.stem().string() + "-queued-";
    const std::string ext = record.extension().string();
    return name.size() == prefix.size() + 16 + ext.size() && name.starts_with(prefix) && name.ends_with(ext) &&
           name.find_first_not_of("0123456789abcdef", prefix.size()) == prefix.size() + 16;
}

// A file of kept entries held by this program: its descriptor carries an flock, so no other program
// takes its entries in meanwhile, and closing it lets go.
struct HeldFile {
    fs::path file;
    int fd = -1;
    std::vector<RecordEntry> entries;
    HeldFile() = default;
    HeldFile(HeldFile &&other) noexcept
        : file(std::move(other.file)), fd(std::exchange(other.fd, -1)), entries(std::move(other.entries)) {}
    HeldFile &operator=(HeldFile &&) = delete;
    ~HeldFile() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The kept files beside `record` with their entries, each locked. A file another program is taking
// in at the same moment (it holds an flock on it) is left to that program, so nothing is written
// twice; a file that cannot be read is left where it is, for a person to look at.
std::vector<HeldFile> HoldKeptFiles(const fs::path &record) {
    std::vector<HeldFile> held;
    for (const fs::path &file : QueuedEntryFiles(record)) {
        HeldFile h;
        h.file = file;
        h.fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (h.fd < 0)
            continue;
        struct stat opened {}, there {};
        if (::fstat(h.fd, &opened) != 0 || !S_ISREG(opened.st_mode) || ::flock(h.fd, LOCK_EX | LOCK_NB) != 0 ||
            ::stat(file.c_str(), &there) != 0 || there.st_ino != opened.st_ino || there.st_dev != opened.st_dev)
            continue;
        std::string error;
        bool readable = false;
        {
            RecordOpen kept = RecordStore::OpenForReading(file, 0);
            if (kept.Store) {
                h.entries = kept.Store->ReadAll(&error);
                readable = error.empty();
            }
        } // closed before the fd: closing any descriptor of a file drops SQLite's locks on it
        if (readable)
            held.push_back(std::move(h));
    }
    return held;
}

// Writes what former starts kept into `store`, one file at a time, and removes each file once its
// entries are in.
void TakeQueuedEntries(RecordStore &store, const fs::path &record) {
    for (HeldFile &h : HoldKeptFiles(record))
        if (store.Append(h.entries).ok())
            ::unlink(h.file.c_str());
}

// Beyond the limit the oldest tenth goes at once, so a queue at its limit costs nothing per entry.
void TrimQueue(std::vector<RecordEntry> &queue, std::size_t limit) {
    if (queue.size() > limit)
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(queue.size() - limit * 9 / 10));
}

ReviewAnswer ReviewAnswerOf(const AnswerEntry &a) {
    return {CharText(a.Asked), LocalDayNumber(a.WhenMs), a.WhenMs, a.Right};
}

void KeepLatest(RecentResults &results) {
    if (results.size() > RecentResultsKept)
        results.erase(results.begin(), results.end() - static_cast<std::ptrdiff_t>(RecentResultsKept));
}

// Each sent character of the attempt's items, in the order sent, joins its latest results.
void AddRecent(std::map<char32_t, RecentResults> &recent, const PracticeAttemptEntry &attempt) {
    for (const PracticeItem &item : attempt.Items)
        for (const AlignedChar &p : SentCharacterResults(item.Sent, item.Copied)) {
            RecentResults &results = recent[p.Sent];
            results.push_back(p.Mark == CopyMark::Right);
            KeepLatest(results);
        }
}

} // namespace

std::vector<fs::path> QueuedEntryFiles(const fs::path &record) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(record.parent_path().empty() ? "." : record.parent_path(), ec), end;
         !ec && it != end; it.increment(ec))
        if (IsQueuedEntryFile(record, it->path()))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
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
    stopping_ = true;
    wake_.notify_all();
    worker_.join();
}

void RecordWriter::Queue(RecordEntry entry) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(entry));
    KeepWithinLimit();
}

// Called with the lock held. A queue past its limit wakes the worker, which keeps the oldest in the
// file beside the record when the record cannot take them; only at twice the limit, the worker far
// behind, do the oldest give way.
void RecordWriter::KeepWithinLimit() {
    if (queue_.size() > options_.MaxQueued) {
        ++flushAsked_;
        wake_.notify_all();
    }
    TrimQueue(queue_, 2 * options_.MaxQueued);
}

void RecordWriter::AddAnswer(AnswerEntry answer) {
    std::lock_guard lock(mutex_);
    if (answer.Try != AnswerTry::AfterCorrection) {
        RecentResults &results = recent_[answer.Course][answer.Asked];
        results.push_back(answer.Right);
        KeepLatest(results);
        review_[answer.Course].Add(ReviewAnswerOf(answer));
    }
    queue_.emplace_back(std::move(answer));
    KeepWithinLimit();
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

void RecordWriter::AddPracticeAttempt(PracticeAttemptEntry attempt) {
    std::lock_guard lock(mutex_);
    AddRecent(recent_[attempt.Course], attempt);
    queue_.emplace_back(std::move(attempt));
    KeepWithinLimit();
}

void RecordWriter::AddSending(SendingEntry sending) {
    Queue(std::move(sending));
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

std::vector<std::string> RecordWriter::Due(const std::string &course, int64_t today) const {
    std::lock_guard lock(mutex_);
    auto at = review_.find(course);
    return at == review_.end() ? std::vector<std::string>{} : DueKeys(at->second.Schedule(), today);
}

void RecordWriter::ReloadHistory() {
    {
        std::lock_guard lock(mutex_);
        historyStale_ = true;
        ++flushAsked_;
    }
    wake_.notify_all();
}

// Called with `lock` held; reads the record without it. What the record holds is older than what
// is queued, so the queued answers are folded in after it, and an answer that comes meanwhile
// joins the queue and is folded in too.
void RecordWriter::LoadHistory(RecordStore &store, std::unique_lock<std::mutex> &lock) {
    if (!historyStale_)
        return;
    lock.unlock();
    std::string error;
    std::map<std::string, ReviewTracker> loaded = ReadReviewTrackers(store, &error);
    RecentResultsByCourse recent = error.empty() ? store.LoadRecentResults() : RecentResultsByCourse{};
    lock.lock();
    if (!error.empty())
        return; // tried again at the next pass; the session's answers stay in the schedule
    for (const RecordEntry &entry : queue_)
        if (const auto *a = std::get_if<AnswerEntry>(&entry); a && a->Try != AnswerTry::AfterCorrection) {
            loaded[a->Course].Add(ReviewAnswerOf(*a));
            RecentResults &results = recent[a->Course][a->Asked];
            results.push_back(a->Right);
            KeepLatest(results);
        } else if (const auto *p = std::get_if<PracticeAttemptEntry>(&entry)) {
            AddRecent(recent[p->Course], *p);
        }
    review_ = std::move(loaded);
    recent_ = std::move(recent);
    historyStale_ = false;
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
    RecordOpen open = RecordStore::OpenForWriting(options_.File, options_.BusyTimeoutMs, &stopping_);
    if (open.Fault != RecordFault::None)
        Report({open.Fault, options_.File, open.KeptAs, open.Detail});
    store = std::move(open.Store);
    if (!store)
        return;
    // What a former start had to keep aside is older than anything of this one: it goes in first.
    if (!queuedTaken_ && !stopping_) {
        TakeQueuedEntries(*store, options_.File);
        queuedTaken_ = true;
    }
}

// Writes `entries` to a new file of kept entries beside the record, after the entries of the files
// kept before, and removes those once the new one is whole: however many starts found the record
// unusable, one file waits beside it. `entries` are cleared when the file was written whole.
void RecordWriter::KeepAside(std::vector<RecordEntry> &entries) {
    uint64_t number;
    {
        std::lock_guard lock(mutex_);
        number = runKeys_();
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(number));
    const fs::path &record = options_.File;
    const fs::path file = record.parent_path() / (record.stem().string() + "-queued-" + digits + record.extension().string());
    fs::path part = file;
    part += ".part";
    std::error_code ec;
    fs::remove(part, ec);
    // The older entries first, in the order of their files.
    std::vector<HeldFile> earlier = HoldKeptFiles(record);
    std::vector<RecordEntry> all;
    for (HeldFile &h : earlier)
        all.insert(all.end(), std::make_move_iterator(h.entries.begin()), std::make_move_iterator(h.entries.end()));
    all.insert(all.end(), entries.begin(), entries.end());
    bool whole = false;
    {
        RecordOpen open = RecordStore::OpenForWriting(part, 0);
        whole = open.Store && open.Fault == RecordFault::None && open.Store->Append(all).ok();
    }
    if (whole && ::rename(part.c_str(), file.c_str()) == 0) {
        for (const HeldFile &h : earlier)
            ::unlink(h.file.c_str());
        entries.clear();
        return;
    }
    fs::remove(part, ec);
    fs::path journal = part;
    journal += "-journal";
    fs::remove(journal, ec);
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
    if (std::filesystem::symlink_status(options_.File, ec).type() != std::filesystem::file_type::not_found ||
        !QueuedEntryFiles(options_.File).empty()) {
        TryOpen(store);
        tried = true;
        lastTry = Clock::now();
    }
    {
        std::lock_guard lock(mutex_);
        usable_ = store != nullptr || !tried;
    }

    std::unique_lock lock(mutex_);
    if (store)
        LoadHistory(*store, lock);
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
                // What waited in files beside the record while it could not be used goes in now.
                if (written && !queuedTaken_ && !stopping) {
                    TakeQueuedEntries(*store, options_.File);
                    queuedTaken_ = true;
                }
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
            // Back in front of what came meanwhile, in order. Beyond the limit the oldest wait in
            // the file beside the record instead; only when that cannot be written either do they
            // give way.
            batch.insert(batch.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
            queue_ = std::move(batch);
            if (queue_.size() > options_.MaxQueued) {
                const auto cut = queue_.begin() + static_cast<std::ptrdiff_t>(queue_.size() - options_.MaxQueued * 9 / 10);
                std::vector<RecordEntry> oldest(std::make_move_iterator(queue_.begin()), std::make_move_iterator(cut));
                queue_.erase(queue_.begin(), cut);
                lock.unlock();
                KeepAside(oldest);
                if (oldest.empty())
                    queuedTaken_ = false; // to be taken in once the record works again
                lock.lock();
                queue_.insert(queue_.begin(), std::make_move_iterator(oldest.begin()), std::make_move_iterator(oldest.end()));
                TrimQueue(queue_, 2 * options_.MaxQueued); // as on the GUI thread: the last resort
            }
        }
        if (stopping && !queue_.empty()) {
            // The last chance of this start: what the record cannot take now waits beside it.
            std::vector<RecordEntry> rest;
            rest.swap(queue_);
            lock.unlock();
            KeepAside(rest);
            lock.lock();
            queue_ = std::move(rest);
        }
        if (store && !stopping)
            LoadHistory(*store, lock);
        usable_ = (store != nullptr || !tried) && written;
        flushDone_ = std::max(flushDone_, covered);
        idle_.notify_all();
        if (stopping)
            break;
    }
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/sqlite_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>
#include <utility>

namespace zorv {
namespace {

// SQLite's busy handler: called with the number of times it was called for this lock; a nonzero
// return tries again. The sleeps grow from 1 ms to 10 ms as SQLite's own timeout does.
int WaitWhileBusy(void *argument, int count) {
    // The time waited is worked out from the count alone, so nothing is stored between calls: at
    // count 4 the former sleeps add up to 1 + 2 + 5 + 10 = 18 ms.
    const auto &wait = *static_cast<const SqliteDb::BusyWait *>(argument);
    static constexpr int Steps[] = {1, 2, 5, 10, 10, 10};
    int waited = 0;
    for (int i = 0; i < count; ++i)
        waited += Steps[std::min<std::size_t>(static_cast<std::size_t>(i), std::size(Steps) - 1)];
    if (waited >= wait.timeoutMs || (wait.cancel && wait.cancel->load()))
        return 0;
    // The last sleep is cut to what is left: with a timeout of 20 ms and 18 waited, it lasts 2 ms
    // instead of 10.
    const int step = std::min(Steps[std::min<std::size_t>(static_cast<std::size_t>(count), std::size(Steps) - 1)],
                              wait.timeoutMs - waited);
    std::this_thread::sleep_for(std::chrono::milliseconds(step));
    // Looked at again after the sleep, so a cancel raised meanwhile ends the wait without another
    // try.
    return wait.cancel && wait.cancel->load() ? 0 : 1;
}

} // namespace

bool SqliteResult::ok() const {
    // Both a row and the end of the rows count as success; a caller that needs a row must compare
    // the code itself.
    return code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW;
}

SqliteDb::~SqliteDb() {
    Close();
}

SqliteDb::SqliteDb(SqliteDb &&other) noexcept
    : db_(std::exchange(other.db_, nullptr)), busy_(std::move(other.busy_)) {}

SqliteDb &SqliteDb::operator=(SqliteDb &&other) noexcept {
    if (this != &other) {
        // Must come before busy_ is replaced, because that frees the BusyWait the old connection's
        // handler points to.
        Close();
        db_ = std::exchange(other.db_, nullptr);
        busy_ = std::move(other.busy_);
    }
    return *this;
}

// The connection is opened without SQLite's own mutex, so two threads must not use it at the same
// time. The busy handler belongs to the connection and has to be set again after each Open.
SqliteResult SqliteDb::Open(const std::filesystem::path &file, bool writable, bool create) {
    Close();
    int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (writable && create)
        flags |= SQLITE_OPEN_CREATE;
    // No shared cache, no URI interpretation of the name: the path is taken as it is, byte for byte.
    flags |= SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
    sqlite3 *db = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the error and has to be closed.
        // Code, text and errno are therefore read before the close; without a handle only the
        // general text for the code is available.
        SqliteResult result{code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code), db ? sqlite3_system_errno(db) : 0};
        if (db)
            result.code = sqlite3_extended_errcode(db);
        sqlite3_close_v2(db);
        return result;
    }
    sqlite3_extended_result_codes(db, 1);
    db_ = db;
    return {SQLITE_OK, {}};
}

void SqliteDb::Close() {
    // With sqlite3_close_v2 a connection that still has statements lives on until the last is
    // finalized, so the two may be destroyed in either order.
    if (db_)
        sqlite3_close_v2(std::exchange(db_, nullptr));
}

bool SqliteDb::IsReadOnly() const {
    // Also true for a connection that was asked to be read-only; false when closed.
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

void SqliteDb::SetBusyTimeout(int ms, const std::atomic<bool> *cancel) {
    if (!db_)
        return;
    if (ms <= 0) {
        // Without a handler a lock held elsewhere is reported at once as SQLITE_BUSY.
        sqlite3_busy_handler(db_, nullptr, nullptr);
        return;
    }
    // Allocated once and then changed in place, so the address SQLite already has stays valid.
    if (!busy_)
        busy_ = std::make_unique<BusyWait>();
    busy_->timeoutMs = ms;
    busy_->cancel = cancel;
    sqlite3_busy_handler(db_, WaitWhileBusy, busy_.get());
}

// Call it right after the operation that gave `code`: the details come from the connection, and
// the next call on it may replace them.
SqliteResult SqliteDb::LastResult(int code) const {
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW)
        return {code, {}};
    if (!db_)
        return {code, sqlite3_errstr(code)};
    return {sqlite3_extended_errcode(db_), sqlite3_errmsg(db_), sqlite3_system_errno(db_)};
}

SqliteResult SqliteDb::Exec(std::string_view sql) {
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    std::string text(sql);
    char *message = nullptr;
    int code = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    SqliteResult result = LastResult(code);
    if (code != SQLITE_OK && message)
        result.text = message;
    // SQLite allocated the message, so it is freed here, after its text was copied; null is
    // allowed.
    sqlite3_free(message);
    return result;
}

SqliteResult SqliteDb::QueryInt(std::string_view sql, int64_t &value) {
    SqliteStatement statement;
    SqliteResult result = statement.Prepare(*this, sql);
    if (!result.ok())
        return result;
    result = statement.Step();
    if (result.code == SQLITE_ROW)
        value = statement.Int(0);
    // SQLITE_DONE is ok() too, so only SQLITE_ROW tells that `value` was set.
    return result;
}

int64_t SqliteDb::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

SqliteResult SqliteStatement::Prepare(SqliteDb &db, std::string_view sql) {
    // Lets one object be prepared again without leaking the former statement.
    sqlite3_finalize(std::exchange(stmt_, nullptr));
    db_ = db.Handle();
    // With no tail pointer asked for, anything after the first statement in `sql` is ignored.
    int code = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    return db.LastResult(code);
}

void SqliteStatement::Bind(int index, int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
}

void SqliteStatement::Bind(int index, double value) {
    sqlite3_bind_double(stmt_, index, value);
}

void SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer need not outlive the
    // call.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::BindNull(int index) {
    sqlite3_bind_null(stmt_, index);
}

SqliteResult SqliteStatement::Step() {
    int code = sqlite3_step(stmt_);
    if (code == SQLITE_ROW || code == SQLITE_DONE)
        return {code, {}};
    return {sqlite3_extended_errcode(db_), sqlite3_errmsg(db_), sqlite3_system_errno(db_)};
}

void SqliteStatement::Reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bound values; clearing them makes parameters not bound again NULL.
    sqlite3_clear_bindings(stmt_);
}

int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double SqliteStatement::Real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string SqliteStatement::String(int column) const {
    // The text is fetched before its size because the fetch may convert the value, and the size
    // must be that of the converted form. Taking the size from SQLite keeps embedded zeros; NULL
    // becomes an empty string, which IsNull tells apart.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string{};
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

bool SqliteStatement::IsNumber(int column) const {
    // Ask for the type before reading the column as something else, since a conversion can make
    // the reported type meaningless.
    const int type = sqlite3_column_type(stmt_, column);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

int SqliteStatement::ColumnCount() const {
    return sqlite3_column_count(stmt_);
}

std::string SqliteStatement::ColumnName(int column) const {
    const char *name = sqlite3_column_name(stmt_, column);
    return name ? name : "";
}

} // namespace zorv

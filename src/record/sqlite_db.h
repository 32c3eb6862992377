// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A thin RAII layer over the SQLite C library for the record: one connection, prepared statements
// with typed binds and columns, and results carried as values (code and text), never thrown.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zorv {

// SQLite's result of an operation: its extended code and the connection's text for it.
struct SqliteResult {
    int code = 0; // SQLITE_OK, SQLITE_DONE, SQLITE_ROW, or an error code
    std::string text;
    int systemErrno = 0; // the errno of the system call that failed, 0 when none
    bool ok() const;
    int primary() const { return code & 0xff; }
};

class SqliteDb {
  public:
    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(SqliteDb &&other) noexcept;
    SqliteDb &operator=(SqliteDb &&other) noexcept;
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    // Opens `file` read-write (creating it when `create`) or read-only. A failed open leaves the
    // connection closed and returns SQLite's code and text.
    SqliteResult Open(const std::filesystem::path &file, bool writable, bool create);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    // The file was opened for writing but SQLite could only open it read-only.
    bool IsReadOnly() const;

    // A record another connection holds is waited for up to `ms`, in short sleeps; the wait ends
    // at once when `cancel` (if given) becomes true, so a program that is asked to end is not held
    // up by another's transaction. `cancel` must outlive the connection.
    void SetBusyTimeout(int ms, const std::atomic<bool> *cancel = nullptr);
    // Runs one or more statements without results.
    SqliteResult Exec(std::string_view sql);
    // The first column of the first row of a one-value query (a PRAGMA); `value` stays as it was
    // when no row comes.
    SqliteResult QueryInt(std::string_view sql, int64_t &value);
    SqliteResult LastResult(int code) const;
    int64_t LastInsertId() const;

    sqlite3 *Handle() const { return db_; }

    struct BusyWait {
        int timeoutMs = 0;
        const std::atomic<bool> *cancel = nullptr;
    };

  private:
    sqlite3 *db_ = nullptr;
    std::unique_ptr<BusyWait> busy_; // SQLite holds its address, which a move keeps
};

class SqliteStatement {
  public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    SqliteResult Prepare(SqliteDb &db, std::string_view sql);
    // Binds are 1-based like SQLite's; a null text binds NULL.
    void Bind(int index, int64_t value);
    void Bind(int index, double value);
    void Bind(int index, std::string_view text);
    void BindNull(int index);
    // SQLITE_ROW while rows come, SQLITE_DONE at the end, else an error.
    SqliteResult Step();
    void Reset();

    int64_t Int(int column) const;
    double Real(int column) const;
    std::string String(int column) const;
    bool IsNull(int column) const;
    // The column's value in this row is an integer or a real, not a text or a blob.
    bool IsNumber(int column) const;
    int ColumnCount() const;
    std::string ColumnName(int column) const;

  private:
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *stmt_ = nullptr;
};

} // namespace zorv

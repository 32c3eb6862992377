// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/practice_scores.h"

#include <sqlite3.h>

namespace zorv {

std::optional<int> BestPracticeScore(SqliteDb &db, const std::string &course, const std::string &mode) {
    SqliteStatement query;
    if (!query.Prepare(db, "SELECT max(score) FROM practice_attempts WHERE course = ?1 AND mode = ?2 AND finished = 1")
             .ok())
        return std::nullopt; // a record of a version before the practice window
    query.Bind(1, course);
    query.Bind(2, mode);
    if (query.Step().code != SQLITE_ROW || query.IsNull(0))
        return std::nullopt;
    return static_cast<int>(query.Int(0));
}

} // namespace zorv

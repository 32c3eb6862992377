// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The practice window's high score: the best finished attempt of a mode in a course.
//
//   BestPracticeScore(db, course, mode) -> the score, or nothing before the first finished attempt
//                                          (an attempt cut short never counts)
#include <optional>
#include <string>

#include "record/sqlite_db.h"

namespace zorv {

std::optional<int> BestPracticeScore(SqliteDb &db, const std::string &course, const std::string &mode);

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the answer record lives: record.sqlite in the per-user data folder,
// $XDG_DATA_HOME/zorv-mtr/ or, when that is unset, empty or not an absolute path, ~/.local/share/zorv-mtr/.
// The environment's bytes are taken as they are (a path on Linux is bytes, not text).
#include <filesystem>

namespace zorv {

inline constexpr const char *RecordFileName = "record.sqlite";

// From the two variables' values (null when unset). Without XDG_DATA_HOME and HOME the user's home
// folder comes from the password database; an empty path means no folder could be found.
std::filesystem::path RecordFilePath(const char *xdgDataHome, const char *home);

// The same from the process's environment.
std::filesystem::path DefaultRecordFile();

} // namespace zorv

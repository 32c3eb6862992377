// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's preferences beyond the 7-byte settings record, which keeps its format: one file for
// every course, "preferences" in the settings folder, one `key=value` a line.
//
//   speak-results=1      "Speak the results" is on
//
// A line it does not know is kept when the file is written again (a later version's preference);
// a missing or unreadable file is every preference at its default. Writes go to a temporary file
// beside it that then replaces it, so a crash never leaves half a file.
#include <filesystem>
#include <string>

namespace zorv {

inline constexpr const char *PreferencesFileName = "preferences";

struct Preferences {
    bool SpeakResults = false;
};

Preferences ReadPreferences(const std::filesystem::path &file);
// An empty text on success, else what failed, for the user.
std::string WritePreferences(const std::filesystem::path &file, const Preferences &preferences);

} // namespace zorv

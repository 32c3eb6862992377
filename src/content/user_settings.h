// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The learner's own choices that the 7-byte course record has no room for, kept once per user
// for every course in "preferences.conf" beside the records: one "name=value" a line, UTF-8.
//
//   ReadUserSettings(file)           -> the settings; a missing file is none, an unreadable one too
//   WriteUserSettings(file, values)  -> empty, or why the file could not be written
//   UserSettings::Flag / SetFlag      a yes/no choice ("1" or "0"), with the value it has unset
//   UserSettings::Number / SetNumber  a number written with "." whatever the locale, with the value
//                                     it has unset or unreadable
//
// Unknown names are kept as they are, so a newer version's choices survive an older one. The file
// is replaced whole (atomic_file.h), so a crash never leaves half of it; what cannot be written is
// said in the course's language.
#include <filesystem>
#include <map>
#include <string>

namespace zorv {

inline constexpr const char *UserSettingsFileName = "preferences.conf";

// The text window hides the groups sent until the copy is checked.
inline constexpr const char *HideGroupsSetting = "hide-groups-until-check";
// The results of a run are said aloud by the program's own voice ("Speak the results").
inline constexpr const char *SpeakResultsSetting = "speak-results";

struct UserSettings {
    std::map<std::string, std::string> Values;
    bool Flag(const std::string &name, bool unset) const;
    void SetFlag(const std::string &name, bool on);
    // A value that is no finite number as a whole ("12 dB", "nan", "") counts as unset.
    double Number(const std::string &name, double unset) const;
    void SetNumber(const std::string &name, double value);
    friend bool operator==(const UserSettings &, const UserSettings &) = default;
};

UserSettings ReadUserSettings(const std::filesystem::path &file);
std::string WriteUserSettings(const std::filesystem::path &file, const UserSettings &settings);

} // namespace zorv

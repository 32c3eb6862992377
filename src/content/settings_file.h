// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings record: 7 raw bytes, the whole content of "CWK.dat" (no header, no version).
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "content/atomic_file.h"

namespace zorv {

using Settings = std::array<uint8_t, 7>;

// Offsets of the fields.
enum SettingsField : std::size_t {
    SavedLesson = 0,
    SavedExercise = 1,
    SavedSpeed = 2,
    SavedTone = 3,
    SavedSpacing = 4,
    SavedAttack = 5,
    SavedKeyboard = 6,
};

// A first start: lesson 1, exercise 1, speed 60, tone period 23, spacing 3.0, attack slider 8, Russian.
inline constexpr Settings StartDefaults = {1, 1, 60, 23, 30, 8, 3};

inline constexpr const char *SettingsFileName = "CWK.dat";

// Outcome of reading or writing the file: an empty error means success; otherwise the text to show.
struct SettingsIo {
    std::string error;
    bool ok() const { return error.empty(); }
};

void KundSetzen(Settings &settings, uint8_t lesson, uint8_t exercise, uint8_t speed, uint8_t tone,
                uint8_t spacing, uint8_t attack, uint8_t keyboard);

// The folder of the settings: $XDG_CONFIG_HOME/zorv-mtr when that is an absolute path, else
// .config/zorv-mtr under $HOME (under the home the password database gives when HOME is unset or
// relative). The bytes are those of the environment, whatever the encoding: a folder named in
// Latin-1 is that folder and no other.
std::filesystem::path UserSettingsFolder();
std::filesystem::path UserSettingsFolder(const char *xdgConfigHome, const char *home);

// Reads the record from `file`. Only a file that does not exist counts as missing: its folder and
// the file are created with StartDefaults, which are also returned. A file shorter than 7 bytes,
// one that cannot be opened or read, one that is not a regular file (a FIFO, a folder, a device:
// never read in a way that could block), or a file or folder that cannot be created, is an error;
// `settings` then holds StartDefaults so the program can go on, and the file is left as it is.
// Only the first 7 bytes are read, however long the file. Temporary files of the record that a
// save cut short left behind ("CWK.dat.A1b2C3") are removed first: only regular files of exactly
// that pattern, beside the record; links and folders are left alone.
SettingsIo LoadKund(const std::filesystem::path &file, Settings &settings);

// Writes `current` as the first 7 bytes of `file`. A longer file keeps its tail, copied in chunks;
// a missing file is created with `current`, so progress is never replaced by defaults. A file that
// cannot be read or is no regular file is an error and is not replaced. The write goes to a
// temporary file that then replaces the old one, so a crash never leaves a half-written record.
// When the temporary file cannot be made or written for lack of space (a full disk or quota) and
// the record exists, the 7 bytes are rewritten in place with one write, which needs no new space;
// only when that fails too is the save reported as failed. The temporary file is made by
// ReplaceFile's maker (atomic_file.h), which tests replace.
SettingsIo KundSpeichern(const std::filesystem::path &file, const Settings &current);

// Brings every byte of a loaded record into the range the trainer works with; a valid record is
// returned unchanged. Lesson at least 1, exercise 1..4, speed 30..200, tone period 8..38,
// spacing 10..60, attack slider 0..12.
Settings ClampLoaded(Settings settings);

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file name of a character's spoken recording.
//
//   RecordingFileName(shown, extension = ".wav")   UTF-8 file name, empty when there is none
//
// A recording is named after the text shown for its character followed by ".wav" ("a.wav",
// "щ.wav", "1.wav"; "ka.wav" and "sk.wav" for the procedure signs shown as "ka" and "sk").
// Characters that cannot stand in a file name, or that some systems refuse, have a fixed
// substitute, so one name serves wherever the character comes from:
//
//   "."  -> "dot.wav"        "/"  -> "slash.wav"      "\"  -> "backslash.wav"
//   "?"  -> "question.wav"   "@"  -> "ka.wav"         "§"  -> "sk.wav"
//
// Any other text that is not a bare file name (empty, containing a control character) gives no
// name; the content folder refuses every name that could leave it, so a built name never does.
// Look the name up with ContentFolder::Find: letter case does not matter (".Wav" finds ".wav").
#include <string>
#include <string_view>

#include "content/text.h"

namespace zorv {

std::string RecordingFileName(const Text &shown, std::string_view extension = ".wav");

} // namespace zorv

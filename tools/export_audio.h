// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// zorv-cw's audio export: the keyed tone written as WAV, FLAC, Ogg Vorbis, Opus or MP3, with
// spoken answers after each character, word or call, and whole lessons or courses.
//
//   TakeExportOption(argc, argv, i, request, error)   takes an export option at argv[i] (moving i
//                                                     past its value); false when it is none
//   ExportAudioFiles(...)                             does the export; zorv-cw's exit code
#include <optional>
#include <string>

#include "signal/audio_file_writer.h"
#include "signal/band_conditions.h"
#include "signal/keyed_tone.h"
#include "signal/keying_timeline.h"

namespace zorv {

struct ExportRequest {
    std::optional<AudioFormat> format;
    bool speak = false;
    bool morseAgain = false;
    std::optional<double> answerPauseMs;
    std::string language;
    std::optional<int> lesson;
    std::string course;
    bool any = false; // an export option was given
};

// The options' lines of zorv-cw --help.
extern const char *ExportUsage;
extern const char *ExportHelp;

bool TakeExportOption(int argc, char **argv, int &i, ExportRequest &request, std::string &error);

struct ExportSound {
    KeyingSpeed speed;
    int rate = 44100;
    KeyedToneSettings tone;
    BandConditions band; // On when any band option was given; its VolumeDb is the volume
};

// The text's export (text and codeOf given), or the course's lessons (request.lesson or
// request.course given: text may be null). Messages go to stderr with zorv-cw's prefix.
int ExportAudioFiles(const ExportRequest &request, const ExportSound &sound, const std::string &output,
                     CharacterStream *text, const CodeOfCharacter *codeOf);

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lessons and texts exported as sound files to learn from away from the screen: each item (a
// character, a word or a call) keyed in Morse at the set speed, under the band conditions when
// they are on, and with spoken answers
//
//     Morse → the answer pause → the voice saying the item → (the Morse again) → a word gap
//
// measured from the end of the Morse's last fall to the first sound of the voice. Without spoken
// answers the items follow each other a word gap apart, as a text is keyed. The file is written a
// block at a time (any length in the same small memory) through AudioFileWriter, so a cancelled
// or failed export leaves nothing under its name; progress is told per item.
//
// A whole course is one numbered file per lesson, a playlist (.m3u) and a text file of the
// answers, each lesson being its presentation (the new characters) followed by a drill over all
// its characters.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/alphabet.h"
#include "signal/audio_file_writer.h"
#include "signal/band_conditions.h"
#include "signal/keyed_tone.h"
#include "signal/keying_timeline.h"
#include "signal/voice_render.h"
#include "signal/wpm_timing.h"
#include "training/course.h"

namespace zorv {

inline constexpr KeyingRange AnswerPauseRange{"answer-pause-ms", 0, 10000};

struct ExportItem {
    std::u32string Text;
    SpokenAs As = SpokenAs::Characters;
};

// Where the items come from, one at a time; Rewind starts over. Error tells a source that ended
// because it could not be read.
class ExportItems {
  public:
    virtual ~ExportItems() = default;
    virtual bool Next(ExportItem &item) = 0;
    virtual void Rewind() = 0;
    virtual std::string Error() const { return {}; }
};

// The items of a list held in memory.
class ListItems : public ExportItems {
  public:
    explicit ListItems(std::vector<ExportItem> items) : items_(std::move(items)) {}
    bool Next(ExportItem &item) override;
    void Rewind() override { at_ = 0; }
    const std::vector<ExportItem> &Items() const { return items_; }

  private:
    std::vector<ExportItem> items_;
    std::size_t at_ = 0;
};

// The words of a text (blanks between them), read as they are exported: a word of one character,
// or one holding a digit (a call), is said character by character.
class WordItems : public ExportItems {
  public:
    explicit WordItems(CharacterStream &text) : text_(text) {}
    bool Next(ExportItem &item) override;
    void Rewind() override { text_.Rewind(); }

  private:
    CharacterStream &text_;
};

struct ExportSettings {
    KeyingSpeed Speed;
    int Rate = 44100; // the format may take another (FileRate)
    KeyedToneSettings Tone;
    BandConditions Band; // off unless On
    double VolumeDb = 0; // the Morse's peak without the band
    bool Speak = false;
    double AnswerPauseMs = 800;
    bool MorseAgain = false;
    std::string Language = "en"; // of the voice
    double VoicePeak = 0.7;
};

// The first setting out of its range as a message naming it and its range; nullopt when all fit.
std::optional<std::string> ExportSettingsError(const ExportSettings &settings);

struct ExportProgress {
    std::function<void(uint64_t done, uint64_t total)> Report; // items exported of all
    const std::atomic<bool> *Cancel = nullptr;                  // set: the export stops, nothing kept
};

struct ExportResult {
    enum class Status { Written, Cancelled, BadText, Failed };
    Status status = Status::Failed;
    std::string error;        // BadText or Failed: why
    std::string voiceMessage; // spoken answers asked for but the voice missing: why (exported without)
    uint64_t frames = 0;      // of the file written
    int rate = 0;
    uint64_t items = 0;
    bool ok() const { return status == Status::Written; }
};

// One item laid out in frames from its own start: the Morse, the voice and the Morse again.
struct ItemLayout {
    uint64_t MorseEnd = 0;   // the Morse's last fall has ended
    uint64_t VoiceStart = 0; // MorseEnd + the pause (with a voice)
    uint64_t VoiceEnd = 0;
    uint64_t AgainStart = 0, AgainEnd = 0; // the Morse again, when asked for
    uint64_t End = 0;                      // the next item begins here
};

// Exports the items to `path`. codeOf gives each character's code (CodesOf of the course's tables).
ExportResult ExportAudio(const std::filesystem::path &path, AudioFormat format, ExportItems &items,
                         const CodeOfCharacter &codeOf, const ExportSettings &settings, const AudioTags &tags,
                         const ExportProgress &progress = {});

// The items of a lesson: its new characters one by one, then each character of the lesson
// `drillRounds` times in an order drawn from the seed (no character twice in a row where the lesson
// has more than one).
std::vector<ExportItem> LessonItems(const Text &charOrder, const CourseShape &shape, int lessonNo, uint64_t seed,
                                    int drillRounds = 3);

struct CourseExport {
    std::filesystem::path Folder;
    std::string CourseName; // in the file names: "international"
    std::string Title;      // the course's own name, in the tags and the playlist
    AudioFormat Format = AudioFormat::Wav;
    int FirstLesson = 1, LastLesson = 0; // 0: the course's last lesson (all characters)
    uint64_t Seed = 1;
};

struct CourseExportResult {
    ExportResult last; // the lesson that failed or was cancelled, or the last one written
    std::vector<std::filesystem::path> files;
    double seconds = 0; // the total duration of the files written
    bool ok() const { return last.ok(); }
};

// Numbered files "01-international-lesson-1.ogg" …, "international.m3u" and
// "international-answers.txt" in the folder (made when missing). Progress counts lessons. A
// cancelled or failed course keeps the lessons written whole and writes no playlist.
CourseExportResult ExportCourse(const CourseExport &course, const Text &charOrder, const AlphabetTables &tables,
                                const ExportSettings &settings, const ExportProgress &progress = {});

// The tags' speed: "20 wpm", or "20/10 wpm" with the Farnsworth gaps.
std::string SpeedTag(const KeyingSpeed &speed);
// "Deutsch — Lektion 2", in the course's language (the program texts in use).
std::string LessonTitle(const std::string &courseTitle, int lessonNo);

} // namespace zorv

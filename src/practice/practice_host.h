// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the practice window takes from the program around it: the course, its clock, the content
// folder, a random source, the record and the per-user settings file. The main window is the host;
// the window's tests host it themselves.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "content/content_folder.h"
#include "record/record_entries.h"
#include "signal/band_conditions.h"
#include "training/clock.h"
#include "training/random_source.h"
#include "training/speech.h"
#include "training/trainer_state.h"

namespace zorv {

class PracticeHost {
  public:
    virtual ~PracticeHost() = default;
    virtual Clock &PracticeClock() = 0;
    // The course: its keyboard, alphabet and codes, teaching order, lessons reached, accessible texts.
    virtual const TrainerState &PracticeCourse() = 0;
    virtual ContentFolder PracticeContentFolder() = 0;
    virtual RandomSource &PracticeRandom() = 0;
    // The attempt goes to the record (off the GUI thread).
    virtual void KeepPracticeAttempt(PracticeAttemptEntry attempt) = 0;
    // The best finished attempt of the mode in this course, as the record has it.
    virtual std::optional<int> BestPracticeScore(const std::string &mode) = 0;
    // The wall time of a tick of the clock, as the record keeps it.
    virtual int64_t WallMsAt(uint32_t tick) = 0;
    // The learner's band conditions, which the practice window's items sound under as group runs do.
    virtual const BandConditions &PracticeBand() = 0;
    // Where the practice settings are kept with the learner's other choices (preferences.conf).
    virtual std::filesystem::path PracticeSettingsFile() = 0;
    // A voice of its own for the answers said aloud, in the course's language: the voice of the
    // results said aloud. `speechless` is told once when it is found not to speak.
    virtual std::unique_ptr<Speech> MakePracticeVoice(std::function<void()> speechless) = 0;
};

} // namespace zorv

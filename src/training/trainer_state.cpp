// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/trainer_state.h"

namespace zorv {

const char *RunPhaseName(RunPhase phase) {
    switch (phase) {
    case RunPhase::Idle:
        return "Idle";
    case RunPhase::Presentation:
        return "Presentation";
    case RunPhase::Drill:
        return "Drill";
    case RunPhase::LessonDrill:
        return "LessonDrill";
    case RunPhase::AwaitAnswer:
        return "AwaitAnswer";
    case RunPhase::Correction:
        return "Correction";
    case RunPhase::Countdown:
        return "Countdown";
    case RunPhase::Calls:
        return "Calls";
    case RunPhase::Groups:
        return "Groups";
    case RunPhase::EndWait:
        return "EndWait";
    case RunPhase::TestLoop:
        return "TestLoop";
    case RunPhase::TextSending:
        return "TextSending";
    }
    return "?";
}

Text CodeOf(const TrainerState &state, char32_t c) {
    const int p = Pos(c, state.Alphabet);
    return p >= 1 && p <= static_cast<int>(AlphabetCapacity) ? Cut(state.MorseCodes[static_cast<std::size_t>(p)], CodeCapacity)
                                                             : Text{};
}

bool IsExercisePhase(RunPhase phase) {
    return phase != RunPhase::Idle && phase != RunPhase::TestLoop && phase != RunPhase::TextSending;
}

} // namespace zorv

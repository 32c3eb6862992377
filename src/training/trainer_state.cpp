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
    }
    return "?";
}

} // namespace zorv

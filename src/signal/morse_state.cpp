#include "signal/morse_state.h"

namespace zorv {

MorseSettings &Engine() {
    static MorseSettings settings;
    return settings;
}

} // namespace zorv

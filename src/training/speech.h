// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A voice that says the results of a run aloud, for learners who do not see the window. The run
// controller decides when a text may be said (between sounds, never over Morse) and hands it here;
// the voice tells when it has finished. The program's voice is Qt's text-to-speech (shell/voice.h);
// tests put in one that records what it was given and when.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "content/text.h"

namespace zorv {

class Speech {
  public:
    virtual ~Speech() = default;
    // Begins to say the text. Its end, said through or cut off, comes back through the listener,
    // and may come at once (a voice that cannot speak ends every text as it gets it).
    virtual void Say(const Text &text) = 0;
    // Cuts off what is being said: a sound is about to begin.
    virtual void Silence() = 0;
    // Who is told of each end; the controller sets itself here.
    void SetOnEnded(std::function<void()> ended) { ended_ = std::move(ended); }

  protected:
    void Ended() {
        if (ended_)
            ended_();
    }

  private:
    std::function<void()> ended_;
};

// How long a voice takes for a text of this many characters, a generous guess (a voice at its
// usual rate says some fifteen characters a second, after a moment to begin): a text is begun only
// where the next sound leaves at least this much room.
int32_t SpokenMs(std::size_t characters);

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's voice: Qt's text-to-speech (speech-dispatcher on Linux) in the course's language.
// Whether it speaks is judged by what it does, not by its first state (Qt 6.4's speech-dispatcher
// engine reports an error right after it is made and speaks once asked): an engine that lists
// voices speaks; one that lists none is given its first text, and speaks if it begins to say it
// within a moment. One that cannot speak is told once through the listener and then ends every
// text as it gets it. A text the engine never finishes (an engine without a sound device) is cut
// after a short bound, so a drill held for it goes on.
#include <QLocale>
#include <functional>
#include <memory>

#include "training/speech.h"

namespace zorv {

class Voice final : public Speech {
  public:
    // `speechless` is told once, when the voice is found not to speak.
    Voice(const QLocale &language, std::function<void()> speechless);
    ~Voice() override;
    void Say(const Text &text) override;
    void Silence() override;
    // Not yet found speechless.
    bool Speaks() const;

    // How long a text may take: its spoken length, and a little more, but never more than this.
    static constexpr int LongestTextMs = 8000;
    // How long an engine without voices has to begin its first text.
    static constexpr int FirstAnswerMs = 3000;

  private:
    struct Engine;
    void Speechless();
    std::unique_ptr<Engine> engine_;
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's voice: Qt's text-to-speech (speech-dispatcher on Linux) in the course's language.
// Where the module was not built in, or no engine answers, it says nothing: it is looked for once,
// a line on standard error tells so, and every text then ends as it is given. A voice that never
// reports its end (an engine without a sound device) is taken to have finished after a while, so
// a drill held for it goes on.
#include <QLocale>
#include <memory>

#include "training/speech.h"

namespace zorv {

class Voice final : public Speech {
  public:
    explicit Voice(const QLocale &language);
    ~Voice() override;
    void Say(const Text &text) override;
    void Silence() override;
    // An engine was found and speaks.
    bool Speaks() const;

  private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One sending: the learner's inputs through the keyer into the decoder, the text as it comes and
// the fist figures of what was sent. No widgets: the window hands it each input with the event's
// own time and ticks it while something is due.
//
//   session.Input(KeyInput::Dot, true, ms)   a paddle (or the straight key) down or up at ms
//   session.RunTo(ms)                        the keyer's elements and the decoder's gaps due by ms
//   session.TakeText()                       the text decoded since the last call
//   session.NextTick(ms)                     when to be ticked next; nullopt when nothing is due
//   session.AllUp(ms)                        every input up and the key up at once (focus lost)
//   session.Finish(ms)                       every input up and the last character and word given, as
//                                            after a long pause (the window closes); Restart follows
//   session.Restart()                        a new sending: text and figures start again
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "signal/decoder.h"
#include "signal/fist.h"
#include "signal/keyer.h"

namespace zorv {

class SendingSession {
  public:
    // The decoder's steps while a character or a word gap is under way.
    static constexpr double DecoderTickMs = 10;

    SendingSession(const AlphabetTables &tables, KeyerMode mode, double wpm);

    void SetMode(KeyerMode mode, double ms);
    void SetSpeed(double wpm) { keyer_.SetSpeed(wpm); }
    KeyerMode Mode() const { return keyer_.Mode(); }
    double Speed() const { return keyer_.Speed(); }

    void Input(KeyInput input, bool down, double ms);
    void RunTo(double ms);
    void AllUp(double ms);
    void Finish(double ms);
    void Restart();

    std::u32string TakeText();
    // The key's edges since the last call, for the side tone (the last KeptEdges at most).
    std::vector<KeyEdge> TakeKeyEdges();
    static constexpr std::size_t KeptEdges = 4096;
    std::optional<double> NextTick(double ms) const;
    bool KeyDown() const { return keyer_.KeyDown(); }
    FistFigures Fist() const { return MeasureFist(decoder_.Elements()); }
    const std::deque<TimedElement> &Elements() const { return decoder_.Elements(); }
    double FollowedWpm() const { return decoder_.Wpm(); }

  private:
    void Decode();

    Keyer keyer_;
    Decoder decoder_;
    std::u32string text_;
    std::vector<KeyEdge> edges_;
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/sending_session.h"

#include <algorithm>

namespace zorv {

// Passes timed inputs through the keyer and its edges on to the decoder. Input, SetMode, RunTo,
// AllUp and Finish move the keyer first and then call Decode, which empties its edges in order.
// Text and edges gather here until the caller takes them.
SendingSession::SendingSession(const AlphabetTables &tables, KeyerMode mode, double wpm)
    : keyer_(mode, wpm), decoder_(tables, wpm) {}

void SendingSession::SetMode(KeyerMode mode, double ms) {
    keyer_.RunTo(ms);
    keyer_.SetMode(mode);
    Decode();
}

void SendingSession::Input(KeyInput input, bool down, double ms) {
    keyer_.Input(input, down, ms);
    Decode();
}

void SendingSession::RunTo(double ms) {
    keyer_.RunTo(ms);
    Decode();
    decoder_.Idle(keyer_.Now());
    text_ += decoder_.TakeText();
}

void SendingSession::AllUp(double ms) {
    keyer_.AllUp(ms);
    Decode();
}

void SendingSession::Finish(double ms) {
    keyer_.AllUp(ms);
    keyer_.RunTo(ms);
    Decode();
    // Later than any gap the decoder could still be waiting out.
    decoder_.Idle(std::max(ms, keyer_.Now()) + 3600'000);
    text_ += decoder_.TakeText();
}

void SendingSession::Restart() {
    keyer_.AllUp(keyer_.Now());
    // Dropped, so that the release made here does not enter the new sending.
    keyer_.TakeEdges();
    decoder_.Restart();
    text_.clear();
}

void SendingSession::Decode() {
    for (const KeyEdge &e : keyer_.TakeEdges()) {
        // The time up to the edge is passed on before the edge itself, so the decoder meets the
        // gap first.
        decoder_.Idle(e.ms);
        decoder_.Key(e);
        if (edges_.size() < KeptEdges)
            edges_.push_back(e);
    }
    text_ += decoder_.TakeText();
}

std::vector<KeyEdge> SendingSession::TakeKeyEdges() {
    std::vector<KeyEdge> out;
    out.swap(edges_);
    return out;
}

std::u32string SendingSession::TakeText() {
    std::u32string out;
    out.swap(text_);
    return out;
}

std::optional<double> SendingSession::NextTick(double ms) const {
    std::optional<double> next = keyer_.NextChange();
    // With ms at 100 and the decoder pending, a keyer change at 103 gives 103; one at 150, or
    // none, gives 110.
    if (decoder_.Pending())
        next = std::min(next.value_or(ms + DecoderTickMs), ms + DecoderTickMs);
    return next;
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
// The band conditions on the channel: which sounds are heard under them, and Listen, which lets the
// learner hear them between runs before keeping them.
#include "signal/cw_render.h"
#include "signal/morse.h"
#include "training/band_settings.h"
#include "training/clock.h"
#include "training/run_controller.h"

namespace zorv {
namespace {

// Long enough to hear the noise, the fading and the static at work; ten characters at most.
constexpr int32_t ListenSamples = 4 * ToneRate;
constexpr std::size_t ListenChars = 10;

bool SameOnTheAir(const BandConditions &a, const BandConditions &b) {
    return a.On ? a == b : !b.On; // off is off, whatever values it keeps
}

} // namespace

void RunController::HandBand(const TimelineSound &sound) {
    const BandConditions off;
    const BandConditions &band = listening_ ? listenBand_ : BandConditionsApply(sound.Phase) ? band_ : off;
    if (!SameOnTheAir(band, WaveBandConditions()))
        SetWaveBandConditions(band);
}

void RunController::Listen(const BandConditions &band) {
    // The dialog opens between runs only; a free play that sounds gives way.
    if (phase_ != RunPhase::Idle)
        return;
    timeline_.CutOff();
    // The lesson's characters in groups of five, as a group run sends them, until a few seconds
    // are filled.
    Text chars;
    for (char32_t c : course_.LessonChars)
        if (!CodeOf(course_, c).empty() && c != U'@' && c != U'\u00A7')
            chars += c;
    if (chars.empty())
        return;
    const CodeLookup codeOf = [this](char32_t c) { return CodeOf(course_, c); };
    Text text;
    TextSound rendered;
    for (std::size_t n = 0; n < ListenChars; ++n) {
        if (n > 0 && n % TextGroupSize == 0)
            text += U' ';
        text += chars[n % chars.size()];
        rendered = RenderText(text, codeOf);
        if (rendered.samples.size() >= static_cast<std::size_t>(ListenSamples))
            break;
    }
    MorseSettings &e = listenEngine_;
    e.PatternBuf = std::move(rendered.samples);
    e.PatternPtr = e.PatternBuf.data();
    e.WaveLen = static_cast<int32_t>(e.PatternBuf.size());

    TimelineSound sound;
    sound.Phase = RunPhase::Idle;
    sound.StartTick = clock_->GetTickCount();
    listenBand_ = WithinRanges(band);
    listening_ = true;
    HandToChannel(SoundTimeline::Source::Tones, sound, e);
    listening_ = false;
}

void RunController::StopListening() {
    if (phase_ == RunPhase::Idle && Playing())
        timeline_.CutOff();
}

} // namespace zorv

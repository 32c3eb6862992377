// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/voice_render.h"

#include <espeak-ng/espeak_ng.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "signal/shared_library.h"

namespace zorv {

namespace {

// The soname of libespeak-ng: its ABI has been 1 since espeak-ng 1.49.
constexpr const char *SpeechLibrary = "libespeak-ng.so.1";

// The pointer types come from espeak-ng's own declarations through decltype, which evaluates
// nothing, so the program needs no link to the library. Load resolves all of them or leaves ready
// false.
struct SpeechFunctions {
    decltype(&espeak_ng_InitializePath) InitializePath;
    decltype(&espeak_ng_Initialize) Initialize;
    decltype(&espeak_ng_InitializeOutput) InitializeOutput;
    decltype(&espeak_ng_GetSampleRate) GetSampleRate;
    decltype(&espeak_ng_SetVoiceByName) SetVoiceByName;
    decltype(&espeak_ng_Synthesize) Synthesize;
    decltype(&espeak_ng_Synchronize) Synchronize;
    decltype(&espeak_SetSynthCallback) SetSynthCallback;
};

// The outcome of the one load, with the voice now in force. f may be called only while ready is
// true; otherwise error holds the reason, which later requests repeat.
struct LoadedSpeech {
    SpeechFunctions f{};
    bool ready = false;
    int rate = 0;
    std::string error;
    std::string voice; // the voice set last
};

// Guards Gathering, the remembered voice and the library's own state. Available and Say take it
// before they call Speech or SetVoice.
std::mutex &SpeechLock() {
    static std::mutex lock;
    return lock;
}

// What the synthesizer gives, gathered by its callback.
std::vector<short> *Gathering = nullptr;

// Called by the library while Synthesize runs, once per block of samples. A call without samples,
// such as the one that ends the speech, adds nothing. Returning 0 lets the synthesis go on; 1
// would stop it.
int Gather(short *wav, int count, espeak_EVENT *) {
    if (Gathering && wav && count > 0)
        Gathering->insert(Gathering->end(), wav, wav + count);
    return 0;
}

// Each early return leaves ready false with the reason in error. The chain of Resolve calls stops
// at the first function that is not found.
LoadedSpeech Load() {
    LoadedSpeech speech;
    SharedLibrary library;
    std::string &e = speech.error;
    if (!library.Open(SpeechLibrary, e))
        return speech;
    SpeechFunctions &f = speech.f;
    // Kept loaded for the rest of the program, as the synthesizer's state is.
    const bool resolved = library.Resolve("espeak_ng_InitializePath", f.InitializePath, e) &&
                          library.Resolve("espeak_ng_Initialize", f.Initialize, e) &&
                          library.Resolve("espeak_ng_InitializeOutput", f.InitializeOutput, e) &&
                          library.Resolve("espeak_ng_GetSampleRate", f.GetSampleRate, e) &&
                          library.Resolve("espeak_ng_SetVoiceByName", f.SetVoiceByName, e) &&
                          library.Resolve("espeak_ng_Synthesize", f.Synthesize, e) &&
                          library.Resolve("espeak_ng_Synchronize", f.Synchronize, e) &&
                          library.Resolve("espeak_SetSynthCallback", f.SetSynthCallback, e);
    if (!resolved)
        return speech;
    // A null path lets espeak-ng look for its voice data in its default places. This has to come
    // before Initialize, which reads that data.
    f.InitializePath(nullptr);
    if (f.Initialize(nullptr) != ENS_OK) {
        e = std::string(SpeechLibrary) + ": its voice data cannot be read";
        return speech;
    }
    // Synchronous: each Synthesize returns once its samples have gone through the callback.
    if (f.InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK) {
        e = std::string(SpeechLibrary) + ": no output to samples";
        return speech;
    }
    // Registered before any Synthesize, since the callback is the only way the samples reach Say.
    f.SetSynthCallback(Gather);
    speech.rate = f.GetSampleRate();
    // Resample hands its input back unchanged when the source rate is not positive, so without
    // this test speech would come out at the wrong speed.
    speech.ready = speech.rate > 0;
    if (!speech.ready)
        e = std::string(SpeechLibrary) + ": no sample rate";
    return speech;
}

// Load runs on the first call only. A failed load is kept too: installing the library later has no
// effect until the program restarts.
LoadedSpeech &Speech() {
    static LoadedSpeech speech = Load();
    return speech;
}

// The caller must hold SpeechLock. Asking again for the voice in force returns early, so a run of
// calls in one language sets the voice once.
bool SetVoice(LoadedSpeech &speech, std::string_view language, std::string &error) {
    if (!speech.ready) {
        error = speech.error;
        return false;
    }
    const std::string name(language);
    if (speech.voice == name)
        return true;
    // Only lower-case letters and hyphens reach the library: "en-us" is passed on, while "en_US"
    // is refused with the same text as a missing voice.
    if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") != std::string::npos ||
        speech.f.SetVoiceByName(name.c_str()) != ENS_OK) {
        error = "the speech library has no voice for the language \"" + name + "\"";
        // Forgetting the voice makes the next request set it anew instead of trusting a name that
        // may no longer be in force.
        speech.voice.clear();
        return false;
    }
    speech.voice = name;
    return true;
}

// Works byte by byte in a single pass, so an ampersand it has added is not escaped again: "R&D"
// grows from 3 bytes to 7. Bytes of multi-byte UTF-8 characters pass unchanged.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

bool VoiceRender::Available(std::string_view language, std::string &error) {
    std::lock_guard hold(SpeechLock());
    return SetVoice(Speech(), language, error);
}

// The lock covers only the synthesis; trimming, resampling and scaling work on local data after it
// is released. Speech without any sound gives an empty vector, not nullopt.
std::optional<std::vector<float>> VoiceRender::Say(std::string_view text, SpokenAs as, std::string_view language,
                                                   int rate, double peak, std::string &error) {
    std::vector<short> said;
    int from = 0;
    {
        std::lock_guard hold(SpeechLock());
        LoadedSpeech &speech = Speech();
        if (!SetVoice(speech, language, error))
            return std::nullopt;
        // SSML keeps every character of the text as text: a "<" is said, never read as markup.
        const std::string ssml = as == SpokenAs::Characters
                                     ? "<speak><say-as interpret-as=\"characters\">" + Escaped(text) +
                                           "</say-as></speak>"
                                     : "<speak>" + Escaped(text) + "</speak>";
        // Points at a local vector, so it must be null again before this function returns; both
        // ways out lie after the reset.
        Gathering = &said;
        // The size counts the terminating zero, and an end position of 0 means no limit.
        const espeak_ng_STATUS status = speech.f.Synthesize(ssml.c_str(), ssml.size() + 1, 0, POS_CHARACTER, 0,
                                                            espeakCHARS_UTF8 | espeakSSML, nullptr, nullptr);
        speech.f.Synchronize();
        Gathering = nullptr;
        if (status != ENS_OK) {
            error = "the speech library cannot say \"" + std::string(text) + "\"";
            return std::nullopt;
        }
        from = speech.rate;
    }
    std::vector<float> samples(said.size());
    float loudest = 0;
    for (std::size_t i = 0; i < said.size(); ++i) {
        // Maps -32768 to 32767 onto -1 to just under 1.
        samples[i] = static_cast<float>(said[i]) / 32768.0f;
        loudest = std::max(loudest, std::fabs(samples[i]));
    }
    // The threshold follows the voice's own level: a loudest sample of 0.5 cuts edges at or below
    // 0.01.
    samples = TrimSilence(std::move(samples), loudest * 0.02f);
    samples = Resample(samples, from, rate);
    float top = 0;
    for (const float s : samples)
        top = std::max(top, std::fabs(s));
    // The peak is measured after resampling because the smoothing there can lower it. With top 0.4
    // and peak 0.8 every sample doubles; silence is left alone, as it would divide by zero.
    if (top > 0)
        for (float &s : samples)
            s = static_cast<float>(s * peak / top);
    return samples;
}

std::vector<float> Resample(const std::vector<float> &samples, int from, int to) {
    if (from <= 0 || to <= 0 || from == to || samples.empty())
        return samples;
    std::vector<float> in = samples;
    if (to < from) {
        // A moving average over the ratio keeps what lies above the new Nyquist rate small.
        const int width = static_cast<int>(std::ceil(static_cast<double>(from) / to));
        std::vector<float> smooth(in.size());
        double sum = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            // The sum gains the newest sample and drops the one leaving the window, so the cost
            // does not grow with width. The first outputs still divide by the full width, as if
            // zeros came before the sound.
            sum += in[i];
            if (i >= static_cast<std::size_t>(width))
                sum -= in[i - static_cast<std::size_t>(width)];
            smooth[i] = static_cast<float>(sum / width);
        }
        in = std::move(smooth);
    }
    const double step = static_cast<double>(from) / to;
    // The last output lies at or before the last input: 5 samples from 22050 to 44100 give step
    // 0.5 and 9 outputs. The early return for empty input keeps size() - 1 from wrapping.
    const auto count = static_cast<std::size_t>(std::floor((in.size() - 1) / step)) + 1;
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double at = i * step;
        const auto j = static_cast<std::size_t>(at);
        const double frac = at - static_cast<double>(j);
        // The last input sample has no successor, so it stands in for its own.
        const float next = j + 1 < in.size() ? in[j + 1] : in[j];
        out[i] = static_cast<float>(in[j] * (1 - frac) + next * frac);
    }
    return out;
}

// Only the edges are cut: with threshold 0.02, the samples 0, 0.01, 0.5, 0, 0.3, 0 become 0.5, 0,
// 0.3. The comparison is strict, so a threshold of 0 still removes exact zeros.
std::vector<float> TrimSilence(std::vector<float> samples, float threshold) {
    const auto loud = [threshold](float s) { return std::fabs(s) > threshold; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end())
        return {};
    // base() of the reverse iterator is one past the last loud sample, just the end the new vector
    // needs.
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    return std::vector<float>(first, last);
}

} // namespace zorv

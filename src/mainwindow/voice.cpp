// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/voice.h"

#include <QTimer>
#include <algorithm>

#ifdef ZORV_HAVE_SPEECH
#include <QTextToSpeech>
#endif

namespace zorv {

struct Voice::Engine {
#ifdef ZORV_HAVE_SPEECH
    std::unique_ptr<QTextToSpeech> speech;
#endif
    std::function<void()> speechless;
    QTimer guard;          // the end of a text that the engine never reports, or never begins
    bool speaking = false; // a text is being said: its end has not been told
    bool judged = false;   // the engine was seen to speak (its voices, or a text begun)
    bool begun = false;    // the text being said has begun
    bool mute = false;     // found not to speak
    int unanswered = 0;    // texts in a row the engine never began
};

Voice::Voice(const QLocale &language, std::function<void()> speechless) : engine_(std::make_unique<Engine>()) {
    engine_->speechless = std::move(speechless);
    engine_->guard.setSingleShot(true);
    QObject::connect(&engine_->guard, &QTimer::timeout, [this] {
        if (!engine_->speaking)
            return;
        // Not begun within its moment: this engine does not speak (one with voices is given a
        // second text). Begun and not finished: cut, and the run goes on.
        if (!engine_->begun && (!engine_->judged || ++engine_->unanswered >= 2)) {
            Speechless();
            return;
        }
        Silence();
    });
#ifdef ZORV_HAVE_SPEECH
    if (QTextToSpeech::availableEngines().isEmpty()) {
        // Told once the window listens, not from inside its own construction.
        QTimer::singleShot(0, &engine_->guard, [this] { Speechless(); });
        return;
    }
    engine_->speech = std::make_unique<QTextToSpeech>();
    engine_->speech->setLocale(language);
    engine_->judged = !engine_->speech->availableVoices().isEmpty();
    QObject::connect(engine_->speech.get(), &QTextToSpeech::stateChanged, [this](QTextToSpeech::State state) {
        if (!engine_->speaking)
            return;
        if (state == QTextToSpeech::Speaking || state == QTextToSpeech::Paused) {
            engine_->begun = engine_->judged = true;
            engine_->unanswered = 0;
            return;
        }
        // Ready (or an error) after the text had begun: it has been said.
        if (!engine_->begun)
            return;
        engine_->speaking = false;
        engine_->guard.stop();
        Ended();
    });
#else
    (void)language;
    QTimer::singleShot(0, &engine_->guard, [this] { Speechless(); });
#endif
}

Voice::~Voice() {
    SetOnEnded({});
#ifdef ZORV_HAVE_SPEECH
    if (engine_->speech && engine_->speaking)
        engine_->speech->stop();
#endif
}

bool Voice::Speaks() const {
#ifdef ZORV_HAVE_SPEECH
    return engine_->speech != nullptr && !engine_->mute;
#else
    return false;
#endif
}

void Voice::Speechless() {
    if (engine_->mute)
        return;
    engine_->mute = true;
    engine_->guard.stop();
#ifdef ZORV_HAVE_SPEECH
    if (engine_->speech && engine_->speaking)
        engine_->speech->stop();
#endif
    const bool wasSpeaking = std::exchange(engine_->speaking, false);
    if (engine_->speechless)
        engine_->speechless();
    if (wasSpeaking)
        Ended();
}

void Voice::Say(const Text &text) {
    if (!Speaks()) {
        Ended();
        return;
    }
#ifdef ZORV_HAVE_SPEECH
    engine_->speaking = true;
    engine_->begun = false;
    // A first text of an engine without voices must begin within its moment; any text ends
    // within its bound.
    const int bound = std::min(LongestTextMs, 2 * SpokenMs(text.size()));
    engine_->guard.start(engine_->judged ? bound : FirstAnswerMs);
    engine_->speech->say(QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())));
    if (engine_->speech->state() == QTextToSpeech::Speaking) {
        engine_->begun = engine_->judged = true;
        engine_->guard.start(bound);
    }
#endif
}

void Voice::Silence() {
    if (!engine_->speaking)
        return;
    engine_->speaking = false;
    engine_->guard.stop();
#ifdef ZORV_HAVE_SPEECH
    engine_->speech->stop();
#endif
    Ended();
}

} // namespace zorv

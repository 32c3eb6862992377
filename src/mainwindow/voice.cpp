// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/voice.h"

#include <QTimer>
#include <cstdio>

#ifdef ZORV_HAVE_SPEECH
#include <QTextToSpeech>
#endif

namespace zorv {

struct Voice::Engine {
#ifdef ZORV_HAVE_SPEECH
    std::unique_ptr<QTextToSpeech> speech;
#endif
    QTimer guard;          // the end of a text that the engine never reports
    bool speaking = false; // a text is being said: its end has not been told
};

namespace {

constexpr int GuardSlackMs = 3000;

void TellSpeechless(const char *why) {
    static bool told = false;
    if (!told)
        std::fprintf(stderr, "zorv-mtr: results are not spoken: %s\n", why);
    told = true;
}

} // namespace

Voice::Voice(const QLocale &language) : engine_(std::make_unique<Engine>()) {
    engine_->guard.setSingleShot(true);
    QObject::connect(&engine_->guard, &QTimer::timeout, [this] {
        if (!engine_->speaking)
            return;
#ifdef ZORV_HAVE_SPEECH
        engine_->speech->stop();
#endif
        engine_->speaking = false;
        Ended();
    });
#ifdef ZORV_HAVE_SPEECH
    if (QTextToSpeech::availableEngines().isEmpty()) {
        TellSpeechless("no text-to-speech engine is installed");
        return;
    }
    engine_->speech = std::make_unique<QTextToSpeech>();
    if (engine_->speech->state() == QTextToSpeech::Error) {
        TellSpeechless("the text-to-speech engine does not answer");
        engine_->speech.reset();
        return;
    }
    engine_->speech->setLocale(language);
    QObject::connect(engine_->speech.get(), &QTextToSpeech::stateChanged, [this](QTextToSpeech::State state) {
        if (!engine_->speaking || state == QTextToSpeech::Speaking || state == QTextToSpeech::Paused)
            return;
        engine_->speaking = false;
        engine_->guard.stop();
        Ended();
    });
#else
    (void)language;
    TellSpeechless("the program was built without Qt's text-to-speech");
#endif
}

Voice::~Voice() {
    SetOnEnded({});
#ifdef ZORV_HAVE_SPEECH
    if (engine_->speech)
        engine_->speech->stop();
#endif
}

bool Voice::Speaks() const {
#ifdef ZORV_HAVE_SPEECH
    return engine_->speech != nullptr;
#else
    return false;
#endif
}

void Voice::Say(const Text &text) {
    if (!Speaks()) {
        Ended();
        return;
    }
#ifdef ZORV_HAVE_SPEECH
    engine_->speaking = true;
    engine_->guard.start(2 * SpokenMs(text.size()) + GuardSlackMs);
    engine_->speech->say(QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())));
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

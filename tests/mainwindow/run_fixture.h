// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window for exercise runs: a settings record and an answer record in a temporary folder,
// the shipped content (or a copy of it), a virtual clock, the in-memory audio device ending each
// buffer when it would have played out, and a seeded random source. A whole run takes no real time.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include "content/courses.h"
#include "shell/mbutton.h"
#include "shell/message_box.h"
#include "signal/memory_audio_device.h"
#include "temp_dir.h"
#include "mainwindow/main_form.h"

namespace zorv::test {

// The text window's stand-in: counts how often it is shown and closes at once.
class ClosingDialog : public QDialog {
  public:
    int Shown = 0;

  protected:
    void showEvent(QShowEvent *event) override {
        QDialog::showEvent(event);
        ++Shown;
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

class RunFixture : public ::testing::Test {
  protected:
    static constexpr uint32_t StartTick = 60000; // the 16-bit start ticks wrap during a run
    static constexpr uint32_t LatencyMs = 5;

    void SetUp() override {
        Engine().RestoreDefaultSettings();
        SetMessageHook([this](const QString &text) { messages.push_back(text.toStdString()); });
    }
    void TearDown() override {
        if (form) {
            form->FormClose();
            form->hide();
        }
        ReleaseAudioDevice(); // its scheduler calls into the clock the window owns
        form.reset();
        SetMessageHook({});
    }

    // Starts the window with the stored position and sound settings.
    TAForm &Start(int lesson, int exercise, int speed = 60, int spacing = 10,
                  const std::filesystem::path &content = ZORV_BINARY_DIR "/data", int course = RussianCourse) {
        std::filesystem::create_directories(dir / "config");
        std::string record;
        for (int v : {lesson, exercise, speed, 23, spacing, 8, course})
            record.push_back(static_cast<char>(v));
        dir.write("config/" + CourseRecordFileName(course), record);
        form = std::make_unique<TAForm>(dir / "config" / CourseRecordFileName(course), content);
        form->SetCourse(course);
        form->SetRecordFile(RecordFile());
        auto owned = std::make_unique<VirtualClock>(StartTick);
        clock = owned.get();
        form->SetClock(std::move(owned));
        auto device = std::make_unique<MemoryAudioDevice>(clock->Scheduler(), LatencyMs);
        audio = device.get();
        SetAudioDevice(std::move(device));
        form->SetRandomSource(std::make_unique<SeededRandomSource>(7));
        memForm.Shown = 0;
        form->SetSecondaryWindows(&memForm, nullptr, nullptr);
        form->FormActivate();
        form->show();
        return *form;
    }

    // Where the answer record is, as XDG_DATA_HOME=dir/data would put it.
    std::filesystem::path RecordFile() const { return dir.path() / "data" / "zorv-mtr" / "record.sqlite"; }
    TrainerState &S() { return form->State(); }
    RunController &R() { return form->Run(); }
    RunState &Rs() { return form->Run().State(); }
    // Moves to a lesson and exercise, reached as the highest so far.
    void MoveTo(int lesson, int exercise) {
        S().LessonNo = static_cast<uint8_t>(lesson);
        S().ExerciseNo = static_cast<uint8_t>(exercise);
        S().MaxLesson = std::max<uint8_t>(S().MaxLesson, static_cast<uint8_t>(lesson));
        S().MaxExercise = static_cast<uint8_t>(exercise);
        form->LektADDownClick(Internal);
    }
    void PressStart() { Click(form->StartBtn); }
    // Runs the clock until the drill awaits an answer (true) or the run is over (false).
    bool AwaitAnswer() {
        for (int t = 0; t < 60000; ++t) {
            if (R().Phase() == RunPhase::AwaitAnswer)
                return true;
            if (R().Idle())
                return false;
            clock->Advance(1);
        }
        ADD_FAILURE() << "no answer awaited, phase " << RunPhaseName(R().Phase());
        return false;
    }
    // The on-screen key of a character.
    TMButton *KeyOf(char32_t c) {
        for (TMButton *k : form->KeyButtons)
            if (k->Char == Text(1, c))
                return k;
        ADD_FAILURE() << "no key for " << static_cast<uint32_t>(c);
        return nullptr;
    }
    void Click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    // The bytes the engine renders for a pattern with the settings of now.
    static std::vector<uint8_t> Rendered(std::u32string_view pattern) {
        TMorse::MakePattern(pattern);
        const MorseSettings &e = Engine();
        return {e.PatternPtr, e.PatternPtr + e.WaveLen};
    }

    // Milliseconds of silence between the end of buffer k-1's last element and the start of
    // buffer k (each tone buffer closes with one dot of silence, counted here).
    double SilenceBeforeMs(std::size_t k) const {
        const auto &h = audio->History();
        const double previousTone =
            (static_cast<double>(h[k - 1].Data.size()) - Engine().DotLen) * 1000.0 / ToneRate;
        return static_cast<double>(h[k].StartTick - h[k - 1].StartTick) - previousTone;
    }

    double DotMsExact() const { return Engine().DotLen * 1000.0 / ToneRate; }

    TempDir dir;
    ClosingDialog memForm;
    std::unique_ptr<TAForm> form;
    VirtualClock *clock = nullptr;
    MemoryAudioDevice *audio = nullptr;
    std::vector<std::string> messages;
};

} // namespace zorv::test

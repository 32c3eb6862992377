// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The answer record as the main window keeps it: one writer, made at start-up and closed at
// shutdown, fed from the run controller's answers and outcomes; the copy checks of the text window,
// tied to the last group run; the statistics window; what the end of a drill tells the learner
// about the answers.
//
// The GUI thread only queues an entry and asks for it to be written at the end of the answer or
// run; the writer's own thread does the writing, so no sound ever waits for the disk.
#include <QString>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class QProgressDialog;
class QWidget;

#include "content/courses.h"
#include "record/record_writer.h"
#include "stats/record_texts.h"
#include "training/run_controller.h"

namespace zorv {

class Clock;
class TStatsForm;

// "Wrong answers: 2" and "Missed, and taken for: ф → м, т → –": each pair once, in the order
// first missed, with how often when more than once.
Text MistakesText(const RecordTexts &texts, const RunOutcome &outcome);

class RecordKeeper {
  public:
    // What the record takes from the window it is kept for.
    class Window {
      public:
        virtual ~Window() = default;
        // The parent of the record's messages and of the statistics window.
        virtual QWidget *HostWidget() = 0;
        // The clock the run's ticks are counted on.
        virtual Clock &Time() = 0;
        // A text for the status line a screen reader follows.
        virtual void Announce(const Text &text) = 0;
    };

    RecordKeeper(const TrainerState &course, RunController &run, Window &window)
        : course_(course), run_(run), window_(window) {}

    // The file the start-up opens, empty for none.
    void SetFile(std::filesystem::path file) { file_ = std::move(file); }
    // The writer, from Open to Close; none without a file.
    RecordWriter *Writer() { return writer_.get(); }
    // The record's texts, loaded with the keyboard's language.
    const RecordTexts &Texts() const { return texts_; }
    void SetTexts(RecordTexts texts) { texts_ = std::move(texts); }

    // Makes the writer and hands it the run controller's answers and outcomes.
    void Open();
    // What is queued is written before the writer stops.
    void Close();
    // The learner checked the copy of a group run in the text window: kept with the last group run.
    void CopyChecked(CopyCheckEntry check);
    // The statistics window for the course in use.
    void ShowStats();
    // The statistics window, made when first opened; none before.
    TStatsForm *Stats() const { return stats_; }
    // The end of a drill with wrong answers: the message and the mistakes made.
    void ShowErrors();
    // An attempt of the practice window, kept as the answers are.
    void KeepPracticeAttempt(PracticeAttemptEntry attempt);
    // A sending of the sending window, in the course trained now.
    void KeepSending(SendingEntry sending);
    // The best finished attempt of a practice mode in the course, as the record file has it.
    std::optional<int> BestPracticeScore(const std::string &mode) const;
    std::string Course() const;            // the course's name in the record
    int64_t WallMsAt(uint32_t tick) const; // the wall time of a tick, as the record keeps it

    // "Export record…": the whole record written into the file chosen; "Import record…": the file
    // chosen merged into the record, whose review schedule is read again. Each runs on a thread of
    // its own with a progress box after half a second, and ends with a message of what it did.
    void ExportRecord();
    void ImportRecord();
    bool Transferring() const { return transferring_; }
    // Runs the event loop until no export or import runs; false after `ms` without.
    bool WaitTransfer(int ms = 10000);
    // Asks for the file to export to (`exporting`) or to import (empty: cancelled); the program's
    // is a file dialog.
    std::function<QString(bool exporting)> ChooseRecordFile;

  private:
    void StartTransfer(bool exporting);
    QString ChooseInDialog(bool exporting);
    // The writer's first fault: a message box when nothing runs; during a run the status line, and
    // the box once the run is over.
    void TellReport(const RecordReport &report);
    void ShowHeldReport();
    void RecordAnswer(const AnswerEvent &answer);
    void RecordRun(const RunOutcome &outcome);

    const TrainerState &course_;
    RunController &run_;
    Window &window_;
    TStatsForm *stats_ = nullptr; // a child of the window
    std::filesystem::path file_;
    std::unique_ptr<RecordWriter> writer_;
    RecordTexts texts_ = BuiltInRecordTexts(RussianCourse);
    Text heldReport_; // a fault met during a run, for the box at its end
    int64_t lastRunKey_ = 0; // the last group run's, for the copy check that follows
    std::thread transfer_;       // the export or import running, or the last one
    std::atomic<bool> transferring_{false};
    QProgressDialog *transferProgress_ = nullptr;
};

} // namespace zorv

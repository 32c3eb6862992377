// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Export as audio…": the current lesson, the whole course or a text, written as a sound file (a
// folder of numbered files, a playlist and the answers for the course) in the format, at the speed
// and with the spoken answers chosen. The export runs on a thread of its own with a progress bar;
// Cancel stops it and nothing half written is kept. The window is thin: what is written is
// training/audio_export.h's.
#include <QDialog>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "content/alphabet.h"
#include "signal/band_conditions.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zorv {

// What the main window hands over: the course as loaded and the lesson shown.
struct ExportSource {
    Text CharOrder;
    AlphabetTables Tables;
    int LessonNo = 1;
    std::string CourseName;  // "international": in the file names
    std::string CourseTitle; // the course's own name: in the tags
    std::string Language;    // of the voice: "en"
    BandConditions Band;     // the learner's band conditions
};

class TExportForm : public QDialog {
    Q_OBJECT
  public:
    // pickTarget asks where to write (a file, or a folder for the course); empty: nothing is done.
    // Left out, a file dialog asks.
    TExportForm(ExportSource source, QWidget *parent = nullptr,
                std::function<std::filesystem::path(bool folder, const QString &suggested)> pickTarget = {});
    ~TExportForm() override;

    bool Running() const { return worker_.joinable() && !finished_; }

    QRadioButton *LessonChoice = nullptr, *CourseChoice = nullptr, *TextChoice = nullptr;
    QPlainTextEdit *TextEdit = nullptr;
    QComboBox *Format = nullptr;
    QDoubleSpinBox *Wpm = nullptr, *Effective = nullptr;
    QCheckBox *Speak = nullptr, *Again = nullptr;
    QSpinBox *Pause = nullptr;
    QProgressBar *Progress = nullptr;
    QLabel *Status = nullptr;
    QPushButton *StartButton = nullptr, *CancelButton = nullptr;

  signals:
    // The export ended: written, cancelled or failed, with the message shown.
    void Ended(bool written, const QString &message);

  protected:
    void reject() override;

  private:
    void Start();
    void Finish(bool written, const QString &message);
    void SetControlsEnabled(bool enabled);
    void Join();

    ExportSource source_;
    std::function<std::filesystem::path(bool, const QString &)> pickTarget_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    bool finished_ = false;
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <chrono>

#include "content/code_page.h"
#include "content/program_texts.h"
#include "training/audio_export.h"

namespace zorv {

namespace {

// Lets the user pick what to export and how, then writes it on a worker thread while the window
// stays responsive. Start copies the control values into plain settings on the GUI thread and
// hands them to the worker, which touches no widget itself. Progress and the final message come
// back as queued calls, the last of them to Finish, which joins the thread, shows the message and
// emits Ended. The atomic cancel_ carries a stop request to the worker; finished_ belongs to the
// GUI thread alone.
QString Said(ProgramText key, std::initializer_list<std::string_view> values = {}) {
    return QString::fromStdString(Say(key, values));
}

} // namespace

TExportForm::TExportForm(ExportSource source, QWidget *parent,
                         std::function<std::filesystem::path(bool, const QString &)> pickTarget)
    : QDialog(parent), source_(std::move(source)), pickTarget_(std::move(pickTarget)) {
    setObjectName("ExportForm");
    setWindowTitle(Said(ProgramText::ExportTitle));
    auto *layout = new QVBoxLayout(this);
    auto *what = new QLabel(Said(ProgramText::ExportWhat), this);
    layout->addWidget(what);
    LessonChoice = new QRadioButton(Said(ProgramText::ExportLesson) + " (" +
                                        QString::fromStdString(LessonTitle(source_.CourseTitle, source_.LessonNo)) + ")",
                                    this);
    CourseChoice = new QRadioButton(Said(ProgramText::ExportCourse), this);
    TextChoice = new QRadioButton(Said(ProgramText::ExportText), this);
    TextEdit = new QPlainTextEdit(this);
    TextEdit->setAccessibleName(Said(ProgramText::ExportText));
    // Matches the lesson choice checked below; from then on the toggled connection enables the
    // field only while the text choice is on.
    TextEdit->setEnabled(false);
    TextEdit->setFixedHeight(60);
    LessonChoice->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{LessonChoice, CourseChoice, TextChoice, TextEdit})
        layout->addWidget(w);
    connect(TextChoice, &QRadioButton::toggled, TextEdit, &QWidget::setEnabled);

    auto *form = new QFormLayout;
    Format = new QComboBox(this);
    // Each entry carries its enum value as item data, which Start reads back, so the chosen format
    // does not depend on the position in the list. The default set below does: it is an index into
    // AudioFormats and moves with that table's order.
    for (const AudioFormatEntry &entry : AudioFormats)
        Format->addItem(QString(entry.name).toUpper(), static_cast<int>(entry.format));
    Format->setCurrentIndex(2); // Ogg Vorbis: small, and every player reads it
    Wpm = new QDoubleSpinBox(this);
    Wpm->setRange(CharacterWpmRange.Min, CharacterWpmRange.Max);
    Wpm->setDecimals(0);
    Wpm->setValue(20);
    Effective = new QDoubleSpinBox(this);
    Effective->setRange(EffectiveWpmRange.Min, EffectiveWpmRange.Max);
    Effective->setDecimals(0);
    Effective->setValue(10);
    // Lowering the maximum also pulls the value down: with Effective at 15, setting Wpm to 12
    // makes it 12, and raising Wpm again does not bring the 15 back.
    connect(Wpm, &QDoubleSpinBox::valueChanged, this, [this](double wpm) {
        Effective->setMaximum(wpm); // never above the character speed
    });
    // The handler was connected after Wpm got its 20, so it has not run yet and the first limit is
    // set by hand.
    Effective->setMaximum(Wpm->value());
    Speak = new QCheckBox(Said(ProgramText::ExportSpeak), this);
    Speak->setChecked(true);
    Pause = new QSpinBox(this);
    Pause->setRange(static_cast<int>(AnswerPauseRange.Min), static_cast<int>(AnswerPauseRange.Max));
    Pause->setSingleStep(100);
    Pause->setValue(800);
    Again = new QCheckBox(Said(ProgramText::ExportAgain), this);
    connect(Speak, &QCheckBox::toggled, Pause, &QWidget::setEnabled);
    connect(Speak, &QCheckBox::toggled, Again, &QWidget::setEnabled);
    // Ties each label to its field as buddy and gives the field the same caption as its accessible
    // name, so a screen reader announces it.
    const auto row = [&](ProgramText caption, QWidget *field) {
        auto *label = new QLabel(Said(caption), this);
        label->setBuddy(field);
        field->setAccessibleName(Said(caption));
        form->addRow(label, field);
    };
    row(ProgramText::ExportFormat, Format);
    row(ProgramText::ExportSpeed, Wpm);
    row(ProgramText::ExportEffective, Effective);
    form->addRow(Speak);
    row(ProgramText::ExportPause, Pause);
    form->addRow(Again);
    layout->addLayout(form);

    Progress = new QProgressBar(this);
    Progress->setRange(0, 100);
    Progress->setValue(0);
    Progress->setAccessibleName(Said(ProgramText::ExportTitle));
    Status = new QLabel(this);
    Status->setWordWrap(true);
    layout->addWidget(Progress);
    layout->addWidget(Status);
    auto *buttons = new QHBoxLayout;
    StartButton = new QPushButton(Said(ProgramText::ExportStart), this);
    CancelButton = new QPushButton(Said(ProgramText::ExportCancel), this);
    StartButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(StartButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(StartButton, &QPushButton::clicked, this, &TExportForm::Start);
    connect(CancelButton, &QPushButton::clicked, this, &TExportForm::reject);
}

// The worker uses source_ and cancel_ through this, so it must have ended before the members go;
// destroying a joinable std::thread would also terminate the program. The flag is set first to
// keep the wait short. A Finish still queued by then is dropped by Qt with the object, so Ended is
// not emitted.
TExportForm::~TExportForm() {
    cancel_ = true;
    Join();
}

void TExportForm::Join() {
    if (worker_.joinable())
        worker_.join();
}

// Escape and the window's close button come here as well as Cancel. During an export the dialog
// therefore stays open until Finish has shown the outcome, and a further Cancel closes it.
void TExportForm::reject() {
    if (Running()) {
        cancel_ = true; // the worker ends at its next item and says so
        return;
    }
    QDialog::reject();
}

// CancelButton is left out on purpose of the list, since it must work during an export. The three
// dependent fields are not simply switched on again: the text field needs the text choice, and
// Pause and Again need Speak.
void TExportForm::SetControlsEnabled(bool enabled) {
    for (QWidget *w : std::initializer_list<QWidget *>{LessonChoice, CourseChoice, TextChoice, Format, Wpm,
                                                       Effective, Speak, StartButton})
        w->setEnabled(enabled);
    TextEdit->setEnabled(enabled && TextChoice->isChecked());
    Pause->setEnabled(enabled && Speak->isChecked());
    Again->setEnabled(enabled && Speak->isChecked());
}

void TExportForm::Start() {
    if (Running())
        return;
    // Assigning to a std::thread that is still joinable terminates the program, so an ended worker
    // must be joined before worker_ is set again. After a normal Finish this does nothing.
    Join();
    const bool course = CourseChoice->isChecked();
    const auto format = static_cast<AudioFormat>(Format->currentData().toInt());
    const std::string extension = EntryOf(format).extension;
    // With the course name "international", lesson 3 and the extension ".ogg" this suggests
    // "international-lesson-3.ogg"; a course gets the bare name, as its target is a folder.
    const QString suggested =
        course ? QString::fromStdString(source_.CourseName)
               : QString::fromStdString(source_.CourseName + "-lesson-" + std::to_string(source_.LessonNo) + extension);
    std::filesystem::path target;
    if (pickTarget_) {
        target = pickTarget_(course, suggested);
    } else if (course) {
        target = QFileDialog::getExistingDirectory(this, windowTitle()).toStdString();
    } else {
        target = QFileDialog::getSaveFileName(this, windowTitle(), suggested).toStdString();
    }
    // An empty path means the choice of target was dropped. No state has changed yet, so the
    // dialog stays as it was.
    if (target.empty())
        return;

    ExportSettings settings;
    settings.Speed = {Wpm->value(), std::min(Effective->value(), Wpm->value()), 0};
    settings.Band = source_.Band;
    settings.VolumeDb = source_.Band.On ? source_.Band.VolumeDb : 0;
    settings.Speak = Speak->isChecked();
    settings.AnswerPauseMs = Pause->value();
    settings.MorseAgain = Again->isChecked();
    settings.Language = source_.Language;
    const Text text = TextEdit->toPlainText().toStdU32String();
    // 1 is the whole course, 2 the typed text and 0 the current lesson.
    const int mode = course ? 1 : TextChoice->isChecked() ? 2 : 0;

    // Both flags are reset before the thread starts: a cancel_ left over from the last export
    // would stop this one, and a finished_ still true would make Running deny it.
    cancel_ = false;
    finished_ = false;
    Progress->setValue(0);
    Status->clear();
    SetControlsEnabled(false);
    // Called on the worker, so the bar is set by a queued call. The division rounds down, 3 of 8
    // giving 37, and a total of 0 gives 0 instead of dividing by it.
    const auto report = [this](uint64_t done, uint64_t total) {
        const int percent = total ? static_cast<int>(done * 100 / total) : 0;
        QMetaObject::invokeMethod(this, [this, percent] { Progress->setValue(percent); }, Qt::QueuedConnection);
    };
    // Start returns while the thread runs, so its locals are captured by value. Only source_ and
    // cancel_ are reached through this; source_ is not changed after construction and needs no
    // lock.
    worker_ = std::thread([this, target, format, extension, settings, text, mode, report] {
        ExportProgress progress{report, &cancel_};
        ExportResult result;
        std::string where = target.string();
        int lessonsKept = 0; // of a course that did not end: the lessons written whole stay
        if (mode == 1) {
            CourseExport course;
            course.Folder = target;
            course.CourseName = source_.CourseName;
            course.Title = source_.CourseTitle;
            course.Format = format;
            course.Seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            const CourseExportResult written =
                ExportCourse(course, source_.CharOrder, source_.Tables, settings, progress);
            result = written.last;
            // Counts only the files with the sound format's extension, each comparison adding 0 or
            // 1, so that other files of the export are not taken for lessons.
            for (const std::filesystem::path &file : written.files)
                lessonsKept += file.extension() == extension;
        } else {
            AudioTags tags;
            tags.Album = source_.CourseTitle;
            tags.Comment = SpeedTag(settings.Speed);
            std::vector<ExportItem> list;
            if (mode == 0) {
                const auto shape = CutCourse(source_.CharOrder);
                if (shape)
                    list = LessonItems(source_.CharOrder, *shape, source_.LessonNo,
                                       static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
                tags.Title = LessonTitle(source_.CourseTitle, source_.LessonNo);
            } else {
                TextCharacters characters(text);
                WordItems words(characters);
                ExportItem item;
                while (words.Next(item))
                    list.push_back(item);
                tags.Title = target.stem().string();
            }
            ListItems items(std::move(list));
            result = ExportAudio(target, format, items, CodesOf(source_.Tables), settings, tags, progress);
        }
        // For a lesson or a text lessonsKept is still 0, so the messages about kept lessons arise
        // for a course only. Cancelled after 3 lessons, one message names them; failed after 3,
        // the error comes first and the kept lessons on a second line. A voice message is added
        // whatever the outcome.
        QString message;
        if (result.ok())
            message = Said(ProgramText::ExportDone, {where});
        else if (result.status == ExportResult::Status::Cancelled && lessonsKept > 0)
            message = Said(ProgramText::ExportCancelledKept, {std::to_string(lessonsKept), where});
        else if (result.status == ExportResult::Status::Cancelled)
            message = Said(ProgramText::ExportCancelled);
        else
            message = Said(ProgramText::ExportFailed, {result.error});
        if (!result.ok() && result.status != ExportResult::Status::Cancelled && lessonsKept > 0)
            message += "\n" + Said(ProgramText::ExportKept, {std::to_string(lessonsKept), where});
        if (!result.voiceMessage.empty())
            message += "\n" + Said(ProgramText::ExportNoVoice, {result.voiceMessage});
        const bool written = result.ok();
        // Finish must not be called directly here: it joins this very thread and changes widgets.
        // Queued behind the progress calls, it also runs after them, so no late percentage
        // overwrites its 100.
        QMetaObject::invokeMethod(this, [this, written, message] { Finish(written, message); }, Qt::QueuedConnection);
    });
}

void TExportForm::Finish(bool written, const QString &message) {
    finished_ = true;
    Join();
    if (written)
        Progress->setValue(100);
    Status->setText(message);
    // A message of several lines takes room of its own rather than squeezing the fields above it.
    if (layout()->hasHeightForWidth()) {
        // The wrapped message's height depends on the width, so the layout is asked for it at the
        // present width. The window only grows: at a height of 500, a need of 540 resizes it and a
        // need of 480 does not.
        const int needed = layout()->totalHeightForWidth(width());
        if (needed > height())
            resize(width(), needed);
    } else if (sizeHint().height() > height()) {
        resize(width(), sizeHint().height());
    }
    SetControlsEnabled(true);
    emit Ended(written, message);
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
// The answer record as the main window keeps it (record_keeper.h).
#include "mainwindow/record_keeper.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMetaObject>
#include <QProgressDialog>

#include <algorithm>
#include <utility>

#include "content/access_texts.h"
#include "content/code_page.h"
#include "content/courses.h"
#include "record/record_transfer.h"
#include "record/practice_scores.h"
#include "shell/controls.h"
#include "shell/message_box.h"
#include "shell/qt_text.h"
#include "signal/morse_state.h"
#include "stats/stats_form.h"
#include "training/answers.h"
#include "training/clock.h"
#include "training/text_layout.h"

namespace zorv {
namespace {

// A character as the correction names it, the procedure signals in angle brackets as on the keys.
Text CharName(char32_t c) {
    const Text name = CorrectionText(c);
    return name.size() > 1 ? U"<" + name + U">" : name;
}

} // namespace

// Counts each pair of asked and answered characters, then writes the pairs as one line under the
// number of wrong answers. Mistakes of ф as м, т unanswered, and ф as м again become two pairs
// with counts 2 and 1, and so "ф → м (2), т → –".
Text MistakesText(const RecordTexts &texts, const RunOutcome &outcome) {
    std::vector<std::pair<std::pair<char32_t, char32_t>, int>> pairs;
    for (const auto &mistake : outcome.Mistakes) {
        // A plain search through a vector keeps the pairs in the order first missed; a sorted map
        // would reorder them by character code.
        auto same =
            std::find_if(pairs.begin(), pairs.end(), [&](const auto &p) { return p.first == mistake; });
        if (same == pairs.end())
            pairs.push_back({mistake, 1});
        else
            ++same->second;
    }
    Text list;
    for (const auto &[mistake, count] : pairs) {
        if (!list.empty())
            list += U", ";
        // A zero second character means there is no answer to name, so a dash stands in its place.
        list += CharName(mistake.first) + U" \u2192 " +
                (mistake.second ? CharName(mistake.second) : Text(U"\u2013"));
        if (count > 1)
            list += U" (" + Utf8Decode(std::to_string(count)) + U")";
    }
    Text text = Fill(texts[RecordText::WrongAnswers], Utf8Decode(std::to_string(outcome.Errors)));
    // Without recorded pairs the text is the count alone, with no empty second line.
    if (!list.empty())
        text += U"\n" + Fill(texts[RecordText::MissedChars], list);
    return text;
}

std::string RecordKeeper::Course() const {
    return CourseOf(course_.KeyboardNo).name;
}

int64_t RecordKeeper::WallMsAt(uint32_t tick) const {
    // The difference of the ticks is taken in 32 bits and read as signed, so it survives the wrap
    // of the tick count: a tick of 0xFFFFFFF0 seen at 0x10 is 32 ms ago. A tick slightly ahead of
    // the clock gives a slightly later wall time, not one weeks away. This holds for ticks within
    // about 24 days of now.
    return RecordNowMs() - static_cast<int32_t>(window_.Time().GetTickCount() - tick);
}

// The entry is queued as the caller filled it, its course included; without a record file nothing
// is kept.
void RecordKeeper::KeepPracticeAttempt(PracticeAttemptEntry attempt) {
    if (!writer_)
        return;
    writer_->AddPracticeAttempt(std::move(attempt));
    writer_->Flush();
}

void RecordKeeper::KeepSending(SendingEntry sending) {
    if (!writer_)
        return;
    // Set here whatever the caller put in, so a sending is filed under the course in use.
    sending.Course = Course();
    writer_->AddSending(std::move(sending));
    writer_->Flush();
}

std::optional<int> RecordKeeper::BestPracticeScore(const std::string &mode) const {
    // A short read of an indexed table when the window opens or the mode changes; a record that
    // cannot be read has no best yet.
    RecordOpen open = RecordStore::OpenForReading(file_, 200);
    if (!open.Store)
        return std::nullopt;
    // The qualifier is needed: inside the class the plain name finds this method, not the free
    // function that makes the query.
    return zorv::BestPracticeScore(open.Store->Db(), Course(), mode);
}

void RecordKeeper::Open() {
    // A second call changes nothing. With no file the handlers below are not installed either, and
    // training runs unrecorded.
    if (file_.empty() || writer_)
        return;
    // The first fault comes from the writer's thread; it is told once, on this one. Training goes
    // on whatever it is.
    writer_ =
        std::make_unique<RecordWriter>(RecordWriter::Options{file_}, [this](const RecordReport &report) {
            // Queued to the window's thread, with the report copied, since the writer's thread
            // must not touch widgets or the run's state.
            QMetaObject::invokeMethod(
                window_.HostWidget(), [this, report] { TellReport(report); }, Qt::QueuedConnection);
        });
    RunController &run = run_;
    // Installed only once the writer exists, and removed in Close before it goes: RecordAnswer and
    // RecordRun rely on this and use the writer without testing it.
    run.OnAnswer([this](const AnswerEvent &answer) { RecordAnswer(answer); });
    run.OnRunEnd([this](const RunOutcome &outcome) { RecordRun(outcome); });
    // The course is looked up at each call, so the results follow a change of keyboard without
    // installing the handler again.
    run.SetWeakResults([this] { return writer_ ? writer_->Recent(Course()) : ResultsByChar{}; });
    run.SetDueChars([this] {
        Text due;
        if (writer_)
            for (const std::string &key : writer_->Due(Course(), LocalDayNumber(RecordNowMs())))
                due += TextChar(key);
        return due;
    });
}

void RecordKeeper::TellReport(const RecordReport &report) {
    const Text text = RecordReportMessage(texts_, report);
    if (run_.Phase() == RunPhase::Idle) {
        ShowMessage(ToQString(text), window_.HostWidget());
        return;
    }
    // A box now would take the keys that answer the drill: the status line a screen reader follows
    // says it at once, and the box waits for the end of the run.
    window_.Announce(text);
    // Kept until RecordRun finds it at the end of the run and queues ShowHeldReport.
    heldReport_ = text;
}

void RecordKeeper::ShowHeldReport() {
    // The phase is tested again because this call comes through the event queue: if another run
    // has begun meanwhile, the text stays held for the end of that one.
    if (heldReport_.empty() || run_.Phase() != RunPhase::Idle)
        return;
    // The text is emptied before the box opens, so a further call while the box is up finds
    // nothing to show twice.
    ShowMessage(ToQString(std::exchange(heldReport_, Text{})), window_.HostWidget());
}

void RecordKeeper::Close() {
    // The order matters. The run controller lets go of the writer first, then the statistics
    // window and the transfer thread, which both hold a bare pointer to it, are brought to an end;
    // only then is it destroyed.
    RunController &run = run_;
    run.OnAnswer({});
    run.OnRunEnd({});
    run.SetWeakResults({});
    run.SetDueChars({});
    if (stats_)
        stats_->StopWork();
    // An export or import in progress ends before the writer it waits on goes.
    if (transfer_.joinable())
        transfer_.join();
    writer_.reset();
}

void RecordKeeper::RecordAnswer(const AnswerEvent &answer) {
    AnswerEntry entry;
    // The time of the key press, not of this call.
    entry.WhenMs = WallMsAt(answer.PressTick);
    entry.Course = Course();
    entry.Lesson = course_.LessonNo;
    entry.Exercise = answer.Exercise;
    entry.Speed = Engine().Speed;
    entry.Asked = answer.Asked;
    entry.Answered = answer.Answered;
    entry.Right = answer.Right;
    // Unchecked is tested first, so an answer with both flags set counts as given after a
    // correction, not as a first try.
    entry.Try = answer.Unchecked  ? AnswerTry::AfterCorrection
                : answer.FirstTry ? AnswerTry::First
                                  : AnswerTry::AfterRepeat;
    entry.ReactionMs = answer.ReactionMs;
    writer_->AddAnswer(std::move(entry));
    writer_->Flush();
}

void RecordKeeper::RecordRun(const RunOutcome &outcome) {
    // After what the end of the run itself shows and says.
    if (!heldReport_.empty())
        QMetaObject::invokeMethod(window_.HostWidget(), [this] { ShowHeldReport(); }, Qt::QueuedConnection);
    const bool completed = outcome.How == RunOutcome::End::Completed;
    if (outcome.Exercise == 4) {
        GroupRunEntry run;
        run.WhenMs = WallMsAt(outcome.StartTick);
        run.Course = Course();
        run.Lesson = outcome.Lesson;
        run.SpeedSet = outcome.SpeedSet;
        run.RealSpeed = outcome.RealSpeed;
        // Rounded up, so a last group cut short still counts: with groups of 5, 12 characters sent
        // make (12 + 4) / 5 = 3 groups.
        run.Groups = static_cast<int>((outcome.Sent.size() + TextGroupSize - 1) / TextGroupSize);
        run.Spacing = outcome.Spacing;
        run.Sent = outcome.Sent;
        run.EndedByItself = completed;
        // The key is what CopyChecked later ties a copy check to.
        lastRunKey_ = writer_->AddGroupRun(std::move(run));
    } else if (outcome.Exercise == 1) {
        // The characters presented: all of them, or those reached before Stop.
        const auto shown =
            std::min<std::size_t>({course_.NewChars.size(), NewCharsCapacity,
                                   static_cast<std::size_t>(std::max(run_.State().ItemCount, 0))});
        PresentationEntry presentation;
        presentation.WhenMs = WallMsAt(outcome.StartTick);
        presentation.Course = Course();
        presentation.Lesson = outcome.Lesson;
        // A completed run counts all new characters up to the capacity, whatever ItemCount says. A
        // stopped one counts only those reached: ItemCount 2 of 4 new characters keeps the first
        // two.
        presentation.Characters = course_.NewChars.substr(
            0, completed ? std::min(course_.NewChars.size(), NewCharsCapacity) : shown);
        // A run stopped before its first character leaves no entry.
        if (!presentation.Characters.empty())
            writer_->AddPresentation(std::move(presentation));
    }
    writer_->Flush();
}

void RecordKeeper::CopyChecked(CopyCheckEntry check) {
    if (!writer_ || lastRunKey_ == 0)
        return; // no group run of this session to tie it to
    // The caller's key is overwritten. The last key is not cleared afterwards, so a second check
    // of the same copy belongs to the same run.
    check.RunKey = lastRunKey_;
    // Zero means the caller gave no time.
    if (check.WhenMs == 0)
        check.WhenMs = RecordNowMs();
    writer_->AddCopyCheck(std::move(check));
    writer_->Flush();
}

void RecordKeeper::ShowStats() {
    // A reference to the member, so the window made below is remembered and reused; its texts and
    // data are set afresh at each opening.
    TStatsForm *&stats = stats_;
    if (!stats) {
        stats = new TStatsForm(window_.HostWidget());
        stats->setWindowModality(Qt::WindowModal);
    }
    stats->SetTexts(texts_);
    stats->SetAccessTexts(course_.Access);
    stats->setWindowTitle(ToQString(texts_[RecordText::Title]));
    // The window reads the file itself, on its reading thread: what was answered a moment ago is
    // written first, waited for there. Close stops the window's work before the writer goes.
    const TrainerState &state = course_;
    // May be null when there is no record file, hence the test in the callback. The wait there is
    // limited to a second, after which the window reads what the file has.
    RecordWriter *writer = writer_.get();
    stats->Reload({file_, Course(), TaughtSoFar(state.CharOrder, state.MaxLesson), RecordNowMs,
                   [writer] {
                       if (writer)
                           writer->WaitIdle(std::chrono::seconds(1));
                   }});
    stats->show();
    stats->raise();
    stats->activateWindow();
}

void RecordKeeper::ShowErrors() {
    const TrainerState &state = course_;
    ShowMessage(ToQString(state.MessageTexts[1]) + "\n" + ToQString(state.MessageTexts[3]) + "\n\n" +
                    ToQString(MistakesText(texts_, run_.LastOutcome())),
                window_.HostWidget());
}

void RecordKeeper::ExportRecord() {
    StartTransfer(true);
}

void RecordKeeper::ImportRecord() {
    StartTransfer(false);
}

QString RecordKeeper::ChooseInDialog(bool exporting) {
    const QString title = ToQString(texts_[exporting ? RecordText::ExportRecordItem : RecordText::ImportRecordItem]);
    const QString filters = ToQString(texts_[RecordText::RecordFiles]) + " (*.zorv-record *.sqlite);;" +
                            ToQString(texts_[RecordText::AllFiles]) + " (*)";
    QFileDialog dialog(window_.HostWidget(), title, QDir::homePath(), filters);
    if (exporting) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added by the dialog when the name typed has no ending.
        dialog.setDefaultSuffix("zorv-record");
        dialog.selectFile("zorv-record-" + QDate::currentDate().toString(Qt::ISODate) + ".zorv-record");
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // A cancelled dialog gives an empty string, which StartTransfer takes as nothing to do.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void RecordKeeper::StartTransfer(bool exporting) {
    if (transferring_)
        return;
    const QString chosen = ChooseRecordFile ? ChooseRecordFile(exporting) : ChooseInDialog(exporting);
    if (chosen.isEmpty())
        return;
    // The previous thread has done its work once the flag is clear, but it must still be joined:
    // assigning to a joinable std::thread ends the program.
    if (transfer_.joinable())
        transfer_.join();
    transferring_ = true;
    // The null button text leaves out the cancel button, and the range 0 to 0 shows a busy bar, as
    // no progress is counted.
    auto *progress = new QProgressDialog(ToQString(texts_[exporting ? RecordText::Exporting : RecordText::Importing]),
                                         QString(), 0, 0, window_.HostWidget());
    progress->setObjectName("TransferProgress");
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(500);
    progress->setAutoClose(false);
    transferProgress_ = progress;

    // The path is in the file system's encoding for opening the file; the text beside it is only
    // for the closing message.
    const std::filesystem::path target(QFile::encodeName(chosen).toStdString());
    const Text shown = Utf8Decode(QDir::toNativeSeparators(chosen).toStdString());
    // What was answered a moment ago goes into the record first, waited for on this thread.
    transfer_ = std::thread([this, exporting, record = file_, target, shown, writer = writer_.get()] {
        if (writer)
            writer->WaitIdle(std::chrono::seconds(5));
        const TransferResult result = exporting ? zorv::ExportRecord(record, target) : zorv::ImportRecord(record, target);
        // Only an import that brought something in changes the history the writer holds in memory.
        if (!exporting && result.ok() && result.Count.Total() > 0 && writer)
            writer->ReloadHistory();
        const Text message = TransferMessage(texts_, result, shown, exporting);
        QMetaObject::invokeMethod(
            window_.HostWidget(),
            [this, message] {
                // Back on the window's thread. The progress box goes and the flag is cleared
                // before the message opens, so the message is not stuck behind a modal box and
                // WaitTransfer need not wait for it to be dismissed.
                delete transferProgress_;
                transferProgress_ = nullptr;
                transferring_ = false;
                ShowMessage(ToQString(message), window_.HostWidget());
            },
            Qt::QueuedConnection);
    });
}

bool RecordKeeper::WaitTransfer(int ms) {
    QElapsedTimer waited;
    waited.start();
    // The flag is cleared by a call queued to this thread, so events must be processed here;
    // merely sleeping would never see the end. On timeout the transfer itself goes on.
    while (transferring_ && waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !transferring_;
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
// The answer record as the main window keeps it: one writer, made at start-up and closed at
// shutdown, fed from the run controller's answers and outcomes; the statistics window; what the end
// of a drill and a correction tell the learner about the answers.
//
// The GUI thread only queues an entry and asks for it to be written at the end of the answer or
// run; the writer's own thread does the writing, so no sound ever waits for the disk.
#include <QInputEvent>
#include <QMetaObject>

#include <algorithm>

#include "content/courses.h"
#include "shell/controls.h"
#include "shell/message_box.h"
#include "shell/qt_text.h"
#include "stats/stats_form.h"
#include "training/answers.h"
#include "training/main_form.h"
#include "training/text_layout.h"

namespace zorv {
namespace {

// The procedure signals by their names, as on the keys.
Text CharName(char32_t c) {
    if (c == U'@')
        return U"<ka>";
    if (c == U'\u00A7')
        return U"<sk>";
    return Text(1, c);
}

Text Filled(Text text, const Text &value) {
    if (auto at = text.find(U"%1"); at != Text::npos)
        text.replace(at, 2, value);
    return text;
}

// "Wrong answers: 2" and "Missed, and taken for: ф → м, т → –": each pair once, in the order
// first missed, with how often when more than once.
Text MistakesText(const RecordTexts &texts, const RunOutcome &outcome) {
    std::vector<std::pair<std::pair<char32_t, char32_t>, int>> pairs;
    for (const auto &mistake : outcome.Mistakes) {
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
        list += CharName(mistake.first) + U" \u2192 " +
                (mistake.second ? CharName(mistake.second) : Text(U"\u2013"));
        if (count > 1)
            list += U" (" + Utf8Decode(std::to_string(count)) + U")";
    }
    Text text = Filled(texts[RecordText::WrongAnswers], Utf8Decode(std::to_string(outcome.Errors)));
    if (!list.empty())
        text += U"\n" + Filled(texts[RecordText::MissedChars], list);
    return text;
}

} // namespace

std::string TAForm::RecordCourse() const {
    return CourseOf(state_.KeyboardNo).name;
}

int64_t TAForm::WallMsAt(uint32_t tick) const {
    return RecordNowMs() - static_cast<int32_t>(clock_->GetTickCount() - tick);
}

uint32_t TAForm::EventTick(const QInputEvent &event) {
    return eventTicks_.TickOf(event.timestamp(), clock_->GetTickCount());
}

void TAForm::OpenRecord() {
    if (recordFile_.empty() || record_)
        return;
    // The first fault comes from the writer's thread; it is told once, on this one. Training goes
    // on whatever it is.
    record_ = std::make_unique<RecordWriter>(
        RecordWriter::Options{recordFile_}, [this](const RecordReport &report) {
            QMetaObject::invokeMethod(
                this,
                [this, report] { ShowMessage(ToQString(RecordReportMessage(recordTexts_, report)), this); },
                Qt::QueuedConnection);
        });
    run_->OnAnswer([this](const AnswerEvent &answer) { RecordAnswer(answer); });
    run_->OnRunEnd([this](const RunOutcome &outcome) { RecordRun(outcome); });
    run_->SetWeakResults([this] { return record_ ? record_->Recent(RecordCourse()) : ResultsByChar{}; });
}

void TAForm::CloseRecord() {
    // What is queued is written before the writer stops.
    run_->OnAnswer({});
    run_->OnRunEnd({});
    run_->SetWeakResults({});
    record_.reset();
}

void TAForm::RecordAnswer(const AnswerEvent &answer) {
    AnswerEntry entry;
    entry.WhenMs = WallMsAt(answer.PressTick);
    entry.Course = RecordCourse();
    entry.Lesson = state_.LessonNo;
    entry.Exercise = answer.Exercise;
    entry.Speed = Engine().Speed;
    entry.Asked = answer.Asked;
    entry.Answered = answer.Answered;
    entry.Right = answer.Right;
    entry.Try = answer.Unchecked  ? AnswerTry::AfterCorrection
                : answer.FirstTry ? AnswerTry::First
                                  : AnswerTry::AfterRepeat;
    entry.ReactionMs = answer.ReactionMs;
    record_->AddAnswer(std::move(entry));
    record_->Flush();
}

void TAForm::RecordRun(const RunOutcome &outcome) {
    const bool completed = outcome.How == RunOutcome::End::Completed;
    if (outcome.Exercise == 4) {
        GroupRunEntry run;
        run.WhenMs = WallMsAt(outcome.StartTick);
        run.Course = RecordCourse();
        run.Lesson = outcome.Lesson;
        run.SpeedSet = outcome.SpeedSet;
        run.RealSpeed = outcome.RealSpeed;
        run.Groups = static_cast<int>((outcome.Sent.size() + TextGroupSize - 1) / TextGroupSize);
        run.Spacing = outcome.Spacing;
        run.Sent = outcome.Sent;
        run.EndedByItself = completed;
        lastRunKey_ = record_->AddGroupRun(std::move(run));
    } else if (outcome.Exercise == 1) {
        // The characters presented: all of them, or those reached before Stop.
        const auto shown =
            std::min<std::size_t>({state_.NewChars.size(), NewCharsCapacity,
                                   static_cast<std::size_t>(std::max(run_->State().ItemCount, 0))});
        PresentationEntry presentation;
        presentation.WhenMs = WallMsAt(outcome.StartTick);
        presentation.Course = RecordCourse();
        presentation.Lesson = outcome.Lesson;
        presentation.Characters =
            state_.NewChars.substr(0, completed ? std::min(state_.NewChars.size(), NewCharsCapacity) : shown);
        if (!presentation.Characters.empty())
            record_->AddPresentation(std::move(presentation));
    }
    record_->Flush();
}

void TAForm::CopyChecked(CopyCheckEntry check) {
    if (!record_ || lastRunKey_ == 0)
        return; // no group run of this session to tie it to
    check.RunKey = lastRunKey_;
    if (check.WhenMs == 0)
        check.WhenMs = RecordNowMs();
    record_->AddCopyCheck(std::move(check));
    record_->Flush();
}

void TAForm::MStatsClick() {
    if (!StatsForm) {
        StatsForm = new TStatsForm(this);
        StatsForm->setWindowModality(Qt::WindowModal);
    }
    StatsForm->SetTexts(recordTexts_);
    StatsForm->setWindowTitle(ToQString(recordTexts_[RecordText::Title]));
    // The window reads the file itself: what was answered a moment ago is written first.
    if (record_)
        record_->WaitIdle(std::chrono::seconds(1));
    StatsForm->Reload({recordFile_, RecordCourse(), TaughtSoFar(state_.CharOrder, state_.MaxLesson)});
    StatsForm->show();
    StatsForm->raise();
    StatsForm->activateWindow();
}

// The view of a correction: the character asked in the big digits, the answer given beside them.
void TAForm::ShowCorrected(const Text &asked, const Text &answered) {
    ShowBigText(asked);
    if (asked.empty() || answered.empty())
        return;
    AnsweredPanel->setText(ToQString(answered));
    AnsweredPanel->show();
    AnsweredPanel->raise();
}

void TAForm::ShowErrors() {
    ShowMessage(ToQString(state_.MessageTexts[1]) + "\n" + ToQString(state_.MessageTexts[3]) + "\n\n" +
                    ToQString(MistakesText(recordTexts_, run_->LastOutcome())),
                this);
}

} // namespace zorv

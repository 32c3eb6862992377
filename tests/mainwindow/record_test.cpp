// SPDX-License-Identifier: GPL-3.0-or-later
// The answer record through the real window on the virtual clock: drills, group runs and
// presentations leave their entries in a real SQLite file in the test's folder, the statistics
// window shows them, reaction times come from the input events' own time, and a record that
// cannot be used is told once while training goes on.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <variant>

#include "content/content_folder.h"
#include "content/key_maps.h"
#include "content/program_texts.h"
#include "record/record_store.h"
#include "record/record_transfer.h"
#include "../record/record_fixture.h"
#include "run_fixture.h"
#include "shell/announcer.h"
#include "shell/mbutton.h"
#include "shell/qt_text.h"
#include "stats/stats_form.h"
#include "training/answers.h"

namespace zorv {
namespace {

using test::RunFixture;

class RecordTest : public RunFixture {
  protected:
    // Runs until an answer is awaited; false when the run ended first.
    bool AwaitAnswer() {
        for (int t = 0; t < 120000; t += 5) {
            if (R().Phase() == RunPhase::AwaitAnswer)
                return true;
            if (R().Idle())
                return false;
            clock->Advance(5);
        }
        ADD_FAILURE() << "no answer awaited";
        return false;
    }
    // The character asked now: exercise 2 by answer button, exercise 3 by course position.
    char32_t Asked() {
        const int32_t e = Rs().Sequence.at(static_cast<std::size_t>(Rs().ItemPos));
        return S().ExerciseNo == 2 ? S().NewChars[static_cast<std::size_t>(e - 1)]
                                   : S().CharOrder[static_cast<std::size_t>(e - 1)];
    }
    char32_t OtherThan(char32_t c) {
        const Text &pool = S().ExerciseNo == 2 ? S().NewChars : S().LessonChars;
        return pool[0] == c ? pool[1] : pool[0];
    }
    // A physical key press or release as the window system stamps it.
    void SendKey(QEvent::Type type, char32_t c, uint64_t stamp) {
        quint32 keycode = 0;
        for (quint32 k = 10; k <= 61 && !keycode; ++k)
            if (auto mine = TranslateKey(form->Layouts().ActiveLayoutName(), k, {});
                mine && mine->character == c)
                keycode = k;
        ASSERT_NE(keycode, 0u) << static_cast<uint32_t>(c);
        auto us = TranslateKey(LayoutIds[0], keycode, {});
        QKeyEvent event(type, 0, {}, keycode, 0, 0, us ? QString::fromUcs4(&us->character, 1) : QString());
        event.setTimestamp(stamp);
        QApplication::sendEvent(form.get(), &event);
    }
    // Everything the record holds, once the window has closed and its writer has written it all.
    std::vector<RecordEntry> Closed() {
        form->FormClose();
        RecordOpen open = RecordStore::OpenForReading(RecordFile());
        EXPECT_NE(open.Store, nullptr) << open.Detail;
        return open.Store ? open.Store->ReadAll() : std::vector<RecordEntry>{};
    }
    template <class Entry> static std::vector<Entry> Only(const std::vector<RecordEntry> &entries) {
        std::vector<Entry> found;
        for (const RecordEntry &e : entries)
            if (const auto *entry = std::get_if<Entry>(&e))
                found.push_back(*entry);
        return found;
    }
    void DrillTwiceAndHearOnce(bool newRecord);
    // The messages that are the writer's report, in the course's language.
    std::size_t RecordMessages() {
        const std::optional<RecordReport> report = form->Record()->FirstReport();
        if (!report)
            return 0;
        const std::string told = Utf8Encode(RecordReportMessage(form->RecordCaptions(), *report));
        return static_cast<std::size_t>(std::count(messages.begin(), messages.end(), told));
    }
};

TEST_F(RecordTest, ADrillWithTwoMistakesShowsThoseCharactersInTheStatisticsWindow) {
    Start(2, 3);
    form->MerkCheckBox->setChecked(false);
    PressStart();
    std::map<char32_t, int> asks; // how often the drill asks each character
    for (int32_t entry : Rs().Sequence)
        ++asks[S().CharOrder[static_cast<std::size_t>(entry - 1)]];
    // Items 1 and 4 answered wrong, each with another character; every other one right.
    std::vector<std::pair<char32_t, char32_t>> mistakes;
    for (int item = 0; AwaitAnswer(); ++item) {
        const char32_t asked = Asked();
        const bool wrong = (item == 0 || item == 3) && std::none_of(mistakes.begin(), mistakes.end(),
                                                                    [&](auto m) { return m.first == asked; });
        if (wrong)
            mistakes.emplace_back(asked, OtherThan(asked));
        Click(KeyOf(wrong ? OtherThan(asked) : asked));
    }
    ASSERT_EQ(mistakes.size(), 2u);
    ASSERT_EQ(messages.size(), 1u) << "the end of the drill";

    // Ctrl+S opens the statistics window over the record file.
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_NE(form->Records().Stats(), nullptr);
    EXPECT_TRUE(form->Records().Stats()->isVisible());
    EXPECT_EQ(form->Records().Stats()->windowTitle(), QString::fromUtf8("Статистика"));
    ASSERT_TRUE(form->Records().Stats()->WaitIdle()); // read on a thread of its own
    EXPECT_TRUE(std::filesystem::is_regular_file(RecordFile()));
    const QTableWidget *grid = form->Records().Stats()->CharGrid;
    auto cell = [grid](int row, int column) { return grid->item(row, column)->text(); };
    // The two missed characters on top, each right every time but once, with what it was taken
    // for; the others all right below them.
    std::set<QString> top = {cell(0, TStatsForm::CharCol), cell(1, TStatsForm::CharCol)};
    EXPECT_EQ(top, (std::set<QString>{ToQString(Text(1, mistakes[0].first)),
                                      ToQString(Text(1, mistakes[1].first))}));
    for (int row = 0; row < 2; ++row) {
        const auto m = std::find_if(mistakes.begin(), mistakes.end(), [&](auto p) {
            return ToQString(Text(1, p.first)) == cell(row, TStatsForm::CharCol);
        });
        ASSERT_NE(m, mistakes.end());
        const int n = asks[m->first];
        const QString accuracy = QString::number(std::lround(100.0 * (n - 1) / n)) + " %";
        EXPECT_EQ(cell(row, TStatsForm::AnswersCol), QString::number(n));
        EXPECT_EQ(cell(row, TStatsForm::AllTimeCol), accuracy);
        EXPECT_EQ(cell(row, TStatsForm::RecentCol), accuracy);
        EXPECT_EQ(cell(row, TStatsForm::MistakenCol), ToQString(Text(1, m->second)) + " (1)");
    }
    EXPECT_EQ(cell(2, TStatsForm::AllTimeCol), "100 %");

    // The file holds every answer of the drill as it was given.
    const auto answers = Only<AnswerEntry>(Closed());
    ASSERT_EQ(answers.size(), 3 * S().LessonChars.size());
    EXPECT_EQ(answers[0].Course, "russian");
    EXPECT_EQ(answers[0].Lesson, 2);
    EXPECT_EQ(answers[0].Exercise, 3);
    EXPECT_EQ(answers[0].Speed, 60);
    EXPECT_EQ(answers[0].Asked, mistakes[0].first);
    EXPECT_EQ(answers[0].Answered, mistakes[0].second);
    EXPECT_FALSE(answers[0].Right);
    EXPECT_EQ(answers[0].Try, AnswerTry::First);
    EXPECT_EQ(std::count_if(answers.begin(), answers.end(), [](const AnswerEntry &a) { return !a.Right; }),
              2);
}

// A presentation, a group run to its end and one stopped: one entry each, with what was sent.
TEST_F(RecordTest, EveryRunLeavesOneEntry) {
    Start(1, 1);
    form->MerkCheckBox->setChecked(false);
    PressStart();
    clock->RunUntilIdle(600000);
    ASSERT_TRUE(R().Idle());

    MoveTo(1, 4);
    S().GroupCount = 5;
    form->TimeCB->setChecked(true);
    PressStart();
    clock->RunUntilIdle(600000);
    ASSERT_EQ(memForm.Shown, 1);
    const Text completed = R().LastOutcome().Sent;
    EXPECT_EQ(completed.size(), 25u);

    PressStart();
    clock->Advance(5000 + 3000); // the countdown, then a few characters
    PressStart();                // Stop
    const Text stopped = R().LastOutcome().Sent;
    ASSERT_FALSE(stopped.empty());
    EXPECT_LT(stopped.size(), 25u);

    const std::vector<RecordEntry> entries = Closed();
    const auto presentations = Only<PresentationEntry>(entries);
    ASSERT_EQ(presentations.size(), 1u);
    EXPECT_EQ(presentations[0].Characters, S().NewChars.substr(0, 5));
    EXPECT_EQ(presentations[0].Lesson, 1);
    const auto runs = Only<GroupRunEntry>(entries);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Sent, completed);
    EXPECT_EQ(runs[0].Groups, 5);
    EXPECT_EQ(runs[0].SpeedSet, 60);
    EXPECT_EQ(runs[0].Spacing, 10);
    EXPECT_GT(runs[0].RealSpeed, 0);
    EXPECT_TRUE(runs[0].EndedByItself);
    EXPECT_EQ(runs[0].Course, "russian");
    EXPECT_EQ(runs[1].Sent, stopped);
    EXPECT_FALSE(runs[1].EndedByItself);
    EXPECT_LE(runs[0].WhenMs, runs[1].WhenMs);
    EXPECT_TRUE(Only<AnswerEntry>(entries).empty());
}

// The text window hands over each checked copy; it is kept with the group run it copies, the last
// one. Before any group run there is nothing to tie it to.
TEST_F(RecordTest, ACheckedCopyIsKeptWithTheLastGroupRun) {
    Start(1, 4);
    S().GroupCount = 5;
    CopyCheckEntry early;
    early.Copy = U"early";
    form->CopyChecked(early);
    PressStart();
    clock->RunUntilIdle(600000);
    ASSERT_EQ(memForm.Shown, 1);
    CopyCheckEntry check;
    check.Copy = U"етаин етаин";
    check.Right = 22, check.Wrong = 2, check.Missing = 1, check.PercentRight = 88;
    check.ErrorsPerChar = {{U'т', 2}, {U'н', 1}};
    form->CopyChecked(check);
    const std::vector<RecordEntry> entries = Closed();
    const auto runs = Only<GroupRunEntry>(entries);
    const auto checks = Only<CopyCheckEntry>(entries);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].RunKey, runs[0].RunKey);
    EXPECT_EQ(checks[0].Copy, check.Copy);
    EXPECT_EQ(checks[0].ErrorsPerChar, check.ErrorsPerChar);
    EXPECT_GT(checks[0].WhenMs, 0);
}

// The second answer is pressed 300 ms after its character ends, but the window handles the press
// two seconds later still: the record counts 300 ms.
TEST_F(RecordTest, TheReactionTimeIsTakenFromTheKeyEventNotFromItsHandling) {
    Start(1, 2);
    form->MerkCheckBox->setChecked(false);
    PressStart();
    constexpr uint64_t FirstStamp = 7000000; // the window system's clock, far from the tick
    ASSERT_TRUE(AwaitAnswer());
    // At once, 200 ms after the end as heard; this press shows how the two clocks stand.
    const uint32_t firstEnd = static_cast<uint32_t>(audio->History().back().EndTick());
    clock->Advance(firstEnd + 200 - clock->GetTickCount());
    const uint32_t firstTick = clock->GetTickCount();
    SendKey(QEvent::KeyPress, Asked(), FirstStamp);
    const char32_t firstAsked = Asked();
    SendKey(QEvent::KeyRelease, firstAsked, FirstStamp + 80);

    ASSERT_TRUE(AwaitAnswer());
    const uint32_t secondEnd = static_cast<uint32_t>(audio->History().back().EndTick());
    const uint64_t pressStamp = FirstStamp + (secondEnd + 300 - firstTick);
    clock->Advance(secondEnd + 2300 - clock->GetTickCount()); // the GUI was held up
    const char32_t secondAsked = Asked();
    SendKey(QEvent::KeyPress, secondAsked, pressStamp);
    SendKey(QEvent::KeyRelease, secondAsked, pressStamp + 80);
    EXPECT_EQ(Rs().ItemPos, 2);
    R().StartBtnClick(); // Stop

    const auto answers = Only<AnswerEntry>(Closed());
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].ReactionMs, 200);
    EXPECT_EQ(answers[1].ReactionMs, 300);
    EXPECT_TRUE(answers[1].Right);
}

// The answer after the third Repeat is kept as one after a correction, which counts for nothing.
TEST_F(RecordTest, TheAnswerAfterTheThirdRepeatIsKeptAsAfterACorrection) {
    Start(2, 3);
    form->MerkCheckBox->setChecked(false);
    PressStart();
    ASSERT_TRUE(AwaitAnswer());
    for (int press = 0; press < 3; ++press) {
        clock->Advance(RepeatDelayMs);
        Click(form->RepBtn);
        ASSERT_TRUE(AwaitAnswer());
    }
    const char32_t asked = Asked();
    Click(KeyOf(asked));
    ASSERT_TRUE(AwaitAnswer());
    Click(KeyOf(Asked()));
    R().StartBtnClick();
    const auto answers = Only<AnswerEntry>(Closed());
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].Asked, asked);
    EXPECT_EQ(answers[0].Try, AnswerTry::AfterCorrection);
    EXPECT_EQ(answers[1].Try, AnswerTry::First);
}

// A record that cannot be used does not stop a drill; the learner hears of it once per start,
// however many answers follow.
void RecordTest::DrillTwiceAndHearOnce(bool newRecord) {
    Start(1, 2);
    form->MerkCheckBox->setChecked(false);
    for (int drill = 0; drill < 2; ++drill) {
        PressStart();
        while (AwaitAnswer())
            Click(form->AnswerButtons[static_cast<std::size_t>(Pos(Asked(), S().NewChars))]);
        ASSERT_TRUE(R().Idle());
        form->Record()->WaitIdle();
        QCoreApplication::sendPostedEvents(); // the writer's report reaches the window
    }
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(RecordMessages(), 1u);
    EXPECT_TRUE(form->WeiterBtn->isEnabled()) << "the drills went on to their end";
    if (!newRecord) {
        form->FormClose();
        EXPECT_FALSE(std::filesystem::exists(RecordFile()));
        return;
    }
    EXPECT_EQ(Only<AnswerEntry>(Closed()).size(), 40u);
}

TEST_F(RecordTest, ADirectoryInPlaceOfTheRecordIsKeptToldOnceAndANewRecordStarted) {
    std::filesystem::create_directories(RecordFile() / "inside");
    DrillTwiceAndHearOnce(true);
    bool kept = false;
    for (const auto &entry : std::filesystem::directory_iterator(RecordFile().parent_path()))
        kept = kept ||
               (entry.is_directory() && entry.path().filename().string().starts_with("record-damaged-") &&
                std::filesystem::exists(entry.path() / "inside"));
    EXPECT_TRUE(kept);
}

TEST_F(RecordTest, ARecordWhoseFolderCannotBeMadeIsToldOnceAndTrainingGoesOn) {
    std::filesystem::create_directories(RecordFile().parent_path().parent_path());
    dir.write("data/zorv-mtr", "a file where the folder goes");
    DrillTwiceAndHearOnce(false);
}

// Fault: a record fault met during a drill opened a modal box that took the keys answering it. Now
// the status line says it while the drill goes on, and the box comes once the drill is over.
TEST_F(RecordTest, ARecordFaultDuringARunGoesOnTheStatusLineAndItsBoxWaitsForTheEnd) {
    std::filesystem::create_directories(RecordFile().parent_path().parent_path());
    dir.write("data/zorv-mtr", "a file where the folder goes");
    Start(1, 2);
    form->MerkCheckBox->setChecked(false);
    PressStart();
    ASSERT_TRUE(AwaitAnswer());
    Click(form->AnswerButtons[static_cast<std::size_t>(Pos(Asked(), S().NewChars))]);
    form->Record()->WaitIdle();
    QCoreApplication::sendPostedEvents(); // the writer's report reaches the window mid-run
    ASSERT_TRUE(form->Record()->FirstReport());
    const QString told = ToQString(RecordReportMessage(form->RecordCaptions(), *form->Record()->FirstReport()));
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(form->Access().RunStatus->Said(), told);
    int answered = 1;
    while (AwaitAnswer()) {
        Click(form->AnswerButtons[static_cast<std::size_t>(Pos(Asked(), S().NewChars))]);
        ++answered;
    }
    EXPECT_EQ(answered, Rs().ItemCount) << "every answer reached the drill";
    EXPECT_TRUE(messages.empty());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(QString::fromStdString(messages[0]), told);
}

// "Export record…" and "Import record…" through the window's menu, in the course's language: the
// whole record goes into the file chosen; a file from another computer adds what the record lacks,
// once; a file of no record is refused and the record stays as it was.
TEST_F(RecordTest, TheRecordIsExportedAndAnotherMergedInThroughTheMenu) {
    auto put = [](const std::filesystem::path &file, std::vector<RecordEntry> entries) {
        RecordOpen open = RecordStore::OpenForWriting(file, 200);
        ASSERT_TRUE(open.Store) << open.Detail;
        ASSERT_TRUE(open.Store->Append(entries).ok());
    };
    put(RecordFile(), {test::Answer(U'е', U'е', 1000, 500, "russian"), test::Answer(U'т', U'и', 2000, 500, "russian"),
                       PresentationEntry{3000, "russian", 1, U"етаи"}});
    put(dir / "laptop/record.sqlite", {test::Answer(U'а', U'а', 4000, 500, "russian")});
    Start(2, 3);
    EXPECT_EQ(form->Menus().MExportRecord->text(), QString::fromUtf8("Экспорт записи ответов…"));
    EXPECT_EQ(form->Menus().MImportRecord->text(), QString::fromUtf8("Импорт записи ответов…"));

    // Their keys, which no answer uses.
    EXPECT_EQ(form->Menus().MExportRecord->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_E));
    EXPECT_EQ(form->Menus().MImportRecord->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_I));
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    std::filesystem::path chosen;
    int asked = 0;
    form->Records().ChooseRecordFile = [&](bool) {
        ++asked;
        return QString::fromStdString(chosen.string());
    };
    // The item chosen by its keys, or from the menu.
    auto choose = [&](std::variant<QAction *, Qt::Key> item, const std::filesystem::path &file) {
        chosen = file;
        messages.clear();
        if (auto *key = std::get_if<Qt::Key>(&item))
            QTest::keyClick(form.get(), *key, Qt::ControlModifier);
        else
            std::get<QAction *>(item)->trigger();
        EXPECT_TRUE(form->Records().WaitTransfer());
        EXPECT_EQ(messages.size(), 1u);
        return messages.empty() ? std::string() : messages.back();
    };

    const std::string exported = choose(Qt::Key_E, dir / "carried.zorv-record");
    EXPECT_NE(exported.find((dir / "carried.zorv-record").string()), std::string::npos) << exported;
    EXPECT_NE(exported.find("записей: 3"), std::string::npos) << exported;
    ASSERT_EQ(RecordStore::OpenForReading(dir / "carried.zorv-record").Store->ReadAll().size(), 3u);

    ASSERT_TRUE(ExportRecord(dir / "laptop/record.sqlite", dir / "laptop.zorv-record").ok());
    const std::string added = choose(Qt::Key_I, dir / "laptop.zorv-record");
    EXPECT_NE(added.find("записей: 1"), std::string::npos) << added;
    const std::string again = choose(form->Menus().MImportRecord, dir / "laptop.zorv-record");
    EXPECT_NE(again.find("ничего не добавлено"), std::string::npos) << again;
    dir.write("notes.txt", "not a record\n");
    const std::string refused = choose(form->Menus().MImportRecord, dir / "notes.txt");
    EXPECT_NE(refused.find("не запись ответов этой программы"), std::string::npos) << refused;
    // The system's words for a file that is not there, in the course's language as the program
    // speaks them once started.
    UseProgramTexts(ReadProgramTexts(ContentFolder(ZORV_BINARY_DIR "/data"), 3));
    const std::string missing = choose(form->Menus().MImportRecord, dir / "gone.zorv-record");
    UseProgramTexts(ProgramTexts{});
    EXPECT_NE(missing.find("Нет такого файла или каталога"), std::string::npos) << missing;
    EXPECT_EQ(missing.find("No such file"), std::string::npos) << missing;

    // A cancelled dialog does nothing.
    messages.clear();
    chosen.clear();
    form->Menus().MImportRecord->trigger();
    EXPECT_FALSE(form->Records().Transferring());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(asked, 6);
    EXPECT_EQ(Only<AnswerEntry>(Closed()).size(), 3u);
}

} // namespace
} // namespace zorv

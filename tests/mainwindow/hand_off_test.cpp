// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-offs from the window to the run controller, as tables: the mode button clicked, the keys
// marked by clicks and the exercise decide the characters a run draws. Everything goes through the
// real window: a hand-off that passes nothing makes a row fail.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <set>

#include "record/record_store.h"
#include "record/review_schedule.h"
#include "run_fixture.h"
#include "shell/mbutton.h"

namespace zorv {
namespace {

using test::RunFixture;

enum class Mode { Normal, Double, Only, Weakest, DueToday };

struct Row {
    const char *name;
    int exercise;
    Mode mode;
    std::vector<std::size_t> marks; // clicked keys, as positions in the lesson's characters
    bool firstPass = false;
};

class HandOffTest : public RunFixture {
  protected:
    static constexpr int Lesson = 3; // twelve letters of the Russian course

    // Starts a run as the row says, clicking the mode button and the keys; returns the characters
    // the run draws, in order.
    Text Draw(const Row &row, bool start = true) {
        if (start)
            Start(Lesson, row.exercise);
        form->MerkCheckBox->setChecked(false);
        S().FirstPass = row.firstPass;
        QRadioButton *button = row.mode == Mode::Double    ? form->Modes().Button(SendMode::Double)
                               : row.mode == Mode::Only    ? form->Modes().Button(SendMode::Only)
                               : row.mode == Mode::Weakest ? form->Modes().Button(SendMode::Weakest)
                               : row.mode == Mode::DueToday ? form->Modes().Button(SendMode::DueToday)
                                                           : form->Modes().Button(SendMode::Normal);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        EXPECT_TRUE(button->isChecked()) << row.name;
        for (std::size_t m : row.marks) {
            Click(KeyOf(S().LessonChars[m]));
            clock->RunUntilIdle(10000); // its sound plays out
        }
        PressStart();
        Text drawn;
        for (int32_t entry : Rs().Sequence)
            drawn += row.exercise == 2 ? S().NewChars[static_cast<std::size_t>(entry - 1)]
                                       : S().CharOrder[static_cast<std::size_t>(entry - 1)];
        return drawn;
    }

    Text Marked(const Row &row) const {
        Text marked;
        for (std::size_t m : row.marks)
            marked += form->State().LessonChars[m];
        return marked;
    }
    static std::set<char32_t> Distinct(const Text &drawn) { return {drawn.begin(), drawn.end()}; }
    static int EqualNeighbours(const Text &drawn) {
        int equal = 0;
        for (std::size_t i = 1; i < drawn.size(); ++i)
            equal += drawn[i] == drawn[i - 1];
        return equal;
    }

    // What a row's run must draw.
    void Check(const Row &row, const Text &drawn) {
        const std::string where = row.name;
        const Text marked = Marked(row);
        if (row.mode == Mode::Weakest || row.mode == Mode::DueToday) {
            for (char32_t c : marked) {
                EXPECT_FALSE(TAForm::IsMarked(KeyOf(c))) << where << ": Weakest and Due today mark nothing";
            }
        }
        ASSERT_FALSE(drawn.empty()) << where;
        if (row.firstPass) {
            // The new characters five times each in their order, x 2 or not.
            for (std::size_t i = 0; i < 5 * S().NewChars.size(); ++i)
                EXPECT_EQ(drawn[i], S().NewChars[i / 5]) << where << " entry " << i;
            return;
        }
        if (row.exercise == 2) {
            // The new characters; the mode buttons do not apply.
            EXPECT_EQ(Distinct(drawn), Distinct(S().NewChars)) << where;
            EXPECT_EQ(EqualNeighbours(drawn), 0) << where;
            return;
        }
        if (row.mode == Mode::Only && marked.size() >= 2 && row.exercise == 4) {
            EXPECT_EQ(Distinct(drawn), Distinct(marked)) << where << ": only the marked characters";
            return;
        }
        // Every other row draws from the whole lesson.
        EXPECT_GT(Distinct(drawn).size(), 3u) << where;
        for (char32_t c : drawn)
            EXPECT_NE(Pos(c, S().LessonChars), 0) << where;
        if (row.mode == Mode::Double && row.exercise == 4 && !marked.empty()) {
            // Every marked character is sent twice in a row (a pair may be cut by the end).
            const char32_t c = marked[0];
            ASSERT_NE(Pos(c, drawn), 0) << where << ": the marked character is drawn";
            for (std::size_t i = 0; i + 1 < drawn.size(); ++i) {
                if (drawn[i] == c && (i == 0 || drawn[i - 1] != c)) {
                    EXPECT_EQ(drawn[i + 1], c) << where << ": the copy after entry " << i;
                }
            }
            return;
        }
        EXPECT_EQ(EqualNeighbours(drawn), 0) << where;
        if (row.mode == Mode::Only) {
            EXPECT_TRUE(form->Modes().Button(SendMode::Normal)->isChecked()) << where << ": fewer than two marks fall back to Normal";
        }
    }
};

const std::vector<Row> Rows = {
    {"exercise 4, Normal: clicks only play", 4, Mode::Normal, {0, 1, 2}},
    {"exercise 4, x 2 with one mark", 4, Mode::Double, {4}},
    {"exercise 4, x 2 without marks", 4, Mode::Double, {}},
    {"exercise 4, Only with three marks", 4, Mode::Only, {1, 5, 9}},
    {"exercise 4, Only with two marks", 4, Mode::Only, {0, 11}},
    {"exercise 4, Only with one mark falls back", 4, Mode::Only, {3}},
    {"exercise 4, x 2 in a first pass", 4, Mode::Double, {}, true},
    {"exercise 3, Only: keys are not marked", 3, Mode::Only, {1, 5, 9}},
    {"exercise 2, x 2: the new characters", 2, Mode::Double, {}},
    // Without a record "Weakest" draws as Normal; clicks only play.
    {"exercise 4, Weakest without a record", 4, Mode::Weakest, {0, 1}},
    {"exercise 3, Weakest without a record", 3, Mode::Weakest, {}},
    {"exercise 4, Weakest in a first pass", 4, Mode::Weakest, {}, true},
    {"exercise 2, Weakest: the new characters", 2, Mode::Weakest, {}},
    // Without a record nothing is due: "Due today" draws as Weakest does.
    {"exercise 4, Due today without a record", 4, Mode::DueToday, {0, 1}},
    {"exercise 3, Due today without a record", 3, Mode::DueToday, {}},
    {"exercise 2, Due today: the new characters", 2, Mode::DueToday, {}},
};

TEST_F(HandOffTest, ModeMarksAndExerciseDecideTheCharactersDrawn) {
    for (const Row &row : Rows) {
        Check(row, Draw(row));
        TearDown();
        SetUp();
    }
}

// The faults the table pins, by name: a window whose clicks hand over no marked key, and one whose
// "x 2" never reaches the run, each made "Only" and "x 2" silently do nothing.
TEST_F(HandOffTest, TheWindowPassesTheKeysItMarks) {
    const Row row{"Only with three marks", 4, Mode::Only, {2, 6, 7}};
    Check(row, Draw(row));
    for (std::size_t m : row.marks)
        EXPECT_TRUE(TAForm::IsMarked(KeyOf(S().LessonChars[m]))) << m;
}

// "Weakest" draws from what the record file holds: a character missed in the last answers comes far
// more often than its share, and the marks of "x 2" play no part.
TEST_F(HandOffTest, WeakestDrawsTheCharactersMissedInTheRecordMoreOften) {
    for (int exercise : {3, 4}) {
        SCOPED_TRACE(exercise);
        Start(Lesson, exercise);
        const Text lesson = S().LessonChars;
        const char32_t weak = lesson[4];
        form->FormClose();
        TearDown();
        SetUp();
        {
            RecordOpen open = RecordStore::OpenForWriting(RecordFile());
            ASSERT_NE(open.Store, nullptr) << open.Detail;
            std::vector<RecordEntry> answers;
            for (char32_t c : lesson)
                for (int k = 0; k < 8; ++k) {
                    AnswerEntry a;
                    a.Course = "russian", a.Lesson = Lesson, a.Exercise = 3, a.Asked = c;
                    a.Right = c != weak || k % 2 == 1; // the weak one at 50 %
                    a.Answered = a.Right ? c : lesson[0];
                    answers.push_back(a);
                }
            ASSERT_TRUE(open.Store->Append(answers).ok());
        }
        const Row row{"Weakest with a record", exercise, Mode::Weakest, {}};
        Start(Lesson, exercise);
        ASSERT_TRUE(form->Record()->WaitIdle()); // the record's results are in
        const Text drawn = Draw(row, false);
        ASSERT_FALSE(drawn.empty());
        const auto count = std::count(drawn.begin(), drawn.end(), weak);
        EXPECT_GE(count * static_cast<long>(lesson.size()), 2 * static_cast<long>(drawn.size()))
            << "at least twice its share";
        EXPECT_EQ(EqualNeighbours(drawn), 0);
        EXPECT_FALSE(Rs().DoubleOn);
        TearDown();
        SetUp();
        std::filesystem::remove_all(RecordFile().parent_path());
    }
}

// "Weakest" after "Import record…" of another computer's record, in the same run of the window: its
// answers count by their time. A character this computer answered right lately stays strong
// however often it was missed there before; one missed there after is weak at once.
TEST_F(HandOffTest, WeakestCountsImportedAnswersByTheirTimeAtOnce) {
    Start(Lesson, 4);
    const Text lesson = S().LessonChars;
    const char32_t missedBefore = lesson[7], missedAfter = lesson[9];
    form->FormClose();
    TearDown();
    SetUp();
    const int64_t now = RecordNowMs(), hour = 60LL * 60 * 1000;
    auto answers = [&](std::vector<char32_t> chars, bool right, int64_t from) {
        std::vector<RecordEntry> made;
        for (char32_t c : chars)
            for (int k = 0; k < 8; ++k) {
                AnswerEntry a;
                a.Course = "russian", a.Lesson = Lesson, a.Exercise = 3, a.Asked = c;
                a.Right = right;
                a.Answered = right ? c : lesson[0];
                a.WhenMs = from + k * 1000;
                made.push_back(a);
            }
        return made;
    };
    auto put = [](const std::filesystem::path &file, const std::vector<RecordEntry> &entries) {
        RecordOpen open = RecordStore::OpenForWriting(file);
        ASSERT_NE(open.Store, nullptr) << open.Detail;
        ASSERT_TRUE(open.Store->Append(entries).ok());
    };
    put(RecordFile(), answers({lesson.begin(), lesson.end()}, true, now - 2 * hour));
    std::vector<RecordEntry> laptop = answers({missedBefore}, false, now - 72 * hour);
    for (RecordEntry &e : answers({missedAfter}, false, now - hour))
        laptop.push_back(std::move(e));
    put(dir / "laptop/record.sqlite", laptop);

    Start(Lesson, 4);
    ASSERT_TRUE(form->Record()->WaitIdle());
    form->Records().ChooseRecordFile = [&](bool) { return QString::fromStdString((dir / "laptop/record.sqlite").string()); };
    form->Menus().MImportRecord->trigger();
    ASSERT_TRUE(form->Records().WaitTransfer());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("16"), std::string::npos) << messages[0];
    ASSERT_TRUE(form->Record()->WaitIdle()); // the record read again

    const Text drawn = Draw({"Weakest after an import", 4, Mode::Weakest, {}}, false);
    ASSERT_GE(drawn.size(), 40u);
    const auto share = [&](char32_t c) {
        return static_cast<double>(std::count(drawn.begin(), drawn.end(), c)) * static_cast<double>(lesson.size()) /
               static_cast<double>(drawn.size());
    };
    EXPECT_GE(share(missedAfter), 2.0) << "missed after this computer's answers: weak";
    EXPECT_LT(share(missedBefore), 2.0) << "missed before this computer's right answers: not weak";
}

TEST_F(HandOffTest, XTwoIsNotForcedOff) {
    const Row row{"x 2 with two marks", 4, Mode::Double, {2, 8}};
    const Text drawn = Draw(row);
    Check(row, drawn);
    EXPECT_TRUE(Rs().DoubleOn);
    EXPECT_GT(EqualNeighbours(drawn), 0);
}

// "Due today" on a record made here: one character first answered three days ago and one yesterday
// are due (the older first); the rest of the lesson, first answered today, is not. The run asks the
// two first, then draws the whole lesson.
TEST_F(HandOffTest, DueTodayAsksTheCharactersDueInTheRecordFirst) {
    for (int exercise : {3, 4}) {
        SCOPED_TRACE(exercise);
        Start(Lesson, exercise);
        const Text lesson = S().LessonChars;
        form->FormClose();
        TearDown();
        SetUp();
        const int64_t now = RecordNowMs(), day = 24LL * 60 * 60 * 1000;
        {
            RecordOpen open = RecordStore::OpenForWriting(RecordFile());
            ASSERT_NE(open.Store, nullptr) << open.Detail;
            std::vector<RecordEntry> answers;
            for (std::size_t i = 0; i < lesson.size(); ++i) {
                AnswerEntry a;
                a.Course = "russian", a.Lesson = Lesson, a.Exercise = 3, a.Asked = a.Answered = lesson[i];
                a.Right = true;
                a.WhenMs = i == 4 ? now - 3 * day : i == 1 ? now - day : now - 1000;
                answers.push_back(a);
            }
            ASSERT_TRUE(open.Store->Append(answers).ok());
        }
        // The days are the local calendar's: near midnight "yesterday" may be two days back, which
        // keeps the order.
        ASSERT_LT(LocalDayNumber(now - 3 * day), LocalDayNumber(now - day));
        Start(Lesson, exercise);
        ASSERT_TRUE(form->Record()->WaitIdle()); // the record's schedule is in
        const Text drawn = Draw({"Due today with a record", exercise, Mode::DueToday, {}}, false);
        ASSERT_GE(drawn.size(), 3u);
        EXPECT_EQ(drawn.substr(0, 2), (Text{lesson[4], lesson[1]}));
        EXPECT_GT(Distinct(drawn).size(), 3u);
        EXPECT_EQ(EqualNeighbours(drawn), 0);
        TearDown();
        SetUp();
        std::filesystem::remove_all(RecordFile().parent_path());
    }
}

} // namespace
} // namespace zorv

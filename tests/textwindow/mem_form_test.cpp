// SPDX-License-Identifier: GPL-3.0-or-later
// The text keying window through the real window on the virtual clock, with the main window's wave
// output on the in-memory audio device: the text of a run, sending with the moving highlight,
// pause and resume, stop, the window's own speed, and the whole path from the end of a group run.
#include "textwindow/mem_form.h"

#include <QAccessible>
#include <QCheckBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "../mainwindow/run_fixture.h"
#include "content/user_settings.h"
#include "record/record_entries.h"
#include "shell/controls.h"
#include "shell/qt_text.h"
#include "training/accessible_names.h"
#include "training/text_layout.h"

namespace zorv {
namespace {

using test::RunFixture;

const auto Q = ToQString;

class MemFormTest : public RunFixture {
  protected:
    void TearDown() override {
        if (mem)
            mem->hide();
        mem.reset(); // its timer goes before the main window's clock
        RunFixture::TearDown();
    }

    // The main window at exercise 4 of lesson 1 with the real text window in place.
    void StartWithTextWindow(int speed = 100) {
        Start(1, 4, speed, 10);
        mem = std::make_unique<TMemForm>(*form);
        form->SetSecondaryWindows(mem.get(), nullptr, nullptr);
    }

    // Opens the window as the end of a run does, after a run of `groups` groups over the lesson's
    // four characters; returns the characters in the order they were sent.
    Text Open(int groups) {
        Rs().ItemCount = groups * 5;
        Rs().Sequence.clear();
        Text sent;
        for (int i = 0; i < Rs().ItemCount; ++i) {
            Rs().Sequence.push_back(i * 3 % 4 + 1);
            sent += S().CourseOrder[static_cast<std::size_t>(Rs().Sequence.back() - 1)];
        }
        mem->show();
        return sent;
    }

    // The code the window should key for a character, looked up in the trainer's tables.
    Text CodeOf(char32_t c) const {
        const int p = Pos(c, form->State().Alphabet);
        return p >= 1 ? form->State().MorseCodes[static_cast<std::size_t>(p)] : Text();
    }

    const std::vector<MemoryAudioDevice::Played> &Played() const { return audio->History(); }

    // Runs the clock until `count` buffers have begun to sound.
    void RunUntilSent(std::size_t count) {
        const uint32_t start = clock->GetTickCount();
        while (audio->BegunCount() < count) {
            clock->Advance(1);
            ASSERT_LT(clock->GetTickCount() - start, 120000u) << "waiting for buffer " << count;
        }
    }

    int SelectionStart() const { return mem->GebText->textCursor().selectionStart(); }
    int SelectionLength() const {
        const QTextCursor c = mem->GebText->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    QString IdleCaption() const { return Q(form->State().TextFormTexts[2]); }

    // Types into the copy box as an input method does: the characters, no physical keys.
    void Type(const QString &text) {
        for (QChar c : text) {
            for (auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(mem->CopyEdit, &event);
            }
        }
    }
    // The positions in GebText that are marked, and how.
    std::vector<int> Marked() const {
        std::vector<int> at;
        for (const QTextEdit::ExtraSelection &mark : mem->GebText->extraSelections()) {
            EXPECT_EQ(mark.cursor.selectionEnd() - mark.cursor.selectionStart(), 1);
            EXPECT_EQ(mark.format.background().color(), QColor(Qt::red));
            at.push_back(mark.cursor.selectionStart());
        }
        return at;
    }
    // Where item i of the run stands in GebText.
    static int At(std::size_t i) { return static_cast<int>(GroupOffset(i) + i % 5); }
    // Collects every check the window hands on.
    void Listen() {
        mem->OnCopyChecked([this](const CopyCheckEntry &entry) { checks.push_back(entry); });
    }

    std::unique_ptr<TMemForm> mem;
    std::vector<CopyCheckEntry> checks;
};

TEST_F(MemFormTest, TenGroupsAreShownAndSentWithTheHighlightMovingBySevenPerGroup) {
    StartWithTextWindow();
    const Text sent = Open(10);
    // One blank, then the groups, each followed by two blanks.
    Text expected = U" ";
    for (std::size_t g = 0; g < 10; ++g)
        expected += sent.substr(5 * g, 5) + U"  ";
    EXPECT_EQ(mem->GebText->toPlainText(), Q(expected));
    EXPECT_EQ(mem->MemPlayBtn->text(), IdleCaption());
    EXPECT_FALSE(mem->MemPausBtn->isEnabled());
    EXPECT_TRUE(mem->GebEdit->text().isEmpty());

    Click(mem->MemPlayBtn);
    EXPECT_EQ(mem->MemPlayBtn->text(), Q(S().TextFormTexts[3]));
    EXPECT_TRUE(mem->MemPausBtn->isEnabled());
    for (std::size_t i = 0; i < 50; ++i) {
        RunUntilSent(i + 1);
        const std::string where = "character " + std::to_string(i);
        EXPECT_EQ(SelectionStart(), 1 + 7 * static_cast<int>(i / 5)) << where;
        EXPECT_EQ(SelectionLength(), 5) << where;
        EXPECT_EQ(Played()[i].Data, Rendered(CodeOf(sent[i]))) << where;
        // The line being sent: a blank, then its groups so far; a new line after every fifth group.
        const std::size_t lineStart = i / 25 * 25;
        Text line = U" ";
        for (std::size_t k = lineStart; k <= i; ++k)
            line += sent.substr(k, 1) + (k % 5 == 4 && k < i ? U"  " : U"");
        EXPECT_EQ(mem->GebEdit->text(), Q(line)) << where;
    }
    EXPECT_EQ(SelectionStart(), 64); // the tenth group
    clock->RunUntilIdle(60000);
    ASSERT_EQ(Played().size(), 50u);
    // The pauses of the group run: 3 dots inside a group, 7 between groups.
    for (std::size_t k = 1; k < 50; ++k)
        EXPECT_NEAR(SilenceBeforeMs(k), (k % 5 == 0 ? 7 : 3) * DotMsExact(), 8) << k;
    EXPECT_EQ(mem->MemPlayBtn->text(), IdleCaption());
    EXPECT_FALSE(mem->MemPausBtn->isEnabled());
    EXPECT_EQ(SelectionLength(), 0);
    EXPECT_FALSE(R().TextPlaying());
    EXPECT_EQ(mem->SPLabel->palette().color(QPalette::Window), QColor(Qt::blue));
}

TEST_F(MemFormTest, PauseInAGroupStopsAfterTheCurrentCharacterAndPlayOrPauseResumesWithTheNext) {
    for (bool byPause : {false, true}) {
        const std::string where = byPause ? "resumed by Pause" : "resumed by Play";
        StartWithTextWindow();
        const Text sent = Open(2);
        Click(mem->MemPlayBtn);
        RunUntilSent(8); // the third character of the second group is at the device
        Click(mem->MemPausBtn);
        EXPECT_TRUE(mem->MemPausBtn->isChecked());
        clock->RunUntilIdle(60000);
        EXPECT_EQ(Played().size(), 8u) << where;
        EXPECT_EQ(mem->MemPlayBtn->text(), IdleCaption()) << where;
        EXPECT_TRUE(mem->MemPausBtn->isEnabled()) << where;
        EXPECT_TRUE(mem->MemPausBtn->isChecked()) << where;

        Click(byPause ? mem->MemPausBtn : mem->MemPlayBtn);
        EXPECT_FALSE(mem->MemPausBtn->isChecked()) << where;
        EXPECT_EQ(SelectionStart(), 8) << where; // the current group is highlighted again
        EXPECT_EQ(SelectionLength(), 5) << where;
        clock->RunUntilIdle(60000);
        ASSERT_EQ(Played().size(), 10u) << where;
        EXPECT_EQ(Played()[8].Data, Rendered(CodeOf(sent[8]))) << where;
        EXPECT_EQ(Played()[9].Data, Rendered(CodeOf(sent[9]))) << where;
        EXPECT_FALSE(mem->MemPausBtn->isEnabled()) << where;
        TearDown();
        SetUp();
    }
}

// The fault mended, through the window's buttons: resumed after Pause, or played again after
// Stop, the first character came the last one's whole start-to-start interval after the click
// (about a second at speed 60), not the pause computed last.
TEST_F(MemFormTest, TheResumedOrReplayedTextWaitsThePauseComputedLastNotAWholeInterval) {
    StartWithTextWindow(60);
    Open(2);
    const MorseSettings &e = Engine();
    const auto delayAfter = [&](QAbstractButton *button) {
        clock->Advance(3000);
        const std::size_t sent = Played().size();
        const uint32_t at = clock->GetTickCount();
        Click(button);
        while (Played().size() == sent)
            clock->Advance(1);
        const double gap = GapMsAfterRendering(GapUnitsAfter(sent - 1), e.Spacing, e.DotLen);
        return Played()[sent].StartTick - at - gap;
    };
    Click(mem->MemPlayBtn);
    RunUntilSent(3);
    Click(mem->MemPausBtn);
    clock->RunUntilIdle(60000);
    ASSERT_EQ(Played().size(), 3u);
    EXPECT_NEAR(delayAfter(mem->MemPausBtn), 0.0, 1.0) << "resumed by Pause";
    RunUntilSent(7);
    Click(mem->MemPlayBtn); // Stop
    clock->RunUntilIdle(60000);
    ASSERT_EQ(Played().size(), 7u);
    EXPECT_NEAR(delayAfter(mem->MemPlayBtn), 0.0, 1.0) << "played again after Stop";
}

TEST_F(MemFormTest, PauseBeforeTheFirstCharacterIsNoPauseAndTheNextPlayStartsFromTheBeginning) {
    StartWithTextWindow();
    const Text sent = Open(2);
    Click(mem->MemPlayBtn);
    Click(mem->MemPausBtn); // within the first delay
    clock->RunUntilIdle(60000);
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(mem->MemPlayBtn->text(), IdleCaption());
    EXPECT_FALSE(mem->MemPausBtn->isEnabled());
    EXPECT_FALSE(mem->MemPausBtn->isChecked());

    Click(mem->MemPlayBtn);
    clock->RunUntilIdle(60000);
    ASSERT_EQ(Played().size(), 10u);
    EXPECT_EQ(Played()[0].Data, Rendered(CodeOf(sent[0])));
}

TEST_F(MemFormTest, StopEndsAfterTheCurrentCharacterAndTheNextPlayStartsAgain) {
    StartWithTextWindow();
    const Text sent = Open(2);
    Click(mem->MemPlayBtn);
    RunUntilSent(3);
    Click(mem->MemPlayBtn); // Stop
    EXPECT_EQ(mem->MemPlayBtn->text(), IdleCaption());
    // Started again while the third character still sounds: nothing is skipped or doubled.
    Click(mem->MemPlayBtn);
    clock->RunUntilIdle(60000);
    ASSERT_EQ(Played().size(), 3u + 10);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(Played()[3 + i].Data, Rendered(CodeOf(sent[i]))) << i;
}

// The window closed while its character still sounds, and a presentation started at once: the end
// of that character belongs to nobody's text any more, and the run goes on to its end.
TEST_F(MemFormTest, ARunStartedWhileTheClosedWindowsLastCharacterSoundsGoesOn) {
    StartWithTextWindow();
    Open(2);
    Click(mem->MemPlayBtn);
    RunUntilSent(1);
    ASSERT_TRUE(R().Playing());
    mem->close();
    MoveTo(1, 1);
    PressStart();
    clock->RunUntilIdle(600000);
    EXPECT_TRUE(R().Idle());
    EXPECT_EQ(R().Phase(), RunPhase::Idle) << RunPhaseName(R().Phase());
    EXPECT_FALSE(R().TextPlaying());
}

TEST_F(MemFormTest, TheWindowSpeedIsItsOwnRaisedToTheMainSpeedAndClosingRestoresTheMainSpeed) {
    StartWithTextWindow(60);
    const int32_t dotAt60 = Engine().DotLen;
    Open(1);
    EXPECT_EQ(mem->SPLabel->text(), "60");
    for (int i = 0; i < 3; ++i)
        Click(mem->SPSpeed->UpButton());
    EXPECT_EQ(mem->SPLabel->text(), "75");
    // The window keys at its own speed; the program's stays the main window's.
    EXPECT_EQ(Engine().Speed, 60);
    Click(mem->MemPlayBtn);
    RunUntilSent(1);
    MorseSettings at75;
    at75.Speed = 75;
    MakeElements(at75);
    EXPECT_LT(at75.DotLen, dotAt60);
    MakePattern(at75, CodeOf(S().CourseOrder[0]));
    EXPECT_EQ(Played()[0].Data, std::vector<uint8_t>(at75.PatternPtr, at75.PatternPtr + at75.WaveLen));

    Click(mem->MemClBtn);
    EXPECT_FALSE(mem->isVisible());
    EXPECT_EQ(Engine().Speed, 60);
    EXPECT_EQ(Engine().DotLen, dotAt60);
    clock->RunUntilIdle(60000); // the character at the device finishes, nothing follows
    EXPECT_EQ(Played().size(), 1u);
    EXPECT_EQ(mem->MemPlayBtn->text(), IdleCaption());

    // A lower main speed leaves the window at its own; a higher one raises it.
    mem->show();
    EXPECT_EQ(mem->TextSpeed(), 75);
    mem->close();
    for (int i = 0; i < 8; ++i)
        form->Sound().SpeedSBUpClick(form->Sound().SpeedSB);
    ASSERT_EQ(Engine().Speed, 100);
    mem->show();
    EXPECT_EQ(mem->TextSpeed(), 100);
    EXPECT_EQ(mem->SPLabel->text(), "100");
    // Neither limit is passed.
    for (int i = 0; i < 30; ++i)
        Click(mem->SPSpeed->UpButton());
    EXPECT_EQ(mem->TextSpeed(), MaxSpeed);
    for (int i = 0; i < 50; ++i)
        Click(mem->SPSpeed->DownButton());
    EXPECT_EQ(mem->TextSpeed(), 30);
    mem->close();
    EXPECT_EQ(Engine().Speed, 100);
}

// The fault mended: positions that do not lead into the tables give no character, never a read
// past their end, and the text and the sending agree.
TEST_F(MemFormTest, AnEmptyOrStaleSequenceGivesAnEmptyOrShorterText) {
    StartWithTextWindow();
    Rs().ItemCount = 50;
    Rs().Sequence.clear();
    mem->show();
    EXPECT_EQ(mem->GebText->toPlainText(), " ");
    Click(mem->MemPlayBtn);
    clock->RunUntilIdle(60000);
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(mem->MemPlayBtn->text(), IdleCaption());
    mem->close();

    Rs().Sequence = {1, 0, 2, 9999, -4, 3};
    mem->show();
    const Text &order = S().CourseOrder;
    EXPECT_EQ(mem->GebText->toPlainText(), Q(Text(U" ") + order[0] + order[1] + order[2]));
    Click(mem->MemPlayBtn);
    clock->RunUntilIdle(60000);
    ASSERT_EQ(Played().size(), 3u);
    EXPECT_EQ(Played()[2].Data, Rendered(CodeOf(order[2])));
}

// The characters are queued two seconds ahead of their moments: a device that reports its ends
// late moves no character, every one starts where the pause rule puts it; a window held up past
// what was queued turns the speed red and sends on from when it is back.
// A window held up for a second moves no character of the sending: they were queued further ahead.
TEST_F(MemFormTest, AWindowHeldUpForASecondMovesNoCharacter) {
    const auto send = [this](bool hold) {
        StartWithTextWindow(200);
        Open(10);
        Click(mem->MemPlayBtn);
        RunUntilSent(4);
        if (hold) {
            clock->WaitProcessingMessages(1000);
            clock->RunDue();
            EXPECT_NE(mem->SPLabel->palette().color(QPalette::Window), QColor(Qt::red));
        }
        clock->RunUntilIdle(60000);
        std::vector<double> starts;
        for (const auto &played : Played())
            starts.push_back(played.StartTick);
        return starts;
    };
    const std::vector<double> quiet = send(false);
    ASSERT_EQ(quiet.size(), 50u);
    TearDown();
    SetUp();
    EXPECT_EQ(send(true), quiet);
}

TEST_F(MemFormTest, LateEndsKeepThePausesAndAWindowHeldUpTurnsTheSpeedRed) {
    StartWithTextWindow(200);
    auto device = std::make_unique<MemoryAudioDevice>(clock->Scheduler(), 400);
    audio = device.get();
    SetAudioDevice(std::move(device));
    Open(10); // more than two seconds of characters
    Click(mem->MemPlayBtn);
    RunUntilSent(2);
    EXPECT_NE(mem->SPLabel->palette().color(QPalette::Window), QColor(Qt::red));
    // Held up for longer than the characters queued ahead.
    clock->WaitProcessingMessages(3000);
    const uint32_t back = clock->GetTickCount();
    const std::size_t queued = Played().size();
    ASSERT_LT(queued, 50u);
    clock->RunDue();
    EXPECT_EQ(mem->SPLabel->palette().color(QPalette::Window), QColor(Qt::red));
    clock->RunUntilIdle(60000);
    ASSERT_EQ(Played().size(), 50u);
    const MorseSettings &e = Engine();
    for (std::size_t k = 1; k < 50; ++k) {
        if (k == queued) {
            EXPECT_EQ(Played()[k].StartTick, back) << k;
            continue;
        }
        const int32_t patternTime = static_cast<int32_t>(Played()[k - 1].Data.size() * 1000 / ToneRate);
        const int32_t gapUnits = k % 5 == 0 ? WordGapUnits : CharGapUnits;
        EXPECT_EQ(Played()[k].StartTick - Played()[k - 1].StartTick,
                  patternTime + GapMsAfterRendering(gapUnits, e.Spacing, e.DotLen))
            << k;
    }
    EXPECT_NE(mem->SPLabel->palette().color(QPalette::Window), QColor(Qt::red));
}

TEST_F(MemFormTest, TheLanguageFileCaptionsTheButtonsAndTheSpeedLabel) {
    StartWithTextWindow();
    TrainerState &s = S();
    for (int k = 1; k <= 5; ++k)
        EXPECT_FALSE(s.TextFormTexts[static_cast<std::size_t>(k)].empty()) << k;
    EXPECT_EQ(mem->MemClBtn->text(), Q(s.TextFormTexts[1]));
    EXPECT_EQ(mem->MemPlayBtn->text(), Q(s.TextFormTexts[2]));
    EXPECT_EQ(mem->MemPausBtn->text(), Q(s.TextFormTexts[4]));
    EXPECT_EQ(mem->Label1->text(), Q(s.TextFormTexts[5]));
    s.TextFormTexts[1] = U"Zu";
    s.TextFormTexts[5] = U"Tempo";
    form->ApplyLanguage();
    EXPECT_EQ(mem->MemClBtn->text(), "Zu");
    EXPECT_EQ(mem->Label1->text(), "Tempo");
}

TEST_F(MemFormTest, KeysSendPauseAndSetTheSpeedEscapeClosesAndEveryControlIsNamed) {
    StartWithTextWindow(100);
    Open(2);
    mem->activateWindow();
    QApplication::setActiveWindow(mem.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(mem.get()));
    const AccessibleTexts &t = S().Access;
    auto name = [](QObject *o) { return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name); };
    EXPECT_EQ(name(mem->GebText), Q(t[AccessKey::SentText]));
    EXPECT_EQ(name(mem->SPSpeed), Q(Fill(t[AccessKey::TextSpeed], U"100")));
    EXPECT_EQ(name(mem->SPSpeed->UpButton()), Q(t[AccessKey::TextSpeedUp]));
    EXPECT_EQ(name(mem->MemPlayBtn), IdleCaption());
    EXPECT_EQ(mem->accessibleName(), Q(t[AccessKey::TextWindow]));
    EXPECT_EQ(name(mem->CopyEdit), Q(t[AccessKey::CopyText]));
    EXPECT_EQ(name(mem->CheckBtn), "Проверить");
    EXPECT_EQ(mem->CheckBtn->accessibleDescription(), Q(t[AccessKey::CheckDesc]) + " (F7)");

    // The text first, then the buttons and the speed; the pause button is off until sending.
    EXPECT_TRUE(mem->GebText->hasFocus());
    std::vector<QString> stops;
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.push_back(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(stops, (std::vector<QString>{"HideBox", "CopyEdit", "CheckBtn", "MemPlayBtn", "MemClBtn", "SPSpeed",
                                           "GebText"}));

    QTest::keyClick(mem.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(mem->TextSpeed(), 95);
    EXPECT_EQ(name(mem->SPSpeed), Q(Fill(t[AccessKey::TextSpeed], U"95")));
    QTest::keyClick(mem.get(), Qt::Key_F5);
    EXPECT_TRUE(mem->Sending());
    RunUntilSent(2);
    QTest::keyClick(mem.get(), Qt::Key_F6);
    EXPECT_TRUE(mem->MemPausBtn->isChecked()); // paused: it stays down
    QTest::keyClick(mem.get(), Qt::Key_Escape);
    EXPECT_FALSE(mem->isVisible());
    EXPECT_EQ(Engine().Speed, 100); // the main window's speed again
}

// The copy of a two-group run with one character copied wrong, one missed and one extra, the
// first group typed in capitals: the two sent characters and nothing else are marked, 8 of 10 are
// right and the extra one counts against the share (8 of 11), each mark is named with its place,
// and the record gets that check once. The marks stay while the groups are sent again.
TEST_F(MemFormTest, ACheckedCopyMarksTheCharactersWrongOrMissedAndShowsTheShareRight) {
    StartWithTextWindow();
    Listen();
    const Text sent = Open(2);
    ASSERT_EQ(sent.size(), 10u);
    ASSERT_NE(sent[1], sent[2]);
    // The third copied as the second, a "5" that was never sent after the first group, the
    // eighth missed. (A missed character next to an extra one would read as two wrong ones.)
    const Text copy =
        sent.substr(0, 2) + sent[1] + sent.substr(3, 2) + U"5 " + sent.substr(5, 2) + sent.substr(8, 2);
    const QString typed = Q(copy.substr(0, 5)).toUpper() + Q(copy.substr(5));
    Type(typed);
    ASSERT_EQ(mem->CopyEdit->toPlainText(), typed);
    const int64_t before = RecordNowMs();
    Click(mem->CheckBtn);

    EXPECT_EQ(Marked(), (std::vector<int>{At(2), At(7)}));
    EXPECT_EQ(mem->CheckLb->text(), "Верно 72 %\nневерно 1, пропущено 1, лишних 1");
    EXPECT_EQ(Q(mem->CheckResult()), mem->CheckLb->text());
    const std::vector<QString> marks = {"группа 1, знак 3: передан " + Q(Text(1, sent[2])) + ", записан " +
                                            Q(Text(1, sent[1])).toUpper(), // as typed
                                        "группа 1, после знака 5: записан 5, не передавался",
                                        "группа 2, знак 3: передан " + Q(Text(1, sent[7])) + ", не записан"};
    std::vector<QString> said;
    for (const Text &mark : mem->CheckMarks())
        said.push_back(Q(mark));
    EXPECT_EQ(said, marks);
    EXPECT_EQ(mem->GebText->accessibleDescription(),
              Q(Fill(S().Access[AccessKey::MarkedChars], Text{})) + marks[0] + "; " + marks[1] + "; " + marks[2]);
    ASSERT_EQ(checks.size(), 1u);
    CopyCheckEntry expected;
    expected.WhenMs = checks[0].WhenMs;
    expected.Copy = typed.toStdU32String();
    expected.Right = 8;
    expected.Wrong = 1;
    expected.Missing = 1;
    expected.Extra = 1;
    expected.PercentRight = 800.0 / 11;
    expected.ErrorsPerChar = {{sent[2], 1}, {sent[7], 1}};
    EXPECT_EQ(checks[0], expected);
    EXPECT_GE(checks[0].WhenMs, before);
    EXPECT_LE(checks[0].WhenMs, RecordNowMs());

    Click(mem->MemPlayBtn);
    RunUntilSent(1);
    EXPECT_EQ(SelectionStart(), 1);
    EXPECT_EQ(SelectionLength(), 5);
    EXPECT_EQ(Marked(), (std::vector<int>{At(2), At(7)}));
    EXPECT_EQ(checks.size(), 1u);
}

TEST_F(MemFormTest, AnEmptyCopyChecksAsNothingRightWithEveryCharacterMissed) {
    StartWithTextWindow();
    Listen();
    Open(2);
    Click(mem->CheckBtn);
    std::vector<int> every;
    for (std::size_t i = 0; i < 10; ++i)
        every.push_back(At(i));
    EXPECT_EQ(Marked(), every);
    EXPECT_EQ(mem->CheckLb->text(), "Верно 0 %\nневерно 0, пропущено 10, лишних 0");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].Missing, 10);
    EXPECT_EQ(checks[0].Right, 0);
    EXPECT_EQ(checks[0].PercentRight, 0);
    EXPECT_TRUE(checks[0].Copy.empty());
}

TEST_F(MemFormTest, TheNextRunsTextClearsTheCopyTheMarksAndTheShareRight) {
    StartWithTextWindow();
    Listen();
    const Text sent = Open(2);
    Type(Q(sent.substr(0, 4)));
    Click(mem->CheckBtn);
    ASSERT_EQ(Marked().size(), 6u);
    ASSERT_FALSE(mem->CheckLb->text().isEmpty());
    mem->close();

    Rs().Sequence = {2, 1, 4, 3, 2};
    mem->show();
    EXPECT_TRUE(mem->CopyEdit->toPlainText().isEmpty());
    EXPECT_TRUE(Marked().empty());
    EXPECT_TRUE(mem->CheckLb->text().isEmpty());
    EXPECT_TRUE(mem->GebText->accessibleDescription().isEmpty());
    // The next check is against the new text.
    const Text &order = S().CourseOrder;
    Type(Q(Text{order[1], order[0], order[3], order[2], order[1]}));
    Click(mem->CheckBtn);
    EXPECT_TRUE(Marked().empty());
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[1].PercentRight, 100);
}

// A learner who copies: with "Hide the groups until Check" the groups are dots in their places
// (the highlight and the line being sent still move) until the copy is checked; then they show
// with the marks. The choice is kept for the next run and for a window made anew.
TEST_F(MemFormTest, HiddenGroupsShowOnlyAfterCheckAndTheChoiceIsKeptPerUser) {
    StartWithTextWindow();
    const Text sent = Open(2);
    const QString plain = Q(U" " + sent.substr(0, 5) + U"  " + sent.substr(5, 5) + U"  ");
    EXPECT_EQ(mem->GebText->toPlainText(), plain); // not chosen: shown from the start
    EXPECT_FALSE(mem->GroupsHidden());
    Click(mem->HideBox);
    const QString dots = QString(" \u00B7\u00B7\u00B7\u00B7\u00B7  \u00B7\u00B7\u00B7\u00B7\u00B7  ");
    EXPECT_EQ(mem->GebText->toPlainText(), dots);
    EXPECT_EQ(mem->GebText->accessibleDescription(), "Группы скрыты, пока вы не проверите свою запись.");
    mem->close();

    // The next run opens hidden; sending shows where it is, not what.
    Open(2);
    EXPECT_TRUE(mem->HideBox->isChecked());
    EXPECT_EQ(mem->GebText->toPlainText(), dots);
    Click(mem->MemPlayBtn);
    RunUntilSent(2);
    EXPECT_EQ(SelectionStart(), 1);
    EXPECT_EQ(SelectionLength(), 5);
    EXPECT_EQ(mem->GebEdit->text(), QString(" \u00B7\u00B7"));
    Type(Q(sent.substr(0, 9)));
    EXPECT_EQ(mem->GebText->toPlainText(), dots); // typing shows nothing
    Click(mem->CheckBtn);
    EXPECT_EQ(mem->GebText->toPlainText(), plain);
    EXPECT_EQ(Marked(), (std::vector<int>{At(9)}));
    EXPECT_EQ(SelectionLength(), 5); // the group being sent stays highlighted
    EXPECT_FALSE(mem->GebEdit->text().contains(QChar(0xB7)));
    mem->close();

    // A window made anew reads the choice from the learner's preferences.
    form->SetSecondaryWindows(nullptr, nullptr, nullptr);
    mem.reset();
    mem = std::make_unique<TMemForm>(*form);
    form->SetSecondaryWindows(mem.get(), nullptr, nullptr);
    Open(2);
    EXPECT_EQ(mem->GebText->toPlainText(), dots);
    EXPECT_EQ(ReadUserSettings(mem->PreferencesFile()).Values.at(HideGroupsSetting), "1");
    Click(mem->HideBox); // no longer hidden, at once
    EXPECT_EQ(mem->GebText->toPlainText(), plain);
    EXPECT_FALSE(ReadUserSettings(mem->PreferencesFile()).Flag(HideGroupsSetting, true));
}

// A Russian course on a system with a US layout: the key marked Q types "й" in the copy box, as it
// answers "й" in the main window. The window's keys work from the box, and Escape still closes.
TEST_F(MemFormTest, TheCopyBoxTypesTheCoursesCharactersAndTheWindowsKeysWorkFromIt) {
    StartWithTextWindow(100);
    Listen();
    Open(1);
    mem->activateWindow();
    QApplication::setActiveWindow(mem.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(mem.get()));
    mem->CopyEdit->setFocus();
    for (auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent q(type, Qt::Key_Q, Qt::NoModifier, 24, 0, 0, "q");
        QApplication::sendEvent(mem->CopyEdit, &q);
    }
    QTest::keyClick(mem->CopyEdit, Qt::Key_Space);
    Type("7");
    EXPECT_EQ(mem->CopyEdit->toPlainText(), "й 7");

    QTest::keyClick(mem->CopyEdit, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(mem->TextSpeed(), 95);
    QTest::keyClick(mem->CopyEdit, Qt::Key_F7);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].Copy, U"й 7");
    QTest::keyClick(mem->CopyEdit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), mem->CheckBtn);
    QTest::keyClick(mem->CheckBtn, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), mem->CopyEdit);
    QTest::keyClick(mem->CopyEdit, Qt::Key_Escape);
    EXPECT_FALSE(mem->isVisible());
}

// Watches a window being shown and runs a step inside its modal loop.
class WhenShown : public QObject {
  public:
    WhenShown(QWidget *window, std::function<void()> step) : step_(std::move(step)) {
        window->installEventFilter(this);
    }
    int Runs = 0;

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] {
                ++Runs;
                step_();
            });
        return false;
    }

  private:
    std::function<void()> step_;
};

TEST_F(MemFormTest, AGroupRunThatEndsOpensTheWindowWithTheCharactersSentAndGebenSendsThemAgain) {
    StartWithTextWindow(100);
    S().GroupCount = 5;
    std::vector<MemoryAudioDevice::Played> run;
    QString shown;
    QString realSpeed;
    WhenShown whenShown(mem.get(), [&] {
        run = Played();
        shown = mem->GebText->toPlainText();
        realSpeed = mem->RSpeedLb->text();
        Click(mem->MemPlayBtn);
        clock->RunUntilIdle(600000);
        mem->close();
    });
    Click(form->StartBtn);
    clock->RunUntilIdle(3600000);
    ASSERT_EQ(whenShown.Runs, 1);
    ASSERT_EQ(run.size(), 25u);

    // The text holds exactly the characters that were sent, in groups.
    const std::u32string text = shown.toStdU32String();
    ASSERT_EQ(text.size(), 1u + 5 * 7);
    for (std::size_t i = 0; i < 25; ++i)
        EXPECT_EQ(Rendered(CodeOf(text[GroupOffset(i) + i % 5])), run[i].Data) << i;
    // The real speed measured up to the second-to-last character of the run.
    const auto end = static_cast<uint32_t>(run[23].EndTick()); // its last sample as heard
    EXPECT_EQ(realSpeed.toInt(), static_cast<int>(Nearest(24 * 60000.0 / (end - run[0].StartTick))));
    EXPECT_EQ(realSpeed.toInt(), Rs().RealSpeed);

    // "Geben" sent the same characters again at the same speed, with the pauses of the run.
    ASSERT_EQ(Played().size(), 50u);
    for (std::size_t i = 0; i < 25; ++i)
        EXPECT_EQ(Played()[25 + i].Data, run[i].Data) << i;
    for (std::size_t k = 26; k < 50; ++k)
        EXPECT_NEAR(SilenceBeforeMs(k), ((k - 25) % 5 == 0 ? 7 : 3) * DotMsExact(), 8) << k;
    EXPECT_EQ(Engine().Speed, 100);
    EXPECT_TRUE(R().Idle());
}

} // namespace
} // namespace zorv

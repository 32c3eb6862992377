// SPDX-License-Identifier: GPL-3.0-or-later
// The sending window's exercises as a learner does them: the target played on the channel (a device
// of memory on a virtual clock) and shown, keyed back with a straight key on the mouse, judged, told
// and spoken, and kept in a real record file with what was asked.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/course_order.h"
#include "content/program_texts.h"
#include "content/user_settings.h"
#include "hand_keying.h"
#include "record/record_store.h"
#include "record/record_writer.h"
#include "sending/sending_exercise_panel.h"
#include "sending/sending_window.h"
#include "signal/memory_audio_device.h"
#include "signal/morse.h"
#include "temp_dir.h"
#include "training/clock.h"
#include "training/course.h"
#include "training/practice_chars.h"
#include "training/practice_sound.h"
#include "training/random_source.h"
#include "training/speech.h"
#include "training/trainer_state.h"

namespace zorv {
namespace {

class RecordingVoice final : public Speech {
  public:
    void Say(const Text &text) override { said.push_back(text); }
    void Silence() override { ++silenced; }
    std::vector<Text> said;
    int silenced = 0;
};

class ExerciseHost final : public SendingExerciseHost {
  public:
    const TrainerState &ExerciseCourse() override { return state; }
    ContentFolder ExerciseContentFolder() override { return ContentFolder(ZORV_SOURCE_DIR "/data"); }
    RandomSource &ExerciseRandom() override { return random; }
    Speech *ExerciseVoice() override { return speak ? &voice : nullptr; }
    bool ExerciseChannelFree() override { return channelFree; }
    const BandConditions &ExerciseBand() override { return band; }
    BandConditions band;
    TrainerState state;
    SeededRandomSource random{11};
    RecordingVoice voice;
    bool speak = true;
    bool channelFree = true;
};

// Every text the window tells the screen reader: each is its announcer shown with the text as its name.
class ToldTexts final : public QObject {
  public:
    explicit ToldTexts(QWidget *window) {
        if (QWidget *announcer = window->findChild<QWidget *>("Announcer"))
            announcer->installEventFilter(this);
    }
    // How many of the texts told hold `part`.
    int Holding(const QString &part) const {
        return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const QString &t) { return t.contains(part); }));
    }
    QStringList texts;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show)
            texts << static_cast<QWidget *>(watched)->accessibleName();
        return false;
    }
};

class SendingExerciseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.state.Alphabet = tables.Alphabet;
        host.state.MorseCodes = tables.MorseCodes;
        host.state.KeyboardNo = 1;
        host.state.LessonChars = U"kmur";
        auto device = std::make_unique<MemoryAudioDevice>(clock.Scheduler());
        channel = device.get();
        SetAudioDevice(std::move(device));
        window = std::make_unique<SendingWindow>(clock, tables, AccessibleTexts{}, dir.path(), nullptr);
        window->UseSideToneDevice(std::make_unique<MemoryAudioDevice>(clock.Scheduler()));
        window->UseExercises(host);
        window->KeepSendingsWith([this](SendingEntry sending) {
            sending.Course = "international";
            writer->AddSending(std::move(sending));
        });
        window->SendingModeCB->setCurrentIndex(0);
        emit window->SendingModeCB->activated(0); // a straight key: the mouse's left button
        window->show();
        QApplication::setActiveWindow(window.get());
        window->SendingPad->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override {
        window.reset();
        writer.reset();
        ReleaseAudioDevice();
    }
    SendingExercisePanel &Panel() { return *window->Exercises(); }
    void Choose(SendingExercise exercise) {
        QComboBox *box = Panel().SendingExerciseCB;
        const int index = box->findData(QString(SendingExerciseRowOf(exercise).Name));
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // The clock moved on to `ms`, every tick and every posted end of a sound on the way.
    void At(double ms) {
        if (ms > clock.GetTickCount())
            clock.Advance(static_cast<uint64_t>(ms) - clock.GetTickCount());
        QApplication::processEvents();
        clock.RunDue();
    }
    // The text keyed by hand on the mouse's left button from `from`; returns the end of its last mark.
    double Send(const std::u32string &text, double from) {
        test::HandKeying hand(5);
        hand.Key(text, test::HandTiming{.wpm = 20}, tables);
        const double first = hand.Edges().front().ms;
        double last = from;
        for (const KeyEdge &e : hand.Edges()) {
            last = e.ms - first + from;
            At(last);
            const QPointF at(20, 20);
            QMouseEvent event(e.down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at,
                              window->SendingPad->mapToGlobal(at), Qt::LeftButton,
                              e.down ? Qt::LeftButton : Qt::NoButton, {});
            event.setTimestamp(static_cast<quint64>(last));
            QApplication::sendEvent(window->SendingPad, &event);
        }
        return last;
    }
    // The target played to its end.
    Text HeardTarget() {
        EXPECT_FALSE(channel->History().empty());
        At(channel->History().back().EndTick() + 5);
        return Asked();
    }
    Text Asked() {
        const std::string shown = Panel().SendingAskedLb->text().toStdString();
        const std::string prefix = "Send: ";
        if (shown.rfind(prefix, 0) != 0)
            return {};
        Text asked = Utf8Decode(shown.substr(prefix.size()));
        for (char32_t &c : asked)
            c = CopyFold(c);
        return asked;
    }
    // What the record holds, once the writer has written all it was given (it ends, and starts anew).
    std::vector<SendingEntry> Kept() {
        writer.reset();
        writer = std::make_unique<RecordWriter>(RecordWriter::Options{file});
        RecordOpen open = RecordStore::OpenForReading(file);
        EXPECT_TRUE(open.Store) << open.Detail;
        std::vector<SendingEntry> kept;
        if (open.Store)
            for (const RecordEntry &e : open.Store->ReadAll())
                if (const auto *s = std::get_if<SendingEntry>(&e))
                    kept.push_back(*s);
        return kept;
    }
    std::string Result() const { return window->SendingStatusLb->text().toStdString(); }

    VirtualClock clock{1000};
    test::TempDir dir;
    AlphabetTables tables = test::EnglishTables();
    ExerciseHost host;
    std::filesystem::path file = dir.path() / "share/zorv-mtr/record.sqlite";
    std::unique_ptr<RecordWriter> writer = std::make_unique<RecordWriter>(RecordWriter::Options{file});
    MemoryAudioDevice *channel = nullptr;
    std::unique_ptr<SendingWindow> window;
};

// A word played at the keyer's speed and shown, sent back right and then wrong: each judged, told on
// the status line, to the screen reader and by the voice, and kept with what was asked.
TEST_F(SendingExerciseTest, AnEchoOfAWordKeyedRightAndWrongIsJudgedToldAndKept) {
    Choose(SendingExercise::EchoWord);
    Panel().SendingNextBtn->click();
    ASSERT_EQ(channel->History().size(), 1u);
    const Text first = Asked();
    ASSERT_FALSE(first.empty()) << Panel().SendingAskedLb->text().toStdString();
    KeyedToneSettings tone;
    tone.Peak = PracticeTonePeak;
    EXPECT_TRUE(channel->History()[0].Data == RenderPracticeSound(first, {20, 20, 0}, tables, tone).Pcm)
        << "the practice window's keyed tone at the keyer's speed";
    // Keyed while it plays: not taken.
    Send(U"e", clock.GetTickCount() + 50);
    EXPECT_TRUE(window->SendingText->toPlainText().trimmed().isEmpty());
    EXPECT_EQ(HeardTarget(), first);
    EXPECT_EQ(window->Told().toStdString(),
              "Send: " + Utf8Encode(DisplayCase(first, MakePracticeAlphabet(tables, false))));

    Send(first, clock.GetTickCount() + 100);
    At(clock.GetTickCount() + SendingWindow::SendingEndPauseMs + 100);
    const std::string right = Utf8Encode(DisplayCase(first, MakePracticeAlphabet(tables, false)));
    EXPECT_EQ(Result().rfind("Right: " + right + ". Score 100 of 100.", 0), 0u) << Result();
    EXPECT_EQ(window->Told().toStdString(), Result());
    ASSERT_EQ(host.voice.said.size(), 1u);
    EXPECT_EQ(Utf8Encode(host.voice.said[0]), Result());

    // The next word, sent with its last letter wrong, and ended at once with F5.
    Panel().SendingNextBtn->click();
    ASSERT_EQ(channel->History().size(), 2u);
    const Text second = HeardTarget();
    ASSERT_FALSE(second.empty());
    Text wrong = second;
    wrong.back() = wrong.back() == U'e' ? U't' : U'e';
    Send(wrong, clock.GetTickCount() + 100);
    At(clock.GetTickCount() + 200);
    EXPECT_EQ(host.voice.silenced, 1) << "the voice stops when the learner keys";
    Panel().SendingNextBtn->click();
    EXPECT_EQ(Result().rfind("You sent ", 0), 0u) << Result();
    EXPECT_NE(Result().find(std::to_string(second.size() - 1) + " of " + std::to_string(second.size()) +
                            " characters right"),
              std::string::npos)
        << Result();
    EXPECT_EQ(channel->History().size(), 2u) << "F5 judged the sending; the next word waits for the next F5";

    const std::vector<SendingEntry> kept = Kept();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].Exercise, "echo-word");
    EXPECT_EQ(kept[0].Asked, first);
    EXPECT_EQ(kept[0].Decoded, first);
    EXPECT_EQ(kept[0].Score, 100);
    EXPECT_EQ(kept[0].RightCount, static_cast<int>(first.size()));
    EXPECT_EQ(kept[1].Asked, second);
    EXPECT_EQ(kept[1].Decoded, wrong);
    EXPECT_EQ(kept[1].WrongCount, 1);
    EXPECT_LT(kept[1].Score, 100);
}

// Each exercise draws from what the window hands it of the course: the current lesson's characters,
// or the characters learned so far when the learner limits it to them.
TEST_F(SendingExerciseTest, EachExerciseDrawsFromWhatTheCourseGivesIt) {
    const CourseOrderLoad load = LoadCourseOrder(ContentFolder(ZORV_SOURCE_DIR "/data"), 1, "Eng.txt", {});
    ASSERT_TRUE(load.alphabetLoaded);
    const int lesson = 5;
    host.state.CharOrder = load.CourseOrder;
    host.state.LessonNo = host.state.MaxLesson = lesson;
    host.state.LessonChars =
        LessonCharsFor(load.CourseOrder, *CutCourse(load.CourseOrder), lesson).LessonChars;
    const Text learned = LearnedChars(load.CourseOrder, lesson);
    const Text digits = U"0123456789";
    struct Row {
        SendingExercise exercise;
        bool learnedOnly;
        Text allowed; // every character drawn is one of these; empty for any
        bool digit;   // each target has a digit
    };
    const Row rows[] = {
        {SendingExercise::EchoCharacter, true, learned, false},
        {SendingExercise::EchoWord, true, learned, false},
        {SendingExercise::EchoCallsign, false, U"", true},
        {SendingExercise::EchoLesson, false, host.state.LessonChars, false},
        {SendingExercise::Lesson, true, host.state.LessonChars, false}, // the limit is the lesson itself
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(SendingExerciseRowOf(row.exercise).Name);
        Choose(row.exercise);
        Panel().SendingLearnedCB->setChecked(row.learnedOnly);
        std::set<Text> drawn;
        for (int i = 0; i < 6; ++i) {
            Panel().SendingNextBtn->click();
            const Text asked = SendingExerciseRowOf(row.exercise).Plays ? HeardTarget() : Asked();
            ASSERT_FALSE(asked.empty()) << window->Told().toStdString();
            if (!row.allowed.empty()) {
                EXPECT_EQ(asked.find_first_not_of(row.allowed), Text::npos) << Utf8Encode(asked);
            }
            if (row.digit) {
                EXPECT_NE(asked.find_first_of(digits), Text::npos) << Utf8Encode(asked);
            }
            drawn.insert(asked);
        }
        EXPECT_GT(drawn.size(), 1u) << "drawn anew each time";
    }
}

// The echo sounds under the learner's band conditions, and the channel is left as it was after it.
TEST_F(SendingExerciseTest, TheEchoSoundsUnderTheLearnersBandAndLeavesTheChannelAsItWas) {
    host.band.On = true;
    host.band.SnrDb = 3;
    Choose(SendingExercise::EchoWord);
    Panel().SendingNextBtn->click();
    EXPECT_TRUE(channel->Band().On);
    EXPECT_EQ(channel->Band().SnrDb, 3);
    EXPECT_NEAR(channel->Wanted().PitchHz, KeyedToneSettings{}.PitchHz, 1e-9);
    HeardTarget();
    EXPECT_FALSE(channel->Band().On) << "the channel's own conditions again";
    EXPECT_FALSE(channel->SoundingNow());
}

// A channel that cannot play: the learner reads why, and the target is shown even by ear.
TEST_F(SendingExerciseTest, ATargetThatCannotBePlayedIsShownWithTheReason) {
    Choose(SendingExercise::EchoWord);
    Panel().SendingByEarCB->setChecked(true);
    channel->FailNext(MemoryAudioDevice::Call::Open, WAVE_NODRIVER);
    Panel().SendingNextBtn->click();
    const Text asked = Asked();
    ASSERT_FALSE(asked.empty()) << Panel().SendingAskedLb->text().toStdString();
    EXPECT_EQ(window->Told().toStdString(),
              channel->ErrorText(WAVE_NODRIVER) + " " + Panel().SendingAskedLb->text().toStdString());
    EXPECT_TRUE(Panel().SendingByEarCB->isChecked()) << "the learner's choice stays";
    Send(asked, clock.GetTickCount() + 100);
    At(clock.GetTickCount() + SendingWindow::SendingEndPauseMs + 100);
    EXPECT_EQ(Result().rfind("Right: ", 0), 0u) << Result();
}

// By ear, the word is not on the screen until it has been answered.
TEST_F(SendingExerciseTest, ByEarTheTargetIsShownOnlyWithTheResults) {
    Choose(SendingExercise::EchoCharacter);
    Panel().SendingByEarCB->setChecked(true);
    Panel().SendingNextBtn->click();
    EXPECT_EQ(Panel().SendingAskedLb->text().toStdString(), "Listen…");
    EXPECT_TRUE(HeardTarget().empty());
    EXPECT_EQ(Panel().SendingAskedLb->text().toStdString(), "Send back what you heard");
    // F6 plays it again.
    Panel().SendingRepeatBtn->click();
    ASSERT_EQ(channel->History().size(), 2u);
    EXPECT_TRUE(channel->History()[0].Data == channel->History()[1].Data);
    At(channel->History().back().EndTick() + 5);
    Send(U"k", clock.GetTickCount() + 100);
    At(clock.GetTickCount() + SendingWindow::SendingEndPauseMs + 100);
    const Text asked = Asked();
    ASSERT_EQ(asked.size(), 1u) << "shown with the results: " << Panel().SendingAskedLb->text().toStdString()
                                << " / " << window->SendingText->toPlainText().toStdString() << " / "
                                << Result();
    EXPECT_EQ(Kept().back().Asked, asked);
    EXPECT_EQ(Kept().back().Exercise, "echo-character");

    // The exercise and "By ear" are the learner's: a new window starts with them.
    const UserSettings saved = ReadUserSettings(dir.path() / UserSettingsFileName);
    EXPECT_EQ(saved.Values.at("sending-exercise"), "echo-character");
    EXPECT_EQ(saved.Values.at("sending-by-ear"), "1");
    window = std::make_unique<SendingWindow>(clock, tables, AccessibleTexts{}, dir.path(), nullptr);
    window->UseExercises(host);
    EXPECT_EQ(Panel().Exercise(), SendingExercise::EchoCharacter);
    EXPECT_TRUE(Panel().SendingByEarCB->isChecked());
}

// The lesson's characters: shown, not played, every group of them alone, scored per character.
TEST_F(SendingExerciseTest, SendingTheLessonDrawsOnlyItsCharactersAndScoresEach) {
    Choose(SendingExercise::Lesson);
    Text seen;
    for (int i = 0; i < 4; ++i) {
        Panel().SendingNextBtn->click();
        const Text asked = Asked();
        ASSERT_EQ(asked.size(), static_cast<std::size_t>(LessonGroupLength));
        EXPECT_EQ(asked.find_first_not_of(U"kmur"), Text::npos) << Utf8Encode(asked);
        seen += asked;
    }
    EXPECT_TRUE(channel->History().empty()) << "nothing is played";
    for (char32_t c : std::u32string_view(U"kmur"))
        EXPECT_NE(seen.find(c), Text::npos) << "every character comes in turn";

    const Text asked = Asked();
    Text sent = asked;
    sent[1] = sent[1] == U'k' ? U'm' : U'k';
    Send(sent, clock.GetTickCount() + 100);
    At(clock.GetTickCount() + SendingWindow::SendingEndPauseMs + 100);
    EXPECT_NE(Result().find("4 of 5 characters right"), std::string::npos) << Result();
    const std::vector<SendingEntry> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Exercise, "lesson");
    EXPECT_EQ(kept[0].Asked, asked);
    EXPECT_EQ(kept[0].RightCount, 4);
    EXPECT_EQ(kept[0].WrongCount, 1);
    EXPECT_EQ(kept[0].Score, 80);
}

// While a run of the main window plays, nothing else goes on the channel; free keying is kept as
// before, with nothing asked.
TEST_F(SendingExerciseTest, ABusyChannelIsSaidAndFreeKeyingAsksNothing) {
    host.channelFree = false;
    Choose(SendingExercise::EchoWord);
    Panel().SendingNextBtn->click();
    EXPECT_TRUE(channel->History().empty());
    EXPECT_EQ(window->Told().toStdString(), Say(ProgramText::SendingChannelBusy));

    Choose(SendingExercise::Free);
    EXPECT_FALSE(Panel().SendingNextBtn->isEnabled());
    Send(U"cq", clock.GetTickCount() + 100);
    At(clock.GetTickCount() + SendingWindow::SendingEndPauseMs + 100);
    const std::vector<SendingEntry> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Exercise, "free");
    EXPECT_EQ(kept[0].Asked, U"");
    EXPECT_TRUE(host.voice.said.empty());
}

// The fist's sentences are told once for a sending: in free keying when the learner stops, in an
// exercise with the results (not also when the learner stops before them).
TEST_F(SendingExerciseTest, TheFistIsToldOnceForEachSending) {
    for (const SendingExercise exercise : {SendingExercise::Free, SendingExercise::EchoWord}) {
        SCOPED_TRACE(SendingExerciseRowOf(exercise).Name);
        Choose(exercise);
        Text sent = U"paris";
        if (exercise != SendingExercise::Free) {
            Panel().SendingNextBtn->click();
            sent = HeardTarget();
            ASSERT_FALSE(sent.empty());
        }
        ToldTexts told(window.get());
        const double end = Send(sent, clock.GetTickCount() + 100);
        At(end + 1000); // stopped: nothing more is due, the sending not yet over
        At(end + SendingWindow::SendingEndPauseMs + 100);
        const QString fist = window->SendingFistLb->text().section('\n', 0, 0);
        ASSERT_FALSE(fist.isEmpty());
        EXPECT_EQ(told.Holding(fist), 1) << told.texts.join(" | ").toStdString();
        window->SendingNewBtn->click();
    }
}

// In free keying nothing is asked and nothing stands above the keying area for it; in an exercise
// the room for what is asked is kept from the start, so the window does not move as targets come,
// are played and judged.
TEST_F(SendingExerciseTest, WhatIsAskedTakesRoomOnlyInAnExercise) {
    const auto padTop = [this] { return window->SendingPad->mapTo(window.get(), QPoint(0, 0)).y(); };
    QApplication::processEvents();
    EXPECT_FALSE(Panel().SendingAskedLb->isVisible());
    EXPECT_EQ(Panel().height(), Panel().SendingByEarCB->geometry().bottom() + 1)
        << "the panel ends with its choices";
    const int freeTop = padTop();

    Choose(SendingExercise::EchoWord);
    QApplication::processEvents();
    ASSERT_TRUE(Panel().SendingAskedLb->isVisible());
    EXPECT_GT(padTop(), freeTop);
    const int top = padTop();
    const QSize size = window->size();
    const auto unmoved = [&](const char *when) {
        QApplication::processEvents();
        EXPECT_EQ(padTop(), top) << when;
        EXPECT_EQ(window->size(), size) << when;
    };
    Panel().SendingNextBtn->click();
    unmoved("while it plays");
    const Text asked = HeardTarget();
    unmoved("asked");
    const double end = Send(asked, clock.GetTickCount() + 100);
    At(end + SendingWindow::SendingEndPauseMs + 100);
    ASSERT_FALSE(Result().empty());
    unmoved("judged");
    Panel().SendingByEarCB->setChecked(true);
    Panel().SendingNextBtn->click();
    unmoved("played by ear");
}

} // namespace
} // namespace zorv

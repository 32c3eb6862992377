// SPDX-License-Identifier: GPL-3.0-or-later
// The practice window opened from the main window, on its virtual clock and in-memory device, its
// attempts in the real answer record.
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QStyle>
#include <QTest>
#include <QTextLayout>

#include "content/program_texts.h"
#include "content/recording_name.h"
#include "content/user_settings.h"
#include "record/record_store.h"
#include "run_fixture.h"
#include "shell/announcer.h"
#include "shell/qt_text.h"
#include "signal/wav_file.h"
#include "training/answers.h"
#include "training/practice_callsigns.h"
#include "training/practice_chars.h"
#include "training/practice_sound.h"
#include "training/speech.h"

namespace zorv {
namespace {

class PracticeTest : public test::RunFixture {
  protected:
    static constexpr int International = 1;

    TPracticeForm &Open(PracticeMode mode, int lesson = 1,
                        const std::filesystem::path &content = ZORV_BINARY_DIR "/data",
                        const std::string &preferences = {}) {
        Start(lesson, 1, 60, 10, content, International);
        if (!preferences.empty())
            dir.write("config/" + std::string(UserSettingsFileName), preferences);
        S().MaxLesson = static_cast<uint8_t>(lesson);
        form->OpenPractice(mode);
        TPracticeForm *p = form->Practice();
        EXPECT_TRUE(p && p->isVisible());
        return *p;
    }

    // Plays the item to its end as heard.
    void PlayOut(TPracticeForm &p) {
        for (int t = 0; t < 60000 && !p.HeardEnd(); ++t)
            clock->Advance(1);
        ASSERT_TRUE(p.HeardEnd()) << "the item's sound never ended";
    }

    void Type(TPracticeForm &p, const QString &text) {
        QTest::keyClicks(p.AnswerEdit, text);
        QTest::keyClick(p.AnswerEdit, Qt::Key_Return);
    }

    AlphabetTables Tables() { return {S().Alphabet, S().MorseCodes}; }

    // A key pressed in the answer line, stamped `stampMs` after the first one.
    void Press(TPracticeForm &p, const QString &text, uint32_t atTick) {
        QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, text);
        event.setTimestamp(1'000'000 + atTick);
        QApplication::sendEvent(p.AnswerEdit, &event);
    }
    void AdvanceTo(double tick) {
        const auto to = static_cast<uint32_t>(std::ceil(tick));
        if (to > clock->GetTickCount())
            clock->Advance(to - clock->GetTickCount());
    }
    // The course's recording of an item as the practice window plays it.
    static std::vector<uint8_t> Recording(const Text &item) {
        RecordingRead read = ReadRecording(ZORV_BINARY_DIR "/data/en/" + RecordingFileName(item), 60);
        EXPECT_TRUE(read.Ok()) << read.Error;
        return RecordingSound(read.Info.Format, read.Data).Pcm;
    }
    // Instant recognition with the answer said after 700 ms.
    TPracticeForm &OpenSpoken(const std::filesystem::path &content = ZORV_BINARY_DIR "/data") {
        TPracticeForm &p = Open(PracticeMode::Instant, 1, content);
        form->Access().SetVoiceFactory([this]() -> std::unique_ptr<Speech> {
            ++voicesMade;
            return nullptr;
        });
        p.SpeakBox->setChecked(true);
        p.SilenceSpin->setValue(700);
        Click(p.StartBtn);
        EXPECT_TRUE(p.Session());
        return p;
    }
    int voicesMade = 0;
    // Each buffer starts once the one before has ended: nothing sounds over anything.
    void ExpectNoOverlap() {
        const auto &h = audio->History();
        for (std::size_t i = 1; i < h.size(); ++i)
            EXPECT_GE(h[i].StartTick, h[i - 1].EndTick() - 1e-6) << "buffer " << i;
    }

    std::vector<PracticeAttemptEntry> Attempts() {
        if (form->Record())
            form->Record()->WaitIdle();
        RecordOpen open = RecordStore::OpenForReading(RecordFile());
        std::vector<PracticeAttemptEntry> attempts;
        if (!open.Store)
            return attempts;
        for (const RecordEntry &entry : open.Store->ReadAll())
            if (const auto *a = std::get_if<PracticeAttemptEntry>(&entry))
                attempts.push_back(*a);
        return attempts;
    }
};

// Five calls, three right and two wrong: the speed moves by 2 wpm each way, each call scores 2 ×
// length × cpm less a character's share per mistake, each sounds at its speed, and the record
// keeps the attempt, cut short, call by call.
TEST_F(PracticeTest, ACallsignAttemptOfFiveCallsGivesTheSpeedsScoresAndRecordRows) {
    TPracticeForm &p = Open(PracticeMode::Callsigns);
    p.SpeedSpin->setValue(20);
    p.EffectiveSpin->setValue(20);
    p.FixedBox->setChecked(false);
    Click(p.StartBtn);
    ASSERT_TRUE(p.Session());
    const PracticeAlphabet alphabet = MakePracticeAlphabet(Tables(), false);
    struct Step {
        bool right;
        int wpm, after;
    } steps[] = {{true, 20, 22}, {true, 22, 24}, {false, 24, 22}, {true, 22, 24}, {false, 24, 22}};
    int total = 0, row = 0;
    std::vector<Text> sent;
    for (const Step &s : steps) {
        SCOPED_TRACE(row);
        const Text call = p.Session()->Current();
        sent.push_back(call);
        ASSERT_EQ(p.Session()->CurrentWpm(), s.wpm);
        // The call sounds as the keyed tone at its speed, in 16-bit samples.
        const MemoryAudioDevice::Played &played = audio->History().back();
        EXPECT_EQ(played.Format.BitsPerSample, 16);
        KeyedToneSettings tone;
        tone.Peak = 0.5;
        EXPECT_TRUE(played.Data == RenderPracticeSound(call, {double(s.wpm), double(s.wpm), 0}, Tables(), tone).Pcm);
        PlayOut(p);
        Text typed = call;
        if (!s.right)
            typed.back() = typed.back() == U'e' ? U't' : U'e';
        Type(p, ToQString(DisplayCase(typed, alphabet)));
        const int length = static_cast<int>(call.size());
        const int points = 2 * (length - (s.right ? 0 : 1)) * 5 * s.wpm;
        total += points;
        ASSERT_EQ(p.ResultsTable->rowCount(), row + 1);
        EXPECT_EQ(p.ResultsTable->item(row, 0)->text(), ToQString(DisplayCase(call, alphabet)));
        EXPECT_EQ(p.ResultsTable->item(row, 1)->text(), ToQString(DisplayCase(typed, alphabet)));
        EXPECT_EQ(p.ResultsTable->item(row, 2)->text().contains(QChar(0x2192)), !s.right);
        EXPECT_EQ(p.ResultsTable->item(row, 3)->text(), QString::number(s.wpm));
        EXPECT_EQ(p.ResultsTable->item(row, 4)->text(), QString::number(points));
        EXPECT_EQ(p.Session()->CurrentWpm(), s.after);
        ++row;
    }
    EXPECT_EQ(p.ScoreLabel->text(), QString::fromStdString(Say(ProgramText::PracticeTotal, {std::to_string(total), "-"})));
    Click(p.StartBtn); // Stop: the attempt is kept as cut short
    EXPECT_FALSE(p.Session());

    std::vector<PracticeAttemptEntry> attempts = Attempts();
    ASSERT_EQ(attempts.size(), 1u);
    const PracticeAttemptEntry &a = attempts[0];
    EXPECT_EQ(a.Course, "international");
    EXPECT_EQ(a.Mode, "callsigns");
    EXPECT_FALSE(a.Finished);
    EXPECT_EQ(a.Score, total);
    ASSERT_EQ(a.Items.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(a.Items[i].Sent, sent[i]);
        EXPECT_EQ(a.Items[i].Wpm, steps[i].wpm);
        EXPECT_EQ(a.Items[i].Errors, steps[i].right ? 0 : 1);
        EXPECT_GE(a.Items[i].ReactionMs, 0);
    }
    EXPECT_EQ(a.ErrorsPerChar.size() > 0, true);
    // The settings are the learner's, kept beside the other choices.
    p.reject();
    const UserSettings kept = ReadUserSettings(dir / "config" / UserSettingsFileName);
    EXPECT_EQ(kept.Values.at("practice-mode"), "callsigns");
    EXPECT_EQ(kept.Number("practice-wpm", 0), 20);
}

TEST_F(PracticeTest, AFinishedAttemptIsTheBestAndAHalfOneNever) {
    TPracticeForm &p = Open(PracticeMode::Qtc);
    Click(p.StartBtn);
    for (int line = 0; line < 10; ++line) {
        ASSERT_TRUE(p.Session());
        PlayOut(p);
        Type(p, ToQString(p.Session()->Current()));
    }
    EXPECT_FALSE(p.Session());
    ASSERT_EQ(Attempts().size(), 1u);
    EXPECT_TRUE(Attempts()[0].Finished);
    EXPECT_EQ(Attempts()[0].Score, 30);
    // The best comes from the record when the mode is shown again.
    p.SetMode(PracticeMode::Words);
    p.SetMode(PracticeMode::Qtc);
    EXPECT_EQ(p.ScoreLabel->text(), QString::fromStdString(Say(ProgramText::PracticeTotal, {"0", "30"})));
    // An attempt closed after one line is kept, cut short, and is no best.
    Click(p.StartBtn);
    PlayOut(p);
    Type(p, "0000 x 1");
    p.reject();
    ASSERT_EQ(Attempts().size(), 2u);
    EXPECT_FALSE(Attempts()[1].Finished);
    EXPECT_EQ(Attempts()[1].Items.size(), 1u);
    EXPECT_EQ(form->Records().BestPracticeScore("qtc"), 30);
}

// A QSO's over is long: its row in the results table grows to show what was sent, typed and
// their difference whole, in lines, not cut short.
TEST_F(PracticeTest, ALongOverShowsWholeInTheResultsTable) {
    TPracticeForm &p = Open(PracticeMode::Qso);
    Click(p.StartBtn);
    QString over;
    while (p.Session() && over.size() <= 60) { // the call comes first, the long overs after it
        over = ToQString(p.Session()->Current());
        Type(p, over.size() > 60 ? over.left(over.size() - 3) : over);
    }
    ASSERT_GT(over.size(), 60) << over.toStdString();
    const int row = p.ResultsTable->rowCount() - 1;
    QCoreApplication::processEvents();
    for (int column = 0; column < 3; ++column) {
        const QTableWidgetItem *cell = p.ResultsTable->item(row, column);
        // Laid out as the table's cells lay out their text: wrapped at the cell's width less the
        // style's margins, at a word where one fits, else anywhere.
        const int margin = p.ResultsTable->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
        QTextLayout layout(cell->text(), p.ResultsTable->font());
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrap);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++lines)
            line.setLineWidth(p.ResultsTable->columnWidth(column) - 2 * margin);
        layout.endLayout();
        EXPECT_GE(p.ResultsTable->rowHeight(row), lines * p.ResultsTable->fontMetrics().lineSpacing())
            << lines << " lines of " << cell->text().toStdString();
    }
}

// An over longer than one buffer the sound device takes (60 s) plays whole: in pieces within the
// device's limit, each starting where the one before ends, the over heard to its end with the
// last one, and no "not enough memory" note.
TEST_F(PracticeTest, AnOverLongerThanABufferPlaysWholeInPieces) {
    TPracticeForm &p = Open(PracticeMode::Qso);
    p.FixedBox->setChecked(true);
    p.SpeedSpin->setValue(10);
    p.EffectiveSpin->setValue(10);
    Click(p.StartBtn);
    const uint64_t most = uint64_t{MaxBufferMs} * PracticeRate / 1000;
    const auto soundOf = [&](const Text &text) {
        const double wpm = p.Session()->CurrentWpm();
        return RenderPracticeSound(text, {wpm, wpm, 0}, Tables(), {600, 5, PracticeTonePeak});
    };
    std::size_t first = 0; // the current item's first buffer
    while (p.Session() && !p.Session()->Done() && soundOf(p.Session()->Current()).Frames <= most) {
        first = audio->History().size();
        Type(p, ToQString(p.Session()->Current()));
    }
    ASSERT_TRUE(p.Session() && !p.Session()->Done()) << "an over of more than a minute";
    EXPECT_EQ(p.Session()->CurrentWpm(), 10);
    const Text over = p.Session()->Current();
    const auto &h = audio->History();
    ASSERT_GE(h.size(), first + 2) << "a long over comes in pieces";
    std::vector<uint8_t> whole;
    for (std::size_t i = first; i < h.size(); ++i) {
        EXPECT_LE(h[i].Data.size() / 2, most) << "piece " << i - first << " within the device's limit";
        if (i > first) {
            EXPECT_NEAR(h[i].StartTick, h[i - 1].EndTick(), 1e-6) << "piece " << i - first << " follows on";
        }
        whole.insert(whole.end(), h[i].Data.begin(), h[i].Data.end());
    }
    EXPECT_GT(whole.size() / 2, most) << "the over lasts longer than one buffer: " << ToQString(over).toStdString();
    EXPECT_TRUE(p.NoteLabel->text().isEmpty()) << p.NoteLabel->text().toStdString();
    const double end = h.back().EndTick();
    while (!p.HeardEnd() && clock->GetTickCount() < end + 1000)
        clock->Advance(10);
    EXPECT_TRUE(p.HeardEnd()) << "the over ends with its last piece";
    EXPECT_GE(clock->GetTickCount(), end - 1000) << "not with an earlier one";
}

// "Only the characters learned so far" at lesson 2: words of lesson 1 and 2 characters only, and no
// callsign without a digit learned, said in the course's language.
TEST_F(PracticeTest, LimitedToLessonTwoDrawsOnlyItsCharacters) {
    TPracticeForm &p = Open(PracticeMode::Words, 2);
    p.LearnedBox->setChecked(true);
    Click(p.StartBtn);
    ASSERT_TRUE(p.Session());
    const Text learned = LearnedChars(S().CharOrder, 2);
    ASSERT_EQ(learned.size(), 8u);
    for (int i = 0; i < 10; ++i) {
        const Text word = p.Session()->Current();
        EXPECT_TRUE(AllIn(word, learned));
        PlayOut(p);
        Type(p, ToQString(word));
    }
    Click(p.StartBtn);
    p.SetMode(PracticeMode::Callsigns);
    Click(p.StartBtn);
    EXPECT_FALSE(p.Session());
    EXPECT_EQ(p.NoteLabel->text(), QString::fromStdString(Say(ProgramText::PracticeNoDigit)));
}

// Instant recognition: the reaction counts from the end of the last element as heard to the key's
// own time stamp, so a window held up before it handles the key adds nothing.
TEST_F(PracticeTest, InstantRecognitionCountsTheReactionFromTheEndAsHeard) {
    TPracticeForm &p = Open(PracticeMode::Instant);
    Click(p.StartBtn);
    ASSERT_TRUE(p.Session());
    auto press = [&](const QString &text, ulong stamp) {
        QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, text);
        event.setTimestamp(stamp);
        QApplication::sendEvent(p.AnswerEdit, &event);
    };
    PlayOut(p);
    const double firstEnd = *p.HeardEnd();
    clock->Advance(static_cast<uint64_t>(std::ceil(firstEnd)) + 250 - clock->GetTickCount());
    const ulong stamp = 1'000'000;
    const uint32_t firstPress = clock->GetTickCount();
    press(ToQString(p.Session()->Current()), stamp); // handled at once
    ASSERT_EQ(p.Session()->Results().size(), 1u);
    EXPECT_NEAR(p.Session()->Results()[0].Item.ReactionMs, firstPress - firstEnd, 1);
    EXPECT_TRUE(p.Session()->Results()[0].Right);

    PlayOut(p);
    const double secondEnd = *p.HeardEnd();
    const double pressedAt = secondEnd + 300;
    // The window handles the key 600 ms after it was pressed.
    clock->Advance(static_cast<uint64_t>(std::ceil(pressedAt + 600)) - clock->GetTickCount());
    press("#", stamp + static_cast<ulong>(std::lround(pressedAt - firstPress)));
    ASSERT_EQ(p.Session()->Results().size(), 2u);
    EXPECT_NEAR(p.Session()->Results()[1].Item.ReactionMs, 300, 1);
    EXPECT_FALSE(p.Session()->Results()[1].Right);
}

// The learner sees each reaction as it goes: in its own column, counted in the statistics'
// buckets on the score line and at the end, and told with the answer. A key during the sound has
// none; a window held up before it handles a key shows the reaction as the key's stamp has it.
TEST_F(PracticeTest, InstantRecognitionShowsEachReactionAndTheirBuckets) {
    TPracticeForm &p = Open(PracticeMode::Instant);
    Click(p.StartBtn);
    ASSERT_TRUE(p.Session());
    EXPECT_FALSE(p.ResultsTable->isColumnHidden(5));
    EXPECT_EQ(p.ResultsTable->horizontalHeaderItem(5)->text(), QString::fromStdString(Say(ProgramText::PracticeReaction)));
    // The announcer has no meta-object of its own: findChild would take any widget for it.
    Announcer *announcer = nullptr;
    for (QWidget *w : p.findChildren<QWidget *>())
        if (auto *a = dynamic_cast<Announcer *>(w))
            announcer = a;
    ASSERT_TRUE(announcer);
    // During the sound: no reaction.
    clock->Advance(5);
    ASSERT_FALSE(p.HeardEnd());
    const uint32_t first = clock->GetTickCount();
    Press(p, ToQString(p.Session()->Current()), 0);
    // 250 ms after the end as heard, handled at once; 500 ms and 1200 ms after it, each handled
    // 2 s late.
    struct Late {
        int ReactionMs, HeldMs;
    };
    for (Late key : {Late{250, 0}, Late{500, 2000}, Late{1200, 2000}}) {
        PlayOut(p);
        const double pressedAt = *p.HeardEnd() + key.ReactionMs;
        AdvanceTo(pressedAt + key.HeldMs);
        Press(p, ToQString(p.Session()->Current()), static_cast<uint32_t>(std::lround(pressedAt)) - first);
    }
    ASSERT_EQ(p.ResultsTable->rowCount(), 4);
    const QString shown[] = {QString(u'\u2013'), "250", "500", "1200"};
    for (int row = 0; row < 4; ++row)
        EXPECT_NEAR(p.ResultsTable->item(row, 5)->text().toInt(), shown[row].toInt(), 1) << "row " << row;
    EXPECT_EQ(p.ResultsTable->item(0, 5)->text(), shown[0]);
    const QString buckets = QString::fromStdString(Say(ProgramText::PracticeReactions, {"300", "1", "800", "1", "1"}));
    EXPECT_TRUE(p.ScoreLabel->text().endsWith(buckets)) << p.ScoreLabel->text().toStdString();
    const AccessibleTexts &access = S().Access;
    auto cell = [&p](int row, int column) {
        const QList<uint> ucs4 = p.ResultsTable->item(row, column)->text().toUcs4();
        return Text(ucs4.begin(), ucs4.end());
    };
    EXPECT_EQ(announcer->Said(), ToQString(Fill(access[AccessKey::PracticeSaidReaction],
                                                Fill(access[AccessKey::PracticeSaidRight], cell(3, 0)), cell(3, 5))));
    Click(p.StartBtn);
    EXPECT_TRUE(p.ProgressLabel->text().endsWith(buckets)) << p.ProgressLabel->text().toStdString();
    EXPECT_EQ(announcer->Said(), p.ProgressLabel->text());
    // The words have no reaction to show.
    p.SetMode(PracticeMode::Words);
    EXPECT_TRUE(p.ResultsTable->isColumnHidden(5));
    Click(p.StartBtn);
    PlayOut(p);
    Type(p, ToQString(p.Session()->Current()));
    EXPECT_TRUE(p.ResultsTable->isColumnHidden(5));
    EXPECT_EQ(p.ScoreLabel->text(),
              QString::fromStdString(Say(ProgramText::PracticeTotal, {std::to_string(p.Session()->Score()), "-"})));
    EXPECT_EQ(announcer->Said(), ToQString(Fill(access[AccessKey::PracticeSaidRight], cell(0, 0))));
}

// The items sound under the learner's band conditions, the keyed tone as the wanted signal; once
// the window closes, the channel's own conditions are back on the device.
TEST_F(PracticeTest, TheItemsSoundUnderTheBandConditionsAndTheChannelGetsItsOwnBack) {
    class BandDevice : public MemoryAudioDevice {
      public:
        using MemoryAudioDevice::MemoryAudioDevice;
        void SetBandConditions(const BandConditions &conditions, const WantedSignal &wanted) override {
            band = conditions;
            signal = wanted;
        }
        BandConditions band;
        WantedSignal signal;
    };
    Start(1, 1, 60, 10, ZORV_BINARY_DIR "/data", International);
    auto device = std::make_unique<BandDevice>(clock->Scheduler(), LatencyMs);
    BandDevice *band = device.get();
    audio = band;
    SetAudioDevice(std::move(device));
    BandConditions air;
    air.On = true;
    air.SnrDb = 3;
    R().SetBandConditions(air);
    form->OpenPractice(PracticeMode::Words);
    TPracticeForm &p = *form->Practice();
    Click(p.StartBtn);
    ASSERT_EQ(audio->History().size(), 1u);
    EXPECT_TRUE(band->band.On);
    EXPECT_EQ(band->band.SnrDb, 3);
    EXPECT_NEAR(band->signal.KeyDownRms, 0.5 / std::sqrt(2.0), 1e-9);
    p.reject();
    EXPECT_FALSE(band->band.On);
}

// A file the learner opens that cannot be used says why in the course's language, and the window
// goes on with what it had.
TEST_F(PracticeTest, ABadFileIsToldAndTheWindowStaysUsable) {
    TPracticeForm &p = Open(PracticeMode::Callsigns);
    dir.write("empty.txt", "");
    dir.write("latin1.txt", "DL1ABC\nK\xC4\n");
    dir.write("nothing.txt", "### ###\n\xD0\x96\xD0\x96\n");
    std::string huge;
    while (huge.size() < 3 * 1024 * 1024)
        huge += "DL1ABC G3XYZ\n";
    dir.write("huge.txt", huge);
    struct Case {
        const char *file;
        bool usable;
        std::string note;
    } cases[] = {
        {"empty.txt", false, Say(ProgramText::PracticeFileEmpty, {"empty.txt"})},
        {"latin1.txt", false, Say(ProgramText::PracticeFileNotUtf8, {"latin1.txt", "8"})},
        {"nothing.txt", false, Say(ProgramText::PracticeNothingUsable, {"nothing.txt"})},
        {"missing.txt", false, Say(ProgramText::PracticeFileUnreadable, {"missing.txt", SystemErrorText(ENOENT)})},
        {"huge.txt", true, Say(ProgramText::PracticeFileCut, {"huge.txt", "2"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(p.OpenFile(dir / c.file), c.usable);
        EXPECT_EQ(p.NoteLabel->text().toStdString(), c.note);
    }
    Click(p.StartBtn);
    ASSERT_TRUE(p.Session());
    const Text call = p.Session()->Current();
    EXPECT_TRUE(call == U"dl1abc" || call == U"g3xyz");
    // Enter on an empty line costs no call.
    QTest::keyClick(p.AnswerEdit, Qt::Key_Return);
    EXPECT_EQ(p.Session()->ItemNo(), 1);
}

// With nobody answering, the course's recording of the character is placed on the device the
// silence after the end as heard, the item counts as missed, and the next one follows half a
// second after the recording.
TEST_F(PracticeTest, TheRecordingSaysTheAnswerAfterTheSilenceAndTheNextItemFollowsIt) {
    TPracticeForm &p = OpenSpoken();
    const Text first = p.Session()->Current();
    const auto &h = audio->History();
    ASSERT_EQ(h.size(), 2u); // the item and its answer, queued together
    EXPECT_TRUE(h[1].Data == Recording(first));
    EXPECT_EQ(h[1].Format.BitsPerSample, 16);
    PlayOut(p);
    EXPECT_NEAR(h[1].StartTick, *p.HeardEnd() + 700, 1e-6);
    // Nothing is answered: the recording plays out, and the item is missed.
    AdvanceTo(h[1].EndTick() + LatencyMs + 1);
    ASSERT_EQ(p.Session()->Results().size(), 1u);
    const PracticeResult &missed = p.Session()->Results()[0];
    EXPECT_FALSE(missed.Right);
    EXPECT_EQ(missed.Item.Copied, Text{});
    EXPECT_EQ(missed.Item.ReactionMs, -1);
    EXPECT_EQ(missed.Item.Score, 0);
    EXPECT_EQ(p.ResultsTable->rowCount(), 1);
    EXPECT_EQ(p.ResultsTable->item(0, 5)->text(), QString(u'\u2013'));
    ASSERT_EQ(h.size(), 4u);
    EXPECT_NEAR(h[2].StartTick, h[1].EndTick() + AfterSpokenAnswerMs, 1e-6);
    EXPECT_TRUE(h[3].Data == Recording(p.Session()->Current()));
    ExpectNoOverlap();
    EXPECT_EQ(voicesMade, 0) << "every character has its recording: no voice is needed";
    Click(p.StartBtn);
    std::vector<PracticeAttemptEntry> attempts = Attempts();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_NE(attempts[0].Settings.find("speak-answer=1;silence-ms=700"), std::string::npos);
    ASSERT_EQ(attempts[0].Items.size(), 1u);
    EXPECT_EQ(attempts[0].ErrorsPerChar, (std::vector<std::pair<char32_t, int>>{{first[0], 1}}));
}

// A key within the silence takes the recording back before it sounds; a key after it is late: kept
// with its reaction time, not counted as recognised, and the next item waits for the recording.
TEST_F(PracticeTest, AKeyWithinTheSilenceTakesTheAnswerBackAndOneAfterItIsLate) {
    TPracticeForm &p = OpenSpoken();
    const auto &h = audio->History();
    const Text first = p.Session()->Current();
    PlayOut(p);
    const uint32_t inTime = static_cast<uint32_t>(std::ceil(*p.HeardEnd() + 300));
    AdvanceTo(inTime);
    Press(p, ToQString(first), inTime);
    ASSERT_EQ(p.Session()->Results().size(), 1u);
    EXPECT_TRUE(p.Session()->Results()[0].Right);
    ASSERT_EQ(audio->WithdrawnBuffers().size(), 1u);
    EXPECT_TRUE(audio->WithdrawnBuffers()[0].Data == Recording(first));
    // The next item at once, with its own answer behind it.
    ASSERT_EQ(h.size(), 3u);
    EXPECT_NEAR(h[1].StartTick, inTime, 1e-6);

    const Text second = p.Session()->Current();
    PlayOut(p);
    const double answerAt = h[2].StartTick;
    const uint32_t late = static_cast<uint32_t>(std::ceil(answerAt + 100));
    AdvanceTo(late);
    Press(p, ToQString(second), late);
    ASSERT_EQ(p.Session()->Results().size(), 2u);
    const PracticeResult &r = p.Session()->Results()[1];
    EXPECT_FALSE(r.Right);
    EXPECT_EQ(r.Item.Score, 0);
    EXPECT_EQ(r.Item.Copied, second);
    EXPECT_NEAR(r.Item.ReactionMs, late - *p.HeardEnd(), 1);
    EXPECT_EQ(h.size(), 3u) << "the next item waits for the answer being said";
    AdvanceTo(h[2].EndTick() + LatencyMs + 1);
    ASSERT_EQ(h.size(), 5u);
    EXPECT_EQ(p.Session()->Results().size(), 2u) << "a late answer is no missed item as well";
    EXPECT_NEAR(h[3].StartTick, h[2].EndTick() + AfterSpokenAnswerMs, 1e-6);
    ExpectNoOverlap();
}

// A voice on the virtual clock: each text takes the time a voice would; notes what it was given
// and when.
class TimedVoice final : public Speech {
  public:
    struct Said {
        Text text;
        uint32_t from = 0, to = 0;
    };
    explicit TimedVoice(VirtualClock &clock) : clock_(clock) {}
    void Say(const Text &text) override {
        const uint32_t now = clock_.GetTickCount();
        said.push_back({text, now, 0});
        const std::size_t index = said.size() - 1;
        speaking_ = true;
        clock_.CallAt(now + static_cast<uint32_t>(SpokenMs(text.size())), [this, index] {
            if (index + 1 == said.size() && speaking_) {
                speaking_ = false;
                said.back().to = clock_.GetTickCount();
                Ended();
            }
        });
    }
    void Silence() override {
        if (std::exchange(speaking_, false)) {
            said.back().to = clock_.GetTickCount();
            Ended();
        }
    }
    std::vector<Said> said;

  private:
    VirtualClock &clock_;
    bool speaking_ = false;
};

// Where the course has no recording of a character that can be played (here each is damaged, which
// the note tells), the voice says it when the silence has passed, never over the item, and the
// next item follows the voice; a key within the silence leaves it unsaid.
TEST_F(PracticeTest, WithoutARecordingTheVoiceSaysTheAnswerAfterTheSilence) {
    std::filesystem::copy(ZORV_BINARY_DIR "/data", dir / "content", std::filesystem::copy_options::recursive);
    for (const auto &file : std::filesystem::directory_iterator(dir / "content" / "en"))
        std::filesystem::resize_file(file.path(), 20);
    Start(1, 1, 60, 10, dir / "content", International);
    auto owned = std::make_unique<TimedVoice>(*clock);
    TimedVoice &voice = *owned;
    form->Access().SetVoiceFactory([&owned] { return std::move(owned); });
    form->OpenPractice(PracticeMode::Instant);
    TPracticeForm &p = *form->Practice();
    p.SpeakBox->setChecked(true);
    p.SilenceSpin->setValue(700);
    Click(p.StartBtn);
    const auto &h = audio->History();
    ASSERT_EQ(h.size(), 1u);
    const Text first = p.Session()->Current();
    PlayOut(p);
    const double heard = *p.HeardEnd();
    AdvanceTo(heard + 699);
    EXPECT_TRUE(voice.said.empty());
    AdvanceTo(heard + 701);
    ASSERT_EQ(voice.said.size(), 1u);
    EXPECT_EQ(voice.said[0].text, DisplayCase(CorrectionText(first[0]), MakePracticeAlphabet(Tables(), false)));
    const std::string why = ReadRecording((dir / "content" / "en" / RecordingFileName(first)).string(), 60).Error;
    ASSERT_FALSE(why.empty());
    EXPECT_EQ(p.NoteLabel->text().toStdString(), Say(ProgramText::SoundFileCannotPlay, {RecordingFileName(first), why}));
    EXPECT_GE(voice.said[0].from, h[0].EndTick());
    EXPECT_EQ(h.size(), 1u) << "nothing sounds while the voice speaks";
    AdvanceTo(voice.said[0].from + SpokenMs(1) + 1);
    ASSERT_EQ(p.Session()->Results().size(), 1u);
    EXPECT_FALSE(p.Session()->Results()[0].Right);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_NEAR(h[1].StartTick, voice.said[0].to + AfterSpokenAnswerMs, 1e-6);

    PlayOut(p);
    const uint32_t inTime = static_cast<uint32_t>(std::ceil(*p.HeardEnd() + 200));
    AdvanceTo(inTime);
    Press(p, ToQString(p.Session()->Current()), inTime);
    EXPECT_EQ(p.Session()->Results().size(), 2u);
    EXPECT_TRUE(p.Session()->Results()[1].Right);
    // Past the moment its answer was due, up to the next item's.
    PlayOut(p);
    AdvanceTo(*p.HeardEnd() + 699);
    EXPECT_EQ(voice.said.size(), 1u) << "answered in time, nothing is said";
}

// The items per attempt are the learner's for each mode, within the mode's range, and kept with
// the spoken answer's choices.
TEST_F(PracticeTest, TheItemsPerAttemptAreKeptPerModeWithinTheirRange) {
    TPracticeForm &p = Open(PracticeMode::Words, 1, ZORV_BINARY_DIR "/data",
                            "practice-items-words=1000\npractice-items-qtc=7\npractice-speak-answer=1\n"
                            "practice-answer-silence-ms=1500\n");
    EXPECT_EQ(p.ItemsSpin->value(), 200);
    EXPECT_TRUE(p.ItemsSpin->isEnabled());
    EXPECT_FALSE(p.SpeakBox->isEnabled()) << "only instant recognition says its answers";
    EXPECT_TRUE(p.SpeakBox->isChecked());
    EXPECT_EQ(p.SilenceSpin->value(), 1500);
    struct Case {
        PracticeMode mode;
        int set, items;
    } cases[] = {
        {PracticeMode::Words, 3, 5}, {PracticeMode::Callsigns, 0, 50}, {PracticeMode::Callsigns, 12, 12},
        {PracticeMode::Qtc, 0, 7},   {PracticeMode::Instant, 20, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(PracticeModeRowOf(c.mode).Name);
        p.SetMode(c.mode);
        if (c.set > 0)
            p.ItemsSpin->setValue(c.set);
        Click(p.StartBtn);
        ASSERT_TRUE(p.Session());
        EXPECT_EQ(p.Session()->ItemCount(), c.items);
        EXPECT_FALSE(p.ItemsSpin->isEnabled()) << "not during an attempt";
        Click(p.StartBtn);
    }
    p.SetMode(PracticeMode::Qso);
    EXPECT_FALSE(p.ItemsSpin->isEnabled()) << "a contact is as long as it is";
    p.reject();
    const UserSettings kept = ReadUserSettings(dir / "config" / UserSettingsFileName);
    EXPECT_EQ(kept.Number("practice-items-words", 0), 5);
    EXPECT_EQ(kept.Number("practice-items-callsigns", 0), 12);
    EXPECT_EQ(kept.Number("practice-items-qtc", 0), 7);
    EXPECT_EQ(kept.Number("practice-items-instant", 0), 20);
    EXPECT_TRUE(kept.Flag("practice-speak-answer", false));
    EXPECT_EQ(kept.Number("practice-answer-silence-ms", 0), 1500);
}

} // namespace
} // namespace zorv

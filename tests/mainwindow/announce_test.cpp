// SPDX-License-Identifier: GPL-3.0-or-later
// The results of a run as a learner without sight meets them, through the real window on the
// virtual clock: each moment (an answer, the end of a drill, the end of a group run, "Weiter"
// earned) shows the status line's notification once, named with the text in the course's
// language (what Orca speaks of it is checked with Orca itself, tests/access/orca_lesson.py), and
// the voice of "Speak the results" says the same texts, never while a sound sounds.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "run_fixture.h"
#include "shell/announcer.h"
#include "shell/controls.h"
#include "shell/mbutton.h"
#include "shell/qt_text.h"
#include "training/accessible_names.h"
#include "training/speech.h"

namespace zorv {
namespace {

using test::RunFixture;
using K = AccessKey;

// Every accessibility event the toolkit raises, with the name of its object at that moment.
struct RaisedEvent {
    QObject *object = nullptr;
    QAccessible::Event type = QAccessible::NameChanged;
    QString name;
};
std::vector<RaisedEvent> raised;

void RecordEvent(QAccessibleEvent *event) {
    QAccessibleInterface *iface = event->accessibleInterface();
    raised.push_back({event->object(), event->type(), iface ? iface->text(QAccessible::Name) : QString()});
}

// A voice on the virtual clock: it takes the time a voice would for each text, and notes what it
// was given, when, and whether a sound sounded then; a sound handed to the channel cuts it off.
class RecordingVoice final : public Speech {
  public:
    struct Said {
        QString text;
        uint32_t from = 0, to = 0; // the ticks it was said between
        bool overSound = false;    // a sound sounded when it began
        bool cut = false;
    };
    RecordingVoice(VirtualClock &clock, const MemoryAudioDevice &audio) : clock_(clock), audio_(audio) {}

    void Say(const Text &text) override {
        const uint32_t now = clock_.GetTickCount();
        said.push_back({ToQString(text), now, now, audio_.SoundingNow(), false});
        const std::size_t index = said.size() - 1;
        clock_.CallAt(now + static_cast<uint32_t>(SpokenMs(text.size())), [this, index] {
            if (index + 1 == said.size() && speaking_)
                Finish(false);
        });
        speaking_ = true;
    }
    void Silence() override {
        if (speaking_)
            Finish(true);
    }
    std::vector<Said> said;

  private:
    void Finish(bool cut) {
        speaking_ = false;
        said.back().to = clock_.GetTickCount();
        said.back().cut = cut;
        Ended();
    }
    VirtualClock &clock_;
    const MemoryAudioDevice &audio_;
    bool speaking_ = false;
};

class AnnounceTest : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        raised.clear();
        QAccessible::installUpdateHandler(RecordEvent);
        // Events reach the handler only while accessibility is on, which a screen reader does
        // on a desktop; Qt's own tests of its events turn it on in the same way.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    }
    void TearDown() override {
        RunFixture::TearDown();
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
    }

    // The status line's showings since the last call: each is one text a screen reader speaks.
    std::vector<RaisedEvent> StatusEvents() {
        std::vector<RaisedEvent> events;
        for (const RaisedEvent &e : raised)
            if (e.object == form->Access().RunStatus && e.type == QAccessible::ObjectShow)
                events.push_back(e);
        raised.clear();
        return events;
    }
    // Exactly one showing of the status line, with the expected text as its name.
    void ExpectAnnounced(const Text &expected, const std::string &moment) {
        const std::vector<RaisedEvent> events = StatusEvents();
        ASSERT_EQ(events.size(), 1u) << moment;
        EXPECT_EQ(events[0].name, ToQString(expected)) << moment;
        EXPECT_EQ(form->Access().RunStatus->Said(), ToQString(expected)) << moment;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(form->Access().RunStatus)->role(),
                  QAccessible::Notification);
    }

    // Exercise 2: the answer button of the character asked, or another one.
    TMButton *AnswerButton(bool right) {
        const auto asked = static_cast<std::size_t>(Rs().Sequence.at(static_cast<std::size_t>(Rs().ItemPos)));
        return form->AnswerButtons[right ? asked : (asked == 1 ? 2 : 1)];
    }
    const AccessibleTexts &T() { return S().Access; }
    // The window started, the status line's own showing passed over.
    void StartWindow(int lesson, int exercise) {
        Start(lesson, exercise);
        StatusEvents();
    }
};

TEST_F(AnnounceTest, AnAnswerTheEndOfADrillAndWeiterEachShowTheNotificationOnceWithTheTextShown) {
    StartWindow(1, 2);
    form->MerkCheckBox->setChecked(false);
    // The course's language (Russian here), not the built-in English.
    ASSERT_NE(T()[K::SaidWrong], AccessibleTexts()[K::SaidWrong]);
    for (bool clean : {false, true}) {
        SCOPED_TRACE(clean ? "a run without mistakes" : "a run with a wrong first answer");
        PressStart();
        ASSERT_TRUE(AwaitAnswer());
        EXPECT_TRUE(StatusEvents().empty()) << "nothing is announced before the first answer";
        if (!clean) {
            Click(AnswerButton(false));
            // The right character, as the correction shows it.
            ExpectAnnounced(AnswerSaid(T(), false, form->TimePanel->text().toStdU32String()),
                            "a wrong answer");
            ASSERT_TRUE(AwaitAnswer());
            EXPECT_TRUE(StatusEvents().empty()) << "the correction announces nothing more";
        }
        while (Rs().ItemPos < Rs().ItemCount - 1) {
            Click(AnswerButton(true));
            ExpectAnnounced(T()[K::SaidRight], "a right answer");
            ASSERT_TRUE(AwaitAnswer());
        }
        Click(AnswerButton(true));
        ASSERT_TRUE(R().Idle());
        Text end = Joined(T()[K::SaidRight], DrillEndSaid(T(), clean ? 0 : 1));
        // "Weiter" earned, or why it stays locked: said, and shown on the result line with the
        // drill's word, clean or not.
        const Text weiter = clean ? WeiterSaid(T(), S().ButtonTexts[3])
                                  : WeiterLockedSaid(T(), WeiterLock::Mistakes, S().ButtonTexts[3], 1, 2);
        ExpectAnnounced(Joined(end, weiter), "the end of the drill");
        EXPECT_EQ(form->WeiterBtn->isEnabled(), clean);
        EXPECT_EQ(form->DrillEndLb->text(), ToQString(Joined(S().MessageTexts[clean ? 2 : 1], weiter)));
        EXPECT_TRUE(form->DrillEndLb->isVisible());
        EXPECT_EQ(messages.size(), 1u) << "the message of the mistakes, once";
    }
}

// A clean drill of an exercise behind the newest one reached: "Weiter" stays locked, and the
// result line and the status line say why; the next Start clears the line.
TEST_F(AnnounceTest, ACleanDrillBehindTheNewestExerciseSaysWhyWeiterStaysLocked) {
    StartWindow(1, 2);
    form->MerkCheckBox->setChecked(false);
    S().MaxLesson = 3;
    S().MaxExercise = 2;
    PressStart();
    while (AwaitAnswer())
        Click(AnswerButton(true));
    ASSERT_TRUE(R().Idle());
    const Text why = WeiterLockedSaid(T(), WeiterLock::NotNewest, S().ButtonTexts[3], 3, 2);
    ASSERT_FALSE(why.empty());
    EXPECT_FALSE(form->WeiterBtn->isEnabled());
    EXPECT_EQ(form->DrillEndLb->text(), ToQString(Joined(S().MessageTexts[2], why)));
    EXPECT_TRUE(form->Access().RunStatus->Said().endsWith(ToQString(why)));
    EXPECT_TRUE(messages.empty()) << "a clean drill opens no box";
    PressStart();
    EXPECT_TRUE(form->DrillEndLb->text().isEmpty());
}

TEST_F(AnnounceTest, TheEndOfAGroupRunShowsTheNotificationWithItsRealSpeedAndWeiterOnceMore) {
    StartWindow(1, 4);
    QDialog text; // the text window, open until the test closes it
    form->SetSecondaryWindows(&text, nullptr, nullptr);
    S().GroupCount = 5;
    S().FirstPass = false;
    PressStart();
    // The countdown's seconds are announced as they show; nothing while the groups sound.
    std::vector<QString> before;
    while (!text.isVisible() && clock->GetTickCount() - StartTick < 600000) {
        clock->Advance(1);
        if (!text.isVisible())
            for (const RaisedEvent &e : StatusEvents())
                before.push_back(e.name);
    }
    ASSERT_TRUE(text.isVisible());
    EXPECT_EQ(before, (std::vector<QString>{"5", "4", "3", "2", "1"}));
    ASSERT_GT(R().LastOutcome().RealSpeed, 0);
    ExpectAnnounced(GroupsEndSaid(T(), R().LastOutcome().RealSpeed, Engine().Speed), "the end of the group run");
    // The text window closes: "Weiter" is earned.
    text.accept();
    ASSERT_TRUE(form->WeiterBtn->isEnabled());
    ExpectAnnounced(WeiterSaid(T(), S().ButtonTexts[3]), "Weiter earned");
    form->SetSecondaryWindows(&memForm, nullptr, nullptr);
}

TEST_F(AnnounceTest, TheVoiceSaysWhatIsAnnouncedBetweenSoundsAndAKeyPlayedSilencesIt) {
    StartWindow(1, 2);
    form->MerkCheckBox->setChecked(true); // each replay of a correction has its recording after it
    auto owned = std::make_unique<RecordingVoice>(*clock, *audio);
    RecordingVoice &voice = *owned;
    form->Access().SetVoiceFactory([&owned] { return std::move(owned); });
    ASSERT_TRUE(form->Access().SpeakItem->isCheckable());
    form->Access().SpeakItem->setChecked(true);
    // Turned on, the voice says its item first, so the learner knows it speaks.
    ASSERT_EQ(voice.said.size(), 1u);
    EXPECT_EQ(voice.said[0].text, form->Access().SpeakItem->text());
    clock->RunUntilIdle(60000);

    PressStart();
    std::vector<QString> announced;
    auto note = [&] {
        for (const RaisedEvent &e : StatusEvents())
            announced.push_back(e.name);
    };
    ASSERT_TRUE(AwaitAnswer());
    Click(AnswerButton(false));
    note();
    while (AwaitAnswer()) {
        Click(AnswerButton(true));
        note();
    }
    clock->RunUntilIdle(60000);
    ASSERT_TRUE(R().Idle());
    ASSERT_GE(announced.size(), 3u);

    // The same texts, in the same order, each said through.
    const std::vector<RecordingVoice::Said> results(voice.said.begin() + 1, voice.said.end());
    std::vector<QString> said;
    for (const RecordingVoice::Said &s : results)
        said.push_back(s.text);
    EXPECT_EQ(said, announced);
    // None over a sound: no buffer sounds while a text is said.
    for (const RecordingVoice::Said &s : results) {
        EXPECT_FALSE(s.overSound) << s.text.toStdString();
        EXPECT_FALSE(s.cut) << s.text.toStdString();
        for (const MemoryAudioDevice::Played &p : audio->History())
            EXPECT_TRUE(p.EndTick() <= s.from || p.StartTick + LatencyMs >= s.to)
                << s.text.toStdString() << " said " << s.from << ".." << s.to << " over a sound at "
                << p.StartTick;
    }

    // A key played while the voice speaks cuts it off: the Morse is heard, not over the voice.
    form->Access().SpeakItem->setChecked(false);
    form->Access().SpeakItem->setChecked(true);
    clock->RunUntilIdle(60000);
    const std::size_t before = voice.said.size();
    PressStart();
    ASSERT_TRUE(AwaitAnswer());
    Click(AnswerButton(false));
    ASSERT_EQ(voice.said.size(), before + 1);
    R().StartBtnClick(); // stop
    Click(form->AnswerButtons[1]);
    EXPECT_TRUE(voice.said.back().cut);
    EXPECT_EQ(voice.said.back().to, clock->GetTickCount());

    // Turned off, the voice says nothing more; the status line still follows.
    form->Access().SpeakItem->setChecked(false);
    clock->RunUntilIdle(60000);
    PressStart();
    ASSERT_TRUE(AwaitAnswer());
    StatusEvents();
    Click(AnswerButton(true));
    EXPECT_EQ(StatusEvents().size(), 1u);
    EXPECT_EQ(voice.said.size(), before + 1);
}

} // namespace
} // namespace zorv

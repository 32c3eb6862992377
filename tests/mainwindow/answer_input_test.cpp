// SPDX-License-Identifier: GPL-3.0-or-later
// Answers through the real window on the virtual clock: physical keys (X keycodes) and clicks,
// the drills of exercises 2 and 3 to their end, the correction, "Repeat", free play and marking.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "content/key_maps.h"
#include "content/keyboards.h"
#include "run_fixture.h"
#include "training/accessible_names.h"
#include "shell/announcer.h"
#include "shell/controls.h"
#include "shell/qt_text.h"
#include "shell/mbutton.h"

namespace zorv {
namespace {

using test::RunFixture;

const auto Q = ToQString;

constexpr quint32 CapsLockBit = 0x2; // the X lock modifier
constexpr quint32 KeypadSeven = 79;
constexpr quint32 KeypadThree = 89;
constexpr quint32 KeypadZero = 90;

class AnswerTest : public RunFixture {
  protected:
    // A key event as the window system delivers it: the physical key and the text of the system
    // layout (US unless a test says otherwise), sent to the widget with the keyboard focus.
    void Key(QEvent::Type type, quint32 keycode, const QString &text, Qt::KeyboardModifiers mods = {},
             quint32 nativeMods = 0) {
        QKeyEvent event(type, 0, mods, keycode, 0, nativeMods, text);
        QWidget *target = QApplication::focusWidget();
        QApplication::sendEvent(target && target->window() == form.get() ? target : form.get(), &event);
    }
    void Press(quint32 keycode, const QString &text, Qt::KeyboardModifiers mods = {},
               quint32 nativeMods = 0) {
        Key(QEvent::KeyPress, keycode, text, mods, nativeMods);
    }
    void Release(quint32 keycode, const QString &text, Qt::KeyboardModifiers mods = {},
                 quint32 nativeMods = 0) {
        Key(QEvent::KeyRelease, keycode, text, mods, nativeMods);
    }
    void Type(quint32 keycode, const QString &text, Qt::KeyboardModifiers mods = {}, quint32 nativeMods = 0) {
        Press(keycode, text, mods, nativeMods);
        Release(keycode, text, mods, nativeMods);
    }
    // The physical key that gives c in the active layout, and what a US system layout delivers.
    struct PhysicalKey {
        quint32 keycode = 0;
        QString usText;
    };
    PhysicalKey KeyOf(char32_t c) const {
        for (quint32 k = 10; k <= 61; ++k) {
            auto mine = TranslateKey(form->Layouts().ActiveLayoutName(), k, {});
            if (mine && mine->character == c) {
                auto us = TranslateKey(LayoutIds[0], k, {});
                return {k, us ? QString::fromUcs4(&us->character, 1) : QString()};
            }
        }
        ADD_FAILURE() << "no key gives " << static_cast<uint32_t>(c);
        return {};
    }
    void TypeChar(char32_t c) {
        const PhysicalKey k = KeyOf(c);
        Type(k.keycode, k.usText);
    }

    // The character asked now: exercise 2 by answer button, exercise 3 by course position.
    char32_t Asked() {
        const int32_t e = Rs().Sequence.at(static_cast<std::size_t>(Rs().ItemPos));
        return S().ExerciseNo == 2 ? form->AnswerButtons[static_cast<std::size_t>(e)]->Char[0]
                                   : S().CharOrder[static_cast<std::size_t>(e - 1)];
    }
    // A character of the lesson other than the one asked.
    char32_t OtherThanAsked() {
        const Text &pool = S().ExerciseNo == 2 ? S().NewChars : S().LessonChars;
        return pool[0] == Asked() ? pool[1] : pool[0];
    }
    Text CodeOf(char32_t c) { return S().MorseCodes[static_cast<std::size_t>(Pos(c, S().Alphabet))]; }
    // A letter of the key rows that the lesson does not teach (its key is disabled).
    char32_t OutsideLesson() {
        for (char32_t c : JoinKeyRows(S().KeyRows))
            if (Pos(c, S().LessonChars) == 0 && !(c >= U'0' && c <= U'9'))
                return c;
        ADD_FAILURE() << "the lesson holds every key";
        return 0;
    }
    TMButton *KeyButtonOf(char32_t c) {
        for (TMButton *k : form->KeyButtons)
            if (k->Char == Text(1, c))
                return k;
        return nullptr;
    }

    // Runs the clock until the drill waits for an answer; returns false if the run ended.
    bool AwaitAnswer(uint64_t limitMs = 60000) {
        for (uint64_t t = 0; t < limitMs; ++t) {
            if (R().Phase() == RunPhase::AwaitAnswer)
                return true;
            if (R().Idle())
                return false;
            clock->Advance(1);
        }
        ADD_FAILURE() << "no answer awaited within " << limitMs << " ms, phase " << RunPhaseName(R().Phase());
        return false;
    }
    // Starts a drill without recordings and runs it to its first question.
    bool StartDrill(int lesson, int exercise) {
        Start(lesson, exercise);
        form->MerkCheckBox->setChecked(false);
        PressStart();
        return AwaitAnswer();
    }
    // Answers every item right from the keyboard until the run ends.
    int AnswerAllRight() {
        int answered = 0;
        while (AwaitAnswer()) {
            EXPECT_EQ(Played().back().Data, Rendered(CodeOf(Asked()))) << "item " << Rs().ItemPos;
            EXPECT_EQ(form->ZPanel->text(), QString::number(Rs().ItemCount - Rs().ItemPos));
            TypeChar(Asked());
            ++answered;
        }
        return answered;
    }
    const std::vector<MemoryAudioDevice::Played> &Played() const { return audio->History(); }
    void RunToEnd() { clock->RunUntilIdle(3600000); }
    // Where buffer k's last sample is heard: delays after it count from there.
    double EndOf(std::size_t k) const { return Played()[k].EndTick(); }
    std::string ErrorMessage() {
        return (Q(S().MessageTexts[1]) + "\n" + Q(S().MessageTexts[3])).toStdString();
    }
};

TEST_F(AnswerTest, AWholeExercise2RunAnsweredFromTheKeyboardEnablesWeiter) {
    Start(1, 2);
    form->MerkCheckBox->setChecked(false);
    const std::size_t n = S().NewChars.size();
    ASSERT_GE(n, 2u);
    // The answer page keeps the window's black text over the red-lettered key panel.
    EXPECT_EQ(form->Label1->palette().color(QPalette::WindowText), QColor(Qt::black));
    PressStart();
    EXPECT_EQ(R().Phase(), RunPhase::Drill);
    EXPECT_TRUE(form->ZPanel->isVisible());
    EXPECT_EQ(form->ZPanel->text(), QString::number(5 * n));
    for (TMButton *k : form->KeyButtons)
        EXPECT_FALSE(k->isEnabledTo(form->KeyPanel));

    // The pressed look while the key is down; the answer on its release.
    ASSERT_TRUE(AwaitAnswer());
    EXPECT_EQ(Played().front().StartTick, StartTick + 1000);
    TMButton *asked = form->AnswerButtons[static_cast<std::size_t>(Rs().Sequence[0])];
    const PhysicalKey key = KeyOf(Asked());
    Press(key.keycode, key.usText);
    EXPECT_TRUE(asked->isDown());
    EXPECT_EQ(Rs().ItemPos, 0);
    Release(key.keycode, key.usText);
    EXPECT_FALSE(asked->isDown());
    EXPECT_EQ(Rs().ItemPos, 1);
    EXPECT_EQ(R().Phase(), RunPhase::Drill);
    const uint32_t answeredAt = clock->GetTickCount();

    EXPECT_EQ(AnswerAllRight() + 1, static_cast<int>(5 * n));
    ASSERT_EQ(Played().size(), 5 * n);
    EXPECT_EQ(Played()[1].StartTick, answeredAt + 500);
    EXPECT_TRUE(R().Idle());
    EXPECT_EQ(Rs().ErrorCount, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(form->WeiterBtn->isEnabled());
    EXPECT_FALSE(form->ZPanel->isVisible());
    EXPECT_TRUE(Rs().Sequence.empty());
    EXPECT_TRUE(form->KeyPreview);
    // The buttons play freely again.
    const std::size_t before = Played().size();
    Click(form->AnswerButtons[1]);
    EXPECT_EQ(Played().size(), before + 1);
}

TEST_F(AnswerTest, AWholeExercise3RunAnsweredFromTheKeyboardEnablesWeiter) {
    Start(3, 3);
    form->MerkCheckBox->setChecked(false);
    ASSERT_EQ(S().LessonChars.size(), 12u);
    std::vector<bool> enabled;
    for (TMButton *k : form->KeyButtons)
        enabled.push_back(k->isEnabledTo(form->KeyPanel));
    PressStart();
    EXPECT_EQ(R().Phase(), RunPhase::LessonDrill);
    EXPECT_FALSE(form->R1Panel->isVisible());
    EXPECT_TRUE(form->RepBtn->isVisible());
    EXPECT_FALSE(form->RepBtn->isEnabled());
    EXPECT_EQ(form->ZPanel->text(), "36");
    EXPECT_EQ(AnswerAllRight(), 36);
    EXPECT_EQ(Played().size(), 36u);
    EXPECT_TRUE(R().Idle());
    EXPECT_EQ(R().Phase(), RunPhase::Idle);
    EXPECT_EQ(Rs().ErrorCount, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(form->WeiterBtn->isEnabled());
    EXPECT_FALSE(form->RepBtn->isVisible());
    EXPECT_FALSE(form->Run().Timer1().Enabled());
    EXPECT_TRUE(Rs().Sequence.empty());
    for (std::size_t i = 0; i < form->KeyButtons.size(); ++i)
        EXPECT_EQ(form->KeyButtons[i]->isEnabledTo(form->KeyPanel), enabled[i]) << i;
}

TEST_F(AnswerTest, AWrongAnswerOnTheLastItemOfExercise2IsCorrectedThenTheRunEndsWithTheMessage) {
    Start(1, 2);
    form->MerkCheckBox->setChecked(true);
    PressStart();
    ASSERT_TRUE(AwaitAnswer());
    while (Rs().ItemPos < Rs().ItemCount - 1) {
        TypeChar(Asked());
        ASSERT_TRUE(AwaitAnswer());
    }
    const char32_t asked = Asked();
    const std::size_t before = Played().size();
    // A wrong button clicked with the mouse.
    const char32_t taken = OtherThanAsked();
    TMButton *wrong = form->AnswerButtons[static_cast<std::size_t>(Pos(taken, S().NewChars))];
    Click(wrong);
    EXPECT_EQ(Rs().ErrorCount, 1);
    EXPECT_EQ(R().Phase(), RunPhase::Correction);
    EXPECT_TRUE(form->TimePanel->isVisible());
    EXPECT_EQ(form->TimePanel->text(), Q(Text(1, asked)));
    // The answer given is shown beside it, struck out.
    EXPECT_TRUE(form->AnsweredPanel->isVisible());
    EXPECT_EQ(form->AnsweredPanel->text(), Q(Text(1, taken)));
    EXPECT_TRUE(form->AnsweredPanel->font().strikeOut());
    EXPECT_GE(form->AnsweredPanel->x(), form->TimePanel->geometry().right());
    // The character is shown over the answer page, which is greyed.
    EXPECT_EQ(form->KeyPanel->childAt(form->TimePanel->geometry().center()), form->TimePanel);
    EXPECT_FALSE(form->R1Panel->isEnabled());
    EXPECT_FALSE(form->KeyPreview);
    // Keys during the correction are no answers.
    TypeChar(asked);
    EXPECT_EQ(Rs().ItemPos, Rs().ItemCount - 1);

    RunToEnd();
    // Three replays, each followed by the character's recording, the first a second after the
    // answer and each next a second after the recording before it.
    const auto code = Rendered(CodeOf(asked));
    ASSERT_EQ(Played().size(), before + 6);
    for (std::size_t r = 0; r < 3; ++r) {
        const std::size_t k = before + 2 * r;
        EXPECT_EQ(Played()[k].Data, code) << r;
        EXPECT_NE(Played()[k + 1].Data, code) << "recording " << r;
        if (r > 0) {
            EXPECT_EQ(Played()[k].StartTick, EndOf(k - 1) + 1000) << r;
        }
    }
    EXPECT_TRUE(R().Idle());
    EXPECT_FALSE(form->TimePanel->isVisible());
    EXPECT_FALSE(form->AnsweredPanel->isVisible());
    // The message keeps its text, and tells below it what went wrong.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], ErrorMessage() + "\n\nНеверных ответов: 1\nНе узнаны, и за что приняты: " +
                               Utf8Encode(Text(1, asked)) + " → " + Utf8Encode(Text(1, taken)));
    EXPECT_FALSE(form->WeiterBtn->isEnabled());
    EXPECT_TRUE(form->R1Panel->isEnabled());
}

TEST_F(AnswerTest, TheThirdRepeatOfARunCountsOneErrorAndTheNextAnswerGoesUnchecked) {
    ASSERT_TRUE(StartDrill(2, 3));
    // "Repeat" is offered 15 s after the character has sounded.
    clock->Advance(14999);
    EXPECT_FALSE(form->RepBtn->isEnabled());
    clock->Advance(1);
    EXPECT_TRUE(form->RepBtn->isEnabled());

    for (int press = 1; press <= 3; ++press) {
        const std::size_t before = Played().size();
        const char32_t asked = Asked();
        Click(form->RepBtn);
        EXPECT_FALSE(form->RepBtn->isEnabled());
        ASSERT_TRUE(AwaitAnswer());
        ASSERT_EQ(Played().size(), before + 1) << press;
        EXPECT_EQ(Played().back().Data, Rendered(CodeOf(asked)))
            << "the same character again, press " << press;
        EXPECT_EQ(Rs().ErrorCount, press == 3 ? 1 : 0) << press;
        clock->Advance(15000);
    }
    // The answer after the third press is taken without a check: a wrong one moves on.
    const int32_t pos = Rs().ItemPos;
    TypeChar(OtherThanAsked());
    EXPECT_EQ(Rs().ItemPos, pos + 1);
    EXPECT_EQ(Rs().ErrorCount, 1);
    EXPECT_NE(R().Phase(), RunPhase::Correction);

    // A fourth press in the same run counts nothing; the next wrong answer is checked again.
    ASSERT_TRUE(AwaitAnswer());
    clock->Advance(15000);
    Click(form->RepBtn);
    ASSERT_TRUE(AwaitAnswer());
    EXPECT_EQ(Rs().RepeatCount, 4);
    EXPECT_EQ(Rs().ErrorCount, 1);
    TypeChar(OtherThanAsked());
    EXPECT_EQ(Rs().ErrorCount, 2);
    EXPECT_EQ(R().Phase(), RunPhase::Correction);
}

TEST_F(AnswerTest, ATypedCharacterOutsideTheLessonIsCheckedAndWrong) {
    ASSERT_TRUE(StartDrill(2, 3));
    const char32_t outside = OutsideLesson();
    ASSERT_FALSE(KeyButtonOf(outside)->isEnabledTo(form->KeyPanel));
    const int32_t pos = Rs().ItemPos;
    const char32_t asked = Asked();
    TypeChar(outside);
    EXPECT_EQ(Rs().ErrorCount, 1);
    EXPECT_EQ(R().Phase(), RunPhase::Correction);
    EXPECT_EQ(form->TimePanel->text(), Q(Text(1, asked)));
    for (TMButton *k : form->KeyButtons)
        EXPECT_FALSE(k->isEnabledTo(form->KeyPanel));
    // After the correction the item is not asked again, and the lesson's keys are back.
    ASSERT_TRUE(AwaitAnswer());
    EXPECT_EQ(Rs().ItemPos, pos + 1);
    EXPECT_TRUE(KeyButtonOf(S().LessonChars[0])->isEnabledTo(form->KeyPanel));
    EXPECT_FALSE(KeyButtonOf(outside)->isEnabledTo(form->KeyPanel));
}

// A screen reader's key echo names the key in the system's layout ("t" for the Russian "е"): the
// result a typed answer announces begins with the character the program took from it; a click's
// result names none.
TEST_F(AnswerTest, ATypedAnswerIsAnnouncedWithTheCharacterTakenFromTheKey) {
    ASSERT_TRUE(StartDrill(2, 3));
    const AccessibleTexts &t = S().Access;
    const char32_t asked = Asked();
    const PhysicalKey key = KeyOf(asked);
    ASSERT_NE(key.usText, Q(Text(1, asked))) << "the system layout gives another character";
    Type(key.keycode, key.usText);
    EXPECT_EQ(form->Access().RunStatus->Said(), Q(Joined(Text(1, asked), AnswerSaid(t, true, {}))));
    ASSERT_TRUE(AwaitAnswer());
    const char32_t wrong = OtherThanAsked();
    const char32_t right = Asked();
    TypeChar(wrong);
    EXPECT_EQ(form->Access().RunStatus->Said(),
              Q(Joined(Text(1, wrong), AnswerSaid(t, false, form->TimePanel->text().toStdU32String()))));
    EXPECT_EQ(form->TimePanel->text(), Q(Text(1, right)));
    ASSERT_TRUE(AwaitAnswer());
    Click(KeyButtonOf(Asked()));
    EXPECT_EQ(form->Access().RunStatus->Said(), Q(AnswerSaid(t, true, {})));
}

TEST_F(AnswerTest, KeypadSevenAnswersTheFirstSignAndKeypadZeroNothing) {
    Start(2, 3);
    form->MerkCheckBox->setChecked(false);
    MoveTo(S().LastDigitLesson + 2, 3);
    ASSERT_EQ(S().LessonChars.substr(0, 3), U".,?");
    PressStart();
    ASSERT_TRUE(AwaitAnswer());
    // The keypad's digits in the order of the signs they give: 7 8 9 / 4 5 6 / 1 2.
    const quint32 keycodes[] = {79, 80, 81, 83, 84, 85, 87, 88};
    const char *digits[] = {"7", "8", "9", "4", "5", "6", "1", "2"};
    while (Asked() != U'.') {
        const auto sign = static_cast<std::size_t>(Pos(Asked(), content::Signs) - 1);
        Type(keycodes[sign], digits[sign], Qt::KeypadModifier);
        ASSERT_TRUE(AwaitAnswer());
    }
    EXPECT_EQ(Rs().ErrorCount, 0);
    const int32_t pos = Rs().ItemPos;
    // Keypad 0 and 3 stand for no sign: nothing is answered.
    Type(KeypadZero, "0", Qt::KeypadModifier);
    Type(KeypadThree, "3", Qt::KeypadModifier);
    EXPECT_EQ(Rs().ItemPos, pos);
    EXPECT_FALSE(form->Run().KeyLatched());
    Press(KeypadSeven, "7", Qt::KeypadModifier);
    EXPECT_TRUE(KeyButtonOf(U'.')->isDown());
    Release(KeypadSeven, "7", Qt::KeypadModifier);
    EXPECT_EQ(Rs().ItemPos, pos + 1);
    EXPECT_EQ(Rs().ErrorCount, 0);
}

TEST_F(AnswerTest, TheKeypadAnswersKaAndSkInExercises1And2) {
    // The lesson of KA and SK: neither has a key on any layout but the keypad's 1 and 2.
    Start(2, 2);
    form->MerkCheckBox->setChecked(false);
    MoveTo(S().LastLesson, 2);
    ASSERT_NE(Pos(U'@', S().NewChars), 0);
    ASSERT_NE(Pos(U'\u00A7', S().NewChars), 0);
    auto typeSign = [this](char32_t c) {
        const quint32 keycodes[] = {79, 80, 81, 83, 84, 85, 87, 88};
        const char *digits[] = {"7", "8", "9", "4", "5", "6", "1", "2"};
        const auto sign = static_cast<std::size_t>(Pos(c, content::Signs) - 1);
        Press(keycodes[sign], digits[sign], Qt::KeypadModifier);
        const int n = Pos(c, S().NewChars);
        EXPECT_TRUE(form->AnswerButtons[static_cast<std::size_t>(n)]->isDown()) << static_cast<uint32_t>(c);
        Release(keycodes[sign], digits[sign], Qt::KeypadModifier);
    };
    // Idle, a keypad key plays its sign when it is one of the new characters.
    typeSign(U'\u00A7');
    RunToEnd();
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_EQ(Played()[0].Data, Rendered(CodeOf(U'\u00A7')));

    // The whole drill by keypad alone: no error, and "Weiter" is earned.
    PressStart();
    int answered = 0;
    while (AwaitAnswer()) {
        typeSign(Asked());
        ++answered;
    }
    EXPECT_EQ(answered, static_cast<int>(5 * S().NewChars.size()));
    EXPECT_EQ(Rs().ErrorCount, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(form->WeiterBtn->isEnabled());

    // Exercise 1, idle: keypad 1 plays KA.
    MoveTo(S().LastLesson, 1);
    const std::size_t before = Played().size();
    typeSign(U'@');
    RunToEnd();
    ASSERT_EQ(Played().size(), before + 1);
    EXPECT_EQ(Played().back().Data, Rendered(CodeOf(U'@')));
}

TEST_F(AnswerTest, CapsLockLowersLatinLettersButNotCyrillicOnes) {
    // The international keyboard: a Latin capital answers as its small letter.
    Start(2, 3);
    form->MerkCheckBox->setChecked(false);
    form->EnglishClick(form->Menus().English);
    MoveTo(2, 3);
    PressStart();
    ASSERT_TRUE(AwaitAnswer());
    const char32_t latin = Asked();
    const PhysicalKey key = KeyOf(latin);
    Type(key.keycode, key.usText.toUpper(), {}, CapsLockBit);
    EXPECT_EQ(Rs().ItemPos, 1);
    EXPECT_EQ(Rs().ErrorCount, 0);
    TearDown();
    SetUp();

    // The Russian keyboard: with Caps Lock the key gives a Cyrillic capital, which selects nothing,
    // whether the system layout is US or Russian.
    ASSERT_TRUE(StartDrill(2, 3));
    const char32_t cyrillic = Asked();
    const PhysicalKey russian = KeyOf(cyrillic);
    Type(russian.keycode, russian.usText.toUpper(), {}, CapsLockBit);
    Type(russian.keycode, Q(Text(1, cyrillic)).toUpper(), {}, CapsLockBit);
    EXPECT_EQ(Rs().ItemPos, 0);
    EXPECT_EQ(Rs().ErrorCount, 0);
    EXPECT_FALSE(form->Run().KeyLatched());
    TypeChar(cyrillic);
    EXPECT_EQ(Rs().ItemPos, 1);
}

TEST_F(AnswerTest, OnlyTheFirstOfTwoHeldKeysCounts) {
    ASSERT_TRUE(StartDrill(2, 3));
    const PhysicalKey right = KeyOf(Asked());
    const PhysicalKey wrong = KeyOf(OtherThanAsked());
    Press(right.keycode, right.usText);
    Press(wrong.keycode, wrong.usText);
    EXPECT_FALSE(KeyButtonOf(OtherThanAsked())->isDown());
    Release(wrong.keycode, wrong.usText);
    EXPECT_EQ(Rs().ItemPos, 0);
    EXPECT_TRUE(form->Run().KeyLatched());
    Release(right.keycode, right.usText);
    EXPECT_EQ(Rs().ItemPos, 1);
    EXPECT_EQ(Rs().ErrorCount, 0);
}

TEST_F(AnswerTest, AKeyPressedDuringTheSoundAndReleasedAfterItIsNoAnswer) {
    Start(2, 3);
    form->MerkCheckBox->setChecked(false);
    PressStart();
    while (!R().Playing())
        clock->Advance(1);
    const PhysicalKey key = KeyOf(Asked());
    Press(key.keycode, key.usText);
    ASSERT_TRUE(AwaitAnswer());
    Release(key.keycode, key.usText);
    EXPECT_EQ(Rs().ItemPos, 0);
    EXPECT_EQ(Rs().ErrorCount, 0);
    EXPECT_FALSE(form->Run().KeyLatched());
    TypeChar(Asked());
    EXPECT_EQ(Rs().ItemPos, 1);
}

TEST_F(AnswerTest, LosingFocusWithAKeyDownReleasesTheLatch) {
    ASSERT_TRUE(StartDrill(2, 3));
    const PhysicalKey first = KeyOf(OtherThanAsked());
    Press(first.keycode, first.usText);
    EXPECT_TRUE(form->Run().KeyLatched());
    // The key goes up in another program: the window only learns that it lost focus.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(form.get(), &deactivate);
    EXPECT_FALSE(form->Run().KeyLatched());
    EXPECT_FALSE(KeyButtonOf(OtherThanAsked())->isDown());
    TypeChar(Asked());
    EXPECT_EQ(Rs().ItemPos, 1);
    EXPECT_EQ(Rs().ErrorCount, 0);
    // Its late release, once the window has focus again, answers nothing.
    ASSERT_TRUE(AwaitAnswer());
    Release(first.keycode, first.usText);
    EXPECT_EQ(Rs().ItemPos, 1);
}

TEST_F(AnswerTest, IdleKeysPlayTheCyrillicLetterOfThePhysicalKey) {
    Start(1, 2);
    form->MerkCheckBox->setChecked(false);
    const char32_t first = S().NewChars[0];
    const PhysicalKey key = KeyOf(first);
    Press(key.keycode, key.usText);
    EXPECT_TRUE(form->AnswerButtons[1]->isDown());
    Release(key.keycode, key.usText);
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_EQ(Played()[0].Data, Rendered(CodeOf(first)));
    RunToEnd();

    // A keypad key, or a key whose character is not on the key rows, plays nothing, not the
    // button of the key before it.
    Type(KeypadSeven, "7", Qt::KeypadModifier);
    Type(10, "!", Qt::ShiftModifier);
    RunToEnd();
    EXPECT_EQ(Played().size(), 1u);

    // Exercise 3: every key of the lesson plays; a key outside it is disabled and silent.
    MoveTo(2, 3);
    TypeChar(S().LessonChars[1]);
    RunToEnd();
    ASSERT_EQ(Played().size(), 2u);
    EXPECT_EQ(Played()[1].Data, Rendered(CodeOf(S().LessonChars[1])));
    TypeChar(OutsideLesson());
    RunToEnd();
    EXPECT_EQ(Played().size(), 2u);
}

TEST_F(AnswerTest, OnlyInExercise4MarksAKeyLimeThenRed) {
    Start(3, 4);
    form->MerkCheckBox->setChecked(false);
    QTest::mouseClick(form->Modes().Button(SendMode::Only), Qt::LeftButton, {}, QPoint(8, form->Modes().Button(SendMode::Only)->height() / 2));
    ASSERT_TRUE(form->Modes().Button(SendMode::Only)->isChecked());
    const char32_t c = S().LessonChars[2];
    TMButton *key = KeyButtonOf(c);
    const auto p = static_cast<std::size_t>(Pos(c, S().Alphabet));
    Click(key);
    EXPECT_TRUE(TAForm::IsMarked(key));
    EXPECT_TRUE(Rs().MarkedChars[p]);
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_EQ(Played()[0].Data, Rendered(CodeOf(c)));
    RunToEnd();
    Click(key);
    EXPECT_FALSE(TAForm::IsMarked(key));
    EXPECT_EQ(key->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::red));
    EXPECT_FALSE(Rs().MarkedChars[p]);
    EXPECT_EQ(Played().size(), 2u);
    RunToEnd();

    // With "Normal" a click only plays.
    QTest::mouseClick(form->Modes().Button(SendMode::Normal), Qt::LeftButton, {}, QPoint(8, form->Modes().Button(SendMode::Normal)->height() / 2));
    Click(key);
    EXPECT_FALSE(TAForm::IsMarked(key));
    EXPECT_EQ(Played().size(), 3u);
}

} // namespace
} // namespace zorv

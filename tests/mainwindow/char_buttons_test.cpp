// SPDX-License-Identifier: GPL-3.0-or-later
// The character buttons as a run shows them, through the real window on the virtual clock: while a
// sound plays the page that takes the answers looks as it does in the pause after it, and takes no
// click.
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "run_fixture.h"
#include "shell/controls.h"
#include "shell/mbutton.h"

namespace zorv {
namespace {

using test::RunFixture;

class CharButtonsTest : public RunFixture {
  protected:
    // The page whose buttons a run of the exercise shows: the answer page in exercises 1 and 2,
    // the on-screen keyboard in exercise 3.
    QWidget *Page(int exercise) {
        return exercise <= 2 ? static_cast<QWidget *>(form->R1Panel) : static_cast<QWidget *>(form->KeyPanel);
    }
    // A button of that page that takes a click between the sounds.
    TMButton *Usable(int exercise) {
        if (exercise <= 2)
            return form->AnswerButtons[1];
        for (TMButton *key : form->KeyButtons)
            if (key->isEnabled())
                return key;
        return nullptr;
    }
    // Until a sound sounds at the output, and until it has ended (the next may be queued already).
    void UntilPlaying() {
        for (int t = 0; t < 10000 && !audio->SoundingNow(); ++t)
            clock->Advance(1);
        ASSERT_TRUE(audio->SoundingNow());
    }
    void UntilSilent() {
        for (int t = 0; t < 10000 && audio->SoundingNow(); ++t)
            clock->Advance(1);
        ASSERT_FALSE(audio->SoundingNow());
        clock->Advance(1);
    }
};

// Blocking the clicks while a sound plays repaints nothing: the presented character of exercise 1,
// the answer buttons of exercise 2 and the keys of exercise 3 do not flicker grey with each play.
TEST_F(CharButtonsTest, APageLooksTheSameWhileItsSoundPlaysAsInThePauseAfterIt) {
    for (int exercise : {1, 2, 3}) {
        const std::string where = "exercise " + std::to_string(exercise);
        Start(2, exercise);
        form->MerkCheckBox->setChecked(false);
        QWidget *page = Page(exercise);
        PressStart();
        UntilPlaying();
        const QImage playing = page->grab().toImage();
        UntilSilent();
        const QImage pause = page->grab().toImage();
        EXPECT_EQ(playing, pause) << where;
        TearDown();
        SetUp();
    }
}

// A click on a button while the sound plays is no answer and plays nothing; the same click in the
// pause after it is taken.
TEST_F(CharButtonsTest, AClickWhileTheSoundPlaysIsNotTaken) {
    for (int exercise : {2, 3}) {
        const std::string where = "exercise " + std::to_string(exercise);
        Start(2, exercise);
        form->MerkCheckBox->setChecked(false);
        PressStart();
        UntilPlaying();
        TMButton *button = Usable(exercise);
        ASSERT_NE(button, nullptr) << where;
        const std::size_t sounds = audio->History().size();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(Rs().ItemPos, 0) << where << ": a click during the sound answered";
        EXPECT_EQ(Rs().ErrorCount, 0) << where;
        EXPECT_EQ(audio->History().size(), sounds) << where;
        UntilSilent();
        ASSERT_EQ(R().Phase(), RunPhase::AwaitAnswer) << where << ": " << RunPhaseName(R().Phase());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(Rs().ItemPos == 1 || Rs().ErrorCount == 1)
            << where << ": the click in the pause not taken";
        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace zorv

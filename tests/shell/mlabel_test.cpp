// The link label clicks on its own sound device and changes colour under the pointer.
#include "shell/mlabel.h"

#include <gtest/gtest.h>

#include "shell/click_sound.h"

namespace zorv {
namespace {

TEST(TMLabel, EnteringClicksOncePerEntryAndTurnsNavyLeavingTurnsYellow) {
    ClickSound sound;
    TMLabel::SetClickSound(&sound, ZORV_SOURCE_DIR "/data/Reload.wav");
    TMLabel label;
    for (int entry = 1; entry <= 3; ++entry) {
        label.CMMouseEnter();
        EXPECT_EQ(sound.Started(), entry);
        EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 0, 128));
        label.CMMouseLeave();
        EXPECT_EQ(sound.Started(), entry);
        EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::yellow));
    }
    TMLabel::SetClickSound(nullptr, {});
}

TEST(ClickSound, MissingOrDamagedFilesPlayNothingAndSayNothing) {
    ClickSound sound;
    EXPECT_FALSE(sound.Play("/nonexistent/Reload.wav"));
    EXPECT_FALSE(sound.Play(ZORV_SOURCE_DIR "/data/Eng.txt"));
    EXPECT_TRUE(sound.Play(ZORV_SOURCE_DIR "/data/Reload.wav"));
    EXPECT_EQ(sound.Started(), 1);
}

} // namespace
} // namespace zorv

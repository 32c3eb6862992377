// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures for screens of any density: the large picture where the screen is dense, at its half
// size in the window's pixels, and the character button's two-image pictures cut the same way.
#include "shell/pictures.h"

#include <QIcon>
#include <gtest/gtest.h>

#include "content/content_folder.h"
#include "shell/mbutton.h"
#include "temp_dir.h"

namespace zorv {
namespace {

TEST(ContentPictures, DenseScreensGetTheLargePictureAtItsHalfSize) {
    const ContentFolder data(ZORV_SOURCE_DIR "/data");
    struct Case {
        qreal ratio;
        qreal expectedRatio;
    };
    for (const Case &c : {Case{1.0, 1.0}, Case{1.25, 2.0}, Case{1.5, 2.0}, Case{2.0, 2.0}, Case{3.0, 2.0}}) {
        const QPixmap key = LoadContentPicture(data, "KA.bmp", c.ratio);
        ASSERT_FALSE(key.isNull()) << c.ratio;
        EXPECT_EQ(key.devicePixelRatio(), c.expectedRatio) << c.ratio;
        EXPECT_EQ(key.deviceIndependentSize().toSize(), QSize(48, 24)) << c.ratio;
    }
    EXPECT_EQ(HighDensityName("HorIm.png"), "HorIm@2x.png");
    EXPECT_EQ(HighDensityName("noext"), "noext@2x");

    // Without a large picture the picture itself serves every screen; without either, nothing.
    test::TempDir dir;
    std::filesystem::copy_file(std::filesystem::path(ZORV_SOURCE_DIR "/data") / "HorIm.png",
                               dir / "HorIm.png");
    const ContentFolder plain(dir.path());
    const QPixmap icon = LoadContentPicture(plain, "HorIm.png", 2.0);
    EXPECT_EQ(icon.devicePixelRatio(), 1.0);
    EXPECT_EQ(icon.size(), QSize(35, 35));
    EXPECT_TRUE(LoadContentPicture(plain, "SK.bmp", 2.0).isNull());
}

TEST(ContentPictures, AButtonShowsHalfOfADensePictureAtTheSizeOfTheSmallOne) {
    const ContentFolder data(ZORV_SOURCE_DIR "/data");
    for (qreal ratio : {1.0, 2.0}) {
        TMButton button;
        button.SetGlyph(LoadContentPicture(data, "ka2.bmp", ratio));
        EXPECT_EQ(button.iconSize(), QSize(60, 46)) << ratio;
        const QPixmap shown = button.icon().pixmap(QSize(60, 46), ratio);
        EXPECT_EQ(shown.size(), QSize(60, 46) * ratio) << ratio;
    }
}

} // namespace
} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
// The link label clicks on its own sound device and changes colour under the pointer.
#include "shell/mlabel.h"

#include <array>
#include <fstream>
#include <gtest/gtest.h>

#include "shell/click_sound.h"
#include "signal/memory_audio_device.h"
#include "signal/wav_file.h"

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

// The click goes through the audio device interface like every other sound: the device gets the
// recording in its own format, and a new click makes the one still playing make way.
TEST(ClickSound, PlaysThroughTheAudioDeviceInterface) {
    auto owned = std::make_unique<MemoryAudioDevice>();
    MemoryAudioDevice &device = *owned;
    ClickSound sound(std::move(owned));
    const std::filesystem::path click = ZORV_SOURCE_DIR "/data/Reload.wav";
    ASSERT_TRUE(sound.Play(click));
    ASSERT_TRUE(sound.Play(click));
    EXPECT_EQ(sound.Started(), 2);
    ASSERT_EQ(device.History().size(), 2u);
    EXPECT_TRUE(device.History()[0].Cut);
    EXPECT_TRUE(device.Playing());

    std::ifstream in(click, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::array<uint8_t, WavHeaderSize> header{};
    std::copy(bytes.begin(), bytes.begin() + WavHeaderSize, header.begin());
    const WavHeaderInfo info = ReadWavHeader(header);
    EXPECT_EQ(device.Format().SamplesPerSec, info.Format.SamplesPerSec);
    EXPECT_EQ(device.Format().BitsPerSample, info.Format.BitsPerSample);
    EXPECT_EQ(device.History()[1].Data, std::vector<uint8_t>(bytes.begin() + WavHeaderSize,
                                                             bytes.begin() + WavHeaderSize + info.DataSize));

    // A device that refuses the sound: no click, and nothing said.
    device.FinishPlaying();
    device.FailNext(MemoryAudioDevice::Call::Open, WAVE_NODRIVER);
    EXPECT_FALSE(sound.Play(click));
    EXPECT_EQ(sound.Started(), 2);
}

} // namespace
} // namespace zorv

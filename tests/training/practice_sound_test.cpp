// SPDX-License-Identifier: GPL-3.0-or-later
// A practice item's sound: its length by the wpm timing, and where it ends as heard.
#include <gtest/gtest.h>

#include <cstdlib>

#include "practice_fixture.h"
#include "training/practice_sound.h"

using namespace zorv;

namespace {

AlphabetTables EnglishTables() {
    CourseOrderLoad load = LoadCourseOrder(ContentFolder(ZORV_SOURCE_DIR "/data"), 1, "Eng.txt", {});
    return load.tables;
}

int16_t SampleAt(const PracticeSound &sound, uint64_t frame) {
    return static_cast<int16_t>(sound.Pcm[2 * frame] | (sound.Pcm[2 * frame + 1] << 8));
}

} // namespace

TEST(PracticeSound, PARISLastsItsUnitsAndEndsAsHeardAfterItsLastDot) {
    const AlphabetTables tables = EnglishTables();
    KeyedToneSettings tone;
    tone.Peak = 0.5;
    PracticeSound sound = RenderPracticeSound(U"paris", {20, 20, 0}, tables, tone);
    // 50 units less the word gap's 7, plus a character gap's 3: 46 units of 60 ms.
    EXPECT_EQ(sound.Frames, 121716u);
    EXPECT_EQ(sound.Pcm.size(), 2 * sound.Frames);
    EXPECT_EQ(sound.Format.BitsPerSample, 16);
    EXPECT_EQ(sound.Format.SamplesPerSec, 44100u);
    // The last dot ends 3 units before the end; its fall takes the rise of 5 ms after it.
    const uint64_t lastDotEnd = 121716 - 3 * 2646;
    EXPECT_NEAR(static_cast<double>(sound.HeardEndFrame), static_cast<double>(lastDotEnd + 220), 2);
    int16_t loudest = 0;
    for (uint64_t f = lastDotEnd - 2646; f < lastDotEnd; ++f)
        loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(SampleAt(sound, f))));
    EXPECT_NEAR(loudest, 16384, 200);
    for (uint64_t f = sound.HeardEndFrame; f < sound.Frames; ++f)
        ASSERT_EQ(SampleAt(sound, f), 0) << f;
}

TEST(PracticeSound, FarnsworthStretchesTheGapsAndAnUnknownCharacterStops) {
    const AlphabetTables tables = EnglishTables();
    PracticeSound full = RenderPracticeSound(U"cq de k1ab", {25, 25, 0}, tables, {});
    PracticeSound farnsworth = RenderPracticeSound(U"cq de k1ab", {25, 15, 0}, tables, {});
    PracticeSound wordSpace = RenderPracticeSound(U"cq de k1ab", {25, 25, 4}, tables, {});
    EXPECT_GT(farnsworth.Frames, full.Frames);
    // Two word gaps, each 4 units of 48 ms longer.
    EXPECT_NEAR(static_cast<double>(wordSpace.Frames - full.Frames), 2 * 4 * 0.048 * 44100, 1);
    PracticeSound stopped = RenderPracticeSound(U"ab#cd", {20, 20, 0}, tables, {});
    EXPECT_EQ(stopped.Unknown, U'#');
    EXPECT_EQ(RenderPracticeSound(U"", {20, 20, 0}, tables, {}).Frames, 0u);
}

// A recording in the items' samples: 8-bit at a quarter of the rate becomes four frames a frame,
// each between its neighbours; 16-bit stereo is mixed; the level is the recording's own.
TEST(PracticeSound, ARecordingBecomesTheItemsSamplesAtItsOwnLevel) {
    WaveFormat eight; // 8-bit unsigned mono at 11025
    eight.SamplesPerSec = PracticeRate / 4;
    eight.AvgBytesPerSec = eight.SamplesPerSec;
    const std::vector<uint8_t> ramp = {128, 192, 64, 128};
    PracticeSound sound = RecordingSound(eight, ramp);
    EXPECT_EQ(sound.Format.BitsPerSample, 16);
    EXPECT_EQ(sound.Format.SamplesPerSec, static_cast<uint32_t>(PracticeRate));
    ASSERT_EQ(sound.Frames, 16u);
    EXPECT_EQ(sound.HeardEndFrame, sound.Frames);
    const int16_t expected[] = {0,      4096,   8192,  12288, 16384, 8192, 0, -8192,
                                -16384, -12288, -8192, -4096, 0,     0,    0, 0};
    for (uint64_t i = 0; i < 16; ++i)
        EXPECT_EQ(SampleAt(sound, i), expected[i]) << "frame " << i;

    WaveFormat stereo = Pcm16Format(PracticeRate);
    stereo.Channels = 2;
    stereo.BlockAlign = 4;
    stereo.AvgBytesPerSec = PracticeRate * 4;
    const std::vector<uint8_t> frames = {0x00, 0x40, 0x00, 0x20,
                                         0x00, 0x80, 0x00, 0x80}; // (16384, 8192), (-32768, -32768)
    PracticeSound mixed = RecordingSound(stereo, frames);
    ASSERT_EQ(mixed.Frames, 2u);
    EXPECT_EQ(SampleAt(mixed, 0), 12288);
    EXPECT_EQ(SampleAt(mixed, 1), -32768);

    WaveFormat unplayable = eight;
    unplayable.BitsPerSample = 12;
    EXPECT_EQ(RecordingSound(unplayable, ramp).Frames, 0u);
}

// A long sound in pieces: each within the limit, each begun on a silent frame (no tone cut in
// two), end to end to the sound's last frame; a short one is one piece.
TEST(PracticeSound, PiecesStayWithinTheLimitAndBeginInSilence) {
    const AlphabetTables tables = EnglishTables();
    const PracticeSound sound = RenderPracticeSound(U"cq cq de dl1abc dl1abc pse k", {20, 20, 0}, tables, {});
    const uint64_t most = sound.Frames / 5;
    const std::vector<uint64_t> starts = PieceStarts(sound, most);
    ASSERT_GE(starts.size(), 7u);
    EXPECT_EQ(starts.front(), 0u);
    EXPECT_EQ(starts.back(), sound.Frames);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GT(starts[i], starts[i - 1]);
        EXPECT_LE(starts[i] - starts[i - 1], most) << "piece " << i;
        if (i + 1 < starts.size()) {
            for (uint64_t f = starts[i] - 32; f <= starts[i]; ++f)
                ASSERT_EQ(sound.Pcm[2 * f] | sound.Pcm[2 * f + 1], 0) << "piece " << i << " begins in a gap";
        }
    }
    EXPECT_EQ(PieceStarts(sound, sound.Frames), (std::vector<uint64_t>{0, sound.Frames}));
}

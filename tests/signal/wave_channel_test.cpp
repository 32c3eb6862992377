// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "channel_fixture.h"
#include "content/program_texts.h"
#include "temp_dir.h"

namespace zorv {
namespace {

using test::ChannelTest;
using test::TempDir;
using test::WavBytes;

TEST_F(ChannelTest, ARenderedPatternGoesThroughEveryState) {
    MorseSettings &e = Engine();
    SetWaveTickSource([] { return 4321u; });
    e.WaveOpen = TMorse::OpenForTones(target_);
    ASSERT_TRUE(e.WaveOpen);
    EXPECT_TRUE(device_->IsOpen());
    EXPECT_EQ(device_->Format().SamplesPerSec, 11025u);
    EXPECT_EQ(device_->Format().BitsPerSample, 8);

    MakePattern("...-");
    ASSERT_TRUE(TMorse::PrepareTones());
    // A prepared header that was never written counts as finished.
    EXPECT_TRUE(TMorse::HdrFlag(WHDR_PREPARED | WHDR_DONE));
    EXPECT_EQ(e.WaveHdr.BufferLength, 11020u);
    const std::vector<uint8_t> rendered(e.PatternBuf.begin(), e.PatternBuf.begin() + 11020);

    MakePattern("--"); // the channel plays its copy
    ASSERT_TRUE(TMorse::WriteOut());
    // The written buffer is the device's: nothing is left prepared, and the header is not done.
    EXPECT_FALSE(TMorse::HdrFlag(WHDR_PREPARED));
    EXPECT_FALSE(TMorse::HdrFlag(WHDR_DONE));
    EXPECT_EQ(TMorse::BuffersQueued(), 1);
    ASSERT_EQ(device_->History().size(), 1u);
    EXPECT_EQ(device_->History()[0].Data, rendered);
    EXPECT_EQ(device_->History()[0].StartTick, 4321u);
    EXPECT_EQ(target_.posts, 0);

    device_->FinishPlaying();
    EXPECT_TRUE(TMorse::HdrFlag(WHDR_DONE));
    EXPECT_EQ(target_.posts, 1);

    e.WaveOpen = TMorse::StopAndClose();
    EXPECT_FALSE(e.WaveOpen);
    EXPECT_FALSE(device_->IsOpen());
    EXPECT_FALSE(TMorse::HdrFlag(WHDR_PREPARED));
    EXPECT_TRUE(e.PlayBuf.empty());
    EXPECT_EQ(target_.drops, 0);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(ChannelTest, ClosingWhileASoundPlaysResetsAndFrees) {
    ASSERT_TRUE(PlayTones("-.-"));
    MorseSettings &e = Engine();
    e.WaveOpen = TMorse::StopAndClose();
    EXPECT_FALSE(e.WaveOpen);
    EXPECT_TRUE(device_->History()[0].Cut);
    EXPECT_FALSE(device_->Playing());
    EXPECT_FALSE(device_->IsOpen());
    EXPECT_FALSE(TMorse::HdrFlag(WHDR_PREPARED));
    EXPECT_TRUE(e.PlayBuf.empty());
    // The cut-off buffer's end does not arrive any more.
    EXPECT_EQ(target_.posts, 0);
    EXPECT_EQ(target_.drops, 1);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(ChannelTest, OpeningWhileStillOpenClosesFirst) {
    device_->FailNext(MemoryAudioDevice::Call::Write, WAVE_NOMEM);
    EXPECT_FALSE(PlayTones("."));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], WaveErrorText(WAVE_NOMEM));
    // A failed write leaves the header finished and prepared, and no end will come.
    EXPECT_TRUE(TMorse::HdrFlag(WHDR_DONE | WHDR_PREPARED));
    EXPECT_TRUE(Engine().WaveOpen);
    EXPECT_TRUE(PlayTones("."));
    EXPECT_EQ(device_->OpenCount(), 2);
    EXPECT_EQ(device_->History().size(), 1u);
}

TEST_F(ChannelTest, AFailedOpenIsReportedAndNothingIsOpen) {
    device_->FailNext(MemoryAudioDevice::Call::Open, WAVE_NODRIVER);
    EXPECT_FALSE(PlayTones("."));
    EXPECT_FALSE(Engine().WaveOpen);
    EXPECT_EQ(Engine().WaveResult, WAVE_NODRIVER);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], WaveErrorText(WAVE_NODRIVER));
    EXPECT_FALSE(TMorse::WriteOut()); // nothing to write on a closed channel
}

TEST_F(ChannelTest, AFailedPrepareStillLetsTheChannelClose) {
    device_->FailNext(MemoryAudioDevice::Call::Prepare, WAVE_NOMEM);
    EXPECT_FALSE(PlayTones("."));
    EXPECT_FALSE(TMorse::HdrFlag(WHDR_PREPARED));
    Engine().WaveOpen = TMorse::StopAndClose();
    EXPECT_FALSE(Engine().WaveOpen);
    EXPECT_FALSE(device_->IsOpen());
}

TEST_F(ChannelTest, HeaderOperationsOnAnIdleChannel) {
    EXPECT_FALSE(TMorse::UnprepareHdr()); // not prepared: nothing to do, and no message
    EXPECT_TRUE(TMorse::ResetOut());
    EXPECT_TRUE(TMorse::HdrFlag(0));
    EXPECT_FALSE(TMorse::HdrFlag(WHDR_DONE));
    EXPECT_FALSE(TMorse::StopAndClose());
    EXPECT_TRUE(messages_.empty());
}

// While one buffer plays the next is prepared and queued behind it; withdrawing takes back the one
// that has not begun, and the header is done only when the last queued has ended.
TEST_F(ChannelTest, BuffersAreQueuedWhileOnePlaysAndThoseNotBegunAreWithdrawn) {
    SetWaveTickSource([] { return 1000.5; });
    ASSERT_TRUE(PlayTones("."));
    SetWaveTickSource([] { return 3000.25; });
    ASSERT_TRUE(PlayTones("-"));
    SetWaveTickSource([] { return 5000.0; });
    ASSERT_TRUE(PlayTones(".."));
    EXPECT_FALSE(device_->History()[0].Cut); // an open channel with buffers queued stays open
    ASSERT_EQ(device_->History().size(), 3u);
    EXPECT_EQ(device_->History()[1].StartTick, 3000.25);
    EXPECT_EQ(device_->History()[1].EndTick(), 3000.25 + device_->History()[1].Data.size() * 1000.0 / 11025);
    EXPECT_EQ(TMorse::BuffersQueued(), 3);
    EXPECT_EQ(TMorse::WithdrawScheduled(), 2); // the first sounds (no scheduler: the first plays)
    EXPECT_EQ(TMorse::BuffersQueued(), 1);
    ASSERT_EQ(device_->History().size(), 1u);
    ASSERT_EQ(device_->WithdrawnBuffers().size(), 2u);
    EXPECT_EQ(device_->WithdrawnBuffers()[0].StartTick, 5000.0); // the newest goes first
    EXPECT_FALSE(TMorse::HdrFlag(WHDR_DONE));
    device_->FinishPlaying();
    EXPECT_TRUE(TMorse::HdrFlag(WHDR_DONE));
    EXPECT_EQ(target_.posts, 1);
    EXPECT_EQ(target_.lastEnd, device_->History()[0].EndTick());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(ChannelTest, ReportWaveErrorShowsTheTextOnlyForAFailure) {
    Engine().WaveResult = 0;
    EXPECT_TRUE(TMorse::ReportWaveError());
    EXPECT_TRUE(messages_.empty());
    Engine().WaveResult = 4711;
    EXPECT_FALSE(TMorse::ReportWaveError());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("4711"), std::string::npos);
    EXPECT_LE(messages_[0].size(), 128u);
}

class WavTest : public ChannelTest {
  protected:
    std::string Path(const std::string &name) const { return (dir_ / name).string(); }
    TempDir dir_;
};

TEST_F(WavTest, ARecordingPlaysAtARateScaledByTheSpeed) {
    WaveFormat format; // 8-bit mono 11025
    const std::string data(3000, '\x90');
    dir_.write("a.wav", WavBytes(format, data));
    MorseSettings &e = Engine();
    for (const auto &[speed, rate] : {std::pair{30, 5512u}, std::pair{60, 11025u}, std::pair{200, 36750u}}) {
        e.Speed = speed;
        e.WaveOpen = TMorse::StopAndClose();
        ASSERT_TRUE(TMorse::LoadWav(Path("a.wav")));
        EXPECT_EQ(e.WaveLen, 3000);
        e.WaveOpen = TMorse::OpenForWav(target_);
        ASSERT_TRUE(e.WaveOpen);
        EXPECT_EQ(device_->Format().SamplesPerSec, rate) << "speed " << speed;
        EXPECT_EQ(device_->Format().AvgBytesPerSec, 11025u) << "passed as stored";
        ASSERT_TRUE(TMorse::PrepareWav());
        ASSERT_TRUE(TMorse::WriteOut());
        EXPECT_EQ(device_->History().back().Data, std::vector<uint8_t>(data.begin(), data.end()));
        device_->FinishPlaying();
    }
    EXPECT_EQ(target_.posts, 3);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(WavTest, AStereoSixteenBitRecordingKeepsItsFormat) {
    WaveFormat format{1, 2, 22050, 88200, 4, 16};
    dir_.write("b.wav", WavBytes(format, std::string(400, '\x01')));
    ASSERT_TRUE(TMorse::LoadWav(Path("b.wav")));
    Engine().Speed = 120;
    ASSERT_TRUE(TMorse::OpenForWav(target_));
    EXPECT_EQ(device_->Format().Channels, 2);
    EXPECT_EQ(device_->Format().BitsPerSample, 16);
    EXPECT_EQ(device_->Format().BlockAlign, 4);
    EXPECT_EQ(device_->Format().SamplesPerSec, 44100u);
}

TEST_F(WavTest, AMissingRecordingIsSkippedSilently) {
    EXPECT_FALSE(TMorse::LoadWav(Path("none.wav")));
    std::filesystem::create_directory(dir_ / "dir.wav");
    EXPECT_FALSE(TMorse::LoadWav(Path("dir.wav")));
    EXPECT_TRUE(messages_.empty());
}

TEST_F(WavTest, AReadOnlyRecordingStillPlays) {
    dir_.write("r.wav", WavBytes(WaveFormat{}, "abc"));
    ASSERT_EQ(chmod(Path("r.wav").c_str(), 0444), 0);
    EXPECT_TRUE(TMorse::LoadWav(Path("r.wav")));
    EXPECT_EQ(Engine().WaveLen, 3);
}

// A recording plays for at most 10 seconds at the speed it is played at; a longer one gets the
// message of a recording that cannot be played, and nothing of it is read. A 25 MB file at 1000 Hz
// used to become 2.2 GB at the device at speed 60 and end the program; 60 MB at 11025 Hz froze it.
struct LengthCase {
    const char *name;
    uint32_t rate;
    uint64_t bytes;
    int32_t speed;
    bool played;
};

class RecordingLength : public WavTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(RecordingLength, IsCappedAtTheSpeedItPlaysAt) {
    const LengthCase c = GetParam();
    const WaveFormat format{1, 1, c.rate, c.rate, 1, 8};
    {
        // The data is a hole in the file: nothing of it is needed until it is read.
        const auto header = MakeWavHeader(format, static_cast<uint32_t>(c.bytes));
        dir_.write("long.wav", std::string(header.begin(), header.end()));
        std::filesystem::resize_file(dir_ / "long.wav", WavHeaderSize + c.bytes);
    }
    MorseSettings &e = Engine();
    e.Speed = c.speed;
    MakePattern(".");
    const int32_t waveLen = e.WaveLen;
    EXPECT_EQ(TMorse::LoadWav(Path("long.wav")), c.played);
    if (c.played) {
        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(e.PlayBuf.size(), c.bytes);
        return;
    }
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].rfind("The sound file \"" + Path("long.wav") + "\" cannot be played: ", 0), 0u)
        << messages_[0];
    EXPECT_NE(messages_[0].find("longer than the 10 seconds a recording may last"), std::string::npos)
        << messages_[0];
    EXPECT_EQ(e.WaveLen, waveLen);
}

INSTANTIATE_TEST_SUITE_P(Table, RecordingLength,
                         ::testing::Values(LengthCase{"crash_25MB_at_1000Hz", 1000, 25'000'000, 60, false},
                                           LengthCase{"freeze_60MB_at_11025Hz", 11025, 60'000'000, 60, false},
                                           LengthCase{"ten_seconds", 11025, 110250, 60, true},
                                           LengthCase{"a_millisecond_more", 11025, 110261, 60, false},
                                           LengthCase{"five_seconds_at_speed_30", 11025, 55120, 30, true},
                                           LengthCase{"more_at_speed_30", 11025, 55121, 30, false},
                                           LengthCase{"the_same_at_speed_60", 11025, 55121, 60, true},
                                           LengthCase{"twenty_seconds_at_speed_120", 11025, 220500, 120,
                                                      true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The refusal is told in the course's language, the length with its decimal sign.
TEST_F(WavTest, ARefusedRecordingIsToldInTheCoursesLanguage) {
    UseProgramTexts(ReadProgramTexts(ContentFolder(ZORV_SOURCE_DIR "/data"), 2));
    const WaveFormat format{1, 1, 11025, 11025, 1, 8};
    const auto header = MakeWavHeader(format, 11025 * 25);
    dir_.write("long.wav", std::string(header.begin(), header.end()));
    std::filesystem::resize_file(dir_ / "long.wav", WavHeaderSize + 11025 * 25);
    Engine().Speed = 60;
    const bool loaded = TMorse::LoadWav(Path("long.wav"));
    UseProgramTexts(ProgramTexts{});
    EXPECT_FALSE(loaded);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "Die Tondatei „" + Path("long.wav") +
                                "“ kann nicht abgespielt werden: sie würde bei Tempo 60 25,0 Sekunden dauern, "
                                "länger als die 10 Sekunden, die eine Aufnahme dauern darf.");
}

struct Damage {
    const char *name;
    int offset;       // where the header is changed (-1: the file is cut)
    std::string with; // the bytes written there, or the length the file is cut to
    const char *reason;
};

class DamagedWav : public WavTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedWav, IsRefusedWithAMessageAndChangesNothing) {
    const Damage d = GetParam();
    std::string bytes = WavBytes(WaveFormat{}, std::string(100, '\x80'));
    if (d.offset < 0)
        bytes.resize(std::stoul(d.with));
    else
        bytes.replace(static_cast<std::size_t>(d.offset), d.with.size(), d.with);
    dir_.write("d.wav", bytes);
    MorseSettings &e = Engine();
    MakePattern(".");
    const int32_t waveLen = e.WaveLen;
    const auto header = e.WavHeader;

    EXPECT_FALSE(TMorse::LoadWav(Path("d.wav")));
    ASSERT_EQ(messages_.size(), 1u) << d.name;
    EXPECT_NE(messages_[0].find("d.wav"), std::string::npos) << messages_[0];
    EXPECT_NE(messages_[0].find(d.reason), std::string::npos) << messages_[0];
    EXPECT_EQ(e.WaveLen, waveLen);
    EXPECT_EQ(e.WavHeader, header);
}

std::string Le32(uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedWav,
    ::testing::Values(Damage{"empty", -1, "0", "shorter than the 44 bytes"},
                      Damage{"cut header", -1, "30", "shorter than the 44 bytes"},
                      Damage{"not riff", 0, "RIFX", "not a RIFF/WAVE"},
                      Damage{"not wave", 8, "AVI ", "not a RIFF/WAVE"},
                      Damage{"long fmt chunk", 16, Le32(18), "44-byte layout"},
                      Damage{"no data chunk", 36, "LIST", "44-byte layout"},
                      Damage{"float samples", 20, std::string("\x03\x00", 2), "not plain PCM"},
                      Damage{"24 bits", 34, std::string("\x18\x00", 2), "cannot be played"},
                      Damage{"three channels", 22, std::string("\x03\x00", 2), "cannot be played"},
                      Damage{"block align", 32, std::string("\x02\x00", 2), "cannot be played"},
                      Damage{"rate zero", 24, Le32(0), "cannot be played"},
                      Damage{"data cut short", -1, "100", "shorter than its header says"},
                      // a size no file holds: refused before anything is allocated for it
                      Damage{"huge data size", 40, Le32(0xFFFFFFF0u), "shorter than its header says"}),
    [](const auto &info) {
        std::string name = info.param.name;
        for (char &c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

} // namespace
} // namespace zorv

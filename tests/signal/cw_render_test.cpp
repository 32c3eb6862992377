// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine_fixture.h"
#include "signal/cw_render.h"
#include "signal/wav_file.h"
#include "temp_dir.h"

namespace zorv {
namespace {

using test::EngineTest;
using test::SetSound;

std::vector<uint8_t> Rendered(const std::string &pattern) {
    MakePattern(pattern);
    const MorseSettings &e = Engine();
    return {e.PatternBuf.begin(), e.PatternBuf.begin() + e.WaveLen};
}

std::u32string Code(char32_t c) {
    static const std::map<char32_t, std::u32string> codes{{U'a', U".-"}, {U'b', U"-..."}, {U'c', U"-.-."}};
    const auto it = codes.find(c);
    return it == codes.end() ? std::u32string() : it->second;
}

class RenderTest : public EngineTest {
  protected:
    void SetUp() override {
        SetSound(60);
        MakeElements();
    }
    // The expected sound: the renderings with silence of the given dots (beyond the closing one).
    static std::vector<uint8_t> Expected(const std::vector<std::pair<std::string, int>> &parts) {
        std::vector<uint8_t> out;
        for (const auto &[pattern, extraDots] : parts) {
            const auto r = Rendered(pattern);
            out.insert(out.end(), r.begin(), r.end());
            out.insert(out.end(), static_cast<std::size_t>(extraDots * Engine().DotLen), 128);
        }
        return out;
    }
};

TEST_F(RenderTest, PatternsFollowEachOtherWithNothingBetween) {
    const auto sound = RenderPatterns({"...-", "-.-"});
    EXPECT_EQ(sound.size(), 22040u);
    EXPECT_EQ(sound, Expected({{"...-", 0}, {"-.-", 0}}));
}

TEST_F(RenderTest, CharactersAreThreeDotsApartAndWordsSeven) {
    const TextSound sound = RenderText(U"  ab\tc  ", Code);
    ASSERT_TRUE(sound.ok);
    EXPECT_EQ(sound.samples, Expected({{".-", 2}, {"-...", 6}, {"-.-.", 0}}));
}

TEST_F(RenderTest, SpacingStretchesThePauses) {
    Engine().Spacing = 20; // 6 dots between characters, 14 between words
    const TextSound sound = RenderText(U"a b", Code);
    EXPECT_EQ(sound.samples, Expected({{".-", 13}, {"-...", 0}}));
    Engine().Spacing = 10;
}

TEST_F(RenderTest, AnUnknownCharacterIsNamed) {
    const TextSound sound = RenderText(U"ab?c", Code);
    EXPECT_FALSE(sound.ok);
    EXPECT_EQ(sound.unknown, U'?');
}

// The command-line tool, run as a user runs it.
class ZorvCw : public ::testing::Test {
  protected:
    static int Run(const std::string &args) {
        const std::string tool = std::string(ZORV_BINARY_DIR) + "/zorv-cw";
        if (!std::filesystem::exists(tool))
            ADD_FAILURE() << tool << " is not built";
        const int status = std::system((tool + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    test::TempDir dir_;
};

TEST_F(ZorvCw, WritesTextAndPatternsAsCanonicalWav) {
    const std::string out = (dir_ / "p.wav").string();
    ASSERT_EQ(Run("--pattern -o " + out + " -- ...- -.-"), 0);
    const std::string bytes = dir_.read("p.wav");
    ASSERT_EQ(bytes.size(), 44u + 22040u);
    std::array<uint8_t, 44> header{};
    std::copy(bytes.begin(), bytes.begin() + 44, header.begin());
    WavHeaderInfo info;
    EXPECT_EQ(CheckWavHeader(header, bytes.size(), info), "");
    EXPECT_EQ(info.Format.SamplesPerSec, 11025u);
    EXPECT_EQ(info.Format.BitsPerSample, 8);
    EXPECT_EQ(info.Format.Channels, 1);

    ASSERT_EQ(Run("--speed 120 --shape sine -o " + (dir_ / "t.wav").string() + " CQ de 73"), 0);
    EXPECT_GT(dir_.read("t.wav").size(), 44u);
}

TEST_F(ZorvCw, RefusesBadArgumentsAndReportsAnUnwritableOutput) {
    const std::string out = (dir_ / "x.wav").string();
    for (const std::string &args : std::vector<std::string>{
             "--speed 29 -o " + out + " a", "--ratio 5 -o " + out + " a", "--spacing 0.5 -o " + out + " a",
             "--tone 7 -o " + out + " a", "--attack 14 -o " + out + " a", "--shape saw -o " + out + " a",
             "--speed fast -o " + out + " a", "--bogus -o " + out + " a", std::string("a"), "-o " + out,
             "-o " + out + " 'a#'", "--alphabet /no/such/file -o " + out + " a"})
        EXPECT_EQ(Run(args), 2) << args;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(Run("-o " + (dir_ / "no" / "x.wav").string() + " a"), 1);
    EXPECT_EQ(Run("--help"), 0);
}

} // namespace
} // namespace zorv

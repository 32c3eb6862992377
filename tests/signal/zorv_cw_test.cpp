// SPDX-License-Identifier: GPL-3.0-or-later
// zorv-cw's text as a user renders it: every character keeps the pause its help promises after it,
// the last one too, so that files joined end to end keep their characters apart.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "engine_fixture.h"
#include "temp_dir.h"

namespace zorv {
namespace {

class ZorvCwText : public test::EngineTest {
  protected:
    // The samples of the WAV file the tool writes for these arguments (empty when it fails).
    std::string Render(const std::string &args, const std::string &name) {
        const std::string tool = std::string(ZORV_BINARY_DIR) + "/zorv-cw";
        const std::string out = (dir_ / name).string();
        const int status = std::system((tool + " " + args + " -o " + out + " >/dev/null 2>&1").c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return {};
        const std::string bytes = dir_.read(name);
        return bytes.size() > 44 ? bytes.substr(44) : std::string();
    }
    test::TempDir dir_;
};

struct ClosingPause {
    int speed;
    double spacing;
};

class ZorvCwClosingPause : public ZorvCwText, public ::testing::WithParamInterface<ClosingPause> {};

TEST_P(ZorvCwClosingPause, FollowsTheLastCharacterAsEveryOther) {
    const auto [speed, spacing] = GetParam();
    Engine().Speed = speed;
    MakeElements();
    const int32_t dot = Engine().DotLen;
    const std::string options = "--speed " + std::to_string(speed) + " --spacing " + std::to_string(spacing);

    // "E": its dot, then 3 x spacing dots of silence.
    const std::string e = Render(options + " E", "e.wav");
    const auto pause = static_cast<std::size_t>(Nearest(3 * spacing * dot));
    ASSERT_EQ(e.size(), static_cast<std::size_t>(dot) + pause);
    EXPECT_EQ(e.find_first_not_of('\x80', static_cast<std::size_t>(dot)), std::string::npos)
        << "the pause is silence";

    // Two files end to end sound as the two characters rendered together.
    EXPECT_EQ(e + Render(options + " T", "t.wav"), Render(options + " ET", "et.wav"));
}

INSTANTIATE_TEST_SUITE_P(Table, ZorvCwClosingPause,
                         ::testing::Values(ClosingPause{60, 1.0}, ClosingPause{30, 1.0},
                                           ClosingPause{200, 1.0}, ClosingPause{60, 3.0},
                                           ClosingPause{120, 6.0}),
                         [](const auto &info) {
                             return "speed" + std::to_string(info.param.speed) + "_spacing" +
                                    std::to_string(static_cast<int>(info.param.spacing * 10));
                         });

} // namespace
} // namespace zorv

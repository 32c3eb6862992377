// SPDX-License-Identifier: GPL-3.0-or-later
// zorv-cw --decode-keying as a user runs it: a file of hand keying in, the text and the fist
// figures out, bad lines and files told.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "hand_keying.h"
#include "temp_dir.h"

namespace zorv {
namespace {

struct ToolRun {
    int status = -1;
    std::string out, err;
};

class DecodeKeyingTool : public ::testing::Test {
  protected:
    ToolRun Tool(const std::string &args, const std::string &stdinFile = "/dev/null") {
        const std::string tool = std::string(ZORV_BINARY_DIR) + "/zorv-cw";
        const std::string command = tool + " " + args + " <" + stdinFile + " >" + (dir_ / "out").string() + " 2>" +
                                    (dir_ / "err").string();
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir_.read("out"), dir_.read("err")};
    }
    // The keying as the lines of a file.
    std::string File(const std::string &name, const std::vector<KeyEdge> &edges) {
        std::ostringstream lines;
        lines.precision(10);
        lines << "# keyed by hand\n";
        for (const KeyEdge &e : edges)
            lines << (e.down ? "down " : "up ") << e.ms << '\n';
        dir_.write(name, lines.str());
        return (dir_ / name).string();
    }
    test::TempDir dir_;
    AlphabetTables tables_ = test::EnglishTables();
};

TEST_F(DecodeKeyingTool, PrintsTheTextOfACallKeyedAt22WpmWithJitter) {
    test::HandKeying keying(22);
    keying.Key(U"cq cq de dl1abc dl1abc pse k", test::HandTiming{.wpm = 22, .jitter = 0.15}, tables_);
    const std::string file = File("cq.txt", keying.Edges());
    const ToolRun run = Tool("--decode-keying " + file);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "cq cq de dl1abc dl1abc pse k\n");
    // The same from standard input, with the fist figures after the text.
    const ToolRun piped = Tool("--fist --decode-keying -", file);
    EXPECT_EQ(piped.status, 0) << piped.err;
    std::istringstream lines(piped.out);
    std::string text, json;
    std::getline(lines, text);
    std::getline(lines, json);
    EXPECT_EQ(text, "cq cq de dl1abc dl1abc pse k");
    EXPECT_EQ(json.rfind("{\"wpm\": 2", 0), 0u) << json;
    EXPECT_NE(json.find("\"sentences\": [\"You sent at 22 words per minute;"), std::string::npos) << json;
}

TEST_F(DecodeKeyingTool, TakesBouncingContactsAsOneChangeAndSpeaksTheCoursesLanguage) {
    test::HandKeying keying;
    keying.Key(U"paris paris", test::HandTiming{.wpm = 20, .charGap = 1.8}, tables_);
    std::vector<KeyEdge> bouncing;
    for (const KeyEdge &e : keying.Edges()) {
        bouncing.push_back(e);
        bouncing.push_back({e.ms + 0.5, !e.down});
        bouncing.push_back({e.ms + 1.2, e.down});
    }
    const ToolRun run = Tool("--decode-keying " + File("bouncing.txt", bouncing) + " --fist --course german");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "paris paris");
    EXPECT_NE(run.out.find("Ihre Pausen zwischen den Zeichen sind 40 % zu kurz"), std::string::npos) << run.out;
}

TEST_F(DecodeKeyingTool, TellsABadLineAMissingFileAndABadOption) {
    dir_.write("bad.txt", "down 0\nup 60\nsideways 120\n");
    const ToolRun bad = Tool("--decode-keying " + (dir_ / "bad.txt").string());
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("bad.txt, line 3: expected \"down MS\" or \"up MS\", not \"sideways 120\""),
              std::string::npos)
        << bad.err;
    const ToolRun missing = Tool("--decode-keying " + (dir_ / "none.txt").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.txt"), std::string::npos) << missing.err;
    for (const char *args : {"--decode-keying - --wpm 0", "--decode-keying - --course martian", "--decode-keying",
                             "--decode-keying - --speed 60"}) {
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err.find("usage: zorv-cw --decode-keying"), std::string::npos) << args;
    }
    const ToolRun empty = Tool("--decode-keying -");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "\n");
}

} // namespace
} // namespace zorv

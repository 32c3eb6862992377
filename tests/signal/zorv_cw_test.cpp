// SPDX-License-Identifier: GPL-3.0-or-later
// zorv-cw's text as a user renders it: every character keeps the pause its help promises after it,
// the last one too, so that files joined end to end keep their characters apart.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine_fixture.h"
#include "keying_fixture.h"
#include "signal/band_qrm.h"
#include "signal/chain_mix.h"
#include "signal/keyed_tone.h"
#include "power_spectrum.h"
#include "sound_file_reading.h"
#include "tool_run.h"
#include "temp_dir.h"

namespace zorv {
namespace {

// Runs the built tool through the shell and hands back its raw 8-bit samples. The engine of the
// fixture supplies the dot length those samples are measured against.
class ZorvCwText : public test::EngineTest {
  protected:
    // The samples of the WAV file the tool writes for these arguments (empty when it fails).
    std::string Render(const std::string &args, const std::string &name) {
        const std::string tool = std::string(ZORV_BINARY_DIR) + "/zorv-cw";
        const std::string out = (dir_ / name).string();
        // The arguments are one string which the shell splits at blanks. What the tool prints is
        // thrown away, so a failure shows only as an empty result.
        const int status = std::system((tool + " " + args + " -o " + out + " >/dev/null 2>&1").c_str());
        // The exit status means something only if the process ended by itself, so that is asked
        // first; a tool killed by a signal counts as failed too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return {};
        const std::string bytes = dir_.read(name);
        // The first 44 bytes are the header. A file with nothing after it gives the same empty
        // string as a failed run, and the callers' size checks catch both.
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
    // The speed has to be set before MakeElements, which works out DotLen from it; the tool is
    // then given the same speed, so both sides count in the same dot.
    Engine().Speed = speed;
    MakeElements();
    const int32_t dot = Engine().DotLen;
    const std::string options = "--speed " + std::to_string(speed) + " --spacing " + std::to_string(spacing);

    // "E": its dot, then 3 x spacing dots of silence.
    const std::string e = Render(options + " E", "e.wav");
    // One byte is one sample, so lengths compare directly: with a dot of 1000 samples and a
    // spacing of 6 the file would hold 1000 + 18000 bytes.
    const auto pause = static_cast<std::size_t>(Nearest(3 * spacing * dot));
    ASSERT_EQ(e.size(), static_cast<std::size_t>(dot) + pause);
    // 0x80 is the zero level of unsigned 8-bit sound. Finding no other byte from the end of the
    // dot onwards means that the pause is silent up to the file's end.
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
                             // A point is not allowed in the name of a case, so the spacing is
                             // written in tenths: 60 and 1.0 become "speed60_spacing10".
                             return "speed" + std::to_string(info.param.speed) + "_spacing" +
                                    std::to_string(static_cast<int>(info.param.spacing * 10));
                         });

// FNV-1a, 64 bits: a fingerprint of a file's bytes.
uint64_t Fingerprint(const std::string &bytes) {
    // The start value FNV-1a prescribes; an empty input returns it unchanged.
    uint64_t hash = 0xcbf29ce484222325u;
    for (const char b : bytes) {
        // Without the cast a byte such as 0x80 could be negative and spread ones over the upper
        // bits of the hash, giving another result where char is signed.
        hash ^= static_cast<unsigned char>(b);
        hash *= 0x100000001b3u;
    }
    return hash;
}

// Without the options of the 16-bit sound, every file is byte for byte the one the tool wrote
// before they came: the fingerprints were taken from that tool's files.
TEST(ZorvCwTrainerSound, IsWrittenAsBefore) {
    // The size is kept beside the fingerprint so that a failure tells a file of another length
    // from one of the same length with other bytes.
    struct Case {
        std::string args;
        std::size_t size;
        uint64_t fingerprint;
    };
    const std::string rus = std::string(ZORV_SOURCE_DIR) + "/data/Rus.txt";
    const std::string tool = std::string(ZORV_BINARY_DIR) + "/zorv-cw";
    test::TempDir dir;
    for (const Case &k : {
             Case{"hello world", 125672, 0x7bada220d92d4631u},
             Case{"--speed 200 --ratio 4.5 --spacing 6 --tone 8 --attack 13 --shape sine CQ DE 73", 75848,
                  0xf80dac9aa91eb64du},
             Case{"--speed 30 --ratio 2.5 --tone 38 --attack 1 --shape square paris 5nn ?", 211628,
                  0x9bb84bf8206784edu},
             Case{"--pattern .-.. ... .-.-.", 33104, 0x71b5bdc058defe5du},
             Case{"--alphabet " + rus + " привет мир", 90408, 0xb476846e31bbd3b6u},
         }) {
        const std::string out = (dir / "out.wav").string();
        ASSERT_EQ(std::system((tool + " " + k.args + " -o " + out).c_str()), 0) << k.args;
        const std::string bytes = dir.read("out.wav");
        EXPECT_EQ(bytes.size(), k.size) << k.args;
        // The header is hashed along with the samples, so a changed header field fails here as
        // much as a changed sample.
        EXPECT_EQ(Fingerprint(bytes), k.fingerprint) << k.args;
    }
    // The options end before a pattern that begins with a dash.
    const std::string out = (dir / "out.wav").string();
    // --pattern takes no value of its own, so --speed right after it is still read as an option;
    // the two patterns are what follows the bare "--".
    ASSERT_EQ(std::system((tool + " -o " + out + " --pattern --speed 90 -- -.- --.").c_str()), 0);
    EXPECT_EQ(Fingerprint(dir.read("out.wav")), 0x15952895ce049b2du);
}

// The keyed tone's files, the tool run as a user runs it.
class ZorvCwKeyed : public ::testing::Test {
  protected:
    using Result = test::ToolResult;

    // The tool's messages are kept in a file inside the test's directory, so stderr.txt belongs to
    // what a test finds there when it counts files.
    Result Run(const std::vector<std::string> &args) {
        return test::RunTool(std::string(ZORV_BINARY_DIR) + "/zorv-cw", args, dir_ / "stderr.txt");
    }

    // What the real reader of sound files, sox, says of a file: "channels rate bits samples".
    std::string SoxSays(const std::string &name) {
        const std::string path = (dir_ / name).string();
        // Four queries joined by &&: the first that fails ends the row, and the answer is too
        // short to match what a test expects.
        const std::string command =
            "soxi -c " + path + " && soxi -r " + path + " && soxi -b " + path + " && soxi -s " + path;
        std::string said;
        // If the pipe cannot be opened the answer stays empty, which also fails the comparison.
        if (FILE *pipe = popen(command.c_str(), "r")) {
            char line[128];
            // Each query prints one line. The newline is cut off and the values are joined by
            // blanks: "1", "48000" and "16" become "1 48000 16".
            while (std::fgets(line, sizeof line, pipe))
                said += std::string(said.empty() ? "" : " ") + std::string(line, std::strcspn(line, "\n"));
            pclose(pipe);
        }
        return said;
    }

    std::string Out(const std::string &name) { return (dir_ / name).string(); }
    test::TempDir dir_;
};

// The same text keyed and rendered in this program, as 16-bit samples.
std::vector<int16_t> RenderedHere(std::u32string_view text, const KeyingSpeed &speed, int rate,
                                  const KeyedToneSettings &tone) {
    TextCharacters characters(text);
    KeyingTimeline timeline(speed, rate, characters, test::InternationalCode);
    // This first pass is run only to find the length: the sample buffer has to be sized before
    // rendering, and the end is known once the whole text has been keyed.
    while (timeline.Next()) {
    }
    const uint64_t frames = timeline.EndFrame();
    // The pass above has used up the marks, so the timeline goes back to its start before the tone
    // is rendered from it.
    timeline.Rewind();
    KeyedTone keyed(timeline, speed, rate, tone);
    std::vector<float> samples(frames, 0.0f);
    keyed.Render(samples, 0);
    std::vector<int16_t> pcm(frames);
    // The conversion to 16 bits is part of what is compared, so it is done here by the program's
    // own function and not by a formula of the test.
    ToDeviceSamples(samples, pcm);
    return pcm;
}

// The samples behind the 44-byte header. A file no longer than that gives none, and an odd last
// byte is left out by the division. The bytes are copied as they lie, which takes a machine that
// stores the low byte first, as WAV does.
std::vector<int16_t> DataOf(const std::string &bytes) {
    std::vector<int16_t> samples(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

TEST_F(ZorvCwKeyed, WritesTheKeyedToneAsSixteenBitWavAtTheRate) {
    // The three text arguments are keyed as one text with a blank between them. The seed has no
    // counterpart in the rendering below: with no band around the tone it changes nothing.
    const Result result =
        Run({"--wpm",   "25",         "--farnsworth", "10", "--word-space", "2",  "--rate", "48000",
             "--pitch", "700",        "--rise",       "4",  "--volume",     "-6", "--seed", "9",
             "-o",      Out("k.wav"), "CQ",           "de", "DL1ABC"});
    ASSERT_EQ(result.status, 0) << result.errors;
    // The settings repeat the options above one by one. The volume goes in as a factor: -6 dB is
    // 10^(-6/20), about 0.501 of full scale.
    const std::vector<int16_t> here =
        RenderedHere(U"CQ de DL1ABC", {25, 10, 2}, 48000, {700, 4, std::pow(10.0, -6.0 / 20)});
    // An outside reader judges the header, which the comparison of samples skips: one channel,
    // 48000 Hz, 16 bits and the right number of samples.
    EXPECT_EQ(SoxSays("k.wav"), "1 48000 16 " + std::to_string(here.size()));
    const std::vector<int16_t> written = DataOf(dir_.read("k.wav"));
    EXPECT_EQ(written, here) << "every option reaches the tone";
    // The loudness is checked against a plain number too, because the rendering above would share
    // any mistake in the tone itself: 0.5012 * 32767 is about 16423.
    const int16_t peak = *std::max_element(written.begin(), written.end());
    EXPECT_NEAR(peak, 0.5012 * 32767, 20) << "-6 dB against full scale";

    // Each option alone makes the 16-bit file, with the defaults for the rest: 20 wpm, 44100 Hz.
    for (const std::vector<std::string> &option :
         std::vector<std::vector<std::string>>{{"--wpm", "20"},
                                               {"--farnsworth", "20"},
                                               {"--word-space", "0"},
                                               {"--rate", "44100"},
                                               {"--pitch", "600"},
                                               {"--rise", "5"},
                                               {"--volume", "0"},
                                               {"--seed", "1"}}) {
        std::vector<std::string> args = option;
        for (const char *a : {"-o", "", "paris"})
            args.push_back(a);
        // The second last argument was left empty as a place for the output path, since a path
        // made at run time does not fit the list of literals.
        args[args.size() - 2] = Out("one.wav");
        ASSERT_EQ(Run(args).status, 0) << option[0];
        // Each value given is also the default, so one expected rendering serves for all eight
        // options. A volume of 0 dB is the factor 1.
        EXPECT_EQ(DataOf(dir_.read("one.wav")), RenderedHere(U"paris", {20, 20, 0}, 44100, {600, 5, 1}))
            << option[0];
    }
}

TEST_F(ZorvCwKeyed, ReadsTheTextFromAFileAsFromTheArguments) {
    // The literal is split after the byte order mark because "c" is a hex digit: written in one
    // piece, the last escape would swallow it.
    dir_.write("text.txt", "\xEF\xBB\xBF"
                           "cq cq de\nDL1ABC\n");
    ASSERT_EQ(Run({"--wpm", "30", "--text-file", Out("text.txt"), "-o", Out("file.wav")}).status, 0);
    // Blanks stand where the file has its line breaks: between "de" and the call, and at the end,
    // where the argument " " answers the last newline.
    ASSERT_EQ(Run({"--wpm", "30", "-o", Out("args.wav"), "cq", "cq", "de", "DL1ABC", " "}).status, 0);
    EXPECT_EQ(dir_.read("file.wav"), dir_.read("args.wav")) << "a byte order mark is no character";

    // Patterns are keyed as characters of their own.
    ASSERT_EQ(Run({"--wpm", "30", "--pattern", "-o", Out("p.wav"), "--", "-.-.", "--.-"}).status, 0);
    // The patterns -.-. and --.- are C and Q, so both ways have to give the same file.
    ASSERT_EQ(Run({"--wpm", "30", "-o", Out("cq.wav"), "cq"}).status, 0);
    EXPECT_EQ(dir_.read("p.wav"), dir_.read("cq.wav"));
}

// A bad text or output leaves no half file, and what was there before stays as it was.
TEST_F(ZorvCwKeyed, ABadTextOrOutputWritesNothing) {
    // Nearly every case below names this file as its output, so a tool that opened the output
    // before checking the text would destroy the words in it.
    dir_.write("old.wav", "what was there");
    // A lone E9 is a letter in Latin-1, but in UTF-8 it opens a sequence of three bytes that does
    // not follow.
    dir_.write("latin1.txt", "caf\xE9");
    dir_.write("blank.txt", "\n  \r\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    // Status 2 stands for options or a text the tool refuses, 1 for an output it cannot write. The
    // last case gives no --wpm, so the trainer's 8-bit sound is held to the same rule.
    for (const Case &k : {
             Case{{"--wpm", "20", "-o", Out("old.wav"), "ab#c"},
                  2,
                  "no Morse code for the character '#' (U+0023)"},
             Case{{"--wpm", "20", "--text-file", Out("latin1.txt"), "-o", Out("old.wav")},
                  2,
                  "not valid UTF-8"},
             Case{{"--wpm", "20", "--text-file", Out("none.txt"), "-o", Out("old.wav")}, 2, "No such file"},
             Case{
                 {"--wpm", "20", "--text-file", Out("latin1.txt"), "-o", Out("old.wav"), "e"}, 2, "not both"},
             Case{{"--wpm", "20", "--pattern", "-o", Out("old.wav"), "..", "x"}, 2, "a pattern without"},
             Case{{"--wpm", "20", "-o", Out("no/such/folder/x.wav"), "e"}, 1, "cannot write"},
             // A text of nothing but blanks is no file of silence said to be written.
             Case{{"--wpm", "20", "--text-file", Out("blank.txt"), "-o", Out("old.wav")}, 2, "no character to key"},
             Case{{"--wpm", "20", "-o", Out("old.wav"), " ", ""}, 2, "no character to key"},
             Case{{"-o", Out("old.wav"), ""}, 2, "no character to key"},
         }) {
        const Result result = Run(k.args);
        EXPECT_EQ(result.status, k.status) << k.args[k.args.size() - 1];
        EXPECT_NE(result.errors.find(k.says), std::string::npos) << result.errors;
    }
    // Read once after all the cases, so a single one that touched the file is enough to fail.
    EXPECT_EQ(dir_.read("old.wav"), "what was there");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir_.path()))
        ++files;
    EXPECT_EQ(files, 4u) << "no temporary file is left (old.wav, latin1.txt, blank.txt, stderr.txt)";
}

TEST_F(ZorvCwKeyed, EveryOptionAtAndPastItsLimits) {
    struct Case {
        std::vector<std::string> options;
        std::string range; // named in the message; empty: accepted
    };
    // Limits are inclusive: the value on a limit passes and the next one outside is refused with
    // the range in the message. Whole numbers must be written as such, so "48000.0" fails as a
    // rate. --farnsworth has two limits: outside 1..100 the fixed range is named, above the
    // character speed the range ends there, at 20 when --wpm is not given. 18446744073709551615 is
    // the largest 64-bit number.
    for (const Case &k : {
             // The trainer's sound, its ranges as the sound settings keep them.
             Case{{"--speed", "30"}, ""},
             Case{{"--speed", "200"}, ""},
             Case{{"--speed", "29"}, "(30..200)"},
             Case{{"--speed", "60.5"}, "(30..200)"},
             Case{{"--ratio", "2.5"}, ""},
             Case{{"--ratio", "4.6"}, "(2.5..4.5)"},
             Case{{"--spacing", "6"}, ""},
             Case{{"--spacing", "0.9"}, "(1.0..6.0)"},
             Case{{"--tone", "39"}, "(8..38)"},
             Case{{"--attack", "0"}, "(1..13)"},
             Case{{"--wpm", "5"}, ""},
             Case{{"--wpm", "100"}, ""},
             Case{{"--wpm", "4.9"}, "(5..100)"},
             Case{{"--wpm", "100.1"}, "(5..100)"},
             Case{{"--wpm", "fast"}, "(5..100)"},
             Case{{"--wpm", "20", "--farnsworth", "1"}, ""},
             Case{{"--wpm", "20", "--farnsworth", "20"}, ""},
             Case{{"--farnsworth", "0.9"}, "(1..100)"},
             Case{{"--wpm", "20", "--farnsworth", "20.5"}, "(1..20: at most the character speed --wpm)"},
             Case{{"--farnsworth", "25"}, "(1..20: at most the character speed --wpm)"},
             Case{{"--word-space", "0"}, ""},
             Case{{"--word-space", "40"}, ""},
             Case{{"--word-space", "-0.5"}, "(0..40)"},
             Case{{"--word-space", "40.5"}, "(0..40)"},
             Case{{"--rate", "48000"}, ""},
             Case{{"--rate", "22050"}, "(44100 or 48000)"},
             Case{{"--rate", "48000.0"}, "(44100 or 48000)"},
             Case{{"--pitch", "200"}, ""},
             Case{{"--pitch", "2000"}, ""},
             Case{{"--pitch", "199.9"}, "(200..2000)"},
             Case{{"--pitch", "2001"}, "(200..2000)"},
             Case{{"--rise", "1"}, ""},
             Case{{"--rise", "20"}, ""},
             Case{{"--rise", "0.9"}, "(1..20)"},
             Case{{"--rise", "21"}, "(1..20)"},
             Case{{"--volume", "-40"}, ""},
             Case{{"--volume", "0"}, ""},
             Case{{"--volume", "-40.1"}, "(-40..0)"},
             Case{{"--volume", "0.1"}, "(-40..0)"},
             Case{{"--volume", "--6"}, "(-40..0)"},
             Case{{"--seed", "0"}, ""},
             Case{{"--seed", "18446744073709551615"}, ""},
             Case{{"--seed", "18446744073709551616"}, "(0..18446744073709551615)"},
             Case{{"--seed", "-1"}, "(0..18446744073709551615)"},
             Case{{"--snr", "-10"}, ""},
             Case{{"--snr", "30"}, ""},
             Case{{"--snr", "-10.5"}, "(-10..30)"},
             Case{{"--snr", "31"}, "(-10..30)"},
             Case{{"--bandwidth", "100"}, ""},
             Case{{"--bandwidth", "2400"}, ""},
             Case{{"--bandwidth", "99"}, "(100..2400)"},
             Case{{"--bandwidth", "2401"}, "(100..2400)"},
             Case{{"--qsb", "0:0.05"}, ""},
             Case{{"--qsb", "30:2"}, ""},
             Case{{"--qsb", "31:1"}, "(DEPTH_DB:RATE_HZ, 0..30:0.05..2)"},
             Case{{"--qsb", "10:0.04"}, "(DEPTH_DB:RATE_HZ, 0..30:0.05..2)"},
             Case{{"--qsb", "10:2.1"}, "(DEPTH_DB:RATE_HZ, 0..30:0.05..2)"},
             Case{{"--qsb", "10"}, "(DEPTH_DB:RATE_HZ, 0..30:0.05..2)"},
             Case{{"--qsb", "10:"}, "(DEPTH_DB:RATE_HZ, 0..30:0.05..2)"},
             Case{{"--qrm", "0"}, ""},
             Case{{"--qrm", "3"}, ""},
             Case{{"--qrm", "4"}, "(0..3)"},
             Case{{"--qrm", "-1"}, "(0..3)"},
             Case{{"--qrm", "1.5"}, "(0..3)"},
             Case{{"--qrn", "0"}, ""},
             Case{{"--qrn", "20"}, ""},
             Case{{"--qrn", "-1"}, "(0..20)"},
             Case{{"--qrn", "20.5"}, "(0..20)"},
             Case{{"--wpm"}, "needs a value"},
             Case{{"--shape", "sine", "--rise", "3"},
                  "--shape sets the trainer's 8-bit sound and --rise the keyed tone: give the options of one "
                  "of them"},
         }) {
        std::vector<std::string> args = k.options;
        // An option without its value is run alone; with "-o" behind it, that would be taken for
        // the value and another error would come up.
        if (k.options.size() > 1)
            for (const std::string &a : {std::string("-o"), Out("x.wav"), std::string("e")})
                args.push_back(a);
        const Result result = Run(args);
        const std::string shown = k.options[0] + " " + (k.options.size() > 1 ? k.options.back() : "");
        if (k.range.empty()) {
            EXPECT_EQ(result.status, 0) << shown << ": " << result.errors;
        } else {
            // The status is checked along with the text, so a tool that only warned about the
            // value and went on would fail.
            EXPECT_EQ(result.status, 2) << shown;
            EXPECT_NE(result.errors.find(k.range), std::string::npos) << shown << ": " << result.errors;
        }
    }
}

// The text is keyed as it is rendered, a block at a time: ten times the text, ten times the
// sound, and the same memory.
TEST_F(ZorvCwKeyed, ALongTextRendersInFlatMemory) {
    std::string text;
    // The digit changes from round to round, so the text does not simply repeat one phrase.
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += std::string("paris 73 cq de dl") + std::to_string(i % 10) + "abc ";
    // The short text is the start of the long one, cut at 10 KiB wherever that falls, so both hold
    // the same kind of characters.
    dir_.write("short.txt", text.substr(0, 10 * 1024));
    dir_.write("long.txt", text);
    // Writing to /dev/null keeps the disc out of it: at 100 wpm the long text is hours of sound,
    // hundreds of megabytes of samples.
    const Result small = Run({"--wpm", "100", "--text-file", Out("short.txt"), "-o", "/dev/null"});
    const Result large = Run({"--wpm", "100", "--text-file", Out("long.txt"), "-o", "/dev/null"});
    ASSERT_EQ(small.status, 0) << small.errors;
    ASSERT_EQ(large.status, 0) << large.errors;
    // Taking the difference removes what the process needs anyway. The longer text itself adds
    // about 90 kB, well inside the 1024 kB; keeping even a small part of the sound in memory would
    // not fit.
    EXPECT_LT(large.maxRssKb - small.maxRssKb, 1024)
        << small.maxRssKb << " kB, then " << large.maxRssKb << " kB";
}

// The band around the tone, rendered by the tool through the signal chain: measured on the file.
class ZorvCwBand : public ZorvCwKeyed {
  protected:
    // Samples passes neither --rate nor --pitch, so these two have to equal the tool's defaults,
    // or the marks and the frequencies measured would not fit the file.
    static constexpr int Rate = 44100;
    static constexpr double Pitch = 600;

    // The text's marks, keyed here as the tool keys it.
    static std::vector<KeyMark> MarksOf(std::u32string_view text, const KeyingSpeed &speed) {
        // Begin and End of a mark count frames from the start of the text, so they serve directly
        // as indices into what Samples returns for the same text and speed.
        TextCharacters characters(text);
        KeyingTimeline timeline(speed, Rate, characters, test::InternationalCode);
        std::vector<KeyMark> marks;
        while (const auto mark = timeline.Next())
            marks.push_back(*mark);
        return marks;
    }

    std::vector<float> Samples(const std::vector<std::string> &options, const std::string &name) {
        std::vector<std::string> args = options;
        for (const std::string &a : {std::string("--wpm"), std::string("20"), std::string("-o"), Out(name)})
            args.push_back(a);
        args.push_back(Text());
        const Result result = Run(args);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns
        // nothing. After a failed run the helper goes on with whatever file there is.
        EXPECT_EQ(result.status, 0) << result.errors;
        const std::vector<int16_t> pcm = DataOf(dir_.read(name));
        std::vector<float> samples(pcm.size());
        FromDeviceSamples(pcm, samples);
        return samples;
    }

    static std::string Text() {
        std::string text;
        // Twelve rounds at 20 wpm last about two minutes, enough marks and gaps for steady
        // averages and for many cycles of slow fading.
        for (int i = 0; i < 12; ++i)
            text += "paris cq de dl1abc ";
        return text;
    }
    static std::u32string Text32() {
        const std::string text = Text();
        // Widening character by character is right only because the text is plain ASCII.
        return std::u32string(text.begin(), text.end());
    }
};

// Mean square of the samples, summed as double so that long files do not lose small values. An
// empty span gives 0 and no division by zero.
double PowerOf(std::span<const float> samples) {
    double sum = 0;
    for (const float x : samples)
        sum += static_cast<double>(x) * x;
    return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
}

// A file is the channel open over its frames: the band fades out over its last 10 ms, as at the
// device's close, so the file does not end in a click. The keyed file and the export alike.
TEST_F(ZorvCwBand, TheBandFadesInAtTheFilesStartAndOutAtItsEnd) {
    for (const std::vector<std::string> &options :
         std::vector<std::vector<std::string>>{{"--snr", "0"}, {"--snr", "0", "--format", "wav", "--speak"}}) {
        const std::string shown = options.back();
        std::vector<std::string> args = options;
        for (const std::string &a : {std::string("--wpm"), std::string("20"), std::string("-o"), Out("f.wav"),
                                     std::string("paris")})
            args.push_back(a);
        const Result result = Run(args);
        ASSERT_EQ(result.status, 0) << shown << ": " << result.errors;
        const test::SoundRead read = test::ReadSound(dir_ / "f.wav");
        ASSERT_TRUE(read.ok) << shown;
        const std::vector<float> &x = read.samples;
        // 441 samples are the 10 ms of the fade, and the tail is its last 22, half a millisecond.
        const std::size_t fade = Rate / 100, tail = fade / 20;
        ASSERT_GT(x.size(), 4 * fade) << shown;
        // This stretch lies 30 to 20 ms before the end: after the last mark, so it holds the band
        // alone, and before the fade begins.
        const double steady = PowerOf(std::span<const float>(x).subspan(x.size() - 3 * fade, fade));
        const double last = PowerOf(std::span<const float>(x).last(tail));
        EXPECT_GT(steady, 1e-4) << shown << ": the band sounds in the last gap";
        // In its last twentieth a straight fade would be at 0.05 or less, 0.0025 in power, so a
        // hundredth leaves room for other curves while an abrupt end fails.
        EXPECT_LT(last, steady * 0.01) << shown << ": the band has faded out at the file's end";
    }
}

TEST_F(ZorvCwBand, NoiseRunsThroughTheGapsAtTheSetSnr) {
    const std::u32string text = Text32();
    const std::vector<KeyMark> marks = MarksOf(text, {20, 20, 0});
    // Default tone settings, as the tool uses them here; the length of an edge decides which
    // samples are left out below.
    const int rise = RiseSamples({}, {20, 20, 0}, Rate);
    for (const double snr : {0.0, 10.0}) {
        const std::vector<float> samples = Samples({"--snr", std::to_string(snr), "--seed", "5"}, "snr.wav");
        // The marks are used as indices below, so the file must reach at least to the last one.
        ASSERT_GE(samples.size(), marks.back().End);
        // The key-down power past the edges holds the tone and the noise, the gaps (clear of the
        // falls and of the filter's ring) the noise alone, all of it within the receive filter.
        std::vector<float> down, gaps;
        for (std::size_t m = 0; m < marks.size(); ++m) {
            // Starting after the rise and stopping where the fall begins leaves the tone at full
            // level, so the edges do not pull the measured power down.
            down.insert(down.end(), samples.begin() + static_cast<long>(marks[m].Begin) + rise,
                        samples.begin() + static_cast<long>(marks[m].End));
            // The fall starts at End, so its length is skipped, and 441 samples (10 ms) more for
            // the filter. A gap inside a character is 60 ms or 2646 samples at 20 wpm, of which
            // about 1985 remain with a 5 ms edge.
            const uint64_t from = marks[m].End + static_cast<uint64_t>(rise) + 441;
            const uint64_t to = m + 1 < marks.size() ? marks[m + 1].Begin : samples.size();
            if (to > from)
                gaps.insert(gaps.end(), samples.begin() + static_cast<long>(from),
                            samples.begin() + static_cast<long>(to));
        }
        // The SNR is counted in the 500 Hz around the pitch. The spectrum gives only the share of
        // the noise inside it, so its own scaling cancels out, and the power of the gaps turns the
        // share into an absolute value.
        const double noise = test::Welch(gaps, Rate).Between(Pitch - 250, Pitch + 250) /
                             test::Welch(gaps, Rate).Total() * PowerOf(gaps);
        // Tone and noise are independent, so their powers add: key-down power less gap power is
        // the tone alone.
        const double tone = PowerOf(down) - PowerOf(gaps);
        EXPECT_NEAR(test::Decibels(tone / noise), snr, 0.5) << "the gaps are noise, at the set SNR";
        // The measured value goes into the test report also when the check passes, so a slow drift
        // inside the tolerance can be seen.
        RecordProperty("snr_set_" + std::to_string(static_cast<int>(snr)) + "_measured",
                       std::to_string(test::Decibels(tone / noise)));
    }
}

TEST_F(ZorvCwBand, FadingStaticAndTheSeed) {
    const std::u32string text = Text32();
    const std::vector<KeyMark> marks = MarksOf(text, {20, 20, 0});
    const int rise = RiseSamples({}, {20, 20, 0}, Rate);

    // Fading 20 dB deep at 0.5 Hz: the marks' levels span the depth.
    const std::vector<float> faded = Samples({"--qsb", "20:0.5"}, "qsb.wav");
    // The start values lie beyond what a sample can reach, so the first mark replaces both.
    double loudest = 0, softest = 1e9;
    for (const KeyMark &mark : marks) {
        float peak = 0;
        for (uint64_t t = mark.Begin + static_cast<uint64_t>(rise); t < mark.End; ++t)
            peak = std::max(peak, std::abs(faded[t]));
        loudest = std::max(loudest, static_cast<double>(peak));
        softest = std::min(softest, static_cast<double>(peak));
    }
    // A depth of 20 dB is a ratio of 10 between the loudest and the softest mark. The marks sample
    // the fading only where the key is down, hence the tolerance of 1.5 dB.
    EXPECT_NEAR(20 * std::log10(loudest / softest), 20, 1.5);
    RecordProperty("qsb_20_db_measured", std::to_string(20 * std::log10(loudest / softest)));

    // Static crashes sound in the gaps, which are silence without them.
    const std::vector<float> crashes = Samples({"--qrn", "5"}, "qrn.wav");
    // A seed alone brings no band with it, so this file is the bare tone and its gaps are exact
    // zeros.
    const std::vector<float> clean = Samples({"--seed", "1"}, "clean.wav");
    std::vector<float> gapsWith, gapsWithout;
    for (std::size_t m = 0; m + 1 < marks.size(); ++m) {
        // Signed numbers, so that a gap shorter than the part skipped gives to < from and is left
        // out. Both files are cut at the same places, so the two collections cover the same
        // moments.
        const auto from = static_cast<long>(marks[m].End) + rise + 441,
                   to = static_cast<long>(marks[m + 1].Begin);
        if (to > from) {
            gapsWith.insert(gapsWith.end(), crashes.begin() + from, crashes.begin() + to);
            gapsWithout.insert(gapsWithout.end(), clean.begin() + from, clean.begin() + to);
        }
    }
    EXPECT_EQ(PowerOf(gapsWithout), 0.0);
    // The reference is the mean power of the whole bare file, pauses included; -30 dB asks the
    // static for more than a thousandth of it.
    EXPECT_GT(test::Decibels(PowerOf(gapsWith) / PowerOf(std::span<const float>(clean))), -30);

    // One seed, the same file; another seed, another.
    Samples({"--snr", "5", "--qrn", "3", "--qsb", "6:1", "--seed", "42"}, "a.wav");
    Samples({"--snr", "5", "--qrn", "3", "--qsb", "6:1", "--seed", "42"}, "b.wav");
    // Only the seed differs from the two files before, so the difference found below comes from
    // the noise, static and fading drawn from it.
    Samples({"--snr", "5", "--qrn", "3", "--qsb", "6:1", "--seed", "43"}, "c.wav");
    EXPECT_EQ(dir_.read("a.wav"), dir_.read("b.wav"));
    EXPECT_NE(dir_.read("a.wav"), dir_.read("c.wav"));
}

// Other stations key beside the tone, each at the pitch the band gives it, heard through a receive
// filter wide enough to let them in.
TEST_F(ZorvCwBand, OtherStationsKeyAtTheirOwnPitches) {
    // Rendered with the same bandwidth as the busy file, so the receive filter shapes the wanted
    // tone alike in both and the tone can be subtracted.
    const std::vector<float> quiet = Samples({"--qrm", "0", "--bandwidth", "2400"}, "qrm0.wav");
    const std::vector<float> busy =
        Samples({"--qrm", "2", "--bandwidth", "2400", "--seed", "11"}, "qrm2.wav");
    ASSERT_EQ(busy.size(), quiet.size());
    // The wanted tone taken out: the same samples as without the stations, but for the mix's gain.
    double both = 0, alone = 0;
    for (std::size_t i = 0; i < busy.size(); ++i) {
        both += static_cast<double>(busy[i]) * quiet[i];
        alone += static_cast<double>(quiet[i]) * quiet[i];
    }
    // The least-squares factor of the quiet file within the busy one. If busy is 0.5 * quiet plus
    // stations unrelated to it, the quotient comes out near 0.5 and the subtraction leaves the
    // stations.
    const auto gain = static_cast<float>(both / alone);
    std::vector<float> others(busy.size());
    for (std::size_t i = 0; i < busy.size(); ++i)
        others[i] = busy[i] - gain * quiet[i];
    EXPECT_GT(PowerOf(others), 0.01 * PowerOf(quiet)) << "the stations are heard";
    // These values must repeat the options of the busy file, above all the seed, or the stations
    // worked out here would not be those in the file.
    BandConditions conditions;
    conditions.On = true;
    conditions.QrmStations = 2;
    conditions.Seed = 11;
    conditions.BandwidthHz = 2400;
    const auto stations = QrmStationsFor(conditions);
    const test::PowerSpectrum spectrum = test::Welch(others, Rate);
    for (int s = 0; s < 2; ++s) {
        const double pitch = QrmPitch(Pitch, stations[static_cast<std::size_t>(s)].OffsetHz);
        const double around = spectrum.Between(pitch - 30, pitch + 30);
        // The two strips beside the station are together twice as wide as the one around it, so an
        // even spectrum would give -3 dB. The 10 dB asked for need a real peak at that pitch.
        const double beside =
            spectrum.Between(pitch + 60, pitch + 120) + spectrum.Between(pitch - 120, pitch - 60);
        EXPECT_GT(test::Decibels(around / beside), 10) << "station " << s << " at " << pitch << " Hz";
    }
}

// Everything at its loudest stays inside 16 bits, below the limiter's peak.
TEST_F(ZorvCwBand, TheLoudestBandStaysInsideSixteenBits) {
    // The first set piles up noise, stations and static at full volume in a wide filter; the
    // second has hardly any noise but deep, fast fading in the narrowest filter.
    for (const std::vector<std::string> &options : std::vector<std::vector<std::string>>{
             {"--snr", "-10", "--bandwidth", "2400", "--qrm", "3", "--qrn", "20", "--volume", "0"},
             {"--snr", "30", "--qsb", "30:2", "--bandwidth", "100"}}) {
        const std::vector<float> samples = Samples(options, "loud.wav");
        ASSERT_FALSE(samples.empty());
        float peak = 0;
        for (const float x : samples)
            peak = std::max(peak, std::abs(x));
        // One step of 16 bits is allowed on top of the limit for the rounding to whole samples and
        // back.
        EXPECT_LE(peak, LimitPeak + 1.0f / 32768) << options[1];
        // A lower bound too, since a silent file would also stay below the limit.
        EXPECT_GT(peak, 0.1f) << options[1];
    }
}

} // namespace
} // namespace zorv

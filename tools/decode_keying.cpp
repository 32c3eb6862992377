// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_keying.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/alphabet.h"
#include "content/code_page.h"
#include "content/content_folder.h"
#include "content/courses.h"
#include "content/keyboards.h"
#include "content/program_texts.h"
#include "signal/decoder.h"
#include "signal/fist.h"
#include "signal/keyer.h"

namespace zorv {
namespace {

// Turns a list of key-down and key-up times into text, and on request into figures about the
// sender's timing. DecodeKeying reads the arguments, loads the course's texts and alphabet, then
// passes the input line by line to a straight-key Keyer; the edges that come out go to the
// Decoder, and the decoded text is gathered in one string. That string is printed after the whole
// input has been read, so a bad line ends the run with no text on the output. The fist figures are
// measured last, from the elements the decoder has kept.
const char *Usage = "usage: zorv-cw --decode-keying FILE|- [--fist] [--wpm WPM] [--course NAME]\n";

// The bytes \xC2\xA7 near the end are the paragraph sign in UTF-8. A hex escape takes in as many
// hex digits as follow it, so the character after it must not be one; here it is a full stop.
const char *Help =
    "Decodes keying with the trainer's decoder, the one that follows the learner's speed.\n"
    "\n"
    "  --decode-keying F  the keying, one edge a line: \"down MS\" or \"up MS\" (the key going\n"
    "                     down or up at MS milliseconds); \"-\" reads standard input. Blank lines\n"
    "                     and lines beginning with # are skipped. Contacts that bounce within\n"
    "                     2 ms count as one change; a time before the one above it counts as\n"
    "                     that time.\n"
    "  --fist             after the text, the fist figures as one JSON object: speed, the mean\n"
    "                     length of dots, dashes and the gaps against their ideal, the dash/dot\n"
    "                     ratio, the timing error in per cent, and the sentences that tell them\n"
    "  --wpm WPM          the speed to expect at first, 5..60 words per minute (default 20)\n"
    "  --course NAME      the alphabet and the language of the sentences: international,\n"
    "                     german, russian or turkish (or 1..4; default international)\n"
    "\n"
    "Prints the text decoded, a pattern of no character as its dots and dashes in angle brackets\n"
    "(<..-->), a key held far longer than a dash as <hold>. KA prints as @, SK as \xC2\xA7.\n"
    "Exit codes: 0 decoded, 1 the file could not be read, 2 a bad argument or line.\n";

int Bad(std::ostream &err, const std::string &message) {
    err << "zorv-cw: " << message << '\n' << Usage;
    return 2;
}

std::optional<double> Milliseconds(const std::string &text) {
    // The character check comes first because strtod alone would also take signs, exponents, hex,
    // "inf" and leading blanks. What is left for the end test is input such as "1.2.3", where
    // strtod stops at the second point, or "." with no digit at all.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::filesystem::path> ContentFolderBesideProgram(const char *argv0) {
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    // Without /proc/self/exe the program's place is worked out from argv[0] against the current
    // directory.
    if (ec)
        exe = std::filesystem::absolute(argv0);
    return LocateContentFolder(exe.parent_path());
}

} // namespace

bool WantsDecodeKeying(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            return false;
        if (arg == "--decode-keying")
            return true;
    }
    return false;
}

int DecodeKeying(int argc, char **argv) { return DecodeKeying(argc, argv, std::cin, std::cout, std::cerr); }

int DecodeKeying(int argc, char **argv, std::istream &in, std::ostream &out, std::ostream &err) {
    std::string file;
    bool fist = false;
    double wpm = 20;
    int course = 1;
    // A pass of its own, so that --help wins even when an option before it is bad.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            out << Usage << '\n' << Help;
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fist") {
            fist = true;
            continue;
        }
        if (arg != "--decode-keying" && arg != "--wpm" && arg != "--course")
            return Bad(err, "unknown option " + arg + " with --decode-keying");
        if (i + 1 >= argc)
            return Bad(err, arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--decode-keying") {
            file = value;
        } else if (arg == "--wpm") {
            // Milliseconds serves here as a plain parser of unsigned decimals. The bounds are
            // tested after it because *v may be read only when a number was found.
            const auto v = Milliseconds(value);
            if (!v || *v < KeyerMinWpm || *v > KeyerMaxWpm)
                return Bad(err, "bad value for --wpm: \"" + value + "\" (5..60)");
            wpm = *v;
        } else {
            const auto k = CourseOfArgument(value);
            if (!k)
                return Bad(err, "no course \"" + value + "\"; the courses are " + CourseNamesText());
            course = *k;
        }
    }

    const auto folder = ContentFolderBesideProgram(argv[0]);
    if (!folder) {
        err << "zorv-cw: the content folder (data/) is not beside the program\n";
        return 1;
    }
    const ContentFolder content(*folder);
    // Must come before the Say calls below, so that their messages are in the language of the
    // course.
    UseProgramTexts(ReadProgramTexts(content, course));
    const KeyboardInfo &keyboard = KeyboardOf(course);
    const AlphabetRead alphabet = LoadAlphabet(content, keyboard.alphabetFile, keyboard.codePage);
    if (!alphabet.ok()) {
        err << "zorv-cw: " << (alphabet.message.empty() ? alphabet.error : alphabet.message) << '\n';
        return 1;
    }

    std::ifstream opened;
    if (file != "-") {
        opened.open(file, std::ios::binary);
        if (!opened) {
            err << "zorv-cw: " << Say(ProgramText::CannotOpenFile, {file}) << '\n';
            return 1;
        }
    }
    std::istream &source = file == "-" ? in : opened;
    const std::string name = file == "-" ? "standard input" : file;

    // The file's edges go through the straight key's input, as a key on a port would: its bounces
    // are taken as the window takes them.
    Keyer key(KeyerMode::Straight, wpm);
    Decoder decoder(alphabet.tables, wpm);
    std::u32string text;
    double last = 0;
    const auto feed = [&](const std::vector<KeyEdge> &edges) {
        for (const KeyEdge &e : edges) {
            // The decoder is first told that time has passed up to the edge, then given the edge
            // itself, so the silence before a key-down is accounted for ahead of the new mark.
            decoder.Idle(e.ms);
            decoder.Key(e);
            text += decoder.TakeText();
            last = e.ms;
        }
    };
    std::string line;
    for (long lineNo = 1; std::getline(source, line); ++lineNo) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string edge, time, extra;
        // Missing words stay empty strings: "down" alone leaves time empty, which Milliseconds
        // refuses, and "down 120 x" fills extra, which is refused as well.
        words >> edge >> time >> extra;
        if (edge.empty() || edge[0] == '#')
            continue;
        const auto ms = Milliseconds(time);
        if ((edge != "down" && edge != "up") || !ms || !extra.empty()) {
            err << "zorv-cw: " << name << ", line " << lineNo << ": expected \"down MS\" or \"up MS\", not \""
                << line << "\"\n";
            return 2;
        }
        key.Input(KeyInput::Dot, edge == "down", *ms);
        feed(key.TakeEdges());
    }
    // getline stops alike at the end of the input and at a failed read; bad() tells the failure
    // from the end.
    if (source.bad()) {
        err << "zorv-cw: " << Say(ProgramText::CouldNotBeRead, {name, SystemErrorText(errno)}) << '\n';
        return 1;
    }
    // The end of the file is a key let go for good: what was under way is given.
    key.AllUp(key.Now() + 1);
    // Runs the keyer past the 2 ms in which bounces are merged, so that the last change is handed
    // out by TakeEdges.
    key.RunTo(key.Now() + 10);
    feed(key.TakeEdges());
    // Ten minutes of silence after the last edge, far longer than any gap at 5 wpm, make the
    // decoder finish the pattern it still holds.
    decoder.Idle(last + 600000);
    text += decoder.TakeText();
    while (!text.empty() && text.back() == U' ')
        text.pop_back();
    out << Utf8Encode(text) << '\n';
    if (fist) {
        const FistFigures figures = MeasureFist(decoder.Elements());
        out << FistJson(figures, FistSentences(figures)) << '\n';
    }
    return 0;
}

} // namespace zorv

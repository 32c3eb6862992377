// SPDX-License-Identifier: GPL-3.0-or-later
// zorv-cw: renders text or dot-dash patterns to a WAV file with the trainer's signal engine.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "content/alphabet.h"
#include "content/content_folder.h"
#include "decode_keying.h"
#include "signal/cw_render.h"
#include "signal/morse.h"
#include "signal/wav_file.h"

namespace {

using namespace zorv;

const char *Usage = "usage: zorv-cw [--speed CPM] [--ratio R] [--spacing S] [--tone PERIOD] [--attack A]\n"
                    "               [--shape sine|square] [--alphabet FILE] [--pattern] -o OUT.wav TEXT...\n";

const char *Help =
    "Renders Morse code to a WAV file (8-bit unsigned mono PCM, 11025 samples per second) with\n"
    "the trainer's own signal engine.\n"
    "\n"
    "  --speed CPM        characters per minute (PARIS), 30..200 (default 60)\n"
    "  --ratio R          dash length / dot length, 2.5..4.5 (default 3.0)\n"
    "  --spacing S        spacing between characters in dots / 3, 1.0..6.0 (default 1.0)\n"
    "  --tone PERIOD      tone period in samples, 8..38 (default 23: 11025/23 = 479 Hz)\n"
    "  --attack A         edge ramp in half milliseconds, 1..13 (default 4)\n"
    "  --shape S          sine or square (default square)\n"
    "  --alphabet FILE    the letters and their codes, one letter a line followed by its code\n"
    "                     (default: Eng.txt of the content folder). The file is read as UTF-8 when\n"
    "                     it is valid UTF-8, otherwise in the code page of its keyboard (a file\n"
    "                     named Rus* Windows-1251, Tur* Windows-1254, any other Windows-1252).\n"
    "                     Digits and the signs .,?/+=@ and the paragraph sign are built in.\n"
    "  --pattern          each TEXT is one pattern of '.' and '-', rendered with its closing pause;\n"
    "                     the patterns follow each other with nothing between them\n"
    "  -o OUT.wav         the file to write\n"
    "  --                 ends the options (a pattern may begin with '-')\n"
    "  --help             shows this text\n"
    "  --decode-keying F  decodes keying instead (zorv-cw --decode-keying --help)\n"
    "\n"
    "Text: each character is followed by 3 x S dots of silence, 7 x S between words (a blank in\n"
    "the text, or between two TEXT arguments). Capital letters A..Z count as small ones.\n"
    "Exit codes: 0 written, 1 the output could not be written, 2 a bad argument.\n";

int Bad(const std::string &message) {
    std::cerr << "zorv-cw: " << message << '\n' << Usage;
    return 2;
}

std::optional<int> ParseInt(const std::string &text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseReal(const std::string &text) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// UTF-8 to code points; nullopt when the bytes are not valid UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view bytes) {
    std::u32string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= bytes.size() + (extra == 0 ? 1 : 0))
            return std::nullopt;
        char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next >> 6) != 2)
                return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string Describe(char32_t c) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
    std::string utf8;
    if (c < 0x80) {
        utf8 = static_cast<char>(c);
    } else if (c < 0x800) {
        utf8 = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    } else {
        utf8 = {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    return "'" + utf8 + "' (" + hex + ")";
}

// The alphabet file: found by its own path, or Eng.txt in the content folder beside the program.
std::optional<AlphabetTables> LoadTables(const std::string &file, const char *argv0, std::string &error) {
    std::filesystem::path path;
    if (!file.empty()) {
        path = file;
    } else {
        std::error_code ec;
        auto exe = std::filesystem::canonical("/proc/self/exe", ec);
        if (ec)
            exe = std::filesystem::absolute(argv0);
        const auto folder = LocateContentFolder(exe.parent_path());
        const auto found = folder ? ContentFolder(*folder).Find("Eng.txt") : std::nullopt;
        if (!found) {
            error =
                "the international alphabet (Eng.txt) is not in the content folder; name one with --alphabet";
            return std::nullopt;
        }
        path = *found;
    }
    ContentFolder folder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
    const std::string name = path.filename().string();
    const BytesRead bytes = folder.ReadBytes(name);
    if (!bytes.ok()) {
        error = path.string() + ": " + (bytes.status == ReadStatus::Missing ? "no such file" : bytes.error);
        return std::nullopt;
    }
    const std::string_view content = bytes.bytes;
    const auto utf8 = DecodeUtf8(content);
    std::vector<Text> lines;
    if (utf8) {
        for (const std::string &line : SplitLines(content))
            lines.push_back(*DecodeUtf8(line));
    } else {
        const CodePage page = name.rfind("Rus", 0) == 0 || name.rfind("rus", 0) == 0 ? CodePage::Windows1251
                              : name.rfind("Tur", 0) == 0 || name.rfind("tur", 0) == 0
                                  ? CodePage::Windows1254
                                  : CodePage::Windows1252;
        for (const std::string &line : SplitLines(content))
            lines.push_back(Decode(line, page));
    }
    return BuildAlphabet(lines, nullptr, name);
}

} // namespace

int main(int argc, char **argv) {
    if (WantsDecodeKeying(argc, argv))
        return DecodeKeying(argc, argv);
    MorseSettings &e = Engine();
    std::string output, alphabet;
    bool patterns = false, optionsEnded = false;
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            texts.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage << '\n' << Help;
            return 0;
        }
        if (arg == "--pattern") {
            patterns = true;
            continue;
        }
        const bool takesValue = arg == "--speed" || arg == "--ratio" || arg == "--spacing" ||
                                arg == "--tone" || arg == "--attack" || arg == "--shape" ||
                                arg == "--alphabet" || arg == "-o";
        if (!takesValue)
            return Bad("unknown option " + arg);
        if (i + 1 >= argc)
            return Bad(arg + " needs a value");
        const std::string value = argv[++i];
        const auto intIn = [&](int lo, int hi, int32_t &target) -> bool {
            const auto v = ParseInt(value);
            if (!v || *v < lo || *v > hi)
                return false;
            target = *v;
            return true;
        };
        const auto tenthsIn = [&](double lo, double hi, int32_t &target) -> bool {
            const auto v = ParseReal(value);
            if (!v || *v < lo - 1e-9 || *v > hi + 1e-9)
                return false;
            target = static_cast<int32_t>(Nearest(*v * 10));
            return true;
        };
        bool ok = true;
        std::string range;
        if (arg == "--speed") {
            ok = intIn(30, 200, e.Speed), range = "30..200";
        } else if (arg == "--ratio") {
            ok = tenthsIn(2.5, 4.5, e.DashRatio), range = "2.5..4.5";
        } else if (arg == "--spacing") {
            ok = tenthsIn(1.0, 6.0, e.Spacing), range = "1.0..6.0";
        } else if (arg == "--tone") {
            ok = intIn(8, 38, e.TonePeriod), range = "8..38";
        } else if (arg == "--attack") {
            ok = intIn(1, 13, e.Attack), range = "1..13";
        } else if (arg == "--shape") {
            ok = value == "sine" || value == "square";
            e.SineMode = value == "sine";
            range = "sine or square";
        } else if (arg == "--alphabet") {
            alphabet = value;
        } else {
            output = value;
        }
        if (!ok)
            return Bad("bad value for " + arg + ": \"" + value + "\" (" + range + ")");
    }
    if (output.empty())
        return Bad("no output file (-o OUT.wav)");
    if (texts.empty())
        return Bad(patterns ? "no pattern given" : "no text given");

    MakeElements();
    std::vector<uint8_t> samples;
    if (patterns) {
        samples = RenderPatterns(texts);
    } else {
        std::string joined;
        for (const std::string &t : texts)
            joined += (joined.empty() ? "" : " ") + t;
        const auto text = DecodeUtf8(joined);
        if (!text)
            return Bad("the text is not valid UTF-8");
        std::string error;
        const auto tables = LoadTables(alphabet, argv[0], error);
        if (!tables)
            return Bad(error);
        const TextSound sound =
            RenderText(*text, [&](char32_t c) { return CodeOf(FoldCapitalAtoZ(c), *tables); });
        if (!sound.ok)
            return Bad("no Morse code for the character " + Describe(sound.unknown));
        samples = sound.samples;
        // The last character keeps the pause every other one has (3 x spacing dots, one of them in
        // its own rendering), so that files joined end to end keep their characters apart.
        const int64_t closing = GapSamplesAfterRendering(CharGapUnits, e.Spacing, e.DotLen);
        if (closing > 0)
            samples.insert(samples.end(), static_cast<std::size_t>(closing), Silence);
    }
    std::string error;
    if (!WriteWavFile(output, ToneFormat, samples, error)) {
        std::cerr << "zorv-cw: cannot write " << error << '\n';
        return 1;
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// zorv-cw: renders text or dot-dash patterns to a WAV file with the trainer's signal engine: the
// trainer's own 8-bit sound, or with any option of the keyed tone a 16-bit one at a speed in wpm.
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
#include "content/program_texts.h"
#include "decode_keying.h"
#include "export_audio.h"
#include "signal/audio_file_writer.h"
#include "signal/band_conditions.h"
#include "signal/chain_mix.h"
#include "signal/cw_render.h"
#include "signal/keyed_tone.h"
#include "signal/keying_timeline.h"
#include "signal/morse.h"
#include "signal/wav_file.h"
#include "signal/wpm_timing.h"
#include "training/sound_ranges.h"

namespace {

using namespace zorv;

const char *Usage =
    "usage: zorv-cw [--speed CPM] [--ratio R] [--spacing S] [--tone PERIOD] [--attack A]\n"
    "               [--shape sine|square] [--alphabet FILE] [--pattern] -o OUT.wav TEXT...\n"
    "       zorv-cw [--wpm C] [--farnsworth E] [--word-space U] [--rate 44100|48000] [--pitch HZ]\n"
    "               [--rise MS] [--volume DB] [--seed N] [--snr DB] [--bandwidth HZ]\n"
    "               [--qsb DEPTH_DB:RATE_HZ] [--qrm N] [--qrn PER_S] [--alphabet FILE] [--pattern]\n"
    "               [--text-file FILE] -o OUT.wav TEXT...\n";

const char *Help =
    "Renders Morse code to a WAV file with the trainer's own signal engine: its 8-bit sound (8-bit\n"
    "unsigned mono PCM, 11025 samples per second), or with any option of the keyed tone a tone at a\n"
    "speed in words per minute (16-bit signed mono PCM at the rate).\n"
    "\n"
    "The trainer's sound:\n"
    "  --speed CPM        characters per minute (PARIS), 30..200 (default 60)\n"
    "  --ratio R          dash length / dot length, 2.5..4.5 (default 3.0)\n"
    "  --spacing S        spacing between characters in dots / 3, 1.0..6.0 (default 1.0)\n"
    "  --tone PERIOD      tone period in samples, 8..38 (default 23: 11025/23 = 479 Hz)\n"
    "  --attack A         edge ramp in half milliseconds, 1..13 (default 4)\n"
    "  --shape S          sine or square (default square)\n"
    "\n"
    "The keyed tone (any of these makes a 16-bit file; not with the trainer's sound's):\n"
    "  --wpm C            character speed in words per minute (PARIS, 50 units a word: 5 x C\n"
    "                     characters a minute), 5..100 (default 20)\n"
    "  --farnsworth E     effective speed in wpm, 1..C: the gaps between characters and words\n"
    "                     are stretched by the ARRL Farnsworth rule (default C)\n"
    "  --word-space U     extra space after each word in units of the character speed, 0..40\n"
    "                     (default 0)\n"
    "  --rate HZ          samples per second, 44100 or 48000 (default 44100)\n"
    "  --pitch HZ         the tone, 200..2000 Hz (default 600)\n"
    "  --rise MS          each edge's raised cosine, 1..20 ms, never more than a third of a dot\n"
    "                     (default 5)\n"
    "  --volume DB        the tone's peak against full scale, -40..0 dB (default 0)\n"
    "  --seed N           the seed of every random source, 0..18446744073709551615 (default 1):\n"
    "                     one seed makes the same file\n"
    "  --snr DB           band noise through the receive filter: the tone's power while the key\n"
    "                     is down against the noise's within the bandwidth, -10..30 dB\n"
    "  --bandwidth HZ     the receive filter around the pitch, 100..2400 Hz (default 500)\n"
    "  --qsb D:R          fading of the tone, D dB deep (max/min), R fades a second,\n"
    "                     0..30:0.05..2\n"
    "  --qrm N            other stations, 0..3, keying calls and contacts 50..800 Hz beside the\n"
    "                     pitch, each at its own speed and about 6 dB below the tone\n"
    "  --qrn PER_S        static crashes a second, 0..20, at 6 dB below the tone\n"
    "                     (with the band the tone and the band together are kept inside 16 bits)\n"
    "  --text-file FILE   the text is read from FILE (UTF-8) instead of the arguments\n"
    "\n"
    "  --alphabet FILE    the letters and their codes, one letter a line followed by its code\n"
    "                     (default: Eng.txt of the content folder). The file is read as UTF-8 when\n"
    "                     it is valid UTF-8, otherwise in the code page of its keyboard (a file\n"
    "                     named Rus* Windows-1251, Tur* Windows-1254, any other Windows-1252).\n"
    "                     Digits and the signs .,?/+=@ and the paragraph sign are built in.\n"
    "  --pattern          each TEXT is one pattern of '.' and '-', rendered with its closing pause;\n"
    "                     the patterns follow each other with nothing between them (the keyed\n"
    "                     tone: each is keyed as one character)\n"
    "  -o OUT.wav         the file to write\n"
    "  --                 ends the options (a pattern may begin with '-')\n"
    "  --help             shows this text\n"
    "  --decode-keying F  decodes keying instead (zorv-cw --decode-keying --help)\n"
    "\n"
    "Text: each character is followed by 3 x S dots of silence, 7 x S between words (a blank in\n"
    "the text, or between two TEXT arguments). Capital letters A..Z count as small ones. The keyed\n"
    "tone keeps 3 units after each character and 7 after each word at the character speed, or the\n"
    "Farnsworth gaps, and ends with the gap after the last character (a word gap when the text\n"
    "ends with a blank). A file past 4 GB is written as RF64, the WAV of 64-bit sizes.\n"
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

// A real number with an optional sign, as the keyed tone's options take them.
std::optional<double> ParseSignedReal(const std::string &text) {
    const bool negative = !text.empty() && text[0] == '-';
    const auto magnitude = ParseReal(negative ? text.substr(1) : text);
    if (!magnitude)
        return std::nullopt;
    return negative ? -*magnitude : *magnitude;
}

std::optional<uint64_t> ParseSeed(const std::string &text) {
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// What the command line asks for.
struct Request {
    std::string output, alphabet, textFile;
    bool patterns = false;
    std::vector<std::string> texts;
    bool keyed = false;                     // an option of the keyed tone was given: a 16-bit file
    std::string keyedOption, trainerOption; // the first option given of each sound
    bool effectiveGiven = false;            // --farnsworth; else the effective speed is the character speed
    KeyingSpeed speed;
    int rate = 44100;
    KeyedToneSettings tone;
    // The band around the tone: On once any of its options is given; the noise only with --snr.
    // Its VolumeDb and Seed are the tone's --volume and --seed too.
    ExportRequest exported; // the audio export's options (export_audio.h)
    BandConditions band = [] {
        BandConditions off;
        off.Noise = false;
        return off;
    }();
};

// One option that takes a value: Set stores a good value and returns nullopt, or returns the range
// (or the choices) that the value is outside.
struct Option {
    const char *Name;
    bool Keyed;    // one of the keyed tone's: any of them makes the 16-bit file
    bool OneSound; // belongs to one of the two sounds (all but -o and --alphabet)
    std::optional<std::string> (*Set)(Request &request, const std::string &value);
};

std::string RangeText(double min, double max) {
    return Number(min) + ".." + Number(max);
}

// The options that take a number, in one table: each with its range (from the engine's own range
// tables), how the number is written and where it goes. The message of a bad value names the range.
enum class Written {
    Real,   // a real number, with a sign where the range goes below 0
    Whole,  // an integer
    Tenths, // a real number of one decimal, kept as ten times itself (the trainer's ratio, spacing)
};
struct NumberOption {
    const char *Name;
    double Min, Max;
    Written As;
    bool Keyed;                          // else the trainer's 8-bit sound
    int32_t MorseSettings::*EngineField; // the trainer's: its engine setting
    void (*Store)(Request &, double);    // the keyed tone's: the value into the request
};

constexpr NumberOption Trainer(const char *name, SoundRange range, Written as, int32_t MorseSettings::*field) {
    const double scale = as == Written::Tenths ? 10 : 1;
    return {name, range.Min / scale, range.Max / scale, as, false, field, nullptr};
}
template <typename Range>
constexpr NumberOption Keyed(const char *name, const Range &range, void (*store)(Request &, double),
                             Written as = Written::Real) {
    return {name, range.Min, range.Max, as, true, nullptr, store};
}

// The band's options turn the band on; the noise comes only with --snr.
const NumberOption NumberOptions[] = {
    Trainer("--speed", SpeedRange, Written::Whole, &MorseSettings::Speed),
    Trainer("--ratio", RatioRange, Written::Tenths, &MorseSettings::DashRatio),
    Trainer("--spacing", SpacingRange, Written::Tenths, &MorseSettings::Spacing),
    Trainer("--tone", ToneRange, Written::Whole, &MorseSettings::TonePeriod),
    Trainer("--attack", AttackRange, Written::Whole, &MorseSettings::Attack),
    Keyed("--wpm", CharacterWpmRange, [](Request &r, double v) { r.speed.CharacterWpm = v; }),
    Keyed("--farnsworth", EffectiveWpmRange,
          [](Request &r, double v) {
              r.speed.EffectiveWpm = v;
              r.effectiveGiven = true;
          }),
    Keyed("--word-space", ExtraWordUnitsRange, [](Request &r, double v) { r.speed.ExtraWordUnits = v; }),
    Keyed("--pitch", PitchRange, [](Request &r, double v) { r.tone.PitchHz = v; }),
    Keyed("--rise", RiseRange, [](Request &r, double v) { r.tone.RiseMs = v; }),
    Keyed("--volume", VolumeRange, [](Request &r, double v) { r.band.VolumeDb = v; }),
    Keyed("--snr", SnrRange,
          [](Request &r, double v) {
              r.band.On = r.band.Noise = true;
              r.band.SnrDb = v;
          }),
    Keyed("--bandwidth", BandwidthRange,
          [](Request &r, double v) {
              r.band.On = true;
              r.band.BandwidthHz = v;
          }),
    Keyed(
        "--qrm", QrmStationsRange,
        [](Request &r, double v) {
            r.band.On = true;
            r.band.QrmStations = static_cast<int>(v);
        },
        Written::Whole),
    Keyed("--qrn", QrnRateRange,
          [](Request &r, double v) {
              r.band.On = true;
              r.band.QrnPerSecond = v;
          }),
};

const NumberOption *FindNumberOption(const std::string &name) {
    for (const NumberOption &option : NumberOptions)
        if (name == option.Name)
            return &option;
    return nullptr;
}

// The value as the option writes it, inside its range; nullopt when it is not.
std::optional<double> NumberIn(const std::string &text, double min, double max, Written as) {
    std::optional<double> v;
    if (as == Written::Whole) {
        if (const auto whole = ParseInt(text))
            v = *whole;
    } else {
        v = as == Written::Tenths ? ParseReal(text) : ParseSignedReal(text);
    }
    // A tenth written as 2.5 is kept as 25: the bounds take the rounding of the decimal.
    const double slack = as == Written::Tenths ? 1e-9 : 0;
    if (!v || !(*v >= min - slack && *v <= max + slack))
        return std::nullopt;
    return v;
}

std::string RangeOf(const NumberOption &option) {
    if (option.As == Written::Tenths) {
        char range[32];
        std::snprintf(range, sizeof range, "%.1f..%.1f", option.Min, option.Max);
        return range;
    }
    return RangeText(option.Min, option.Max);
}

std::optional<std::string> SetNumber(const NumberOption &option, Request &request, const std::string &value) {
    const auto v = NumberIn(value, option.Min, option.Max, option.As);
    if (!v)
        return RangeOf(option);
    if (option.EngineField)
        Engine().*option.EngineField = static_cast<int32_t>(option.As == Written::Tenths ? Nearest(*v * 10) : *v);
    else
        option.Store(request, *v);
    return std::nullopt;
}

// The options whose value is no single number of a range.
const Option Options[] = {
    {"--shape", false, true,
     [](Request &, const std::string &value) -> std::optional<std::string> {
         if (value != "sine" && value != "square")
             return "sine or square";
         Engine().SineMode = value == "sine";
         return std::nullopt;
     }},
    {"--alphabet", false, false,
     [](Request &r, const std::string &value) -> std::optional<std::string> {
         r.alphabet = value;
         return std::nullopt;
     }},
    {"-o", false, false,
     [](Request &r, const std::string &value) -> std::optional<std::string> {
         r.output = value;
         return std::nullopt;
     }},
    {"--rate", true, true,
     [](Request &r, const std::string &value) -> std::optional<std::string> {
         const auto v = ParseInt(value);
         if (!v || !IsSampleRate(*v))
             return std::to_string(SampleRates[0]) + " or " + std::to_string(SampleRates[1]);
         r.rate = *v;
         return std::nullopt;
     }},
    {"--seed", true, true,
     [](Request &r, const std::string &value) -> std::optional<std::string> {
         const auto v = ParseSeed(value);
         if (!v)
             return "0.." + std::to_string(UINT64_MAX);
         r.band.Seed = *v;
         return std::nullopt;
     }},
    {"--qsb", true, true,
     [](Request &r, const std::string &value) -> std::optional<std::string> {
         r.band.On = true;
         const std::string range = "DEPTH_DB:RATE_HZ, " + RangeText(QsbDepthRange.Min, QsbDepthRange.Max) + ":" +
                                   RangeText(QsbRateRange.Min, QsbRateRange.Max);
         const std::size_t colon = value.find(':');
         if (colon == std::string::npos)
             return range;
         const auto depth = NumberIn(value.substr(0, colon), QsbDepthRange.Min, QsbDepthRange.Max, Written::Real);
         const auto rate = NumberIn(value.substr(colon + 1), QsbRateRange.Min, QsbRateRange.Max, Written::Real);
         if (!depth || !rate)
             return range;
         r.band.QsbDepthDb = *depth;
         r.band.QsbRateHz = *rate;
         return std::nullopt;
     }},
    {"--text-file", true, true,
     [](Request &r, const std::string &value) -> std::optional<std::string> {
         if (value.empty())
             return "a file name";
         r.textFile = value;
         return std::nullopt;
     }},
};

const Option *FindOption(const std::string &name) {
    for (const Option &option : Options)
        if (name == option.Name)
            return &option;
    return nullptr;
}

// A UTF-8 text file read as it is keyed, a buffer at a time. A byte sequence that is not UTF-8, or
// a read that fails, ends the characters and is said by Error. A byte order mark at the start is
// no character.
class FileCharacters : public CharacterStream {
  public:
    explicit FileCharacters(const std::string &path) : path_(path), file_(std::fopen(path.c_str(), "rb")) {
        if (!file_)
            error_ = path + ": " + std::strerror(errno);
    }
    ~FileCharacters() override {
        if (file_)
            std::fclose(file_);
    }
    FileCharacters(const FileCharacters &) = delete;
    FileCharacters &operator=(const FileCharacters &) = delete;

    const std::string &Error() const { return error_; }

    void Rewind() override {
        if (file_)
            std::rewind(file_);
        at_ = filled_ = 0;
        first_ = true;
    }

    std::optional<char32_t> Next() override {
        if (!error_.empty())
            return std::nullopt;
        for (;;) {
            const int b = Byte();
            if (b < 0)
                return std::nullopt;
            const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
            if (extra < 0)
                return Invalid();
            char32_t c = extra == 0 ? static_cast<char32_t>(b) : static_cast<char32_t>(b & (0x3F >> extra));
            for (int k = 0; k < extra; ++k) {
                const int next = Byte();
                if (next < 0 || (next >> 6) != 2)
                    return Invalid();
                c = (c << 6) | static_cast<char32_t>(next & 0x3F);
            }
            const bool mark = first_ && c == U'\uFEFF';
            first_ = false;
            if (!mark)
                return c;
        }
    }

  private:
    int Byte() {
        if (at_ == filled_) {
            if (!file_)
                return -1;
            filled_ = std::fread(buffer_, 1, sizeof buffer_, file_);
            at_ = 0;
            if (filled_ == 0) {
                if (std::ferror(file_))
                    error_ = path_ + ": " + std::strerror(errno);
                return -1;
            }
        }
        return buffer_[at_++];
    }
    std::optional<char32_t> Invalid() {
        error_ = path_ + ": the text is not valid UTF-8";
        return std::nullopt;
    }

    std::string path_;
    std::FILE *file_;
    std::string error_;
    unsigned char buffer_[65536];
    std::size_t at_ = 0, filled_ = 0;
    bool first_ = true;
};

// The patterns as characters of their own (from U+E000, the private use area), each keyed with
// its pattern as its code and a character gap after it.
class PatternCharacters : public CharacterStream {
  public:
    explicit PatternCharacters(std::size_t count) : count_(count) {}
    std::optional<char32_t> Next() override {
        if (at_ == count_)
            return std::nullopt;
        return static_cast<char32_t>(FirstPattern + at_++);
    }
    void Rewind() override { at_ = 0; }
    static constexpr char32_t FirstPattern = 0xE000;

  private:
    std::size_t count_, at_ = 0;
};

// The keyed tone: a first pass keys the whole text to find a character without code (nothing is
// written then) and the length; the second renders it a block at a time.
int WriteKeyed(const Request &request, CharacterStream &characters, const CodeOfCharacter &codeOf,
               const FileCharacters *file) {
    KeyingTimeline timeline(request.speed, request.rate, characters, codeOf);
    while (timeline.Next()) {
    }
    if (file && !file->Error().empty())
        return Bad(file->Error());
    if (const auto unknown = timeline.Unknown()) {
        if (request.patterns)
            return Bad("a pattern without '.' or '-': \"" +
                       request.texts[static_cast<std::size_t>(*unknown - PatternCharacters::FirstPattern)] +
                       "\"");
        return Bad("no Morse code for the character " + Describe(*unknown));
    }
    const uint64_t frames = timeline.EndFrame();
    if (frames == 0) // nothing but blanks: no empty file said to be written
        return Bad(Say(ProgramText::ExportNothing));
    timeline.Rewind();

    KeyedToneSettings tone = request.tone;
    // Without the band the volume is the tone's own peak; with it the chain brings the whole mix to
    // the volume, turned down alike where tone and band together would pass full scale.
    tone.Peak = request.band.On ? 1.0 : std::pow(10.0, request.band.VolumeDb / 20);
    KeyedTone keyed(timeline, request.speed, request.rate, tone);
    SignalChain chain;
    chain.Configure(request.band, WantedSignal{tone.PitchHz, tone.Peak / std::sqrt(2.0)}, request.rate);
    ChainSource *const wanted[] = {&keyed};
    AudioFileWriter out;
    std::string error;
    if (!out.Open(request.output, AudioFormat::Wav, request.rate, frames, {}, error)) {
        std::cerr << "zorv-cw: cannot write " << error << '\n';
        return 1;
    }
    if (out.Large())
        std::cerr << "zorv-cw: " << request.output << ": the sound is too long for a WAV file; it is written as RF64\n";
    constexpr std::size_t Block = 4096;
    std::vector<float> samples(Block);
    for (uint64_t first = 0; first < frames; first += Block) {
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(Block, frames - first));
        chain.RenderFile(std::span<float>(samples).first(n), first, frames, wanted);
        if (!out.Write(std::span<const float>(samples).first(n), error)) {
            std::cerr << "zorv-cw: cannot write " << error << '\n';
            return 1;
        }
    }
    if (!out.Close(error)) {
        std::cerr << "zorv-cw: cannot write " << error << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (WantsDecodeKeying(argc, argv))
        return DecodeKeying(argc, argv);
    Request request;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            request.texts.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage << ExportUsage << '\n' << Help << '\n' << ExportHelp;
            return 0;
        }
        if (arg == "--pattern") {
            request.patterns = true;
            continue;
        }
        std::string exportError;
        if (TakeExportOption(argc, argv, i, request.exported, exportError)) {
            if (!exportError.empty())
                return Bad(exportError);
            request.keyed = true;
            if (request.keyedOption.empty())
                request.keyedOption = arg;
            continue;
        }
        const NumberOption *number = FindNumberOption(arg);
        const Option *option = number ? nullptr : FindOption(arg);
        if (!number && !option)
            return Bad("unknown option " + arg);
        if (i + 1 >= argc)
            return Bad(arg + " needs a value");
        const std::string value = argv[++i];
        if (const auto range = number ? SetNumber(*number, request, value) : option->Set(request, value))
            return Bad("bad value for " + arg + ": \"" + value + "\" (" + *range + ")");
        const bool keyed = number ? number->Keyed : option->Keyed;
        request.keyed = request.keyed || keyed;
        std::string &first = keyed ? request.keyedOption : request.trainerOption;
        if (first.empty() && (number || option->OneSound))
            first = arg;
    }
    if (request.output.empty())
        return Bad("no output file (-o OUT.wav)");
    if (!request.textFile.empty() && (request.patterns || !request.texts.empty()))
        return Bad(request.patterns ? "--text-file holds text, not patterns"
                                    : "the text comes from --text-file or the arguments, not both");
    const bool lessons = request.exported.lesson || !request.exported.course.empty();
    if (request.texts.empty() && request.textFile.empty() && !lessons)
        return Bad(request.patterns ? "no pattern given" : "no text given");

    if (request.keyed && !request.trainerOption.empty())
        return Bad(request.trainerOption + " sets the trainer's 8-bit sound and " + request.keyedOption +
                   " the keyed tone: give the options of one of them");
    if (request.keyed) {
        if (!request.effectiveGiven)
            request.speed.EffectiveWpm = request.speed.CharacterWpm;
        if (request.speed.EffectiveWpm > request.speed.CharacterWpm)
            return Bad("bad value for --farnsworth: \"" + Number(request.speed.EffectiveWpm) + "\" (" +
                       RangeText(EffectiveWpmRange.Min, request.speed.CharacterWpm) +
                       ": at most the character speed --wpm)");
        if (request.exported.any) {
            if (request.patterns)
                return Bad("patterns are not exported: give a text");
            ExportSound sound{request.speed, request.rate, request.tone, request.band};
            if (lessons)
                return request.texts.empty() && request.textFile.empty()
                           ? ExportAudioFiles(request.exported, sound, request.output, nullptr, nullptr)
                           : Bad("a lesson is exported without a text of its own");
            std::string error;
            const auto tables = LoadTables(request.alphabet, argv[0], error);
            if (!tables)
                return Bad(error);
            const CodeOfCharacter codeOf = CodesOf(*tables);
            if (!request.textFile.empty()) {
                FileCharacters characters(request.textFile);
                if (!characters.Error().empty())
                    return Bad(characters.Error());
                const int written = ExportAudioFiles(request.exported, sound, request.output, &characters, &codeOf);
                return characters.Error().empty() ? written : Bad(characters.Error());
            }
            std::string joined;
            for (const std::string &t : request.texts)
                joined += (joined.empty() ? "" : " ") + t;
            const auto text = DecodeUtf8(joined);
            if (!text)
                return Bad("the text is not valid UTF-8");
            TextCharacters characters(*text);
            return ExportAudioFiles(request.exported, sound, request.output, &characters, &codeOf);
        }
        if (request.patterns) {
            std::vector<std::u32string> patterns;
            for (const std::string &t : request.texts)
                patterns.push_back(std::u32string(t.begin(), t.end()));
            PatternCharacters characters(patterns.size());
            const CodeOfCharacter codeOf = [&patterns](char32_t c) -> std::u32string_view {
                const std::size_t at = c - PatternCharacters::FirstPattern;
                return at < patterns.size() ? std::u32string_view(patterns[at]) : std::u32string_view();
            };
            return WriteKeyed(request, characters, codeOf, nullptr);
        }
        std::string error;
        const auto tables = LoadTables(request.alphabet, argv[0], error);
        if (!tables)
            return Bad(error);
        if (!request.textFile.empty()) {
            FileCharacters characters(request.textFile);
            if (!characters.Error().empty())
                return Bad(characters.Error());
            return WriteKeyed(request, characters, CodesOf(*tables), &characters);
        }
        std::string joined;
        for (const std::string &t : request.texts)
            joined += (joined.empty() ? "" : " ") + t;
        const auto text = DecodeUtf8(joined);
        if (!text)
            return Bad("the text is not valid UTF-8");
        TextCharacters characters(*text);
        return WriteKeyed(request, characters, CodesOf(*tables), nullptr);
    }

    MorseSettings &e = Engine();
    MakeElements();
    std::vector<uint8_t> samples;
    if (request.patterns) {
        samples = RenderPatterns(request.texts);
    } else {
        std::string joined;
        for (const std::string &t : request.texts)
            joined += (joined.empty() ? "" : " ") + t;
        const auto text = DecodeUtf8(joined);
        if (!text)
            return Bad("the text is not valid UTF-8");
        if (text->find_first_not_of(U" \t\r\n") == std::u32string::npos)
            return Bad(Say(ProgramText::ExportNothing));
        std::string error;
        const auto tables = LoadTables(request.alphabet, argv[0], error);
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
    if (!WriteWavFile(request.output, ToneFormat, samples, error)) {
        std::cerr << "zorv-cw: cannot write " << error << '\n';
        return 1;
    }
    return 0;
}

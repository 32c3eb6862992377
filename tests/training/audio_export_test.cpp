// SPDX-License-Identifier: GPL-3.0-or-later
// Lessons and texts exported as sound files: each format read back by libsndfile, the Morse
// decoded from the samples, the spoken answers where they belong, and nothing half written.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>

#include "content/code_page.h"
#include "content/course_order.h"
#include "content/keyboards.h"
#include "content/program_texts.h"
#include "sound_file_reading.h"
#include "temp_dir.h"
#include "training/audio_export.h"

namespace zorv {
namespace {

const AlphabetTables &English() {
    static const AlphabetTables tables =
        LoadAlphabet(ContentFolder(std::string(ZORV_SOURCE_DIR) + "/data"), "Eng.txt", CodePage::Windows1252).tables;
    return tables;
}

std::vector<ExportItem> Words(const std::u32string &text) {
    TextCharacters characters(text);
    WordItems items(characters);
    std::vector<ExportItem> list;
    ExportItem item;
    while (items.Next(item))
        list.push_back(item);
    return list;
}

std::u32string Lower(std::u32string text) {
    for (char32_t &c : text)
        c = FoldCapitalAtoZ(c);
    return text;
}

std::vector<std::string> FilesIn(const std::filesystem::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class AudioExport : public ::testing::Test {
  protected:
    ExportResult Export(const std::string &name, AudioFormat format, const std::vector<ExportItem> &list,
                        const ExportSettings &settings, const ExportProgress &progress = {}) {
        ListItems items(list);
        return ExportAudio(dir_ / name, format, items, CodesOf(English()), settings,
                           {"Lesson 3", "International", "20 wpm"}, progress);
    }
    test::TempDir dir_;
};

// Every format reads back with the frames written (libsndfile 1.2.0 gives them exactly for all
// five: its MP3 writer stores delay and padding, Opus keeps its pre-skip), at the format's rate,
// with its tags, and the Morse decodes back to the text.
TEST_F(AudioExport, EveryFormatReadsBackWithItsFramesTagsAndText) {
    const std::u32string text = U"paris cq de dl1abc 73";
    ExportSettings settings;
    settings.Speed = {25, 25, 0};
    for (const AudioFormatEntry &entry : AudioFormats) {
        const std::string name = std::string("out") + entry.extension;
        const ExportResult result = Export(name, entry.format, Words(text), settings);
        ASSERT_TRUE(result.ok()) << entry.name << ": " << result.error;
        const test::SoundRead read = test::ReadSound(dir_ / name);
        ASSERT_TRUE(read.ok) << entry.name;
        EXPECT_EQ(read.rate, entry.format == AudioFormat::Opus ? 48000 : 44100) << entry.name;
        EXPECT_EQ(static_cast<uint64_t>(read.frames), result.frames) << entry.name;
        EXPECT_EQ(read.title, "Lesson 3") << entry.name;
        EXPECT_EQ(read.comment, "20 wpm") << entry.name;
        EXPECT_EQ(Lower(test::DecodeRuns(test::SoundRuns(read.samples, read.rate), English(), 25)), text + U" ")
            << entry.name;
        EXPECT_EQ(FilesIn(dir_.path()).size(), static_cast<std::size_t>(&entry - AudioFormats + 1))
            << "no temporary file is left beside " << name;
    }
}

// The sound in blocks of 10 ms told apart by their spectrum: a block is the tone when its power
// between its first and last loud sample lies mostly at the pitch, the voice when not.
enum class Heard { Silence, Tone, Voice };
std::vector<Heard> Blocks(const std::vector<float> &samples, int rate, double pitch, std::size_t block) {
    std::vector<Heard> heard;
    const double w = 2 * M_PI * pitch / rate;
    for (std::size_t from = 0; from < samples.size(); from += block) {
        const std::size_t end = std::min(samples.size(), from + block);
        std::size_t first = end, last = from;
        for (std::size_t i = from; i < end; ++i)
            if (std::fabs(samples[i]) > 0.01f) {
                first = std::min(first, i);
                last = i + 1;
            }
        if (first >= last || last - first < block / 10) {
            heard.push_back(Heard::Silence);
            continue;
        }
        double total = 0, re = 0, im = 0;
        for (std::size_t i = first; i < last; ++i) {
            total += samples[i] * samples[i];
            re += samples[i] * std::cos(w * static_cast<double>(i));
            im += samples[i] * std::sin(w * static_cast<double>(i));
        }
        const double atPitch = 2 * (re * re + im * im) / static_cast<double>(last - first);
        heard.push_back(atPitch / total > 0.6 ? Heard::Tone : Heard::Voice);
    }
    return heard;
}

// Morse, the set pause from the end of its last fall to the voice's first sound, the voice, (the
// Morse again), a word gap. The voice is told from the tone by its spectrum.
TEST_F(AudioExport, TheVoiceFollowsEachItemAtTheSetPause) {
    std::string why;
    ASSERT_TRUE(VoiceRender::Available("en", why)) << why;
    const std::vector<ExportItem> items = {{U"k", SpokenAs::Characters}, {U"m", SpokenAs::Characters},
                                           {U"dl1abc", SpokenAs::Characters}};
    for (const double pauseMs : {300.0, 1000.0}) {
        for (const bool again : {false, true}) {
            ExportSettings settings;
            settings.Speak = true;
            settings.AnswerPauseMs = pauseMs;
            settings.MorseAgain = again;
            const ExportResult result = Export("speak.wav", AudioFormat::Wav, items, settings);
            ASSERT_TRUE(result.ok()) << result.error;
            ASSERT_TRUE(result.voiceMessage.empty()) << result.voiceMessage;
            const test::SoundRead read = test::ReadSound(dir_ / "speak.wav");
            const std::size_t block = static_cast<std::size_t>(read.rate / 100);
            const std::vector<Heard> heard = Blocks(read.samples, read.rate, 600, block);
            // The tone alone, the voice blocks silenced, decodes to the items (each once more).
            std::vector<float> tone = read.samples;
            std::vector<std::size_t> voiceStarts;
            for (std::size_t b = 0; b < heard.size(); ++b) {
                if (heard[b] != Heard::Voice)
                    continue;
                std::fill(tone.begin() + static_cast<std::ptrdiff_t>(b * block),
                          tone.begin() + static_cast<std::ptrdiff_t>(std::min(tone.size(), (b + 1) * block)), 0.0f);
                std::size_t before = b;
                while (before > 0 && heard[before - 1] == Heard::Silence)
                    --before;
                // A block of a vowel near the pitch is no Morse: the Morse ends in a pause.
                if (before > 0 && heard[before - 1] == Heard::Tone && b - before >= 10)
                    voiceStarts.push_back(b);
            }
            std::u32string decoded = test::DecodeRuns(test::SoundRuns(tone, read.rate), English(), 20);
            std::erase(decoded, U' ');
            EXPECT_EQ(decoded, again ? U"kkmmdl1abcdl1abc" : U"kmdl1abc") << pauseMs;
            // Each voice begins the pause after the last loud sample of the Morse before it.
            ASSERT_EQ(voiceStarts.size(), items.size()) << pauseMs << (again ? " again" : "");
            for (const std::size_t b : voiceStarts) {
                std::size_t onset = b * block;
                while (std::fabs(read.samples[onset]) <= 0.01f)
                    ++onset;
                std::size_t fall = onset;
                while (fall > 0 && std::fabs(read.samples[fall - 1]) <= 0.01f)
                    --fall;
                EXPECT_NEAR((onset - fall) * 1000.0 / read.rate, pauseMs, 10) << "the voice at block " << b;
            }
        }
    }
}

TEST_F(AudioExport, ACancelledExportLeavesWhatWasThereAndNothingElse) {
    dir_.write("kept.flac", "the file of yesterday");
    std::atomic<bool> cancel{false};
    uint64_t reported = 0;
    ExportProgress progress;
    progress.Cancel = &cancel;
    progress.Report = [&](uint64_t done, uint64_t total) {
        reported = done;
        EXPECT_EQ(total, 5u);
        if (done == 2)
            cancel = true;
    };
    const ExportResult result = Export("kept.flac", AudioFormat::Flac, Words(U"one two three four five"), {}, progress);
    EXPECT_EQ(result.status, ExportResult::Status::Cancelled);
    EXPECT_EQ(reported, 2u);
    EXPECT_EQ(dir_.read("kept.flac"), "the file of yesterday");
    EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"kept.flac"});
}

TEST_F(AudioExport, BadInputIsToldAndWritesNothing) {
    struct Case {
        const char *what;
        std::u32string text;
        ExportSettings settings;
        ExportResult::Status status;
        const char *says;
    };
    ExportSettings pause;
    pause.AnswerPauseMs = 10001;
    ExportSettings negative;
    negative.AnswerPauseMs = -1;
    ExportSettings fast;
    fast.Speed = {101, 20, 0};
    ExportSettings farnsworth;
    farnsworth.Speed = {20, 25, 0};
    for (const Case &c : {
             Case{"a character without code", U"paris ~ cq", {}, ExportResult::Status::BadText, "\"~\""},
             Case{"a pause past its range", U"e", pause, ExportResult::Status::BadText, "answer-pause-ms"},
             Case{"a negative pause", U"e", negative, ExportResult::Status::BadText, "0..10000"},
             Case{"a speed past its range", U"e", fast, ExportResult::Status::BadText, "keying-wpm"},
             Case{"an effective speed above the character speed", U"e", farnsworth, ExportResult::Status::BadText,
                  "effective"},
         }) {
        const ExportResult result = Export("bad.wav", AudioFormat::Wav, Words(c.text), c.settings);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_NE(result.error.find(c.says), std::string::npos) << c.what << ": " << result.error;
        EXPECT_TRUE(FilesIn(dir_.path()).empty()) << c.what;
    }
    // A target that is a folder, and a folder that is not there.
    std::filesystem::create_directory(dir_ / "folder.wav");
    ExportResult result = Export("folder.wav", AudioFormat::Wav, Words(U"e"), {});
    EXPECT_EQ(result.status, ExportResult::Status::Failed);
    EXPECT_NE(result.error.find("folder.wav: Is a directory"), std::string::npos) << result.error;
    // In the course's language.
    UseProgramTexts(ReadProgramTexts(ContentFolder(std::string(ZORV_SOURCE_DIR) + "/data"), 2));
    result = Export("folder.wav", AudioFormat::Wav, Words(U"e"), {});
    UseProgramTexts(ProgramTexts{});
    EXPECT_NE(result.error.find("folder.wav: Ist ein Verzeichnis"), std::string::npos) << result.error;
    result = Export("missing/out.wav", AudioFormat::Wav, Words(U"e"), {});
    EXPECT_EQ(result.status, ExportResult::Status::Failed);
    EXPECT_NE(result.error.find("missing/out.wav: No such file"), std::string::npos) << result.error;
    EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"folder.wav"});
}

// A lesson: its new characters in the course's order, then every character of the lesson three
// times, none twice in a row; the seed draws the order.
TEST(LessonItems, PresentTheNewCharactersThenDrillTheLesson) {
    const CourseOrderLoad order =
        LoadCourseOrder(ContentFolder(std::string(ZORV_SOURCE_DIR) + "/data"), 1, "Eng.txt", {});
    ASSERT_TRUE(order.ok()) << order.error;
    const auto shape = CutCourse(order.CourseOrder);
    ASSERT_TRUE(shape);
    for (const int lesson : {1, 2, shape->LastLetterLesson + 1, shape->LastLesson + 1}) {
        const LessonContent content = LessonCharsFor(order.CourseOrder, *shape, lesson);
        for (const uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
            const std::vector<ExportItem> items = LessonItems(order.CourseOrder, *shape, lesson, seed);
            ASSERT_EQ(items.size(), content.NewChars.size() + 3 * content.LessonChars.size());
            std::u32string drill;
            for (std::size_t i = 0; i < items.size(); ++i) {
                ASSERT_EQ(items[i].Text.size(), 1u);
                if (i < content.NewChars.size())
                    EXPECT_EQ(items[i].Text[0], content.NewChars[i]);
                else
                    drill += items[i].Text;
            }
            for (std::size_t i = 1; i < drill.size(); ++i)
                EXPECT_NE(drill[i], drill[i - 1]) << "lesson " << lesson << " seed " << seed << " at " << i;
            for (const char32_t c : content.LessonChars)
                EXPECT_EQ(std::count(drill.begin(), drill.end(), c), 3);
        }
        const auto texts = [&](uint64_t seed) {
            std::u32string all;
            for (const ExportItem &item : LessonItems(order.CourseOrder, *shape, lesson, seed))
                all += item.Text;
            return all;
        };
        EXPECT_EQ(texts(7), texts(7));
        EXPECT_NE(texts(7), texts(8)) << "lesson " << lesson;
    }
}

} // namespace
} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "export_audio.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "content/code_page.h"
#include "content/content_folder.h"
#include "content/course_order.h"
#include "content/courses.h"
#include "content/keyboards.h"
#include "content/program_texts.h"
#include "training/audio_export.h"

namespace zorv {

// Reads the export options of the command line and carries out the export they ask for.
// TakeExportOption fills an ExportRequest one option at a time; once the whole command line is
// read, ExportAudioFiles joins it with the caller's sound settings and takes one of three ways: a
// given text into one file, one lesson into one file, or a whole course into a folder. All three
// end in Finish, which turns the result into an exit code. The lesson ways load the course's
// program texts before they build titles, since those are worded in its language.
const char *ExportUsage =
    "       zorv-cw [keyed tone options] [--format wav|flac|ogg|opus|mp3] [--speak] [--answer-pause MS]\n"
    "               [--morse-again] [--lang CODE] -o OUT TEXT...\n"
    "       zorv-cw [keyed tone options] [export options] --course NAME [--lesson N] -o OUT\n";

// The ranges and names here are written by hand, while the values are checked against
// AnswerPauseRange, the audio formats and the course names; a change there needs one here too.
const char *ExportHelp =
    "Export (with the keyed tone):\n"
    "  --format F         wav, flac, ogg (Vorbis), opus (always 48000 samples a second) or mp3\n"
    "                     (default: by the extension of OUT, else wav)\n"
    "  --speak            after each character, word or call the answer is spoken (libespeak-ng):\n"
    "                     the Morse, the answer pause, the voice, a word gap; without the speech\n"
    "                     library the file is written without voice and says so once\n"
    "  --answer-pause MS  the silence between the end of the Morse and the voice, 0..10000\n"
    "                     (default 800)\n"
    "  --morse-again      the Morse once more after the voice\n"
    "  --lang CODE        the voice's language, as libespeak-ng names it: en, de, ru, tr, ...\n"
    "                     (default the course's, else en)\n"
    "  --course NAME      a course's lessons: international, german, russian, turkish or 1..4;\n"
    "                     without --lesson the whole course into the folder OUT: numbered files,\n"
    "                     NAME.m3u and NAME-answers.txt\n"
    "  --lesson N         one lesson of the course (default international) into the file OUT: its\n"
    "                     new characters, then a drill of all its characters\n";

namespace {

// Prints the message without the usage lines and returns 2, the exit code for bad arguments, so
// that callers can return its result directly.
int Bad(const std::string &message) {
    std::cerr << "zorv-cw: " << message << '\n';
    return 2;
}

std::optional<int> ParseInt(const std::string &text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseMs(const std::string &text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads "inf" and "nan" as numbers, hence the test for a finite value. It also
    // takes a minus sign, so "-5" passes here and is left to the caller's range check.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::filesystem::path> ContentFolderOfProgram() {
    std::error_code ec;
    const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec)
        return std::nullopt;
    return LocateContentFolder(exe.parent_path());
}

ExportSettings SettingsOf(const ExportRequest &request, const ExportSound &sound, const std::string &language) {
    ExportSettings settings;
    settings.Speed = sound.speed;
    settings.Rate = sound.rate;
    settings.Tone = sound.tone;
    settings.Band = sound.band;
    settings.VolumeDb = sound.band.VolumeDb;
    settings.Speak = request.speak;
    settings.MorseAgain = request.morseAgain;
    // Without --answer-pause the default of ExportSettings stays in place.
    if (request.answerPauseMs)
        settings.AnswerPauseMs = *request.answerPauseMs;
    // --lang wins over the language handed in, which is "en" for a text and the course's own for
    // lessons.
    settings.Language = request.language.empty() ? language : request.language;
    return settings;
}

AudioFormat FormatOf(const ExportRequest &request, const std::string &output) {
    if (request.format)
        return *request.format;
    // extension() keeps the dot, as in ".flac". A course folder named "lessons" has no extension
    // and so gets WAV unless --format says otherwise.
    const std::string extension = std::filesystem::path(output).extension().string();
    for (const AudioFormatEntry &entry : AudioFormats)
        if (NamesMatch(extension, entry.extension))
            return entry.format;
    return AudioFormat::Wav;
}

void SayVoiceMessage(const std::string &message) {
    if (!message.empty())
        std::cerr << "zorv-cw: " << Say(ProgramText::ExportNoVoice, {message}) << '\n';
}

int Finish(const ExportResult &result) {
    // Said whatever the status is: a file written without its voice still counts as written and
    // gives 0.
    SayVoiceMessage(result.voiceMessage);
    switch (result.status) {
    case ExportResult::Status::Written:
        return 0;
    case ExportResult::Status::BadText:
        return Bad(result.error);
    case ExportResult::Status::Cancelled:
    case ExportResult::Status::Failed:
        break;
    }
    std::cerr << "zorv-cw: cannot write " << result.error << '\n';
    return 1;
}

} // namespace

bool TakeExportOption(int argc, char **argv, int &i, ExportRequest &request, std::string &error) {
    const std::string arg = argv[i];
    const bool flag = arg == "--speak" || arg == "--morse-again";
    const bool valued = arg == "--format" || arg == "--answer-pause" || arg == "--lang" || arg == "--lesson" ||
                        arg == "--course";
    // Nothing has been changed at this point, so the caller can go on to try the argument as one
    // of its own options.
    if (!flag && !valued)
        return false;
    request.any = true;
    if (arg == "--speak") {
        request.speak = true;
        return true;
    }
    if (arg == "--morse-again") {
        request.morseAgain = true;
        return true;
    }
    if (i + 1 >= argc) {
        // True is returned with an error set as well: the option was recognised, and the caller
        // must look at error before it goes on.
        error = arg + " needs a value";
        return true;
    }
    // Leaves i on the value; the caller's own loop step then moves past it.
    const std::string value = argv[++i];
    const auto bad = [&](const std::string &range) { error = "bad value for " + arg + ": \"" + value + "\" (" + range + ")"; };
    if (arg == "--format") {
        request.format = AudioFormatNamed(value);
        if (!request.format)
            bad(AudioFormatChoices());
    } else if (arg == "--answer-pause") {
        request.answerPauseMs = ParseMs(value);
        if (!request.answerPauseMs || !InRange(AnswerPauseRange, *request.answerPauseMs))
            bad("0..10000 ms");
    } else if (arg == "--lang") {
        // "en" and "en-us" pass; "EN" and "en_us" are refused.
        if (value.empty() || value.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") != std::string::npos)
            bad("a language code such as en, de, ru, tr");
        request.language = value;
    } else if (arg == "--lesson") {
        request.lesson = ParseInt(value);
        // Only the lower bound can be tested here. The upper one depends on the course, which may
        // come later on the command line, and is checked in ExportAudioFiles.
        if (!request.lesson || *request.lesson < 1)
            bad("a lesson number from 1");
    } else {
        if (!CourseOfArgument(value))
            bad(CourseNamesText());
        request.course = value;
    }
    return true;
}

int ExportAudioFiles(const ExportRequest &request, const ExportSound &sound, const std::string &output,
                     CharacterStream *text, const CodeOfCharacter *codeOf) {
    const AudioFormat format = FormatOf(request, output);
    const bool lessons = request.lesson || !request.course.empty();
    if (!lessons) {
        // This way needs both text and codeOf to be non-null; the lesson ways get their characters
        // and codes from the course.
        WordItems items(*text);
        ExportSettings settings = SettingsOf(request, sound, "en");
        AudioTags tags;
        tags.Title = std::filesystem::path(output).stem().string();
        tags.Comment = SpeedTag(sound.speed);
        return Finish(ExportAudio(output, format, items, *codeOf, settings, tags));
    }
    if (text)
        return Bad("a lesson is exported without a text of its own: give --course and --lesson or a text");
    // The dereference relies on TakeExportOption having refused names that CourseOfArgument does
    // not know. Without --course, as with --lesson alone, course 1 is taken.
    const int keyboardNo = request.course.empty() ? 1 : *CourseOfArgument(request.course);
    const Course &course = CourseOf(keyboardNo);
    const auto folder = ContentFolderOfProgram();
    if (!folder)
        return Bad("the content folder (data/ beside the program) is not found");
    const ContentFolder content(*folder);
    // The lessons' titles and answers in the course's language.
    UseProgramTexts(ReadProgramTexts(content, keyboardNo));
    const CourseOrderLoad order = LoadCourseOrder(content, keyboardNo, KeyboardOf(keyboardNo).alphabetFile, {});
    if (!order.ok())
        return Bad(order.error);
    // The order can load while its alphabet does not, and without the alphabet there would be no
    // codes to key.
    if (!order.alphabetLoaded)
        return Bad(order.message.empty() ? std::string("the course's alphabet is not found") : order.message);
    const auto shape = CutCourse(order.CourseOrder);
    if (!shape)
        return Bad("the course's teaching order has no digits: no lesson can be made");
    const ExportSettings settings = SettingsOf(request, sound, course.recordings);
    if (const auto bad = ExportSettingsError(settings))
        return Bad(*bad);
    const std::string title = Utf8Encode(course.ownName);
    if (request.lesson) {
        // LastLesson is one less than the highest number a user may give: with LastLesson at 39,
        // lessons 1..40 are accepted.
        if (*request.lesson > shape->LastLesson + 1)
            return Bad("bad value for --lesson: \"" + std::to_string(*request.lesson) + "\" (1.." +
                       std::to_string(shape->LastLesson + 1) + " in this course)");
        // The last argument depends on the lesson number alone, 4 for lesson 3, so it is the same
        // on every run.
        ListItems items(LessonItems(order.CourseOrder, *shape, *request.lesson, 1 + static_cast<uint64_t>(*request.lesson)));
        AudioTags tags;
        tags.Title = LessonTitle(title, *request.lesson);
        tags.Album = title;
        tags.Comment = SpeedTag(sound.speed);
        return Finish(ExportAudio(output, format, items, CodesOf(order.tables), settings, tags));
    }
    CourseExport whole;
    whole.Folder = output;
    whole.CourseName = course.name;
    whole.Title = title;
    whole.Format = format;
    std::error_code ec;
    // A path that does not exist yet passes. The error_code forms keep a failed lookup from
    // throwing.
    if (std::filesystem::exists(output, ec) && !std::filesystem::is_directory(output, ec))
        return Bad(output + ": a whole course is written into a folder, and this is a file");
    const CourseExportResult result = ExportCourse(whole, order.CourseOrder, order.tables, settings);
    if (result.ok())
        std::cerr << "zorv-cw: " << result.files.size() << " files, " << static_cast<long>(std::lround(result.seconds))
                  << " s of sound, in " << output << '\n';
    // The exit code follows from the last file's result.
    return Finish(result.last);
}

} // namespace zorv

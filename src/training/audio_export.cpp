// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/audio_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "content/atomic_file.h"
#include "content/code_page.h"
#include "content/program_texts.h"
#include "signal/chain_mix.h"

namespace zorv {

namespace {

// Only these six characters part words; a no-break space, for instance, counts as part of a word.
bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v';
}

std::string Number(double value) {
    // "%g" drops trailing zeros and keeps six significant digits: 20.0 is written "20" and 12.5
    // stays "12.5".
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// One item keyed on its own: the text, a timeline over it and the tone it sounds as.
struct KeyedItem {
    KeyedItem(const std::u32string &text, const ExportSettings &settings, const CodeOfCharacter &codeOf,
              const KeyedToneSettings &tone)
        : characters(text), timeline(settings.Speed, settings.Rate, characters, codeOf),
          keyed(timeline, settings.Speed, settings.Rate, tone) {}
    // The order of these members matters: they are built as declared, and the timeline takes the
    // characters, then the tone takes the timeline.
    TextCharacters characters;
    KeyingTimeline timeline;
    KeyedTone keyed;
};

// The frames a keying of `text` takes: to the end of its last fall, and with its closing gap. Nullopt
// at a character without code.
struct Keyed {
    uint64_t soundEnd = 0, end = 0;
    std::optional<char32_t> unknown;
};

// Measuring runs through a timeline of its own, so the KeyedItem that is rendered later still
// stands at its beginning.
Keyed MeasureKeying(const std::u32string &text, const ExportSettings &settings, const CodeOfCharacter &codeOf,
                    int rise) {
    TextCharacters characters(text);
    KeyingTimeline timeline(settings.Speed, settings.Rate, characters, codeOf);
    Keyed keyed;
    // Each mark overwrites soundEnd, so the last one remains. The rise is added because the tone
    // still falls for that many samples after the mark ends. A text without marks leaves 0.
    while (const auto mark = timeline.Next())
        keyed.soundEnd = mark->End + static_cast<uint64_t>(rise);
    // Both values are read only after the loop has run the timeline out.
    keyed.unknown = timeline.Unknown();
    keyed.end = timeline.EndFrame();
    return keyed;
}

uint64_t Frames(double samples) {
    // Zero and negative lengths become 0 before the cast, since a negative number would turn into
    // a huge unsigned one.
    return samples <= 0 ? 0 : static_cast<uint64_t>(std::llround(samples));
}

// The sound of one item placed at `base` on the file's timeline, for the chain.
class ItemSource : public ChainSource {
  public:
    // The source keeps references to the item, the voice and the layout, so these must outlive it;
    // ExportAudio makes it anew for each item, after them.
    ItemSource(KeyedItem &first, KeyedItem *again, const std::vector<float> &voice, const ItemLayout &layout,
               uint64_t base)
        : first_(first), again_(again), voice_(voice), layout_(layout), base_(base) {}

    void Render(std::span<float> out, uint64_t firstFrame) override {
        // The frame within the item. firstFrame must not lie before base_, or the unsigned
        // difference wraps.
        const uint64_t from = firstFrame - base_;
        Place(out, from, 0, layout_.MorseEnd, [&](std::span<float> part, uint64_t at) {
            first_.keyed.Render(part, at);
        });
        if (again_)
            Place(out, from, layout_.AgainStart, layout_.AgainEnd,
                  [&](std::span<float> part, uint64_t at) { again_->keyed.Render(part, at); });
        // The voice is added to what the block already holds. An empty voice has VoiceStart equal
        // to VoiceEnd, so Place returns before voice_ is indexed.
        Place(out, from, layout_.VoiceStart, layout_.VoiceEnd, [&](std::span<float> part, uint64_t at) {
            for (std::size_t i = 0; i < part.size(); ++i)
                part[i] += voice_[static_cast<std::size_t>(at) + i];
        });
    }

  private:
    // Calls render for the part of out that lies in [begin, end) of the item, with the frame from begin.
    template <class Render>
    static void Place(std::span<float> out, uint64_t from, uint64_t begin, uint64_t end, Render &&render) {
        // The overlap of the block and the section, in item frames. A block of 4096 from frame
        // 4096 and a section [5000, 9000) give lo 5000 and hi 8192: 3192 samples from offset 904
        // of the block, starting at frame 0 of the section.
        const uint64_t lo = std::max(from, begin), hi = std::min<uint64_t>(from + out.size(), end);
        if (lo >= hi)
            return;
        render(out.subspan(static_cast<std::size_t>(lo - from), static_cast<std::size_t>(hi - lo)), lo - begin);
    }

    KeyedItem &first_;
    KeyedItem *again_;
    const std::vector<float> &voice_;
    const ItemLayout &layout_;
    uint64_t base_;
};

} // namespace

bool ListItems::Next(ExportItem &item) {
    if (at_ == items_.size())
        return false;
    // Copied rather than moved, because the list is read again: by the second pass of ExportAudio
    // and, for a course, by the line of answers.
    item = items_[at_++];
    return true;
}

bool WordItems::Next(ExportItem &item) {
    // The caller hands in the same item repeatedly, so the word before must go first.
    item.Text.clear();
    while (const auto c = text_.Next()) {
        // Blanks before a word are skipped and the first one after it ends it, so a run of blanks
        // never yields an empty item.
        if (IsBlank(*c)) {
            if (!item.Text.empty())
                break;
            continue;
        }
        item.Text.push_back(*c);
    }
    // Empty here means the text ran out with only blanks left. A last word without a blank after
    // it passes this test and is still returned.
    if (item.Text.empty())
        return false;
    // One digit is enough to have a word spelled: "5NN" and a lone "K" are said as characters,
    // "TEST" as a word.
    const bool call = std::any_of(item.Text.begin(), item.Text.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; });
    item.As = item.Text.size() == 1 || call ? SpokenAs::Characters : SpokenAs::Words;
    return true;
}

// The first setting found wrong is the one reported; nullopt means that all of these checks
// passed.
std::optional<std::string> ExportSettingsError(const ExportSettings &settings) {
    if (const auto speed = KeyingSpeedError(settings.Speed))
        return speed;
    if (!IsSampleRate(settings.Rate))
        return "the rate must be 44100 or 48000, not " + std::to_string(settings.Rate);
    if (!InRange(AnswerPauseRange, settings.AnswerPauseMs))
        return std::string(AnswerPauseRange.Name) + " must be " + Number(AnswerPauseRange.Min) + ".." +
               Number(AnswerPauseRange.Max) + ", not " + Number(settings.AnswerPauseMs);
    return std::nullopt;
}

std::string LessonTitle(const std::string &courseTitle, int lessonNo) {
    return Say(ProgramText::ExportLessonTitle, {courseTitle, std::to_string(lessonNo)});
}

std::string SpeedTag(const KeyingSpeed &speed) {
    // Two numbers appear only when the effective speed is the lower one: 20 and 12 give "20/12
    // wpm", 20 and 20 give "20 wpm".
    if (speed.EffectiveWpm < speed.CharacterWpm)
        return Number(speed.CharacterWpm) + "/" + Number(speed.EffectiveWpm) + " wpm";
    return Number(speed.CharacterWpm) + " wpm";
}

// Goes through the items twice: the first pass checks and counts them, the second renders and
// writes. When Open, Write or Close fails, the result returns with the status it was constructed
// with and the reason in `error`.
ExportResult ExportAudio(const std::filesystem::path &path, AudioFormat format, ExportItems &items,
                         const CodeOfCharacter &codeOf, const ExportSettings &asked, const AudioTags &tags,
                         const ExportProgress &progress) {
    ExportResult result;
    // The rate is checked as asked for, before FileRate replaces it with the one for this format.
    if (const auto bad = ExportSettingsError(asked)) {
        result.status = ExportResult::Status::BadText;
        result.error = *bad;
        return result;
    }
    ExportSettings settings = asked;
    // From here on each length in samples is worked out from settings.Rate, not asked.Rate. The
    // caller gets the rate in the result, as ExportCourse needs it to turn frames into seconds.
    settings.Rate = FileRate(format, asked.Rate);
    result.rate = settings.Rate;
    const int rise = RiseSamples(settings.Tone, settings.Speed, settings.Rate);
    bool speak = settings.Speak;
    // A missing voice does not stop the export: it goes on in Morse alone, laid out as if no voice
    // had been asked for, with the message left in the result.
    if (speak && !VoiceRender::Available(settings.Language, result.voiceMessage))
        speak = false;

    // A first pass keys every item: a character without code writes nothing, and the items are
    // counted for the progress.
    uint64_t total = 0;
    ExportItem item;
    while (items.Next(item)) {
        const Keyed keyed = MeasureKeying(item.Text, settings, codeOf, rise);
        if (keyed.unknown) {
            result.status = ExportResult::Status::BadText;
            result.error = Say(ProgramText::ExportNoCode, {Utf8Encode(Text(1, *keyed.unknown))});
            return result;
        }
        ++total;
        if (progress.Cancel && progress.Cancel->load()) {
            result.status = ExportResult::Status::Cancelled;
            return result;
        }
    }
    // Next returns false at the end and on an error alike, so the error is asked for here, before
    // an empty count could be mistaken for a text of blanks.
    if (!items.Error().empty()) {
        result.status = ExportResult::Status::BadText;
        result.error = items.Error();
        return result;
    }
    if (total == 0) { // nothing but blanks: no empty file said to be written
        result.status = ExportResult::Status::BadText;
        result.error = Say(ProgramText::ExportNothing);
        return result;
    }
    // The first pass has used the items up; without this the second would find none and write a
    // file without sound.
    items.Rewind();

    // A volume of -6 dB without the band makes the peak 10^(-0.3), about 0.5.
    KeyedToneSettings tone = settings.Tone;
    // Without the band the volume is the tone's own peak; with it the chain brings the whole mix
    // to the volume, turned down alike where tone and band together would pass full scale.
    tone.Peak = settings.Band.On ? 1.0 : std::pow(10.0, settings.VolumeDb / 20);
    BandConditions band = settings.Band;
    if (band.On)
        band.VolumeDb = settings.VolumeDb;
    SignalChain chain;
    // The chain is told the RMS of the tone, which for a sine is its peak over the square root of
    // 2: a peak of 1.0 gives 0.707. The peak must therefore be settled before this call.
    chain.Configure(band, WantedSignal{tone.PitchHz, tone.Peak / std::sqrt(2.0)}, settings.Rate);

    AudioFileWriter out;
    // Opened only after the whole text has passed the checks, so a text that cannot be keyed
    // leaves the path untouched.
    if (!out.Open(path, format, settings.Rate, 0, tags, result.error))
        return result;
    // Milliseconds to samples, still unrounded: 500 ms at 44100 are 22050. Frames rounds where the
    // layout is made.
    const double pause = settings.AnswerPauseMs / 1000.0 * settings.Rate;
    const double charGap = CharacterGapSamples(settings.Speed, settings.Rate);
    const double wordGap = WordGapSamples(settings.Speed, settings.Rate);
    constexpr std::size_t Block = 4096;
    std::vector<float> samples(Block);
    uint64_t base = 0, done = 0;
    // One item ahead, so the last one knows where the file ends and the band fades out there.
    ExportItem next;
    bool more = items.Next(next);
    while (more) {
        item = std::move(next);
        // `next` is filled again right after it was moved from, and `more` now tells whether the
        // item in hand is the last.
        more = items.Next(next);
        if (progress.Cancel && progress.Cancel->load()) {
            out.Discard();
            result.status = ExportResult::Status::Cancelled;
            return result;
        }
        std::vector<float> voice;
        if (speak) {
            std::string why;
            // An item the voice fails to say keeps an empty `voice`: its VoiceEnd equals its
            // VoiceStart, the Morse and the pauses stay, and the export goes on.
            auto said = VoiceRender::Say(Utf8Encode(item.Text), item.As, settings.Language, settings.Rate,
                                         settings.VoicePeak, why);
            if (said)
                voice = std::move(*said);
        }
        ItemLayout layout;
        // Without a voice the item ends in a word gap, as a text is keyed; with one the Morse
        // ends at its last fall and the pause follows.
        const std::u32string keyedText = speak ? item.Text : item.Text + U" ";
        KeyedItem first(keyedText, settings, codeOf, tone);
        // Measured on the very text that is keyed, including any added blank; the bare item text
        // would give a different end.
        const Keyed measured = MeasureKeying(keyedText, settings, codeOf, rise);
        std::optional<KeyedItem> again;
        if (!speak) {
            layout.MorseEnd = layout.End = measured.end;
        } else {
            layout.MorseEnd = measured.soundEnd;
            // With the sound ending at frame 30000, a pause of 22050 and a voice of 20000 samples,
            // the voice runs from 52050 to 72050.
            layout.VoiceStart = layout.MorseEnd + Frames(pause);
            layout.VoiceEnd = layout.VoiceStart + voice.size();
            uint64_t end = layout.VoiceEnd;
            if (settings.MorseAgain) {
                // The repeat is a keying of its own, because it starts over at its frame 0 after
                // `first` has already been rendered to its end.
                again.emplace(keyedText, settings, codeOf, tone);
                layout.AgainStart = end + Frames(charGap);
                // The same text at the same speed takes the same time, so the first measurement
                // serves again. The closing gap is left out, since the word gap below follows.
                layout.AgainEnd = layout.AgainStart + measured.soundEnd;
                end = layout.AgainEnd;
            }
            layout.End = end + Frames(wordGap);
        }
        ItemSource source(first, again ? &*again : nullptr, voice, layout, base);
        ChainSource *const wanted[] = {&source};
        for (uint64_t at = 0; at < layout.End; at += Block) {
            // The last block is cut to what is left: an item of 10000 frames is written as 4096,
            // 4096 and 1808.
            const auto n = static_cast<std::size_t>(std::min<uint64_t>(Block, layout.End - at));
            const std::span<float> block = std::span<float>(samples).first(n);
            // One chain serves the whole file and gets frames counted from the file's start, so
            // its timeline runs on across items. UINT64_MAX stands for an end that is not reached
            // in this item.
            chain.RenderFile(block, base + at, more ? UINT64_MAX : base + layout.End, wanted);
            if (!out.Write(std::span<const float>(block), result.error))
                return result;
        }
        base += layout.End;
        ++done;
        if (progress.Report)
            progress.Report(done, total);
    }
    // Catches a cancel that came during the last item, after the check at the top of the loop had
    // its last turn.
    if (progress.Cancel && progress.Cancel->load()) {
        out.Discard();
        result.status = ExportResult::Status::Cancelled;
        return result;
    }
    if (!out.Close(result.error))
        return result;
    // Written is set only once Close has succeeded, so a failure while finishing the file is not
    // taken for success.
    result.status = ExportResult::Status::Written;
    result.frames = out.Frames();
    result.items = done;
    return result;
}

// The new characters come first, once each and in order, then the drill. Two new characters in a
// lesson of ten, with three rounds, make 2 + 30 items.
std::vector<ExportItem> LessonItems(const Text &charOrder, const CourseShape &shape, int lessonNo, uint64_t seed,
                                    int drillRounds) {
    const LessonContent lesson = LessonCharsFor(charOrder, shape, lessonNo);
    std::vector<ExportItem> items;
    for (const char32_t c : lesson.NewChars)
        items.push_back({Text(1, c), SpokenAs::Characters});
    Text pool;
    for (int round = 0; round < drillRounds; ++round)
        pool += lesson.LessonChars;
    // Drawn one at a time, never the character just drawn while another is left; what is left at
    // the end (one character only) goes where neither neighbour is the same.
    std::mt19937_64 random(seed);
    Text drill;
    while (!pool.empty()) {
        // Holds positions, not distinct characters, so one that is left more often is drawn more
        // often: with A, A and B to choose from, A comes two times in three.
        std::vector<std::size_t> choices;
        for (std::size_t i = 0; i < pool.size(); ++i)
            if (drill.empty() || pool[i] != drill.back())
                choices.push_back(i);
        // No choice means that only copies of the character just drawn remain; the loop below
        // places them.
        if (choices.empty())
            break;
        const std::size_t at = choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
        drill.push_back(pool[at]);
        pool.erase(at, 1);
    }
    for (const char32_t c : pool) {
        std::size_t at = 0;
        // Looks for the first gap with a different character on both sides. For a left-over A in
        // "ABCA", positions 0 and 1 touch an A and position 2 lies between B and C, which gives
        // "ABACA".
        while (at <= drill.size() && ((at > 0 && drill[at - 1] == c) || (at < drill.size() && drill[at] == c)))
            ++at;
        // Where no gap fits, `at` has run one past the end and is brought back to it, so the
        // character is appended beside its equal, as in a lesson of one character.
        drill.insert(std::min(at, drill.size()), 1, c);
    }
    for (const char32_t c : drill)
        items.push_back({Text(1, c), SpokenAs::Characters});
    return items;
}

CourseExportResult ExportCourse(const CourseExport &course, const Text &charOrder, const AlphabetTables &tables,
                                const ExportSettings &settings, const ExportProgress &progress) {
    CourseExportResult result;
    const auto shape = CutCourse(charOrder);
    if (!shape) {
        result.last.status = ExportResult::Status::BadText;
        result.last.error = Say(ProgramText::ExportNoDigits);
        return result;
    }
    // Zero or less means up to the end, and larger numbers are cut to it. With shape->LastLesson
    // at 20 the end is 21: 0 gives 21, 5 gives 5 and 99 gives 21.
    const int last = course.LastLesson > 0 ? std::min(course.LastLesson, shape->LastLesson + 1) : shape->LastLesson + 1;
    const int firstLesson = std::max(1, course.FirstLesson);
    std::error_code ec;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(course.Folder, ec);
    if (ec) {
        result.last.error = course.Folder.string() + ": " + SystemErrorText(ec);
        return result;
    }
    const CodeOfCharacter codeOf = CodesOf(tables);
    std::string playlist = "#EXTM3U\n", answers;
    // The width follows the last lesson, so the files sort by name in lesson order: "07" up to 99
    // lessons, "007" from 100 on.
    const int digits = last >= 100 ? 3 : 2;
    for (int lesson = firstLesson; lesson <= last; ++lesson) {
        char number[16];
        std::snprintf(number, sizeof number, "%0*d", digits, lesson);
        const std::string name =
            std::string(number) + "-" + course.CourseName + "-lesson-" + std::to_string(lesson) + EntryOf(course.Format).extension;
        // The lesson number is added to the seed, so lessons draw differently, yet a lesson gets
        // the same drill whether it is exported alone or with the rest.
        ListItems items(LessonItems(charOrder, *shape, lesson, course.Seed + static_cast<uint64_t>(lesson)));
        AudioTags tags;
        tags.Title = LessonTitle(course.Title, lesson);
        tags.Album = course.Title;
        tags.Comment = SpeedTag(settings.Speed);
        // Only the cancel flag is handed down. The caller's Report counts lessons, and items
        // reported from within would mix two scales.
        ExportProgress inner;
        inner.Cancel = progress.Cancel;
        result.last = ExportAudio(course.Folder / name, course.Format, items, codeOf, settings, tags, inner);
        // The first lesson that fails or is cancelled ends the course. The lessons before it stay
        // on disk and in result.files, but no playlist or answers are written.
        if (!result.last.ok())
            return result;
        // Divided by the rate the file was written at, which need not be the one in `settings`.
        const double seconds = static_cast<double>(result.last.frames) / result.last.rate;
        result.seconds += seconds;
        result.files.push_back(course.Folder / name);
        playlist += "#EXTINF:" + std::to_string(static_cast<long>(std::lround(seconds))) + "," + tags.Title + "\n" + name + "\n";
        answers += Say(ProgramText::ExportAnswersLine, {std::to_string(lesson)});
        for (const ExportItem &item : items.Items())
            answers += " " + Utf8Encode(item.Text);
        answers += "\n";
        if (progress.Report)
            progress.Report(static_cast<uint64_t>(lesson - firstLesson + 1), static_cast<uint64_t>(last - firstLesson + 1));
    }
    // These come last, so the playlist names only lessons that were written in full.
    for (const auto &[file, text] : {std::pair{course.CourseName + ".m3u", playlist},
                                     std::pair{course.CourseName + "-answers.txt", answers}}) {
        const FileReplaced written = ReplaceFile(course.Folder / file, text);
        if (!written.ok()) {
            result.last.status = ExportResult::Status::Failed;
            result.last.error = written.where.string() + ": " + SystemErrorText(written.error);
            return result;
        }
        result.files.push_back(course.Folder / file);
    }
    return result;
}

} // namespace zorv

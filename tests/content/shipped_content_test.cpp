// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of the content shipped in data/: every file reads in its keyboard's code page, the codes
// are right and unique, the teaching orders teach every letter that has a key, the language files
// are complete, every character has a valid recording, and the pictures have the sizes their
// controls need.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/access_texts.h"
#include "content/alphabet.h"
#include "content/character_tables.h"
#include "content/code_page.h"
#include "content/content_folder.h"
#include "content/course_order.h"
#include "content/courses.h"
#include "content/keyboards.h"
#include "content/language_file.h"
#include "content/mnemonic_words.h"
#include "content/recording_name.h"

namespace zorv {
namespace {

const ContentFolder &Data() {
    static const ContentFolder folder(ZORV_SOURCE_DIR "/data");
    return folder;
}

std::string Bytes(const std::string &name, const ContentFolder &folder = Data()) {
    BytesRead read = folder.ReadBytes(name);
    EXPECT_TRUE(read.ok()) << name << ": " << read.error;
    return read.bytes;
}

// The decoded lines of a shipped text file, after checking that it is written the way the
// trainer's files are: CR LF after every line, and only bytes that the code page defines.
std::vector<Text> TextLines(const std::string &name, CodePage page) {
    const std::string bytes = Bytes(name);
    EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_TRUE(bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n")
        << name << " must end with CR LF";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << ": LF without CR at byte " << i;
        }
        if (bytes[i] == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n')
                << name << ": CR without LF at byte " << i;
        }
    }
    std::vector<Text> lines;
    for (const std::string &raw : SplitLines(bytes)) {
        Text line = Decode(raw, page);
        for (char32_t c : line)
            EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c <= 0x9F))
                << name << ": control or undefined byte in \"" << Utf8Encode(line) << "\"";
        lines.push_back(line);
    }
    return lines;
}

std::string U8(const Text &t) {
    return Utf8Encode(t);
}

bool OnKeyRows(char32_t c, int keyboardNo) {
    return Pos(c, JoinKeyRows(KeyRowsOf(keyboardNo))) != 0;
}

// International Morse code of the Latin letters: every alphabet that has a Latin letter must give
// it this code.
const std::map<char32_t, Text> LatinCodes = {
    {U'a', U".-"},   {U'b', U"-..."}, {U'c', U"-.-."}, {U'd', U"-.."},  {U'e', U"."},    {U'f', U"..-."},
    {U'g', U"--."},  {U'h', U"...."}, {U'i', U".."},   {U'j', U".---"}, {U'k', U"-.-"},  {U'l', U".-.."},
    {U'm', U"--"},   {U'n', U"-."},   {U'o', U"---"},  {U'p', U".--."}, {U'q', U"--.-"}, {U'r', U".-."},
    {U's', U"..."},  {U't', U"-"},    {U'u', U"..-"},  {U'v', U"...-"}, {U'w', U".--"},  {U'x', U"-..-"},
    {U'y', U"-.--"}, {U'z', U"--.."},
};

TEST(ShippedAlphabets, ReadInTheirCodePageWithValidUniqueCodes) {
    for (const KeyboardInfo &kb : KeyboardTable) {
        SCOPED_TRACE(kb.alphabetFile);
        const std::vector<Text> lines = TextLines(kb.alphabetFile, kb.codePage);
        EXPECT_LE(lines.size(), content::MaxFileLetters);

        AlphabetRead read = LoadAlphabet(Data(), kb.alphabetFile, kb.codePage);
        ASSERT_TRUE(read.ok()) << read.message << read.error;
        EXPECT_TRUE(read.warnings.empty()) << read.warnings.front();
        const Text &alphabet = read.tables.Alphabet;
        ASSERT_EQ(alphabet.size(), lines.size() + 18);

        std::set<Text> seen;
        for (std::size_t p = 1; p <= alphabet.size(); ++p) {
            const Text &code = read.tables.MorseCodes[p];
            const char32_t c = alphabet[p - 1];
            EXPECT_FALSE(code.empty()) << U8(Text(1, c));
            EXPECT_EQ(code.find_first_not_of(U".-"), Text::npos) << U8(Text(1, c)) << " " << U8(code);
            EXPECT_TRUE(seen.insert(code).second) << U8(Text(1, c)) << " repeats the code " << U8(code);
            if (p <= lines.size()) {
                // The line holds the letter in lower case and exactly its code, nothing cut.
                EXPECT_EQ(lines[p - 1], Text(1, c) + code);
                EXPECT_FALSE(c >= U'A' && c <= U'Z');
                EXPECT_EQ(Pos(c, alphabet), static_cast<int>(p)) << U8(Text(1, c)) << " is listed twice";
                // Turkish gives ".." to its dotless ı and a code of its own to the dotted i.
                auto latin = LatinCodes.find(c);
                if (latin != LatinCodes.end() && !(kb.number == 4 && c == U'i')) {
                    EXPECT_EQ(code, latin->second) << U8(Text(1, c));
                }
            }
        }
    }
}

TEST(ShippedAlphabets, HoldEachLanguagesLettersWithTheirCodes) {
    struct Case {
        int keyboard;
        const char32_t *letter;
        const char32_t *code;
    };
    const Case cases[] = {
        {2, U"ä", U".-.-"},  {2, U"ö", U"---."},  {2, U"ü", U"..--"},  {3, U"а", U".-"},
        {3, U"в", U".--"},   {3, U"ж", U"...-"},  {3, U"й", U".---"},  {3, U"ц", U"-.-."},
        {3, U"ч", U"---."},  {3, U"ш", U"----"},  {3, U"щ", U"--.-"},  {3, U"ъ", U"--.--"},
        {3, U"ы", U"-.--"},  {3, U"ь", U"-..-"},  {3, U"э", U"..-.."}, {3, U"ю", U"..--"},
        {3, U"я", U".-.-"},  {4, U"ç", U"-.-.."}, {4, U"ğ", U"--.-."}, {4, U"ı", U".."},
        {4, U"i", U".-..-"}, {4, U"ö", U"---."},  {4, U"ş", U".--.."}, {4, U"ü", U"..--"},
    };
    std::map<int, AlphabetTables> tables;
    for (const KeyboardInfo &kb : KeyboardTable)
        tables[kb.number] = LoadAlphabet(Data(), kb.alphabetFile, kb.codePage).tables;
    for (const Case &c : cases)
        EXPECT_EQ(CodeOf(c.letter[0], tables[c.keyboard]), Text(c.code))
            << "keyboard " << c.keyboard << " " << U8(c.letter);

    EXPECT_EQ(tables[1].Alphabet.size(), 26u + 18u);
    EXPECT_EQ(tables[2].Alphabet.size(), 29u + 18u);
    EXPECT_EQ(tables[3].Alphabet.size(), 32u + 18u);
    EXPECT_EQ(tables[4].Alphabet.size(), 32u + 18u);
}

TEST(ShippedTeachingOrder, TeachesEveryLetterThatHasAKey) {
    ASSERT_TRUE(Data().Find(OrderFileName)) << "LoadCourseOrder would create LD.dat in the source tree";
    const std::string bytes = Bytes(OrderFileName);
    const std::vector<std::string> raw = SplitLines(bytes);
    ASSERT_EQ(raw.size(), 4u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

    for (const KeyboardInfo &kb : KeyboardTable) {
        SCOPED_TRACE(kb.caption);
        const Text line = Decode(raw[kb.number - 1], kb.codePage);
        if (kb.number == 1) {
            EXPECT_EQ(line, content::DefaultCourseOrder);
        }

        CourseOrderLoad load = LoadCourseOrder(Data(), kb.number, kb.alphabetFile, {});
        ASSERT_TRUE(load.ok()) << load.error;
        ASSERT_TRUE(load.alphabetLoaded) << load.message;
        EXPECT_FALSE(load.orderFileCreated);
        EXPECT_EQ(load.AlphabetFileName, kb.alphabetFile)
            << "the built-in order was used instead of line " << kb.number;
        // Nothing of the line is filtered away: every letter is in the alphabet, once.
        EXPECT_EQ(load.CourseOrder, line + content::Digits + content::Signs);

        const Text &alphabet = load.tables.Alphabet;
        for (char32_t c : line) {
            EXPECT_TRUE(OnKeyRows(c, kb.number)) << U8(Text(1, c)) << " has no key";
            EXPECT_EQ(std::count(line.begin(), line.end(), c), 1) << U8(Text(1, c));
        }
        const std::size_t letters = alphabet.size() - 18;
        for (std::size_t p = 0; p < letters; ++p) {
            const char32_t c = alphabet[p];
            EXPECT_EQ(Pos(c, line) != 0, OnKeyRows(c, kb.number))
                << U8(Text(1, c)) << ": a letter with a key must be taught, one without must not";
        }
        // Every key of the letter rows stands for a taught letter, so no key of the on-screen
        // keyboard stays dead.
        const Text rows = JoinKeyRows(KeyRowsOf(kb.number));
        for (char32_t c : rows)
            if (Pos(c, content::Digits) == 0) {
                EXPECT_NE(Pos(c, line), 0) << "key " << U8(Text(1, c)) << " teaches nothing";
            }
    }
}

// Whether a syllable of a mnemonic word stands for a dash. Russian: a drawn-out syllable, written
// with a doubled vowel ("даа"); German: a syllable with an "o"; English and Turkish: a stressed
// syllable, written in capitals. The digits and signs of the Latin files are spelt "di"/"DAH".
bool IsDashSyllable(const Text &syllable, int keyboardNo) {
    switch (keyboardNo) {
    case 3: {
        const Text vowels = U"аоеиуыэюяё";
        for (std::size_t i = 0; i + 1 < syllable.size(); ++i)
            if (syllable[i] == syllable[i + 1] && Pos(syllable[i], vowels) != 0)
                return true;
        return false;
    }
    case 2:
        return syllable.find_first_of(U"oO") != Text::npos || syllable == U"DAH";
    default: {
        const Text lower = U"abcdefghijklmnopqrstuvwxyzäöüçğış";
        return syllable.find_first_of(lower) == Text::npos;
    }
    }
}

TEST(ShippedMnemonicWords, GiveEveryCharacterAWordInItsRhythm) {
    for (const KeyboardInfo &kb : KeyboardTable) {
        const std::string file = MnemonicWordsFileName(kb.number);
        SCOPED_TRACE(file);
        const AlphabetTables tables = LoadAlphabet(Data(), kb.alphabetFile, kb.codePage).tables;
        const std::vector<Text> lines = TextLines(file, kb.codePage);
        ASSERT_EQ(lines.size(), tables.Alphabet.size()) << "one word per alphabet position";

        MnemonicRead read = LoadMnemonicWords(Data(), kb.number, {});
        ASSERT_TRUE(read.ok()) << read.error;
        for (std::size_t p = 1; p <= tables.Alphabet.size(); ++p) {
            const Text &word = lines[p - 1];
            const Text code = tables.MorseCodes[p];
            SCOPED_TRACE(U8(Text(1, tables.Alphabet[p - 1])) + " " + U8(word));
            EXPECT_LE(word.size(), content::MnemonicCapacity);
            EXPECT_EQ(read.words[p], word);

            Text rhythm;
            std::size_t start = 0;
            while (start <= word.size()) {
                std::size_t end = word.find(U'-', start);
                if (end == Text::npos)
                    end = word.size();
                const Text syllable = word.substr(start, end - start);
                EXPECT_FALSE(syllable.empty());
                rhythm += IsDashSyllable(syllable, kb.number) ? U'-' : U'.';
                start = end + 1;
            }
            EXPECT_EQ(rhythm, code) << "the syllables do not follow the code";
        }
    }
}

TEST(ShippedLanguageFiles, HoldEverySectionInFull) {
    const std::vector<Text> index = TextLines(LanguageIndexFileName, CodePage::Windows1252);
    ASSERT_EQ(index.size(), 4u);
    std::set<std::string> names;
    for (const KeyboardInfo &kb : KeyboardTable) {
        LanguageIndexRead entry = ReadLanguageIndex(Data(), kb.number);
        ASSERT_TRUE(entry.ok()) << entry.message;
        SCOPED_TRACE(entry.fileName);
        EXPECT_TRUE(names.insert(entry.fileName).second) << "each keyboard has its own language file";

        const std::vector<Text> lines = TextLines(entry.fileName, kb.codePage);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), U"<end>");
        for (const LanguageSection &section : LanguageSections) {
            const auto at = std::find(lines.begin(), lines.end(), Text(section.header));
            ASSERT_NE(at, lines.end()) << U8(section.header) << " is missing";
            EXPECT_EQ(std::count(lines.begin(), lines.end(), Text(section.header)), 1) << U8(section.header);
            // Its lines are all there, none empty, and none of them is the next header or "<end>".
            ASSERT_GT(lines.end() - at, section.count) << U8(section.header) << " is cut short";
            for (int i = 1; i <= section.count; ++i) {
                const Text &text = *(at + i);
                EXPECT_FALSE(text.empty()) << U8(section.header) << " line " << i;
                EXPECT_NE(text.front(), U'<') << U8(section.header) << " line " << i << ": " << U8(text);
            }
        }

        LanguageFileRead read = ReadLanguageTexts(Data(), entry.fileName, kb.codePage, {});
        ASSERT_TRUE(read.ok()) << read.message << read.error;
        const InterfaceTexts &t = read.texts;
        auto allFilled = [](const auto &table, int count) {
            for (int i = 1; i <= count; ++i)
                if (table[i].empty())
                    return false;
            return true;
        };
        EXPECT_TRUE(allFilled(t.MenuTexts, 7));
        EXPECT_TRUE(allFilled(t.RadioTexts, 5));
        EXPECT_TRUE(allFilled(t.LessonTexts, 4));
        EXPECT_TRUE(allFilled(t.SoundParamTexts, 4));
        EXPECT_TRUE(allFilled(t.ButtonTexts, 3));
        EXPECT_TRUE(allFilled(t.TextFormTexts, 5));
        EXPECT_TRUE(allFilled(t.LabelTexts, 4));
        EXPECT_TRUE(allFilled(t.MessageTexts, 6));
        // The start button tells a start from a stop by its caption.
        EXPECT_NE(t.ButtonTexts[1], t.ButtonTexts[2]);
        EXPECT_NE(t.TextFormTexts[2], t.TextFormTexts[3]);
    }
}

TEST(ShippedLanguageFiles, RussianTextsAreRussian) {
    // Every start selects the Russian keyboard, so its texts are the ones a user sees first.
    LanguageIndexRead entry = ReadLanguageIndex(Data(), 3);
    ASSERT_TRUE(entry.ok());
    LanguageFileRead read = ReadLanguageTexts(Data(), entry.fileName, CodePage::Windows1251, {});
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.texts.ButtonTexts[1], U"Старт");
    EXPECT_EQ(read.texts.LessonTexts[2], U"Урок");
    EXPECT_EQ(read.texts.LabelTexts[1], U"Новые знаки");
}

TEST(ShippedLanguageFiles, GiveEveryAccessibleTextInTheirOwnLanguage) {
    for (const KeyboardInfo &kb : KeyboardTable) {
        LanguageIndexRead entry = ReadLanguageIndex(Data(), kb.number);
        ASSERT_TRUE(entry.ok());
        SCOPED_TRACE(entry.fileName);
        // Every key once, in the section, so a translator sees the whole list.
        const std::vector<Text> lines = TextLines(entry.fileName, kb.codePage);
        const auto header = std::find(lines.begin(), lines.end(), Text(AccessSectionHeader));
        ASSERT_NE(header, lines.end());
        std::multiset<std::string> given;
        for (auto at = header + 1; at != lines.end() && !at->empty() && at->front() != U'<'; ++at)
            given.insert(U8(at->substr(0, at->find(U'='))));
        for (const AccessTextEntry &e : AccessTextTable)
            EXPECT_EQ(given.count(e.name), 1u) << e.name;
        EXPECT_EQ(given.size(), AccessTextTable.size());

        // Read the way the program reads them: no complaint, and every text in the file's language.
        AccessibleTextsRead read = ReadAccessibleTexts(Data(), entry.fileName, kb.codePage);
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_TRUE(read.warnings.empty()) << read.warnings.front();
        if (kb.number == 1)
            continue;
        int english = 0;
        for (const AccessTextEntry &e : AccessTextTable)
            english += read.texts[e.key] == Text(e.english);
        // Only names of keys such as "Tab" may be the same in English.
        EXPECT_LE(english, 6);
    }
    LanguageIndexRead russian = ReadLanguageIndex(Data(), 3);
    AccessibleTextsRead read = ReadAccessibleTexts(Data(), russian.fileName, CodePage::Windows1251);
    EXPECT_EQ(Fill(read.texts[AccessKey::Speed], U"43"), U"Скорость, 43 знака в минуту");
}

struct Wav {
    std::string bytes;
    uint32_t U32(std::size_t at) const {
        return uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8 | uint8_t(bytes[at + 2]) << 16 |
               uint32_t(uint8_t(bytes[at + 3])) << 24;
    }
    uint16_t U16(std::size_t at) const { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); }
};

// A recording the trainer can play: the canonical 44-byte header of 8-bit mono PCM at 11025 Hz,
// the data right behind it, starting and ending near the centre line so it does not click.
void ExpectPlayableWav(const std::string &name, double minSeconds, double maxSeconds,
                       const ContentFolder &folder = Data()) {
    SCOPED_TRACE(name);
    Wav w{Bytes(name, folder)};
    ASSERT_GT(w.bytes.size(), 44u);
    EXPECT_EQ(w.bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(w.U32(4), w.bytes.size() - 8);
    EXPECT_EQ(w.bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(w.U32(16), 16u);
    EXPECT_EQ(w.U16(20), 1u) << "PCM";
    EXPECT_EQ(w.U16(22), 1u) << "mono";
    EXPECT_EQ(w.U32(24), 11025u);
    EXPECT_EQ(w.U32(28), 11025u) << "bytes per second";
    EXPECT_EQ(w.U16(32), 1u) << "block align";
    EXPECT_EQ(w.U16(34), 8u) << "bits per sample";
    EXPECT_EQ(w.bytes.substr(36, 4), "data");
    const uint32_t size = w.U32(40);
    ASSERT_GT(size, 0u);
    // A data chunk of odd length is followed by one pad byte.
    EXPECT_EQ(44u + size + (size & 1u), w.bytes.size());
    const double seconds = size / 11025.0;
    EXPECT_GE(seconds, minSeconds);
    EXPECT_LE(seconds, maxSeconds);
    EXPECT_LE(std::abs(int(uint8_t(w.bytes[44])) - 128), 8);
    EXPECT_LE(std::abs(int(uint8_t(w.bytes[44 + size - 1])) - 128), 8);
}

// Every course speaks each character of its alphabet, the digits and the signs from its own
// folder; the procedure signs as the correction shows them, "ka" and "sk".
TEST(ShippedContent, EveryCourseSpeaksEachOfItsCharactersInItsFolder) {
    std::map<std::string, std::map<std::string, std::string>> heard; // folder, file, bytes
    for (const Course &course : Courses) {
        SCOPED_TRACE(course.name);
        const ContentFolder folder = Data().Folder(course.recordings);
        ASSERT_FALSE(folder.Path().empty()) << course.recordings << "/ is missing";
        const KeyboardInfo &kb = KeyboardOf(course.keyboardNo);
        const AlphabetTables tables = LoadAlphabet(Data(), kb.alphabetFile, kb.codePage).tables;
        ASSERT_FALSE(tables.Alphabet.empty());
        std::set<std::string> expected;
        for (char32_t c : tables.Alphabet)
            expected.insert(RecordingFileName(Text(1, c)));
        expected.insert(RecordingFileName(U"ka"));
        expected.insert(RecordingFileName(U"sk"));
        EXPECT_EQ(expected.count(""), 0u) << "a character without a file name";
        for (const std::string &name : expected) {
            ASSERT_TRUE(folder.Find(name)) << course.recordings << "/" << name << " is missing";
            ExpectPlayableWav(name, 0.1, 1.5, folder);
            // A key click asks for ".Wav"; the same file answers.
            EXPECT_TRUE(folder.Find(name.substr(0, name.size() - 4) + ".Wav")) << name;
            heard[course.recordings][name] = Bytes(name, folder);
        }
        // No stray recordings beside them.
        for (const auto &entry : std::filesystem::directory_iterator(folder.Path()))
            EXPECT_EQ(expected.count(entry.path().filename().string()), 1u)
                << entry.path().filename() << " belongs to no character";
    }
    // The Turkish dotless ı and dotted i are two recordings.
    const ContentFolder turkish = Data().Folder("tr");
    const auto dotless = turkish.Find("ı.wav"), dotted = turkish.Find("i.wav");
    ASSERT_TRUE(dotless && dotted);
    EXPECT_NE(dotless->filename(), dotted->filename());
    // Each course says its digits and signs in its own words: no two folders share one.
    for (const char *name : {"1.wav", "0.wav", "dot.wav", "question.wav", "ka.wav"}) {
        for (const Course &a : Courses) {
            for (const Course &b : Courses) {
                if (a.keyboardNo < b.keyboardNo) {
                    EXPECT_NE(heard[a.recordings][name], heard[b.recordings][name])
                        << name << " in " << a.recordings << "/ and " << b.recordings << "/";
                }
            }
        }
    }
    // Only the click is left beside the course folders.
    for (const auto &entry : std::filesystem::directory_iterator(Data().Path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(!name.ends_with(".wav") || name == "Reload.wav") << name << " belongs to no course";
    }
}

TEST(ShippedRecordings, ClickSoundIsShortAndPlayable) {
    ExpectPlayableWav("Reload.wav", 0.005, 0.1);
}

struct PictureSize {
    int width = 0, height = 0;
};

PictureSize SizeOf(const std::string &name) {
    Wav w{Bytes(name)};
    if (w.bytes.size() > 26 && w.bytes.substr(0, 2) == "BM")
        return {int(w.U32(18)), std::abs(int(w.U32(22)))};
    if (w.bytes.size() > 24 && w.bytes.substr(1, 3) == "PNG") {
        auto be = [&](std::size_t at) {
            return int(uint8_t(w.bytes[at])) << 24 | int(uint8_t(w.bytes[at + 1])) << 16 |
                   int(uint8_t(w.bytes[at + 2])) << 8 | int(uint8_t(w.bytes[at + 3]));
        };
        return {be(16), be(20)};
    }
    ADD_FAILURE() << name << " is neither a BMP nor a PNG";
    return {};
}

TEST(ShippedPictures, FitTheControlsThatShowThem) {
    // Two images side by side, normal and disabled, each inside its button with a border to spare.
    for (const char *key : {"KA.bmp", "SK.bmp"}) {
        PictureSize s = SizeOf(key);
        EXPECT_EQ(s.width % 2, 0) << key;
        EXPECT_LE(s.width / 2, 28) << key;
        EXPECT_LE(s.height, 28) << key;
        EXPECT_GE(s.height, 16) << key;
    }
    for (const char *button : {"ka2.bmp", "sk2.bmp"}) {
        PictureSize s = SizeOf(button);
        EXPECT_EQ(s.width % 2, 0) << button;
        EXPECT_LE(s.width / 2, 66) << button;
        EXPECT_LE(s.height, 61) << button;
        EXPECT_GE(s.height, 30) << button;
    }
    for (const char *icon : {"HorIm.png", "SprechIm.png", "MouseIm.png", "SchreibIm.png", "AboutIcon.png"}) {
        PictureSize s = SizeOf(icon);
        EXPECT_EQ(s.width, 35) << icon;
        EXPECT_EQ(s.height, 35) << icon;
    }
    for (const char *shape : {"sine.bmp", "square.bmp"}) {
        PictureSize s = SizeOf(shape);
        EXPECT_EQ(s.width, 30) << shape;
        EXPECT_EQ(s.height, 20) << shape;
    }
    PictureSize back = SizeOf("AboutBack.bmp");
    EXPECT_EQ(back.width, 100);
    EXPECT_EQ(back.height, 100);

    // Every picture comes twice as large for dense screens, in the same format.
    for (const std::string name : {"KA.bmp", "SK.bmp", "ka2.bmp", "sk2.bmp", "HorIm.png", "SprechIm.png", "MouseIm.png",
                                   "SchreibIm.png", "sine.bmp", "square.bmp", "AboutBack.bmp", "AboutIcon.png"}) {
        const std::string large = name.substr(0, name.rfind('.')) + "@2x" + name.substr(name.rfind('.'));
        const PictureSize small = SizeOf(name);
        const PictureSize big = SizeOf(large);
        EXPECT_EQ(big.width, 2 * small.width) << large;
        EXPECT_EQ(big.height, 2 * small.height) << large;
        EXPECT_EQ(Bytes(large).substr(0, 2), Bytes(name).substr(0, 2)) << large;
    }
}

// Each course opens the page of its interface language. The page's title becomes the help window's
// title, to which the window system adds the program's name: the title must not name it again.
TEST(ShippedHelp, EachCourseHasAPageInItsInterfaceLanguage) {
    struct Page {
        int course;
        const char *lang;
        const char *title;
        const char *words; // a phrase of the language, so the page is not another one's copy
        const char *open, *close;           // the language's quotation marks
        std::vector<const char *> foreign;  // what only other languages' pages hold
    };
    const Page pages[] = {
        {1, "en", "Help", "by ear", "\"", "\"", {"„", "«", "ти", "та"}},
        {2, "de", "Hilfe", "nach Gehör", "„", "“", {"«", "ти", "та"}},
        {3, "ru", "Справка", "на слух", "«", "»", {"„", "“"}},
        {4, "tr", "Yardım", "kulaktan", "“", "”", {"„", "«", "ти", "та"}},
    };
    for (const Page &p : pages) {
        const std::string name = CourseOf(p.course).helpFile;
        const std::string html = Bytes(name);
        EXPECT_NE(html.find("charset=\"utf-8\""), std::string::npos) << name;
        EXPECT_NE(html.find(std::string("<html lang=\"") + p.lang + "\">"), std::string::npos) << name;
        EXPECT_NE(html.find(std::string("<title>") + p.title + "</title>"), std::string::npos) << name;
        EXPECT_NE(html.find(p.words), std::string::npos) << name;
        // Every page explains how to reach the other courses.
        EXPECT_NE(html.find("--course"), std::string::npos) << name;
        // The rhythm is spelled in the course's own syllables, quoted the language's way, and no
        // other language's syllables or quotes are on the page.
        const std::string dot = p.open + Utf8Encode(CourseOf(p.course).syllables.dot) + p.close;
        EXPECT_NE(html.find(dot), std::string::npos) << name << " does not spell a dot as " << dot;
        for (const char *foreign : p.foreign)
            EXPECT_EQ(html.find(foreign), std::string::npos) << name << " holds " << foreign;
        EXPECT_NE(html.find("</html>"), std::string::npos) << name;
    }
}

} // namespace
} // namespace zorv

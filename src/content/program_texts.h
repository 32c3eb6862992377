// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own texts in the course's language: the messages of every layer (files, sound,
// the windows), the words of the system's errors, and the fixed captions of the windows that the
// eight sections of a language file do not hold. From the "<Texts>" section of the course's
// language file:
//
//   <Texts>
//   ReadBeyondEnd=Lesen über das Dateiende hinaus
//   ENOTDIR=Kein Verzeichnis
//   ...
//
// One `Key=text` a line, read as "<Access>" is (key_text_section.h); the section ends at the next
// line that begins with "<".
// A key the file leaves out keeps its built-in text: the window's caption as it is designed, the
// message in English. A text must hold exactly the placeholders of its built-in one (%1 to %9).
//
//   Say(key, {a, b, ...})         the text in the course's language with %1, %2, ... filled (UTF-8)
//   SystemErrorText(errno)        the system's words for an error, in the course's language
//   UseProgramTexts(texts)        the texts every later Say speaks; once per start, before anything
//                                 is shown, and from any thread afterwards
//   ParseProgramTexts(lines, ...) the section of decoded lines over the built-in texts
//   ReadProgramTexts(folder, k)   the section of course k's language file (Leng.dat's line k)
//
// The course is one per process (another course is a new start), so these texts are the
// process's, as the signal engine's state is: a message made on the sound device's thread is in
// the course's language too.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "content/code_page.h"
#include "content/content_folder.h"
#include "content/text.h"

namespace zorv {

inline constexpr const char32_t *ProgramTextsHeader = U"<Texts>";

enum class ProgramText {
    // Captions of the main window and the text window.
    HelpItem,   // the help menu's "Help"
    Timer,      // TimeCB
    Active,     // ActWinBox
    ActiveHint, // ActWinBox's hint
    Normal,     // NormalRB
    Double,     // DoopRB "x 2"
    Only,       // OnlyRB
    Test,       // TestBtn
    TestStop,   // TestBtn while the test signal plays
    Real,       // the text window's "Real"
    DecimalSign, // in numbers with a fraction: "3.0", "3,0"
    // The band conditions: the menu item, the dialog's title, captions and buttons, and the
    // message when they cannot be kept (%1: the file and the system's words).
    BandItem,
    BandTitle,
    BandOn,
    BandNoise,
    BandSnr,
    BandBandwidth,
    BandFading,
    BandQsbDepth,
    BandQsbRate,
    BandQrm,
    BandQrmStations,
    BandQrmLevel,
    BandQrn,
    BandQrnRate,
    BandQrnLevel,
    BandVolume,
    BandListen,
    BandOk,
    BandCancel,
    BandNotKept,
    // The practice window: the menu item, the title, the captions, the results table's columns,
    // the score line, and what it says of a file or a text it cannot use.
    PracticeItem,
    PracticeTitle,
    PracticeMode,
    PracticeWords,
    PracticeCallsigns,
    PracticeQso,
    PracticeQtc,
    PracticeText,
    PracticeInstant,
    PracticeSpeed,
    PracticeEffective,
    PracticeFixed,
    PracticeLearned,
    PracticeOpen,
    PracticeStart,
    PracticeStop,
    PracticeRepeat,
    PracticeClose,
    PracticeSent,
    PracticeTyped,
    PracticeDifference,
    PracticeWpm,
    PracticeScore,
    PracticeTotal,
    PracticeProgress,
    PracticeEnd,
    PracticeCutShort,
    PracticeFileUnreadable,
    PracticeFileEmpty,
    PracticeFileNotUtf8,
    PracticeFileCut,
    PracticeNothingUsable,
    PracticeSkipped,
    PracticeNoDigit,
    PracticeNoLetter,
    PracticeNoWords,
    PracticeNoText,
    PracticeNoContent,
    PracticeNotKept,
    PracticeItems,
    PracticeSpeakAnswer,
    PracticeSilence,
    PracticeNoVoice,
    PracticeReaction,
    PracticeReactions,
    // Why a later start's request for the practice window (%1: the mode) is not met now.
    PracticeAfterRun,
    PracticeAfterDialog,
    PracticeAttemptGoesOn,
    // Messages of the windows.
    NotFound,           // "%1 is not found!"
    CannotOpenFile,     // "Cannot open file \"%1\"."
    LayoutNotInstalled, // "This layout is not installed."
    CourseAlreadyOpen,  // "This course is already open in another ZORV-MTR window."
    // Files.
    FileError,        // "%1: %2": a file and the system's words
    CouldNotBeRead,   // "%1 could not be read: %2"
    ReadBeyondEnd,    // the record is shorter than 7 bytes
    NotRegularFile,   // a folder, a device or a FIFO where a file belongs
    NotAFile,         // the same said of a file just named: the system has no words for it
    LeadsOutside,     // a link that leaves the content folder
    // What a content file holds wrong, for the teacher who edits it.
    AtLine,           // "%1, line %2: %3"
    LineOf,           // "%1, line %2"
    NoCode,           // %1 the letter
    CodeNotDots,      // %1 the letter, %2 its code
    CodeTooLong,      // %1 the letter, %2 what is kept
    BuiltInCharacter, // %1 the character
    GivenTwice,       // %1 the letter, %2 the line it was first given on
    TooManyLetters,   // %1 the file, %2 the first line left out
    BuiltInOrder,     // where the letters of the order come from without the order file
    OrderDrops,       // %1 where the order comes from, %2 the letters, %3 the alphabet file
    SectionCut,       // %1 the section, %2 how many texts stay empty
    SectionsAbsent,   // %1 the file, %2 the sections
    ControlCharacters,
    NotKeyText,       // %1 the line
    UnknownKey,       // %1 the key, %2 the section
    EmptyText,        // %1 the key
    WrongPlaceholders, // %1 the key, %2 the built-in text
    OrderNotMade,     // %1 the order file, %2 why, %3 the alphabet used instead
    OrderLineMissing, // %1 the order file, %2 the line, %3 the alphabet used instead
    // Sound.
    SoundFileCannotPlay, // "The sound file \"%1\" cannot be played: %2."
    FileEndedEarly,
    WavTooShort,
    WavNotRiff,
    WavNotPlain,
    WavNotPcm,        // %1: the format tag
    WavUnplayable,    // %1 channels, %2 bits, %3 samples per second, %4 block align
    WavShorterThanHeader, // %1 bytes of data, %2 in the file
    WavTooLong,       // %1 bytes of data
    RecordingTooLong, // %1 the seconds it would play, %2 the speed, %3 the seconds it may
    RecordingForEver, // %1 the speed, %2 the seconds a recording may last
    NoSoundOutput,    // %1: SDL's words
    NoSoundAtAll,     // %1: SDL's words
    SoundRacing,      // %1: the SDL driver
    SoundNotPrepared, // %1: why
    SoundFilesUnavailable, // %1: the library, %2: the loader's words
    NotEnoughMemory,
    WaveOk,
    WaveNotOpen,
    WaveNoDriver,
    WaveNoMemory,
    WaveBadFormat,
    WaveStillPlaying,
    WaveUnprepared,
    WaveFailed, // %1: the error number
    // The fist figures of a sending.
    FistSummary,      // %1 the words per minute, %2 the mean timing error in per cent
    FistTooLittle,
    FistEven,         // %1 the per cent tolerated
    FistDotsLong,     // %1 per cent, in each of these
    FistDotsShort,
    FistDashesLong,
    FistDashesShort,
    FistElementGapsLong,
    FistElementGapsShort,
    FistCharGapsLong,
    FistCharGapsShort,
    FistWordGapsLong,
    FistWordGapsShort,
    // The sending window's captions.
    SendingItem,
    SendingTitle,
    SendingMode,
    SendingStraight,
    SendingIambicA,
    SendingIambicB,
    SendingUltimatic,
    SendingKeys,
    SendingBrackets,
    SendingCtrl,
    SendingSpeed,
    SendingPad,
    SendingDecoded,
    SendingFist,
    SendingNew,
    SendingClose,
    SendingPort,
    SendingPortNone,
    SendingSerialItem,
    SendingMidiItem,
    SendingPortFailed,
    SendingPortGone,
    SendingMidiFlood,
    SendingPortsUnavailable, // %1: the loader's words
    // The sending window's exercises: what is asked, and the results.
    SendingExercise,
    SendingFree,
    SendingEchoCharacter,
    SendingEchoWord,
    SendingEchoCallsign,
    SendingEchoLesson,
    SendingLessonGroups,
    SendingByEar,
    SendingNext,
    SendingRepeat,
    SendingAsk,
    SendingAskByEar,
    SendingListen,
    SendingChannelBusy,
    SendingNoLessonChars,
    SendingResultRight,
    SendingResultWrong,
    SendingSetKeys,
    SendingOwnKeys,
    SendingAskDot,
    SendingAskDash,
    SendingAskStraight,
    SendingKeyRefused,
    SendingKeyNoPhysical,
    SendingKeyTaken,
    SendingKeysSet,
    SendingStraightSet,
    SendingKeysKept,
    // The audio export: the menu item, the dialog, a lesson's title and answers line in its files.
    ExportItem,
    ExportTitle,
    ExportLessonTitle,
    ExportAnswersLine,
    ExportNoVoice,
    ExportWhat,
    ExportLesson,
    ExportCourse,
    ExportText,
    ExportFormat,
    ExportSpeed,
    ExportEffective,
    ExportSpeak,
    ExportPause,
    ExportAgain,
    ExportStart,
    ExportCancel,
    ExportDone,
    ExportFailed,
    ExportCancelled,
    ExportCancelledKept, // a course cancelled after some lessons were written whole
    ExportKept,          // after a course's failure: the lessons written whole before it
    ExportNoCode,        // a character of the text has no code
    ExportNothing,       // the text holds nothing but blanks
    ExportNoDigits,      // the teaching order cannot be cut into lessons
    // The system's errors, by their errno names.
    ENOENT_,
    EACCES_,
    EPERM_,
    ENOTDIR_,
    EISDIR_,
    ENOSPC_,
    EDQUOT_,
    EROFS_,
    EIO_,
    ENAMETOOLONG_,
    ELOOP_,
    EEXIST_,
    EBUSY_,
    EMFILE_,
    ENFILE_,
    ENOMEM_,
    EINVAL_,
    EAGAIN_,
    ENXIO_,
    ETXTBSY_,
    Count
};

inline constexpr std::size_t ProgramTextCount = static_cast<std::size_t>(ProgramText::Count);

class ProgramTexts {
  public:
    ProgramTexts(); // the built-in texts
    const std::string &operator[](ProgramText key) const { return texts_[static_cast<std::size_t>(key)]; }
    void Set(ProgramText key, std::string text) { texts_[static_cast<std::size_t>(key)] = std::move(text); }

  private:
    std::array<std::string, ProgramTextCount> texts_;
};

// The key of each text in the file ("ReadBeyondEnd", "ENOTDIR") and its built-in text.
struct ProgramTextEntry {
    ProgramText key;
    const char *name;
    const char *builtIn;
};
extern const std::array<ProgramTextEntry, ProgramTextCount> ProgramTextTable;

std::string Say(ProgramText key, std::initializer_list<std::string_view> values = {});
std::string SystemErrorText(int error);
// The same for an error code of the standard library: a system error from the table, any other in
// its own category's words.
std::string SystemErrorText(const std::error_code &error);
// Say's pattern filling: %1..%9 replaced by the values, other text kept.
std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> values);

void UseProgramTexts(const ProgramTexts &texts);
ProgramTexts CurrentProgramTexts();

// Warnings name the file and line of each line not taken, as the accessible texts' reader does.
ProgramTexts ParseProgramTexts(const std::vector<Text> &lines, std::vector<std::string> *warnings = nullptr,
                               const std::string &fileName = {});
// Never fails: what cannot be read leaves the built-in texts (the language loader tells why).
ProgramTexts ReadProgramTexts(const ContentFolder &folder, int keyboardNo, std::vector<std::string> *warnings = nullptr);
ProgramTexts ReadProgramTexts(const ContentFolder &folder, const std::string &fileName, CodePage page,
                              std::vector<std::string> *warnings = nullptr);

} // namespace zorv

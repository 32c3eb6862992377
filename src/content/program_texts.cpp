// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/program_texts.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include "content/code_page.h"
#include "content/key_text_section.h"
#include "content/language_file.h"

namespace zorv {
namespace {

using P = ProgramText;

// The errors whose words the language files give; any other keeps the system's own.
struct ErrorName {
    // The errno value that SystemErrorText looks up.
    int error;
    // The text to show for it. It is a key and not the words themselves, so the wording follows
    // whichever texts are in use when the error is reported.
    ProgramText key;
};
// The keys end in an underscore because names such as ENOENT are macros: without it the
// preprocessor would put a number in place of the enum name. A new errno needs a line here, a key
// in ProgramText and an entry in ProgramTextTable; without a line here SystemErrorText falls back
// on strerror.
constexpr ErrorName ErrorNames[] = {
    {ENOENT, P::ENOENT_}, {EACCES, P::EACCES_}, {EPERM, P::EPERM_},   {ENOTDIR, P::ENOTDIR_},
    {EISDIR, P::EISDIR_}, {ENOSPC, P::ENOSPC_}, {EDQUOT, P::EDQUOT_}, {EROFS, P::EROFS_},
    {EIO, P::EIO_},       {ENAMETOOLONG, P::ENAMETOOLONG_},           {ELOOP, P::ELOOP_},
    {EEXIST, P::EEXIST_}, {EBUSY, P::EBUSY_},   {EMFILE, P::EMFILE_}, {ENFILE, P::ENFILE_},
    {ENOMEM, P::ENOMEM_}, {EINVAL, P::EINVAL_}, {EAGAIN, P::EAGAIN_}, {ENXIO, P::ENXIO_},
    {ETXTBSY, P::ETXTBSY_},
};

// The set of texts in use, shared by the whole program. The set is const and never edited in
// place: UseProgramTexts builds a new one and swaps the pointer, while Texts hands out the pointer
// to readers. A reader therefore sees either the old set or the new one whole, never a mixture.
struct Current {
    // Guards the pointer alone. The set behind it needs no lock, as nothing changes it once it is
    // shared. Every read or change of `texts` must hold this mutex.
    std::mutex mutex;
    // Starts with the built-in texts, so Say works before any language file has been read and the
    // pointer is never null.
    std::shared_ptr<const ProgramTexts> texts = std::make_shared<const ProgramTexts>();
};
Current &CurrentTexts() {
    // Built at the first call, and the language makes sure that happens once even when several
    // threads arrive together. Code that calls Say early therefore does not depend on the order in
    // which the program's globals are set up.
    static Current current;
    return current;
}

// Gives the caller a share in the present set. The set lives as long as that share does, even if
// UseProgramTexts replaces it meanwhile, so the caller can read it with no lock held.
std::shared_ptr<const ProgramTexts> Texts() {
    Current &c = CurrentTexts();
    std::lock_guard lock(c.mutex);
    // The pointer is copied into the return value before the lock is released, so a swap in
    // another thread cannot come in the middle of the copy.
    return c.texts;
}

} // namespace

// clang-format off
const std::array<ProgramTextEntry, ProgramTextCount> ProgramTextTable = {{
    {P::HelpItem, "HelpItem", "Help"},
    {P::Timer, "Timer", "Timer"},
    {P::Active, "Active", "Active"},
    {P::ActiveHint, "ActiveHint", "Звук только при активном окне"},
    {P::Normal, "Normal", "Normal"},
    {P::Double, "Double", "x 2"},
    {P::Only, "Only", "Only"},
    {P::Test, "Test", "Test"},
    {P::TestStop, "TestStop", "Stop"},
    {P::Real, "Real", "Real"},
    {P::DecimalSign, "DecimalSign", "."},
    {P::BandItem, "BandItem", "Band conditions\u2026"},
    {P::BandTitle, "BandTitle", "Band conditions"},
    {P::BandOn, "BandOn", "Band conditions in group runs and the text window"},
    {P::BandNoise, "BandNoise", "Band noise"},
    {P::BandSnr, "BandSnr", "SNR (dB)"},
    {P::BandBandwidth, "BandBandwidth", "Bandwidth (Hz)"},
    {P::BandFading, "BandFading", "Fading (QSB)"},
    {P::BandQsbDepth, "BandQsbDepth", "Depth (dB)"},
    {P::BandQsbRate, "BandQsbRate", "Rate (Hz)"},
    {P::BandQrm, "BandQrm", "Other stations (QRM)"},
    {P::BandQrmStations, "BandQrmStations", "Stations"},
    {P::BandQrmLevel, "BandQrmLevel", "Level (dB)"},
    {P::BandQrn, "BandQrn", "Static (QRN)"},
    {P::BandQrnRate, "BandQrnRate", "Crashes a second"},
    {P::BandQrnLevel, "BandQrnLevel", "Level (dB)"},
    {P::BandVolume, "BandVolume", "Volume (dB)"},
    {P::BandListen, "BandListen", "Listen"},
    {P::BandOk, "BandOk", "OK"},
    {P::BandCancel, "BandCancel", "Cancel"},
    {P::BandNotKept, "BandNotKept", "The band conditions could not be kept: %1"},
    {P::PracticeItem, "PracticeItem", "Practice\u2026"},
    {P::PracticeTitle, "PracticeTitle", "Practice"},
    {P::PracticeMode, "PracticeMode", "Mode"},
    {P::PracticeWords, "PracticeWords", "Words"},
    {P::PracticeCallsigns, "PracticeCallsigns", "Callsigns"},
    {P::PracticeQso, "PracticeQso", "QSO"},
    {P::PracticeQtc, "PracticeQtc", "QTC"},
    {P::PracticeText, "PracticeText", "Own text"},
    {P::PracticeInstant, "PracticeInstant", "Instant recognition"},
    {P::PracticeSpeed, "PracticeSpeed", "Speed (wpm)"},
    {P::PracticeEffective, "PracticeEffective", "Farnsworth (wpm)"},
    {P::PracticeFixed, "PracticeFixed", "Fixed speed"},
    {P::PracticeLearned, "PracticeLearned", "Only the characters learned so far"},
    {P::PracticeOpen, "PracticeOpen", "Open a file\u2026"},
    {P::PracticeStart, "PracticeStart", "Start"},
    {P::PracticeStop, "PracticeStop", "Stop"},
    {P::PracticeRepeat, "PracticeRepeat", "Repeat"},
    {P::PracticeClose, "PracticeClose", "Close"},
    {P::PracticeSent, "PracticeSent", "Sent"},
    {P::PracticeTyped, "PracticeTyped", "Typed"},
    {P::PracticeDifference, "PracticeDifference", "Difference"},
    {P::PracticeWpm, "PracticeWpm", "wpm"},
    {P::PracticeScore, "PracticeScore", "Score"},
    {P::PracticeTotal, "PracticeTotal", "Score %1, best %2"},
    {P::PracticeProgress, "PracticeProgress", "%1 of %2"},
    {P::PracticeEnd, "PracticeEnd", "End of the attempt: score %1"},
    {P::PracticeCutShort, "PracticeCutShort", "cut short"},
    {P::PracticeFileUnreadable, "PracticeFileUnreadable", "%1 cannot be read: %2"},
    {P::PracticeFileEmpty, "PracticeFileEmpty", "%1 is empty."},
    {P::PracticeFileNotUtf8, "PracticeFileNotUtf8", "%1 is not a UTF-8 text (byte %2)."},
    {P::PracticeFileCut, "PracticeFileCut", "%1 is larger than %2 MB: only its beginning is used."},
    {P::PracticeNothingUsable, "PracticeNothingUsable", "%1 holds nothing that can be sent in this course."},
    {P::PracticeSkipped, "PracticeSkipped", "%1 characters without a Morse code are left out: %2"},
    {P::PracticeNoDigit, "PracticeNoDigit", "Callsigns need digits: learn them first, or practise without the limit."},
    {P::PracticeNoLetter, "PracticeNoLetter", "No callsign can be made from the characters learned so far."},
    {P::PracticeNoWords, "PracticeNoWords", "No word of the list can be sent with the characters learned so far."},
    {P::PracticeNoText, "PracticeNoText", "Open a text file first."},
    {P::PracticeNoContent, "PracticeNoContent", "The practice files cannot be read: %1"},
    {P::PracticeNotKept, "PracticeNotKept", "The practice settings could not be kept: %1"},
    {P::PracticeItems, "PracticeItems", "Items per attempt"},
    {P::PracticeSpeakAnswer, "PracticeSpeakAnswer", "Say the answer after a silence"},
    {P::PracticeSilence, "PracticeSilence", "Silence (ms)"},
    {P::PracticeNoVoice, "PracticeNoVoice", "The answers cannot be said aloud: no text-to-speech voice answers (speech-dispatcher); the course's recordings are still played."},
    {P::PracticeReaction, "PracticeReaction", "Reaction (ms)"},
    {P::PracticeReactions, "PracticeReactions", "within %1 ms: %2, within %3 ms: %4, slower: %5"},
    {P::PracticeAfterRun, "PracticeAfterRun", "A run is going on: the practice window (%1) opens between runs."},
    {P::PracticeAfterDialog, "PracticeAfterDialog", "A dialog is open: once it is closed, the practice window (%1) can be opened."},
    {P::PracticeAttemptGoesOn, "PracticeAttemptGoesOn", "An attempt is going on in the practice window: %1 can be chosen once it ends."},
    {P::NotFound, "NotFound", "%1 is not found!"},
    {P::CannotOpenFile, "CannotOpenFile", "Cannot open file \"%1\"."},
    {P::LayoutNotInstalled, "LayoutNotInstalled", "This layout is not installed."},
    {P::CourseAlreadyOpen, "CourseAlreadyOpen", "This course is already open in another ZORV-MTR window."},
    {P::FileError, "FileError", "%1: %2"},
    {P::CouldNotBeRead, "CouldNotBeRead", "%1 could not be read: %2"},
    {P::ReadBeyondEnd, "ReadBeyondEnd", "Read beyond end of file"},
    {P::NotRegularFile, "NotRegularFile", "%1 is not a regular file."},
    {P::NotAFile, "NotAFile", "it is no regular file (a folder, a device or a pipe)"},
    {P::LeadsOutside, "LeadsOutside", "%1 leads outside the content folder and is not used."},
    {P::AtLine, "AtLine", "%1, line %2: %3"},
    {P::LineOf, "LineOf", "%1, line %2"},
    {P::NoCode, "NoCode", "%1 has no code; it sounds as nothing."},
    {P::CodeNotDots, "CodeNotDots", "the code of %1, %2, holds characters other than \".\" and \"-\"; they are not sounded."},
    {P::CodeTooLong, "CodeTooLong", "the code of %1 is longer than 10 characters; only %2 is used."},
    {P::BuiltInCharacter, "BuiltInCharacter", "%1 is a built-in character; its line is left out."},
    {P::GivenTwice, "GivenTwice", "%1 is given a second time (first on line %2); this line is never used."},
    {P::TooManyLetters, "TooManyLetters", "%1 holds more than 32 letters; the letters from line %2 on are left out."},
    {P::BuiltInOrder, "BuiltInOrder", "The built-in course order"},
    {P::OrderDrops, "OrderDrops", "%1 names %2, which %3 lacks: left out of the course."},
    {P::SectionCut, "SectionCut", "the section \"%1\" is cut short by the end of the file; %2 of its texts stay empty."},
    {P::SectionsAbsent, "SectionsAbsent", "%1 has no section %2; those texts stay as they were (empty at start)."},
    {P::ControlCharacters, "ControlCharacters", "control characters in the word are dropped."},
    {P::NotKeyText, "NotKeyText", "\"%1\" is not Key=text; it is skipped."},
    {P::UnknownKey, "UnknownKey", "there is no text \"%1\" in %2; the line is skipped."},
    {P::EmptyText, "EmptyText", "the text \"%1\" is empty; the built-in one is used."},
    {P::WrongPlaceholders, "WrongPlaceholders", "the text \"%1\" must hold the placeholders of \"%2\"; the built-in one is used."},
    {P::OrderNotMade, "OrderNotMade", "%1 is missing and could not be created (%2); the built-in Latin course order with %3 is used."},
    {P::OrderLineMissing, "OrderLineMissing", "%1 has no line %2 for this keyboard; the built-in Latin course order with %3 is used."},
    {P::SoundFileCannotPlay, "SoundFileCannotPlay", "The sound file \"%1\" cannot be played: %2."},
    {P::FileEndedEarly, "FileEndedEarly", "the file ended early"},
    {P::WavTooShort, "WavTooShort", "it is shorter than the 44 bytes of a WAV header"},
    {P::WavNotRiff, "WavNotRiff", "it is not a RIFF/WAVE file"},
    {P::WavNotPlain, "WavNotPlain", "its header is not the plain 44-byte layout (format chunk of 16 bytes, then the data)"},
    {P::WavNotPcm, "WavNotPcm", "its samples are not plain PCM (format %1)"},
    {P::WavUnplayable, "WavUnplayable", "its format cannot be played (%1 channels, %2 bits, %3 samples per second, block align %4)"},
    {P::WavShorterThanHeader, "WavShorterThanHeader", "it is shorter than its header says (%1 bytes of data, %2 present)"},
    {P::WavTooLong, "WavTooLong", "it is too long to be played (%1 bytes of data)"},
    {P::RecordingTooLong, "RecordingTooLong", "it would play for %1 seconds at speed %2, longer than the %3 seconds a recording may last"},
    {P::RecordingForEver, "RecordingForEver", "it would play for ever at speed %1, longer than the %2 seconds a recording may last"},
    {P::NoSoundOutput, "NoSoundOutput", "No sound output could be opened (%1). The trainer goes on without sound."},
    {P::NoSoundAtAll, "NoSoundAtAll", "No sound output could be opened (%1). The trainer cannot play sound."},
    {P::SoundRacing, "SoundRacing", "The sound output (SDL driver \"%1\") runs faster than real time, as nothing that is played. The trainer goes on without sound."},
    {P::SoundNotPrepared, "SoundNotPrepared", "The sound could not be prepared for the sound output (%1)."},
    {P::SoundFilesUnavailable, "SoundFilesUnavailable", "sound files cannot be written: the library %1 cannot be loaded (%2)"},
    {P::NotEnoughMemory, "NotEnoughMemory", "not enough memory"},
    {P::WaveOk, "WaveOk", "The sound output works."},
    {P::WaveNotOpen, "WaveNotOpen", "The sound output is not open."},
    {P::WaveNoDriver, "WaveNoDriver", "No sound output is available."},
    {P::WaveNoMemory, "WaveNoMemory", "There is not enough memory for the sound."},
    {P::WaveBadFormat, "WaveBadFormat", "The sound output cannot play this sound format."},
    {P::WaveStillPlaying, "WaveStillPlaying", "The sound is still playing."},
    {P::WaveUnprepared, "WaveUnprepared", "The sound was not prepared for the sound output."},
    {P::WaveFailed, "WaveFailed", "The sound output failed (error %1)."},
    {P::FistSummary, "FistSummary", "You sent at %1 words per minute; your timing is off by %2 % on average."},
    {P::FistTooLittle, "FistTooLittle", "Too little was sent to judge the fist."},
    {P::FistEven, "FistEven", "Every kind of element is within %1 % of its ideal length."},
    {P::FistDotsLong, "FistDotsLong", "Your dots are %1 % long."},
    {P::FistDotsShort, "FistDotsShort", "Your dots are %1 % short: they are easily lost."},
    {P::FistDashesLong, "FistDashesLong", "Your dashes are %1 % long: they drag."},
    {P::FistDashesShort, "FistDashesShort", "Your dashes are %1 % short: they come close to dots."},
    {P::FistElementGapsLong, "FistElementGapsLong", "The gaps inside your letters are %1 % long: letters fall apart."},
    {P::FistElementGapsShort, "FistElementGapsShort", "The gaps inside your letters are %1 % short: the elements run together."},
    {P::FistCharGapsLong, "FistCharGapsLong", "Your character gaps are %1 % long: words fall apart."},
    {P::FistCharGapsShort, "FistCharGapsShort", "Your character gaps are %1 % short: letters run together."},
    {P::FistWordGapsLong, "FistWordGapsLong", "Your word gaps are %1 % long."},
    {P::FistWordGapsShort, "FistWordGapsShort", "Your word gaps are %1 % short: words run together."},
    {P::SendingItem, "SendingItem", "Sending…"},
    {P::SendingTitle, "SendingTitle", "Sending practice"},
    {P::SendingMode, "SendingMode", "Keyer"},
    {P::SendingStraight, "SendingStraight", "Straight key"},
    {P::SendingIambicA, "SendingIambicA", "Iambic A"},
    {P::SendingIambicB, "SendingIambicB", "Iambic B"},
    {P::SendingUltimatic, "SendingUltimatic", "Ultimatic"},
    {P::SendingKeys, "SendingKeys", "Keys"},
    {P::SendingBrackets, "SendingBrackets", "[ and ]"},
    {P::SendingCtrl, "SendingCtrl", "Left and right Ctrl"},
    {P::SendingSpeed, "SendingSpeed", "Speed, wpm"},
    {P::SendingPad, "SendingPad", "Key here: the keys chosen, or the mouse buttons (left dot, right dash)"},
    {P::SendingDecoded, "SendingDecoded", "Decoded"},
    {P::SendingFist, "SendingFist", "Your fist"},
    {P::SendingNew, "SendingNew", "New sending"},
    {P::SendingClose, "SendingClose", "Close"},
    {P::SendingPort, "SendingPort", "Port"},
    {P::SendingPortNone, "SendingPortNone", "Keyboard and mouse only"},
    {P::SendingSerialItem, "SendingSerialItem", "Serial port %1 (DSR dot, CTS dash, DCD key)"},
    {P::SendingMidiItem, "SendingMidiItem", "MIDI %1"},
    {P::SendingPortFailed, "SendingPortFailed", "%1 cannot be used: %2"},
    {P::SendingPortGone, "SendingPortGone", "%1 stopped: %2. Keying goes on with the keyboard and the mouse."},
    {P::SendingMidiFlood, "SendingMidiFlood", "%1 sends more notes than a hand can key; the rest are left out."},
    {P::SendingPortsUnavailable, "SendingPortsUnavailable", "Serial ports and MIDI keyers cannot be used: their devices cannot be loaded (%1)."},
    {P::SendingExercise, "SendingExercise", "Exercise"},
    {P::SendingFree, "SendingFree", "Free keying"},
    {P::SendingEchoCharacter, "SendingEchoCharacter", "Echo: a character"},
    {P::SendingEchoWord, "SendingEchoWord", "Echo: a word"},
    {P::SendingEchoCallsign, "SendingEchoCallsign", "Echo: a callsign"},
    {P::SendingEchoLesson, "SendingEchoLesson", "Echo: the lesson's characters"},
    {P::SendingLessonGroups, "SendingLessonGroups", "Send the lesson's characters"},
    {P::SendingByEar, "SendingByEar", "By ear: shown after the answer"},
    {P::SendingNext, "SendingNext", "Next"},
    {P::SendingRepeat, "SendingRepeat", "Repeat"},
    {P::SendingAsk, "SendingAsk", "Send: %1"},
    {P::SendingAskByEar, "SendingAskByEar", "Send back what you heard"},
    {P::SendingListen, "SendingListen", "Listen\u2026"},
    {P::SendingChannelBusy, "SendingChannelBusy", "The main window is playing: the exercise can begin when it has finished."},
    {P::SendingNoLessonChars, "SendingNoLessonChars", "The current lesson has no characters to send."},
    {P::SendingResultRight, "SendingResultRight", "Right: %1. Score %2 of 100."},
    {P::SendingResultWrong, "SendingResultWrong", "You sent %1 for %2: %3 of %4 characters right (%5). Score %6 of 100."},
    {P::SendingSetKeys, "SendingSetKeys", "Set keys\u2026"},
    {P::SendingOwnKeys, "SendingOwnKeys", "Your keys (%1)"},
    {P::SendingAskDot, "SendingAskDot", "Press the key for the dot paddle (Esc stops)."},
    {P::SendingAskDash, "SendingAskDash", "Press the key for the dash paddle (Esc stops)."},
    {P::SendingAskStraight, "SendingAskStraight", "Press the key for the straight key (Esc stops)."},
    {P::SendingKeyRefused, "SendingKeyRefused", "%1 belongs to the window (function keys, Esc, Tab, keys with Ctrl or Alt): press another key."},
    {P::SendingKeyNoPhysical, "SendingKeyNoPhysical", "This key cannot be told apart from others here: press another key."},
    {P::SendingKeyTaken, "SendingKeyTaken", "%1 is the dot paddle already: press another key for the dash."},
    {P::SendingKeysSet, "SendingKeysSet", "Dot paddle: %1, dash paddle: %2."},
    {P::SendingStraightSet, "SendingStraightSet", "Straight key: %1."},
    {P::SendingKeysKept, "SendingKeysKept", "The keys stay as they were."},
    {P::ExportItem, "ExportItem", "Export as audio\u2026"},
    {P::ExportTitle, "ExportTitle", "Export as audio"},
    {P::ExportLessonTitle, "ExportLessonTitle", "%1 \u2014 lesson %2"},
    {P::ExportAnswersLine, "ExportAnswersLine", "Lesson %1:"},
    {P::ExportNoVoice, "ExportNoVoice", "No spoken answers (%1): the file is written without them."},
    {P::ExportWhat, "ExportWhat", "Export"},
    {P::ExportLesson, "ExportLesson", "The current lesson"},
    {P::ExportCourse, "ExportCourse", "The whole course"},
    {P::ExportText, "ExportText", "A text"},
    {P::ExportFormat, "ExportFormat", "Format"},
    {P::ExportSpeed, "ExportSpeed", "Speed (wpm)"},
    {P::ExportEffective, "ExportEffective", "Effective speed (wpm)"},
    {P::ExportSpeak, "ExportSpeak", "Spoken answers"},
    {P::ExportPause, "ExportPause", "Answer pause (ms)"},
    {P::ExportAgain, "ExportAgain", "The Morse again after the answer"},
    {P::ExportStart, "ExportStart", "Export\u2026"},
    {P::ExportCancel, "ExportCancel", "Cancel"},
    {P::ExportDone, "ExportDone", "Written: %1"},
    {P::ExportFailed, "ExportFailed", "The export failed: %1"},
    {P::ExportCancelled, "ExportCancelled", "The export was cancelled; nothing was kept."},
    {P::ExportCancelledKept, "ExportCancelledKept",
     "The export was cancelled; the lessons written whole, up to lesson %1, are kept in %2, without a playlist."},
    {P::ExportKept, "ExportKept", "The lessons written whole, up to lesson %1, are kept in %2, without a playlist."},
    {P::ExportNoCode, "ExportNoCode", "no Morse code for the character \"%1\""},
    {P::ExportNothing, "ExportNothing", "the text holds no character to key"},
    {P::ExportNoDigits, "ExportNoDigits", "the course's teaching order has no digits: no lesson can be made"},
    {P::ENOENT_, "ENOENT", "No such file or directory"},
    {P::EACCES_, "EACCES", "Permission denied"},
    {P::EPERM_, "EPERM", "Operation not permitted"},
    {P::ENOTDIR_, "ENOTDIR", "Not a directory"},
    {P::EISDIR_, "EISDIR", "Is a directory"},
    {P::ENOSPC_, "ENOSPC", "No space left on device"},
    {P::EDQUOT_, "EDQUOT", "Disk quota exceeded"},
    {P::EROFS_, "EROFS", "Read-only file system"},
    {P::EIO_, "EIO", "Input/output error"},
    {P::ENAMETOOLONG_, "ENAMETOOLONG", "File name too long"},
    {P::ELOOP_, "ELOOP", "Too many levels of symbolic links"},
    {P::EEXIST_, "EEXIST", "File exists"},
    {P::EBUSY_, "EBUSY", "Device or resource busy"},
    {P::EMFILE_, "EMFILE", "Too many open files"},
    {P::ENFILE_, "ENFILE", "Too many open files in system"},
    {P::ENOMEM_, "ENOMEM", "Cannot allocate memory"},
    {P::EINVAL_, "EINVAL", "Invalid argument"},
    {P::EAGAIN_, "EAGAIN", "Resource temporarily unavailable"},
    {P::ENXIO_, "ENXIO", "No such device or address"},
    {P::ETXTBSY_, "ETXTBSY", "Text file busy"},
}};
// clang-format on

ProgramTexts::ProgramTexts() {
    // Each text goes into the slot of its key's enum value, not of its place in the table, so the
    // table may be in another order than the enum. A key without a table entry would get no text
    // here, which matters when one is added: the enum and the table must grow together. Every
    // default-made ProgramTexts is thus a full set of built-in texts, and the readers below rely
    // on this when they return {}.
    for (const ProgramTextEntry &e : ProgramTextTable)
        texts_[static_cast<std::size_t>(e.key)] = e.builtIn;
}

// Puts the values in place of %1 to %9, in one pass from left to right. FillText("%1: %2",
// {"a.txt", "Is a directory"}) gives "a.txt: Is a directory". A pattern may use the values in any
// order or more than once, which lets a translation change the order of words. Inserted text is
// not scanned again, so a file name that holds "%2" comes out as it is.
std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A percent sign counts as a placeholder only with a digit from 1 to 9 right after it. In
        // "%2 % on average" the second sign has a blank after it and is copied as it stands, and
        // so are "%0" and a sign at the very end; the length check keeps the latter from reading
        // past the pattern. Just one digit is taken: "%10" is the first value followed by a 0.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            // Placeholders count from 1 and the values from 0, so %1 takes values.begin() + 0.
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            // A placeholder without a value vanishes from the text. With one value, "%1: %2"
            // becomes the value followed by a colon and a blank.
            if (n < values.size())
                out += *(values.begin() + n);
            // Steps onto the digit; the loop's own step then passes it, so the digit is not copied
            // as text. This happens whether or not there was a value.
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

// Looks up the pattern in the set now in use and fills it. The values are views, so what they
// point to must last until the call returns; temporaries written in the call itself do, which is
// why callers can pass std::to_string or another Say directly.
std::string Say(ProgramText key, std::initializer_list<std::string_view> values) {
    // The temporary pointer from Texts lives to the end of this statement, so the pattern stays
    // valid while FillText reads it, even if another thread swaps the set. The lock is already
    // free by then.
    return FillText((*Texts())[key], values);
}

// Turns an errno value into words, from the texts in use where ErrorNames lists it. Callers pass
// errno directly: it is copied into `error` at the call, so later library calls that change errno
// do no harm.
std::string SystemErrorText(int error) {
    // A plain search is enough for a short list that is needed only when something has failed.
    // With the built-in texts, ENOENT gives "No such file or directory".
    for (const ErrorName &e : ErrorNames)
        if (e.error == error)
            return Say(e.key);
    // Copied into a std::string at once, because strerror may reuse its buffer at the next call.
    return std::strerror(error);
}

// The form for std::filesystem and other library calls that report through an error_code. It
// passes errno values on to the form above, so both give the same words for the same error.
std::string SystemErrorText(const std::error_code &error) {
    // On a POSIX system the values of these two categories are errno numbers. In another category
    // the same number means something else: the iostream category's value 1 would be taken for
    // EPERM. Such errors keep the message of their own category.
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return SystemErrorText(error.value());
    return error.message();
}

// Makes a copy of `texts` the set that Say uses from now on. The caller keeps its own object, and
// later changes to that object do not reach the program until it is passed here again. Strings
// that Say has already returned keep their old wording.
void UseProgramTexts(const ProgramTexts &texts) {
    // The copying of all the strings is done before the lock is taken, so other threads wait only
    // for the swap of a pointer.
    auto next = std::make_shared<const ProgramTexts>(texts);
    Current &c = CurrentTexts();
    std::lock_guard lock(c.mutex);
    // Readers that took the old set from Texts still share it; it is freed when the last of them
    // lets go.
    c.texts = std::move(next);
}

// Returns a copy, not a view of the shared set: changing it has no effect on Say, and it stays the
// same when another set comes into use. Handing it to UseProgramTexts later brings these texts
// back.
ProgramTexts CurrentProgramTexts() { return *Texts(); }

// Builds a full set from the decoded lines of a language file. ReadKeyTextSection works through
// the lines and comes back through two functions: the first tells which key a name stands for, the
// second stores a text. `warnings` and `fileName` are passed on to it unchanged.
ProgramTexts ParseProgramTexts(const std::vector<Text> &lines, std::vector<std::string> *warnings,
                               const std::string &fileName) {
    // Begins with every built-in text in place, so a key for which nothing is stored keeps its
    // built-in words and a partly translated file still gives a usable set.
    ProgramTexts texts;
    // The storing function holds a reference to the local `texts`, so it must not be kept beyond
    // this call. Keys travel as plain numbers here and are turned back into ProgramText when a
    // text is stored. The text itself is encoded as UTF-8 at that point, the form in which
    // FillText and its callers handle it.
    ReadKeyTextSection(
        lines, ProgramTextsHeader,
        [](const std::string &name) -> std::optional<SectionKey> {
            // The name must match the table's letter for letter, capitals included. For the system
            // errors that is the name without the underscore of the enum: "ENOENT", not "ENOENT_".
            // The built-in text goes back together with the key, decoded to the same character
            // type as the lines of the file.
            for (const ProgramTextEntry &e : ProgramTextTable)
                if (name == e.name)
                    return SectionKey{static_cast<std::size_t>(e.key), Utf8Decode(e.builtIn)};
            // No key has this name; the empty result tells the reader so.
            return std::nullopt;
        },
        [&texts](std::size_t key, const Text &text) { texts.Set(static_cast<ProgramText>(key), Utf8Encode(text)); },
        warnings, fileName);
    return texts;
}

// Finds the language file through the index for this keyboard, then leaves the reading to the form
// below. The result can be used in every case, but it does not show whether a file was found: a
// caller that needs to know must ask in another way.
ProgramTexts ReadProgramTexts(const ContentFolder &folder, int keyboardNo, std::vector<std::string> *warnings) {
    LanguageIndexRead index = ReadLanguageIndex(folder, keyboardNo);
    // An index that cannot be read and one that names no file end the same way: {} runs the
    // default constructor and so means the built-in texts, not empty ones. No warning is added for
    // either here.
    if (!index.ok() || index.fileName.empty())
        return {};
    // The index and the code page are both chosen by the same keyboard number. They must stay
    // together, as the wrong page would turn the bytes of the file into other letters.
    return ReadProgramTexts(folder, index.fileName, CodePageOfKeyboard(keyboardNo), warnings);
}

// Reads one named language file. The bytes pass through two changes of form: DecodeLines turns
// them into characters by `page`, and ParseProgramTexts stores them as UTF-8. Nothing is put into
// use here; the texts take effect once the caller gives the result to UseProgramTexts.
ProgramTexts ReadProgramTexts(const ContentFolder &folder, const std::string &fileName, CodePage page,
                              std::vector<std::string> *warnings) {
    LinesRead file = folder.ReadLines(fileName);
    // A file that is missing or cannot be read leaves the built-in texts, without adding a warning
    // here.
    if (!file.ok())
        return {};
    // The file name goes along for use in the warnings.
    return ParseProgramTexts(DecodeLines(file.lines, page), warnings, fileName);
}

} // namespace zorv

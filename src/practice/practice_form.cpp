// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/practice_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/access_texts.h"
#include "content/courses.h"
#include "content/learner_file.h"
#include "content/program_texts.h"
#include "content/recording_name.h"
#include "content/user_settings.h"
#include "content/word_list.h"
#include "shell/announcer.h"
#include "shell/qt_text.h"
#include "signal/morse.h"
#include "signal/morse_state.h"
#include "signal/wav_file.h"
#include "training/answers.h"
#include "training/practice_own_text.h"
#include "training/wave_bridge.h"

namespace zorv {
namespace {

using K = AccessKey;
using P = ProgramText;

QString Said(ProgramText key, std::initializer_list<std::string_view> values = {}) {
    return QString::fromStdString(Say(key, values));
}

// Goes by code points: a character outside the basic plane takes two QChars in a QString but
// becomes one element of the Text.
Text ToText(const QString &text) {
    const QList<uint> ucs4 = text.toUcs4();
    return Text(ucs4.begin(), ucs4.end());
}

// The settings kept in preferences.conf.
constexpr const char *ModeSetting = "practice-mode";
constexpr const char *WpmSetting = "practice-wpm";
constexpr const char *EffectiveSetting = "practice-effective-wpm";
constexpr const char *FixedSetting = "practice-fixed-speed";
constexpr const char *LearnedSetting = "practice-learned-only";
constexpr const char *SpeakSetting = "practice-speak-answer";
// Each mode's count is kept apart, under a key that ends in the row's Name. Renaming a row in the
// table would lose sight of the count kept under the old name.
std::string ItemsSetting(const PracticeModeRow &mode) {
    return std::string("practice-items-") + mode.Name;
}

// The keyed tone's level: half of full scale leaves the band conditions their room.
constexpr double TonePeak = PracticeTonePeak;

QString Number(int n) {
    return QString::number(n);
}

// The results table's columns: sent, typed, difference, wpm, score, and in instant recognition
// the reaction.
constexpr int ReactionColumn = 5;
// The header labels in Build and the cells in ShowResult stand in this same order; a new column
// has to be put into both, and ReactionColumn moved if it goes before it.
constexpr int ResultColumns = 6;

// The reaction in the results table: a key during the sound and a missed item have none.
QString ReactionCell(int ms) {
    // Answer gives -1 for no reaction, which shows as a dash; 0 is a real time and shows as a
    // number.
    return ms >= 0 ? QString::number(ms) : QString(u'\u2013');
}

// "within 300 ms: 12, within 800 ms: 5, slower: 2"
QString ReactionsText(const ReactionBuckets &b) {
    auto n = [](int value) { return std::to_string(value); };
    // The list holds string_views into the temporary strings that n makes. They live until the end
    // of this full expression, so the list cannot be put into a variable first and used
    // afterwards.
    return Said(P::PracticeReactions,
                {n(FastReactionMs), n(b.Fast), n(QuickReactionMs), n(b.Quick), n(b.Slow)});
}

} // namespace

// The order counts: the content and the bridge first, then the controls, then the kept settings,
// which are written into the controls. The notes come last, since ShowNote needs the label and the
// announcer that Build makes.
TPracticeForm::TPracticeForm(PracticeHost &host, QWidget *parent)
    : QDialog(parent), host_(host), spoken_(host.PracticeClock(), *this) {
    const TrainerState &course = host_.PracticeCourse();
    AlphabetTables tables{course.Alphabet, course.MorseCodes};
    PracticeContentRead read = LoadPracticeContent(host_.PracticeContentFolder(), CourseOf(course.KeyboardNo).recordings,
                                                   MakePracticeAlphabet(tables, course.KeyboardNo == 4));
    content_ = std::move(read.Content);
    // The end of a sound comes back this way: Play's callback posts the end tick to the bridge,
    // and the bridge calls SoundEnded.
    bridge_ = std::make_unique<WaveBridge>([this](double endTick) { SoundEnded(endTick); });
    Build();
    LoadSettings();
    if (!read.FailedFile.empty())
        ShowNote(Said(P::PracticeNoContent,
                      {read.FailedFile + (read.Error.empty() ? std::string() : ": " + read.Error)}));
    ShowScore();
}

TPracticeForm::~TPracticeForm() {
    // The callbacks given to the device hold the bridge as a bare pointer. The sound is stopped
    // and the bridge forgotten here, in the body, while it still exists; the members are destroyed
    // after it.
    StopSound();
    ForgetWaveTarget(bridge_.get());
}

// Runs once, before anything reads a control. The connections are made here as well, so the values
// LoadSettings sets later already run through these handlers.
void TPracticeForm::Build() {
    const AccessibleTexts &access = host_.PracticeCourse().Access;
    setObjectName("PracticeForm");
    setWindowTitle(Said(P::PracticeTitle));
    setAccessibleName(ToQString(access[K::PracticeWindow]));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);

    // Made in the order Tab goes through them.
    auto caption = [&](ProgramText text, QWidget *buddy, int row, int column) {
        // The label takes the given column and its control the next one, so the pair at column 2
        // fills columns 2 and 3. As the label's buddy the control gets the focus from the label's
        // mnemonic.
        auto *label = new QLabel(Said(text), this);
        label->setBuddy(buddy);
        grid->addWidget(label, row, column);
        grid->addWidget(buddy, row, column + 1);
    };
    ModeBox = new QComboBox(this);
    ModeBox->setObjectName("ModeBox");
    // The row's Name goes in as the item's data. Mode, SetMode and the kept settings go by it, so
    // they do not depend on the language of the captions.
    for (const PracticeModeRow &row : PracticeModes)
        ModeBox->addItem(Said(PracticeModeCaption(row.Mode)), QString(row.Name));
    ModeBox->setAccessibleName(Said(P::PracticeMode));
    ModeBox->setAccessibleDescription(ToQString(access[K::PracticeModeDesc]));
    caption(P::PracticeMode, ModeBox, 0, 0);

    SpeedSpin = new QSpinBox(this);
    SpeedSpin->setObjectName("SpeedSpin");
    SpeedSpin->setRange(MinWpm, MaxWpm);
    caption(P::PracticeSpeed, SpeedSpin, 1, 0);
    EffectiveSpin = new QSpinBox(this);
    EffectiveSpin->setObjectName("EffectiveSpin");
    EffectiveSpin->setRange(MinWpm, MaxWpm);
    caption(P::PracticeEffective, EffectiveSpin, 1, 2);
    // Puts the current value into the spoken name and renews it at each change. The phrase is read
    // through a reference to the course's texts, so these must outlive the spin box.
    auto name = [&access](QSpinBox *spin, AccessKey key) {
        auto show = [spin, &access, key](int value) {
            spin->setAccessibleName(ToQString(Fill(access[key], ToText(Number(value)), {})));
        };
        QObject::connect(spin, &QSpinBox::valueChanged, spin, show);
        // The signal tells of changes only; the value the box has now needs this first call.
        show(spin->value());
    };
    name(SpeedSpin, K::PracticeSpeedName);
    name(EffectiveSpin, K::PracticeEffectiveName);
    // The Farnsworth speed never passes the character speed.
    connect(SpeedSpin, &QSpinBox::valueChanged, this, [this](int wpm) {
        if (EffectiveSpin->value() > wpm)
            EffectiveSpin->setValue(wpm);
    });
    // The other direction: at speed 20, a Farnsworth speed of 25 is set back to 20. That runs the
    // handler once more, with 20, which passes the test, so it ends there. Raising the character
    // speed again does not raise a Farnsworth speed that was pulled down with it.
    connect(EffectiveSpin, &QSpinBox::valueChanged, this, [this](int wpm) {
        if (wpm > SpeedSpin->value())
            EffectiveSpin->setValue(SpeedSpin->value());
    });

    FixedBox = new QCheckBox(Said(P::PracticeFixed), this);
    FixedBox->setObjectName("FixedBox");
    grid->addWidget(FixedBox, 2, 0, 1, 2);
    LearnedBox = new QCheckBox(Said(P::PracticeLearned), this);
    LearnedBox->setObjectName("LearnedBox");
    grid->addWidget(LearnedBox, 2, 2, 1, 2);

    ItemsSpin = new QSpinBox(this);
    ItemsSpin->setObjectName("ItemsSpin");
    caption(P::PracticeItems, ItemsSpin, 3, 0);
    name(ItemsSpin, K::PracticeItemsName);
    // The count belongs to the mode shown. This also runs when ShowItems changes the box's range
    // and so its value, which is why ShowItems reads the kept count before that.
    connect(ItemsSpin, &QSpinBox::valueChanged, this, [this](int items) {
        if (PracticeModeRowOf(Mode()).Items > 0)
            items_[PracticeModeRowOf(Mode()).Name] = items;
    });
    SpeakBox = new QCheckBox(Said(P::PracticeSpeakAnswer), this);
    SpeakBox->setObjectName("SpeakBox");
    SpeakBox->setAccessibleDescription(ToQString(access[K::PracticeSpeakDesc]));
    grid->addWidget(SpeakBox, 4, 0, 1, 2);
    SilenceSpin = new QSpinBox(this);
    SilenceSpin->setObjectName("SilenceSpin");
    SilenceSpin->setRange(static_cast<int>(AnswerSilenceRange.Min), static_cast<int>(AnswerSilenceRange.Max));
    SilenceSpin->setSingleStep(100);
    SilenceSpin->setValue(DefaultAnswerSilenceMs);
    caption(P::PracticeSilence, SilenceSpin, 4, 2);
    name(SilenceSpin, K::PracticeSilenceName);
    // The length of the silence can be set only while the answer is to be spoken; ShowItems
    // decides that.
    connect(SpeakBox, &QCheckBox::toggled, this, [this] { ShowItems(); });

    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    OpenBtn = new QPushButton(Said(P::PracticeOpen), this);
    OpenBtn->setObjectName("OpenBtn");
    // In a QDialog a push button is auto-default unless told otherwise, and Enter in another
    // control, such as a spin box, would press it. The other buttons are set the same way.
    OpenBtn->setAutoDefault(false);
    StartBtn = new QPushButton(Said(P::PracticeStart) + " (F5)", this);
    StartBtn->setObjectName("StartBtn");
    StartBtn->setAutoDefault(false);
    RepeatBtn = new QPushButton(Said(P::PracticeRepeat) + " (F6)", this);
    RepeatBtn->setObjectName("RepeatBtn");
    RepeatBtn->setAccessibleDescription(ToQString(access[K::PracticeRepeatDesc]));
    RepeatBtn->setAutoDefault(false);
    for (QPushButton *b : {OpenBtn, StartBtn, RepeatBtn})
        buttons->addWidget(b);
    buttons->addStretch();

    AnswerEdit = new QLineEdit(this);
    AnswerEdit->setObjectName("AnswerEdit");
    AnswerEdit->setAccessibleName(ToQString(access[K::PracticeAnswer]));
    // A pasted text is cut to what the longest item could be.
    AnswerEdit->setMaxLength(400);
    // The filter sees a key before the edit does, so eventFilter can take the answer keys for
    // itself.
    AnswerEdit->installEventFilter(this);
    layout->addWidget(AnswerEdit);

    auto *status = new QHBoxLayout;
    layout->addLayout(status);
    ProgressLabel = new QLabel(this);
    ProgressLabel->setObjectName("ProgressLabel");
    ScoreLabel = new QLabel(this);
    ScoreLabel->setObjectName("ScoreLabel");
    status->addWidget(ProgressLabel);
    status->addStretch();
    status->addWidget(ScoreLabel);
    NoteLabel = new QLabel(this);
    NoteLabel->setObjectName("NoteLabel");
    NoteLabel->setWordWrap(true);
    layout->addWidget(NoteLabel);

    ResultsTable = new QTableWidget(0, ResultColumns, this);
    ResultsTable->setObjectName("ResultsTable");
    ResultsTable->setHorizontalHeaderLabels({Said(P::PracticeSent), Said(P::PracticeTyped),
                                             Said(P::PracticeDifference), Said(P::PracticeWpm),
                                             Said(P::PracticeScore), Said(P::PracticeReaction)});
    ResultsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultsTable->setAccessibleName(ToQString(access[K::PracticeResults]));
    // The texts share the width and a row grows to show them whole (a QSO's over runs to lines);
    // the speed and the score take what they need.
    ResultsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int column : {3, 4, ReactionColumn})
        ResultsTable->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    ResultsTable->setWordWrap(true);
    ResultsTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ResultsTable->verticalHeader()->setVisible(false);
    layout->addWidget(ResultsTable, 1);

    CloseBtn = new QPushButton(Said(P::PracticeClose), this);
    CloseBtn->setObjectName("CloseBtn");
    CloseBtn->setAutoDefault(false);
    layout->addWidget(CloseBtn, 0, Qt::AlignRight);
    announcer_ = new Announcer(this);

    connect(ModeBox, &QComboBox::currentIndexChanged, this, [this] {
        if (session_)
            EndAttempt();
        ShowItems();
        ShowScore();
    });
    // An empty name means the dialog was cancelled: the content and the note stay as they are.
    connect(OpenBtn, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, Said(P::PracticeOpen));
        if (!file.isEmpty())
            OpenFile(file.toStdString());
    });
    connect(StartBtn, &QPushButton::clicked, this, &TPracticeForm::StartBtnClick);
    connect(RepeatBtn, &QPushButton::clicked, this, &TPracticeForm::RepeatBtnClick);
    // reject ends in done, as Esc does in a QDialog, so a running attempt is closed and the
    // settings are kept by the same code.
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The main window's keys: F5 starts and stops, F6 repeats.
    auto *start = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(start, &QShortcut::activated, this, &TPracticeForm::StartBtnClick);
    auto *repeat = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(repeat, &QShortcut::activated, this, &TPracticeForm::RepeatBtnClick);
    resize(640, 480);
}

void TPracticeForm::LoadSettings() {
    const UserSettings settings = ReadUserSettings(host_.PracticeSettingsFile());
    // The counts are filled in before anything below can call ShowItems, which takes a mode's
    // count from items_ and falls back on the row's own when there is none.
    for (const PracticeModeRow &row : PracticeModes)
        if (row.Items > 0)
            items_[row.Name] = PracticeItemCount(
                row, static_cast<int>(std::lround(settings.Number(ItemsSetting(row), row.Items))));
    SpeakBox->setChecked(settings.Flag(SpeakSetting, false));
    SilenceSpin->setValue(
        static_cast<int>(std::lround(settings.Number(AnswerSilenceRange.Name, DefaultAnswerSilenceMs))));
    // Needed beside SetMode: the first mode is already selected, and when the kept mode is that
    // one, or there is none, the index does not change and no handler runs.
    ShowItems();
    // A missing or unknown name leaves the box on its first mode.
    auto found = settings.Values.find(ModeSetting);
    if (found != settings.Values.end())
        if (auto mode = PracticeModeOf(found->second))
            SetMode(*mode);
    // The character speed goes first. With 25 and 22 kept, setting 22 while the speed box still
    // stood lower would cut it to that lower speed. Without a kept Farnsworth speed it equals the
    // character speed, which means no extra spacing.
    SpeedSpin->setValue(static_cast<int>(std::lround(settings.Number(WpmSetting, 20))));
    EffectiveSpin->setValue(static_cast<int>(std::lround(settings.Number(EffectiveSetting, SpeedSpin->value()))));
    FixedBox->setChecked(settings.Flag(FixedSetting, false));
    LearnedBox->setChecked(settings.Flag(LearnedSetting, false));
}

// Called when an attempt starts and when the window closes.
void TPracticeForm::KeepSettings() {
    const std::filesystem::path file = host_.PracticeSettingsFile();
    // The file is read again and only the practice's own entries are replaced, so that whatever
    // else it holds is written back with them.
    UserSettings settings = ReadUserSettings(file);
    settings.Values[ModeSetting] = PracticeModeRowOf(Mode()).Name;
    settings.SetNumber(WpmSetting, SpeedSpin->value());
    settings.SetNumber(EffectiveSetting, EffectiveSpin->value());
    settings.SetFlag(FixedSetting, FixedBox->isChecked());
    settings.SetFlag(LearnedSetting, LearnedBox->isChecked());
    for (const auto &[mode, items] : items_)
        if (auto row = PracticeModeOf(mode))
            settings.SetNumber(ItemsSetting(PracticeModeRowOf(*row)), items);
    settings.SetFlag(SpeakSetting, SpeakBox->isChecked());
    settings.SetNumber(AnswerSilenceRange.Name, SilenceSpin->value());
    const std::string error = WriteUserSettings(file, settings);
    if (!error.empty())
        ShowNote(Said(P::PracticeNotKept, {error}));
}

void TPracticeForm::SetMode(PracticeMode mode) {
    // findData gives -1 for a name the box does not have; max turns that into the first mode.
    ModeBox->setCurrentIndex(std::max(0, ModeBox->findData(QString(PracticeModeRowOf(mode).Name))));
}

PracticeMode TPracticeForm::Mode() const {
    // Without a current item, or with data that names no mode, the answer is Words, so callers
    // always get a mode they can look up.
    return PracticeModeOf(ModeBox->currentData().toString().toStdString()).value_or(PracticeMode::Words);
}

// Takes the learner's file as the running text in Text mode and as a word list in the other modes.
// It returns true once the content is replaced; on false the earlier content is still there and
// the note says why.
bool TPracticeForm::OpenFile(const std::filesystem::path &file) {
    const std::string shown = file.filename().string();
    LearnerFileRead read = ReadLearnerFile(file);
    switch (read.status) {
    case LearnerFileStatus::Unreadable:
        ShowNote(Said(P::PracticeFileUnreadable, {shown, read.error}));
        return false;
    case LearnerFileStatus::Empty:
        ShowNote(Said(P::PracticeFileEmpty, {shown}));
        return false;
    case LearnerFileStatus::NotUtf8:
        ShowNote(Said(P::PracticeFileNotUtf8, {shown, std::to_string(read.badOffset)}));
        return false;
    case LearnerFileStatus::Ok:
        break;
    }
    // The shift turns bytes into whole mebibytes: a limit of 2097152 would be shown as 2.
    QString note = read.cut ? Said(P::PracticeFileCut, {shown, std::to_string(LearnerFileLimit >> 20)}) : QString();
    if (Mode() == PracticeMode::Text) {
        OwnText own = PrepareOwnText(read.text, content_.Alphabet);
        if (own.Sendable.empty()) {
            ShowNote(Said(P::PracticeNothingUsable, {shown}));
            return false;
        }
        // Stored only after the test above, so a file with nothing to send does not wipe out the
        // text opened before.
        content_.OwnText = own.Sendable;
        if (own.Skipped > 0)
            note += (note.isEmpty() ? "" : " ") +
                    Said(P::PracticeSkipped, {std::to_string(own.Skipped), Utf8Encode(own.SkippedKinds)});
    } else {
        std::vector<Text> entries = ParseWordList(read.text);
        // An entry the course can send at all: the limit to the characters learned is applied
        // when an attempt starts.
        const bool any = std::any_of(entries.begin(), entries.end(),
                                     [this](const Text &e) { return SpellInCourse(e, content_.Alphabet).has_value(); });
        // An empty list ends here too, since any_of is false for it.
        if (!any) {
            ShowNote(Said(P::PracticeNothingUsable, {shown}));
            return false;
        }
        // The list is kept whole, entries that cannot be sent included; one that can is enough to
        // accept the file.
        content_.OwnList = std::move(entries);
    }
    // Shown even when empty: that clears the note of an earlier file.
    ShowNote(note);
    return true;
}

PracticeOptions TPracticeForm::Options() const {
    const TrainerState &course = host_.PracticeCourse();
    PracticeOptions options;
    options.LearnedOnly = LearnedBox->isChecked();
    // The further of the two lessons counts: with MaxLesson 12 and LessonNo 8, the characters up
    // to lesson 12 are learned, so going back to an early lesson does not shrink the practice.
    options.Learned = LearnedChars(course.CharOrder, std::max<int>(course.MaxLesson, course.LessonNo));
    // A mode without a count has no entry in items_, and options.Items keeps its default.
    if (auto items = items_.find(PracticeModeRowOf(Mode()).Name); items != items_.end())
        options.Items = items->second;
    return options;
}

// The settings as kept with an attempt, for example
// "wpm=20;effective-wpm=15;fixed=0;learned-only=1;own=0;items=25". The items and the spoken answer
// are left out where they do not apply, not written as 0.
std::string TPracticeForm::SettingsText() const {
    return "wpm=" + std::to_string(SpeedSpin->value()) +
           ";effective-wpm=" + std::to_string(EffectiveSpin->value()) +
           ";fixed=" + (FixedBox->isChecked() ? "1" : "0") +
           ";learned-only=" + (LearnedBox->isChecked() ? "1" : "0") +
           ";own=" + (content_.OwnList.empty() ? "0" : "1") +
           (PracticeModeRowOf(Mode()).Items > 0 ? ";items=" + std::to_string(ItemsSpin->value())
                                                : std::string()) +
           (Speaking() ? ";speak-answer=1;silence-ms=" + std::to_string(SilenceSpin->value())
                       : std::string());
}

// The mode's count of items, and the spoken answer where it applies.
void TPracticeForm::ShowItems() {
    const PracticeModeRow &mode = PracticeModeRowOf(Mode());
    const bool counted = mode.Items > 0;
    // A set session_ locks these controls, so this has to run again after session_ is made and
    // after it is reset, as StartBtnClick and EndAttempt do.
    ItemsSpin->setEnabled(counted && !session_);
    if (counted) {
        // Read before setRange. If the box stands at 50 and the new mode allows at most 20,
        // setRange cuts it to 20 and the box's handler writes 20 into items_ for this mode. The
        // copy still holds the kept count, say 10, and setValue puts it back in both places.
        const int items = items_.count(mode.Name) ? items_[mode.Name] : mode.Items;
        ItemsSpin->setRange(mode.FewestItems, mode.MostItems);
        ItemsSpin->setValue(items);
    }
    ResultsTable->setColumnHidden(ReactionColumn, mode.Mode != PracticeMode::Instant);
    SpeakBox->setEnabled(mode.Mode == PracticeMode::Instant && !session_);
    SilenceSpin->setEnabled(mode.Mode == PracticeMode::Instant && SpeakBox->isChecked() && !session_);
}

bool TPracticeForm::Speaking() const {
    // The box keeps its check while another mode has it disabled, so the check alone does not say
    // that answers are spoken.
    return Mode() == PracticeMode::Instant && SpeakBox->isChecked();
}

// The course's recording of the item, in the practice samples; nothing for an item without one
// (a word, a character the course has no recording of, one that cannot be played).
std::optional<PracticeSound> TPracticeForm::RecordingOf(const Text &item) {
    if (auto known = recordings_.find(item); known != recordings_.end())
        return known->second;
    std::optional<PracticeSound> sound;
    const std::string name = item.size() == 1 ? RecordingFileName(item) : std::string();
    const TrainerState &course = host_.PracticeCourse();
    const ContentFolder folder =
        host_.PracticeContentFolder().Folder(CourseOf(course.Saved[SavedKeyboard]).recordings);
    if (auto file = name.empty() ? std::nullopt : folder.Find(name)) {
        // At its own rate, as the presentation plays it at speed 60.
        RecordingRead read = ReadRecording(file->string(), 60);
        if (read.Ok())
            sound = RecordingSound(read.Info.Format, read.Data);
        else if (!read.Error.empty())
            ShowNote(Said(P::SoundFileCannotPlay, {file->filename().string(), read.Error}));
        // A recording without a single frame counts as none, so that the voice can say the item
        // instead.
        if (sound && sound->Frames == 0)
            sound.reset();
    }
    // A lack is remembered like a sound: a missing or unplayable file is looked for, and its note
    // shown, once for an item and not at each time it is sent.
    recordings_[item] = sound;
    return sound;
}

void TPracticeForm::StartBtnClick() {
    // One button and one key for both: session_ exists exactly while an attempt runs, and then the
    // click ends it.
    if (session_) {
        EndAttempt();
        return;
    }
    const PracticeModeRow &mode = PracticeModeRowOf(Mode());
    // Made before anything is changed. When the content lacks what the mode needs, the note says
    // so and the last attempt's results stay in the table.
    PracticeItemsMade made = MakePracticeItems(mode, content_, Options(), host_.PracticeRandom());
    switch (made.Lack) {
    case PracticeLack::None:
        break;
    case PracticeLack::NoWords:
        ShowNote(Said(P::PracticeNoWords));
        return;
    case PracticeLack::NoDigit:
        ShowNote(Said(P::PracticeNoDigit));
        return;
    case PracticeLack::NoLetter:
    case PracticeLack::NoCall:
        ShowNote(Said(P::PracticeNoLetter));
        return;
    case PracticeLack::NoText:
        ShowNote(Said(P::PracticeNoText));
        return;
    }
    KeepSettings();
    // Given before the first Play, which arms the first spoken answer. ShowItems locks the box
    // below, so the silence holds for the whole attempt.
    spoken_.SetSilence(SilenceSpin->value());
    ResultsTable->setRowCount(0);
    session_ = std::make_unique<PracticeSession>(mode, std::move(made.Items), SpeedSpin->value(),
                                                 FixedBox->isChecked());
    // A tick of the practice clock; EndAttempt has the host turn it into the time of day for the
    // record.
    startTick_ = host_.PracticeClock().GetTickCount();
    StartBtn->setText(Said(P::PracticeStop) + " (F5)");
    ModeBox->setEnabled(false);
    OpenBtn->setEnabled(false);
    ShowItems();
    AnswerEdit->clear();
    AnswerEdit->setFocus();
    ShowScore();
    Play();
}

void TPracticeForm::RepeatBtnClick() {
    if (!session_ || session_->Done())
        return;
    // The session is told first that the item is repeated. Play then sends the same item, and the
    // reaction is measured from the end of the new playing.
    session_->Repeat();
    Play();
}

// Sends the session's current item, now or at the tick `at`, and needs a session that is not done.
// The way on from here is SoundEnded when the sound is over, then Answer for a key or AnswerSaid
// for a spoken answer.
void TPracticeForm::Play(std::optional<double> at) {
    // Stops the sound before and drops its posted end, which SoundEnded would otherwise take for
    // the end of this one.
    StopSound();
    // Empty while the item sounds: this is how Answer knows that a key came too early for a
    // reaction time.
    heardEnd_.reset();
    const TrainerState &course = host_.PracticeCourse();
    const AlphabetTables tables{course.Alphabet, course.MorseCodes};
    const int wpm = session_->CurrentWpm();
    // The Farnsworth speed keeps its share of the character speed as that adapts: set equal to the
    // speed, there is no Farnsworth spacing at any speed.
    const double share = static_cast<double>(EffectiveSpin->value()) / SpeedSpin->value();
    // Set to 20 and 15, the share is 0.75: when the session has gone up to 24, the Farnsworth
    // speed is 18. The clamp keeps it from 1 up to the character speed and needs wpm to be at
    // least 1, as clamp is undefined when its bounds cross.
    const KeyingSpeed speed{double(wpm), std::clamp(wpm * share, 1.0, double(wpm)), 0};
    KeyedToneSettings tone;
    tone.Peak = TonePeak;
    sound_ = RenderPracticeSound(session_->Current(), speed, tables, tone);
    ProgressLabel->setText(Said(P::PracticeProgress, {std::to_string(session_->ItemNo()),
                                                      std::to_string(session_->ItemCount())}));
    AudioDevice &device = CurrentAudioDevice();
    // On the air: the learner's band conditions around the keyed tone, at its pitch and power.
    device.SetBandConditions(host_.PracticeBand(), {tone.PitchHz, tone.Peak / std::numbers::sqrt2});
    int32_t result = device.Open(sound_.Format);
    // The later of the two: with `at` 10500 and the clock at 10320 the item starts at 10500; with
    // the clock at 10600 that moment has passed and it starts at once.
    const double start = std::max<double>(host_.PracticeClock().GetTickCount(), at.value_or(0));
    // A long over is longer than one buffer the device takes: it goes in pieces, end to end, and
    // the last one's end is the item's.
    const std::vector<uint64_t> pieces =
        PieceStarts(sound_, uint64_t{PracticePieceMs} * static_cast<uint64_t>(sound_.Format.SamplesPerSec) / 1000);
    // The starts are counted in frames and close with the end of the sound: 0, 100 and 160 are two
    // pieces, and i = 1 is the last. The first error ends the loop and is told below.
    for (std::size_t i = 0; result == WAVE_OK && i + 1 < pieces.size(); ++i) {
        const std::span<const uint8_t> pcm(sound_.Pcm);
        // Two bytes to a frame: the piece from frame 100 to 160 is the 120 bytes from byte 200 on.
        result = device.Prepare(pcm.subspan(2 * pieces[i], 2 * (pieces[i + 1] - pieces[i])));
        if (result != WAVE_OK)
            break;
        WaveBridge *bridge = bridge_.get();
        const bool last = i + 2 == pieces.size();
        // Each piece starts at its own offset from the common start, not from the time of the
        // call, so time spent in this loop opens no gap between pieces.
        result = device.Write(start + sound_.Ms(pieces[i]), [bridge, last](double endTick) {
            if (last)
                bridge->PostWaveDone(endTick);
        });
    }
    if (result != WAVE_OK) {
        // The session stays open: F6 tries the item again and F5 ends the attempt.
        ShowNote(QString::fromStdString(device.ErrorText(result)));
        return;
    }
    // Instant recognition, for practice without looking: the answer after the silence.
    if (Speaking()) {
        const Text item = session_->Current();
        const std::optional<PracticeSound> recording = RecordingOf(item);
        // The voice only for an item the course has no recording of: made when first needed.
        if (!recording && !voice_)
            voice_ = host_.MakePracticeVoice([this] {
                // exchange returns the old value, so the note is shown at the first call and not
                // again, however many items lack a voice.
                if (!std::exchange(toldSpeechless_, true))
                    ShowNote(Said(P::PracticeNoVoice));
            });
        spoken_.SetVoice(voice_.get());
        // A procedure sign is said by its name, as a correction shows it ("KA", not "@").
        const Text said = item.size() == 1 ? CorrectionText(item[0]) : item;
        // spokenItem_ names the item whose answer is armed. Answer sets it back to 0 when a key
        // settles the item, and AnswerSaid compares it to find an item nobody answered.
        if (spoken_.Arm(DisplayCase(said, content_.Alphabet), recording, start, sound_))
            spokenItem_ = session_->ItemNo();
    }
}

// Also called with no attempt running, by the destructor and through Play and EndAttempt.
void TPracticeForm::StopSound() {
    spoken_.Stop();
    AudioDevice &device = CurrentAudioDevice();
    device.Reset();
    // Comes after Reset, so that an end posted up to that point is dropped with the others.
    if (bridge_)
        bridge_->DropPendingWaveDone();
}

void TPracticeForm::SoundEnded(double endTick) {
    // The sound ends with the gap keyed after its last character: the end as heard is the last
    // element's fall.
    heardEnd_ = endTick - sound_.Ms(sound_.Frames - sound_.HeardEndFrame);
    spoken_.ItemEnded(endTick, *heardEnd_);
}

// Runs when the spoken answer is over. The item was either missed or already answered by a late
// key; both ways this call, and not Answer, moves on to the next item, a pause after the end of
// the speech.
void TPracticeForm::AnswerSaid(double endTick) {
    if (!session_)
        return;
    // Nothing was typed for the item: it is missed.
    if (session_->ItemNo() == spokenItem_)
        if (std::optional<PracticeResult> missed = session_->Unanswered())
            ShowResult(*missed);
    // Cleared before Play, which sets it anew for the next item if an answer is armed.
    spokenItem_ = 0;
    if (session_->Done())
        EndAttempt();
    else
        Play(endTick + AfterSpokenAnswerMs);
}

bool TPracticeForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == AnswerEdit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The key's timestamp is put on the practice clock. heardEnd_ and the start of the spoken
        // answer are on that clock too, so Answer can compare and subtract them.
        pressTick_ = eventTicks_.TickOf(key->timestamp(), host_.PracticeClock().GetTickCount());
        // Enter answers and goes no further: the dialog would take it for its default button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Answer(AnswerEdit->text(), pressTick_);
            return true;
        }
        // Instant recognition: the key that gives a character is the answer.
        if (session_ && session_->Mode().Mode == PracticeMode::Instant && !key->text().isEmpty() &&
            key->text().at(0).isPrint()) {
            // The key does not reach the edit, so nothing is left there to clear. Backspace, Tab
            // and Esc carry no printable text and go on to their usual work.
            Answer(key->text(), pressTick_);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Scores one answer and moves on. `typed` is the whole line after Enter or the one key of instant
// recognition; without a session it does nothing.
void TPracticeForm::Answer(const QString &typed, uint32_t pressTick) {
    if (!session_)
        return;
    // From the end as heard to the key; a key during the sound has no reaction time.
    int reaction = -1;
    // With the end heard at 4940 and the key at 5260 the reaction is 320 ms.
    if (heardEnd_ && static_cast<double>(pressTick) >= *heardEnd_)
        reaction = static_cast<int>(std::lround(static_cast<double>(pressTick) - *heardEnd_));
    // After the silence the answer has been said, or is about to be: a late answer.
    const std::optional<double> answerAt = spokenItem_ == session_->ItemNo() ? spoken_.AnswerAt() : std::nullopt;
    // The moment itself counts as late: with the answer due at 5440, a key at 5439 is in time and
    // one at 5440 is not.
    const bool late = answerAt && static_cast<double>(pressTick) >= *answerAt;
    // Typed on a keyboard of another alphabet, a letter counts as the course's letter of its code.
    std::optional<PracticeResult> result =
        session_->Answer(CopyInCourse(ToText(typed), content_.Alphabet), reaction, late);
    if (!result)
        return; // nothing but blanks: the item stays
    if (answerAt)
        spoken_.Answered(pressTick); // in time, it takes back what has not begun to be said
    // The item is settled: if its answer is still being said, AnswerSaid must not count it as
    // missed as well.
    spokenItem_ = 0;
    AnswerEdit->clear();
    ShowResult(*result);
    // After the last item nothing is waited for: EndAttempt stops the sound, an answer being said
    // included.
    if (session_->Done())
        EndAttempt();
    else if (!spoken_.Busy())
        Play(); // else the next item follows the answer being said
}

void TPracticeForm::ShowResult(const PracticeResult &result) {
    const PracticeItem &item = result.Item;
    const int row = ResultsTable->rowCount();
    ResultsTable->insertRow(row);
    const QString cells[] = {ToQString(DisplayCase(item.Sent, content_.Alphabet)),
                             ToQString(DisplayCase(item.Copied, content_.Alphabet)),
                             ToQString(DisplayCase(MarkedDifference(item.Sent, item.Copied), content_.Alphabet)),
                             Number(item.Wpm), Number(item.Score), ReactionCell(item.ReactionMs)};
    // The table takes ownership of each item set into it.
    for (int column = 0; column < ResultColumns; ++column)
        ResultsTable->setItem(row, column, new QTableWidgetItem(cells[column]));
    ResultsTable->scrollToBottom();
    const AccessibleTexts &access = host_.PracticeCourse().Access;
    const Text sent = DisplayCase(item.Sent, content_.Alphabet);
    // Fill is used twice for a reaction: the finished sentence becomes the first value of the
    // phrase that adds the milliseconds.
    Text said = result.Right ? Fill(access[K::PracticeSaidRight], sent, {})
                             : Fill(access[K::PracticeSaidWrong], sent, DisplayCase(item.Copied, content_.Alphabet));
    if (session_->Mode().Mode == PracticeMode::Instant && item.ReactionMs >= 0)
        said = Fill(access[K::PracticeSaidReaction], said, ToText(Number(item.ReactionMs)));
    announcer_->Say(ToQString(said));
    ShowScore();
}

// The one way an attempt ends: by the button, after the last item, at a change of mode or when the
// window closes. The sound is stopped first, so no end of it arrives for a session that is gone.
void TPracticeForm::EndAttempt() {
    StopSound();
    if (!session_)
        return;
    // Nothing is lost of what was answered: an attempt cut short is kept, marked as such.
    if (!session_->Results().empty()) {
        const TrainerState &course = host_.PracticeCourse();
        PracticeAttemptEntry entry =
            session_->Entry(host_.WallMsAt(startTick_), CourseOf(course.KeyboardNo).name, SettingsText());
        // Only a finished attempt can be a best. The map starts a mode at 0, so its first finished
        // score goes in unless it is lower. This is read before the entry is moved to the host.
        if (entry.Finished) {
            int &best = bestHere_[entry.Mode];
            best = std::max(best, entry.Score);
        }
        host_.KeepPracticeAttempt(std::move(entry));
    }
    // What the closing line needs is copied out here, before session_ is reset.
    const bool finished = session_->Done();
    const int score = session_->Score();
    const std::optional<ReactionBuckets> reactions =
        session_->Mode().Mode == PracticeMode::Instant ? std::optional(session_->Reactions()) : std::nullopt;
    // Reset before ShowItems and ShowScore: both go by session_, the one to unlock the controls,
    // the other to look up the best again.
    session_.reset();
    StartBtn->setText(Said(P::PracticeStart) + " (F5)");
    ModeBox->setEnabled(true);
    OpenBtn->setEnabled(true);
    spokenItem_ = 0;
    ShowItems();
    const QString end = Said(P::PracticeEnd, {std::to_string(score)}) +
                        (finished ? QString() : " (" + Said(P::PracticeCutShort) + ")") +
                        (reactions ? "; " + ReactionsText(*reactions) : QString());
    ProgressLabel->setText(end);
    announcer_->Say(end);
    ShowScore();
}

void TPracticeForm::ShowScore() {
    if (!session_) {
        // The record's best, or a better attempt of this window that the writer may still hold.
        const std::string mode = PracticeModeRowOf(Mode()).Name;
        // Looked up only between attempts, so the best shown stays the same while one runs. With
        // 80 in the record and 95 reached in this window it is 95; with nothing in the record it
        // is this window's own.
        best_ = host_.BestPracticeScore(mode);
        if (auto here = bestHere_.find(mode); here != bestHere_.end())
            best_ = std::max(best_.value_or(here->second), here->second);
    }
    const int score = session_ ? session_->Score() : 0;
    // Between attempts the score is 0, and a mode without any best shows "-".
    QString line = Said(P::PracticeTotal, {std::to_string(score), best_ ? std::to_string(*best_) : "-"});
    if (session_ && session_->Mode().Mode == PracticeMode::Instant)
        line += "; " + ReactionsText(session_->Reactions());
    ScoreLabel->setText(line);
}

void TPracticeForm::ShowNote(const QString &text) {
    // An empty text clears the label and is not announced.
    NoteLabel->setText(text);
    if (!text.isEmpty())
        announcer_->Say(text);
}

void TPracticeForm::done(int result) {
    // Ended first: that stops the practice sound before the band conditions change, and hands over
    // the answers given so far.
    if (session_)
        EndAttempt();
    // The channel's sounds go on under the channel's own conditions.
    CurrentAudioDevice().SetBandConditions(WaveBandConditions(), WantedTone(Engine()));
    // Once more here, for what was changed since the last attempt started.
    KeepSettings();
    QDialog::done(result);
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard selection: the layout, the key rows and the on-screen keyboard, the course content
// of the chosen keyboard and the interface language of the stored one.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "content/code_page.h"
#include "content/course_order.h"
#include "content/access_texts.h"
#include "content/keyboards.h"
#include "content/language_file.h"
#include "content/mnemonic_words.h"
#include "shell/controls.h"
#include "shell/pictures.h"
#include "shell/mbutton.h"
#include "shell/message_box.h"
#include "shell/qt_text.h"
#include "training/main_form.h"

namespace zorv {
namespace {

const auto Q = ToQString;

void SetFontPointSize(QWidget *w, int points) {
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
}

} // namespace

void TAForm::SetKeyboardLayouts(std::unique_ptr<KeyboardLayouts> layouts) { layouts_ = std::move(layouts); }

void TAForm::CreateAnswerButtons(int count) {
    for (int i = 1; i <= count && i < static_cast<int>(AnswerButtons.size()); ++i) {
        auto *b = new TMButton(R1Panel);
        b->setObjectName(QString("AnswerButton%1").arg(i));
        int left = static_cast<int>(R1Panel->width() / 2.0 - 35 + (i - 2) * 70 + (i - 1) * 5);
        int top = MerkWLabel->y() + MerkWLabel->height() + 10;
        b->setGeometry(left, top, 70, 65);
        b->setText(QString::number(i));
        SetFontPointSize(b, 32);
        b->SetGroupIndex(77);
        b->SetAllowAllUp(true);
        b->setEnabled(false);
        b->hide();
        b->SetOnClick([this](TMButton *button) { FreiClick(button); }); // outside a run it plays
        AnswerButtons[i] = b;
    }
}

void TAForm::CreateKeyButtons() {
    for (int i = 0; i < KeyButtonCount; ++i) {
        auto *b = new TMButton(KeyPanel);
        b->setObjectName(QString("KeyButton%1").arg(i + 1));
        b->resize(30, 30);
        b->setFont(KeyPanel->font());
        b->setPalette(KeyPanel->palette());
        b->SetFontColor(Qt::red);
        b->SetAllowAllUp(true);
        b->setEnabled(false);
        b->hide();
        b->SetOnClick([this](TMButton *button) { FreiClick(button); });
        KeyButtons[i] = b;
    }
    R1Panel->raise(); // the answer page covers the keys in exercises 1 and 2
}

void TAForm::EnglishClick(QAction *item) {
    // The keyboard in use, which an input/output error while loading the new one brings back.
    const auto keyRowsInUse = state_.KeyRows;
    const int32_t keyRowsLeftInUse = state_.KeyRowsLeft;
    const std::string alphabetFileInUse = state_.AlphabetFileName;
    const uint8_t keyboardInUse = state_.KeyboardNo;
    QAction *items[] = {nullptr, English, German, Russish, Turkish};
    auto checkItemInUse = [&] {
        if (state_.KeyboardNo >= 1 && state_.KeyboardNo <= 4)
            items[state_.KeyboardNo]->setChecked(true);
    };

    // 1-4. The active layout, the check mark, the keyboard's row of the table, the wanted layout.
    state_.ActiveLayoutId = layouts_->ActiveLayoutName();
    if (!item->isChecked())
        item->setChecked(true);
    const int keyboard = item->data().toInt() - 600;
    const KeyboardInfo &row = KeyboardOf(keyboard);
    state_.KeyRowsLeft = row.keyRowsLeft;
    state_.AlphabetFileName = row.alphabetFile;
    state_.WantedLayoutId = WantedLayoutIdOf(keyboard);

    // 5. The keyboard in use: nothing else changes (the start-up loads it all the same).
    if (state_.WantedLayoutId == state_.ActiveLayoutId && !state_.Starting)
        return;

    // 6. The system layout.
    if (!layouts_->LoadAndActivate(state_.WantedLayoutId)) {
        ShowMessage("This layout is not installed.", this);
        checkItemInUse();
        item->setEnabled(false);
        return;
    }

    // 7-8. Key rows and the keyboard number. Qt's fonts are Unicode: no character set to set.
    state_.KeyRows = KeyRowsOf(keyboard);
    state_.KeyboardNo = static_cast<uint8_t>(keyboard);

    // 9-10. Content of the keyboard. What its files hold wrong is told in one message box; an
    // input/output error ends the selection there.
    selecting_ = true;
    bool loaded = true;
    if (state_.KeyboardNo == state_.Saved[SavedKeyboard])
        loaded = LoadLanguage(state_.KeyboardNo);
    if (loaded && !shutDown_)
        loaded = LoadCourseOrder(state_.KeyboardNo);
    selecting_ = false;
    ShowContentReport();
    if (shutDown_)
        return;
    if (!loaded) {
        // The keyboard in use stays, with its layout, its rows and its tables; the item stays
        // enabled, since the file may be mended while the program runs.
        state_.KeyRows = keyRowsInUse;
        state_.KeyRowsLeft = keyRowsLeftInUse;
        state_.AlphabetFileName = alphabetFileInUse;
        state_.KeyboardNo = keyboardInUse;
        layouts_->LoadAndActivate(state_.ActiveLayoutId);
        checkItemInUse();
        return;
    }

    // 11-13. The on-screen keyboard and the key assignments.
    LayOutKeys();
    if (Keyboard1->isEnabled())
        state_.LayoutChanged = true;
    AssignKeys();
}

void TAForm::ReportContent(const std::string &text) {
    if (selecting_)
        contentReport_.push_back(text);
    else
        ShowMessage(QString::fromStdString(text), this);
}

void TAForm::ShowContentReport() {
    if (contentReport_.empty())
        return;
    std::string text;
    for (const std::string &line : contentReport_)
        text += (text.empty() ? "" : "\n") + line;
    contentReport_.clear();
    ShowMessage(QString::fromStdString(text), this);
}

bool TAForm::LoadCourseOrder(int keyboardNo) {
    AlphabetTables previous{state_.Alphabet, state_.MorseCodes};
    CourseOrderLoad load = zorv::LoadCourseOrder(content_, keyboardNo, state_.AlphabetFileName, previous);
    if (!load.ok()) {
        ReportContent(load.error);
        return false;
    }
    // The mnemonic words belong to the stored keyboard only. They are read before anything is
    // taken over, so an unreadable file leaves the keyboard's tables as they were.
    const bool storedKeyboard = keyboardNo == state_.Saved[SavedKeyboard];
    MnemonicRead words;
    if (storedKeyboard) {
        words = LoadMnemonicWords(content_, keyboardNo, state_.MnemonicWords);
        if (words.status == ReadStatus::Failed) {
            ReportContent(words.error);
            return false;
        }
    }

    state_.CourseOrder = load.CourseOrder;
    state_.AlphabetFileName = load.AlphabetFileName;
    state_.Alphabet = load.tables.Alphabet;
    state_.MorseCodes = load.tables.MorseCodes;
    if (!load.message.empty())
        ReportContent(load.message);
    for (const std::string &warning : load.warnings)
        ReportContent(warning);
    if (storedKeyboard) {
        for (const std::string &warning : words.warnings)
            ReportContent(warning);
        state_.MnemonicWords = words.words;
        MerkCheckBox->setEnabled(words.ok());
        MerkCheckBox->setChecked(words.ok());
    } else {
        // Another alphabet's words do not fit these characters' rhythm: every character of this
        // keyboard shows the syllables of its own code. Returning to the stored keyboard reads
        // its words again.
        state_.MnemonicWords = {};
    }
    return true;
}

bool TAForm::LoadLanguage(int keyboardNo) {
    LanguageIndexRead index = ReadLanguageIndex(content_, keyboardNo);
    if (index.status == ReadStatus::Missing) {
        // Without the index the program cannot speak to the user: it ends.
        ReportContent(index.message);
        ShowContentReport();
        close();
        return false;
    }
    if (!index.ok()) {
        ReportContent(index.error);
        return false;
    }
    return ReadLanguageFile(index.fileName);
}

bool TAForm::ReadLanguageFile(const std::string &name) {
    InterfaceTexts current{state_.MenuTexts,   state_.RadioTexts,    state_.LessonTexts, state_.SoundParamTexts,
                           state_.ButtonTexts, state_.TextFormTexts, state_.LabelTexts,  state_.MessageTexts};
    LanguageFileRead read = ReadLanguageTexts(content_, name, CodePageOfKeyboard(state_.KeyboardNo), current);
    if (read.status == ReadStatus::Missing) {
        ReportContent(read.message);
        return true; // the texts stay as they were; the course still loads
    }
    if (!read.ok()) {
        ReportContent(read.error);
        return false;
    }
    for (const std::string &warning : read.warnings)
        ReportContent(warning);
    const InterfaceTexts &t = read.texts;
    state_.MenuTexts = t.MenuTexts;
    state_.RadioTexts = t.RadioTexts;
    state_.LessonTexts = t.LessonTexts;
    state_.SoundParamTexts = t.SoundParamTexts;
    state_.ButtonTexts = t.ButtonTexts;
    state_.TextFormTexts = t.TextFormTexts;
    state_.LabelTexts = t.LabelTexts;
    state_.MessageTexts = t.MessageTexts;
    ReadAccessTexts(name);
    ApplyLanguage();
    LektADDownClick(Internal);
    return true;
}

void TAForm::ReadAccessTexts(const std::string &languageFile) {
    AccessibleTextsRead read =
        ReadAccessibleTexts(content_, languageFile, CodePageOfKeyboard(state_.KeyboardNo));
    if (!read.ok())
        return; // the language file's own reading has told what is wrong with it
    for (const std::string &warning : read.warnings)
        ReportContent(warning);
    state_.Access = read.texts;
}

void TAForm::ApplyLanguage() {
    const TrainerState &s = state_;
    MMenu->setTitle(Q(s.MenuTexts[1]));
    MExit->setText(Q(s.MenuTexts[2]));
    // The keyboard menu speaks the course's language too ("Tastatur" beside "Hilfe"); a file
    // without that text keeps the caption it has.
    if (!s.MenuTexts[3].empty())
        Keyboard1->setTitle(Q(s.MenuTexts[3]));
    Hilfe1->setTitle(Q(s.MenuTexts[6]));
    ab->setText(Q(s.MenuTexts[7]));

    GroupBox1->setTitle(Q(s.RadioTexts[1]));
    BRB->setText(Q(s.RadioTexts[2]));
    ZiffRB->setText(Q(s.RadioTexts[3]));
    ZeichRB->setText(Q(s.RadioTexts[4]));
    AllRB->setText(Q(s.RadioTexts[5]));

    Label14->setText(Q(s.LessonTexts[1]));
    Label15->setText(Q(s.LessonTexts[2]));
    Label16->setText(Q(s.LessonTexts[3]));
    MerkCheckBox->setText(Q(s.LessonTexts[4]));

    Label6->setText(Q(s.SoundParamTexts[1]));
    Label10->setText(Q(s.SoundParamTexts[2]));
    Label3->setText(Q(s.SoundParamTexts[3]));
    Label9->setText(Q(s.SoundParamTexts[4]));

    StartBtn->setText(Q(s.ButtonTexts[1]));
    WeiterBtn->setText(Q(s.ButtonTexts[3]));

    access_.ApplyAccessTexts();

    // The text window takes its captions from the same tables.
    if (memForm_) {
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(memForm_, &changed);
    }
}

void TAForm::LayOutKeys() {
    KeyLayout layout = zorv::LayOutKeys(state_.KeyRows, state_.KeyRowsLeft, KeyButtons[0]->width(),
                                        KeyButtons[0]->height());
    for (int i = 0; i < KeyButtonCount; ++i) {
        TMButton *b = KeyButtons[i];
        const KeyPlacement &k = layout.keys[i];
        b->hide();
        if (!k.visible)
            continue;
        b->setText(Q(k.caption));
        b->move(k.x, k.y);
        QFont f = KeyPanel->font();
        if (k.fontSize > 0)
            f.setPointSize(k.fontSize);
        b->setFont(f);
        b->SetGlyph(k.picture.empty() ? QPixmap() : LoadContentPicture(content_, k.picture));
        b->show();
    }
}

void TAForm::AssignKeys() {
    state_.CharOrder = state_.CourseOrder;
    state_.KeyboardChars = KeyboardCharsOf(state_.KeyRows);
    auto keys = zorv::AssignKeys(state_.KeyboardChars, state_.CharOrder, state_.Alphabet, state_.MorseCodes);
    for (int i = 0; i < KeyButtonCount; ++i) {
        KeyButtons[i]->Tag = keys[i].Tag;
        KeyButtons[i]->Char = keys[i].Char;
        KeyButtons[i]->Code = keys[i].Code;
    }
    if (state_.LayoutChanged) {
        CoursePosition at = LessonAfterLayoutChange(state_.KeyboardNo, state_.Saved[SavedKeyboard],
                                                    state_.MaxLesson, state_.LastLesson);
        state_.ExerciseNo = static_cast<uint8_t>(at.exerciseNo);
        state_.LessonNo = static_cast<uint8_t>(at.lessonNo);
        LektADDownClick(Internal);
        state_.LayoutChanged = false;
    }
}

TranslatedKey TAForm::ResolveTypedKey(const QKeyEvent &event) const {
    KeyModifiers mods;
    mods.shift = event.modifiers() & Qt::ShiftModifier;
    mods.keypad = event.modifiers() & Qt::KeypadModifier;
    // Caps Lock as the window system reports it (the X lock bit), so the chosen layout gives the
    // capital a system layout of that language would give.
    mods.capsLock = event.nativeModifiers() & 0x2;
    QList<uint> text = event.text().toUcs4();
    char32_t delivered = text.isEmpty() ? 0 : static_cast<char32_t>(text.first());
    return ResolveKey(layouts_->ActiveLayoutName(), event.nativeScanCode(), mods, delivered,
                      JoinKeyRows(state_.KeyRows));
}

} // namespace zorv

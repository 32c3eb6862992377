// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard selection as the window shows it: the layout, the check mark of the keyboard menu,
// the on-screen keyboard and the captions of the interface language. What the selection loads is
// the keyboard content's (keyboard_content.h); the keys are the character buttons'.
#include <QAction>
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

#include "content/keyboards.h"
#include "content/program_texts.h"
#include "shell/controls.h"
#include "shell/message_box.h"
#include "shell/qt_text.h"
#include "mainwindow/main_form.h"

namespace zorv {
namespace {

const auto Q = ToQString;

} // namespace

void TAForm::SetKeyboardLayouts(std::unique_ptr<KeyboardLayouts> layouts) {
    layouts_ = std::move(layouts);
}

void TAForm::OfferKeyboards(bool offered) {
    state_.KeyboardsOffered = offered;
    menus_.Keyboard1->setEnabled(offered);
}

void TAForm::EnglishClick(QAction *item) {
    // The keyboard in use, which an input/output error while loading the new one brings back.
    const KeyboardContent::InUse inUse = keyboardContent_.KeyboardInUse();
    auto checkItemInUse = [&] {
        if (QAction *inUseItem = menus_.KeyboardItem(state_.KeyboardNo))
            inUseItem->setChecked(true);
    };

    // 1-4. The active layout, the check mark, the keyboard's row of the table, the wanted layout.
    state_.ActiveLayoutId = layouts_->ActiveLayoutName();
    if (!item->isChecked())
        item->setChecked(true);
    const int keyboard = item->data().toInt() - 600;
    keyboardContent_.TakeKeyboardRow(keyboard);

    // 5. The keyboard in use: nothing else changes (the start-up loads it all the same).
    if (state_.WantedLayoutId == state_.ActiveLayoutId && !state_.Starting)
        return;

    // 6. The system layout.
    if (!layouts_->LoadAndActivate(state_.WantedLayoutId)) {
        ShowMessage(QString::fromStdString(Say(ProgramText::LayoutNotInstalled)), this);
        checkItemInUse();
        item->setEnabled(false);
        return;
    }

    // 7-8. Key rows and the keyboard number. Qt's fonts are Unicode: no character set to set.
    keyboardContent_.TakeKeyboard(keyboard);

    // 9-10. Content of the keyboard. What its files hold wrong is told in one message box; an
    // input/output error ends the selection there.
    keyboardContent_.BeginSelection();
    bool loaded = true;
    if (state_.KeyboardNo == state_.Saved[SavedKeyboard])
        loaded = LoadLanguage(state_.KeyboardNo);
    if (loaded && !shutDown_)
        loaded = LoadCourseOrder(state_.KeyboardNo);
    keyboardContent_.EndSelection();
    if (shutDown_)
        return;
    if (!loaded) {
        // The keyboard in use stays, with its layout, its rows and its tables; the item stays
        // enabled, since the file may be mended while the program runs.
        keyboardContent_.Restore(inUse);
        layouts_->LoadAndActivate(state_.ActiveLayoutId);
        checkItemInUse();
        return;
    }

    // 11-13. The on-screen keyboard and the key assignments.
    buttons_.LayOutKeys();
    if (state_.KeyboardsOffered)
        state_.LayoutChanged = true;
    AssignKeys();
}

bool TAForm::LoadCourseOrder(int keyboardNo) {
    const KeyboardContent::CourseOrderLoaded loaded = keyboardContent_.LoadCourseOrder(keyboardNo);
    if (loaded.mnemonics) {
        MerkCheckBox->setEnabled(*loaded.mnemonics);
        MerkCheckBox->setChecked(*loaded.mnemonics);
    }
    return loaded.ok;
}

bool TAForm::LoadLanguage(int keyboardNo) {
    switch (keyboardContent_.LoadLanguage(keyboardNo)) {
    case KeyboardContent::LanguageLoaded::NoIndex:
        keyboardContent_.ShowReport();
        close();
        return false;
    case KeyboardContent::LanguageLoaded::Failed:
        return false;
    case KeyboardContent::LanguageLoaded::Kept:
        return true;
    case KeyboardContent::LanguageLoaded::Read:
        break;
    }
    records_.SetTexts(ReadRecordTexts(content_, state_.KeyboardNo));
    ApplyLanguage();
    LektADDownClick(Internal);
    return true;
}

void TAForm::ApplyLanguage() {
    const TrainerState &s = state_;
    // The captions no section holds come from the program's own texts of the course.
    auto say = [](ProgramText key) { return QString::fromStdString(Say(key)); };
    menus_.ApplyTexts(s.MenuTexts, records_.Texts()[RecordText::Title], say(ProgramText::HelpItem));
    menus_.ApplyRecordItems(records_.Texts()[RecordText::ExportRecordItem], records_.Texts()[RecordText::ImportRecordItem]);
    modes_.ApplyCaptions(records_.Texts());

    navigation_.ApplyTexts(s.RadioTexts, s.LessonTexts);
    MerkCheckBox->setText(Q(s.LessonTexts[4]));

    sound_.ApplyTexts(s.SoundParamTexts);

    StartBtn->setText(Q(s.ButtonTexts[1]));
    WeiterBtn->setText(Q(s.ButtonTexts[3]));

    TimeCB->setText(say(ProgramText::Timer));
    ActWinBox->setText(say(ProgramText::Active));
    ActWinBox->setToolTip(say(ProgramText::ActiveHint));
    TestBtn->setText(say(run_->TestRunning() ? ProgramText::TestStop : ProgramText::Test));

    access_.ApplyAccessTexts();
    FitCaptions(this);

    // The text window takes its captions from the same tables (one built later reads them then).
    if (memForm_) {
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(memForm_, &changed);
    }
}

void TAForm::AssignKeys() {
    buttons_.AssignKeys(keyboardContent_.AssignKeys());
    if (keyboardContent_.TakeLayoutChange())
        LektADDownClick(Internal);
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

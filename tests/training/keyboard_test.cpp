// The keyboard selection through the main window, on the shipped content or a copy of it.
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include "shell/controls.h"
#include "shell/mbutton.h"
#include "shell/message_box.h"
#include "temp_dir.h"
#include "training/main_form.h"

namespace zorv {
namespace {

class RefusingLayouts : public KeyboardLayouts {
  public:
    std::string ActiveLayoutName() const override { return "00000409"; }
    bool LoadAndActivate(const std::string &) override { return false; }
};

class KeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetMessageHook([this](const QString &text) { messages.push_back(text.toStdString()); });
        std::filesystem::copy(ZORV_SOURCE_DIR "/data", dir / "data", std::filesystem::copy_options::recursive);
    }
    void TearDown() override { SetMessageHook({}); }

    std::unique_ptr<TAForm> Start(std::unique_ptr<KeyboardLayouts> layouts = {}) {
        auto form = std::make_unique<TAForm>(dir / "config" / "CWK.dat", dir / "data");
        if (layouts)
            form->SetKeyboardLayouts(std::move(layouts));
        form->FormActivate();
        return form;
    }
    static std::vector<TMButton *> VisibleKeys(TAForm &form) {
        std::vector<TMButton *> keys;
        for (TMButton *b : form.KeyButtons)
            if (!b->isHidden())
                keys.push_back(b);
        return keys;
    }

    test::TempDir dir;
    std::vector<std::string> messages;
};

TEST_F(KeyboardTest, StartupSelectsTheRussianKeyboardWithItsTextsAndKeys) {
    auto form = Start();
    EXPECT_TRUE(messages.empty()) << messages.front();
    const TrainerState &s = form->State();
    EXPECT_EQ(s.KeyboardNo, 3);
    EXPECT_TRUE(form->Russish->isChecked());
    EXPECT_EQ(form->Layouts().ActiveLayoutName(), "00000419");
    EXPECT_EQ(s.AlphabetFileName, "Rus.txt");
    // The Russian interface texts are on the controls.
    EXPECT_FALSE(s.ButtonTexts[1].empty());
    EXPECT_EQ(form->StartBtn->text().toStdU32String(), s.ButtonTexts[1]);
    EXPECT_EQ(form->Label15->text().toStdU32String(), s.LessonTexts[2]);
    EXPECT_TRUE(form->MerkCheckBox->isEnabled());
    EXPECT_TRUE(form->MerkCheckBox->isChecked());
    EXPECT_EQ(s.CharOrder.substr(0, 4), U"етан");

    // 49 keys: rows at x = 9, 24, 34, 49 and the sign block at 380, 411, 442.
    auto keys = VisibleKeys(*form);
    ASSERT_EQ(keys.size(), 49u);
    EXPECT_EQ(keys[0]->pos(), QPoint(9, 40));
    EXPECT_EQ(keys[10]->pos(), QPoint(24, 71));
    EXPECT_EQ(keys[21]->pos(), QPoint(34, 102));
    EXPECT_EQ(keys[32]->pos(), QPoint(49, 133));
    EXPECT_EQ(keys[41]->pos(), QPoint(380, 40));
    EXPECT_EQ(keys[43]->pos(), QPoint(442, 40));
    EXPECT_EQ(keys[10]->text(), "й");
    // "@" and "§" show only their pictures.
    EXPECT_TRUE(keys[47]->text().isEmpty());
    EXPECT_TRUE(keys[47]->HasGlyph());
    EXPECT_TRUE(keys[48]->HasGlyph());
    for (TMButton *k : keys)
        EXPECT_TRUE(QRect(QPoint(0, 0), form->KeyPanel->size()).contains(k->geometry()));
    // Every key of the shipped course carries its character and code.
    EXPECT_EQ(keys[10]->Char, U"й");
    EXPECT_EQ(keys[10]->Code, U".---");
    EXPECT_GT(keys[10]->Tag, 0);
}

TEST_F(KeyboardTest, ARefusedLayoutLeavesTheTablesEmptyAndDisablesItsItem) {
    auto form = Start(std::make_unique<RefusingLayouts>());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "This layout is not installed.");
    EXPECT_TRUE(form->Russish->isChecked());
    EXPECT_FALSE(form->Russish->isEnabled());
    EXPECT_TRUE(form->State().Alphabet.empty());
    EXPECT_TRUE(form->State().CharOrder.empty());
    EXPECT_TRUE(VisibleKeys(*form).empty());
}

TEST_F(KeyboardTest, MissingLanguageIndexEndsTheProgramAfterSavingTheSettings) {
    std::filesystem::remove(dir / "data" / "Leng.dat");
    std::filesystem::create_directories(dir / "config");
    dir.write("config/CWK.dat", std::string("\x04\x02\x50\x14\x0c\x06\x01", 7));
    auto form = Start();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "\"Leng.dat\" is not found!");
    EXPECT_TRUE(form->ShutDown());
    EXPECT_EQ(dir.read("config/CWK.dat"), std::string("\x04\x02\x50\x14\x0c\x06\x03", 7));
}

TEST_F(KeyboardTest, MissingLanguageFileKeepsTheBuiltInCaptions) {
    std::filesystem::remove(dir / "data" / "Russian.lng");
    auto form = Start();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "File is not found!");
    EXPECT_EQ(form->StartBtn->text(), "Start");
    EXPECT_FALSE(form->ShutDown());
}

TEST_F(KeyboardTest, KeysOutsideTheCourseHaveNoCharacter) {
    // Without LD.dat the built-in Latin order is used, so the Cyrillic keys teach nothing.
    std::filesystem::remove(dir / "data" / "LD.dat");
    auto form = Start();
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "LD.dat"));
    auto keys = VisibleKeys(*form);
    ASSERT_EQ(keys.size(), 49u);
    EXPECT_EQ(keys[10]->text(), "й");
    EXPECT_EQ(keys[10]->Tag, 0);
    EXPECT_TRUE(keys[10]->Char.empty());
    EXPECT_TRUE(keys[10]->Code.empty());
    EXPECT_EQ(keys[0]->Char, U"1");
    EXPECT_GT(keys[0]->Tag, 0);
}

TEST_F(KeyboardTest, ChoosingAnotherKeyboardFromTheMenu) {
    auto form = Start();
    form->Keyboard1->setEnabled(true);
    form->EnglishClick(form->English);
    EXPECT_EQ(form->State().KeyboardNo, 1);
    EXPECT_TRUE(form->English->isChecked());
    auto keys = VisibleKeys(*form);
    ASSERT_EQ(keys.size(), 44u);
    EXPECT_EQ(keys[0]->pos(), QPoint(24, 40));
    EXPECT_EQ(keys[10]->pos(), QPoint(39, 71));
    EXPECT_EQ(keys[20]->pos(), QPoint(49, 102));
    EXPECT_EQ(keys[29]->pos(), QPoint(64, 133));
    EXPECT_EQ(keys[36]->pos(), QPoint(364, 40));
    EXPECT_EQ(form->State().CharOrder.substr(0, 4), U"tmoe");
    // Another keyboard than the stored one keeps the Russian interface texts and starts at
    // exercise 4 of the all-characters lesson.
    EXPECT_EQ(form->StartBtn->text().toStdU32String(), form->State().ButtonTexts[1]);
    EXPECT_EQ(form->State().ExerciseNo, 4);
    EXPECT_EQ(form->State().LessonNo, form->State().LastLesson + 1);

    // Choosing the keyboard whose layout is active changes nothing but the check mark.
    form->German->setChecked(true);
    form->EnglishClick(form->English);
    EXPECT_TRUE(form->English->isChecked());
    EXPECT_EQ(form->State().KeyboardNo, 1);
}

TEST_F(KeyboardTest, PhysicalKeysGiveTheChosenAlphabet) {
    auto form = Start();
    struct Case {
        quint32 keycode;
        const char *delivered; // what a US system layout delivers
        char32_t expected;
    };
    for (const Case &c : {Case{24, "q", U'й'}, Case{38, "a", U'ф'}, Case{52, "z", U'я'}, Case{10, "1", U'1'},
                          Case{59, ",", U'б'}}) {
        QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, c.keycode, 0, 0, c.delivered);
        EXPECT_EQ(form->ResolveTypedKey(event).character, c.expected) << c.keycode;
    }
    // A character the system already delivers in the chosen alphabet is taken as it is.
    QKeyEvent cyrillic(QEvent::KeyPress, 0, Qt::NoModifier, 24, 0, 0, "ж");
    EXPECT_EQ(form->ResolveTypedKey(cyrillic).character, U'ж');
}

TEST_F(KeyboardTest, AnswerButtonExplainsItselfUnderThePointer) {
    auto form = Start();
    TrainerState &s = form->State();
    TMButton *b = form->AnswerButtons[1];
    b->setEnabled(true);
    b->show();
    b->ShownName = U"a";
    b->Code = U"-.-.";
    b->UseMnemonic = true;
    s.ExerciseNo = 2;
    s.Idle = true;

    b->Mnemonic = U"ай-даа";
    b->CMMouseEnter();
    EXPECT_EQ(form->MerkWLabel->text().toStdU32String(), U"a\n\rай-даа");
    EXPECT_EQ(form->MerkWLabel->font().pointSize(), 16);
    b->CMMouseLeave();
    EXPECT_TRUE(form->MerkWLabel->text().isEmpty());

    b->Mnemonic.clear();
    b->CMMouseEnter();
    EXPECT_EQ(form->MerkWLabel->text().toStdU32String(), U"a\n\rта - ти - та - ти");

    // Exercises 3 and 4: hovering shows nothing, leaving still clears.
    s.ExerciseNo = 3;
    form->MerkWLabel->setText("x");
    b->CMMouseEnter();
    EXPECT_EQ(form->MerkWLabel->text(), "x");
    b->CMMouseLeave();
    EXPECT_TRUE(form->MerkWLabel->text().isEmpty());

    // During a run only the name shows, and a button that is down is never overwritten.
    s.ExerciseNo = 1;
    s.Idle = false;
    b->CMMouseEnter();
    EXPECT_EQ(form->MerkWLabel->text(), "a");
    EXPECT_EQ(form->MerkWLabel->font().pointSize(), b->font().pointSize() - 4);
    b->SetGroupIndex(77); // the presentation's group: the presented button stays down
    b->SetDown(true);
    form->MerkWLabel->setText("presented");
    b->CMMouseEnter();
    b->CMMouseLeave();
    EXPECT_EQ(form->MerkWLabel->text(), "presented");

    // A disabled button never reacts.
    b->SetDown(false);
    b->setEnabled(false);
    b->CMMouseLeave();
    EXPECT_EQ(form->MerkWLabel->text(), "presented");
}

} // namespace
} // namespace zorv

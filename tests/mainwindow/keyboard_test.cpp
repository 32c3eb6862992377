// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard selection through the main window, on the shipped content or a copy of it.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "content/program_texts.h"
#include "content/code_page.h"
#include "shell/controls.h"
#include "shell/mbutton.h"
#include "shell/message_box.h"
#include "temp_dir.h"
#include "mainwindow/main_form.h"

namespace zorv {
namespace {

class RefusingLayouts : public KeyboardLayouts {
  public:
    std::string ActiveLayoutName() const override { return "00000409"; }
    bool LoadAndActivate(const std::string &) override { return false; }
};

// The US layout is "not installed".
class WithoutUsLayout : public KeyboardLayouts {
  public:
    std::string ActiveLayoutName() const override { return active; }
    bool LoadAndActivate(const std::string &id) override {
        if (id == "00000409")
            return false;
        active = id;
        return true;
    }
    std::string active = "00000419";
};

// Pixels of a strong red: the enabled key text.
int RedPixels(const QImage &image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                ++count;
        }
    return count;
}

class KeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetMessageHook([this](const QString &text) { messages.push_back(text.toStdString()); });
        std::filesystem::copy(ZORV_SOURCE_DIR "/data", dir / "data", std::filesystem::copy_options::recursive);
    }
    void TearDown() override { SetMessageHook({}); }

    // A stored position; lesson 14 of the Russian course is the all-characters lesson, reached
    // only by completing the course, so it offers the keyboard menu.
    void Store(int lesson, int exercise) {
        std::filesystem::create_directories(dir / "config");
        dir.write("config/CWK.dat", std::string{static_cast<char>(lesson), static_cast<char>(exercise), 60, 23, 30, 8, 3});
    }

    std::unique_ptr<TAForm> Start(std::unique_ptr<KeyboardLayouts> layouts = {}) {
        // The program's own texts of the course, as the start-up reads them before the window.
        UseProgramTexts(ReadProgramTexts(ContentFolder(dir / "data"), RussianCourse));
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
    EXPECT_TRUE(form->Menus().Russish->isChecked());
    EXPECT_EQ(form->Layouts().ActiveLayoutName(), "00000419");
    EXPECT_EQ(s.AlphabetFileName, "Rus.txt");
    // The Russian interface texts are on the controls.
    EXPECT_FALSE(s.ButtonTexts[1].empty());
    EXPECT_EQ(form->StartBtn->text().toStdU32String(), s.ButtonTexts[1]);
    EXPECT_EQ(form->Navigation().Label15->text().toStdU32String(), s.LessonTexts[2]);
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
    EXPECT_EQ(messages[0], "Эта раскладка клавиатуры не установлена."); // in the course's language
    EXPECT_TRUE(form->Menus().Russish->isChecked());
    EXPECT_FALSE(form->Menus().Russish->isEnabled());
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
    Store(14, 4);
    auto form = Start();
    form->show();
    ASSERT_TRUE(form->Menus().Keyboard1->isEnabled());

    // A click on "International" in the opened menu.
    form->Menus().Keyboard1->popup(form->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Menus().Keyboard1));
    QTest::mouseClick(form->Menus().Keyboard1, Qt::LeftButton, {}, form->Menus().Keyboard1->actionGeometry(form->Menus().English).center());

    EXPECT_EQ(form->State().KeyboardNo, 1);
    EXPECT_TRUE(form->Menus().English->isChecked());
    EXPECT_EQ(form->Layouts().ActiveLayoutName(), "00000409");
    EXPECT_EQ(form->State().AlphabetFileName, "Eng.txt");
    auto keys = VisibleKeys(*form);
    ASSERT_EQ(keys.size(), 44u);
    EXPECT_EQ(keys[0]->pos(), QPoint(24, 40));
    EXPECT_EQ(keys[10]->pos(), QPoint(39, 71));
    EXPECT_EQ(keys[20]->pos(), QPoint(49, 102));
    EXPECT_EQ(keys[29]->pos(), QPoint(64, 133));
    EXPECT_EQ(keys[36]->pos(), QPoint(364, 40));
    EXPECT_EQ(keys[10]->text(), "q");
    EXPECT_EQ(keys[10]->Char, U"q");
    EXPECT_EQ(form->State().CharOrder.substr(0, 4), U"tmoe");
    // Another keyboard than the stored one keeps the Russian interface texts and starts at
    // exercise 4 of the all-characters lesson.
    EXPECT_EQ(form->StartBtn->text().toStdU32String(), form->State().ButtonTexts[1]);
    EXPECT_EQ(form->State().ExerciseNo, 4);
    EXPECT_EQ(form->State().LessonNo, form->State().LastLesson + 1);

    // Back to "Russian": the stored keyboard's course, at its highest lesson.
    form->Menus().Russish->trigger();
    EXPECT_EQ(form->State().KeyboardNo, 3);
    EXPECT_EQ(form->State().CharOrder.substr(0, 4), U"етан");
    EXPECT_EQ(VisibleKeys(*form).size(), 49u);
    EXPECT_EQ(form->State().LessonNo, form->State().MaxLesson);

    // Choosing the keyboard whose layout is active changes nothing but the check mark.
    form->Layouts().LoadAndActivate("00000409");
    form->Menus().English->trigger();
    EXPECT_TRUE(form->Menus().English->isChecked());
    EXPECT_EQ(form->State().KeyboardNo, 3);
    EXPECT_EQ(VisibleKeys(*form).size(), 49u);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(KeyboardTest, AKeyboardWhoseLayoutIsRefusedFromTheMenuKeepsTheOneInUse) {
    Store(14, 4);
    auto form = Start(std::make_unique<WithoutUsLayout>());
    ASSERT_TRUE(messages.empty());
    form->Menus().English->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Эта раскладка клавиатуры не установлена.");
    EXPECT_TRUE(form->Menus().Russish->isChecked());
    EXPECT_FALSE(form->Menus().English->isEnabled());
    EXPECT_EQ(form->State().KeyboardNo, 3);
    EXPECT_EQ(form->State().CharOrder.substr(0, 4), U"етан");
    EXPECT_EQ(VisibleKeys(*form).size(), 49u);

    // An installed one still goes through.
    form->Menus().German->trigger();
    EXPECT_EQ(form->State().KeyboardNo, 2);
    EXPECT_EQ(VisibleKeys(*form).size(), 47u);
}

TEST_F(KeyboardTest, KeysOutsideTheLessonAreGreyedAndTheLessonKeysRed) {
    Store(5, 4);
    auto form = Start();
    form->show();
    int enabled = 0, disabled = 0;
    for (TMButton *key : VisibleKeys(*form)) {
        if (key->text().isEmpty())
            continue; // the pictures of <ka> and <sk> grey out by themselves
        const QImage image = key->grab().toImage();
        const std::string name = key->text().toStdString();
        if (key->isEnabled()) {
            ++enabled;
            EXPECT_GT(RedPixels(image), 10) << name;
        } else {
            ++disabled;
            EXPECT_EQ(RedPixels(image), 0) << name;
            EXPECT_EQ(key->palette().color(QPalette::Disabled, QPalette::ButtonText),
                      QApplication::palette(key).color(QPalette::Disabled, QPalette::ButtonText))
                << name;
        }
    }
    EXPECT_GE(enabled, 16); // lesson 5 holds the first 20 letters
    EXPECT_GT(disabled, 10);
}

// The lines of a file of the content copy, decoded, and written back in the same code page.
std::vector<Text> ContentLines(const test::TempDir &dir, const std::string &name, CodePage page) {
    return DecodeLines(SplitLines(dir.read("data/" + name)), page);
}
void WriteContentLines(const test::TempDir &dir, const std::string &name, const std::vector<Text> &lines,
                       CodePage page) {
    std::string bytes;
    for (const Text &line : lines)
        bytes += Encode(line, page).value() + "\r\n";
    dir.write("data/" + name, bytes);
}

TEST_F(KeyboardTest, DamagedCourseFilesAreToldInOneMessageNamingFileAndLine) {
    const CodePage cyrillic = CodePage::Windows1251;
    auto language = ContentLines(dir, "Russian.lng", cyrillic);
    ASSERT_EQ(language[40], U"<Messages>");
    language.resize(44); // three texts of "<Messages>" are gone
    WriteContentLines(dir, "Russian.lng", language, cyrillic);
    auto alphabet = ContentLines(dir, "Rus.txt", cyrillic);
    ASSERT_EQ(alphabet.size(), 32u);
    alphabet[1] = U"б-x..";
    alphabet[31] = U"а.-.-"; // "я" is given up for a second "а"
    WriteContentLines(dir, "Rus.txt", alphabet, cyrillic);
    auto words = ContentLines(dir, "RusMerkW.txt", cyrillic);
    words[0] = U"ай-\x01даа";
    WriteContentLines(dir, "RusMerkW.txt", words, cyrillic);

    auto form = Start();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "Russian.lng, line 41: the section \"<Messages>\" is cut short by the end of the file; 3 of its "
              "texts stay empty.\n"
              "Rus.txt, line 2: the code of \"б\", \"-x..\", holds characters other than \".\" and \"-\"; they are "
              "not sounded.\n"
              "Rus.txt, line 32: \"а\" is given a second time (first on line 1); this line is never used.\n"
              "LD.dat, line 3 names \"я\", which Rus.txt lacks: left out of the course.\n"
              "RusMerkW.txt, line 1: control characters in the word are dropped.");
    // The course is built from what the files say.
    const TrainerState &s = form->State();
    EXPECT_EQ(s.CharOrder.find(U'я'), Text::npos);
    EXPECT_EQ(s.CharOrder.substr(0, 4), U"етан");
    EXPECT_EQ(s.MorseCodes[2], U"-x..");
    EXPECT_EQ(s.MnemonicWords[1], U"ай-даа");
    EXPECT_TRUE(s.MessageTexts[4].empty());
    EXPECT_FALSE(s.MessageTexts[3].empty());
    EXPECT_EQ(VisibleKeys(*form).size(), 49u);
}

TEST_F(KeyboardTest, AnOrderFileThatCannotBeCreatedIsToldAndTheBuiltInCourseUsed) {
    // A link to a folder that does not exist: LD.dat is missing, and writing it fails.
    std::filesystem::remove(dir / "data" / "LD.dat");
    std::filesystem::create_symlink("no-such-folder/LD.dat", dir / "data" / "LD.dat");
    auto form = Start();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "LD.dat отсутствует и не может быть создан (Нет такого файла или каталога); "
                           "используется встроенный латинский порядок курса с eng.txt.");
    EXPECT_EQ(form->State().CharOrder.substr(0, 4), U"tmoe");
    EXPECT_EQ(form->State().AlphabetFileName, "eng.txt");
}

TEST_F(KeyboardTest, AnUnreadableAlphabetEndsTheSelectionAndKeepsTheKeyboardInUse) {
    Store(14, 4);
    std::filesystem::remove(dir / "data" / "Deu.txt");
    std::filesystem::create_directory(dir / "data" / "Deu.txt");
    if (ContentFolder(dir / "data").ReadLines("Deu.txt").status != ReadStatus::Failed)
        GTEST_SKIP() << "this content folder counts a folder in place of a file as missing";
    auto form = Start();
    ASSERT_TRUE(messages.empty());
    const Text order = form->State().CharOrder;

    form->Menus().German->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Не удаётся прочитать Deu.txt: ", 0), 0u) << messages[0];
    const TrainerState &s = form->State();
    EXPECT_EQ(s.KeyboardNo, 3);
    EXPECT_TRUE(form->Menus().Russish->isChecked());
    EXPECT_TRUE(form->Menus().German->isEnabled());
    EXPECT_EQ(form->Layouts().ActiveLayoutName(), "00000419");
    EXPECT_EQ(s.CharOrder, order);
    EXPECT_EQ(s.AlphabetFileName, "Rus.txt");
    auto keys = VisibleKeys(*form);
    ASSERT_EQ(keys.size(), 49u);
    EXPECT_EQ(keys[10]->text(), "й");
    EXPECT_EQ(keys[10]->Char, U"й");
}

TEST_F(KeyboardTest, AnUnreadableLanguageIndexIsReportedAndTheProgramGoesOn) {
    std::filesystem::remove(dir / "data" / "Leng.dat");
    std::filesystem::create_directory(dir / "data" / "Leng.dat");
    if (ContentFolder(dir / "data").ReadLines("Leng.dat").status != ReadStatus::Failed)
        GTEST_SKIP() << "this content folder counts a folder in place of a file as missing";
    auto form = Start();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Leng.dat could not be read: ", 0), 0u) << messages[0];
    EXPECT_FALSE(form->ShutDown());
    EXPECT_TRUE(form->Menus().Russish->isChecked());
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
    form->show();
    TrainerState &s = form->State();
    TMButton *b = form->AnswerButtons[1];
    b->setEnabled(true);
    b->show();
    b->ShownName = U"a";
    b->Code = U"-.-.";
    b->UseMnemonic = true;
    s.ExerciseNo = 2;
    ASSERT_TRUE(form->Run().Idle());
    auto hover = [&] {
        QTest::mouseMove(form->StartBtn);
        QTest::mouseMove(b);
    };
    auto away = [&] { QTest::mouseMove(form->StartBtn); };

    b->Mnemonic = U"ай-даа";
    hover();
    EXPECT_EQ(form->MerkWLabel->text().toStdU32String(), U"a\n\rай-даа");
    EXPECT_EQ(form->MerkWLabel->font().pointSize(), 16);
    away();
    EXPECT_TRUE(form->MerkWLabel->text().isEmpty());

    // Without a word, the syllables: a separator after every position but the last of the
    // code, the whole cut to 30 characters.
    struct Case {
        const char32_t *code, *syllables;
    };
    b->Mnemonic.clear();
    for (const Case &c : {Case{U"-.-.", U"та - ти - та - ти"}, Case{U"...-.-", U"ти - ти - ти - та - ти - та"},
                          Case{U"...-..-", U"ти - ти - ти - та - ти - ти - "},
                          Case{U"..........", U"ти - ти - ти - ти - ти - ти - "},
                          Case{U".-x", U"ти - та - "}}) {
        b->Code = c.code;
        hover();
        EXPECT_EQ(form->MerkWLabel->text().toStdU32String(), Text(U"a\n\r") + c.syllables)
            << Utf8Encode(c.code);
    }

    // Exercises 3 and 4: hovering shows nothing, leaving still clears.
    s.ExerciseNo = 3;
    away();
    form->MerkWLabel->setText("x");
    hover();
    EXPECT_EQ(form->MerkWLabel->text(), "x");
    away();
    EXPECT_TRUE(form->MerkWLabel->text().isEmpty());

    // During a run only the name shows, and a button that is down is never overwritten.
    s.ExerciseNo = 1;
    TMButton::SetHoverContext([&s] { return HoverFacts{s.ExerciseNo, false, false}; }, form->MerkWLabel);
    hover();
    EXPECT_EQ(form->MerkWLabel->text(), "a");
    EXPECT_EQ(form->MerkWLabel->font().pointSize(), b->font().pointSize() - 4);
    away();
    b->SetGroupIndex(77); // the presentation's group: the presented button stays down
    b->SetDown(true);
    form->MerkWLabel->setText("presented");
    hover();
    away();
    EXPECT_EQ(form->MerkWLabel->text(), "presented");

    // A disabled button never reacts.
    b->SetDown(false);
    b->setEnabled(false);
    hover();
    away();
    EXPECT_EQ(form->MerkWLabel->text(), "presented");
}

// Qt's warnings while a test runs, so a refused font size shows.
std::vector<std::string> *warnings = nullptr;
void CollectWarnings(QtMsgType type, const QMessageLogContext &, const QString &text) {
    if (warnings && type != QtDebugMsg && type != QtInfoMsg)
        warnings->push_back(text.toStdString());
}

TEST_F(KeyboardTest, KeyButtonUnderThePointerShowsItsNameFourPixelsSmaller) {
    Store(1, 2);
    auto form = Start();
    form->show();
    TMButton *key = nullptr;
    for (TMButton *k : VisibleKeys(*form))
        if (k->isEnabled() && !k->text().isEmpty())
            key = k;
    ASSERT_NE(key, nullptr);
    ASSERT_GT(key->font().pixelSize(), 0); // the key font is given in pixels
    ASSERT_EQ(form->State().ExerciseNo, 2);
    // In exercises 1 and 2 the answer panel lies over the keys; the pointer reaches them past it.
    form->R1Panel->hide();

    std::vector<std::string> seen;
    warnings = &seen;
    QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
    QTest::mouseMove(form->StartBtn);
    QTest::mouseMove(key);
    qInstallMessageHandler(previous);
    warnings = nullptr;

    EXPECT_TRUE(seen.empty()) << seen.front();
    EXPECT_EQ(form->MerkWLabel->font().pixelSize(), key->font().pixelSize() - 4);
}

} // namespace
} // namespace zorv

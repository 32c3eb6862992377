// SPDX-License-Identifier: GPL-3.0-or-later
// Course navigation through the main window: the spin buttons, "Weiter", the character-set and
// mode radio buttons, the group count, the answer buttons and the mode icons, driven by clicks on
// the real controls over the shipped content.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "content/alphabet.h"
#include "content/course_order.h"
#include "content/mnemonic_words.h"
#include "shell/controls.h"
#include "shell/qt_text.h"
#include "app/gr_form.h"
#include "shell/mbutton.h"
#include "shell/message_box.h"
#include "temp_dir.h"
#include "mainwindow/main_form.h"

namespace zorv {
namespace {

const std::filesystem::path ContentDir = ZORV_BINARY_DIR "/data";
const Text BuiltInOrder = U"tmoeishagfpdlwbzqjyunxkrvc1234567890.,?/+=@\u00A7";

std::string Record(int lesson, int exercise) {
    std::string s;
    for (int v : {lesson, exercise, 60, 23, 30, 8, 3})
        s.push_back(static_cast<char>(v));
    return s;
}

const auto Q = ToQString;

// Closes whatever modal window opens while it lives, and counts them.
class ModalCloser {
  public:
    ModalCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                shown.push_back(w->objectName().toStdString());
                w->close();
            }
        });
        timer_.start(5);
    }
    std::vector<std::string> shown;

  private:
    QTimer timer_;
};

class NavigationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetMessageHook([this](const QString &text) { messages.push_back(text.toStdString()); });
    }
    void TearDown() override {
        if (form)
            form->hide();
        form.reset();
        SetMessageHook({});
    }

    // Starts the window on the stored position; the Russian course is what every start selects.
    TAForm &Start(int lesson = 1, int exercise = 1, const std::filesystem::path &content = ContentDir) {
        std::filesystem::create_directories(dir / "config");
        dir.write("config/CWK.dat", Record(lesson, exercise));
        form = std::make_unique<TAForm>(dir / "config" / "CWK.dat", content);
        form->SetSecondaryWindows(nullptr, nullptr, &grForm);
        form->FormActivate();
        form->show();
        EnsureAnswerButtons();
        courseAtStart = Pos(U'1', S().CharOrder) > 0;
        if (!courseAtStart)
            UseCourse(3, "Rus.txt");
        return *form;
    }

    // The course of keyboard k from the content folder, then the stored position rebuilt.
    void UseCourse(int keyboard, const std::string &alphabetFile) {
        ContentFolder folder(ContentDir);
        CourseOrderLoad load = LoadCourseOrder(folder, keyboard, alphabetFile, {});
        ASSERT_TRUE(load.ok()) << load.error;
        TrainerState &s = S();
        s.Alphabet = load.tables.Alphabet;
        s.MorseCodes = load.tables.MorseCodes;
        s.CourseOrder = load.CourseOrder;
        s.CharOrder = s.CourseOrder;
        s.MnemonicWords = LoadMnemonicWords(folder, keyboard, {}).words;
        form->LektADDownClick(Internal);
    }

    // The built-in teaching order over the English alphabet.
    void UseBuiltInOrder() {
        AlphabetRead eng = LoadAlphabet(ContentFolder(ContentDir), "Eng.txt", CodePage::Windows1252);
        ASSERT_TRUE(eng.ok());
        TrainerState &s = S();
        s.Alphabet = eng.tables.Alphabet;
        s.MorseCodes = eng.tables.MorseCodes;
        s.CourseOrder = BuiltInOrder;
        s.CharOrder = BuiltInOrder;
        form->LektADDownClick(Internal);
    }

    // The window creates its answer buttons at start-up; until it does, the test puts them there.
    void EnsureAnswerButtons() {
        for (int i = 1; i <= 5; ++i)
            if (!form->AnswerButtons[i]) {
                auto *b = new TMButton(form->R1Panel);
                b->setGeometry(0, 96, 70, 65);
                b->hide();
                form->AnswerButtons[i] = b;
            }
    }

    // Puts the course position where a session might have left it and rebuilds as the start does.
    void Place(int lesson, int exercise, int maxLesson, int maxExercise) {
        TrainerState &s = S();
        s.LessonNo = static_cast<uint8_t>(lesson);
        s.ExerciseNo = static_cast<uint8_t>(exercise);
        s.MaxLesson = static_cast<uint8_t>(maxLesson);
        s.MaxExercise = static_cast<uint8_t>(maxExercise);
        form->LektADDownClick(Internal);
        form->EnableCharSets();
    }

    TrainerState &S() { return form->State(); }
    RunState &Rs() { return form->Run().State(); }

    void Click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    void Radio(QRadioButton *r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2)); }
    void Weiter() {
        form->WeiterBtn->setEnabled(true);
        Click(form->WeiterBtn);
    }

    // Lesson and exercise in the state and on the labels.
    void ExpectAt(int lesson, int exercise, const std::string &where = {}) {
        EXPECT_EQ(S().LessonNo, lesson) << where;
        EXPECT_EQ(S().ExerciseNo, exercise) << where;
        EXPECT_EQ(form->Navigation().LektLabel->text(), QString::number(lesson)) << where;
        EXPECT_EQ(form->Navigation().UebLabel->text(), QString::number(exercise)) << where;
        EXPECT_EQ(form->R1Panel->isVisible(), exercise <= 2) << where;
    }

    // The answer buttons show NewChars, centred on the answer page.
    void ExpectAnswerButtons(const Text &newChars, const std::string &where = {}) {
        const int n = static_cast<int>(newChars.size());
        const int left = form->R1Panel->width() / 2 - n * 70 / 2 - (n - 1) * 4 / 2;
        for (int i = 1; i <= 5; ++i) {
            TMButton *b = form->AnswerButtons[i];
            if (i > n) {
                EXPECT_TRUE(b->isHidden() && !b->isEnabled()) << where << " button " << i;
                continue;
            }
            EXPECT_FALSE(b->isHidden()) << where << " button " << i;
            EXPECT_TRUE(b->isEnabled()) << where << " button " << i;
            EXPECT_EQ(b->x(), left + 74 * (i - 1)) << where << " button " << i;
            EXPECT_EQ(b->Char, newChars.substr(i - 1, 1)) << where << " button " << i;
        }
    }

    test::TempDir dir;
    TGrForm grForm;
    std::unique_ptr<TAForm> form;
    std::vector<std::string> messages;
    bool courseAtStart = false; // the start-up loaded the course itself
};

TEST_F(NavigationTest, BuiltInOrderCutsSevenLetterLessonsAndEndsWithTheAllCharactersLesson) {
    Start();
    UseBuiltInOrder();
    EXPECT_EQ(S().LastLetterLesson, 7);
    EXPECT_EQ(S().LastDigitLesson, 9);
    EXPECT_EQ(S().LastLesson, 12);

    struct Case {
        int lesson;
        Text lessonChars;
        Text newChars;
    };
    for (const Case &c :
         {Case{1, U"tmoe", U"tmoe"}, Case{5, U"tmoeishagfpdlwbzqjyu", U"qjyu"},
          Case{6, U"tmoeishagfpdlwbzqjyunxk", U"nxk"}, Case{7, U"tmoeishagfpdlwbzqjyunxkrvc", U"rvc"},
          Case{8, U"12345", U"12345"}, Case{9, U"1234567890", U"67890"}, Case{10, U".,?", U".,?"},
          Case{11, U".,?/+=", U"/+="}}) {
        const std::string where = "lesson " + std::to_string(c.lesson);
        Place(c.lesson, 2, 13, 4);
        ExpectAt(c.lesson, 2, where);
        EXPECT_EQ(S().LessonChars, c.lessonChars) << where;
        EXPECT_EQ(S().NewChars, c.newChars) << where;
        ExpectAnswerButtons(c.newChars, where);
        for (int i = 1; i <= static_cast<int>(c.newChars.size()); ++i)
            EXPECT_EQ(form->AnswerButtons[i]->text(), Q(c.newChars.substr(i - 1, 1))) << where;
    }

    // Lesson 12 has no groups; lesson 13 is all of the order and has nothing but groups.
    Place(12, 4, 13, 4);
    ExpectAt(12, 3);
    EXPECT_EQ(S().NewChars, U"@\u00A7");
    Place(13, 1, 13, 4);
    ExpectAt(13, 4);
    EXPECT_EQ(S().LessonChars, BuiltInOrder);
    EXPECT_TRUE(form->Navigation().AllRB->isChecked());
    EXPECT_TRUE(form->Navigation().AllRB->isEnabled());
}

TEST_F(NavigationTest, AnswerButtonsCarryTheCharacterTheirCodeAndMnemonic) {
    Start();
    Place(2, 1, 2, 1);
    ASSERT_EQ(S().NewChars, U"имос");
    ExpectAnswerButtons(U"имос");
    TMButton *m = form->AnswerButtons[2];
    EXPECT_EQ(m->text(), "м");
    EXPECT_EQ(m->ShownName, U"м");
    EXPECT_EQ(m->Code, U"--");
    EXPECT_FALSE(m->Mnemonic.empty());
    EXPECT_EQ(m->Mnemonic, S().MnemonicWords[Pos(U'м', S().Alphabet)]);
    EXPECT_TRUE(m->UseMnemonic); // the Russian keyboard is the stored one
    EXPECT_FALSE(m->HasGlyph());
    // A plain button: it does not stay down.
    EXPECT_EQ(m->GroupIndex(), 0);
    EXPECT_FALSE(m->isCheckable());
    EXPECT_FALSE(m->Down());
    // The keyboard's font, 20 points larger: 23 pixels are 17 points, so 37.
    EXPECT_EQ(m->font().pointSize(), 37);
    EXPECT_EQ(m->font().family(), form->KeyPanel->font().family());
    EXPECT_EQ(m->palette().color(QPalette::ButtonText), QColor(Qt::red));

    // Another keyboard than the stored one: the mnemonic words are not its own.
    S().KeyboardNo = 1;
    Click(form->Navigation().UebAD->DownButton());
    EXPECT_FALSE(m->UseMnemonic);
    S().KeyboardNo = 3;

    // The procedure signs show their pictures and their names.
    Place(13, 1, 13, 1);
    ASSERT_EQ(S().NewChars, U"@\u00A7");
    ExpectAnswerButtons(U"@\u00A7");
    TMButton *ka = form->AnswerButtons[1];
    TMButton *sk = form->AnswerButtons[2];
    EXPECT_TRUE(ka->HasGlyph());
    EXPECT_TRUE(ka->text().isEmpty());
    EXPECT_EQ(ka->ShownName, U"<ka>");
    EXPECT_EQ(ka->Code, U"-.-.-");
    EXPECT_EQ(sk->ShownName, U"<sk>");
    EXPECT_EQ(sk->Code, U"...-.-");
    EXPECT_TRUE(sk->HasGlyph());

    // Back to a letter: the picture goes.
    Place(2, 1, 13, 1);
    EXPECT_FALSE(form->AnswerButtons[1]->HasGlyph());
    EXPECT_EQ(form->AnswerButtons[1]->ShownName, S().NewChars.substr(0, 1));
    EXPECT_TRUE(messages.empty());
}

TEST_F(NavigationTest, AMissingSignPictureIsReportedAndEndsTheBuildAtThatButton) {
    // A content folder with the course but without the pictures of the procedure signs.
    for (const char *name : {"Rus.txt", "LD.dat", "RusMerkW.txt", "Leng.dat", "Russian.lng"})
        std::filesystem::copy_file(ContentDir / name, dir / name);
    Start(1, 1, dir.path());
    Place(12, 1, 13, 1);
    ASSERT_EQ(S().NewChars, U"/+=");
    messages.clear();
    S().LabelTexts[1] = U"Presentation";
    Click(form->Navigation().LektAD->UpButton());
    ExpectAt(13, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("ka2.bmp"), std::string::npos) << messages[0];
    // The build ends at button 1: button 2 keeps the last lesson's character, the title stays.
    EXPECT_EQ(form->AnswerButtons[2]->Char, U"+");
    EXPECT_NE(form->Label1->text(), "Presentation");
}

TEST_F(NavigationTest, ExerciseSpinSkipsTheMissingLessonDrill) {
    Start();
    // Lesson 1 has no exercise 3: up from 2 goes to 4, down from 4 goes to 2.
    Place(1, 2, 1, 4);
    Click(form->Navigation().UebAD->UpButton());
    ExpectAt(1, 4);
    Click(form->Navigation().UebAD->UpButton());
    ExpectAt(1, 4);
    Click(form->Navigation().UebAD->DownButton());
    ExpectAt(1, 2);
    Click(form->Navigation().UebAD->DownButton());
    ExpectAt(1, 1);
    Click(form->Navigation().UebAD->DownButton());
    ExpectAt(1, 1);

    // Not above the newest exercise of the newest lesson.
    Place(1, 2, 1, 2);
    Click(form->Navigation().UebAD->UpButton());
    ExpectAt(1, 2);

    // The same in the first digit and the first sign lesson (9 and 11 of the Russian course).
    for (int lesson : {9, 11}) {
        const std::string where = "lesson " + std::to_string(lesson);
        Place(lesson, 2, 14, 4);
        Click(form->Navigation().UebAD->UpButton());
        ExpectAt(lesson, 4, where);
        Click(form->Navigation().UebAD->DownButton());
        ExpectAt(lesson, 2, where);
    }

    // The last sign lesson stops at exercise 3; the all-characters lesson has only exercise 4.
    Place(13, 2, 14, 4);
    Click(form->Navigation().UebAD->UpButton());
    ExpectAt(13, 3);
    Click(form->Navigation().UebAD->UpButton());
    ExpectAt(13, 3);
    Place(14, 4, 14, 4);
    Click(form->Navigation().UebAD->DownButton());
    ExpectAt(14, 4);
}

TEST_F(NavigationTest, LessonSpinStaysWithinOneAndTheNewestLesson) {
    Start();
    Place(3, 2, 3, 2);
    // Up at the newest lesson moves nothing but builds the lesson again.
    S().LessonChars = U"x";
    Click(form->Navigation().LektAD->UpButton());
    ExpectAt(3, 2);
    EXPECT_EQ(S().LessonChars, U"етанимосрвлк");

    for (int expected : {2, 1, 1}) {
        Click(form->Navigation().LektAD->DownButton());
        ExpectAt(expected, 2);
    }
    // Up again: at the newest lesson the exercise is held to the newest exercise.
    Place(2, 4, 3, 2);
    Click(form->Navigation().LektAD->UpButton());
    ExpectAt(3, 2);

    // A step by the user takes "Weiter" away.
    form->WeiterBtn->setEnabled(true);
    Click(form->Navigation().LektAD->DownButton());
    EXPECT_FALSE(form->WeiterBtn->isEnabled());
    form->WeiterBtn->setEnabled(true);
    Click(form->Navigation().UebAD->DownButton());
    EXPECT_FALSE(form->WeiterBtn->isEnabled());
}

TEST_F(NavigationTest, SteppingDownBetweenLessonKindsFollowsTheCharacterSets) {
    Start();
    // From the first sign lesson into the last digit lesson: its groups, through "Ziffern".
    Place(11, 2, 12, 4);
    EXPECT_TRUE(form->Navigation().ZeichRB->isChecked());
    Click(form->Navigation().LektAD->DownButton());
    ExpectAt(10, 4);
    EXPECT_TRUE(form->Navigation().ZiffRB->isChecked());

    // From the first digit lesson into the last letter lesson: the exercise stays.
    Place(9, 2, 12, 4);
    Click(form->Navigation().LektAD->DownButton());
    ExpectAt(8, 2);
    EXPECT_TRUE(form->Navigation().BRB->isChecked());
    EXPECT_EQ(S().NewChars, U"щэф");
}

TEST_F(NavigationTest, CharacterSetButtonsMoveToTheirLessons) {
    Start();
    // Only the sets reached are offered (a start-up without its course offers them all).
    Place(3, 2, 5, 4);
    if (courseAtStart) {
        EXPECT_FALSE(form->Navigation().ZiffRB->isEnabled());
        EXPECT_FALSE(form->Navigation().AllRB->isEnabled());
        Radio(form->Navigation().ZiffRB);
        ExpectAt(3, 2);
    }

    // "Ziffern" while the newest lesson is the last digit lesson: its groups, which then count
    // as reached.
    Place(3, 2, 10, 2);
    ASSERT_TRUE(form->Navigation().ZiffRB->isEnabled());
    Radio(form->Navigation().ZiffRB);
    ExpectAt(10, 4);
    EXPECT_EQ(S().MaxExercise, 4);
    EXPECT_TRUE(form->Navigation().ZiffRB->isChecked());
    // Back to the letters: the last letter lesson's groups.
    Radio(form->Navigation().BRB);
    ExpectAt(8, 4);
    EXPECT_TRUE(form->Navigation().BRB->isChecked());
    // Checking the checked button again runs nothing.
    Click(form->Navigation().UebAD->DownButton());
    form->Navigation().BRB->setChecked(true);
    ExpectAt(8, 3);

    // "Ziffern" while the newest lesson is the first digit lesson: the newest position.
    Place(3, 2, 9, 2);
    Radio(form->Navigation().ZiffRB);
    ExpectAt(9, 2);

    // "Zeichen" at the newest sign lesson goes to its newest exercise, after the course to the
    // lesson drill of the last sign lesson.
    Place(3, 2, 12, 3);
    Radio(form->Navigation().ZeichRB);
    ExpectAt(12, 3);
    Place(3, 2, 14, 4);
    Radio(form->Navigation().BRB);
    ExpectAt(3, 2);
    Radio(form->Navigation().ZeichRB);
    ExpectAt(13, 3);

    // "Alle" returns to the newest position.
    Place(3, 2, 14, 4);
    ASSERT_TRUE(form->Navigation().AllRB->isEnabled());
    Radio(form->Navigation().AllRB);
    ExpectAt(14, 4);
    EXPECT_TRUE(form->Navigation().AllRB->isChecked());
    EXPECT_EQ(S().LessonChars, S().CharOrder);
    EXPECT_EQ(S().NewChars, U"@\u00A7");
}

TEST_F(NavigationTest, GroupCountRunsFromFiveToEndless) {
    Start();
    EXPECT_EQ(form->Navigation().GroupLabel->text(), "10");
    for (int i = 10; i < 50; ++i)
        Click(form->Navigation().GroupAD->UpButton());
    EXPECT_EQ(form->Navigation().GroupLabel->text(), "50");
    Click(form->Navigation().GroupAD->UpButton());
    EXPECT_EQ(form->Navigation().GroupLabel->text(), "==");
    EXPECT_EQ(S().GroupCount, 51);
    Click(form->Navigation().GroupAD->UpButton());
    EXPECT_EQ(S().GroupCount, 51);
    Click(form->Navigation().GroupAD->DownButton());
    EXPECT_EQ(form->Navigation().GroupLabel->text(), "50");
    for (int i = 50; i > 4; --i)
        Click(form->Navigation().GroupAD->DownButton());
    EXPECT_EQ(form->Navigation().GroupLabel->text(), "5");
    EXPECT_EQ(S().GroupCount, 5);
}

TEST_F(NavigationTest, WeiterOpensTheGroupsOfTheNewestLessonAsAFirstPass) {
    Start();
    struct Case {
        int lesson, exercise; // the newest position, where the run ended
        int toLesson, toExercise;
        int maxExercise; // the newest exercise afterwards
        bool firstPass;
    };
    for (const Case &c : {Case{3, 3, 3, 4, 4, true}, Case{1, 2, 1, 4, 4, true}, Case{9, 2, 9, 4, 3, true},
                          Case{11, 2, 11, 4, 3, true}, Case{3, 2, 3, 3, 3, false}, Case{3, 4, 4, 1, 1, false},
                          Case{8, 4, 9, 1, 1, false}, Case{10, 4, 11, 1, 1, false}}) {
        const std::string where = std::to_string(c.lesson) + "/" + std::to_string(c.exercise);
        Place(c.lesson, c.exercise, c.lesson, c.exercise);
        ASSERT_EQ(S().LessonNo, c.lesson) << where;
        ASSERT_EQ(S().ExerciseNo, c.exercise) << where;
        S().FirstPass = false;
        Weiter();
        ExpectAt(c.toLesson, c.toExercise, where);
        EXPECT_EQ(S().MaxLesson, c.toLesson) << where;
        EXPECT_EQ(S().MaxExercise, c.maxExercise) << where;
        EXPECT_EQ(S().FirstPass, c.firstPass) << where;
        EXPECT_FALSE(form->WeiterBtn->isEnabled()) << where;
    }

    // Marks end with "Weiter".
    Place(5, 4, 5, 4);
    form->Modes().Button(SendMode::Only)->setChecked(true);
    Rs().MarkedChars[2] = true;
    Weiter();
    EXPECT_TRUE(form->Modes().Button(SendMode::Normal)->isChecked());
    EXPECT_FALSE(form->Modes().Button(SendMode::Only)->isChecked());
    EXPECT_FALSE(Rs().MarkedChars[2]);
}

TEST_F(NavigationTest, WeiterAfterTheLastSignLessonCongratulatesOnce) {
    Start();
    Place(13, 3, 13, 3);
    ExpectAt(13, 3);
    EXPECT_FALSE(form->Navigation().AllRB->isEnabled());
    ModalCloser closer;
    S().FirstPass = false;
    Weiter();
    EXPECT_EQ(closer.shown, std::vector<std::string>{"GrForm"});
    ExpectAt(14, 4);
    EXPECT_EQ(S().MaxLesson, 14);
    EXPECT_EQ(S().MaxExercise, 4);
    EXPECT_FALSE(S().FirstPass);
    EXPECT_TRUE(form->Navigation().AllRB->isEnabled());
    EXPECT_TRUE(form->Navigation().AllRB->isChecked());

    // "Weiter" in the all-characters lesson stays there, without a second congratulation.
    Weiter();
    ExpectAt(14, 4);
    EXPECT_EQ(closer.shown.size(), 1u);
}

TEST_F(NavigationTest, WeiterWalksTheWholeRussianCourse) {
    Start();
    ASSERT_EQ(S().LastLetterLesson, 8);
    ASSERT_EQ(S().LastDigitLesson, 10);
    ASSERT_EQ(S().LastLesson, 13);
    ExpectAt(1, 1);
    ExpectAnswerButtons(U"етан");

    // Lessons 1, 9 and 11 start a kind and have no lesson drill; 13 has no groups.
    std::vector<std::pair<int, int>> walk;
    for (int lesson = 1; lesson <= 13; ++lesson)
        for (int exercise = 1; exercise <= 4; ++exercise) {
            const bool firstOfKind = lesson == 1 || lesson == 9 || lesson == 11;
            if ((exercise == 3 && firstOfKind) || (exercise == 4 && lesson == 13))
                continue;
            walk.emplace_back(lesson, exercise);
        }
    walk.emplace_back(14, 4);

    ModalCloser closer;
    for (std::size_t step = 1; step < walk.size(); ++step) {
        const auto [lesson, exercise] = walk[step];
        const std::string where =
            "step " + std::to_string(step) + ": " + std::to_string(lesson) + "/" + std::to_string(exercise);
        S().FirstPass = false;
        Weiter();
        ExpectAt(lesson, exercise, where);
        EXPECT_EQ(S().MaxLesson, lesson) << where;
        EXPECT_EQ(S().FirstPass, exercise == 4 && lesson < 13) << where;
        EXPECT_EQ(closer.shown.size(), lesson == 14 ? 1u : 0u) << where;

        QRadioButton *set = lesson <= 8    ? form->Navigation().BRB
                            : lesson <= 10 ? form->Navigation().ZiffRB
                            : lesson <= 13 ? form->Navigation().ZeichRB
                                           : form->Navigation().AllRB;
        EXPECT_TRUE(set->isChecked()) << where;
        EXPECT_TRUE(set->isEnabled()) << where;
        if (exercise <= 2)
            ExpectAnswerButtons(S().NewChars, where);
        // The keys of the lesson, and only they, can be played.
        for (TMButton *key : form->KeyButtons) {
            if (key && !key->Char.empty()) {
                EXPECT_EQ(key->isEnabled(), S().LessonChars.find(key->Char[0]) != Text::npos)
                    << where << " key " << Q(key->Char).toStdString();
            }
        }
    }
    EXPECT_EQ(S().LessonChars, S().CharOrder);
    EXPECT_TRUE(messages.empty());
}

TEST_F(NavigationTest, ADamagedStoredLessonBecomesTheAllCharactersLesson) {
    Start(200, 2);
    ExpectAt(14, 4);
    EXPECT_EQ(S().LessonChars, S().CharOrder);
    // The stored maximum stays: the progress may come from a longer course.
    EXPECT_EQ(S().MaxLesson, 200);
    Click(form->Navigation().LektAD->UpButton());
    ExpectAt(14, 4);
    Click(form->Navigation().LektAD->DownButton());
    ExpectAt(13, 3);
    // The lesson drill checks "Zeichen", so "Alle" can be chosen again.
    EXPECT_TRUE(form->Navigation().ZeichRB->isChecked());
    Radio(form->Navigation().AllRB);
    ExpectAt(14, 4);
}

TEST_F(NavigationTest, StartUpBuildsTheStoredPositionAndOffersWhatItReached) {
    struct Case {
        int lesson, exercise;
        int shownLesson, shownExercise;
        bool digits, signs, all, keyboards;
    };
    for (const Case &c :
         {Case{1, 1, 1, 1, false, false, false, false}, Case{9, 3, 9, 4, true, false, false, false},
          Case{12, 4, 12, 4, true, true, false, false}, Case{13, 3, 13, 3, true, true, false, false},
          // The last sign lesson has no groups; a stored maximum of 4 there still
          // offers "Alle", which leads back to its lesson drill.
          Case{13, 4, 13, 3, true, true, true, false}, Case{14, 4, 14, 4, true, true, true, true}}) {
        const std::string where = std::to_string(c.lesson) + "/" + std::to_string(c.exercise);
        Start(c.lesson, c.exercise);
        ExpectAt(c.shownLesson, c.shownExercise, where);
        if (courseAtStart) {
            EXPECT_EQ(form->Navigation().ZiffRB->isEnabled(), c.digits) << where;
            EXPECT_EQ(form->Navigation().ZeichRB->isEnabled(), c.signs) << where;
            EXPECT_EQ(form->Navigation().AllRB->isEnabled(), c.all) << where;
            EXPECT_EQ(form->Menus().Keyboard1->isEnabled(), c.keyboards) << where;
            EXPECT_EQ(form->State().KeyboardsOffered, c.keyboards) << where;
            EXPECT_EQ(form->TimeCB->isChecked(), !c.keyboards) << where;
        }
        form->hide();
        form.reset();
    }
}

TEST_F(NavigationTest, ModeIconsShowTheActivity) {
    Start();
    for (TImage *icon : {form->Navigation().HorIm, form->Navigation().SprechIm, form->Navigation().MouseIm, form->Navigation().SchreibIm})
        EXPECT_FALSE(icon->pixmap().isNull()) << icon->objectName().toStdString();

    // IcoPanel is 122 wide and the icons 35: slots at 5, 44 and 82.
    const int left = 5, centre = 44, right = 82;
    auto at = [](TImage *icon, int x) { return !icon->isHidden() && icon->x() == x; };

    S().ExerciseNo = 1;
    form->ArrangeModeIcons(Activity::Exercise);
    EXPECT_TRUE(at(form->Navigation().HorIm, left));
    EXPECT_TRUE(at(form->Navigation().SprechIm, right));
    EXPECT_TRUE(form->Navigation().MouseIm->isHidden());
    EXPECT_TRUE(form->Navigation().SchreibIm->isHidden());

    form->ArrangeModeIcons(Activity::Idle);
    EXPECT_TRUE(at(form->Navigation().MouseIm, left));
    EXPECT_TRUE(at(form->Navigation().HorIm, centre));
    EXPECT_TRUE(at(form->Navigation().SprechIm, right));
    EXPECT_TRUE(form->Navigation().SchreibIm->isHidden());

    for (int exercise : {2, 3}) {
        S().ExerciseNo = static_cast<uint8_t>(exercise);
        form->ArrangeModeIcons(Activity::Exercise);
        EXPECT_TRUE(at(form->Navigation().HorIm, left));
        EXPECT_TRUE(at(form->Navigation().SprechIm, centre));
        EXPECT_TRUE(at(form->Navigation().MouseIm, right));
        EXPECT_TRUE(form->Navigation().SchreibIm->isHidden());
    }

    S().ExerciseNo = 4;
    form->ArrangeModeIcons(Activity::Exercise);
    EXPECT_TRUE(at(form->Navigation().HorIm, left));
    EXPECT_TRUE(at(form->Navigation().SprechIm, centre));
    EXPECT_TRUE(at(form->Navigation().SchreibIm, right));
    EXPECT_TRUE(form->Navigation().MouseIm->isHidden());

    // The Test loop counts as idle.
    form->ArrangeModeIcons(Activity::TestLoop);
    EXPECT_TRUE(at(form->Navigation().MouseIm, left));
    EXPECT_TRUE(form->Navigation().SchreibIm->isHidden());
    for (TImage *icon : {form->Navigation().HorIm, form->Navigation().SprechIm, form->Navigation().MouseIm, form->Navigation().SchreibIm})
        EXPECT_EQ(icon->y(), form->Navigation().HorIm->y());
}

TEST_F(NavigationTest, EveryBuildReturnsToNormalAndClearsTheMarks) {
    Start();
    Place(5, 4, 5, 4);
    for (QRadioButton *mode : {form->Modes().Button(SendMode::Double), form->Modes().Button(SendMode::Only)}) {
        Radio(mode);
        ASSERT_TRUE(mode->isChecked());
        Rs().MarkedChars[4] = true;
        for (TMButton *key : form->KeyButtons)
            if (key) {
                QPalette p = key->palette();
                p.setColor(QPalette::ButtonText, QColor(0, 255, 0));
                key->setPalette(p);
            }
        Click(form->Navigation().UebAD->DownButton());
        EXPECT_TRUE(form->Modes().Button(SendMode::Normal)->isChecked());
        EXPECT_FALSE(mode->isChecked());
        EXPECT_FALSE(Rs().MarkedChars[4]);
        for (TMButton *key : form->KeyButtons) {
            if (key) {
                EXPECT_EQ(key->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::red));
            }
        }
        Click(form->Navigation().UebAD->UpButton());
    }
    // "x 2" and "Only" move nothing themselves.
    Radio(form->Modes().Button(SendMode::Double));
    Radio(form->Modes().Button(SendMode::Only));
    ExpectAt(5, 4);
    EXPECT_TRUE(form->Modes().Button(SendMode::Only)->isChecked());
}

} // namespace
} // namespace zorv

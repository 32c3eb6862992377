// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's start-up and shutdown over a real settings file in a temporary folder.
#include "mainwindow/main_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "content/program_texts.h"
#include "shell/controls.h"
#include "shell/message_box.h"
#include "temp_dir.h"

namespace zorv {
namespace {

// Takes ints so that bytes above 127, such as 0xC8, can be listed without a narrowing error. Zero
// bytes are kept because the string is built by length: {13, 4, 200, 8, 10, 0, 2} gives seven
// bytes.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// Each test gets its own temporary folder, and the messages the program would show are collected
// in it instead. The settings record these tests write and compare has seven bytes: lesson,
// exercise, speed, tone period, spacing, position of the attack slider, keyboard number. Spacing
// is held in tenths, so 30 is shown as x3.0.
class MainFormTest : public ::testing::Test {
  protected:
    // The engine settings outlive a single form and a single test, so they are reset here;
    // otherwise values such as the speed 200 of one test would leak into the next.
    void SetUp() override {
        Engine().RestoreDefaultSettings();
        // The built-in texts, whatever course an earlier test of this program left in use.
        UseProgramTexts(ProgramTexts{});
        SetMessageHook([this](const QString &text) { messages.push_back(text.toStdString()); });
    }
    // The hook holds a pointer to this fixture, which is destroyed after the test, so it has to be
    // taken out first.
    void TearDown() override { SetMessageHook({}); }

    // Calls the start-up directly instead of showing the window, so the settings are read and the
    // controls filled by the time it returns, with no event loop needed.
    std::unique_ptr<TAForm> Start() {
        auto form = std::make_unique<TAForm>(settings(), ZORV_BINARY_DIR "/data");
        form->FormActivate();
        return form;
    }
    std::filesystem::path settings() const { return dir / "config" / "CWK.dat"; }
    // Creates the folder too. Tests that don't call this start with no configuration folder at
    // all, which is the first-start case.
    void WriteSettings(const std::string &bytes) {
        std::filesystem::create_directories(dir / "config");
        dir.write("config/CWK.dat", bytes);
    }
    std::string ReadSettings() const { return dir.read("config/CWK.dat"); }

    test::TempDir dir;
    std::vector<std::string> messages;
};

TEST_F(MainFormTest, FirstStartCreatesTheFileWithStartDefaults) {
    auto form = Start();
    // In decimal 1, 1, 60, 23, 30, 8, 3. Neither the folder nor the file existed, and the file is
    // complete before the window is closed.
    EXPECT_EQ(ReadSettings(), Bytes({0x01, 0x01, 0x3C, 0x17, 0x1E, 0x08, 0x03}));
    TrainerState &s = form->State();
    EXPECT_EQ(s.LessonNo, 1);
    EXPECT_EQ(s.ExerciseNo, 1);
    EXPECT_EQ(s.MaxLesson, 1);
    EXPECT_EQ(s.MaxExercise, 1);
    EXPECT_EQ(Engine().Speed, 60);
    EXPECT_EQ(Engine().TonePeriod, 23);
    EXPECT_EQ(Engine().Spacing, 30);
    EXPECT_EQ(form->Sound().FrontBar->value(), 8);
    // The attack runs against its slider: it is 13 minus the position, so position 8 gives 5.
    EXPECT_EQ(Engine().Attack, 5);
    // Spacing 3.0 is not the normal 1.0, so the speed is shown between brackets.
    EXPECT_EQ(form->Sound().SpeedLB->text(), "<60>");
    EXPECT_EQ(form->Sound().AbstandLB->text(), "x3.0");
    EXPECT_EQ(form->Sound().VerhLB->text(), "3.0");
    EXPECT_EQ(form->Navigation().GroupLabel->text(), "10");
    // The tone starts as a square wave, and the attack slider is offered only for the sine shape.
    EXPECT_FALSE(form->Sound().FrontBar->isEnabled());
    EXPECT_FALSE(s.Starting);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainFormTest, StartAndCloseWithoutChangeWritesBackWhatWasRead) {
    // The last two records sit on the limits of the sound values (speed 30 to 200, tone 8 to 38,
    // spacing 10 to 60, slider 0 to 12), so bringing values into range must leave them alone. The
    // 200 also shows that the bytes are read as unsigned.
    const std::vector<std::string> records = {
        Bytes({1, 1, 60, 23, 30, 8, 3}),
        Bytes({5, 3, 100, 30, 20, 4, 1}),     // stored keyboard 1 still starts Russian: byte 6 becomes 3
        Bytes({13, 4, 200, 8, 10, 0, 2}),
        Bytes({7, 2, 30, 38, 60, 12, 4}),
    };
    // SetUp runs once for all four records, so the engine still holds the previous record's values
    // when the next form starts; each start has to replace them all.
    for (const std::string &record : records) {
        WriteSettings(record);
        auto form = Start();
        EXPECT_EQ(form->State().KeyboardNo, 3);
        form->close();
        std::string expected = record;
        expected[6] = 3;
        EXPECT_EQ(ReadSettings(), expected);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainFormTest, ALongerFileKeepsItsTail) {
    WriteSettings(Bytes({4, 2, 80, 20, 12, 6, 1, 0xAA, 0xBB, 0xCC}));
    auto form = Start();
    form->close();
    // Only the first seven bytes are rewritten, here with keyboard 1 turned into 3; whatever
    // follows them stays in place.
    EXPECT_EQ(ReadSettings(), Bytes({4, 2, 80, 20, 12, 6, 3, 0xAA, 0xBB, 0xCC}));
}

TEST_F(MainFormTest, ExtremeSettingsAreSavedAsTheirBytes) {
    auto form = Start();
    // More clicks than the range holds: the speed moves by 5, so 28 clicks take it from 60 to 200
    // and the other 12 must change nothing. The spacing below moves by 2 and reaches 60 from 30
    // after 15 of its 30 clicks.
    for (int i = 0; i < 40; ++i)
        form->Sound().SpeedSBUpClick(form->Sound().SpeedSB);
    form->Sound().TnBar->setValue(38);
    for (int i = 0; i < 30; ++i)
        form->Sound().AbstSBUpClick(form->Sound().AbstSB);
    form->Sound().FrontBar->setValue(12);
    form->close();
    std::string saved = ReadSettings();
    ASSERT_EQ(saved.size(), 7u);
    // The four sound bytes alone: 200, 38, 60 and 12, each the top of its range.
    EXPECT_EQ(saved.substr(2, 4), Bytes({0xC8, 0x26, 0x3C, 0x0C}));
}

// The record keeps what the program plays with: the sound settings are saved from the engine,
// never read back from a control.
TEST_F(MainFormTest, TheSavedSoundSettingsAreTheOnesTheEnginePlaysWith) {
    auto form = Start();
    // Written straight into the engine, past the controls, which start-up had set for 60, 23, 30
    // and 8. Saving from the controls would bring those old numbers back.
    MorseSettings &e = Engine();
    e.Speed = 150;
    e.TonePeriod = 20;
    e.Spacing = 24;
    e.Attack = 3; // the attack slider's position 10
    form->close();
    // The attack is stored as its slider position, 13 - 3 = 10, and not as the 3 the engine holds.
    EXPECT_EQ(ReadSettings().substr(2, 4), Bytes({150, 20, 24, 10}));
}

TEST_F(MainFormTest, DamagedValuesAreBroughtIntoRange) {
    // Each value goes to the nearest limit and not to its default: lesson 0 becomes 1, exercise 9
    // becomes 4, speed 10 becomes 30, tone 85 becomes 38, spacing 5 becomes 10, slider 200 becomes
    // 12.
    WriteSettings(Bytes({0, 9, 10, 85, 5, 200, 7}));
    auto form = Start();
    TrainerState &s = form->State();
    EXPECT_EQ(s.LessonNo, 1);
    EXPECT_EQ(s.ExerciseNo, 4);
    EXPECT_EQ(Engine().Speed, 30);
    EXPECT_EQ(Engine().TonePeriod, 38);
    EXPECT_EQ(Engine().Spacing, 10);
    EXPECT_EQ(form->Sound().FrontBar->value(), 12);
    form->close();
    EXPECT_EQ(ReadSettings(), Bytes({1, 4, 30, 38, 10, 12, 3}));

    // The opposite ends of most ranges. This must come after the close above, which writes the
    // file itself.
    WriteSettings(Bytes({1, 0, 255, 1, 250, 8, 3}));
    form = Start();
    EXPECT_EQ(form->State().ExerciseNo, 1);
    EXPECT_EQ(Engine().Speed, 200);
    EXPECT_EQ(Engine().TonePeriod, 8);
    EXPECT_EQ(Engine().Spacing, 60);
}

TEST_F(MainFormTest, FileDeletedWhileRunningIsCreatedWithTheCurrentProgress) {
    // None of these values is a default except the keyboard, so a file recreated from defaults
    // would not match.
    WriteSettings(Bytes({6, 3, 90, 25, 14, 7, 3}));
    auto form = Start();
    std::filesystem::remove(settings());
    form->close();
    EXPECT_EQ(ReadSettings(), Bytes({6, 3, 90, 25, 14, 7, 3}));
}

TEST_F(MainFormTest, ShortFileIsReportedAndTheDefaultsAreUsed) {
    WriteSettings(Bytes({9, 2, 100}));
    auto form = Start();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("CWK.dat"), std::string::npos);
    // A record of three bytes is dropped whole: neither its lesson 9 nor its speed 100 is taken
    // over.
    EXPECT_EQ(form->State().LessonNo, 1);
    EXPECT_EQ(Engine().Speed, 60);
}

TEST_F(MainFormTest, UnwritableFolderIsReportedAndTheProgramGoesOn) {
    // A plain file where the configuration folder should be: nothing can be created in it.
    dir.write("config", "not a folder");
    auto form = Start();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Not a directory"), std::string::npos) << messages[0];
    EXPECT_EQ(form->State().LessonNo, 1);
    form->close();
    // Saving at close fails for the same reason as creating the file at start-up, and is reported
    // once more.
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(MainFormTest, UnfinishedFirstPassDoesNotCountAsReached) {
    WriteSettings(Bytes({3, 4, 60, 23, 10, 8, 3}));
    auto form = Start();
    // With the first pass of exercise 4 still open, the exercise is saved one lower, as 3; the
    // lesson stays.
    form->State().FirstPass = true;
    form->close();
    EXPECT_EQ(ReadSettings(), Bytes({3, 3, 60, 23, 10, 8, 3}));
}

TEST_F(MainFormTest, ShutdownRunsOnceWhateverClosesTheWindow) {
    auto form = Start();
    form->MExitClick();
    EXPECT_TRUE(form->ShutDown());
    // Removing the file makes a second save visible: closing a form that has not been shut down
    // creates a missing file again, so the file must stay away here.
    std::filesystem::remove(settings());
    form->close();
    EXPECT_FALSE(std::filesystem::exists(settings()));
}

TEST_F(MainFormTest, StartupRunsAtTheFirstShowOnly) {
    // Built without Start(), because here showing the window has to set off the start-up by
    // itself.
    TAForm form(settings(), ZORV_BINARY_DIR "/data");
    form.show();
    // The start-up need not be finished when show() returns, so the event loop is run until it is,
    // for at most two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Activated(); }, 2000));
    EXPECT_TRUE(std::filesystem::exists(settings()));
    // A marker: a second start-up would read the stored 60 back over it.
    Engine().Speed = 120;
    form.hide();
    form.show();
    // Gives a start-up that the second show might have queued the time to run before the check.
    QTest::qWait(20);
    EXPECT_EQ(Engine().Speed, 120);
    form.close();
}

TEST_F(MainFormTest, FormHasItsGeometryControlsAndMenus) {
    // Never activated, so what is checked below is the window as built: the built-in captions, the
    // keyboard menu disabled and "English" checked, before start-up brings in the Russian course.
    TAForm form(settings(), ZORV_BINARY_DIR "/data");
    EXPECT_EQ(form.centralWidget()->size(), QSize(618, 293));
    EXPECT_EQ(form.windowTitle(), "ZORV-MTR 2.2");
    // Equal limits fix the window's size, which is why it has no maximize button either.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);

    struct Place {
        const char *name;
        QRect rect;
    };
    for (const Place &p : {Place{"BdPanel", {2, 8, 121, 281}}, Place{"Scroller1", {49, 117, 23, 13}},
                           Place{"SpPanel", {12, 133, 97, 113}}, Place{"TonPanel", {12, 133, 97, 113}},
                           Place{"SpeedLB", {17, 16, 49, 18}}, Place{"SpeedSB", {65, 16, 16, 18}},
                           Place{"TnBar", {6, 24, 33, 78}}, Place{"FrontBar", {53, 24, 33, 78}},
                           Place{"TestBtn", {32, 256, 57, 17}}, Place{"Image1", {488, 258, 30, 20}},
                           Place{"Image2", {488, 258, 30, 20}}, Place{"Bevel5", {486, 256, 35, 24}},
                           Place{"ActWinBox", {160, 272, 57, 17}}}) {
        // Widgets are found by object name, so renaming one breaks this lookup. The rectangles are
        // relative to the widget's parent, not to the window.
        auto *w = form.findChild<QWidget *>(p.name);
        ASSERT_NE(w, nullptr) << p.name;
        EXPECT_EQ(w->geometry(), p.rect) << p.name;
    }
    // Every control sits inside the client area, and the key rows with the sign block fit the
    // 486-pixel keyboard panel.
    for (QWidget *w : form.centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(QRect(0, 0, 618, 293).contains(w->geometry())) << w->objectName().toStdString();
    EXPECT_EQ(form.KeyPanel->width(), 486);
    // The last column of the sign block starts at x = 442 and the lowest key row at y = 133; each
    // needs 30 more pixels, so 472 and 163 are the least the panel may have.
    EXPECT_GE(form.KeyPanel->width(), 442 + 30);
    EXPECT_GE(form.KeyPanel->height(), 133 + 30);

    struct Caption {
        const char *name;
        const char *text;
    };
    for (const Caption &c : {Caption{"StartBtn", "Start"}, Caption{"WeiterBtn", "Weiter"},
                             Caption{"TestBtn", "Test"}, Caption{"RepBtn", "Repeat"}, Caption{"Label6", "Speed"},
                             Caption{"Label7", "- / ."}, Caption{"Label10", "Abstand"}, Caption{"Label3", "Ton"},
                             Caption{"Label9", "Atacke"}, Caption{"Label14", "Gruppen"},
                             Caption{"Label15", "Lektion"}, Caption{"Label16", "Übung"},
                             Caption{"Label1", "Die neuen Morsezeichen"}, Caption{"Label4", "Die neuen Morsezeichen"},
                             Caption{"SpeedLB", "40"}, Caption{"VerhLB", "3.0"}, Caption{"AbstandLB", "1.0"}}) {
        QWidget *w = form.findChild<QWidget *>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        // A name added to the list above must belong to a label or a button, since whatever is not
        // a label is read as a button.
        QString text = qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text()
                                                 : qobject_cast<QAbstractButton *>(w)->text();
        EXPECT_EQ(text, QString(c.text)) << c.name;
    }
    EXPECT_EQ(form.Navigation().GroupBox1->title(), "Morsezeichen");
    EXPECT_EQ(form.MerkCheckBox->text(), "Merkwörter");
    EXPECT_EQ(form.ActWinBox->text(), "Active");
    EXPECT_EQ(form.ActWinBox->toolTip(), "Звук только при активном окне");
    EXPECT_FALSE(form.ActWinBox->isChecked());
    EXPECT_TRUE(form.TimeCB->isChecked());
    EXPECT_TRUE(form.Navigation().BRB->isChecked());
    EXPECT_TRUE(form.Modes().Button(SendMode::Normal)->isChecked());
    EXPECT_FALSE(form.Navigation().ZiffRB->isEnabled());
    EXPECT_FALSE(form.WeiterBtn->isEnabled());
    EXPECT_EQ(form.Sound().TnBar->minimum(), 8);
    EXPECT_EQ(form.Sound().TnBar->maximum(), 38);
    EXPECT_EQ(form.Sound().FrontBar->maximum(), 12);

    // Menus: captions, the disabled keyboard menu with its radio items, the hidden ones.
    QList<QAction *> menus = form.menuBar()->actions();
    // Hidden menus are counted as well, so the indexes below follow the order in the bar and not
    // what the user sees.
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[0]->text(), "Menu");
    EXPECT_EQ(menus[1]->text(), "Знаки");
    EXPECT_FALSE(menus[1]->isEnabled());
    EXPECT_FALSE(menus[2]->isVisible());
    EXPECT_EQ(menus[3]->text(), "?");
    EXPECT_TRUE(form.Menus().English->isChecked());
    EXPECT_FALSE(form.Menus().Turkish->isVisible());
    EXPECT_EQ(form.Menus().German->text(), "Deutsch");
    EXPECT_TRUE(form.Menus().SAlik->isChecked());
    EXPECT_EQ(form.Menus().Contence1->text(), "Help");
    EXPECT_EQ(form.Menus().ab->text(), "About");
    EXPECT_EQ(form.Menus().MExit->text(), "Exit");
}

TEST_F(MainFormTest, SoundPanelKeepsItsRangesAndShowsBracketsForUnusualTiming) {
    WriteSettings(Bytes({1, 1, 30, 23, 10, 8, 3}));
    auto form = Start();
    EXPECT_EQ(form->Sound().SpeedLB->text(), "30");
    // The speed is already at its lowest, so this click must have no effect; the five clicks up
    // then give 30 + 5 * 5 = 55.
    form->Sound().SpeedSBDownClick(form->Sound().SpeedSB);
    EXPECT_EQ(Engine().Speed, 30);
    for (int i = 0; i < 5; ++i)
        form->Sound().SpeedSBUpClick(form->Sound().SpeedSB);
    EXPECT_EQ(form->Sound().SpeedLB->text(), "55");
    form->Sound().AbstSBUpClick(form->Sound().AbstSB);
    EXPECT_EQ(form->Sound().AbstandLB->text(), "x1.2");
    // The brackets depend on spacing and dash ratio together: they go only when the spacing is 1.0
    // and the ratio 3.0.
    EXPECT_EQ(form->Sound().SpeedLB->text(), "<55>");
    form->Sound().AbstSBDownClick(form->Sound().AbstSB);
    EXPECT_EQ(form->Sound().SpeedLB->text(), "55");
    form->Sound().VerhaltSBUpClick(form->Sound().VerhaltSB);
    EXPECT_EQ(form->Sound().VerhLB->text(), "3.5");
    EXPECT_EQ(form->Sound().SpeedLB->text(), "<55>");
    for (int i = 0; i < 5; ++i)
        form->Sound().VerhaltSBUpClick(form->Sound().VerhaltSB);
    // Steps of 5 from 35 would lead to 60, but the ratio stops at 45. Six steps down from there
    // would lead to 15, and it stops at 25.
    EXPECT_EQ(Engine().DashRatio, 45);
    for (int i = 0; i < 6; ++i)
        form->Sound().VerhaltSBDownClick(form->Sound().VerhaltSB);
    EXPECT_EQ(Engine().DashRatio, 25);
    EXPECT_EQ(form->Sound().VerhLB->text(), "2.5");

    // The tone shape: the square picture switches to sine and offers the attack slider.
    form->Sound().Image2Click(form->Sound().Image2);
    EXPECT_TRUE(Engine().SineMode);
    EXPECT_TRUE(form->Sound().FrontBar->isEnabled());
    EXPECT_EQ(form->Sound().Bevel5->frameShadow(), QFrame::Sunken);
    form->Sound().Image1Click(form->Sound().Image1);
    EXPECT_FALSE(Engine().SineMode);
    EXPECT_FALSE(form->Sound().FrontBar->isEnabled());
    EXPECT_EQ(form->Sound().Bevel5->frameShadow(), QFrame::Raised);

    // The slider is disabled at this point, but that only keeps the user out; a value set by code
    // still reaches the engine, as 13 - 0 = 13.
    form->Sound().FrontBar->setValue(0);
    EXPECT_EQ(Engine().Attack, 13);
    form->Sound().TnBar->setValue(30);
    EXPECT_EQ(Engine().TonePeriod, 30);
}

} // namespace
} // namespace zorv

namespace zorv {
namespace {

TEST_F(MainFormTest, HelpShowsTheBeginnersPageInsideTheProgram) {
    auto form = Start();
    QString shown;
    // Queued before the menu item is triggered, because the help window is modal and trigger()
    // returns only after it is closed. The lambda runs inside that window's event loop, and an
    // ASSERT in it leaves the lambda, not the test.
    QTimer::singleShot(0, [&] {
        QWidget *help = QApplication::activeModalWidget();
        ASSERT_NE(help, nullptr);
        auto *browser = help->findChild<QTextEdit *>("HelpBrowser");
        ASSERT_NE(browser, nullptr);
        // Copied out now, since the text is checked after the help window has closed.
        shown = browser->toPlainText();
        // Read with a caret from the top, the arrows going line by line.
        EXPECT_EQ(help->focusWidget(), browser);
        EXPECT_EQ(browser->textCursor().position(), 0);
        const int firstLine = browser->cursorRect().top();
        QTest::keyClick(browser, Qt::Key_Down);
        EXPECT_GT(browser->cursorRect().top(), firstLine);
        // Ends the modal loop and lets the trigger() below return.
        help->close();
    });
    form->Menus().Contence1->trigger();
    // The Russian course's page, in its interface language.
    EXPECT_TRUE(shown.contains("азбуки Морзе")) << shown.left(200).toStdString();
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace zorv

namespace zorv {
namespace {

TEST_F(MainFormTest, StartupMakesTheEngineTheTimerAndTheFirstElements) {
    WriteSettings(Bytes({2, 2, 60, 23, 10, 8, 3}));
    auto form = Start();
    ASSERT_NE(form->Morse, nullptr);
    ASSERT_NE(&form->Run().ArbTimer(), nullptr);
    EXPECT_FALSE(form->Run().ArbTimer().Enabled());
    EXPECT_EQ(form->Run().ArbTimer().Interval(), 1);
    EXPECT_FALSE(form->Run().ArbTimer().ActiveOnly());
    // Speed 60 and ratio 3.0: a dot of 1102 samples, a dash of 3306.
    EXPECT_EQ(Engine().DotLen, 1102);
    EXPECT_EQ(Engine().DashLen, 3306);

    // A mouse release over "Active" hands its state to the phase timer; the keyboard does not.
    QTest::mouseClick(form->ActWinBox, Qt::LeftButton, {}, QPoint(8, form->ActWinBox->height() / 2));
    EXPECT_TRUE(form->ActWinBox->isChecked());
    EXPECT_TRUE(form->Run().ArbTimer().ActiveOnly());
    // Changes the box without a mouse release, as the keyboard would, so box and timer now differ
    // and the timer keeps its old state.
    form->ActWinBox->setChecked(false);
    EXPECT_TRUE(form->Run().ArbTimer().ActiveOnly());

    // The speed buttons make the elements anew.
    form->Sound().SpeedSBUpClick(form->Sound().SpeedSB);
    EXPECT_LT(Engine().DotLen, 1102);
    form->close();
    // The engine object lives from start-up to shutdown; closing resets the pointer while the form
    // itself still exists.
    EXPECT_EQ(form->Morse, nullptr);
}

TEST_F(MainFormTest, ClosingWhileASoundPlaysCutsItOffAndFreesTheBuffer) {
    auto form = Start();
    // The order matters: the output is opened, then the pattern is made, prepared as sound and
    // written out, each step working on what the one before left.
    ASSERT_TRUE(TMorse::OpenForTones(form->WaveTarget()));
    // Set by hand because the test opens the output itself; the check after the close then shows
    // that closing cleared it.
    Engine().WaveOpen = true;
    // Ten dashes around one dot make a long sound, so it is still playing when the window closes
    // right after.
    TMorse::MakePattern(std::string_view("-----.-----"));
    ASSERT_TRUE(TMorse::PrepareTones());
    ASSERT_TRUE(TMorse::WriteOut());
    form->close();
    EXPECT_FALSE(Engine().WaveOpen);
    EXPECT_TRUE(Engine().PlayBuf.empty());
    EXPECT_TRUE(messages.empty()) << messages.front();
}

} // namespace
} // namespace zorv

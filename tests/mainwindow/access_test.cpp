// SPDX-License-Identifier: GPL-3.0-or-later
// The main window for a screen reader and a keyboard-only user, through the real window: the names
// its accessibility interfaces give in each course's language, the stops of the Tab key, and the
// shortcuts, typed as keys into the active window.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextEdit>
#include <map>
#include <set>

#include "content/access_texts.h"
#include "content/code_page.h"
#include "content/keyboards.h"
#include "content/language_file.h"
#include "run_fixture.h"
#include "shell/contrast.h"
#include "shell/controls.h"
#include "shell/key_text.h"
#include "shell/mbutton.h"
#include "training/accessible_names.h"

namespace zorv {
namespace {

using test::RunFixture;

QString Q(const Text &text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

QString NameOf(QObject *object) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString("<no interface>");
}

const std::set<QAccessible::Role> Operable = {
    QAccessible::Button,     QAccessible::CheckBox, QAccessible::RadioButton,
    QAccessible::SpinBox,    QAccessible::Slider,   QAccessible::Link,
    QAccessible::ButtonMenu, QAccessible::ComboBox, QAccessible::PageTab};

// Every control of a window a user can operate that shows, with what a screen reader hears.
void Operated(QAccessibleInterface *iface, std::vector<std::pair<QString, QString>> &found) {
    if (!iface || iface->state().invisible)
        return;
    if (Operable.contains(iface->role()))
        found.emplace_back(iface->object() ? iface->object()->objectName() : QString(),
                           iface->text(QAccessible::Name));
    for (int i = 0; i < iface->childCount(); ++i)
        Operated(iface->child(i), found);
}

class AccessTest : public RunFixture {
  protected:
    // The interface language of keyboard k, read as the program reads it at a start with that
    // keyboard stored.
    AccessibleTexts UseLanguage(int keyboard) {
        TrainerState &s = S();
        s.KeyboardNo = static_cast<uint8_t>(keyboard);
        s.Saved[SavedKeyboard] = static_cast<uint8_t>(keyboard);
        EXPECT_TRUE(form->LoadLanguage(keyboard));
        const std::string file = ReadLanguageIndex(form->Content(), keyboard).fileName;
        return ReadAccessibleTexts(form->Content(), file, CodePageOfKeyboard(keyboard)).texts;
    }

    void Activate() {
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The controls the Tab key reaches, once round from the start button.
    std::vector<QString> TabStops() {
        form->StartBtn->setFocus();
        std::vector<QString> stops;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *w = QApplication::focusWidget();
            if (!w || w == form->StartBtn)
                break;
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            stops.push_back(w->objectName());
        }
        return stops;
    }
};

TEST_F(AccessTest, EveryControlIsNamedInTheLanguageOfEachCourse) {
    Start(14, 4, 200);
    for (int keyboard = 1; keyboard <= 4; ++keyboard) {
        SCOPED_TRACE("keyboard " + std::to_string(keyboard));
        const AccessibleTexts t = UseLanguage(keyboard);
        const TrainerState &s = S();
        std::vector<std::pair<QString, QString>> found;
        Operated(QAccessible::queryAccessibleInterface(form.get()), found);
        EXPECT_GT(found.size(), 70u);
        for (const auto &[object, name] : found)
            EXPECT_FALSE(name.trimmed().isEmpty()) << object.toStdString();

        // The values are part of the names, in the language's words and decimal sign.
        EXPECT_EQ(NameOf(form->Navigation().LektAD), Q(Fill(t[AccessKey::Lesson], Number(s.LessonNo))));
        EXPECT_EQ(NameOf(form->Navigation().UebAD), Q(Fill(t[AccessKey::Exercise], U"4", s.LabelTexts[4])));
        EXPECT_EQ(NameOf(form->Sound().SpeedSB), Q(Fill(t[AccessKey::Speed], U"200")));
        EXPECT_EQ(NameOf(form->Sound().VerhaltSB), Q(Fill(t[AccessKey::Ratio], DecimalText(t, 30))));
        EXPECT_EQ(NameOf(form->Navigation().GroupAD), Q(Fill(t[AccessKey::Groups], U"10")));
        EXPECT_EQ(NameOf(form->Sound().TnBar), Q(Fill(t[AccessKey::Tone], U"479")));
        EXPECT_EQ(NameOf(form->Navigation().LektAD->UpButton()), Q(t[AccessKey::LessonUp]));
        EXPECT_EQ(NameOf(form->StartBtn), Q(s.ButtonTexts[1]));
        EXPECT_EQ(NameOf(form->TestBtn), Q(t[AccessKey::Test]) + " (F7)");
        EXPECT_EQ(NameOf(form->Modes().Button(SendMode::Double)), Q(t[AccessKey::Double]));
        EXPECT_EQ(form->Access().ShortcutsItem->text(), Q(t[AccessKey::Shortcuts]));
        // The key of KA says its name, not "@", and its picture has no caption to read.
        const auto ka = std::find_if(form->KeyButtons.begin(), form->KeyButtons.end(),
                                     [](TMButton *b) { return b && b->Char == U"@"; });
        ASSERT_NE(ka, form->KeyButtons.end());
        EXPECT_EQ(NameOf(*ka), Q(t[AccessKey::KA]));
        if (keyboard != 1) {
            EXPECT_NE(NameOf(form->Navigation().GroupAD), Q(Fill(AccessibleTexts()[AccessKey::Groups], U"10")));
        }
        // Every picture that shows says what it stands for: the mode icons what the learner does.
        std::vector<QAccessibleInterface *> pictures;
        std::function<void(QAccessibleInterface *)> gather = [&](QAccessibleInterface *iface) {
            if (!iface || iface->state().invisible)
                return;
            if (iface->role() == QAccessible::Graphic)
                pictures.push_back(iface);
            for (int i = 0; i < iface->childCount(); ++i)
                gather(iface->child(i));
        };
        gather(QAccessible::queryAccessibleInterface(form.get()));
        EXPECT_GE(pictures.size(), 3u);
        for (QAccessibleInterface *picture : pictures)
            EXPECT_FALSE(picture->text(QAccessible::Name).trimmed().isEmpty())
                << picture->object()->objectName().toStdString();
        EXPECT_EQ(NameOf(form->Navigation().HorIm), Q(t[AccessKey::ModeListen]));
        EXPECT_EQ(NameOf(form->Navigation().SchreibIm), Q(t[AccessKey::ModeWrite]));
    }
}

TEST_F(AccessTest, CharacterKeysSayTheirCharacterAndTheWordTheCourseTeachesWithIt) {
    Start(1, 1);
    const TrainerState &s = S();
    ASSERT_EQ(s.KeyboardNo, 3);
    for (TMButton *key : form->KeyButtons) {
        if (!key || !key->isVisible() || key->Char.empty() || key->Char == U"@" || key->Char == U"\u00A7")
            continue;
        const int p = Pos(key->Char[0], s.Alphabet);
        ASSERT_GE(p, 1);
        const Text word = s.MnemonicWords[static_cast<std::size_t>(p)];
        EXPECT_EQ(NameOf(key), Q(word.empty() ? key->Char : key->Char + U", " + word));
    }
    // The answer buttons of the first lesson: "е, есть" and so on.
    EXPECT_EQ(NameOf(form->AnswerButtons[1]),
              Q(S().NewChars.substr(0, 1) + U", " +
                s.MnemonicWords[static_cast<std::size_t>(Pos(S().NewChars[0], s.Alphabet))]));
    // A course of another keyboard than the stored one has no words to say.
    EXPECT_EQ(CharacterName(s.Access, U"q", U""), U"q");
}

TEST_F(AccessTest, SpinNamesFollowTheirValuesWhoeverChangesThem) {
    Start(3, 1, 60);
    const AccessibleTexts &t = S().Access;
    form->Sound().SpeedSBUpClick(form->Sound().SpeedSB);
    EXPECT_EQ(NameOf(form->Sound().SpeedSB), Q(Fill(t[AccessKey::Speed], U"65")));
    form->Sound().AbstSBUpClick(form->Sound().AbstSB);
    EXPECT_EQ(NameOf(form->Sound().AbstSB), Q(Fill(t[AccessKey::Spacing], DecimalText(t, 12))));
    form->LektADDownClick(form->Navigation().LektAD);
    EXPECT_EQ(NameOf(form->Navigation().LektAD), Q(Fill(t[AccessKey::Lesson], U"2")));
    // The value too, which a screen reader speaks when it changes.
    QAccessibleValueInterface *lesson =
        QAccessible::queryAccessibleInterface(form->Navigation().LektAD)->valueInterface();
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->currentValue().toInt(), 2);
    for (int i = 0; i < 41; ++i)
        form->GroupADUpClick(form->Navigation().GroupAD);
    EXPECT_EQ(NameOf(form->Navigation().GroupAD), Q(t[AccessKey::GroupsEndless]));
    form->Sound().TnBar->setValue(8);
    EXPECT_EQ(NameOf(form->Sound().TnBar), Q(Fill(t[AccessKey::Tone], U"1378")));
    // A screen reader can step a spin control itself.
    QAccessibleActionInterface *actions =
        QAccessible::queryAccessibleInterface(form->Sound().SpeedSB)->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(Engine().Speed, 60);
}

TEST_F(AccessTest, TabReachesWhatShowsInTheOrderOfTheWindowAndTheArrowKeysStepTheSpinControls) {
    Start(3, 1, 60);
    Activate();
    const std::vector<QString> speedPage = {"TimeCB", "ActWinBox", "Scroller1", "SpeedSB",     "VerhaltSB",
                                            "AbstSB", "Image2",    "TestBtn",   "BRB",         "LektAD",
                                            "UebAD",  "GroupAD",   "NormalRB",  "MerkCheckBox"};
    EXPECT_EQ(TabStops(), speedPage);

    // The arrow keys on the page switch bring the tone page to the front; its sliders take the
    // place of the speed controls, which no longer show.
    form->Sound().Scroller1->setFocus();
    QTest::keyClick(form->Sound().Scroller1, Qt::Key_Right);
    EXPECT_TRUE(form->Sound().TonPanel->isVisible());
    EXPECT_FALSE(form->Sound().SpPanel->isVisible());
    std::vector<QString> tonePage = speedPage;
    tonePage.erase(tonePage.begin() + 3, tonePage.begin() + 6);
    tonePage.insert(tonePage.begin() + 3, "TnBar"); // the attack slider is off with the square tone
    EXPECT_EQ(TabStops(), tonePage);

    // Space on the tone shape brings the sine picture to the front with the focus; the attack
    // slider is offered.
    form->Sound().Image2->setFocus();
    QTest::keyClick(form->Sound().Image2, Qt::Key_Space);
    EXPECT_TRUE(Engine().SineMode);
    EXPECT_TRUE(form->Sound().Image1->hasFocus());
    EXPECT_FALSE(form->Sound().Image2->isVisible());
    EXPECT_EQ(NameOf(form->Sound().Image1), Q(Fill(S().Access[AccessKey::ToneShape], S().Access[AccessKey::Sine])));
    QTest::keyClick(form->Sound().Image1, Qt::Key_Return);
    EXPECT_FALSE(Engine().SineMode);
    EXPECT_TRUE(form->Sound().Image2->hasFocus());

    // A focused spin control steps with the arrow keys; letters go on to the window as answers.
    form->Navigation().LektAD->setFocus();
    QTest::keyClick(form->Navigation().LektAD, Qt::Key_Down);
    EXPECT_EQ(S().LessonNo, 2);
    QTest::keyClick(form->Navigation().LektAD, Qt::Key_Up);
    EXPECT_EQ(S().LessonNo, 3);
    form->Sound().SpeedSB->setFocus();
    EXPECT_FALSE(form->Sound().SpeedSB->isVisible()); // the speed page is behind: it takes no focus
}

TEST_F(AccessTest, ShortcutsDoWhatTheirControlsDoAndOnlyWhenTheyCould) {
    Start(3, 3, 60);
    Activate();
    TrainerState &s = S();
    struct Step {
        QKeyCombination keys;
        std::function<bool()> done;
        const char *what;
    };
    const std::vector<Step> steps = {
        {Qt::ControlModifier | Qt::Key_Down, [&] { return s.LessonNo == 2; }, "Ctrl+Down: the lesson before"},
        {Qt::ControlModifier | Qt::Key_Up, [&] { return s.LessonNo == 3; }, "Ctrl+Up: the next lesson"},
        {Qt::ControlModifier | Qt::Key_Left, [&] { return s.ExerciseNo == 2; },
         "Ctrl+Left: the exercise before"},
        {Qt::ControlModifier | Qt::Key_Right, [&] { return s.ExerciseNo == 3; },
         "Ctrl+Right: the next exercise"},
        {Qt::ControlModifier | Qt::Key_PageDown, [&] { return s.GroupCount == 9; },
         "Ctrl+Page Down: fewer groups"},
        {Qt::ControlModifier | Qt::Key_PageUp, [&] { return s.GroupCount == 10; },
         "Ctrl+Page Up: more groups"},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Up, [&] { return Engine().Speed == 65; },
         "faster"},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Down, [&] { return Engine().Speed == 60; },
         "slower"},
        {Qt::Key_F8, [&] { return s.ExerciseNo == 3; }, "F8 with Weiter off: nothing"},
        {Qt::Key_F6, [&] { return form->Run().Idle(); }, "F6 with Repeat hidden: nothing"},
        {Qt::Key_F7, [&] { return form->Run().TestRunning(); }, "F7: the test signal"},
        {Qt::Key_F5, [&] { return form->Run().TestRunning() && form->Run().Idle(); }, "F5 during the test signal: nothing"},
        {Qt::Key_F7, [&] { return !form->Run().TestRunning(); }, "F7: the test signal stops"},
        {Qt::Key_F5, [&] { return !form->Run().Idle() && form->RepBtn->isVisible(); }, "F5: the lesson drill starts"},
        {Qt::ControlModifier | Qt::Key_Down, [&] { return s.LessonNo == 3; },
         "Ctrl+Down during a run: nothing"},
        {Qt::Key_F5, [&] { return form->Run().Idle(); }, "F5: the drill stops"},
    };
    for (const Step &step : steps) {
        QTest::keyClick(form.get(), step.keys.key(), step.keys.keyboardModifiers());
        EXPECT_TRUE(step.done()) << step.what;
    }
    // F8 goes on once "Weiter" is offered.
    form->WeiterBtn->setEnabled(true);
    QTest::keyClick(form.get(), Qt::Key_F8);
    EXPECT_EQ(s.ExerciseNo, 4);
    // Ctrl+Q ends the program as the menu's Exit does.
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(form->ShutDown());
}

// A group run started from the keys, wherever the focus was: it stays where it was while that
// control is still usable, and goes to Start/Stop, which the run needs next, when it is not.
TEST_F(AccessTest, AGroupRunStartedFromTheKeysLeavesTheFocusWhereTheLearnerNeedsIt) {
    Start(3, 4, 60);
    Activate();
    const std::vector<QString> stops = TabStops();
    ASSERT_GT(stops.size(), 5u);
    for (const QString &name : stops) {
        auto *control = form->findChild<QWidget *>(name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        control->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), control) << name.toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        ASSERT_EQ(R().Phase(), RunPhase::Countdown) << name.toStdString();
        QCoreApplication::processEvents(); // the move follows the toolkit's own
        QWidget *now = QApplication::focusWidget();
        if (control->isEnabled() && control->isVisible())
            EXPECT_EQ(now, control) << name.toStdString() << " gave it to " << (now ? now->objectName() : "none").toStdString();
        else
            EXPECT_EQ(now, form->StartBtn) << name.toStdString() << " gave it to " << (now ? now->objectName() : "none").toStdString();
        QTest::keyClick(form.get(), Qt::Key_F5);
        ASSERT_TRUE(R().Idle());
    }
}

// A learner who needs high contrast starts the program with a style sheet of their own, as Qt's
// -stylesheet option gives it (light bold text on black); each caption of the window is whole under
// it, as without it, in each course's language.
TEST_F(AccessTest, EveryCaptionIsWholeInEachLanguageWithAndWithoutHighContrast) {
    Start(14, 4, 200);
    const QString before = qApp->styleSheet();
    for (const QString &sheet : {QString(), QString("* { color: white; background-color: black; font-weight: bold; }")}) {
        qApp->setStyleSheet(sheet);
        for (int keyboard = 1; keyboard <= 4; ++keyboard) {
            SCOPED_TRACE("keyboard " + std::to_string(keyboard) + (sheet.isEmpty() ? "" : ", high contrast"));
            UseLanguage(keyboard);
            QCoreApplication::processEvents();
            for (QWidget *w : form->findChildren<QWidget *>()) {
                if (!w->isVisible() || w->objectName().isEmpty())
                    continue;
                // The room the style draws the text in, against the text's width.
                QString text;
                int room = 0;
                if (auto *label = qobject_cast<QLabel *>(w);
                    label && label->metaObject() == &QLabel::staticMetaObject && !label->wordWrap() &&
                    label->pixmap().isNull()) {
                    text = label->text();
                    room = label->contentsRect().width();
                } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
                    QStyleOptionButton option;
                    option.initFrom(box);
                    option.text = text = box->text();
                    room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
                } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
                    QStyleOptionButton option;
                    option.initFrom(radio);
                    option.text = text = radio->text();
                    room = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).width();
                } else if (auto *push = qobject_cast<QPushButton *>(w); push && !qobject_cast<TMButton *>(w)) {
                    QStyleOptionButton option;
                    option.initFrom(push);
                    option.text = text = push->text();
                    room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
                }
                if (text.isEmpty())
                    continue;
                EXPECT_LE(w->fontMetrics().horizontalAdvance(text), room)
                    << w->objectName().toStdString() << " \"" << text.toStdString() << "\"";
            }
        }
    }
    qApp->setStyleSheet(before);
}

TEST_F(AccessTest, TheFocusOfAControlThatGoesOffMovesToStart) {
    Start(3, 3, 60);
    Activate();
    // F5 with the focus on the lesson spin: the course position is off during the run.
    form->Navigation().LektAD->setFocus();
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_FALSE(form->Run().Idle());
    EXPECT_FALSE(form->Navigation().LektAD->isEnabled());
    QCoreApplication::processEvents(); // the move follows the toolkit's own
    EXPECT_EQ(QApplication::focusWidget(), form->StartBtn);
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(form->Run().Idle());

    // "Weiter" taken with Space goes off; so does a control that is hidden with the focus.
    form->WeiterBtn->setEnabled(true);
    form->WeiterBtn->setFocus();
    QTest::keyClick(form->WeiterBtn, Qt::Key_Space);
    EXPECT_EQ(S().ExerciseNo, 4);
    EXPECT_FALSE(form->WeiterBtn->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form->StartBtn);
    form->TimeCB->setFocus();
    form->TimeCB->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form->StartBtn);
    form->TimeCB->show();

    // A control that stays usable keeps the focus when another goes off.
    form->Navigation().GroupAD->setFocus();
    form->WeiterBtn->setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form->Navigation().GroupAD);
}

// The colours the program chooses for itself, where no design fixes them, keep a text readable:
// at least 4.5:1 against what lies behind it.
TEST_F(AccessTest, TheTextsTheWindowColoursItselfStandOutFromTheirBackground) {
    Start(3, 4, 60);
    PressStart(); // a group run makes the speed panel

    for (QWidget *w : std::initializer_list<QWidget *>{form->SpeedPanel, form->AnsweredPanel, form->ZPanel,
                                                       form->Sound().SpeedLB}) {
        ASSERT_NE(w, nullptr);
        const QPalette &p = w->palette();
        EXPECT_GE(ContrastRatio(p.color(QPalette::WindowText), p.color(QPalette::Window)), ReadableContrast)
            << w->objectName().toStdString();
    }
    PressStart();
}

TEST_F(AccessTest, TheListOfShortcutsIsInTheCoursesLanguageAndEscapeClosesIt) {
    Start(1, 1);
    Activate();
    const AccessibleTexts &t = S().Access;
    QString list;
    bool closed = false;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto *text = dialog->findChild<QTextEdit *>("ShortcutsList");
        ASSERT_NE(text, nullptr);
        list = text->toPlainText();
        // A page read with a caret: it has the focus, the caret starts at the top and the arrows
        // move it line by line; typing changes nothing.
        EXPECT_EQ(dialog->focusWidget(), text);
        EXPECT_EQ(text->textCursor().position(), 0);
        QTest::keyClick(text, Qt::Key_Down);
        EXPECT_EQ(text->textCursor().blockNumber(), 1);
        QTest::keyClick(text, Qt::Key_X);
        EXPECT_EQ(text->toPlainText(), list);
        QTest::keyClick(text, Qt::Key_Escape);
        closed = !dialog->isVisible();
    });
    QTest::keyClick(form.get(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(closed);
    for (const Text &line :
         {U"F5 \u2013 " + t[AccessKey::StartDesc], U"F8 \u2013 " + t[AccessKey::WeiterDesc],
          t[AccessKey::KeyCtrl] + U"+" + t[AccessKey::KeyUp] + U" \u2013 " + t[AccessKey::LessonUp],
          t[AccessKey::AnswerKeys]})
        EXPECT_TRUE(list.contains(Q(line))) << Utf8Encode(line) << "\n" << list.toStdString();
    EXPECT_EQ(t[AccessKey::Shortcuts], U"Клавиши управления");
}

// Every action of the main window that has a key is in the list of shortcuts, each key its own: an
// item given a key without its line, or a key given twice, fails here.
TEST_F(AccessTest, EveryKeyOfTheMainWindowIsInTheListOfShortcutsAndUsedOnce) {
    Start(1, 1);
    QString list;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto *text = dialog->findChild<QTextEdit *>("ShortcutsList");
        ASSERT_NE(text, nullptr);
        list = text->toPlainText();
        dialog->close();
    });
    form->Access().ShortcutsItem->trigger();
    QStringList keysOfList;
    for (const QString &line : list.split('\n')) {
        const qsizetype dash = line.indexOf(QString(" \u2013 "));
        if (dash >= 0)
            keysOfList += line.left(dash).split(", ");
    }
    std::map<QKeySequence, QString> seen;
    for (QAction *action : form->findChildren<QAction *>()) {
        for (const QKeySequence &keys : action->shortcuts()) {
            const auto [where, fresh] = seen.emplace(keys, action->objectName());
            EXPECT_TRUE(fresh) << keys.toString().toStdString() << ": " << action->objectName().toStdString()
                               << " and " << where->second.toStdString();
            EXPECT_TRUE(keysOfList.contains(KeyText(keys, S().Access)))
                << action->objectName().toStdString() << " " << KeyText(keys, S().Access).toStdString();
        }
    }
    EXPECT_GE(seen.size(), 20u);
}

// The help page of each course names every key of the list of shortcuts, in the words the list
// uses in that course's language, so a key added to the program without its line in the help
// fails here.
TEST_F(AccessTest, TheHelpPageOfEachCourseNamesEveryShortcutAsTheListDoes) {
    Start(1, 1);
    // The text of the modal window that `open` brings up; the window is closed.
    auto textOf = [this](const char *browserName, const std::function<void()> &open) {
        QString text;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto *browser = dialog->findChild<QTextEdit *>(browserName);
            ASSERT_NE(browser, nullptr);
            text = browser->toPlainText();
            dialog->close();
        });
        open();
        return text;
    };
    for (int keyboard = 1; keyboard <= 4; ++keyboard) {
        SCOPED_TRACE("keyboard " + std::to_string(keyboard));
        UseLanguage(keyboard);
        const QString list = textOf("ShortcutsList", [&] { form->Access().ShortcutsItem->trigger(); });
        const QString help = textOf("HelpBrowser", [&] { form->Menus().Contence1->trigger(); }).simplified();
        int keys = 0;
        for (const QString &line : list.split('\n')) {
            const qsizetype dash = line.indexOf(QString(" \u2013 "));
            if (dash < 0)
                continue; // the line of the answer keys and the heading of the text window
            for (const QString &key : line.left(dash).split(", ")) {
                ++keys;
                EXPECT_TRUE(help.contains(key, Qt::CaseInsensitive)) << key.toStdString();
            }
        }
        EXPECT_GE(keys, 20);
    }
}

} // namespace
} // namespace zorv


// SPDX-License-Identifier: GPL-3.0-or-later
// The sending window as the main window opens it: from its menu item, in the course's language and
// alphabet, keyed on the physical keys of "[" and "]" whatever the layout types there.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>

#include "content/program_texts.h"
#include "run_fixture.h"
#include "sending/sending_exercise_panel.h"
#include "sending/sending_window.h"
#include "training/speech.h"

namespace zorv {
namespace {

class SendingMenuTest : public test::RunFixture {
  protected:
    void TearDown() override {
        RunFixture::TearDown();
        UseProgramTexts(ProgramTexts{});
    }
};

TEST_F(SendingMenuTest, TheMenuItemOpensTheSendingWindowOfTheCourse) {
    // The course's texts, as the program reads them at its start.
    UseProgramTexts(ReadProgramTexts(ContentFolder(ZORV_BINARY_DIR "/data"), RussianCourse));
    Start(1, 1);
    ASSERT_NE(form->Menus().MSending, nullptr);
    EXPECT_EQ(form->Menus().MSending->text().toStdString(), "Передача…");
    form->Menus().MSending->trigger();
    auto *window = form->findChild<SendingWindow *>("SendingForm");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Тренировка передачи");
    QApplication::setActiveWindow(window);
    window->SendingPad->setFocus();
    QApplication::processEvents();

    // "та" on the paddles at 20 wpm (60 ms a unit), on the keys that a Russian layout types х and ъ on.
    const double unit = 60;
    double t = clock->GetTickCount() + 100.0;
    const auto key = [&](bool dash, bool down, double ms) {
        clock->Advance(static_cast<uint64_t>(ms) - clock->GetTickCount());
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, 0, {},
                        dash ? BracketRightScanCode : BracketLeftScanCode, 0, 0, dash ? "ъ" : "х");
        event.setTimestamp(static_cast<quint64>(ms));
        QApplication::sendEvent(window->SendingPad, &event);
    };
    for (const char *code : {"-", ".-"}) {
        for (const char *e = code; *e; ++e) {
            const bool dash = *e == '-';
            key(dash, true, e == code ? t : t - unit / 2);
            key(dash, false, t + unit / 2);
            t += (dash ? 4 : 2) * unit;
        }
        t += 2 * unit;
    }
    clock->Advance(2000);
    EXPECT_EQ(window->SendingText->toPlainText().trimmed().toStdString(), "та");
    form->Menus().MSending->trigger();
    EXPECT_EQ(form->findChildren<SendingWindow *>().size(), 1u) << "the one window, shown again";
}

// A voice that notes what it is given.
class NotingVoice final : public Speech {
  public:
    void Say(const Text &text) override { said.push_back(Utf8Encode(text)); }
    void Silence() override {}
    std::vector<std::string> said;
};

// The exercises as the main window hosts them: the lesson's characters of the course, F5 in the
// keying area, the results by the main window's voice, and the channel left to a run while it plays.
TEST_F(SendingMenuTest, TheExercisesTakeTheCoursesLessonTheMainWindowsVoiceAndWaitForARun) {
    UseProgramTexts(ReadProgramTexts(ContentFolder(ZORV_BINARY_DIR "/data"), RussianCourse));
    Start(2, 4);
    auto owned = std::make_unique<NotingVoice>();
    NotingVoice &voice = *owned;
    form->Access().SetVoiceFactory([&owned] { return std::move(owned); });
    form->Access().SpeakItem->setChecked(true);
    voice.said.clear();
    form->Menus().MSending->trigger();
    auto *window = form->findChild<SendingWindow *>("SendingForm");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Exercises(), nullptr);
    QApplication::setActiveWindow(window);
    window->SendingPad->setFocus();
    QApplication::processEvents();
    SendingExercisePanel &panel = *window->Exercises();
    const int lesson = panel.SendingExerciseCB->findData(QString("lesson"));
    panel.SendingExerciseCB->setCurrentIndex(lesson);
    emit panel.SendingExerciseCB->activated(lesson);
    window->SendingPad->setFocus();
    QTest::keyClick(window->SendingPad, Qt::Key_F5);
    const QString shown = panel.SendingAskedLb->text();
    ASSERT_TRUE(shown.startsWith("Передайте: ")) << shown.toStdString();
    const Text asked = shown.mid(11).toLower().toStdU32String();
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked.find_first_not_of(S().LessonChars), Text::npos) << Utf8Encode(asked) << " of " << Utf8Encode(S().LessonChars);

    // Keyed right on the paddles at 20 wpm.
    const double unit = 60;
    double t = clock->GetTickCount() + 100.0;
    const auto key = [&](bool dash, bool down, double ms) {
        clock->Advance(static_cast<uint64_t>(ms) - clock->GetTickCount());
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, 0, {},
                        dash ? BracketRightScanCode : BracketLeftScanCode, 0, 0, dash ? "ъ" : "х");
        event.setTimestamp(static_cast<quint64>(ms));
        QApplication::sendEvent(window->SendingPad, &event);
    };
    for (char32_t c : asked) {
        const Text code = CodeOf(S(), c);
        for (std::size_t i = 0; i < code.size(); ++i) {
            const bool dash = code[i] == U'-';
            key(dash, true, i == 0 ? t : t - unit / 2);
            key(dash, false, t + unit / 2);
            t += (dash ? 4 : 2) * unit;
        }
        t += 2 * unit;
    }
    clock->Advance(SendingWindow::SendingEndPauseMs + 500);
    ASSERT_EQ(voice.said.size(), 1u);
    EXPECT_EQ(voice.said[0].rfind("Верно: " + shown.mid(11).toStdString() + ". Оценка 100 из 100.", 0), 0u)
        << voice.said[0];
    EXPECT_EQ(window->Told().toStdString(), voice.said[0]);

    // A run of the main window has the channel: the echo waits, and says why.
    window->hide();
    Start(1, 4);
    PressStart();
    clock->Advance(500);
    ASSERT_FALSE(R().Idle());
    form->Menus().MSending->trigger();
    window = form->findChild<SendingWindow *>("SendingForm");
    ASSERT_NE(window, nullptr);
    SendingExercisePanel &again = *window->Exercises();
    const int echo = again.SendingExerciseCB->findData(QString("echo-word"));
    again.SendingExerciseCB->setCurrentIndex(echo);
    emit again.SendingExerciseCB->activated(echo);
    const std::size_t sounds = audio->History().size();
    again.SendingNextBtn->click();
    EXPECT_EQ(window->Told().toStdString(), Say(ProgramText::SendingChannelBusy));
    EXPECT_EQ(audio->History().size(), sounds);
}

} // namespace
} // namespace zorv

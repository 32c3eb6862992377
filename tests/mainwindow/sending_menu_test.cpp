// SPDX-License-Identifier: GPL-3.0-or-later
// The sending window as the main window opens it: from its menu item, in the course's language and
// alphabet, keyed on the physical keys of "[" and "]" whatever the layout types there.
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>

#include "content/program_texts.h"
#include "run_fixture.h"
#include "sending/sending_window.h"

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

} // namespace
} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
// Typed answers in the German and Turkish courses on a US system layout: each physical key sends
// what a US layout delivers, and the letters a US keyboard lacks are answered at their places.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "content/courses.h"
#include "content/key_maps.h"
#include "run_fixture.h"
#include "shell/mbutton.h"

namespace zorv {
namespace {

class CourseKeysTest : public test::RunFixture {
  protected:
    // The window of course `course` at a lesson and exercise reached, on the virtual clock.
    void StartCourse(int course, int lesson, int exercise) {
        std::filesystem::create_directories(dir / "config");
        const std::string record = {static_cast<char>(lesson), static_cast<char>(exercise), 60, 23, 10, 8,
                                    static_cast<char>(course)};
        dir.write("config/" + CourseRecordFileName(course), record);
        form =
            std::make_unique<TAForm>(dir / "config" / CourseRecordFileName(course), ZORV_BINARY_DIR "/data");
        form->SetCourse(course);
        auto owned = std::make_unique<VirtualClock>(StartTick);
        clock = owned.get();
        form->SetClock(std::move(owned));
        auto device = std::make_unique<MemoryAudioDevice>(clock->Scheduler(), LatencyMs);
        audio = device.get();
        SetAudioDevice(std::move(device));
        form->SetRandomSource(std::make_unique<SeededRandomSource>(7));
        form->SetSecondaryWindows(&memForm, nullptr, nullptr);
        form->FormActivate();
        form->show();
    }
    // What a learner at a US keyboard presses: the key at the letter's place on the course's
    // keyboard, as the screen keyboard shows it; only y and z, which a US keyboard has swapped
    // against the German one, are typed on the keys marked so (the program takes a Latin letter
    // by its marking when a US keyboard has it). The event carries the text a US layout gives.
    void TypeOnUsKeyboard(char32_t wanted) {
        const bool byMarking = S().KeyboardNo == 2 && (wanted == U'y' || wanted == U'z');
        const std::string layout = byMarking ? std::string(LayoutIds[0]) : form->Layouts().ActiveLayoutName();
        for (quint32 keycode = 10; keycode <= 61; ++keycode) {
            auto gives = TranslateKey(layout, keycode, {});
            if (!gives || gives->character != wanted)
                continue;
            auto us = TranslateKey(LayoutIds[0], keycode, {});
            TypeKey(keycode, us ? QString::fromUcs4(&us->character, 1) : QString());
            return;
        }
        ADD_FAILURE() << "no key gives " << static_cast<uint32_t>(wanted);
    }
    void TypeKey(quint32 keycode, const QString &text) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, 0, {}, keycode, 0, 0, text);
            QApplication::sendEvent(form.get(), &event);
        }
    }
    char32_t Asked() {
        const int32_t e = Rs().Sequence.at(static_cast<std::size_t>(Rs().ItemPos));
        return S().CharOrder[static_cast<std::size_t>(e - 1)];
    }
};

// The lesson drill (exercise 3) over every letter up to the lesson that brings the last of them,
// each asked three times, answered from a US keyboard without a mistake.
TEST_F(CourseKeysTest, LettersAUsKeyboardLacksAreAnsweredAtTheirPlacesInTheLessonDrill) {
    struct Case {
        int course;
        int lesson;
        Text letters; // the letters a US keyboard lacks, or has at another place
    };
    const Case cases[] = {{2, 7, U"äöü"}, {4, 6, U"şğıçi"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.course);
        messages.clear();
        StartCourse(c.course, c.lesson, 3);
        form->MerkCheckBox->setChecked(false);
        for (char32_t letter : c.letters)
            ASSERT_GT(Pos(letter, S().LessonChars), 0) << static_cast<uint32_t>(letter);
        Click(form->StartBtn);
        Text asked;
        if (c.course == 2) {
            // ß has a key on a German keyboard (where a US one has "-") but is no letter of the
            // course: it answers nothing and is no mistake.
            ASSERT_TRUE(AwaitAnswer());
            const int at = Rs().ItemPos;
            TypeKey(20, "-");
            EXPECT_EQ(Rs().ItemPos, at);
            EXPECT_EQ(Rs().ErrorCount, 0);
            EXPECT_EQ(R().Phase(), RunPhase::AwaitAnswer);
        }
        while (AwaitAnswer()) {
            asked.push_back(Asked());
            const int errors = Rs().ErrorCount;
            TypeOnUsKeyboard(Asked());
            EXPECT_EQ(Rs().ErrorCount, errors) << "asked " << static_cast<uint32_t>(asked.back());
        }
        EXPECT_EQ(Rs().ErrorCount, 0);
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_TRUE(form->WeiterBtn->isEnabled());
        for (char32_t letter : c.letters)
            EXPECT_EQ(std::count(asked.begin(), asked.end(), letter), 3) << static_cast<uint32_t>(letter);
        form->FormClose();
        form->hide();
        ReleaseAudioDevice();
        form.reset();
    }
}

} // namespace
} // namespace zorv

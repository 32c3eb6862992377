// SPDX-License-Identifier: GPL-3.0-or-later
// The latch of typed answers on a small hand-made course: one press gives one answer on its
// release, a second key held meanwhile gives none, a press while a sound plays is no answer, and a
// key the window never saw released opens the latch.
#include "training/typed_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/keyboards.h"

namespace zorv {
namespace {

constexpr uint16_t KeyA = 65, KeyB = 66, KeyC = 67, KeyZ = 90, Shift = 16;

class RecordingHost final : public TypedKeys::Host {
  public:
    bool idle = false, playing = false;
    std::vector<CharButton> clicks;
    struct Held {
        int answerNo, keyNo;
        bool held;
    };
    std::vector<Held> held;
    bool Idle() const override { return idle; }
    bool Playing() const override { return playing; }
    void ShowKeyHeld(int answerNo, int keyNo, bool down) override { held.push_back({answerNo, keyNo, down}); }
    void TypedClick(const CharButton &button) override { clicks.push_back(button); }
};

class TypedKeysTest : public ::testing::Test {
  protected:
    TypedKeysTest() {
        course.Alphabet = U"abcz";
        course.MorseCodes[1] = U".-";
        course.MorseCodes[2] = U"-...";
        course.MorseCodes[3] = U"-.-.";
        course.MorseCodes[4] = U"--..";
        course.KeyRows[1] = U"abcz";
        course.KeyboardChars = KeyboardCharsOf(course.KeyRows);
        course.CharOrder = U"abc"; // z is outside the course
        course.LessonChars = U"ab";
        course.NewChars = U"ab";
    }
    void Type(TypedKeys &keys, uint16_t key, char32_t c, uint32_t at) {
        keys.KeyDown(key, at);
        keys.KeyPress(c);
        keys.KeyUp(key);
    }

    TrainerState course;
    RecordingHost host;
};

TEST_F(TypedKeysTest, APressGivesOneAnswerOnItsReleaseTimedFromThePress) {
    struct Case {
        int exercise;
        int answerNo, keyNo; // the button the typed "b" stands for
    };
    for (const Case c : {Case{2, 2, 0}, Case{3, 0, 2}}) {
        course.ExerciseNo = static_cast<uint8_t>(c.exercise);
        host = {};
        TypedKeys keys(course, host);
        keys.KeyDown(KeyB, 1234);
        EXPECT_TRUE(keys.Latched());
        keys.KeyPress(U'b');
        EXPECT_TRUE(host.clicks.empty()) << "the answer is completed on the release";
        keys.KeyUp(KeyB);
        ASSERT_EQ(host.clicks.size(), 1u) << "exercise " << c.exercise;
        const CharButton &b = host.clicks[0];
        EXPECT_TRUE(b.Typed);
        EXPECT_EQ(b.AnswerNo, c.answerNo);
        EXPECT_EQ(b.KeyNo, c.keyNo);
        EXPECT_EQ(b.Char, U"b");
        EXPECT_EQ(b.Code, U"-...");
        EXPECT_EQ(b.PressTick, 1234u);
        EXPECT_FALSE(keys.Latched());
        ASSERT_FALSE(host.held.empty());
        EXPECT_FALSE(host.held.back().held) << "the button is shown up again";
    }
}

TEST_F(TypedKeysTest, ASecondKeyHeldOrAPressWhileASoundPlaysIsNoAnswer) {
    course.ExerciseNo = 3;
    TypedKeys keys(course, host);
    keys.KeyDown(KeyA, 10);
    keys.KeyPress(U'a');
    keys.KeyDown(KeyB, 20); // held with the first
    keys.KeyPress(U'b');
    keys.KeyUp(KeyB);
    EXPECT_TRUE(host.clicks.empty());
    EXPECT_TRUE(keys.Latched());
    keys.KeyUp(KeyA);
    ASSERT_EQ(host.clicks.size(), 1u);
    EXPECT_EQ(host.clicks[0].Char, U"a");

    host.playing = true;
    Type(keys, KeyB, U'b', 30);
    EXPECT_EQ(host.clicks.size(), 1u) << "no answer while a sound plays";
    EXPECT_FALSE(keys.Latched());
}

TEST_F(TypedKeysTest, AKeyOutsideTheCourseIsCheckedInADrillButNotPlayedWhenIdle) {
    course.ExerciseNo = 3;
    TypedKeys keys(course, host);
    Type(keys, KeyZ, U'z', 10);
    ASSERT_EQ(host.clicks.size(), 1u) << "a drill checks the answer all the same";
    EXPECT_TRUE(host.clicks[0].Char.empty()) << "a key outside the course stands for no character";
    host.idle = true;
    Type(keys, KeyC, U'c', 20); // in the course, not in the lesson: no key to play
    EXPECT_EQ(host.clicks.size(), 1u);
    Type(keys, KeyA, U'a', 30);
    EXPECT_EQ(host.clicks.size(), 2u);
}

TEST_F(TypedKeysTest, TheLatchOpensForAKeyReleasedUnseenOrAKeyThatGaveNoCharacter) {
    course.ExerciseNo = 2;
    TypedKeys keys(course, host);
    keys.KeyDown(KeyA, 10);
    keys.KeyPress(U'a');
    keys.ReleasedUnseen(KeyB); // another key: the latch stays
    EXPECT_TRUE(keys.Latched());
    keys.ReleasedUnseen(KeyA);
    EXPECT_FALSE(keys.Latched());
    EXPECT_TRUE(std::any_of(host.held.begin(), host.held.end(),
                            [](const RecordingHost::Held &h) { return h.answerNo == 1 && !h.held; }))
        << "the answer button held is shown up again";
    keys.KeyUp(KeyA); // the release after it completes nothing
    EXPECT_TRUE(host.clicks.empty());

    keys.KeyDown(Shift, 20); // not an answer key at all
    EXPECT_FALSE(keys.Latched());
    keys.KeyDown(KeyB, 30);
    keys.KeyUp(KeyB); // no character came with it: only the latch opens
    EXPECT_FALSE(keys.Latched());
    EXPECT_TRUE(host.clicks.empty());
    Type(keys, KeyB, U'b', 40);
    EXPECT_EQ(host.clicks.size(), 1u) << "the next press counts";
}

} // namespace
} // namespace zorv

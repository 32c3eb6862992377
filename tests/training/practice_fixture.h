// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shipped courses as the practice texts see them: each course's alphabet and teaching order.
#include <gtest/gtest.h>

#include "content/course_order.h"
#include "content/word_list.h"
#include "training/practice_chars.h"

namespace zorv::test {

struct PracticeCourse {
    PracticeAlphabet Alphabet;
    Text Order; // the teaching order with the digits and signs
};

inline PracticeCourse ShippedPracticeCourse(int keyboardNo) {
    static const char *alphabetFiles[] = {"", "Eng.txt", "Deu.txt", "Rus.txt", "Tur.txt"};
    ContentFolder data(ZORV_SOURCE_DIR "/data");
    CourseOrderLoad load = LoadCourseOrder(data, keyboardNo, alphabetFiles[keyboardNo], {});
    EXPECT_TRUE(load.alphabetLoaded) << alphabetFiles[keyboardNo];
    return {MakePracticeAlphabet(load.tables, keyboardNo == 4), load.CourseOrder};
}

inline Text ShippedList(const char *name) {
    ShippedListRead read = LoadShippedList(ContentFolder(ZORV_SOURCE_DIR "/data"), name);
    EXPECT_TRUE(read.ok()) << name;
    return read.text;
}

} // namespace zorv::test

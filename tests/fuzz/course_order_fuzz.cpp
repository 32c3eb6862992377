// SPDX-License-Identifier: GPL-3.0-or-later
// The teaching-order reader on any "LD.dat": every character of the order is in the alphabet,
// each once, and the file is never replaced.
#include "content/course_order.h"
#include "fuzz_support.h"

using namespace zorv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const ContentFolder folder = [] {
        fuzz::WriteBytes(fuzz::ScratchFolder() / "Eng.txt", "a.-\r\nb-...\r\ne.\r\nt-\r\nm--\r\no---\r\n");
        fuzz::WriteBytes(fuzz::ScratchFolder() / "Rus.txt", "\xE0.-\r\n\xE1-...\r\n");
        return ContentFolder(fuzz::ScratchFolder());
    }();
    const auto input = fuzz::SplitKeyboard(data, size);
    if (!input)
        return 0;
    const int keyboard = input->keyboard;
    const std::string_view order = input->bytes;
    fuzz::WriteBytes(fuzz::ScratchFolder() / "LD.dat", order);
    const char *alphabets[] = {"Eng.txt", "Deu.txt", "Rus.txt", "Tur.txt"};
    CourseOrderLoad r = LoadCourseOrder(folder, keyboard, alphabets[keyboard - 1], BuildAlphabet({}));
    fuzz::Check(r.ok(), "a readable order file loads");
    fuzz::Check(!r.orderFileCreated, "an order file that is there is not replaced");
    fuzz::Check(fuzz::ReadBytes(fuzz::ScratchFolder() / "LD.dat") == order, "the order file stays as it was");
    for (std::size_t i = 0; i < r.CourseOrder.size(); ++i) {
        fuzz::Check(Pos(r.CourseOrder[i], r.tables.Alphabet) > 0, "every character is in the alphabet");
        fuzz::Check(r.CourseOrder.find(r.CourseOrder[i]) == i, "every character once");
    }
    return 0;
}

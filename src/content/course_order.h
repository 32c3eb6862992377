// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The teaching order of a keyboard: its line of "LD.dat", then the digits and signs, filtered
// against the keyboard's alphabet.
//
//   LoadCourseOrder(folder, k, alphabetFileName, previous) -> CourseOrderLoad
//       k: the chosen keyboard 1..4; alphabetFileName: the keyboard's alphabet file ("Rus.txt");
//       previous: the tables held before, kept when the alphabet file is missing.
//       Result: CourseOrder, AlphabetFileName (replaced by "eng.txt" / "Eng.Txt" when the built-in
//       order is used), the tables to hold from now on, a message to show (alphabet missing),
//       `warnings` about damaged content (each naming its file and line: an order line missing
//       for k, characters of the order the alphabet lacks, the alphabet's own warnings), and
//       `error` for an input/output error, which abandons the keyboard selection.
//   FilterCourseOrder(order, alphabet)   drops what the alphabet lacks, then repeated characters
//   OrderFileName                        "LD.dat"
//
// The mnemonic words are not part of this: the caller loads them (LoadMnemonicWords) when k is
// the stored keyboard, and enables and checks MerkCheckBox by the result.
//
// A missing "LD.dat" is created with the built-in order as its only line; the order is then
// taken from "eng.txt" whatever keyboard was chosen. A file without a line for keyboard k uses
// the built-in order with "Eng.Txt" and stays as it is. Line k is in keyboard k's code page.
#include <string>
#include <vector>

#include "content/alphabet.h"

namespace zorv {

inline constexpr const char *OrderFileName = "LD.dat";

struct CourseOrderLoad {
    Text CourseOrder;
    std::string AlphabetFileName;
    AlphabetTables tables; // the new tables, or `previous` when the alphabet file is missing
    bool alphabetLoaded = false;
    bool orderFileCreated = false;
    std::string message; // "Rus.txt is not found!", to be shown; empty when none
    std::vector<std::string> warnings;
    std::string error; // input/output error text; empty on success
    bool ok() const { return error.empty(); }
};

Text FilterCourseOrder(Text order, const Text &alphabet);

CourseOrderLoad LoadCourseOrder(const ContentFolder &folder, int keyboardNo, std::string alphabetFileName,
                                const AlphabetTables &previous);

} // namespace zorv

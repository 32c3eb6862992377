// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in characters and their codes, and the capacities of the character tables.
//
//   content::Digits, content::Signs, content::DigitCodes, content::SignCodes
//   content::DefaultCourseOrder       the teaching order written to a new "LD.dat"
//   content::AlphabetCapacity (50), CodeCapacity (10), MnemonicCapacity (30), KeyRowCapacity (15)
//   content::MaxFileLetters (32)      letters an alphabet file may add before the 18 built-ins
//   CodeTable                          50 texts indexed 1..50 by alphabet position (index 0 unused)
//
// They live in namespace zorv::content so that this library never clashes with the copies the
// trainer state may keep; both name the same values.
#include <array>
#include <cstddef>

#include "content/text.h"

namespace zorv {
namespace content {

inline constexpr std::size_t AlphabetCapacity = 50;
inline constexpr std::size_t CodeCapacity = 10;
inline constexpr std::size_t MnemonicCapacity = 30;
inline constexpr std::size_t KeyRowCapacity = 15;

inline const Text Digits = U"1234567890";
// "@" stands for the start signal <ka>, "§" for the end-of-work signal <sk>.
inline const Text Signs = U".,?/+=@\u00A7";
inline const std::array<Text, 10> DigitCodes = {U".----", U"..---", U"...--", U"....-", U".....",
                                                U"-....", U"--...", U"---..", U"----.", U"-----"};
inline const std::array<Text, 8> SignCodes = {U".-.-.-", U"--..--", U"..--..", U"-..-.",
                                              U".-.-.",  U"-...-",  U"-.-.-",  U"...-.-"};
inline const Text DefaultCourseOrder = U"tmoeishagfpdlwbzqjyunxkrvc";

// The ten digits and eight signs always follow the letters, so a file adds at most 32 letters.
inline constexpr std::size_t MaxFileLetters = AlphabetCapacity - 10 - 8;

} // namespace content

// Indexed by alphabet position 1..50; entry 0 is unused. The same shape as the trainer state's
// MorseCodes and MnemonicWords, so a table is assigned to them whole.
using CodeTable = std::array<Text, content::AlphabetCapacity + 1>;

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// zorv-cw --decode-keying FILE: decodes a learner's keying, one "down MS" or "up MS" a line, with
// the trainer's own keyer input and decoder, and with --fist prints the fist figures as JSON.
//
//   WantsDecodeKeying(argc, argv)   the arguments ask for decoding rather than rendering
//   DecodeKeying(argc, argv)        does it; the exit code (0 decoded, 1 unreadable, 2 bad input)
#include <iosfwd>

namespace zorv {

bool WantsDecodeKeying(int argc, char **argv);
int DecodeKeying(int argc, char **argv);
// The same on streams of the caller's (the file "-" is `in`).
int DecodeKeying(int argc, char **argv, std::istream &in, std::ostream &out, std::ostream &err);

} // namespace zorv

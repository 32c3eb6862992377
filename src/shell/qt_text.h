// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one conversion of the program's texts (one UTF-32 element per character) into Qt's.
#include <QString>

#include "content/text.h"

namespace zorv {

inline QString ToQString(const Text &text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>

namespace zorv {

// The sender of a handler called from code: the handler re-validates and shows its value without
// stepping it (Sound().SpeedSBDownClick(Internal)).
inline constexpr std::nullptr_t Internal = nullptr;

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/sound_labels.h"

namespace zorv {

std::string SpeedCaption(int32_t speed, int32_t spacing, int32_t dashRatio) {
    std::string number = std::to_string(speed);
    if (spacing == 10 && dashRatio == 30)
        return number;
    return "<" + number + ">";
}

std::string RatioCaption(int32_t dashRatio) {
    std::string text = std::to_string(dashRatio);
    return text.insert(1, ".");
}

std::string SpacingCaption(int32_t spacing) {
    std::string text = std::to_string(spacing);
    if (text.size() < 2)
        text.insert(0, "0");
    return "x" + text.insert(1, ".");
}

} // namespace zorv

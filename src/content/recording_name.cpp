// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/recording_name.h"

#include "content/code_page.h"
#include "content/content_folder.h"

namespace zorv {

std::string RecordingFileName(const Text &shown, std::string_view extension) {
    std::string stem;
    if (shown.size() == 1) {
        switch (shown[0]) {
        case U'.':
            stem = "dot";
            break;
        case U'/':
            stem = "slash";
            break;
        case U'\\':
            stem = "backslash";
            break;
        case U'?':
            stem = "question";
            break;
        case U'@':
            stem = "ka";
            break;
        case U'\u00A7':
            stem = "sk";
            break;
        default:
            break;
        }
    }
    if (stem.empty())
        stem = Utf8Encode(shown);
    if (stem.empty())
        return {};
    std::string name = stem + std::string(extension);
    return IsBareName(name) ? name : std::string{};
}

} // namespace zorv

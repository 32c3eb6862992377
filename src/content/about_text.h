// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about window's own lines, kept in "About.txt" of the content folder so that a distributor can
// set them without rebuilding. The file is UTF-8 text; a line "key=value" sets one entry, blanks
// around the key and the value are dropped, lines starting with "#" and unknown keys are skipped,
// and a key given twice takes the later value:
//
//   copyright=Copyright (c) the ZORV-MTR project
//   mail=maintainers@zorvmtr.org
//   url=https://zorvmtr.org
//
// An entry the file leaves out (or a missing file) keeps the built-in one, the package's own
// addresses (the build's maintainer and web address); an empty one leaves that line out.
#include <string>
#include <vector>

#include "content/text.h"

namespace zorv {

inline constexpr const char *AboutFileName = "About.txt";

struct AboutText {
    Text Copyright; // the copyright line
    Text Mail;      // the e-mail address, without "mailto:"
    Text Url;       // the web page
};

AboutText ParseAboutText(const std::vector<std::string> &lines, AboutText builtIn = {});

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/about_text.h"

#include <string_view>

#include "content/code_page.h"

namespace zorv {
namespace {

std::string_view Trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

AboutText ParseAboutText(const std::vector<std::string> &lines, AboutText builtIn) {
    AboutText about = std::move(builtIn);
    for (std::string_view line : lines) {
        if (line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3); // an editor's byte order mark
        const std::size_t eq = line.find('=');
        if (Trimmed(line).starts_with('#') || eq == std::string_view::npos)
            continue;
        const std::string_view key = Trimmed(line.substr(0, eq));
        const Text value = Utf8Decode(Trimmed(line.substr(eq + 1)));
        if (key == "copyright")
            about.Copyright = value;
        else if (key == "mail")
            about.Mail = value;
        else if (key == "url")
            about.Url = value;
    }
    return about;
}

} // namespace zorv

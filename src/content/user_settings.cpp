// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/user_settings.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "content/atomic_file.h"
#include "content/program_texts.h"

namespace zorv {
namespace {

// A name or value never holds a line end or the "=" that ends the name.
bool Storable(const std::string &name, const std::string &value) {
    return !name.empty() && name.find_first_of("=\r\n") == std::string::npos &&
           value.find_first_of("\r\n") == std::string::npos;
}

} // namespace

bool UserSettings::Flag(const std::string &name, bool unset) const {
    auto found = Values.find(name);
    if (found == Values.end() || (found->second != "1" && found->second != "0"))
        return unset;
    return found->second == "1";
}

void UserSettings::SetFlag(const std::string &name, bool on) {
    Values[name] = std::string(1, on ? '1' : '0');
}

double UserSettings::Number(const std::string &name, double unset) const {
    auto found = Values.find(name);
    if (found == Values.end())
        return unset;
    const std::string &text = found->second;
    double value = 0;
    // from_chars reads "." in every locale, as SetNumber writes it.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return unset;
    return value;
}

void UserSettings::SetNumber(const std::string &name, double value) {
    char text[32];
    // The shortest text that reads back as the same value.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error == std::errc())
        Values[name] = std::string(text, end);
}

UserSettings ReadUserSettings(const std::filesystem::path &file) {
    UserSettings settings;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    // A file of preferences is small; anything beyond a megabyte is not one.
    std::size_t read = 0;
    while (read < (1u << 20) && std::getline(in, line)) {
        read += line.size() + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string::npos || equals == 0)
            continue;
        settings.Values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return settings;
}

std::string WriteUserSettings(const std::filesystem::path &file, const UserSettings &settings) {
    std::ostringstream text;
    for (const auto &[name, value] : settings.Values)
        if (Storable(name, value))
            text << name << '=' << value << '\n';

    const FileReplaced replaced = ReplaceFile(file, text.str());
    if (!replaced.ok())
        return Say(ProgramText::FileError, {replaced.where.string(), SystemErrorText(replaced.error)});
    return {};
}

} // namespace zorv

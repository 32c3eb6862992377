#include "content/content_folder.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "content/code_page.h"

namespace zorv {
namespace {

char32_t FoldNameChar(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) // Latin-1 capitals, not the multiplication sign
        return c + 0x20;
    if (c >= 0x0410 && c <= 0x042F) // А..Я
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) // Ѐ..Џ (Ё, Ђ, Є, І, Ї, Ў ...)
        return c + 0x50;
    switch (c) {
    case 0x011E: // Ğ
    case 0x015E: // Ş
    case 0x0152: // Œ
    case 0x0160: // Š
    case 0x017D: // Ž
        return c + 1;
    case 0x0178: // Ÿ
        return 0xFF;
    case 0x0490: // Ґ
        return 0x0491;
    default:
        return c;
    }
}

Text FoldName(std::string_view name) {
    Text t = Utf8Decode(name);
    for (char32_t &c : t)
        c = FoldNameChar(c);
    return t;
}

std::string ErrorText(int err) {
    return std::strerror(err != 0 ? err : EIO);
}

} // namespace

bool IsBareName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char ch : name) {
        auto b = static_cast<unsigned char>(ch);
        if (ch == '/' || ch == '\\' || b < 0x20 || b == 0x7F)
            return false;
    }
    return true;
}

bool NamesMatch(std::string_view a, std::string_view b) {
    return FoldName(a) == FoldName(b);
}

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        char ch = bytes[i];
        if (ch == '\r' || ch == '\n') {
            lines.emplace_back(bytes.substr(start, i - start));
            i += (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size())
        lines.emplace_back(bytes.substr(start));
    return lines;
}

ContentFolder::ContentFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::optional<std::filesystem::path> ContentFolder::Find(std::string_view name) const {
    if (!IsBareName(name) || folder_.empty())
        return std::nullopt;
    std::error_code ec;
    std::filesystem::path exact = folder_ / std::filesystem::path(std::string(name));
    if (std::filesystem::is_regular_file(exact, ec))
        return exact;

    Text wanted = FoldName(name);
    std::optional<std::filesystem::path> best;
    std::string bestName;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::string candidate = it->path().filename().string();
        if (FoldName(candidate) != wanted)
            continue;
        std::error_code typeEc;
        if (!std::filesystem::is_regular_file(it->path(), typeEc))
            continue;
        if (!best || candidate < bestName) {
            best = it->path();
            bestName = candidate;
        }
    }
    return best;
}

BytesRead ContentFolder::ReadBytes(std::string_view name) const {
    BytesRead result;
    auto path = Find(name);
    if (!path)
        return result;
    errno = 0;
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        // A file that is there but cannot be opened counts as missing, as a failed open always does.
        return result;
    }
    result.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        result.status = ReadStatus::Failed;
        result.error = ErrorText(errno);
        result.bytes.clear();
        return result;
    }
    result.status = ReadStatus::Ok;
    return result;
}

LinesRead ContentFolder::ReadLines(std::string_view name) const {
    BytesRead raw = ReadBytes(name);
    LinesRead result;
    result.status = raw.status;
    result.error = raw.error;
    if (raw.ok())
        result.lines = SplitLines(raw.bytes);
    return result;
}

std::string ContentFolder::WriteFile(std::string_view name, std::string_view bytes) const {
    if (!IsBareName(name))
        return "\"" + std::string(name) + "\" is not a file name of the content folder.";
    auto path = Find(name).value_or(folder_ / std::filesystem::path(std::string(name)));
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return ErrorText(errno);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        return ErrorText(errno);
    return {};
}

std::optional<std::filesystem::path> LocateContentFolder(const std::filesystem::path &executableDir) {
    std::error_code ec;
    for (auto candidate : {executableDir / "data", executableDir / ".." / "share" / "zorv-mtr"}) {
        if (std::filesystem::is_directory(candidate, ec)) {
            auto clean = std::filesystem::weakly_canonical(candidate, ec);
            return ec ? candidate.lexically_normal() : clean;
        }
    }
    return std::nullopt;
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/learner_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "content/program_texts.h"

namespace zorv {

// Reads a text file within a byte limit and turns it into characters. ReadLearnerFile checks the
// file type, reads, trims an over-long file, skips a byte order mark and hands the rest to
// Utf8DecodeStrict, which gives up at the first bad sequence. The returns before decoding leave
// the status at its initial Unreadable, so they need to set nothing but the error text.
std::optional<Text> Utf8DecodeStrict(std::string_view bytes, std::size_t *badOffset) {
    Text out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    auto bad = [&](std::size_t at) -> std::optional<Text> {
        if (badOffset)
            *badOffset = at;
        return std::nullopt;
    };
    while (i < bytes.size()) {
        auto lead = static_cast<uint8_t>(bytes[i]);
        int extra = 0;
        // `least` is the smallest code point that needs this many bytes: E0 80 80 gives 0, below
        // 0x800, and is refused.
        char32_t c = 0, least = 0;
        if (lead < 0x80) {
            out += lead;
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, c = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, c = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, c = lead & 0x07, least = 0x10000;
        } else {
            return bad(i);
        }
        // A sequence that runs past the end is reported at its lead byte, like every other bad
        // one.
        if (i + extra >= bytes.size())
            return bad(i);
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return bad(i);
            // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return bad(i);
        out += c;
        i += extra + 1;
    }
    return out;
}

namespace {

// The length of `bytes` without a UTF-8 sequence that the cut broke off at its end.
std::size_t WithoutBrokenTail(std::string_view bytes) {
    std::size_t end = bytes.size();
    for (int back = 1; back <= 3 && back <= static_cast<int>(end); ++back) {
        auto b = static_cast<uint8_t>(bytes[end - back]);
        if ((b & 0xC0) == 0x80)
            continue;
        // For a tail E2 82 the lead is found at back = 2 but needs 3 bytes, so both are dropped.
        int needs = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return needs > back ? end - back : end;
    }
    return end;
}

bool OnlyBlanks(const Text &text) {
    for (char32_t c : text)
        if (c != U' ' && c != U'\t' && c != U'\r' && c != U'\n' && c != U'\uFEFF')
            return false;
    return true;
}

} // namespace

LearnerFileRead ReadLearnerFile(const std::filesystem::path &path, std::size_t limit) {
    LearnerFileRead read;
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec) {
        read.error = SystemErrorText(ec);
        return read;
    }
    if (!std::filesystem::is_regular_file(status)) {
        // A folder has the system's words; a FIFO or a device has none of its own.
        read.error = std::filesystem::is_directory(status) ? SystemErrorText(EISDIR) : Say(ProgramText::NotAFile);
        return read;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        read.error = SystemErrorText(errno);
        return read;
    }
    // The one extra byte tells a file longer than the limit from one that just fills it.
    std::string bytes(limit + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A short file sets the end and fail bits, which is no error here; only the bad bit means the
    // read failed.
    if (in.bad()) {
        read.error = SystemErrorText(errno);
        return read;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > limit) {
        read.cut = true;
        bytes.resize(limit);
        // Only whole lines count: the words and calls of a cut line would be wrong ones.
        auto lastEnd = bytes.find_last_of("\r\n");
        // With a limit of 5, "ab\ncdef" keeps "ab\n". A text with no line end in reach keeps all
        // its whole characters.
        bytes.resize(lastEnd == std::string::npos ? WithoutBrokenTail(bytes) : lastEnd + 1);
    }
    std::string_view view(bytes);
    if (view.starts_with("\xEF\xBB\xBF"))
        view.remove_prefix(3);
    auto text = Utf8DecodeStrict(view, &read.badOffset);
    if (!text) {
        read.status = LearnerFileStatus::NotUtf8;
        // The offset was counted after the byte order mark; adding its 3 bytes makes it a position
        // in the file.
        if (view.size() != bytes.size())
            read.badOffset += 3;
        return read;
    }
    read.text = std::move(*text);
    read.status = OnlyBlanks(read.text) ? LearnerFileStatus::Empty : LearnerFileStatus::Ok;
    return read;
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared pieces of the fuzz harnesses: a scratch folder per process, and a check that stops the
// run with a message (a finding) when a property does not hold.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace zorv::fuzz {

// A fresh folder under the temporary folder, removed when the process ends normally.
inline const std::filesystem::path &ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorv-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchFolder(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline void WriteBytes(const std::filesystem::path &file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void Check(bool holds, const char *what) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

inline std::string_view AsText(const uint8_t *data, size_t size) {
    return {reinterpret_cast<const char *>(data), size};
}

// Inputs that start with a byte choosing the keyboard (1..4) and go on with a file's bytes.
struct KeyboardInput {
    int keyboard = 1;
    std::string_view bytes;
};
inline std::optional<KeyboardInput> SplitKeyboard(const uint8_t *data, size_t size) {
    if (size == 0)
        return std::nullopt;
    return KeyboardInput{1 + data[0] % 4, AsText(data + 1, size - 1)};
}

} // namespace zorv::fuzz

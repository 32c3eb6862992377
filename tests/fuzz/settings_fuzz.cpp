// SPDX-License-Identifier: GPL-3.0-or-later
// The settings reader and writer on a file of any content: the record read is the file's first 7
// bytes, and a save keeps the file's length and tail.
#include "content/settings_file.h"
#include "fuzz_support.h"

using namespace zorv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto file = fuzz::ScratchFolder() / "CWK.dat";
    const std::string_view bytes = fuzz::AsText(data, size);
    fuzz::WriteBytes(file, bytes);
    Settings s{};
    const SettingsIo io = LoadKund(file, s);
    fuzz::Check(io.ok() == (size >= 7), "a file of 7 bytes or more loads");
    if (!io.ok())
        return 0;
    fuzz::Check(std::equal(s.begin(), s.end(), data), "the record is the first 7 bytes");
    const Settings saved = ClampLoaded(s);
    fuzz::Check(KundSpeichern(file, saved).ok(), "a loaded file saves");
    const std::string after = fuzz::ReadBytes(file);
    fuzz::Check(after.size() == size, "the length stays");
    fuzz::Check(after.compare(0, 7, std::string(saved.begin(), saved.end())) == 0, "the record is written");
    fuzz::Check(after.compare(7, std::string::npos, bytes.substr(7)) == 0, "the tail stays");
    return 0;
}

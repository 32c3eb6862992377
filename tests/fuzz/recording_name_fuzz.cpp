// SPDX-License-Identifier: GPL-3.0-or-later
// Recording names built from any shown text are bare names, and the content folder's look-up of
// them never gives a path outside the folder.
#include "content/code_page.h"
#include "content/content_folder.h"
#include "content/recording_name.h"
#include "fuzz_support.h"

using namespace zorv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const ContentFolder folder = [] {
        fuzz::WriteBytes(fuzz::ScratchFolder() / "a.wav", "RIFF");
        fuzz::WriteBytes(fuzz::ScratchFolder() / "dot.wav", "RIFF");
        return ContentFolder(fuzz::ScratchFolder());
    }();
    const Text shown = Utf8Decode(fuzz::AsText(data, size));
    const std::string name = RecordingFileName(shown);
    if (name.empty())
        return 0;
    fuzz::Check(IsBareName(name), "a recording name is a bare name");
    fuzz::Check(name.find('/') == std::string::npos && name != "." && name != "..", "no path in a name");
    if (auto path = folder.Find(name))
        fuzz::Check(path->parent_path() == std::filesystem::canonical(fuzz::ScratchFolder()), "found inside");
    return 0;
}

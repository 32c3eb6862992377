// SPDX-License-Identifier: GPL-3.0-or-later
// The content folder's look-up, read and write with any name, next to a symbolic link with any
// target: no path it returns lies outside the folder after links are followed, and nothing outside
// the folder is created, read into the result or changed.
//
// Input: the name, a NUL byte, then the link's target.
#include "content/content_folder.h"
#include "fuzz_support.h"

#include <set>
#include <sys/stat.h>

using namespace zorv;
namespace fs = std::filesystem;

namespace {

struct Setup {
    fs::path root, folder, outside;
    std::set<std::string> entries; // the folder's own entries
};

const Setup &Folder() {
    static const Setup setup = [] {
        Setup s;
        s.root = fs::canonical(fuzz::ScratchFolder());
        s.folder = s.root / "data";
        s.outside = s.root / "outside";
        fs::create_directories(s.folder / "sub");
        fs::create_directories(s.outside);
        fuzz::WriteBytes(s.outside / "secret.txt", "secret");
        fuzz::WriteBytes(s.folder / "Eng.txt", "a.-\r\n");
        fuzz::WriteBytes(s.folder / "sub" / "b.wav", "RIFF");
        fs::create_symlink("sub/b.wav", s.folder / "b.wav");
        fs::create_symlink("../outside/secret.txt", s.folder / "Secret.txt");
        fs::create_symlink("../outside/new.txt", s.folder / "New.txt");
        fs::create_symlink("sub", s.folder / "Inner");
        fs::create_symlink("..", s.folder / "up");
        ::mkfifo((s.folder / "pipe.txt").c_str(), 0600);
        for (const auto &e : fs::directory_iterator(s.folder))
            s.entries.insert(e.path().filename().string());
        return s;
    }();
    return setup;
}

bool Inside(const fs::path &path, const fs::path &folder) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(path, ec);
    const fs::path rel = (ec ? path : real).lexically_relative(folder);
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const Setup &s = Folder();
    const std::string_view input = fuzz::AsText(data, size);
    const std::size_t nul = input.find('\0');
    const std::string name(input.substr(0, nul));
    const std::string target =
        nul == std::string_view::npos ? std::string{} : std::string(input.substr(nul + 1));
    std::error_code ec;
    if (!target.empty() && target.find('\0') == std::string::npos)
        fs::create_symlink(target, s.folder / "Link.dat", ec);

    const ContentFolder folder(s.folder);
    for (const std::string &asked : {name, std::string("link.DAT")}) {
        if (auto path = folder.Find(asked))
            fuzz::Check(Inside(*path, s.folder), "a path found lies inside the folder");
        BytesRead read = folder.ReadBytes(asked);
        fuzz::Check(read.bytes != "secret", "nothing outside is read");
        folder.WriteFile(asked, "written");
    }

    fuzz::Check(fuzz::ReadBytes(s.outside / "secret.txt") == "secret", "nothing outside is changed");
    std::size_t outsideEntries = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(s.outside))
        ++outsideEntries;
    fuzz::Check(outsideEntries == 1, "nothing is made outside the folder");
    for (const auto &e : fs::directory_iterator(s.root))
        fuzz::Check(e.path() == s.folder || e.path() == s.outside, "nothing is made beside the folder");
    for (const auto &e : fs::directory_iterator(s.folder / "sub"))
        if (e.path().filename() != "b.wav")
            fs::remove(e.path(), ec);
    for (const auto &e : fs::directory_iterator(s.folder))
        if (s.entries.count(e.path().filename().string()) == 0)
            fs::remove(e.path(), ec);
    fuzz::WriteBytes(s.folder / "Eng.txt", "a.-\r\n");
    fuzz::WriteBytes(s.folder / "sub" / "b.wav", "RIFF");
    return 0;
}

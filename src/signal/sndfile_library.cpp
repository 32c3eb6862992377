// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/sndfile_library.h"

#include <mutex>

#include "content/program_texts.h"
#include "signal/shared_library.h"

namespace zorv {

namespace {

struct LoadedSndfile {
    SndfileFunctions functions{};
    bool loaded = false;
    std::string error; // the loader's words
};

LoadedSndfile LoadSndfile() {
    LoadedSndfile sndfile;
    SharedLibrary library;
    std::string &e = sndfile.error;
    if (!library.Open(SndfileLibrary, e))
        return sndfile;
    SndfileFunctions &f = sndfile.functions;
    sndfile.loaded = library.Resolve("sf_open_fd", f.open_fd, e) && library.Resolve("sf_close", f.close, e) &&
                     library.Resolve("sf_set_string", f.set_string, e) &&
                     library.Resolve("sf_write_short", f.write_short, e) &&
                     library.Resolve("sf_strerror", f.strerror, e) &&
                     library.Resolve("sf_error_number", f.error_number, e);
    return sndfile;
}

} // namespace

std::string SoundFilesUnavailable(const std::string &library, const std::string &why) {
    return Say(ProgramText::SoundFilesUnavailable, {library, why});
}

const SndfileFunctions *Sndfile(std::string &error) {
    static std::once_flag once;
    static LoadedSndfile sndfile;
    std::call_once(once, [] { sndfile = LoadSndfile(); });
    if (!sndfile.loaded) {
        error = SoundFilesUnavailable(SndfileLibrary, sndfile.error);
        return nullptr;
    }
    return &sndfile.functions;
}

} // namespace zorv

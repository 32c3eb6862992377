// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/sdl_library.h"

#include <mutex>

#include "signal/shared_library.h"

namespace zorv {

namespace {

// The soname of SDL 2 on every Linux distribution: its ABI is stable for the whole 2.x series.
constexpr const char *SdlLibrary = "libSDL2-2.0.so.0";

struct LoadedSdl {
    SdlFunctions functions{};
    bool loaded = false;
    std::string error;
};

LoadedSdl LoadSdl() {
    LoadedSdl sdl;
    SharedLibrary library;
    std::string &e = sdl.error;
    if (!library.Open(SdlLibrary, e))
        return sdl;
    SdlFunctions &f = sdl.functions;
    sdl.loaded = library.Resolve("SDL_GetError", f.GetError, e) &&
                 library.Resolve("SDL_SetHint", f.SetHint, e) &&
                 library.Resolve("SDL_SetHintWithPriority", f.SetHintWithPriority, e) &&
                 library.Resolve("SDL_ResetHint", f.ResetHint, e) &&
                 library.Resolve("SDL_InitSubSystem", f.InitSubSystem, e) &&
                 library.Resolve("SDL_QuitSubSystem", f.QuitSubSystem, e) &&
                 library.Resolve("SDL_OpenAudioDevice", f.OpenAudioDevice, e) &&
                 library.Resolve("SDL_CloseAudioDevice", f.CloseAudioDevice, e) &&
                 library.Resolve("SDL_PauseAudioDevice", f.PauseAudioDevice, e) &&
                 library.Resolve("SDL_GetCurrentAudioDriver", f.GetCurrentAudioDriver, e) &&
                 library.Resolve("SDL_NewAudioStream", f.NewAudioStream, e) &&
                 library.Resolve("SDL_FreeAudioStream", f.FreeAudioStream, e) &&
                 library.Resolve("SDL_AudioStreamPut", f.AudioStreamPut, e) &&
                 library.Resolve("SDL_AudioStreamGet", f.AudioStreamGet, e) &&
                 library.Resolve("SDL_AudioStreamAvailable", f.AudioStreamAvailable, e) &&
                 library.Resolve("SDL_AudioStreamFlush", f.AudioStreamFlush, e) &&
                 library.Resolve("SDL_AudioStreamClear", f.AudioStreamClear, e);
    return sdl;
}

} // namespace

const SdlFunctions *Sdl(std::string *error) {
    static std::once_flag once;
    static LoadedSdl sdl;
    std::call_once(once, [] { sdl = LoadSdl(); });
    if (!sdl.loaded && error != nullptr)
        *error = sdl.error;
    return sdl.loaded ? &sdl.functions : nullptr;
}

} // namespace zorv

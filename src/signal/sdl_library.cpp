// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/sdl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace zorv {

namespace {

// The soname of SDL 2 on every Linux distribution: its ABI is stable for the whole 2.x series.
constexpr const char *SdlLibrary = "libSDL2-2.0.so.0";

struct LoadedSdl {
    SdlFunctions functions{};
    bool loaded = false;
    std::string error;
};

template <class Function>
bool Resolve(void *library, const char *name, Function &function, std::string &error) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (function == nullptr && error.empty())
        error = std::string(SdlLibrary) + " has no " + name;
    return function != nullptr;
}

LoadedSdl LoadSdl() {
    LoadedSdl sdl;
    void *library = ::dlopen(SdlLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        const char *why = ::dlerror();
        sdl.error = why ? why : std::string(SdlLibrary) + " could not be loaded";
        return sdl;
    }
    SdlFunctions &f = sdl.functions;
    std::string &e = sdl.error;
    // Kept loaded for the rest of the program: SDL's threads may outlive any one device.
    sdl.loaded = Resolve(library, "SDL_GetError", f.GetError, e) &
                 Resolve(library, "SDL_SetHint", f.SetHint, e) &
                 Resolve(library, "SDL_SetHintWithPriority", f.SetHintWithPriority, e) &
                 Resolve(library, "SDL_ResetHint", f.ResetHint, e) &
                 Resolve(library, "SDL_InitSubSystem", f.InitSubSystem, e) &
                 Resolve(library, "SDL_QuitSubSystem", f.QuitSubSystem, e) &
                 Resolve(library, "SDL_OpenAudioDevice", f.OpenAudioDevice, e) &
                 Resolve(library, "SDL_CloseAudioDevice", f.CloseAudioDevice, e) &
                 Resolve(library, "SDL_PauseAudioDevice", f.PauseAudioDevice, e) &
                 Resolve(library, "SDL_GetCurrentAudioDriver", f.GetCurrentAudioDriver, e) &
                 Resolve(library, "SDL_NewAudioStream", f.NewAudioStream, e) &
                 Resolve(library, "SDL_FreeAudioStream", f.FreeAudioStream, e) &
                 Resolve(library, "SDL_AudioStreamPut", f.AudioStreamPut, e) &
                 Resolve(library, "SDL_AudioStreamGet", f.AudioStreamGet, e) &
                 Resolve(library, "SDL_AudioStreamAvailable", f.AudioStreamAvailable, e) &
                 Resolve(library, "SDL_AudioStreamFlush", f.AudioStreamFlush, e) &
                 Resolve(library, "SDL_AudioStreamClear", f.AudioStreamClear, e);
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

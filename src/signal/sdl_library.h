// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SDL2, loaded when the sound output is first opened instead of at the program's start. SDL brings
// its audio back ends, codecs and video libraries along, some thirty shared libraries: loaded at
// start they held up the first window by several milliseconds, while the device's helper thread,
// which opens the output, loads them beside the building of the windows. Every SDL call of the
// program goes through these pointers.
#include <SDL.h>

#include <string>

namespace zorv {

struct SdlFunctions {
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_SetHintWithPriority) SetHintWithPriority;
    decltype(&SDL_ResetHint) ResetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
    decltype(&SDL_NewAudioStream) NewAudioStream;
    decltype(&SDL_FreeAudioStream) FreeAudioStream;
    decltype(&SDL_AudioStreamPut) AudioStreamPut;
    decltype(&SDL_AudioStreamGet) AudioStreamGet;
    decltype(&SDL_AudioStreamAvailable) AudioStreamAvailable;
    decltype(&SDL_AudioStreamFlush) AudioStreamFlush;
    decltype(&SDL_AudioStreamClear) AudioStreamClear;
};

// SDL's functions, loaded by the first call (on any thread, once). Null when SDL cannot be loaded;
// error, when given, then says why.
const SdlFunctions *Sdl(std::string *error = nullptr);

} // namespace zorv

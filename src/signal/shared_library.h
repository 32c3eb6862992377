// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A shared library loaded when a feature first needs it (dlopen), not at the program's start: SDL
// for the sound output, libsndfile with its codecs for sound files, libespeak-ng for their voice,
// the sending window's port devices. Each such library brings others along, and every one loaded
// at start holds up the first window. A library
// once loaded stays for the rest of the program, as threads and objects it made may outlive any
// one use.
//
//   SharedLibrary lib;
//   if (!lib.Open("libsndfile.so.1", error)) ...          error: the loader's words
//   lib.Resolve("sf_close", functions.close, error)        false, error naming what is missing
#include <string>

namespace zorv {

class SharedLibrary {
  public:
    // A soname is looked up as the system's loader does, a path with a "/" is taken as it is.
    bool Open(const std::string &name, std::string &error);
    bool Loaded() const { return handle_ != nullptr; }

    template <class Function> bool Resolve(const char *symbol, Function &function, std::string &error) const {
        function = reinterpret_cast<Function>(Symbol(symbol, error));
        return function != nullptr;
    }

  private:
    void *Symbol(const char *symbol, std::string &error) const;

    void *handle_ = nullptr;
    std::string name_;
};

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/shared_library.h"

#include <dlfcn.h>

namespace zorv {

bool SharedLibrary::Open(const std::string &name, std::string &error) {
    name_ = name;
    // Local: the library's symbols stay its own and cannot stand in for another's.
    handle_ = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char *why = ::dlerror();
        error = why ? why : name + " could not be loaded";
    }
    return handle_ != nullptr;
}

void *SharedLibrary::Symbol(const char *symbol, std::string &error) const {
    void *address = handle_ ? ::dlsym(handle_, symbol) : nullptr;
    if (address == nullptr && error.empty())
        error = name_ + " has no " + symbol;
    return address;
}

} // namespace zorv

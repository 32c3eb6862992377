// SPDX-License-Identifier: GPL-3.0-or-later
// The key ports on the real devices, through the port devices' module (port_devices.h), which is
// loaded by the first listing of the ports.
#include <filesystem>
#include <mutex>

#include "content/content_folder.h"
#include "content/program_texts.h"
#include "sending/port_devices.h"
#include "signal/shared_library.h"

namespace zorv {
namespace {

struct LoadedPortDevices {
    const PortDevices *devices = nullptr;
    std::string error; // in the course's language
};

// Beside the program, as in the build folder, else where an installation keeps it: the folder
// ZORV_MODULE_DIR of the prefix, seen from bin/.
std::vector<std::filesystem::path> ModulePlaces() {
    const std::filesystem::path exe = ExecutableFolder();
    return {exe / ZORV_PORTS_MODULE, exe.parent_path() / ZORV_MODULE_DIR / ZORV_PORTS_MODULE};
}

LoadedPortDevices LoadPortDevices() {
    LoadedPortDevices loaded;
    const std::vector<std::filesystem::path> places = ModulePlaces();
    std::filesystem::path module = places.back(); // where none is, the loader's words name this one
    for (const std::filesystem::path &place : places) {
        std::error_code ec;
        if (std::filesystem::exists(place, ec)) {
            module = place;
            break;
        }
    }
    SharedLibrary library;
    std::string why;
    PortDevicesEntryFunction entry = nullptr;
    if (library.Open(module.string(), why) && library.Resolve(PortDevicesEntry, entry, why))
        loaded.devices = entry();
    if (loaded.devices == nullptr)
        loaded.error = Say(ProgramText::SendingPortsUnavailable, {why.empty() ? module.string() : why});
    return loaded;
}

const LoadedPortDevices &Devices() {
    static std::once_flag once;
    static LoadedPortDevices loaded;
    std::call_once(once, [] { loaded = LoadPortDevices(); });
    return loaded;
}

} // namespace

std::vector<PortChoice> AvailablePorts(std::string &error) {
    const LoadedPortDevices &loaded = Devices();
    if (loaded.devices == nullptr) {
        error = loaded.error;
        return {};
    }
    return loaded.devices->List();
}

std::unique_ptr<KeyPort> OpenPort(const PortChoice &choice, std::string &error) {
    const LoadedPortDevices &loaded = Devices();
    if (loaded.devices == nullptr) {
        error = loaded.error;
        return nullptr;
    }
    std::string why;
    if (choice.kind == PortChoice::Serial) {
        if (std::unique_ptr<ModemLines> lines = loaded.devices->OpenSerial(choice.name, why))
            return std::make_unique<SerialKeyPort>(choice.name, std::move(lines));
    } else if (std::unique_ptr<MidiMessages> messages = loaded.devices->OpenMidi(choice.number, why)) {
        return std::make_unique<MidiKeyPort>(choice.name, std::move(messages));
    }
    error = Say(ProgramText::SendingPortFailed, {choice.name, why});
    return nullptr;
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real devices behind the key ports, Qt Serial Port's modem lines and RtMidi's ALSA input, in
// a module of their own (PortDevicesModule) that the sending window loads when it first lists the
// ports: the two libraries bring ALSA, JACK and udev along, which the trainer's start would
// otherwise load for a window that most learners never open. The module holds only the device
// layers; the ports built on them and every message in the course's language stay in the program
// (port_module.cpp).
#include <memory>
#include <string>
#include <vector>

#include "sending/key_ports.h"

namespace zorv {

// What the module gives: the ports there are, and each kind opened. On failure nullptr with
// `error` in the device's own words.
struct PortDevices {
    std::vector<PortChoice> (*List)();
    std::unique_ptr<ModemLines> (*OpenSerial)(const std::string &name, std::string &error);
    std::unique_ptr<MidiMessages> (*OpenMidi)(unsigned number, std::string &error);
};

// The module's one entry, looked up by this name.
inline constexpr const char *PortDevicesEntry = "zorv_port_devices";
using PortDevicesEntryFunction = const PortDevices *(*)();

} // namespace zorv

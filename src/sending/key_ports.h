// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys and keyers outside the window: a key or paddles on a serial port's modem lines, a MIDI keyer's
// notes. The window polls the port it uses on its own timer; what the port delivers goes into the
// same session as the keys and buttons of the keying area. Each port reads its device through a
// small layer of its own (ModemLines, MidiMessages) with a real implementation and a stand-in for
// tests, which then drive the same path as the device.
//
//   Serial: DSR is the dot paddle, CTS the dash paddle, DCD a straight key. The lines are read at
//   each poll, so an edge is stamped with the moment of the poll that saw it.
//   MIDI: note on (velocity above 0) presses, note off (or velocity 0) lets go; notes up to middle C
//   (60) are the dot paddle (and the straight key), higher ones the dash paddle. Each message
//   carries its time from the MIDI driver, so an edge keeps its own moment however late it is read.
//   A port flooded with more than MaxMessagesPerPoll messages at a poll leaves the rest out and
//   says so once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "signal/keyer.h"

namespace zorv {

struct PortEdge {
    KeyInput input;
    bool down;
    // The port's own time stamp in milliseconds (its clock, not the program's); nullopt when the
    // port has none and the edge happened at the poll.
    std::optional<double> stampMs;
};

struct PortPoll {
    std::vector<PortEdge> edges;
    std::string failure; // the port stopped working: why, in the course's language
    std::string notice;  // something the learner should know, once (a flood)
};

class KeyPort {
  public:
    static constexpr std::size_t MaxMessagesPerPoll = 256;
    virtual ~KeyPort() = default;
    virtual PortPoll Poll() = 0;
};

// The modem lines of a serial port.
struct ModemState {
    bool cts = false, dsr = false, dcd = false;
    bool operator==(const ModemState &) const = default;
};

class ModemLines {
  public:
    virtual ~ModemLines() = default;
    // The lines now; nullopt with `error` set when the port cannot be read (unplugged).
    virtual std::optional<ModemState> Read(std::string &error) = 0;
};

// MIDI messages as a driver hands them over, each with the seconds since the one before.
struct MidiMessage {
    double deltaSeconds = 0;
    std::vector<unsigned char> bytes;
};

class MidiMessages {
  public:
    virtual ~MidiMessages() = default;
    // The next message waiting, if any; nullopt with `error` set when the port failed.
    virtual std::optional<MidiMessage> Next(std::string &error) = 0;
};

class SerialKeyPort final : public KeyPort {
  public:
    SerialKeyPort(std::string name, std::unique_ptr<ModemLines> lines);
    PortPoll Poll() override;

  private:
    std::string name_;
    std::unique_ptr<ModemLines> lines_;
    ModemState last_;
    bool failed_ = false;
};

class MidiKeyPort final : public KeyPort {
  public:
    static constexpr int DotNoteMax = 60;
    MidiKeyPort(std::string name, std::unique_ptr<MidiMessages> messages);
    PortPoll Poll() override;

  private:
    std::string name_;
    std::unique_ptr<MidiMessages> messages_;
    double clockMs_ = 1; // the sum of the messages' deltas, from 1: a stamp of 0 is none to the tick map
    bool failed_ = false;
    bool floodTold_ = false;
};

// The real devices, through a module loaded by the first listing (port_devices.h). The serial port
// by its name ("ttyUSB0"), the MIDI port by its number among the ALSA ports; on failure nothing
// with `error` in the course's language (AvailablePorts: the module cannot be loaded).
struct PortChoice {
    enum Kind { Serial, Midi } kind;
    std::string name; // as listed
    unsigned number = 0;
};
std::vector<PortChoice> AvailablePorts(std::string &error);
std::unique_ptr<KeyPort> OpenPort(const PortChoice &choice, std::string &error);

} // namespace zorv

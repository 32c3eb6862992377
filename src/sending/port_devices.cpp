// SPDX-License-Identifier: GPL-3.0-or-later
// The real devices behind the key ports: Qt Serial Port's modem lines and RtMidi's ALSA input. Built
// as a module of its own (port_devices.h).
#include "sending/port_devices.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <RtMidi.h>
#include <filesystem>

namespace zorv {
namespace {

// Gives the program its serial and MIDI devices through a table of three functions, which the
// exported C entry hands out. List names the ports, and the two open functions each return a
// device layer that owns its library object. Failures leave here as the library's own words in
// `error` beside an empty result, and RtMidi's exceptions are caught on this side of the module.
class SerialModemLines final : public ModemLines {
  public:
    explicit SerialModemLines(std::unique_ptr<QSerialPort> port) : port_(std::move(port)) {}
    std::optional<ModemState> Read(std::string &error) override {
        // Read before error() is asked, because a failed reading shows only in the port's error
        // state afterwards.
        const QSerialPort::PinoutSignals pins = port_->pinoutSignals();
        if (port_->error() != QSerialPort::NoError || !port_->isOpen()) {
            error = port_->errorString().toStdString();
            return std::nullopt;
        }
        return ModemState{pins.testFlag(QSerialPort::ClearToSendSignal),
                          pins.testFlag(QSerialPort::DataSetReadySignal),
                          pins.testFlag(QSerialPort::DataCarrierDetectSignal)};
    }

  private:
    std::unique_ptr<QSerialPort> port_;
};

class RtMidiMessages final : public MidiMessages {
  public:
    explicit RtMidiMessages(std::unique_ptr<RtMidiIn> in) : in_(std::move(in)) {}
    std::optional<MidiMessage> Next(std::string &error) override {
        try {
            MidiMessage m;
            m.deltaSeconds = in_->getMessage(&m.bytes);
            // An empty message means nothing is waiting. `error` stays untouched, which is how
            // MidiKeyPort::Poll tells a drained queue from a failed port.
            if (m.bytes.empty())
                return std::nullopt;
            return m;
        } catch (const RtMidiError &e) {
            error = e.getMessage();
            return std::nullopt;
        }
    }

  private:
    std::unique_ptr<RtMidiIn> in_;
};

std::vector<PortChoice> List() {
    std::vector<PortChoice> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.push_back({PortChoice::Serial, info.portName().toStdString(), 0});
    // Without the ALSA sequencer there are no MIDI ports (RtMidi would print its failure).
    std::error_code ec;
    // With `ec` given, a failed check counts as "not there" and does not throw.
    if (!std::filesystem::exists("/dev/snd/seq", ec))
        return ports;
    try {
        RtMidiIn in(RtMidi::LINUX_ALSA, "ZORV-MTR");
        // The index i is what OpenMidi opens by, so a choice fits only while the ports stay as
        // they were listed.
        for (unsigned i = 0; i < in.getPortCount(); ++i)
            ports.push_back({PortChoice::Midi, in.getPortName(i), i});
    } catch (const RtMidiError &) {
        // No ALSA sequencer: no MIDI ports to offer.
    }
    return ports;
}

std::unique_ptr<ModemLines> OpenSerial(const std::string &name, std::string &error) {
    auto port = std::make_unique<QSerialPort>(QString::fromStdString(name));
    // Reading is enough: the modem lines are only looked at and nothing is sent.
    if (!port->open(QIODevice::ReadOnly)) {
        error = port->errorString().toStdString();
        return nullptr;
    }
    return std::make_unique<SerialModemLines>(std::move(port));
}

std::unique_ptr<MidiMessages> OpenMidi(unsigned number, std::string &error) {
    try {
        auto in = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, "ZORV-MTR", 1024);
        // SysEx, timing and active sensing are dropped before the queue, so they take none of its
        // 1024 places.
        in->ignoreTypes(true, true, true);
        in->openPort(number, "ZORV-MTR keys");
        return std::make_unique<RtMidiMessages>(std::move(in));
    } catch (const RtMidiError &e) {
        error = e.getMessage();
        return nullptr;
    }
}

constexpr PortDevices Devices{List, OpenSerial, OpenMidi};

} // namespace
} // namespace zorv

// C linkage keeps the name unmangled, so the lookup by PortDevicesEntry finds it. The table is
// static and stays valid as long as the module is loaded.
extern "C" __attribute__((visibility("default"))) const zorv::PortDevices *zorv_port_devices() {
    return &zorv::Devices;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The real devices behind the key ports: Qt Serial Port's modem lines and RtMidi's ALSA input.
#include <QSerialPort>
#include <QSerialPortInfo>
#include <RtMidi.h>
#include <filesystem>

#include "content/program_texts.h"
#include "sending/key_ports.h"

namespace zorv {
namespace {

class SerialModemLines final : public ModemLines {
  public:
    explicit SerialModemLines(std::unique_ptr<QSerialPort> port) : port_(std::move(port)) {}
    std::optional<ModemState> Read(std::string &error) override {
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

} // namespace

std::vector<PortChoice> AvailablePorts() {
    std::vector<PortChoice> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.push_back({PortChoice::Serial, info.portName().toStdString(), 0});
    // Without the ALSA sequencer there are no MIDI ports (RtMidi would print its failure).
    std::error_code ec;
    if (!std::filesystem::exists("/dev/snd/seq", ec))
        return ports;
    try {
        RtMidiIn in(RtMidi::LINUX_ALSA, "ZORV-MTR");
        for (unsigned i = 0; i < in.getPortCount(); ++i)
            ports.push_back({PortChoice::Midi, in.getPortName(i), i});
    } catch (const RtMidiError &) {
        // No ALSA sequencer: no MIDI ports to offer.
    }
    return ports;
}

std::unique_ptr<KeyPort> OpenPort(const PortChoice &choice, std::string &error) {
    if (choice.kind == PortChoice::Serial) {
        auto port = std::make_unique<QSerialPort>(QString::fromStdString(choice.name));
        if (!port->open(QIODevice::ReadOnly)) {
            error = Say(ProgramText::SendingPortFailed, {choice.name, port->errorString().toStdString()});
            return nullptr;
        }
        return std::make_unique<SerialKeyPort>(choice.name, std::make_unique<SerialModemLines>(std::move(port)));
    }
    try {
        auto in = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, "ZORV-MTR", 1024);
        in->ignoreTypes(true, true, true);
        in->openPort(choice.number, "ZORV-MTR keys");
        return std::make_unique<MidiKeyPort>(choice.name, std::make_unique<RtMidiMessages>(std::move(in)));
    } catch (const RtMidiError &e) {
        error = Say(ProgramText::SendingPortFailed, {choice.name, e.getMessage()});
        return nullptr;
    }
}

} // namespace zorv

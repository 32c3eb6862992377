// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/key_ports.h"

#include "content/program_texts.h"

namespace zorv {

// Turns what the devices report into key edges. The serial port compares each reading of its lines
// with the one before, while the MIDI port translates the messages waiting in its queue. Both
// latch failed_ on the first failure, so the reason is reported once and later polls return empty
// without touching the device.
SerialKeyPort::SerialKeyPort(std::string name, std::unique_ptr<ModemLines> lines)
    : name_(std::move(name)), lines_(std::move(lines)) {}

PortPoll SerialKeyPort::Poll() {
    PortPoll poll;
    if (failed_)
        return poll;
    std::string error;
    const std::optional<ModemState> now = lines_->Read(error);
    if (!now) {
        failed_ = true;
        poll.failure = Say(ProgramText::SendingPortGone, {name_, error});
        // What was down is let go: a key pulled out never stays down.
        for (const auto &[was, input] : {std::pair{last_.dsr || last_.dcd, KeyInput::Dot}, {last_.cts, KeyInput::Dash}})
            if (was)
                poll.edges.push_back({input, false, std::nullopt});
        last_ = {};
        return poll;
    }
    // Two lines share the dot: with DSR held, a rising DCD makes no second press, and the dot is
    // let go only when both are down.
    const bool dotWas = last_.dsr || last_.dcd, dotIs = now->dsr || now->dcd;
    if (dotIs != dotWas)
        poll.edges.push_back({KeyInput::Dot, dotIs, std::nullopt});
    if (now->cts != last_.cts)
        poll.edges.push_back({KeyInput::Dash, now->cts, std::nullopt});
    last_ = *now;
    return poll;
}

MidiKeyPort::MidiKeyPort(std::string name, std::unique_ptr<MidiMessages> messages)
    : name_(std::move(name)), messages_(std::move(messages)) {}

PortPoll MidiKeyPort::Poll() {
    PortPoll poll;
    if (failed_)
        return poll;
    for (std::size_t n = 0;; ++n) {
        std::string error;
        std::optional<MidiMessage> m = messages_->Next(error);
        if (!m) {
            // No message and no error means the queue is drained, which ends this poll normally.
            if (!error.empty()) {
                failed_ = true;
                poll.failure = Say(ProgramText::SendingPortGone, {name_, error});
            }
            break;
        }
        if (n >= MaxMessagesPerPoll) {
            // Read on and left out, so the driver's queue empties and the port stays usable.
            if (!floodTold_) {
                floodTold_ = true;
                poll.notice = Say(ProgramText::SendingMidiFlood, {name_});
            }
            continue;
        }
        // The clock runs on before the filters below, so the time carried by a message that is no
        // note still counts. A delta of 0.05 moves it from 1 to 51 ms.
        if (m->deltaSeconds > 0 && m->deltaSeconds < 1e6)
            clockMs_ += 1000 * m->deltaSeconds;
        if (m->bytes.size() < 3)
            continue;
        // The low four bits are the MIDI channel: 0x93 becomes 0x90, a note on whatever the
        // channel.
        const unsigned status = m->bytes[0] & 0xF0u;
        if (status != 0x90 && status != 0x80)
            continue;
        const bool down = status == 0x90 && m->bytes[2] > 0;
        const KeyInput input = m->bytes[1] <= DotNoteMax ? KeyInput::Dot : KeyInput::Dash;
        poll.edges.push_back({input, down, clockMs_});
    }
    return poll;
}

} // namespace zorv

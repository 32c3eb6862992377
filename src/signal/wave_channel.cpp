// SPDX-License-Identifier: GPL-3.0-or-later
// The wave output channel: buffers queued on the audio device, each placed at the moment it is to
// start, the end of each reported to the window given at the open. Every state of the channel lives
// in the one engine state; the header is the buffer being prepared, until it is written.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <numbers>
#include <thread>

#include "content/program_texts.h"
#include "signal/morse.h"
#include "signal/sample_conversion.h"
#include "signal/steady_tick.h"
#include "signal/wav_file.h"

namespace zorv {

namespace {

struct ChannelPlatform {
    std::mutex reporterMutex;
    WaveErrorReporter reporter;
    std::thread::id reporterThread; // where the reporter was set
    std::function<void()> outputReplaced; // under reporterMutex too
    std::unique_ptr<AudioDevice> device;
    std::function<double()> tick;
    BandConditions band; // on the GUI thread
    // Buffers written and not yet ended, withdrawn or cut off. The header is finished at 0.
    std::atomic<int> inFlight{0};
    // The window given at the last open. The audio thread reads it to post the end of a buffer.
    std::mutex targetMutex;
    WaveDoneTarget *target = nullptr;
};

ChannelPlatform &Platform() {
    static ChannelPlatform platform;
    return platform;
}

WaveHeader &Hdr() {
    return Engine().WaveHdr;
}

void ClearHeader() {
    WaveHeader &h = Hdr();
    h.Data = nullptr;
    h.BufferLength = 0;
    h.Flags.store(0);
    h.Loops = 0;
}

// The device of an open channel; a call on a closed channel fails as on an invalid handle.
AudioDevice *OpenDevice() {
    return Engine().WaveOut;
}

bool Open(WaveDoneTarget &window, const WaveFormat &format) {
    MorseSettings &e = Engine();
    // An open channel with buffers queued stays open: the next buffer joins the queue.
    if (e.WaveOpen && Platform().inFlight.load() == 0)
        e.WaveOpen = TMorse::StopAndClose();
    AudioDevice &device = CurrentAudioDevice();
    if (Platform().band.On)
        device.SetBandConditions(Platform().band, WantedTone(e));
    e.WaveResult = device.Open(format);
    if (e.WaveResult == WAVE_OK) {
        e.WaveOut = &device;
        std::lock_guard lock(Platform().targetMutex);
        Platform().target = &window;
    }
    return TMorse::ReportWaveError();
}

// Prepares the header for the bytes now in PlayBuf.
bool PrepareHeader(uint32_t length) {
    MorseSettings &e = Engine();
    if (TMorse::HdrFlag(WHDR_PREPARED) && !TMorse::UnprepareHdr())
        return false;
    ClearHeader();
    WaveHeader &h = Hdr();
    h.Data = e.PlayBuf.data();
    h.BufferLength = length;
    h.Flags.store(WHDR_DONE);
    AudioDevice *device = OpenDevice();
    e.WaveResult =
        device ? device->Prepare(std::span<const uint8_t>(h.Data, h.BufferLength)) : WAVE_INVALHANDLE;
    if (e.WaveResult == WAVE_OK)
        h.Flags.fetch_or(WHDR_PREPARED);
    return TMorse::ReportWaveError();
}

} // namespace

std::string WaveErrorText(int32_t result) {
    switch (result) {
    case WAVE_OK:
        return Say(ProgramText::WaveOk);
    case WAVE_INVALHANDLE:
        return Say(ProgramText::WaveNotOpen);
    case WAVE_NODRIVER:
        return Say(ProgramText::WaveNoDriver);
    case WAVE_NOMEM:
        return Say(ProgramText::WaveNoMemory);
    case WAVE_BADFORMAT:
        return Say(ProgramText::WaveBadFormat);
    case WAVE_STILLPLAYING:
        return Say(ProgramText::WaveStillPlaying);
    case WAVE_UNPREPARED:
        return Say(ProgramText::WaveUnprepared);
    default:
        return Say(ProgramText::WaveFailed, {std::to_string(result)});
    }
}

bool PlayableFormat(const WaveFormat &f) {
    return f.FormatTag == 1 && (f.Channels == 1 || f.Channels == 2) &&
           (f.BitsPerSample == 8 || f.BitsPerSample == 16) &&
           f.BlockAlign == f.Channels * f.BitsPerSample / 8 && f.SamplesPerSec >= 1000 &&
           f.SamplesPerSec <= 1000000;
}

void SetWaveErrorReporter(WaveErrorReporter reporter) {
    ChannelPlatform &p = Platform();
    std::lock_guard lock(p.reporterMutex);
    p.reporter = std::move(reporter);
    p.reporterThread = std::this_thread::get_id();
}

void SetOutputReplacedHandler(std::function<void()> handler) {
    ChannelPlatform &p = Platform();
    std::lock_guard lock(p.reporterMutex);
    p.outputReplaced = std::move(handler);
}

void TellOutputReplaced() {
    ChannelPlatform &p = Platform();
    std::lock_guard lock(p.reporterMutex);
    if (p.outputReplaced)
        p.outputReplaced();
}

void ShowWaveError(const std::string &text) {
    ChannelPlatform &p = Platform();
    std::unique_lock lock(p.reporterMutex);
    if (!p.reporter) {
        lock.unlock();
        std::cerr << text << '\n';
        return;
    }
    if (std::this_thread::get_id() == p.reporterThread) {
        // Its own thread calls it freely: a message box may run a loop that reports again.
        const WaveErrorReporter reporter = p.reporter;
        lock.unlock();
        reporter(text);
        return;
    }
    p.reporter(text);
}

void SetAudioDevice(std::unique_ptr<AudioDevice> device) {
    MorseSettings &e = Engine();
    e.WaveOut = nullptr;
    e.WaveOpen = false;
    ClearHeader();
    Platform().device = std::move(device);
    Platform().inFlight = 0;
}

AudioDevice &CurrentAudioDevice() {
    if (!Platform().device)
        Platform().device = MakeAudioDevice(AudioRole::Channel);
    return *Platform().device;
}

void ReleaseAudioDevice() {
    SetAudioDevice(nullptr);
}

void StartAudioOutput() {
    CurrentAudioDevice().StartInBackground();
}

void ForgetWaveTarget(WaveDoneTarget *window) {
    std::lock_guard lock(Platform().targetMutex);
    if (Platform().target == window)
        Platform().target = nullptr;
}

void SetWaveTickSource(std::function<double()> tick) {
    Platform().tick = std::move(tick);
}

void SetWaveBandConditions(const BandConditions &conditions) {
    Platform().band = conditions;
    CurrentAudioDevice().SetBandConditions(conditions, WantedTone(Engine()));
}

const BandConditions &WaveBandConditions() {
    return Platform().band;
}

WantedSignal WantedTone(const MorseSettings &engine) {
    WantedSignal wanted;
    wanted.PitchHz = static_cast<double>(ToneRate) / std::max(engine.TonePeriod, 1);
    // The sine's peak is 127 of 128, the square's 120 of 128, each scaled by the device's gain.
    wanted.KeyDownRms = engine.SineMode ? 127.0 / 128.0 * DeviceGain / std::numbers::sqrt2
                                        : 120.0 / 128.0 * DeviceGain;
    return wanted;
}

bool TMorse::OpenForTones(WaveDoneTarget &window) {
    return Open(window, ToneFormat);
}

bool TMorse::OpenForWav(WaveDoneTarget &window) {
    const MorseSettings &e = Engine();
    WaveFormat format = ReadWavHeader(e.WavHeader).Format;
    format.SamplesPerSec = RecordingRate(format.SamplesPerSec, e.Speed);
    return Open(window, format);
}

bool TMorse::PrepareTones() {
    return PrepareTones(Engine());
}

bool TMorse::PrepareTones(const MorseSettings &rendered) {
    MorseSettings &e = Engine();
    const auto len = static_cast<std::size_t>(std::max(rendered.WaveLen, 0));
    // The channel plays a copy, so the next rendering may start at once.
    if (rendered.PatternPtr != nullptr)
        e.PlayBuf.assign(rendered.PatternPtr, rendered.PatternPtr + std::min(len, rendered.PatternBuf.size()));
    else
        e.PlayBuf.assign(len, Silence);
    return PrepareHeader(static_cast<uint32_t>(e.PlayBuf.size()));
}

bool TMorse::PrepareWav() {
    const MorseSettings &e = Engine();
    const uint32_t size = ReadWavHeader(e.WavHeader).DataSize;
    return PrepareHeader(std::min<uint32_t>(size, static_cast<uint32_t>(e.PlayBuf.size())));
}

bool TMorse::WriteOut() {
    MorseSettings &e = Engine();
    AudioDevice *device = OpenDevice();
    if (device == nullptr) {
        e.WaveResult = WAVE_INVALHANDLE;
        return ReportWaveError();
    }
    if (!HdrFlag(WHDR_PREPARED)) {
        e.WaveResult = WAVE_UNPREPARED;
        return ReportWaveError();
    }
    const double tick = Platform().tick ? Platform().tick() : ProgramTickCount();
    // The finished flag is clear while any buffer written is queued, and set when the last ends.
    Hdr().Flags.fetch_and(~WHDR_DONE);
    ++Platform().inFlight;
    e.WaveResult = device->Write(tick, [](double endTick) {
        if (--Platform().inFlight <= 0)
            Engine().WaveHdr.Flags.fetch_or(WHDR_DONE);
        std::lock_guard lock(Platform().targetMutex);
        if (Platform().target != nullptr)
            Platform().target->PostWaveDone(endTick);
    });
    if (e.WaveResult == WAVE_OK) {
        Hdr().Flags.fetch_and(~WHDR_PREPARED); // the device's now: the next one may be prepared
    } else if (--Platform().inFlight <= 0) {
        Hdr().Flags.fetch_or(WHDR_DONE);
    }
    return ReportWaveError();
}

bool TMorse::UnprepareHdr() {
    MorseSettings &e = Engine();
    if (!HdrFlag(WHDR_PREPARED))
        return false;
    AudioDevice *device = OpenDevice();
    e.WaveResult = device ? device->Unprepare() : WAVE_INVALHANDLE;
    if (e.WaveResult == WAVE_OK)
        Hdr().Flags.fetch_and(~WHDR_PREPARED);
    return ReportWaveError();
}

bool TMorse::ResetOut() {
    MorseSettings &e = Engine();
    if (Platform().inFlight.load() <= 0 || HdrFlag(WHDR_DONE))
        return true;
    AudioDevice *device = OpenDevice();
    e.WaveResult = device ? device->Reset() : WAVE_INVALHANDLE;
    if (e.WaveResult == WAVE_OK) {
        // The device has given every buffer back; an end already on its way is not delivered.
        Platform().inFlight = 0;
        Hdr().Flags.fetch_or(WHDR_DONE);
        std::lock_guard lock(Platform().targetMutex);
        if (Platform().target != nullptr)
            Platform().target->DropPendingWaveDone();
    }
    return ReportWaveError();
}

int TMorse::WithdrawScheduled(int most) {
    AudioDevice *device = OpenDevice();
    if (device == nullptr || Platform().inFlight.load() <= 0 || most <= 0)
        return 0;
    const int withdrawn = device->Withdraw(most);
    if ((Platform().inFlight -= withdrawn) <= 0)
        Hdr().Flags.fetch_or(WHDR_DONE);
    return withdrawn;
}

int TMorse::BuffersQueued() {
    return std::max(Platform().inFlight.load(), 0);
}

bool TMorse::StopAndClose() {
    MorseSettings &e = Engine();
    // A header that was never prepared (an open followed by a failed prepare) does not keep the
    // device open: it is closed all the same.
    const bool stopped = ResetOut() && (!HdrFlag(WHDR_PREPARED) || UnprepareHdr());
    if (stopped && e.WaveOpen) {
        AudioDevice *device = OpenDevice();
        e.WaveResult = device ? device->Close() : WAVE_OK;
        if (e.WaveResult == WAVE_OK) {
            e.WaveOpen = false;
            e.WaveOut = nullptr;
        }
        ReportWaveError();
        std::vector<uint8_t>().swap(e.PlayBuf);
        Hdr().Data = nullptr;
    }
    return e.WaveOpen;
}

bool TMorse::ReportWaveError() {
    const MorseSettings &e = Engine();
    if (e.WaveResult == WAVE_OK)
        return true;
    AudioDevice *device = e.WaveOut != nullptr ? e.WaveOut : Platform().device.get();
    std::string text = device ? device->ErrorText(e.WaveResult) : WaveErrorText(e.WaveResult);
    if (text.size() > 128)
        text.resize(128);
    ShowWaveError(text);
    return false;
}

bool TMorse::HdrFlag(uint32_t mask) {
    return (Hdr().Flags.load() & mask) == mask;
}

bool TMorse::LoadWav(const std::string &fileName) {
    MorseSettings &e = Engine();
    RecordingRead read = ReadRecording(fileName, e.Speed);
    if (!read.Error.empty())
        ShowWaveError(Say(ProgramText::SoundFileCannotPlay, {fileName, read.Error}));
    if (!read.Ok())
        return false;
    e.WavHeader = read.Header;
    e.WaveLen = static_cast<int32_t>(read.Info.DataSize);
    e.PlayBuf = std::move(read.Data);
    return true;
}

} // namespace zorv

// SPDX-License-Identifier: GPL-3.0-or-later
// Measures what the SDL audio device costs the thread that calls it, and how it meets a faulty
// device:
//   - conversion: for a tone and for the longest recordings admitted (10 s as played, at the lowest
//     and the highest rate), the caller's time for open, prepare and write (the conversion then
//     runs on the device's helper thread) against the conversion's own time;
//   - blocking: with a device that blocks on opening (SDL's disk driver writing into a named pipe
//     nobody reads), the caller's time to start the output, play a sound and release the device;
//   - racing: with a device faster than real time (the disk driver writing to /dev/null without its
//     pauses), the most the program time ran ahead of the steady clock, how long the device took to
//     be found racing, and the processor time per second before and after.
//
//   build/bench/device_timing [--repeat N]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "recording.h"
#include "signal/morse.h"
#include "signal/sdl_audio_device.h"
#include "signal/steady_tick.h"
#include "signal/wav_file.h"

using namespace zorv;
using namespace std::chrono_literals;

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct ConvertCase {
    const char *name;
    WaveFormat format;
    double seconds;
};

void Conversion(int repeat) {
    std::printf("conversion (caller: open + prepare + write; helper: the conversion itself)\n");
    std::printf("  %-34s %10s %12s %12s\n", "buffer", "bytes", "caller", "helper");
    const ConvertCase cases[] = {
        {"tone, 1 s, 8-bit mono 11025 Hz", ToneFormat, 1.0},
        {"recording, 10 s, 8-bit mono 1000 Hz", WaveFormat{1, 1, 1000, 1000, 1, 8}, 10.0},
        {"recording, 10 s, 16-bit stereo 44100", WaveFormat{1, 2, 44100, 176400, 4, 16}, 10.0},
        {"recording, 10 s, 16-bit stereo 1 MHz", WaveFormat{1, 2, 1000000, 4000000, 4, 16}, 10.0},
    };
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioDevice device(SdlAudioDevice::Options{});
    device.Start();
    for (const ConvertCase &c : cases) {
        const auto bytes = static_cast<std::size_t>(c.seconds * c.format.SamplesPerSec) * c.format.BlockAlign;
        std::vector<uint8_t> data(bytes);
        for (std::size_t i = 0; i < bytes; ++i)
            data[i] = static_cast<uint8_t>(i * 37);
        std::vector<double> caller, helper;
        for (int r = 0; r < repeat; ++r) {
            const double start = SteadyMs();
            device.Open(c.format);
            device.Prepare(data);
            device.Write(ProgramTickCount(), {});
            caller.push_back(SteadyMs() - start);
            device.Reset();
            device.Unprepare();
            device.Close();
            std::this_thread::sleep_for(100ms); // the helper has let go of it
            std::vector<int16_t> out;
            std::string error;
            const double from = SteadyMs();
            ConvertForDevice(c.format, data, device.DeviceRate(), out, error);
            helper.push_back(SteadyMs() - from);
        }
        std::printf("  %-34s %10zu %9.3f ms %9.2f ms\n", c.name, bytes, Median(caller), Median(helper));
    }
}

void Blocking() {
    const auto pipe = std::filesystem::temp_directory_path() / ("zorv-device-" + std::to_string(getpid()));
    ::mkfifo(pipe.c_str(), 0600);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
    SetAudioDevice(std::make_unique<SdlAudioDevice>());
    MorseSettings &e = Engine();
    MakeElements();
    struct : WaveDoneTarget {
        void PostWaveDone(double) override {}
    } target;
    const double start = SteadyMs();
    StartAudioOutput();
    const double started = SteadyMs() - start;
    e.WaveOpen = TMorse::OpenForTones(target);
    TMorse::MakePattern("-.-");
    TMorse::PrepareTones();
    TMorse::WriteOut();
    const double played = SteadyMs() - start - started;
    e.WaveOpen = TMorse::StopAndClose();
    const double releaseFrom = SteadyMs();
    ReleaseAudioDevice();
    const double released = SteadyMs() - releaseFrom;
    std::printf("blocking device (opening never returns while measured)\n");
    std::printf("  start the output %.3f ms, open + prepare + write a character %.3f ms, release %.3f ms\n",
                started, played, released);
    // The helper thread still waits in the open: a reader lets it finish and close.
    const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    std::this_thread::sleep_for(200ms);
    if (fd >= 0)
        ::close(fd);
    std::filesystem::remove(pipe);
}

void Racing() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    std::string message;
    double messageAt = -1;
    const double wall0 = SteadyMs(), program0 = ProgramMs();
    SetWaveErrorReporter([&](const std::string &text) {
        message = text;
        messageAt = SteadyMs() - wall0;
    });
    double ahead = 0, cpuBefore = 0, cpuAfter = 0;
    {
        SdlAudioDevice device;
        device.Start();
        const double cpu0 = bench::CpuSeconds();
        double cpuAtMessage = 0, wallAtMessage = 0;
        while (SteadyMs() - wall0 < 3000) {
            ahead = std::max(ahead, (ProgramMs() - program0) - (SteadyMs() - wall0));
            if (messageAt >= 0 && wallAtMessage == 0) {
                wallAtMessage = SteadyMs();
                cpuAtMessage = bench::CpuSeconds();
                cpuBefore = (cpuAtMessage - cpu0) * 1000 / (wallAtMessage - wall0);
            }
            std::this_thread::sleep_for(1ms);
        }
        if (wallAtMessage > 0)
            cpuAfter = (bench::CpuSeconds() - cpuAtMessage) * 1000 / (SteadyMs() - wallAtMessage);
        std::printf("racing device (%s afterwards)\n", device.DriverName().c_str());
    }
    SetWaveErrorReporter({});
    unsetenv("SDL_DISKAUDIODELAY");
    unsetenv("SDL_DISKAUDIOFILE");
    std::printf("  program time ahead of the steady clock at most %.1f ms; found racing after %.0f ms\n",
                ahead, messageAt);
    std::printf("  processor time: %.0f %% of a core while it raced, %.1f %% after\n", cpuBefore * 100,
                cpuAfter * 100);
    std::printf("  message: %s\n", message.c_str());
}

} // namespace

int main(int argc, char **argv) {
    int repeat = 5;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
    SetWaveErrorReporter([](const std::string &text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    Conversion(repeat);
    Blocking();
    Racing();
    return 0;
}

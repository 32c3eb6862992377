// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/sdl_output.h"

#include <chrono>
#include <mutex>

#include "content/program_texts.h"
#include "signal/morse.h"
#include "signal/sdl_device_core.h"
#include "signal/sdl_library.h"

namespace zorv {

namespace {

std::mutex &SdlAudioMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

SdlOutput OpenSdlOutput(const SdlOutputRequest &request, bool dummy) {
    SDL_AudioSpec want{};
    want.freq = request.Rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(request.PeriodFrames);
    want.callback = request.Callback;
    want.userdata = request.UserData;

    SdlOutput output;
    SDL_AudioSpec have{};
    std::string unloaded;
    const SdlFunctions *sdl = Sdl(&unloaded);
    if (sdl == nullptr) {
        output.Why = output.Error = unloaded;
        output.FellBack = request.Fallback;
        return output;
    }
    std::lock_guard lock(SdlAudioMutex());
    // SDL must leave SIGINT and SIGTERM to the program.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const auto openDevice = [&]() -> bool {
        if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        output.OwnsSubsystem = true;
        output.Device = sdl->OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (output.Device != 0)
            return true;
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
        output.OwnsSubsystem = false;
        return false;
    };
    if (dummy || !openDevice()) {
        output.Why = sdl->GetError();
        if (dummy || request.Fallback) {
            sdl->SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            output.FellBack = true;
            if (!openDevice())
                output.Error = sdl->GetError();
        } else {
            output.Error = output.Why;
        }
    }
    if (output.Device != 0) {
        output.Rate = have.freq;
        if (const char *current = sdl->GetCurrentAudioDriver())
            output.Driver = current;
    }
    return output;
}

void StartSdlOutput(const SdlOutput &output) {
    if (output.Device == 0)
        return;
    std::lock_guard lock(SdlAudioMutex());
    Sdl()->PauseAudioDevice(output.Device, 0);
}

void CloseSdlOutput(const SdlOutput &output) {
    const SdlFunctions *sdl = Sdl();
    if (sdl == nullptr)
        return; // nothing was opened
    std::lock_guard lock(SdlAudioMutex());
    if (output.Device != 0)
        sdl->CloseAudioDevice(output.Device);
    if (output.OwnsSubsystem)
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
    // The fallback does not outlive its device: the next one tries the chosen driver again.
    if (output.FellBack)
        sdl->ResetHint(SDL_HINT_AUDIODRIVER);
}

std::string FallbackMessage(const SdlOutput &output) {
    return Say(output.Device != 0 ? ProgramText::NoSoundOutput : ProgramText::NoSoundAtAll, {output.Why});
}

std::string RacingMessage(const std::string &driver) {
    return Say(ProgramText::SoundRacing, {driver});
}

bool RaceGuard::Racing(double wallMs, uint64_t first, int rate) {
    if (windowWall_ < 0 || wallMs < windowWall_) {
        windowWall_ = wallMs;
        windowFrame_ = first;
        return false;
    }
    const double elapsed = wallMs - windowWall_;
    if (elapsed < windowMs_)
        return false;
    const double deviceMs = static_cast<double>(first - windowFrame_) * 1000.0 / rate;
    racingWindows_ = deviceMs > 2 * elapsed + 100 ? racingWindows_ + 1 : 0;
    ++checkedWindows_;
    windowWall_ = wallMs;
    windowFrame_ = first;
    return racingWindows_ >= 2;
}

void RaceGuard::Reset() {
    windowWall_ = -1;
    racingWindows_ = 0;
    checkedWindows_ = 0;
}

// The device's helper thread: it opens the output, converts the buffers, replaces a racing
// output and closes it at the end.

void SdlAudioDevice::Core::Begin(const std::shared_ptr<Core> &self) {
    std::lock_guard lock(mutex);
    if (stage != SdlDeviceStage::NotStarted)
        return;
    stage = SdlDeviceStage::Opening;
    helper_ = std::thread([self] { self->Run(); });
}

bool SdlAudioDevice::Core::WaitOpened() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return stage != SdlDeviceStage::Opening; });
    return stage == SdlDeviceStage::Running;
}

void SdlAudioDevice::Core::Shutdown() {
    bool opening = false;
    {
        std::lock_guard lock(mutex);
        stopping = true;
        opening = stage == SdlDeviceStage::Opening;
        for (const auto &job : jobs)
            job->Cancelled = true;
        for (const Slot &slot : queue)
            slot.job->Cancelled = true;
    }
    changed.notify_all();
    wake_.notify_all();
    if (!helper_.joinable())
        return;
    // A sound server that does not answer is not waited for, on opening nor on closing: the
    // program may end meanwhile, and the helper closes what it opened once the server answers.
    std::unique_lock lock(mutex);
    if (!opening && changed.wait_for(lock, std::chrono::seconds(1), [this] { return finished_; })) {
        lock.unlock();
        helper_.join();
    } else {
        lock.unlock();
        helper_.detach();
    }
}

void SdlAudioDevice::Core::Run() {
    OpenOutput(false);
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || racing || !jobs.empty(); });
        if (stopping)
            break;
        if (racing) {
            lock.unlock();
            ReplaceRacingDevice();
            lock.lock();
            continue;
        }
        const std::shared_ptr<Conversion> job = std::move(jobs.front());
        jobs.pop_front();
        lock.unlock();
        Convert(*job);
        lock.lock();
    }
    lock.unlock();
    CloseOutput();
    lock.lock();
    finished_ = true;
    changed.notify_all();
}

// Opens the output on the chosen driver, or on SDL's dummy driver when that fails (or at once).
void SdlAudioDevice::Core::OpenOutput(bool dummy) {
    SdlOutputRequest request;
    request.Rate = options.Rate;
    request.PeriodFrames = options.PeriodFrames;
    request.Callback = &Core::Callback;
    request.UserData = this;
    request.Fallback = options.Fallback;
    const SdlOutput opened = OpenSdlOutput(request, dummy);
    bool stopped = false;
    {
        std::lock_guard lock(mutex);
        output = opened;
        lastError = opened.Error;
        stopped = stopping;
        closing_ = false;
        emptySince_ = -1;
        raceGuard_.Reset();
    }
    if (opened.FellBack && !dummy && !stopped)
        ShowWaveError(FallbackMessage(opened));
    // The fallback driver plays into nothing and paces itself with sleeps that run some percent
    // slow: without a real device the program keeps the wall clock's time.
    if (opened.Device != 0 && options.ExactTiming && !opened.FellBack)
        pacing_.Attach();
    StartSdlOutput(opened);
    {
        std::lock_guard lock(mutex);
        stage = opened.Device != 0 ? SdlDeviceStage::Running : SdlDeviceStage::Failed;
    }
    changed.notify_all();
}

void SdlAudioDevice::Core::CloseOutput() {
    pacing_.Detach();
    SdlOutput closing;
    {
        std::lock_guard lock(mutex);
        closing = output;
        output = SdlOutput{};
        // SDL waits for its audio thread on closing: a resting one must go on.
        closing_ = true;
    }
    wake_.notify_all();
    CloseSdlOutput(closing);
}

// A device that races is treated as none: closed, and SDL's dummy driver in its place, with the
// program time on the wall clock from here on.
void SdlAudioDevice::Core::ReplaceRacingDevice() {
    std::string name;
    {
        std::lock_guard lock(mutex);
        name = output.Driver;
    }
    // What the racing output took was never heard: a run that was playing on it is told first.
    TellOutputReplaced();
    CloseOutput();
    if (options.Fallback) {
        ShowWaveError(RacingMessage(name));
        OpenOutput(true);
    } else {
        std::lock_guard lock(mutex);
        stage = SdlDeviceStage::Failed;
    }
    std::lock_guard lock(mutex);
    racing = false;
    raceGuard_.Reset();
}

} // namespace zorv

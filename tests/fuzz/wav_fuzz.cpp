// Loading a recording from a file of any content: it is refused with a message or loaded whole,
// never read past its end.
#include "fuzz_support.h"
#include "signal/morse.h"
#include "signal/wav_file.h"

#include <cstring>

using namespace zorv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool quiet = [] {
        SetWaveErrorReporter([](const std::string &) {});
        return true;
    }();
    (void)quiet;
    const auto file = fuzz::ScratchFolder() / "a.wav";
    fuzz::WriteBytes(file, fuzz::AsText(data, size));
    Engine().PlayBuf.clear();
    if (TMorse::LoadWav(file.string())) {
        const MorseSettings &e = Engine();
        fuzz::Check(size >= WavHeaderSize, "a loaded file holds a header");
        fuzz::Check(static_cast<std::size_t>(e.WaveLen) == e.PlayBuf.size(), "the length is the data read");
        fuzz::Check(e.PlayBuf.size() <= size - WavHeaderSize, "no more data than the file holds");
        // A recording may hold no samples: memcmp is not to be given its null data.
        fuzz::Check(e.PlayBuf.empty() ||
                        std::memcmp(e.PlayBuf.data(), data + WavHeaderSize, e.PlayBuf.size()) == 0,
                    "the data is the file's");
    }
    return 0;
}

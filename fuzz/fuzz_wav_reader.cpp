// Feeds arbitrary bytes to the WAV reader of the sound engine: a file it accepts must have a
// supported format and hold whole frames only, all of them from inside the input.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    irrklang_wav::SWavData out;
    std::string error;
    const bool ok = irrklang_wav::ParseWav(data, size, out, error);
    if (!ok)
    {
        if (error.empty())
            abort();  // every refusal gives its reason
        return 0;
    }
    if ((out.channels != 1 && out.channels != 2) || (out.bitsPerSample != 8 && out.bitsPerSample != 16) ||
        out.sampleRate <= 0)
        abort();
    const size_t frame = static_cast<size_t>(out.channels * out.bitsPerSample / 8);
    if (out.samples.empty() || out.samples.size() % frame != 0 || out.samples.size() > size)
        abort();
    return 0;
}

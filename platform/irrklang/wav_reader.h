// Reader of uncompressed PCM WAV files (8 or 16 bits, one or two channels) for the sound
// engine. Every length in the file is checked against the file: a short, garbled or
// unsupported file is refused, never read past its end.
#pragma once

#include <string>
#include <vector>

namespace irrklang_wav
{
struct SWavData
{
    int channels = 0;
    int bitsPerSample = 0;
    int sampleRate = 0;
    std::vector<unsigned char> samples;  //!< whole frames only
};

//! Parses a whole file held in memory; false with a reason when it is not usable.
bool ParseWav(const unsigned char* data, size_t size, SWavData& out, std::string& error);
//! Reads and parses a file.
bool ReadWav(const char* fileName, SWavData& out, std::string& error);
}  // namespace irrklang_wav

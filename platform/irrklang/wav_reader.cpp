/*
 * Turns a WAV file into format fields and a block of sample bytes by walking the file's chunks in
 * order. ReadWav loads the whole file into memory and hands it to ParseWav, which works on the
 * buffer alone. The format chunk has to come before the data chunk, since its values give the
 * frame size used to trim the samples. The first data chunk with a whole frame ends the walk, so
 * anything after it is not looked at.
 */
#include "wav_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace irrklang_wav
{
namespace
{
// Only the top byte needs the cast: shifted as an int, a value of 128 or more would reach the sign
// bit. The bytes 44 AC 00 00 (hex) give 0xAC44 = 44100.
uint32_t Read32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
}  // namespace

bool ParseWav(const unsigned char* data, size_t size, SWavData& out, std::string& error)
{
    // Clears results of an earlier call. After a failure the format fields may already be filled,
    // but samples is empty.
    out = SWavData();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const unsigned char* chunk = data + pos;
        const size_t chunkSize = Read32(chunk + 4);
        const size_t body = pos + 8;
        const size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) {
                error = "format chunk too short";
                return false;
            }
            const uint16_t format = Read16(data + body);
            out.channels = Read16(data + body + 2);
            out.sampleRate = static_cast<int>(Read32(data + body + 4));
            out.bitsPerSample = Read16(data + body + 14);
            if (format != 1) {
                error = "not uncompressed PCM";
                return false;
            }
            // A rate above the int range turns negative in the cast and is caught by the <= 0
            // test.
            if ((out.channels != 1 && out.channels != 2) ||
                (out.bitsPerSample != 8 && out.bitsPerSample != 16) || out.sampleRate <= 0 ||
                out.sampleRate > 384000) {
                error = "unsupported channels, sample size or rate";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "data before format";
                return false;
            }
            // A data length beyond the end of the file (a cut file) keeps what is there.
            size_t length = chunkSize < available ? chunkSize : available;
            // The format checks leave only 1, 2 or 4 here, so the modulo never divides by zero.
            // With 16-bit stereo a frame is 4 bytes, and a length of 10 is cut to 8.
            const size_t frame = static_cast<size_t>(out.channels * out.bitsPerSample / 8);
            length -= length % frame;
            if (length == 0) {
                error = "no samples";
                return false;
            }
            out.samples.assign(data + body, data + body + length);
            return true;
        }
        if (chunkSize > available)
            break;
        // A 5-byte chunk whose body starts at 20 puts the next header at 26, not 25.
        pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to even lengths
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

bool ReadWav(const char* fileName, SWavData& out, std::string& error)
{
    FILE* f = std::fopen(fileName, "rb");
    if (!f) {
        error = "cannot open the file";
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
        bytes.insert(bytes.end(), block, block + n);
        if (bytes.size() > (size_t(256) << 20)) {
            std::fclose(f);
            error = "file too large";
            return false;
        }
    }
    std::fclose(f);
    // An empty file arrives with size 0 and is refused by the size test before its pointer is
    // read.
    return ParseWav(bytes.data(), bytes.size(), out, error);
}
}  // namespace irrklang_wav

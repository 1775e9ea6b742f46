// Small PCM WAV files written by the sound tests into a temporary folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace sound_test
{
//! Writes a mono 16-bit 22050 Hz tone of the given length; returns the path.
inline std::string WriteWav(const std::string& path, float seconds, int channels = 1)
{
    const uint32_t rate = 22050;
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint16_t ch = static_cast<uint16_t>(channels);
    const uint32_t dataSize = frames * ch * 2;
    std::vector<unsigned char> out;
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xff); };
    auto put16 = [&](uint16_t v) { out.push_back(v & 0xff); out.push_back(v >> 8); };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF"); put32(36 + dataSize); tag("WAVE");
    tag("fmt "); put32(16); put16(1); put16(ch); put32(rate); put32(rate * ch * 2); put16(ch * 2); put16(16);
    tag("data"); put32(dataSize);
    for (uint32_t i = 0; i < frames * ch; ++i)
        put16(static_cast<uint16_t>(static_cast<int16_t>((i / ch) % 50 < 25 ? 6000 : -6000)));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
    }
    return path;
}

//! A fresh temporary folder, removed with its files by the destructor.
struct TempDir
{
    std::string path;
    TempDir()
    {
        char tmpl[] = "/tmp/maront_sound_XXXXXX";
        path = mkdtemp(tmpl) ? tmpl : "/tmp";
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};
}  // namespace sound_test

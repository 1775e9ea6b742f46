// Feeds arbitrary bytes to the settings reader, then writes and rereads what it made of them:
// the writer's output must read back to the same values.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "shell/base/settings.h"

namespace {
std::string TempPath(const char* what)
{
    return "/tmp/maront_fuzz_settings_" + std::to_string(getpid()) + what;
}

std::string Slurp(const std::string& path)
{
    std::string s;
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        std::fclose(f);
    }
    return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string in = TempPath(".in"), out = TempPath(".out"), again = TempPath(".again");
    if (FILE* f = std::fopen(in.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    ResetSettingsToDefaults();
    ReadSettings(in.c_str());
    if (!WriteSettings(out.c_str()))
        __builtin_trap();
    ResetSettingsToDefaults();
    ReadSettings(out.c_str());
    if (!WriteSettings(again.c_str()))
        __builtin_trap();
    if (Slurp(out) != Slurp(again))
        __builtin_trap();  // the written file does not read back to itself
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(again.c_str());
    return 0;
}

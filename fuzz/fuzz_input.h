// How the fuzz targets hand their input to a reader: as a stream read from memory, or as a file
// (one of this process's own under /tmp, or in the skin targets' folder) for readers of a path.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace fuzz_input
{
//! The input as a read-only stream; null when it is empty or cannot be opened. The caller closes it.
inline FILE* Open(const uint8_t* data, size_t size)
{
    if (size == 0)
        return nullptr;
    return fmemopen(const_cast<uint8_t*>(data), size, "r");
}

//! Writes the input to path; false when the file cannot be opened.
inline bool WriteTo(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    fwrite(data, 1, size, f);
    fclose(f);
    return true;
}

//! Writes the input to "/tmp/fuzz_<stem>_<pid>.txt" and gives its path; empty when the file
//! cannot be opened.
inline std::string WriteFile(const char* stem, const uint8_t* data, size_t size)
{
    const std::string path = std::string("/tmp/fuzz_") + stem + "_" + std::to_string(getpid()) + ".txt";
    return WriteTo(path, data, size) ? path : std::string();
}
}  // namespace fuzz_input

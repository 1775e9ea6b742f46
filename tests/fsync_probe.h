// Counts what a test program syncs to the disk: this fsync stands in front of the C library's
// for the whole program (the game's libraries are linked in statically), records whether the
// descriptor was a folder and calls the real one. Include it in one source file of a program.
#pragma once

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>

namespace fsync_probe
{
//! Folders synced since the program started.
inline std::atomic<int> foldersSynced{0};
}  // namespace fsync_probe

extern "C" int fsync(int fd)
{
    using RealFsync = int (*)(int);
    static const RealFsync real = reinterpret_cast<RealFsync>(dlsym(RTLD_NEXT, "fsync"));
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        ++fsync_probe::foldersSynced;
    return real ? real(fd) : 0;
}

/*
 * Replaces a file by writing a temporary sibling, syncing it and renaming it over the target. Each
 * step runs only while the earlier ones succeeded, and the first failure decides the errno the
 * caller sees.
 */
#include "os_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

bool OsSyncParentFolder(const char* path)
{
    std::string folder(path);
    const std::string::size_type slash = folder.find_last_of('/');
    if (slash == std::string::npos)
        folder = ".";
    else if (slash == 0)
        folder = "/";
    else
        folder.resize(slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = fsync(fd) == 0;
    // close may overwrite errno, so the result of fsync is kept across it.
    const int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

bool OsWriteFileDurably(const char* path, const OsFileWriter& write)
{
    if (!path || !*path || !write) {
        errno = EINVAL;
        return false;
    }
    const std::string temp = std::string(path) + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = write(f);
    int saved = errno;
    if (ok && (std::fflush(f) != 0 || fsync(fileno(f)) != 0)) {
        ok = false;
        saved = errno;
    }
    // The stream is closed even after a failed write, but a close error counts only when nothing
    // failed before it.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && std::rename(temp.c_str(), path) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        std::remove(temp.c_str());
        // A writer may fail without setting errno; EIO then stands in for zero.
        errno = saved ? saved : EIO;
        return false;
    }
    // The data is safe; a folder that cannot be synced still holds the renamed file.
    OsSyncParentFolder(path);
    return true;
}

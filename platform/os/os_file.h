// Durable file replacement.
//
// A file the game writes again (saved games, the settings, height maps) must never be left
// half-written: a crash, a full disk or a power cut leaves either the old file or the whole new
// one. The new content goes to "<path>.tmp" beside the target, is flushed and synced to the
// disk, renamed over the target, and then the folder that holds it is synced so the rename
// itself survives a power cut.
#pragma once

#include <cstdio>
#include <functional>

//! Fills the open temporary file; returns false when a write failed.
using OsFileWriter = std::function<bool(FILE*)>;

//! Replaces path with what write puts into a new file. On any failure the old file stays as it
//! was, the temporary file is removed, errno tells the cause and the result is false.
bool OsWriteFileDurably(const char* path, const OsFileWriter& write);

//! Syncs the folder that holds path, so that a rename or creation inside it is on the disk.
bool OsSyncParentFolder(const char* path);

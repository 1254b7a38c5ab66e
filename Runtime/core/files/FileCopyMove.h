#pragma once

#include "Runtime/core/files/FileSystem.h"

// Copying and moving files and directory trees between entries that may
// belong to different handlers. Within one handler its own Copy or Move is
// used; across handlers the bytes stream through a 64 KiB buffer and the
// source is deleted, undoing what can be undone when a step fails.

enum
{
    // CopyFileOrDirectory: delete the destination first.
    kCopyDeleteDestination = 1,
    // MoveFileOrDirectory (low two bits): replace an existing destination,
    // keeping a backup until the move has succeeded.
    kMoveReplaceWithBackup = 2,
};

bool CopyFileOrDirectory(const FileEntry& from, const FileEntry& to, int options);
bool MoveFileOrDirectory(const FileEntry& from, const FileEntry& to, int options);
bool MoveByCopy(const FileEntry& from, const FileEntry& to, int options);
// The stream copy of one file through two accessors.
bool CopyFileContents(const FileEntry& from, const FileEntry& to);

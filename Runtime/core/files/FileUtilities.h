#pragma once

#include <set>

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

// File work through the engine's file system. Unless stated, each function
// makes the path absolute first. Failures are reported by the result; only
// CreateDirectory (console line) and CreateTemporaryCacheDirectory (warnings)
// emit text.

core::string ToAbsolutePath(const core::string& path);
bool IsAbsolutePath(const core::string& path);

bool DirectoryExists(const core::string& path);
bool FileExists(const core::string& path);
bool PathExists(const core::string& path);

// One level. An existing entry answers whether it is a directory.
bool CreateDirectory(const core::string& path);
// Creates the missing parents first; false when a file is in the way.
bool CreateDirectoryRecursive(const core::string& path);
bool EnsureDirectory(const core::string& path, bool recursive);
bool CreateEmptyFile(const core::string& path);
bool DeletePath(const core::string& path, bool recursive);
bool DeletePathRecursive(const core::string& path);
UInt64 GetFileSize(const core::string& path);
bool SetFileFlags(const core::string& path, UInt32 mask, UInt32 flags);
// Whether the file (or a file below the directory) cannot be opened or is
// locked by another holder. The path is used as given.
bool IsPathInUse(const core::string& path);

// Reads size bytes at position (the path is used as given); fails unless
// all of them were read.
bool ReadFileRange(const core::string& path, void* buffer, UInt64 position, UInt64 size);
// The whole file. A failed open leaves out as it was; a short read empties it.
bool ReadFileToString(core::string& out, const core::string& path);
bool WriteFileBytes(const void* data, UInt64 size, const core::string& path);

enum ListFolderNameMode
{
    // Names relative to the current directory.
    kListRelativeToCurrentDirectory = 0,
    // Names relative to the base argument.
    kListRelativeToBase = 1,
    // Names as listed (absolute).
    kListAsListed = 2,
};
// Inserts the names of the folder's direct entries (hidden ones too). False
// when the folder cannot be listed.
bool ListFolderContents(const core::string& path, std::set<core::string>& outSet, int nameMode,
                        const core::string& base = core::string());

core::string GetApplicationFolder();
void SetCurrentDirectory(const core::string& path);

// Creates base followed by a fresh 32-character GUID text, trying up to
// attempts names; returns the directory, or an empty string. base is used as
// given (callers end it with '/').
core::string CreateTemporaryCacheDirectory(const core::string& base, int attempts);

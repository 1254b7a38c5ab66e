/*
 * Free functions over the process-wide file system, taking paths as core::string. Most of them
 * make the path absolute, build a short-lived FileEntry, whose constructor picks the handler, and
 * pass the question to that entry. Whole-file reads and writes go through EngineFile and the range
 * read through FileAccessor. No state is kept here; the current directory that relative paths
 * depend on lives in the file-system root. Existence tests and the creation that follows are
 * separate calls, so the result of the creation is what decides.
 */
#include "Runtime/core/files/FileUtilities.h"

#include "Runtime/core/files/EngineFile.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/utilities/GUID.h"

namespace
{
// The entry copies the path into its own array, so the temporary string may end with this
// statement. An absolute path above 1039 bytes gives an entry without a handler, on which the
// operations fail.
FileEntry AbsoluteEntry(const core::string& path)
{
    return FileEntry(ToAbsolutePath(path).c_str());
}
} // namespace

core::string ToAbsolutePath(const core::string& path)
{
    return GetFileSystem().ToAbsolutePath(path.c_str());
}

bool IsAbsolutePath(const core::string& path)
{
    return GetFileSystem().IsAbsolutePath(path.c_str());
}

bool DirectoryExists(const core::string& path)
{
    return AbsoluteEntry(path).IsExistingDirectory();
}

bool FileExists(const core::string& path)
{
    const FileEntry entry = AbsoluteEntry(path);
    return entry.Exists() && !entry.IsDirectory();
}

bool PathExists(const core::string& path)
{
    // The empty path is answered before ToAbsolutePath could join it to the current directory and
    // test that instead.
    return !path.empty() && AbsoluteEntry(path).Exists();
}

bool CreateDirectory(const core::string& path)
{
    // Kept in a variable because the failure message prints the absolute path too.
    const core::string absolute = ToAbsolutePath(path);
    const FileEntry entry(absolute.c_str());
    if (entry.Exists())
        return entry.IsDirectory();
    if (entry.CreateDirectory())
        return true;
    PrintToConsole("CreateDirectory '%s' failed: %s (current dir: %s)\n", absolute.c_str(),
                   GetFileSystem().GetLastErrorText().c_str(), GetFileSystem().GetCurrentDirectory().c_str());
    return false;
}

bool CreateDirectoryRecursive(const core::string& path)
{
    if (path.empty())
        return CreateDirectory(path);
    if (DirectoryExists(path))
        return true;
    const core::string parent = RemoveLastPathComponent(path);
    if (DirectoryExists(parent))
        return FileExists(path) ? false : CreateDirectory(path);
    // A relative path whose parent is the (missing or unset) current directory:
    // the single creation decides.
    if (parent.empty())
        return CreateDirectory(path);
    // The first call creates the parent, so the second finds it and takes the single-level branch
    // above. With only "a" present, "a/b/c" recurses into "a/b", creates it beside the existing
    // "a", then creates "a/b/c".
    return CreateDirectoryRecursive(parent) && CreateDirectoryRecursive(path);
}

bool EnsureDirectory(const core::string& path, bool recursive)
{
    const FileEntry entry = AbsoluteEntry(path);
    if (entry.Exists())
        return entry.IsDirectory();
    // The single-level case asks the entry directly and prints nothing on failure; the recursive
    // case can print the console line of CreateDirectory.
    return recursive ? CreateDirectoryRecursive(path) : entry.CreateDirectory();
}

bool CreateEmptyFile(const core::string& path)
{
    const FileEntry entry = AbsoluteEntry(path);
    // An existing file counts as success and keeps its contents.
    if (entry.Exists())
        return !entry.IsDirectory();
    return entry.CreateFile();
}

bool DeletePath(const core::string& path, bool recursive)
{
    const FileEntry entry = AbsoluteEntry(path);
    if (!entry.Exists())
        return false;
    return entry.Delete(recursive);
}

bool DeletePathRecursive(const core::string& path)
{
    return AbsoluteEntry(path).Delete(true);
}

UInt64 GetFileSize(const core::string& path)
{
    return AbsoluteEntry(path).GetSize();
}

bool SetFileFlags(const core::string& path, UInt32 mask, UInt32 flags)
{
    return AbsoluteEntry(path).SetAttributes(mask, flags);
}

bool IsPathInUse(const core::string& path)
{
    return FileEntry(path.c_str()).IsLocked();
}

bool ReadFileRange(const core::string& path, void* buffer, UInt64 position, UInt64 size)
{
    FileAccessor file;
    if (!file.Open(FileEntry(path.c_str()), kFileOpenRead, 0))
        return false;
    UInt64 bytesRead = 0;
    // Reading 20 bytes at position 90 of a 100-byte file can yield 10; the result is then false
    // although the buffer has been partly written.
    const bool ok = file.ReadAt(position, size, buffer, bytesRead);
    file.Close();
    // A range that runs past the end of the file is a failed read: callers
    // treat the whole buffer as file contents.
    return ok && bytesRead == size;
}

bool ReadFileToString(core::string& out, const core::string& path)
{
    EngineFile file;
    if (!file.Open(path, kFileOpenRead, 0))
        return false;
    const UInt64 length = file.GetFileLength();
    out.resize_uninitialized(static_cast<size_t>(length));
    // An empty file skips the read, since there is no first element to point at; 0 equals the
    // length and the result is true.
    const UInt64 bytesRead = length != 0 ? file.Read(0, &out[0], length) : 0;
    file.Close();
    if (bytesRead != length)
    {
        // The resize left the bytes uninitialized, so after a short read the tail holds no file
        // data.
        out.deallocate();
        return false;
    }
    return true;
}

bool WriteFileBytes(const void* data, UInt64 size, const core::string& path)
{
    EngineFile file;
    if (!file.Open(path, kFileOpenWrite, 0))
        return false;
    const bool ok = file.Write(data, size);
    // Close stands first so that it also runs after a failed write, and its own failure makes the
    // result false.
    return file.Close() && ok;
}

bool ListFolderContents(const core::string& path, std::set<core::string>& outSet, int nameMode,
                        const core::string& base)
{
    dynamic_array<core::string> paths(kMemString);
    if (!AbsoluteEntry(path).Enumerate(paths))
        return false;

    core::string prefix;
    if (nameMode == kListRelativeToCurrentDirectory)
        prefix = GetFileSystem().GetCurrentDirectory();
    else if (nameMode == kListRelativeToBase)
        prefix = base;
    for (const core::string& listed : paths)
    {
        const char* name = listed.c_str();
        if (nameMode != kListAsListed && !prefix.empty())
            name = SkipPathPrefix(name, prefix.c_str(), prefix.size(), true);
        // Names are added to what outSet already holds, and the set folds a path listed twice, as
        // two chained handlers can do.
        outSet.insert(core::string(name));
    }
    return true;
}

core::string GetApplicationFolder()
{
    return GetFileSystem().GetApplicationFolder();
}

void SetCurrentDirectory(const core::string& path)
{
    GetFileSystem().SetCurrentDirectory(path.c_str());
}

core::string CreateTemporaryCacheDirectory(const core::string& base, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        // No separator is added: "/cache/" gives a folder inside it, "/cache" a sibling whose name
        // starts with "cache".
        core::string name(base);
        name.append(GuidToString(NewGuid()));
        const FileEntry entry(name.c_str());
        if (entry.Exists())
        {
            WarningString(FormatString("Temporary cache directory '%s' exists", name.c_str()).c_str());
            // A name already taken uses up one attempt, so a returned directory was reported as
            // created by this call.
            continue;
        }
        if (entry.CreateDirectory())
            return name;
        WarningString(FormatString("Failed to create temporary cache directory '%s'", name.c_str()).c_str());
    }
    return core::string();
}

/*
 * Serves the nodes of archives as read-only files through one map from path to node. Mounting or
 * adding a reader enters its nodes under mount name plus node path, and a later reader replaces an
 * earlier one on the same key until it is removed. Incoming paths are first stripped of the root
 * or of a reader's directory prefix and then looked up. Opening a file attaches an ArchiveReadFile
 * to the FileEntry, which holds a reference on the reader and keeps its own read position. The
 * lock guards the map and the reader list and is taken again by nested calls, so it has to be a
 * recursive mutex.
 */
#include "Runtime/Archive/ArchiveFileSystem.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace archive_file_system
{
ArchiveReadFile* OpenFileOf(const FileEntry& file)
{
    return static_cast<ArchiveReadFile*>(file.nativeHandle);
}

bool StartsWith(const char* text, const core::string& prefix)
{
    // The comparison stops at the terminator of a shorter text, which then does not match. An
    // empty prefix matches whatever the text is.
    return strncmp(text, prefix.c_str(), prefix.size()) == 0;
}
} // namespace archive_file_system

ArchiveFileSystem::ArchiveFileSystem(const char* rootPath) : m_Root(rootPath, kMemFile), m_Readers(kMemDynamicArray)
{
    // One trailing slash is removed, so "/data/" becomes "/data" and what follows the root in a
    // path begins with the slash that ToArchivePath drops.
    if (!m_Root.empty() && m_Root.back() == '/')
        m_Root.pop_back();
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    // Releases the references created by MountArchive. Readers passed to AddStorage are not
    // released here, since no reference was taken for them.
    for (auto& mounted : m_MountedArchives)
        ArchiveStorageReader::Release(mounted.second);
}

bool ArchiveFileSystem::MountArchive(const char* archivePath, const char* mountName)
{
    ArchiveStorageReader* reader = NewWithLabel<ArchiveStorageReader>(kMemFile);
    if (reader == nullptr)
        return false;
    if (reader->Initialize(archivePath, 0) != 0)
    {
        ArchiveStorageReader::Release(reader);
        return false;
    }
    // The mount name must be set before RegisterNodes, which builds the map keys from it.
    reader->SetMountName(core::string(mountName != nullptr ? mountName : ""));
    {
        ScopedMutexLock lock(m_Lock);
        // The archive path is the key, so mounting the same path twice fails on the second
        // attempt. The new reader is then closed and released, and the first mount stays as it
        // was.
        if (!m_MountedArchives.emplace(std::string(archivePath), reader).second)
        {
            reader->CloseFile();
            ArchiveStorageReader::Release(reader);
            return false;
        }
        // The prefix is set under the lock because path lookups on other threads read it once the
        // reader is in the list.
        reader->SetDirectoryPrefix(RemoveLastPathComponent(core::string(archivePath)));
        RegisterNodes(reader);
    }
    // The file stays closed until a node is opened.
    reader->CloseFile();
    return true;
}

// The caller must hold m_Lock. The map keeps pointers to the reader and into its node list, so
// both must stay in place while they are registered.
void ArchiveFileSystem::RegisterNodes(ArchiveStorageReader* reader)
{
    m_Readers.push_back(reader);
    const std::string mountName(reader->GetMountName().c_str());
    for (const ArchiveNode& node : reader->GetNodes())
        m_NodeMap[mountName + node.path.c_str()] = NodeRef{reader, &node};
}

// Stores the plain pointer without a reference, so the caller has to keep the reader alive until
// RemoveStorage.
bool ArchiveFileSystem::AddStorage(ArchiveStorageReader* reader)
{
    ScopedMutexLock lock(m_Lock);
    RegisterNodes(reader);
    return true;
}

bool ArchiveFileSystem::RemoveStorage(ArchiveStorageReader* reader)
{
    ScopedMutexLock lock(m_Lock);
    ArchiveStorageReader** it = std::find(m_Readers.begin(), m_Readers.end(), reader);
    if (it == m_Readers.end())
        return true;
    // The reader leaves the list before its keys are handed back, so the search below cannot pick
    // it again. Removing a reader that is not in the list counts as success.
    m_Readers.erase(it);
    const std::string mountName(reader->GetMountName().c_str());
    for (const ArchiveNode& node : reader->GetNodes())
    {
        const std::string key = mountName + node.path.c_str();
        auto found = m_NodeMap.find(key);
        // A key a later archive serves stays with it.
        if (found == m_NodeMap.end() || found->second.reader != reader)
            continue;
        m_NodeMap.erase(found);
        // The latest earlier archive that holds the key serves it again.
        for (size_t i = m_Readers.size(); i > 0; --i)
        {
            ArchiveStorageReader* other = m_Readers[i - 1];
            const std::string otherMount(other->GetMountName().c_str());
            if (key.compare(0, otherMount.size(), otherMount) != 0)
                continue;
            const std::string rest = key.substr(otherMount.size());
            const ArchiveNode* match = nullptr;
            for (const ArchiveNode& candidate : other->GetNodes())
            {
                // The loop goes on after a match, because with duplicate paths in one archive
                // RegisterNodes also keeps the last node.
                if (rest == candidate.path.c_str())
                    match = &candidate;
            }
            if (match != nullptr)
            {
                m_NodeMap[key] = NodeRef{other, match};
                break;
            }
        }
    }
    return true;
}

bool ArchiveFileSystem::HasStorages()
{
    ScopedMutexLock lock(m_Lock);
    return !m_Readers.empty();
}

// The caller must hold m_Lock, since the reader list is walked. The root is tried first, then the
// directory prefixes in registration order. With root "/app/data", "/app/data/x/y" becomes "x/y",
// and a path that matches no prefix loses at most one leading slash.
std::string ArchiveFileSystem::ToArchivePath(const char* path)
{
    const char* rest = path;
    if (archive_file_system::StartsWith(path, m_Root))
        rest = path + m_Root.size();
    else
    {
        for (ArchiveStorageReader* reader : m_Readers)
        {
            if (archive_file_system::StartsWith(path, reader->GetDirectoryPrefix()))
            {
                rest = path + reader->GetDirectoryPrefix().size();
                break;
            }
        }
    }
    if (*rest == '/')
        ++rest;
    return std::string(rest);
}

const ArchiveNode* ArchiveFileSystem::FindNode(const char* path, ArchiveStorageReader** reader)
{
    ScopedMutexLock lock(m_Lock);
    auto found = m_NodeMap.find(ToArchivePath(path));
    if (found == m_NodeMap.end())
        return nullptr;
    if (reader != nullptr)
        *reader = found->second.reader;
    return found->second.node;
}

bool ArchiveFileSystem::Open(FileEntry& file, int mode, int)
{
    if (mode != kFileOpenRead)
        return false;
    ArchiveStorageReader* reader = nullptr;
    ArchiveReadFile* readFile = nullptr;
    {
        // Lookup and construction share one lock, because the ArchiveReadFile constructor retains
        // the reader. Without it, the reader could be removed and released between the two steps.
        ScopedMutexLock lock(m_Lock);
        const ArchiveNode* node = FindNode(file.path, &reader);
        if (node == nullptr)
            return false;
        readFile = NewWithLabel<ArchiveReadFile>(kMemFile, reader, node);
    }
    if (readFile == nullptr)
    {
        file.error = kFileErrorFailure;
        return false;
    }
    // Runs outside the lock, as readFile now keeps the reader alive. The FileEntry is filled in
    // after this succeeds, so a failed open attaches no handle.
    if (!reader->OpenFile())
    {
        DeleteWithLabel(readFile, kMemFile);
        file.error = kFileErrorFailure;
        return false;
    }
    file.handler = this;
    file.accessorHandler = this;
    file.nativeHandle = readFile;
    return true;
}

bool ArchiveFileSystem::ReadAt(FileEntry& file, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead)
{
    bytesRead = 0;
    ArchiveReadFile* open = archive_file_system::OpenFileOf(file);
    return open != nullptr && open->ReadAt(position, size, buffer, bytesRead);
}

bool ArchiveFileSystem::Read(FileEntry& file, UInt64 size, void* buffer, UInt64& bytesRead)
{
    bytesRead = 0;
    ArchiveReadFile* open = archive_file_system::OpenFileOf(file);
    return open != nullptr && open->Read(size, buffer, bytesRead);
}

bool ArchiveFileSystem::WriteAt(FileEntry&, UInt64, UInt64, const void*, UInt64& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool ArchiveFileSystem::Write(FileEntry&, UInt64, const void*, UInt64& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool ArchiveFileSystem::Close(FileEntry& file)
{
    ArchiveReadFile* open = archive_file_system::OpenFileOf(file);
    if (open == nullptr)
        return false;
    // Deleting the object closes the reader's file and drops the reference. The handle is then
    // cleared, so a second Close returns false instead of deleting again.
    DeleteWithLabel(open, kMemFile);
    file.nativeHandle = nullptr;
    file.error = kFileErrorNone;
    return true;
}

bool ArchiveFileSystem::Seek(FileEntry& file, SInt64 offset, int origin)
{
    ArchiveReadFile* open = archive_file_system::OpenFileOf(file);
    return open != nullptr && open->Seek(offset, origin);
}

UInt64 ArchiveFileSystem::GetPosition(FileEntry& file)
{
    ArchiveReadFile* open = archive_file_system::OpenFileOf(file);
    return open != nullptr ? open->GetPosition() : 0;
}

UInt64 ArchiveFileSystem::GetSize(const FileEntry& entry)
{
    // An open file answers from its own node without a lookup. Otherwise the path is looked up,
    // and a missing node reports 0, the same as an empty file.
    if (const ArchiveReadFile* open = archive_file_system::OpenFileOf(entry))
        return open->GetSize();
    const ArchiveNode* node = FindNode(entry.path);
    return node != nullptr ? node->size : 0;
}

bool ArchiveFileSystem::Handles(const char* path)
{
    ScopedMutexLock lock(m_Lock);
    // Accepts the root or a directory prefix at any place in the path, while IsAbsolutePath
    // requires it at the start.
    if (strstr(path, m_Root.c_str()) != nullptr)
        return true;
    for (ArchiveStorageReader* reader : m_Readers)
    {
        if (strstr(path, reader->GetDirectoryPrefix().c_str()) != nullptr)
            return true;
    }
    return false;
}

core::string ArchiveFileSystem::ToAbsolutePath(const char* path)
{
    return AppendPathName(m_Root, core::string(path));
}

bool ArchiveFileSystem::IsAbsolutePath(const char* path)
{
    ScopedMutexLock lock(m_Lock);
    if (archive_file_system::StartsWith(path, m_Root))
        return true;
    for (ArchiveStorageReader* reader : m_Readers)
    {
        if (archive_file_system::StartsWith(path, reader->GetDirectoryPrefix()))
            return true;
    }
    return false;
}

bool ArchiveFileSystem::GetParentDirectory(const FileEntry& entry, core::string& parent)
{
    // The parent path is written even when no such node exists and the result is false.
    parent = RemoveLastPathComponent(core::string(entry.path));
    return FindNode(parent.c_str()) != nullptr;
}

bool ArchiveFileSystem::Exists(const FileEntry& entry)
{
    return FindNode(entry.path) != nullptr;
}

bool ArchiveFileSystem::IsDirectory(const FileEntry& entry)
{
    const ArchiveNode* node = FindNode(entry.path);
    return node != nullptr && (node->flags & kArchiveNodeDirectory) != 0;
}

bool ArchiveFileSystem::Enumerate(const FileEntry& entry, dynamic_array<core::string>& paths)
{
    dynamic_array<DirectoryEntry> list(kMemTempAlloc);
    // Lists direct children and appends their paths to what the array already holds. On failure
    // the array is left unchanged.
    if (!Enumerate(entry, list, false, nullptr, 0))
        return false;
    for (const DirectoryEntry& listed : list)
        paths.push_back(core::string(listed.path));
    return true;
}

bool ArchiveFileSystem::Enumerate(const FileEntry& entry, dynamic_array<DirectoryEntry>& list, bool recursive, void*,
                                  UInt32 filter)
{
    std::string key;
    bool withPrefix;
    ScopedMutexLock lock(m_Lock);
    key = ToArchivePath(entry.path);
    if (!key.empty() && key.back() == '/')
        key.pop_back();
    // A directory asked for by absolute path gives absolute results, built from the directory
    // prefix of the reader that serves each node.
    withPrefix = IsAbsolutePath(entry.path);

    // An empty key lists from the start of the map. Otherwise the directory must itself be a node,
    // and the walk begins just after it.
    auto it = m_NodeMap.begin();
    size_t start = 0;
    if (!key.empty())
    {
        it = m_NodeMap.find(key);
        if (it == m_NodeMap.end())
            return false;
        ++it;
        start = key.size() + 1;
    }
    for (; it != m_NodeMap.end(); ++it)
    {
        const std::string& nodeKey = it->first;
        if (!key.empty())
        {
            // Leaving at the first key without the prefix relies on the map being sorted. A
            // sibling such as "dir-2" sorts between "dir" and "dir/a", so it has to be skipped and
            // must not end the walk.
            if (nodeKey.compare(0, key.size(), key) != 0)
                break;
            // A sibling whose name extends the directory's ("dir-2") is not
            // below it.
            if (nodeKey.size() <= key.size() || nodeKey[key.size()] != '/')
                continue;
        }
        // A slash after the directory's own marks a deeper level. For "dir" the search starts at
        // 4, so "dir/a" is listed and "dir/b/c" is skipped.
        if (!recursive && nodeKey.find('/', start) != std::string::npos)
            continue;
        DirectoryEntry listed;
        std::string path =
            withPrefix ? std::string(it->second.reader->GetDirectoryPrefix().c_str()) + "/" + nodeKey : nodeKey;
        // Longer paths are cut to fit the fixed array, with one byte kept for the terminator that
        // the memcpy brings along.
        path.resize(std::min<size_t>(path.size(), sizeof(listed.path) - 1));
        memcpy(listed.path, path.c_str(), path.size() + 1);
        listed.isDirectory = (it->second.node->flags & kArchiveNodeDirectory) != 0;
        if (!IsDroppedByEnumerationFilter(listed, filter))
            list.push_back(listed);
    }
    return true;
}

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node)
    : m_Reader(reader), m_Node(node), m_Position(0)
{
    m_Reader->Retain();
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

bool ArchiveReadFile::Close()
{
    // The null check lets the destructor run after an explicit Close without releasing twice. The
    // file is closed before the release because that may drop the last reference.
    if (m_Reader != nullptr)
    {
        m_Reader->CloseFile();
        ArchiveStorageReader::Release(m_Reader);
        m_Reader = nullptr;
    }
    return true;
}

bool ArchiveReadFile::ReadAt(UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead)
{
    bytesRead = 0;
    // Checking the position first keeps the subtraction below from wrapping. With a node of 100
    // bytes, a read of 20 at position 90 is shortened to 10.
    if (m_Reader == nullptr || position > m_Node->size)
        return false;
    const UInt64 length = std::min<UInt64>(size, m_Node->size - position);
    // The end of the node is the end of the file, also for the last node of
    // the stream, where the reader refuses a read.
    if (length == 0)
        return true;
    const bool ok = m_Reader->Read(m_Node->offset + position, length, buffer, bytesRead);
    // Reading at a given position also moves the current one, so a following Read continues behind
    // it. A failed read leaves it where it was.
    if (ok)
        m_Position = position + bytesRead;
    return ok;
}

bool ArchiveReadFile::Read(UInt64 size, void* buffer, UInt64& bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool ArchiveReadFile::Seek(SInt64 offset, int origin)
{
    UInt64 target;
    // From the end, the offset counts backwards: 10 in a node of 100 gives 90. The unsigned sum
    // handles negative offsets for the current origin, so 50 with -10 gives 40, while 5 with -10
    // wraps to a huge value that the range check refuses.
    if (origin == kFileOriginEnd)
        target = m_Node->size - static_cast<UInt64>(offset);
    else if (origin == kFileOriginCurrent)
        target = m_Position + static_cast<UInt64>(offset);
    else
        target = static_cast<UInt64>(offset);
    if (target >= m_Node->size)
        return false;
    m_Position = target;
    return true;
}

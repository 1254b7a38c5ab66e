/*
 * Keeps a whole file tree in memory as an array of nodes sorted by normalised path. A node with a
 * data store is a file and one without is a directory. Path operations turn the path into a key
 * and search the array under m_Mutex, while Open wraps a node's store in a MemoryFile that later
 * reads and writes use directly. Stores are reference-counted, so an open file outlives the
 * deletion of its node, and a copied file shares its bytes until one side is opened for writing.
 */
#include "Runtime/files/MemoryFileSystem.h"

#include <cstring>

#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/files/MemoryFile.h"
#include "Runtime/files/MultiBlocksMemoryFileData.h"

namespace
{
MemoryFile* OpenMemoryFile(FileEntry& file)
{
    return static_cast<MemoryFile*>(file.nativeHandle);
}
} // namespace

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Nodes(kMemFile), m_Prefix(prefix)
{
    // Kept without its trailing slash, because path building adds one itself.
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.resize(m_Prefix.size() - 1);
    // The root has the empty key. Listing the top level and finding the parent of a top-level path
    // both need this node.
    RequireAllocation(FindOrCreateNode(core::string(), "", true), "the memory file system's root");
}

MemoryFileSystem::~MemoryFileSystem()
{
    // This drops the tree's own references; a file that is still open keeps its bytes.
    for (Node* node : m_Nodes)
    {
        MemoryFileData::Release(node->data);
        DeleteWithLabel(node, kMemFile);
    }
}

// Turns a path into the form nodes are sorted and compared by: the part after the prefix, without
// leading slashes or one trailing slash, in ASCII lower case. With prefix "mem:",
// "mem:/Data/A.txt" gives "data/a.txt", and the bare prefix gives the root's empty key. A path
// without the prefix is taken as relative to the root.
core::string MemoryFileSystem::MakeKey(const char* path) const
{
    const char* at = strstr(path, m_Prefix.c_str());
    const char* rest = at != nullptr ? at + m_Prefix.size() : path;
    while (*rest == '/')
        ++rest;
    core::string key(rest);
    if (!key.empty() && key.back() == '/')
        key.resize(key.size() - 1);
    for (size_t i = 0; i < key.size(); ++i)
    {
        if (key[i] >= 'A' && key[i] <= 'Z')
            key[i] = static_cast<char>(key[i] - 'A' + 'a');
    }
    return key;
}

// Gives the first index whose key is not less than the one sought, which is also where a new node
// belongs. With the keys "", "a" and "c", looking for "b" gives 2; a key greater than the rest
// gives the array's size.
size_t MemoryFileSystem::LowerBound(const core::string& key) const
{
    size_t low = 0, high = m_Nodes.size();
    while (low < high)
    {
        const size_t mid = (low + high) / 2;
        // Insertion and ListKeys both rely on this byte order, so it must not change in one place
        // alone.
        if (strcmp(m_Nodes[mid]->key.c_str(), key.c_str()) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// The result stays valid while nodes are inserted, since the array holds pointers, but not after
// that node is erased. Callers hold m_Mutex.
MemoryFileSystem::Node* MemoryFileSystem::FindNode(const core::string& key) const
{
    const size_t at = LowerBound(key);
    return at < m_Nodes.size() && m_Nodes[at]->key == key ? m_Nodes[at] : nullptr;
}

// An existing node is returned whatever its kind, so the directory flag matters only for a new
// one, and callers who care must check data. Parent directories are not created.
MemoryFileSystem::Node* MemoryFileSystem::FindOrCreateNode(const core::string& key, const char* name, bool directory)
{
    const size_t at = LowerBound(key);
    if (at < m_Nodes.size() && m_Nodes[at]->key == key)
        return m_Nodes[at];
    Node* node = NewWithLabel<Node>(kMemFile);
    // Out of memory (the allocator reported it): no node, and the tree stays
    // as it was.
    if (node == nullptr)
        return nullptr;
    node->key = key;
    // A null store is what marks a directory everywhere else in this file.
    node->data = directory ? nullptr : NewWithLabel<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192);
    if (!directory && node->data == nullptr)
    {
        DeleteWithLabel(node, kMemFile);
        return nullptr;
    }
    node->state = kNodeClosed;
    node->attributes = 0;
    node->sharedData = false;
    // The name as given, when its case differs from the key.
    const core::string given = [&]
    {
        core::string text(name);
        const char* at2 = strstr(name, m_Prefix.c_str());
        const char* rest = at2 != nullptr ? at2 + m_Prefix.size() : name;
        while (*rest == '/')
            ++rest;
        text.assign(rest);
        if (!text.empty() && text.back() == '/')
            text.resize(text.size() - 1);
        return text;
    }();
    // Stripped the same way as the key but not lower-cased, so a difference means capitals:
    // "Data/A.txt" is remembered, while "data/a.txt" leaves casedName empty and listings fall back
    // to the key.
    if (given != key)
        node->casedName = given;
    // A failed insert shows only in the unchanged size, and the node is then still ours to free.
    const size_t held = m_Nodes.size();
    m_Nodes.insert(m_Nodes.begin() + at, node);
    if (m_Nodes.size() == held)
    {
        MemoryFileData::Release(node->data);
        DeleteWithLabel(node, kMemFile);
        return nullptr;
    }
    return node;
}

// Removes one node and not what lies below it. A null store is fine here, which Move relies on.
void MemoryFileSystem::EraseNode(const core::string& key)
{
    const size_t at = LowerBound(key);
    if (at >= m_Nodes.size() || m_Nodes[at]->key != key)
        return;
    MemoryFileData::Release(m_Nodes[at]->data);
    DeleteWithLabel(m_Nodes[at], kMemFile);
    m_Nodes.erase(m_Nodes.begin() + at);
}

// The character after the directory's name must be a slash: "data/a" is inside "data", "database"
// is not, and a directory is not inside itself.
bool MemoryFileSystem::IsInside(const core::string& key, const core::string& directory)
{
    if (directory.empty())
        return !key.empty();
    return key.size() > directory.size() && strncmp(key.c_str(), directory.c_str(), directory.size()) == 0 &&
           key[directory.size()] == '/';
}

bool MemoryFileSystem::Open(FileEntry& file, int mode, int)
{
    MemoryFile* opened = nullptr;
    {
        ScopedMutexLock lock(m_Mutex);
        const core::string key = MakeKey(file.path);
        if (mode == kFileOpenRead)
        {
            Node* node = FindNode(key);
            // Reading is refused while the file is being written; several readers may share it.
            if (node == nullptr || (node->data != nullptr && node->state == kNodeWriting))
                return false;
            // A file record that cannot be had leaves the node as it was.
            opened = NewWithLabel<MemoryFile>(kMemFile, kMemFile, node->data, 0);
            if (opened == nullptr)
            {
                file.error = kFileErrorFailure;
                return false;
            }
            node->state = kNodeReading;
        }
        else if (mode == kFileOpenWrite || mode == kFileOpenReadWrite || mode == kFileOpenAppend)
        {
            // Write modes create a missing file, with no check that its parent directory exists.
            Node* node = FindOrCreateNode(key, file.path, false);
            if (node == nullptr)
            {
                file.error = kFileErrorFailure;
                return false;
            }
            // Directories cannot be written, and a file takes one writer at a time.
            if (node->data == nullptr || node->state == kNodeWriting)
                return false;
            // Copy left these bytes shared with another node. The writer gets its own copy first,
            // so the other file does not change. The other node keeps its flag and will clone in
            // turn on its first write.
            if (node->sharedData)
            {
                MemoryFileData* own = node->data->Clone();
                // No copy of its own (out of memory): the file stays shared
                // and cannot be written.
                if (own == nullptr)
                    return false;
                MemoryFileData::Release(node->data);
                node->data = own;
                node->sharedData = false;
            }
            opened = NewWithLabel<MemoryFile>(kMemFile, kMemFile, node->data, mode);
            if (opened == nullptr)
            {
                file.error = kFileErrorFailure;
                return false;
            }
            node->state = kNodeWriting;
            // Writing starts from an empty file and appending from the end, while read and write
            // keeps the bytes and starts at 0. If the seek fails, closing the file makes the
            // IsOpen test below report the failure.
            if (mode == kFileOpenWrite)
                opened->SetLength(0);
            else if (mode == kFileOpenAppend && !opened->Seek(0, kFileOriginEnd))
                opened->Close();
        }
        else
            return false;
    }
    // The lock is no longer needed, as nothing but this call knows the new file yet.
    if (!opened->IsOpen())
    {
        DeleteWithLabel(opened, kMemFile);
        file.error = kFileErrorFailure;
        return false;
    }
    // The entry is filled in only once nothing can fail any more.
    file.handler = this;
    file.accessorHandler = this;
    file.nativeHandle = opened;
    file.error = kFileErrorNone;
    return true;
}

bool MemoryFileSystem::Read(FileEntry& file, UInt64 size, void* buffer, UInt64& bytesRead)
{
    // The per-file calls do not take m_Mutex: they touch the open file and its store, never the
    // node array. The position itself has no lock, so one open file should not be used from two
    // threads at once.
    MemoryFile* opened = OpenMemoryFile(file);
    return opened != nullptr && opened->Read(size, buffer, bytesRead);
}

bool MemoryFileSystem::ReadAt(FileEntry& file, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead)
{
    MemoryFile* opened = OpenMemoryFile(file);
    return opened != nullptr && opened->ReadAt(position, size, buffer, bytesRead);
}

bool MemoryFileSystem::Write(FileEntry& file, UInt64 size, const void* data, UInt64& bytesWritten)
{
    MemoryFile* opened = OpenMemoryFile(file);
    return opened != nullptr && opened->Write(size, data, bytesWritten);
}

bool MemoryFileSystem::WriteAt(FileEntry& file, UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten)
{
    MemoryFile* opened = OpenMemoryFile(file);
    return opened != nullptr && opened->WriteAt(position, size, data, bytesWritten);
}

bool MemoryFileSystem::Seek(FileEntry& file, SInt64 offset, int origin)
{
    MemoryFile* opened = OpenMemoryFile(file);
    return opened != nullptr && opened->Seek(offset, origin);
}

UInt64 MemoryFileSystem::GetPosition(FileEntry& file)
{
    MemoryFile* opened = OpenMemoryFile(file);
    return opened != nullptr ? opened->GetPosition() : 0;
}

bool MemoryFileSystem::SetLength(FileEntry& file, UInt64 length)
{
    MemoryFile* opened = OpenMemoryFile(file);
    return opened != nullptr && opened->SetLength(length);
}

bool MemoryFileSystem::Lock(FileEntry&, int)
{
    ScopedMutexLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Touch(const FileEntry&)
{
    ScopedMutexLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Close(FileEntry& file)
{
    MemoryFile* opened = OpenMemoryFile(file);
    if (opened != nullptr)
    {
        // Must come before the count below, because the file's destructor gives up its reference
        // to the store.
        DeleteWithLabel(opened, kMemFile);
        file.nativeHandle = nullptr;
        file.error = kFileErrorNone;
    }
    ScopedMutexLock lock(m_Mutex);
    // The node may have been deleted while the file was open; closing still succeeds.
    if (Node* node = FindNode(MakeKey(file.path)))
    {
        // A count of 1 is the tree's own reference. With two readers, the first close still finds
        // 2 and leaves the state alone.
        if (node->data == nullptr || node->data->GetRefCount() == 1)
            node->state = kNodeClosed;
    }
    return true;
}

bool MemoryFileSystem::Handles(const char* path)
{
    // The prefix may stand anywhere in the path, as in MakeKey, whereas IsAbsolutePath wants it at
    // the start.
    return path != nullptr && strstr(path, m_Prefix.c_str()) != nullptr;
}

core::string MemoryFileSystem::ToAbsolutePath(const char* path)
{
    return AppendPathName(m_Prefix, core::string(path));
}

bool MemoryFileSystem::IsAbsolutePath(const char* path)
{
    return path != nullptr && strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

bool MemoryFileSystem::Exists(const FileEntry& entry)
{
    ScopedMutexLock lock(m_Mutex);
    return FindNode(MakeKey(entry.path)) != nullptr;
}

bool MemoryFileSystem::IsDirectory(const FileEntry& entry)
{
    ScopedMutexLock lock(m_Mutex);
    const Node* node = FindNode(MakeKey(entry.path));
    return node != nullptr && node->data == nullptr;
}

bool MemoryFileSystem::CreateDirectory(const FileEntry& entry)
{
    ScopedMutexLock lock(m_Mutex);
    const core::string key = MakeKey(entry.path);
    // Tested first, because FindOrCreateNode would return an existing node and make it look like a
    // success. A file of the same name blocks the directory too.
    if (FindNode(key) != nullptr)
        return false;
    return FindOrCreateNode(key, entry.path, true) != nullptr;
}

bool MemoryFileSystem::CreateFile(const FileEntry& entry)
{
    ScopedMutexLock lock(m_Mutex);
    const core::string key = MakeKey(entry.path);
    // Unlike opening for writing, this fails when the name is taken, by a file or a directory.
    if (FindNode(key) != nullptr)
        return false;
    return FindOrCreateNode(key, entry.path, false) != nullptr;
}

UInt64 MemoryFileSystem::GetSize(const FileEntry& entry)
{
    // An open file answers from its own store, without the lock and even if its node has been
    // deleted since.
    if (const MemoryFile* opened = static_cast<const MemoryFile*>(entry.nativeHandle))
        return opened->GetSize();
    ScopedMutexLock lock(m_Mutex);
    const Node* node = FindNode(MakeKey(entry.path));
    return node != nullptr && node->data != nullptr ? node->data->GetSize() : 0;
}

bool MemoryFileSystem::SetAttributes(const FileEntry& entry, UInt32 mask, UInt32 value)
{
    ScopedMutexLock lock(m_Mutex);
    Node* node = FindNode(MakeKey(entry.path));
    if (node == nullptr)
        return false;
    // Only bits in the mask change: attributes 5 with mask 6 and value 2 become 3.
    node->attributes = (node->attributes & ~mask) | (value & mask);
    return true;
}

bool MemoryFileSystem::TestAttribute4(const FileEntry& entry)
{
    ScopedMutexLock lock(m_Mutex);
    const Node* node = FindNode(MakeKey(entry.path));
    return node != nullptr && (node->attributes & 4) != 0;
}

bool MemoryFileSystem::GetParentDirectory(const FileEntry& entry, core::string& parent)
{
    const char* slash = strrchr(entry.path, '/');
    // "mem:/a/b" gives "mem:/a"; a path without a slash gives an empty parent, whose key is the
    // root. The output is filled in even when the result is false.
    parent.assign(entry.path, slash != nullptr ? static_cast<size_t>(slash - entry.path) : 0);
    ScopedMutexLock lock(m_Mutex);
    return FindNode(MakeKey(parent.c_str())) != nullptr;
}

bool MemoryFileSystem::IsLocked(const FileEntry& entry)
{
    ScopedMutexLock lock(m_Mutex);
    const Node* node = FindNode(MakeKey(entry.path));
    return node != nullptr && node->data != nullptr && node->state == kNodeWriting;
}

// Appends the keys inside a directory and keeps what the list already held, which Move uses. Its
// callers hold m_Mutex already, so the mutex must be one that the same thread can take again.
bool MemoryFileSystem::ListKeys(const core::string& directory, bool recursive, dynamic_array<core::string>& keys)
{
    ScopedMutexLock lock(m_Mutex);
    // In sorted order the keys that begin with the directory's name lie together, so the scan
    // starts at the first and stops after the last.
    for (size_t i = LowerBound(directory); i < m_Nodes.size(); ++i)
    {
        const core::string& key = m_Nodes[i]->key;
        if (!directory.empty() && strncmp(key.c_str(), directory.c_str(), directory.size()) != 0)
            break;
        // Skips instead of stopping: "data-old" sorts between "data" and "data/x", because '-'
        // comes before '/'.
        if (!IsInside(key, directory))
            continue;
        // Past the slash, a direct child has no further one: in "data", "data/a.txt" is listed and
        // "data/sub/b.txt" is not. The root has no slash to step over.
        const size_t start = directory.empty() ? 0 : directory.size() + 1;
        if (recursive || strchr(key.c_str() + start, '/') == nullptr)
        {
            // Out of memory (the allocator reported it): the list is not
            // whole.
            const size_t held = keys.size();
            keys.push_back(key);
            if (keys.size() == held)
                return false;
        }
    }
    return true;
}

bool MemoryFileSystem::Delete(const FileEntry& entry, bool recursive)
{
    ScopedMutexLock lock(m_Mutex);
    const core::string key = MakeKey(entry.path);
    Node* node = FindNode(key);
    // The root cannot be deleted.
    if (key.empty() || node == nullptr)
        return false;
    // A file goes even while it is open; the open file's reference keeps the bytes alive.
    if (node->data != nullptr)
    {
        EraseNode(key);
        return true;
    }
    dynamic_array<core::string> inside(kMemTempAlloc);
    // A directory whose contents cannot all be listed is not deleted.
    if (!ListKeys(key, true, inside) || (!inside.empty() && !recursive))
        return false;
    // The list holds copies of the keys, so erasing nodes does not disturb the loop.
    for (const core::string& child : inside)
        EraseNode(child);
    EraseNode(key);
    return true;
}

bool MemoryFileSystem::Enumerate(const FileEntry& entry, dynamic_array<core::string>& paths)
{
    ScopedMutexLock lock(m_Mutex);
    const core::string key = MakeKey(entry.path);
    if (FindNode(key) == nullptr)
        return false;
    dynamic_array<core::string> keys(kMemTempAlloc);
    if (!ListKeys(key, false, keys))
        return false;
    for (const core::string& child : keys)
    {
        // Cannot be null, since the lock has been held since the keys were listed.
        const Node* node = FindNode(child);
        core::string path(m_Prefix);
        path += "/";
        path += node->casedName.empty() ? node->key : node->casedName;
        paths.push_back(path);
    }
    return true;
}

bool MemoryFileSystem::Copy(const FileEntry& from, const FileEntry& to)
{
    ScopedMutexLock lock(m_Mutex);
    Node* source = FindNode(MakeKey(from.path));
    // A file being written is not copied: the writer would go on changing bytes that both nodes
    // share.
    if (source == nullptr || source->data == nullptr || source->state == kNodeWriting)
        return false;
    // The insert may move the array but not the nodes, so source stays valid.
    Node* target = FindOrCreateNode(MakeKey(to.path), to.path, false);
    if (target == nullptr)
        return false;
    // Must come before the release below, which could free the very bytes that are to be retained.
    if (target == source)
        return true;
    MemoryFileData::Release(target->data);
    source->data->Retain();
    target->data = source->data;
    // Both sides are marked, so whichever is written first makes its own copy in Open.
    target->sharedData = true;
    source->sharedData = true;
    return true;
}

// Works in three passes under one lock: check that nothing forbids the move, make the missing
// target nodes, then hand the stores over and erase the old nodes. An existing file at the target
// is replaced, an existing directory refuses the move.
bool MemoryFileSystem::Move(const FileEntry& from, const FileEntry& to)
{
    ScopedMutexLock lock(m_Mutex);
    const core::string fromKey = MakeKey(from.path);
    const core::string toKey = MakeKey(to.path);
    Node* source = FindNode(fromKey);
    Node* existing = FindNode(toKey);
    if (fromKey.empty() || source == nullptr || (existing != nullptr && existing->data == nullptr))
        return false;
    // Also refuses a new name that differs only in case, as both paths then have the same key.
    if (existing != nullptr && (existing == source || existing->state == kNodeWriting))
        return false;
    // A tree does not move into itself: its new nodes would go with the old.
    if (toKey.size() > fromKey.size() && strncmp(toKey.c_str(), fromKey.c_str(), fromKey.size()) == 0 &&
        toKey[fromKey.size()] == '/')
        return false;
    // A move whose keys cannot all be listed moves nothing.
    dynamic_array<core::string> moving(kMemTempAlloc);
    // The moved node itself comes first and ListKeys adds its contents behind it.
    moving.push_back(fromKey);
    if (moving.empty() || (source->data == nullptr && !ListKeys(fromKey, true, moving)))
        return false;
    // One file open for writing anywhere in the tree stops the whole move before anything changes.
    for (const core::string& key : moving)
    {
        const Node* node = FindNode(key);
        if (node->data != nullptr && node->state == kNodeWriting)
            return false;
    }
    const core::string toName = [&]
    {
        core::string name(to.path);
        return name;
    }();
    // Every target node is made before anything moves: when one cannot be
    // had, those made for the move go again and the tree stays as it was.
    dynamic_array<core::string> made(kMemTempAlloc);
    // Room is taken in advance, so recording a node cannot fail later and leave it out of the
    // rollback.
    bool complete = made.reserve(moving.size());
    for (size_t i = 0; complete && i < moving.size(); ++i)
    {
        // The part after the old key is carried over: moving "a" to "b" turns "a/x" into "b" plus
        // "/x".
        core::string destination = toKey;
        destination.append(moving[i].c_str() + fromKey.size());
        // A node that was there before is not recorded, so a rollback does not erase it.
        if (FindNode(destination) != nullptr)
            continue;
        core::string destinationName = toName;
        destinationName.append(moving[i].c_str() + fromKey.size());
        complete =
            FindOrCreateNode(destination, destinationName.c_str(), FindNode(moving[i])->data == nullptr) != nullptr;
        if (complete)
            made.push_back(destination);
    }
    if (!complete)
    {
        for (const core::string& key : made)
            EraseNode(key);
        return false;
    }
    for (const core::string& key : moving)
    {
        // Looked up again for each key, because the erasures shift the array.
        Node* node = FindNode(key);
        core::string destination = toKey;
        destination.append(key.c_str() + fromKey.size());
        core::string destinationName = toName;
        destinationName.append(key.c_str() + fromKey.size());
        // Finds the node made in the pass above, so nothing should need allocating here.
        Node* target = FindOrCreateNode(destination, destinationName.c_str(), node->data == nullptr);
        if (target == nullptr)
            return false;
        MemoryFileData::Release(target->data);
        target->data = node->data;
        target->attributes = node->attributes;
        target->sharedData = node->sharedData;
        // The reference passes to the target without a change of count; left in place, it would be
        // released by the erase below.
        node->data = nullptr;
        // Pointers into the node array may move with the erase.
        EraseNode(key);
    }
    return true;
}

bool MemoryFileSystem::Enumerate(const FileEntry& entry, dynamic_array<DirectoryEntry>& list, bool recursive, void*,
                                 UInt32 filter)
{
    // Results follow the caller's style: a path that starts with the prefix gets prefixed results,
    // another gets paths relative to the root.
    const bool absolute = IsAbsolutePath(entry.path);
    ScopedMutexLock lock(m_Mutex);
    const core::string key = MakeKey(entry.path);
    if (FindNode(key) == nullptr)
        return false;
    dynamic_array<core::string> keys(kMemTempAlloc);
    if (!ListKeys(key, recursive, keys))
        return false;
    for (const core::string& child : keys)
    {
        const Node* node = FindNode(child);
        core::string path(kMemTempAlloc);
        if (absolute)
        {
            path = m_Prefix;
            path += "/";
        }
        path += node->casedName.empty() ? node->key : node->casedName;
        // A cut path would name another node.
        if (path.size() >= sizeof(DirectoryEntry::path))
            continue;
        DirectoryEntry& added = list.emplace_back();
        // The size test above leaves room for the terminating zero copied here.
        memcpy(added.path, path.c_str(), path.size() + 1);
        added.isDirectory = node->data == nullptr;
        // The filter judges a finished entry, so the entry is added first and taken off again if
        // it is dropped.
        if (IsDroppedByEnumerationFilter(added, filter))
            list.pop_back();
    }
    return true;
}

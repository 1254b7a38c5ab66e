/*
 * Presents several file systems as one handler by walking m_Handlers from the back, so the one
 * pushed last is asked first. Operations that change something stop at the first handler that
 * succeeds, queries about an entry go to the first handler in which it exists, and listings gather
 * the results of all handlers. A successful Open leaves the file bound to the handler that opened
 * it, so later reads and writes bypass the chain. The list is walked without a lock, so handlers
 * are to be pushed before threads share the chain.
 */
#include "Runtime/core/files/HandlerChain.h"

#include <cstring>

// Runs the expression for each handler h, newest first, and answers true at
// the first that succeeds.
#define FIRST_SUCCESS(expression)                                                                                      \
    for (size_t i = m_Handlers.size(); i > 0; --i)                                                                     \
    {                                                                                                                  \
        FileSystemHandler* h = m_Handlers[i - 1];                                                                      \
        if (expression)                                                                                                \
            return true;                                                                                               \
    }                                                                                                                  \
    return false

HandlerChain::HandlerChain() : m_Handlers(kMemFile) {}

// Push order is priority: the local disk first and an archive second means the archive is asked
// first. Null is dropped because the loops call through the pointers unchecked.
void HandlerChain::Push(FileSystemHandler* handler)
{
    if (handler != nullptr)
        m_Handlers.push_back(handler);
}

// The entry must come in closed, since its native handle is cleared here without a Close.
bool HandlerChain::Open(FileEntry& file, int mode, int flags)
{
    for (size_t i = m_Handlers.size(); i > 0; --i)
    {
        // A failed attempt may have bound the file to that handler.
        file.handler = this;
        file.accessorHandler = this;
        file.nativeHandle = nullptr;
        if (m_Handlers[i - 1]->Open(file, mode, flags))
            return true;
    }
    // Undoes what the last failed attempt left, which the reset at the top of the loop no longer
    // reaches. It also binds the entry when the chain is empty.
    file.handler = this;
    file.accessorHandler = this;
    file.nativeHandle = nullptr;
    return false;
}

// Reached while the entry is still bound to the chain, which opens no file itself. The count is
// zeroed so that the caller doesn't read a stale one; the next three methods do the same.
bool HandlerChain::Read(FileEntry&, UInt64, void*, UInt64& bytesRead)
{
    bytesRead = 0;
    return false;
}

bool HandlerChain::ReadAt(FileEntry&, UInt64, UInt64, void*, UInt64& bytesRead)
{
    bytesRead = 0;
    return false;
}

bool HandlerChain::Write(FileEntry&, UInt64, const void*, UInt64& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool HandlerChain::WriteAt(FileEntry&, UInt64, UInt64, const void*, UInt64& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool HandlerChain::Lock(FileEntry& file, int lockMode)
{
    for (size_t i = m_Handlers.size(); i > 0; --i)
    {
        if (m_Handlers[i - 1]->Lock(file, lockMode))
            return true;
        // An entry with an open file keeps its binding, because the handle belongs to the accessor
        // handler that opened it and must be closed there.
        if (file.nativeHandle == nullptr)
        {
            file.handler = this;
            file.accessorHandler = this;
        }
    }
    return false;
}

bool HandlerChain::Handles(const char* path)
{
    FIRST_SUCCESS(h->Handles(path));
}

core::string HandlerChain::ToAbsolutePath(const char* path)
{
    for (size_t i = m_Handlers.size(); i > 0; --i)
    {
        core::string result = m_Handlers[i - 1]->ToAbsolutePath(path);
        // An unchanged path counts as no answer. If the newest handler returns "a.txt" as it was
        // and the next gives "/home/a.txt", the latter is the result; an absolute path that no
        // handler alters comes back as it is. path must not be null.
        if (strcmp(result.c_str(), path) != 0)
            return result;
    }
    return core::string(path);
}

bool HandlerChain::IsAbsolutePath(const char* path)
{
    FIRST_SUCCESS(h->IsAbsolutePath(path));
}

// Picks the handler whose entry hides same-named ones in older handlers. If the newest has a file
// "x" and an older one a directory "x", IsDirectory answers false; taking the first success would
// answer true from the hidden directory.
FileSystemHandler* HandlerChain::FirstExisting(const FileEntry& entry)
{
    for (size_t i = m_Handlers.size(); i > 0; --i)
    {
        if (m_Handlers[i - 1]->Exists(entry))
            return m_Handlers[i - 1];
    }
    return nullptr;
}

bool HandlerChain::Exists(const FileEntry& entry)
{
    FIRST_SUCCESS(h->Exists(entry));
}

bool HandlerChain::IsDirectory(const FileEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr && handler->IsDirectory(entry);
}

// A handler that cannot create answers false and passes the request to the next older one.
bool HandlerChain::CreateDirectory(const FileEntry& entry)
{
    FIRST_SUCCESS(h->CreateDirectory(entry));
}

bool HandlerChain::CreateFile(const FileEntry& entry)
{
    FIRST_SUCCESS(h->CreateFile(entry));
}

UInt64 HandlerChain::GetSize(const FileEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    // 0 stands for an entry found nowhere as well as for an empty file.
    return handler != nullptr ? handler->GetSize(entry) : 0;
}

bool HandlerChain::SetAttributes(const FileEntry& entry, UInt32 mask, UInt32 value)
{
    FIRST_SUCCESS(h->SetAttributes(entry, mask, value));
}

bool HandlerChain::IsLocked(const FileEntry& entry)
{
    FIRST_SUCCESS(h->IsLocked(entry));
}

// Stops at the first handler that deletes. A same-named entry in an older handler stays and is
// then the one found.
bool HandlerChain::Delete(const FileEntry& entry, bool recursive)
{
    FIRST_SUCCESS(h->Delete(entry, recursive));
}

bool HandlerChain::Enumerate(const FileEntry& entry, dynamic_array<core::string>& paths)
{
    bool any = false;
    for (size_t i = m_Handlers.size(); i > 0; --i)
        any = m_Handlers[i - 1]->Enumerate(entry, paths) || any;
    return any;
}

bool HandlerChain::Copy(const FileEntry& from, const FileEntry& to)
{
    // Both entries go to the same handler, so nothing is copied from one file system to another.
    FIRST_SUCCESS(h->Copy(from, to));
}

bool HandlerChain::Move(const FileEntry& from, const FileEntry& to)
{
    FIRST_SUCCESS(h->Move(from, to));
}

bool HandlerChain::GetParentDirectory(const FileEntry& entry, core::string& parent)
{
    FIRST_SUCCESS(h->GetParentDirectory(entry, parent));
}

const char* HandlerChain::GetFileName(const FileEntry& entry)
{
    for (size_t i = m_Handlers.size(); i > 0; --i)
    {
        // The name points into the entry's own path and lasts no longer than the entry.
        if (const char* name = m_Handlers[i - 1]->GetFileName(entry))
            return name;
    }
    return nullptr;
}

bool HandlerChain::TestAttribute4(const FileEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr && handler->TestAttribute4(entry);
}

bool HandlerChain::IsSymLink(const FileEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr && handler->IsSymLink(entry);
}

DateTime HandlerChain::GetLastModificationDate(const FileEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    // The zero date, meaning unknown, is the answer when no handler has the entry.
    return handler != nullptr ? handler->GetLastModificationDate(entry) : DateTime();
}

bool HandlerChain::ReservedOption(const FileEntry& entry, int value)
{
    FIRST_SUCCESS(h->ReservedOption(entry, value));
}

bool HandlerChain::GetRealPath(const FileEntry& entry, FileEntry& out)
{
    FIRST_SUCCESS(h->GetRealPath(entry, out));
}

FileSystemReservedValue HandlerChain::ReservedQuery(const FileEntry& entry)
{
    for (size_t i = m_Handlers.size(); i > 0; --i)
    {
        const FileSystemReservedValue value = m_Handlers[i - 1]->ReservedQuery(entry);
        // Two zero words count as no answer, so the next older handler is asked.
        if (value.low != 0 || value.high != 0)
            return value;
    }
    return FileSystemReservedValue();
}

bool HandlerChain::IsAccessible(const FileEntry& entry, int mode)
{
    FIRST_SUCCESS(h->IsAccessible(entry, mode));
}

bool HandlerChain::Enumerate(const FileEntry& entry, dynamic_array<DirectoryEntry>& list, bool recursive, void* context,
                             UInt32 filter)
{
    bool any = false;
    for (size_t i = m_Handlers.size(); i > 0; --i)
        any = m_Handlers[i - 1]->Enumerate(entry, list, recursive, context, filter) || any;
    return any;
}

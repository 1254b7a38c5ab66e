/*
 * Lets a FileAccessor work on a single IFile by standing in as its file system handler. Open
 * stores the file in the entry's native handle, the per-file calls forward to it, and Close ends
 * the adapter itself. FileAdapterEntry holds an adapter until it is opened and then passes its
 * lifetime to the accessor. The two Make functions build such entries and clean up after a failed
 * allocation.
 */
#include "Runtime/files/IFileAdapter.h"

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/files/MemoryFile.h"
#include "Runtime/files/SingleBlockMemoryFileData.h"

namespace
{
// Null until Open has run. The handle was stored as an IFile pointer and must be cast back to
// exactly that type.
IFile* OpenFile(FileEntry& file)
{
    return static_cast<IFile*>(file.nativeHandle);
}
} // namespace

// Mode and flags are ignored: what the file permits was settled when it was made.
bool IFileAdapter::Open(FileEntry& file, int, int)
{
    file.accessorHandler = this;
    file.nativeHandle = m_File;
    return m_File != nullptr;
}

bool IFileAdapter::Read(FileEntry& file, UInt64 size, void* buffer, UInt64& bytesRead)
{
    IFile* opened = OpenFile(file);
    return opened != nullptr && opened->Read(size, buffer, bytesRead);
}

bool IFileAdapter::ReadAt(FileEntry& file, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead)
{
    IFile* opened = OpenFile(file);
    return opened != nullptr && opened->ReadAt(position, size, buffer, bytesRead);
}

bool IFileAdapter::Write(FileEntry& file, UInt64 size, const void* data, UInt64& bytesWritten)
{
    IFile* opened = OpenFile(file);
    return opened != nullptr && opened->Write(size, data, bytesWritten);
}

bool IFileAdapter::WriteAt(FileEntry& file, UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten)
{
    IFile* opened = OpenFile(file);
    return opened != nullptr && opened->WriteAt(position, size, data, bytesWritten);
}

bool IFileAdapter::Seek(FileEntry& file, SInt64 offset, int origin)
{
    IFile* opened = OpenFile(file);
    return opened != nullptr && opened->Seek(offset, origin);
}

UInt64 IFileAdapter::GetPosition(FileEntry& file)
{
    IFile* opened = OpenFile(file);
    return opened != nullptr ? opened->GetPosition() : 0;
}

bool IFileAdapter::SetLength(FileEntry& file, UInt64 length)
{
    IFile* opened = OpenFile(file);
    return opened != nullptr && opened->SetLength(length);
}

void IFileAdapter::Discard()
{
    if (m_OwnsFile && m_File != nullptr)
    {
        m_File->Close();
        DeleteWithLabel(m_File, m_Label);
    }
    // The adapter destroys itself, so no member may be touched after this.
    DeleteWithLabel(this, m_Label);
}

bool IFileAdapter::Close(FileEntry& file)
{
    // An owned file is closed here for its result and once more in Discard, so IFile::Close must
    // bear repeated calls.
    const bool result = m_OwnsFile && m_File != nullptr ? m_File->Close() : true;
    file.nativeHandle = nullptr;
    file.handler = nullptr;
    file.accessorHandler = nullptr;
    Discard();
    return result;
}

FileAdapterEntry& FileAdapterEntry::operator=(FileAdapterEntry&& other) noexcept
{
    // Without this test a move onto itself would destroy the adapter and leave the entry empty.
    if (this != &other)
    {
        if (m_Adapter != nullptr)
            m_Adapter->Discard();
        m_Adapter = other.m_Adapter;
        other.m_Adapter = nullptr;
    }
    return *this;
}

FileAdapterEntry::~FileAdapterEntry()
{
    if (m_Adapter != nullptr)
        m_Adapter->Discard();
}

bool FileAdapterEntry::Open(FileAccessor& accessor, int mode, int flags)
{
    IFileAdapter* adapter = m_Adapter;
    // Given up before anything else, so this entry's destructor cannot discard the adapter a
    // second time.
    m_Adapter = nullptr;
    if (adapter == nullptr)
        return false;
    // Comes after the null test, so an empty entry leaves the accessor's current file open.
    accessor.Close();
    bool opened;
    {
        FileEntry entry;
        entry.handler = adapter;
        entry.accessorHandler = adapter;
        // From here the accessor's close destroys the adapter.
        opened = accessor.Open(entry, mode, flags);
    }
    if (opened)
        return true;
    // These would point at the adapter destroyed on the next step, and a later close would call
    // into it.
    accessor.m_Entry.handler = nullptr;
    accessor.m_Entry.accessorHandler = nullptr;
    adapter->Discard();
    return false;
}

// An owned file must have been allocated under the same label, because Discard frees the file and
// the adapter with it.
FileAdapterEntry MakeFileEntryForFile(MemoryLabel label, IFile* file, bool ownsFile)
{
    IFileAdapter* adapter = NewWithLabel<IFileAdapter>(label, label, file, ownsFile);
    // Without its adapter the file cannot be opened: an owned one goes now.
    if (adapter == nullptr && ownsFile && file != nullptr)
    {
        file->Close();
        DeleteWithLabel(file, label);
    }
    return FileAdapterEntry(adapter);
}

FileAdapterEntry MakeMemoryFileEntry(MemoryLabel label, int mode, void* bytes, UInt64 length, bool takeOwnership)
{
    // What cannot be had gives an empty entry, which opens nothing; owned
    // bytes are freed as the file would have freed them.
    SingleBlockMemoryFileData* data =
        NewWithLabel<SingleBlockMemoryFileData>(label, label, bytes, length, takeOwnership);
    if (data == nullptr)
    {
        if (takeOwnership)
            FreeWithLabel(bytes, label);
        return FileAdapterEntry();
    }
    MemoryFile* file = NewWithLabel<MemoryFile>(label, label, data, mode);
    // The file holds the only reference from here on.
    MemoryFileData::Release(data);
    // The release above then dropped the last reference, so the store is gone already.
    if (file == nullptr)
        return FileAdapterEntry();
    return MakeFileEntryForFile(label, file, true);
}

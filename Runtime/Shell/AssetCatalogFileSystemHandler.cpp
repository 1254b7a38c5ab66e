/*
 * Opens data assets as read-only file entries and keeps the state of each open entry behind its
 * nativeHandle. Open turns the path into an asset name, finds the asset and attaches the state;
 * reads, seeks and position queries work on that state until Close deletes it. Size and existence
 * queries also work on entries that are not open, by looking the asset up again. Operations that
 * would change the catalog have no effect on it.
 */
#include "Runtime/Shell/AssetCatalogFileSystemHandler.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/ios/NSDataAsset.h"

namespace AssetCatalogFileSystemDetail
{
// What an open entry holds: the asset (kept open while the entry is), its
// length and the read position.
struct AssetCatalogFileState
{
    std::unique_ptr<NSDataAsset> asset;
    UInt64 length = 0;
    UInt64 position = 0;
};

// A null nativeHandle means the entry is not open here, so callers test the result before using
// it.
AssetCatalogFileState* StateOf(const FileEntry& file)
{
    return static_cast<AssetCatalogFileState*>(file.nativeHandle);
}

// An asset counts only when it holds data.
std::unique_ptr<NSDataAsset> FindAsset(const core::string& name)
{
    std::unique_ptr<NSDataAsset> asset = NSDataAsset::initWithName(std::string(name.c_str(), name.size()));
    if (asset != nullptr && asset->length() == 0)
        asset.reset();
    return asset;
}
} // namespace AssetCatalogFileSystemDetail

// A null prefix is kept as an empty one, and then every non-null path counts as beginning with the
// root.
AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* rootPrefix)
    : m_RootPrefix(rootPrefix != nullptr ? rootPrefix : "", kMemFile)
{
}

AssetCatalogFileSystemHandler::~AssetCatalogFileSystemHandler() = default;

bool AssetCatalogFileSystemHandler::BeginsWithRoot(const char* path) const
{
    return path != nullptr && strncmp(path, m_RootPrefix.c_str(), m_RootPrefix.size()) == 0;
}

core::string AssetCatalogFileSystemHandler::GetRelativeName(const char* path) const
{
    if (path == nullptr)
        return core::string(kMemFile);
    const char* root = m_RootPrefix.c_str();
    while (*path != '\0' && *root != '\0' && *path == *root)
    {
        ++path;
        ++root;
    }
    while (*path == '/')
        ++path;
    return core::string(path, kMemFile);
}

bool AssetCatalogFileSystemHandler::Open(FileEntry& file, int mode, int)
{
    using namespace AssetCatalogFileSystemDetail;
    // Other modes are refused before the catalog is asked, and the entry stays untouched.
    if (mode != kFileOpenRead)
        return false;
    std::unique_ptr<NSDataAsset> asset = FindAsset(GetRelativeName(file.path));
    if (asset == nullptr)
        return false;
    AssetCatalogFileState* state = NewWithLabel<AssetCatalogFileState>(kMemFile);
    // Out of memory (the allocator reported it): the file does not open.
    if (state == nullptr)
    {
        file.error = kFileErrorFailure;
        return false;
    }
    // The length has to be read before the move on the next line, which leaves the local pointer
    // null.
    state->length = asset->length();
    state->asset = std::move(asset);
    file.handler = this;
    file.accessorHandler = this;
    // From here the entry carries the state, and Close has to be called to free it.
    file.nativeHandle = state;
    file.error = kFileErrorNone;
    return true;
}

// Sets bytesRead only on success. The read position moves to the end of the bytes read, so a
// following Read continues from there and not from where the last Read stopped.
bool AssetCatalogFileSystemHandler::ReadAt(FileEntry& file, UInt64 position, UInt64 size, void* buffer,
                                           UInt64& bytesRead)
{
    using namespace AssetCatalogFileSystemDetail;
    AssetCatalogFileState* state = StateOf(file);
    if (state == nullptr || state->asset == nullptr)
        return false;
    // The position is compared first because length - position would wrap for a position past the
    // end. With a length of 100, asking for 20 bytes at 90 gives 10, and asking at 120 gives 0.
    const UInt64 count = position > state->length ? 0 : std::min(size, state->length - position);
    // A count of 0 skips the asset call, so a read at or past the end succeeds with no bytes.
    if (count != 0 && !state->asset->getBytes(buffer, position, count))
        return false;
    bytesRead = count;
    state->position = position + count;
    return true;
}

// A sequential read is a ReadAt from the stored position, which ReadAt then advances.
bool AssetCatalogFileSystemHandler::Read(FileEntry& file, UInt64 size, void* buffer, UInt64& bytesRead)
{
    using namespace AssetCatalogFileSystemDetail;
    AssetCatalogFileState* state = StateOf(file);
    if (state == nullptr)
        return false;
    return ReadAt(file, state->position, size, buffer, bytesRead);
}

bool AssetCatalogFileSystemHandler::WriteAt(FileEntry&, UInt64, UInt64, const void*, UInt64&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Write(FileEntry&, UInt64, const void*, UInt64&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Close(FileEntry& file)
{
    using namespace AssetCatalogFileSystemDetail;
    AssetCatalogFileState* state = StateOf(file);
    if (state == nullptr)
        return false;
    // Frees the state under the label Open allocated it with, and the asset it owns goes with it.
    // Clearing the handle afterwards makes a second Close return false and not free the state
    // twice.
    DeleteWithLabel(state, kMemFile);
    file.nativeHandle = nullptr;
    file.error = kFileErrorNone;
    return true;
}

// A refused seek leaves the old position in place. Landing exactly on the length is allowed, and
// the next read then returns no bytes.
bool AssetCatalogFileSystemHandler::Seek(FileEntry& file, SInt64 offset, int origin)
{
    using namespace AssetCatalogFileSystemDetail;
    AssetCatalogFileState* state = StateOf(file);
    if (state == nullptr)
        return false;
    // The new position in 64-bit unsigned arithmetic: anything below 0 wraps
    // past the length and is refused with it.
    UInt64 position = 0;
    switch (origin)
    {
    case kFileOriginBegin:
        position = static_cast<UInt64>(offset);
        break;
    case kFileOriginCurrent:
        position = state->position + static_cast<UInt64>(offset);
        // A backward move must not raise the position and a forward move must not lower it; either
        // means the sum wrapped. From position 40, an offset of -50 wraps to a huge value and is
        // refused.
        if ((offset < 0 && position > state->position) || (offset > 0 && position < state->position))
            return false;
        break;
    case kFileOriginEnd:
        // The offset counts back from the end.
        position = state->length - static_cast<UInt64>(offset);
        if ((offset > 0 && position > state->length) || (offset < 0 && position < state->length))
            return false;
        break;
    default:
        state->position = 0;
        return true;
    }
    if (position > state->length)
        return false;
    state->position = position;
    return true;
}

UInt64 AssetCatalogFileSystemHandler::GetPosition(FileEntry& file)
{
    using namespace AssetCatalogFileSystemDetail;
    AssetCatalogFileState* state = StateOf(file);
    return state != nullptr ? state->position : 0;
}

UInt64 AssetCatalogFileSystemHandler::GetSize(const FileEntry& entry)
{
    using namespace AssetCatalogFileSystemDetail;
    // An open entry answers from its state; otherwise the asset is looked up for this call only,
    // and a missing one gives 0.
    if (AssetCatalogFileState* state = StateOf(entry))
        return state->length;
    std::unique_ptr<NSDataAsset> asset = FindAsset(GetRelativeName(entry.path));
    return asset != nullptr ? asset->length() : 0;
}

bool AssetCatalogFileSystemHandler::Lock(FileEntry&, int)
{
    // Reports success without taking a lock, as there is no writer to keep out.
    return true;
}

bool AssetCatalogFileSystemHandler::Handles(const char* path)
{
    return BeginsWithRoot(path);
}

core::string AssetCatalogFileSystemHandler::ToAbsolutePath(const char* path)
{
    // A null path is treated as empty before it is joined to the root prefix.
    return AppendPathName(m_RootPrefix, core::string(path != nullptr ? path : "", kMemFile));
}

bool AssetCatalogFileSystemHandler::IsAbsolutePath(const char* path)
{
    return BeginsWithRoot(path);
}

bool AssetCatalogFileSystemHandler::Exists(const FileEntry& entry)
{
    // An asset with no data counts as missing here, in step with Open, which refuses it too.
    return AssetCatalogFileSystemDetail::FindAsset(GetRelativeName(entry.path)) != nullptr;
}

bool AssetCatalogFileSystemHandler::IsDirectory(const FileEntry&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::CreateDirectory(const FileEntry&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::CreateFile(const FileEntry& entry)
{
    return NotSupported(entry);
}

bool AssetCatalogFileSystemHandler::SetAttributes(const FileEntry& entry, UInt32, UInt32)
{
    return NotSupported(entry);
}

bool AssetCatalogFileSystemHandler::IsLocked(const FileEntry& entry)
{
    return NotSupported(entry);
}

bool AssetCatalogFileSystemHandler::Delete(const FileEntry&, bool)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Enumerate(const FileEntry&, dynamic_array<core::string>&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Enumerate(const FileEntry&, dynamic_array<DirectoryEntry>&, bool, void*, UInt32)
{
    return false;
}

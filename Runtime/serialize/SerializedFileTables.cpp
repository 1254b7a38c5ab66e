/*
 * Turns the metadata tables of a serialized file into memory: type entries with their optional
 * type trees, script references and object entries. Read and ReadSwapped share one template that
 * takes a bounded cursor through an entry field by field, with the format version deciding which
 * fields exist. Class ids become type records through TypeRecordForClassID, which the "Type*"
 * field converters use as well. Type entries hold their trees by raw pointer, so the table
 * functions destroy trees explicitly before entries go away. Object lookup is a binary search and
 * relies on entries having been appended in ascending path id order.
 */
#include "Runtime/serialize/SerializedFileTables.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/streams/CacheReaderBase.h"
#include "Runtime/core/streams/CachedStreamReader.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

namespace
{
// The bytes are copied with memcpy because the cursor may stand at an unaligned address, for
// example right after the one-byte isStrippedType. On false neither cursor nor value has changed.
template <bool kSwap, class T> bool ReadField(const UInt8*& cursor, const UInt8* end, T& value)
{
    if (end - cursor < static_cast<ptrdiff_t>(sizeof(T)))
        return false;
    memcpy(&value, cursor, sizeof(T));
    if constexpr (kSwap && sizeof(T) > 1)
        value = SwapBytes(value);
    cursor += sizeof(T);
    return true;
}

// Each word is swapped on its own and the order of the words stays as stored. A failure part way
// leaves the words already read in hash and the cursor behind them.
template <bool kSwap> bool ReadHash(const UInt8*& cursor, const UInt8* end, SerializedHash128& hash)
{
    for (UInt32& word : hash.words)
    {
        if (!ReadField<kSwap>(cursor, end, word))
            return false;
    }
    return true;
}

// Formats differ in what they store. With format 17, an entry without a record or with the
// MonoBehaviour id takes 4 + 1 + 2 + 16 + 16 = 39 bytes before its tree; other entries lack
// scriptID and take 23. On false the entry may be partly filled and the cursor moved, so the
// caller can't resume from there.
template <bool kSwap>
bool ReadTypeEntry(SerializedTypeEntry& entry, SInt32 version, bool enableTypeTree, const UInt8*& cursor,
                   const UInt8* end, SInt32* rawClassID, bool* lackedMemory)
{
    SInt32 classID;
    if (!ReadField<kSwap>(cursor, end, classID))
        return false;
    if (version >= 16)
    {
        if (!ReadField<false>(cursor, end, entry.isStrippedType))
            return false;
    }
    else
    {
        entry.isStrippedType = 0;
        entry.scriptTypeIndex = -1;
        // Handed out before the clamp below, since afterwards different negative ids can no longer
        // be told apart.
        if (rawClassID != nullptr)
            *rawClassID = classID;
        if (classID < 0)
            classID = -1;
    }
    // Must come before the hashes: whether scriptID is present in the data depends on this record.
    // A wrong answer here would shift each later field by 16 bytes.
    entry.type = TypeRecordForClassID(classID);
    if (version >= 17 && !ReadField<kSwap>(cursor, end, entry.scriptTypeIndex))
        return false;
    if (version >= 13)
    {
        if ((entry.type == nullptr || entry.type->persistentTypeID == kMonoBehaviourClassID) &&
            !ReadHash<kSwap>(cursor, end, entry.scriptID))
            return false;
        if (!ReadHash<kSwap>(cursor, end, entry.oldTypeHash))
            return false;
    }
    if (enableTypeTree)
    {
        TypeTree* tree = NewWithLabel<TypeTree>(kMemTypeTree, kMemTypeTree);
        if (tree == nullptr)
        {
            // Set only on this path and not cleared elsewhere, so the caller has to start it at
            // false to tell lack of memory from damaged data.
            if (lackedMemory != nullptr)
                *lackedMemory = true;
            return false;
        }
        if (!tree->ReadTypeTree(cursor, end, version, kSwap))
        {
            DeleteWithLabel(tree, kMemTypeTree);
            return false;
        }
        // The old tree goes only after the new one has been read completely, so a failed read
        // leaves the entry with the tree it had.
        DestroyTypeTree(entry);
        entry.typeTree = tree;
    }
    return true;
}

// Widens by the signedness of the stored type: the bits 0x9C40 give 40000 as UInt16 and -25536 as
// SInt16.
template <class T> SInt32 StoredClassIDToInt(T value)
{
    if constexpr (std::is_same_v<T, UInt16>)
        return static_cast<SInt32>(static_cast<UInt32>(value));
    else
        return static_cast<SInt32>(value);
}
} // namespace

bool SerializedTypeEntry::Read(SerializedTypeEntry& entry, SInt32 version, bool enableTypeTree, const UInt8*& cursor,
                               const UInt8* end, SInt32* rawClassID, bool* lackedMemory)
{
    return ReadTypeEntry<false>(entry, version, enableTypeTree, cursor, end, rawClassID, lackedMemory);
}

bool SerializedTypeEntry::ReadSwapped(SerializedTypeEntry& entry, SInt32 version, bool enableTypeTree,
                                      const UInt8*& cursor, const UInt8* end, SInt32* rawClassID, bool* lackedMemory)
{
    return ReadTypeEntry<true>(entry, version, enableTypeTree, cursor, end, rawClassID, lackedMemory);
}

void DestroyTypeTree(SerializedTypeEntry& entry)
{
    if (entry.typeTree != nullptr)
        DeleteWithLabel(entry.typeTree, kMemTypeTree);
    // Clearing the pointer makes a second call on the same entry do nothing instead of deleting
    // twice.
    entry.typeTree = nullptr;
}

// fill is copied with its raw tree pointer, so a tree in it would end up shared by several owners.
void ResizeTypeTable(SerializedTypeTable& table, size_t count, const SerializedTypeEntry& fill, bool exact)
{
    // Entries have no destructor that frees the tree, so the trees of the cut-off tail must go
    // before the resize drops their pointers.
    for (size_t i = count; i < table.size(); ++i)
        DestroyTypeTree(table[i]);
    // Without exact, capacity at least doubles to keep repeated growth cheap: from 8, a request
    // for 9 reserves 16, while exact reserves 9.
    if (table.capacity() < count)
        table.reserve(exact ? count : std::max(count, table.capacity() * 2));
    table.resize_initialized(count, fill);
}

void DestroyTypeTable(SerializedTypeTable& table)
{
    for (SerializedTypeEntry& entry : table)
        DestroyTypeTree(entry);
    table.clear_dealloc();
}

// A linear search on both members. Entries are only appended here, so positions returned earlier
// stay valid.
SInt64 FindOrAddScriptReference(ScriptReferenceTable& table, const ScriptReference& reference)
{
    for (size_t i = 0; i < table.size(); ++i)
    {
        if (table[i].pathID == reference.pathID && table[i].fileIndex == reference.fileIndex)
            return static_cast<SInt64>(i);
    }
    table.push_back(reference);
    return static_cast<SInt64>(table.size() - 1);
}

// Sums the stored sizes of the fields before m_Script. With fields of 8 bytes and of 1 byte
// flagged for alignment, the offset goes 8, 9, then 12. A variable-size field ahead of m_Script
// ends the search with false, because the layout alone can't tell its length.
bool ExtractScriptReference(const TypeTreeIterator& root, UInt64 objectPosition, UInt64 objectEnd,
                            CacheReaderBase& reader, bool swap, ScriptReference& reference)
{
    UInt64 offset = 0;
    TypeTreeIterator field = root.FirstChild();
    for (;; field = field.NextSibling())
    {
        // Only -1 (variable size) is a legal negative size; any other would step
        // the offset backwards out of the object.
        if (field.IsNull() || field.Node().m_ByteSize < 0)
            return false;
        if (strcmp(field.Name(), "m_Script") == 0)
            break;
        offset += static_cast<UInt64>(field.Node().m_ByteSize);
        if ((field.Node().m_MetaFlag & kAlignBytesFlag) != 0)
            offset = (offset + 3) & ~UInt64(3);
    }
    // The pair must lie inside the object and inside the file.
    const UInt64 position = objectPosition + offset;
    if (position + 8 > objectEnd || position + 8 > reader.GetFileLength())
        return false;
    CachedStreamReader stream;
    stream.Init(reader, position, 8);
    UInt32 halves[2];
    stream.ReadValue(halves[0]);
    stream.ReadValue(halves[1]);
    stream.End();
    // Tested before the values are used, so reference stays untouched when the read failed.
    if (stream.HasError())
        return false;
    if (swap)
    {
        halves[0] = __builtin_bswap32(halves[0]);
        halves[1] = __builtin_bswap32(halves[1]);
    }
    reference.fileIndex = static_cast<SInt32>(halves[0]);
    // The path id is stored here in 32 bits; the inner cast to SInt32 sign-extends it, so
    // 0xFFFFFFFF becomes -1 and not 4294967295.
    reference.pathID = static_cast<SInt64>(static_cast<SInt32>(halves[1]));
    return true;
}

// Does not sort: callers must append in ascending pathID order, or FindObjectEntry misses entries.
void AppendObjectEntry(SerializedObjectTable& table, SInt64 pathID, UInt32 byteStart, UInt32 byteSize, UInt32 typeIndex)
{
    SerializedObjectEntry entry;
    entry.pathID = pathID;
    entry.byteStart = byteStart;
    entry.byteSize = byteSize;
    entry.typeIndex = typeIndex;
    table.push_back(entry);
}

const SerializedObjectEntry* FindObjectEntry(const SerializedObjectTable& table, SInt64 pathID)
{
    const SerializedObjectEntry* end = table.data() + table.size();
    const SerializedObjectEntry* found = std::lower_bound(
        table.data(), end, pathID, [](const SerializedObjectEntry& entry, SInt64 key) { return entry.pathID < key; });
    // A miss gives the end pointer, not null, so callers compare with data() + size().
    return found != end && found->pathID == pathID ? found : end;
}

const TypeRecord* TypeRecordForClassID(SInt32 classID)
{
    TypeRegistry* registry = GetTypeRegistry();
    if (classID == -1 || registry == nullptr)
        return nullptr;
    // Registered types are tried first, so a placeholder is asked for only when the id is unknown.
    if (const TypeRecord* record = registry->FindTypeByPersistentID(classID))
        return record;
    return registry->FindOrCreateUnregisteredType(classID);
}

// Resolves one segment per call and recurses for the rest. The first child with a matching name
// decides: if the rest is absent below it, later siblings of the same name are not tried.
TypeTreeIterator FindTypeTreeNodeByPath(const TypeTreeIterator& node, const char* path)
{
    const char* dot = strchr(path, '.');
    const size_t length = dot != nullptr ? static_cast<size_t>(dot - path) : strlen(path);
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const char* name = child.Name();
        // The terminator test rejects longer names: for the segment "m_Curve", "m_Curves" agrees
        // in 7 characters but has 's' at index 7.
        if (strncmp(name, path, length) == 0 && name[length] == '\0')
            return dot != nullptr ? FindTypeTreeNodeByPath(child, dot + 1) : child;
    }
    return TypeTreeIterator();
}

template <class T> bool ConvertToTypePointer(void* destination, TypeTreeReadTransfer& transfer)
{
    T stored;
    transfer.ReadAt(&stored, sizeof(T), transfer.GetCurrentPosition());
    if (transfer.ShouldSwap())
        stored = SwapBytes(stored);
    const TypeRecord* record = nullptr;
    // The cast back to T matters for UInt16: ~ works on int and gives -1, which a stored 65535
    // would not equal.
    if (stored != static_cast<T>(~T(0)))
        record = TypeRecordForClassID(StoredClassIDToInt(stored));
    memcpy(destination, &record, sizeof(record));
    return true;
}
// The template body lives in this source file, so other sources can link only against the
// instantiations listed here.
template bool ConvertToTypePointer<SInt16>(void*, TypeTreeReadTransfer&);
template bool ConvertToTypePointer<UInt16>(void*, TypeTreeReadTransfer&);
template bool ConvertToTypePointer<int>(void*, TypeTreeReadTransfer&);
template bool ConvertToTypePointer<unsigned int>(void*, TypeTreeReadTransfer&);

void RegisterTypePointerConversions()
{
    // The first name is the stored type's. "SInt32" and "UInt32" need no entries for trees in the
    // older node-by-node form, as ReadLegacyNode renames them to "int" and "unsigned int".
    RegisterConverter("SInt16", "Type*", &ConvertToTypePointer<SInt16>);
    RegisterConverter("UInt16", "Type*", &ConvertToTypePointer<UInt16>);
    RegisterConverter("int", "Type*", &ConvertToTypePointer<int>);
    RegisterConverter("unsigned int", "Type*", &ConvertToTypePointer<unsigned int>);
}

void ClearTypeConversions()
{
    ClearConverters();
}

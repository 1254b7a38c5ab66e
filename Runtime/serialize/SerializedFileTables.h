#pragma once

#include <new>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/TypeRecord.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/TypeTree.h"

class CacheReaderBase;
class TypeTreeReadTransfer;

// 128 bits as four 32-bit words, each in the file's byte order.
struct SerializedHash128
{
    UInt32 words[4] = {0, 0, 0, 0};

    bool IsZero() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
    bool operator==(const SerializedHash128& other) const
    {
        return words[0] == other.words[0] && words[1] == other.words[1] && words[2] == other.words[2] &&
               words[3] == other.words[3];
    }
};
typedef SerializedHash128 SerializedGUID;

// The persistent type ids of script components and of the scripts they name.
const SInt32 kMonoBehaviourClassID = 114;
const SInt32 kMonoScriptClassID = 115;

// One stored class layout of a serialized file's type table. The entry owns
// its type tree.
struct SerializedTypeEntry
{
    const TypeRecord* type = nullptr;
    SerializedHash128 scriptID;
    SerializedHash128 oldTypeHash;
    UInt8 isStrippedType = 0;
    // 1: the stored tree may be compared with the class's own layout.
    UInt8 canCompareLayout = 1;
    SInt16 scriptTypeIndex = -1;
    TypeTree* typeTree = nullptr;
    // -1 not compared yet, 0 equal, 1 different.
    SInt32 layoutMismatch = -1;

    // Reads one stored entry at cursor (advanced past it) in the file's own
    // byte order; ReadSwapped for the other order. Every field is checked
    // against end: a cut-off entry or a damaged type tree gives false.
    // rawClassID receives the stored class id before a negative one becomes
    // -1 (files before format 16). A type tree that cannot be had gives
    // false too, with lackedMemory set.
    static bool Read(SerializedTypeEntry& entry, SInt32 version, bool enableTypeTree, const UInt8*& cursor,
                     const UInt8* end, SInt32* rawClassID, bool* lackedMemory = nullptr);
    static bool ReadSwapped(SerializedTypeEntry& entry, SInt32 version, bool enableTypeTree, const UInt8*& cursor,
                            const UInt8* end, SInt32* rawClassID, bool* lackedMemory = nullptr);

    // The class id of the entry's record, -1 when it has none.
    SInt32 GetClassID() const { return type != nullptr ? type->persistentTypeID : -1; }
};

typedef dynamic_array<SerializedTypeEntry> SerializedTypeTable;

// Destroys an entry's type tree and clears the pointer.
void DestroyTypeTree(SerializedTypeEntry& entry);
// Sizes the table; added entries copy fill (which must own no tree), removed
// ones are destroyed with their trees.
void ResizeTypeTable(SerializedTypeTable& table, size_t count, const SerializedTypeEntry& fill, bool exact);
void DestroyTypeTable(SerializedTypeTable& table);

// The script asset of script-based types: (file index, path id).
struct ScriptReference
{
    SInt32 fileIndex = 0;
    SInt64 pathID = 0;
};
typedef dynamic_array<ScriptReference> ScriptReferenceTable;

// Position of an equal reference, or of the appended one.
SInt64 FindOrAddScriptReference(ScriptReferenceTable& table, const ScriptReference& reference);

// Finds "m_Script" among the root's top-level fields by the stored layout and
// reads its (file id, path id) at objectPosition plus the field's offset. The
// 8 bytes must lie inside [objectPosition, objectEnd) and inside the file;
// false when the field cannot be located or read.
bool ExtractScriptReference(const TypeTreeIterator& root, UInt64 objectPosition, UInt64 objectEnd,
                            CacheReaderBase& reader, bool swap, ScriptReference& reference);

// One object of the file: its local identifier, absolute data range and the
// position of its type entry.
struct SerializedObjectEntry
{
    SInt64 pathID = 0;
    UInt32 byteStart = 0;
    UInt32 byteSize = 0;
    UInt32 typeIndex = 0;
};
typedef dynamic_array<SerializedObjectEntry> SerializedObjectTable;

void AppendObjectEntry(SerializedObjectTable& table, SInt64 pathID, UInt32 byteStart, UInt32 byteSize,
                       UInt32 typeIndex);
// Binary search over the table (ascending path ids); the first entry with
// the key, or the table's end.
const SerializedObjectEntry* FindObjectEntry(const SerializedObjectTable& table, SInt64 pathID);

// A file the serialized file refers to; external n (from 1) is what a stored
// reference with file id n names.
struct ExternalReference
{
    core::string pathName;
    SInt32 type = 0;
    SerializedGUID guid;
};

// Entries in fixed blocks, so that an entry's address never changes while it
// exists.
template <class T> class BlockArray
{
public:
    BlockArray(size_t perBlock, MemoryLabel label) : m_PerBlock(perBlock), m_Count(0), m_Label(label), m_Blocks(label)
    {
    }
    ~BlockArray() { Clear(); }
    BlockArray(const BlockArray&) = delete;
    BlockArray& operator=(const BlockArray&) = delete;

    size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    T& operator[](size_t i) { return m_Blocks[i / m_PerBlock][i % m_PerBlock]; }
    const T& operator[](size_t i) const { return m_Blocks[i / m_PerBlock][i % m_PerBlock]; }

    // The address of a new, unconstructed last entry.
    T* AppendSlot()
    {
        const size_t block = m_Count / m_PerBlock;
        if (block == m_Blocks.size())
            m_Blocks.push_back(static_cast<T*>(
                RequireAllocation(AllocateWithLabel(sizeof(T) * m_PerBlock, 16, m_Label), "a serialized file table")));
        T* slot = m_Blocks[block] + m_Count % m_PerBlock;
        ++m_Count;
        return slot;
    }
    T& push_back(const T& value) { return *new (AppendSlot()) T(value); }
    void Resize(size_t count)
    {
        while (m_Count < count)
            new (AppendSlot()) T();
        while (m_Count > count)
            PopBack();
    }
    void PopBack()
    {
        (*this)[m_Count - 1].~T();
        --m_Count;
        if (m_Count / m_PerBlock + 1 < m_Blocks.size())
        {
            FreeWithLabel(m_Blocks.back(), m_Label);
            m_Blocks.pop_back();
        }
    }
    void Clear()
    {
        for (size_t i = 0; i < m_Count; ++i)
            (*this)[i].~T();
        for (T* block : m_Blocks)
            FreeWithLabel(block, m_Label);
        m_Blocks.clear_dealloc();
        m_Count = 0;
    }

private:
    size_t m_PerBlock;
    size_t m_Count;
    MemoryLabel m_Label;
    dynamic_array<T*> m_Blocks;
};

// Class id -> type record: null for -1, the registered record, else the
// registry's placeholder for the id.
const TypeRecord* TypeRecordForClassID(SInt32 classID);

// The node of a dotted field path below node ("m_Curve.m_Time"), by exact
// field names among direct children; null iterator when a segment is absent.
TypeTreeIterator FindTypeTreeNodeByPath(const TypeTreeIterator& node, const char* path);

// Stored class ids (16- or 32-bit, signed or not) read into "Type*" fields;
// the all-ones value gives null, other ids a record (placeholders included).
template <class T> bool ConvertToTypePointer(void* destination, TypeTreeReadTransfer& transfer);
// Registers the four conversions above (replacing the plain registry lookup
// for those pairs).
void RegisterTypePointerConversions();
// Empties the conversion registry.
void ClearTypeConversions();

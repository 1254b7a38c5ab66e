#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/OpenHashTable.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/MemoryLabel.h"

// One node of a type tree; the same 24 bytes in memory and in stored trees.
// Name offsets with bit 31 set point into the common-string block, otherwise
// into the tree's own string buffer.
struct TypeTreeEntry
{
    SInt16 m_Version;
    UInt8 m_Level;
    UInt8 m_IsArray;
    UInt32 m_TypeStrOffset;
    UInt32 m_NameStrOffset;
    SInt32 m_ByteSize;
    SInt32 m_Index;
    UInt32 m_MetaFlag;

    static constexpr UInt32 kCommonStringBit = 0x80000000u;
};
static_assert(sizeof(TypeTreeEntry) == 24, "stored node layout");

class TypeTree;

// A (tree, node position) pair; the null iterator has no tree.
class TypeTreeIterator
{
public:
    TypeTreeIterator() : m_Tree(nullptr), m_Position(0) {}
    TypeTreeIterator(const TypeTree* tree, size_t position) : m_Tree(tree), m_Position(position) {}

    bool IsNull() const { return m_Tree == nullptr; }
    const TypeTreeEntry& Node() const;
    const char* Type() const;
    const char* Name() const;
    SInt32 ByteOffset() const;

    TypeTreeIterator FirstChild() const;
    TypeTreeIterator NextSibling() const;
    TypeTreeIterator Parent() const;
    TypeTreeIterator LastChild() const;

    size_t GetPosition() const { return m_Position; }
    const TypeTree* GetTree() const { return m_Tree; }
    bool operator==(const TypeTreeIterator& other) const
    {
        return m_Tree == other.m_Tree && m_Position == other.m_Position;
    }

private:
    const TypeTree* m_Tree;
    size_t m_Position;
};

// The slots of a type tree's name index: per slot a name's offset in the
// tree's string buffer plus one (0: free); linear probing, grown to twice the
// slots (32 at first) before it would be half full. A name's hash is worked
// out again from the buffer when the index grows, so a slot takes 4 bytes.
struct TypeTreeNameKey
{
    const char* text;
    size_t length;
};
struct TypeTreeNameSlots
{
    dynamic_array<UInt32> offsets;
    const dynamic_array<char>* names = nullptr;
};
struct TypeTreeNameIndexTraits : LinearProbing
{
    using Key = TypeTreeNameKey;
    using Storage = TypeTreeNameSlots;
    static UInt64 Hash(const TypeTreeNameKey& key);
    static TypeTreeNameSlots Make(size_t capacity, const TypeTreeNameSlots& like);
    static UInt64 StoredHash(const TypeTreeNameSlots& slots, size_t at);
    static bool IsEmpty(const TypeTreeNameSlots& slots, size_t at) { return slots.offsets[at] == 0; }
    static bool IsDeleted(const TypeTreeNameSlots&, size_t) { return false; }
    // The whole name, within the buffer, ends where the key does.
    static bool Matches(const TypeTreeNameSlots& slots, size_t at, const TypeTreeNameKey& key, UInt64);
    static void MoveSlot(TypeTreeNameSlots& from, size_t at, TypeTreeNameSlots& to, size_t into)
    {
        to.offsets[into] = from.offsets[at];
    }
    static bool NeedsRoom(size_t live, size_t, size_t capacity) { return live * 2 > capacity; }
    static size_t CapacityFor(size_t, size_t capacity) { return capacity * 2 > 32 ? capacity * 2 : 32; }
};

// The serialized layout of one class: nodes in depth-first order, a buffer of
// names that are not common strings and the byte offsets of fields inside the
// object they were built from.
class TypeTree
{
public:
    explicit TypeTree(MemoryLabel label = kMemTypeTree);
    TypeTree(const TypeTree& other);
    TypeTree& operator=(const TypeTree& other);

    // Back to a single root node.
    void Reset();
    // Room for a tree of nodeCount nodes whose own names take stringBytes
    // (the size of a tree it is expected to match), so that building it
    // grows no array step by step.
    void Reserve(size_t nodeCount, size_t stringBytes);

    TypeTreeIterator Root() const { return TypeTreeIterator(this, 0); }
    TypeTreeIterator AddChild(const TypeTreeIterator& parent);
    TypeTreeEntry& NodeAt(const TypeTreeIterator& it) { return m_Nodes[it.GetPosition()]; }

    void SetTypeName(const TypeTreeIterator& it, const char* text);
    void SetFieldName(const TypeTreeIterator& it, const char* text);
    void SetByteOffset(const TypeTreeIterator& it, SInt32 value);

    // Decodes a stored tree from [cursor, end) into this fresh tree; the
    // cursor moves past it. File format version 10 and 12 or higher use the
    // blob form, older ones the legacy per-node form. Every count, size and
    // name offset is checked against the bytes given; false on any damage.
    bool ReadTypeTree(const UInt8*& cursor, const UInt8* end, int formatVersion, bool swap);

    const dynamic_array<TypeTreeEntry>& GetNodes() const { return m_Nodes; }
    const dynamic_array<char>& GetStringBuffer() const { return m_StringBuffer; }
    const dynamic_array<SInt32>& GetByteOffsets() const { return m_ByteOffsets; }

    // The text of a stored name offset.
    const char* GetString(UInt32 offset) const;

private:
    UInt32 StoreString(const char* text);
    // Brings m_StringIndex up to the whole string buffer.
    void IndexStoredStrings();
    // Enters a name's offset unless an equal name is there already.
    void IndexString(UInt32 offset, const char* text, size_t length, UInt32 hash);
    bool ReadBlob(const UInt8*& cursor, const UInt8* end, bool swap);
    bool ReadLegacyNode(const UInt8*& cursor, const UInt8* end, int formatVersion, bool swap, size_t position,
                        int depth);
    bool CheckNameOffsets() const;
    // Index slots over this tree's buffer, none yet.
    TypeTreeNameSlots NoIndexSlots(MemoryLabel label) const { return {dynamic_array<UInt32>(label), &m_StringBuffer}; }

    dynamic_array<TypeTreeEntry> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<SInt32> m_ByteOffsets;
    // The names of the buffer by hash, so that storing a name finds an equal
    // one in one probe path rather than by a walk over every name before it.
    // It covers the buffer's first m_IndexedSize bytes and is made on the
    // first store; copies and resets start without it.
    OpenHashTable<TypeTreeNameIndexTraits> m_StringIndex;
    size_t m_IndexedSize = 0;
};

// Same byte sizes, versions, names, 0x4000 bits and child lists.
bool TypeTreeLayoutEquals(const TypeTreeIterator& a, const TypeTreeIterator& b);

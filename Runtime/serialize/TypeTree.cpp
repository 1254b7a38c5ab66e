/*
 * Keeps a tree of field layouts as one flat array in depth-first order, where a node's level alone
 * says whose child it is. Iterators are a tree plus a position and find relatives by comparing
 * levels. Type and field names are offsets, either into a shared block of common strings or into
 * the tree's own buffer, and StoreString avoids duplicates with a hash index that is brought up to
 * date on demand. ReadTypeTree fills the tree from a file in one of two forms, a block copied
 * whole or nodes read recursively, and checks sizes and names against the input.
 * TypeTreeLayoutEquals compares two trees node by node.
 */
#include "Runtime/serialize/TypeTree.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/serialize/CommonStrings.h"

namespace
{
// Strips the top bit, which marks an offset into the common string block.
const UInt32 kOffsetMask = 0x7FFFFFFFu;
// These limits stop damaged data from causing huge allocations or deep recursion. The depth limit
// also keeps levels well within the UInt8 that holds them.
const UInt32 kMaxLegacyChildren = 5000;
const int kMaxLegacyDepth = 50;
// The smallest legacy node: two empty names and four int32 values.
const UInt64 kMinLegacyNodeBytes = 18;

TypeTreeEntry MakeNode(UInt8 level)
{
    TypeTreeEntry node;
    node.m_Version = 1;
    node.m_Level = level;
    node.m_IsArray = 0;
    node.m_TypeStrOffset = 0;
    node.m_NameStrOffset = 0;
    // -1 stands for a variable size, and for the index it is the value of a node that has none.
    node.m_ByteSize = -1;
    node.m_Index = -1;
    node.m_MetaFlag = 0;
    return node;
}

// On false, cursor and value are unchanged.
bool ReadInt32(const UInt8*& cursor, const UInt8* end, bool swap, SInt32& value)
{
    if (end - cursor < 4)
        return false;
    UInt32 bits;
    memcpy(&bits, cursor, 4);
    if (swap)
        bits = __builtin_bswap32(bits);
    value = static_cast<SInt32>(bits);
    cursor += 4;
    return true;
}

// A NUL-terminated text that must end before end.
bool ReadText(const UInt8*& cursor, const UInt8* end, const char*& text)
{
    // An empty rest finds no terminator and so fails. The text returned points into the input and
    // is not a copy, so it is valid only as long as the input is.
    const void* nul = memchr(cursor, 0, static_cast<size_t>(end - cursor));
    if (nul == nullptr)
        return false;
    text = reinterpret_cast<const char*>(cursor);
    cursor = static_cast<const UInt8*>(nul) + 1;
    return true;
}

void ReportInvalidHeader()
{
    LogMessage("Fatal error while reading file. Header is invalid!", 0, "", 0, kLogModeError, 0);
}
} // namespace

const TypeTreeEntry& TypeTreeIterator::Node() const
{
    // The reference goes stale when nodes are added and the array moves; the iterator itself holds
    // a position and keeps working.
    return m_Tree->GetNodes()[m_Position];
}

const char* TypeTreeIterator::Type() const
{
    return m_Tree->GetString(Node().m_TypeStrOffset);
}

const char* TypeTreeIterator::Name() const
{
    return m_Tree->GetString(Node().m_NameStrOffset);
}

SInt32 TypeTreeIterator::ByteOffset() const
{
    // The offsets array may be shorter than the node array, since SetByteOffset grows it only as
    // far as needed. A position beyond it reads as -1, like an entry that was not set.
    const dynamic_array<SInt32>& offsets = m_Tree->GetByteOffsets();
    return m_Position < offsets.size() ? offsets[m_Position] : -1;
}

TypeTreeIterator TypeTreeIterator::FirstChild() const
{
    const dynamic_array<TypeTreeEntry>& nodes = m_Tree->GetNodes();
    // In depth-first order a first child can only be the very next node, and it must be exactly
    // one level deeper.
    if (m_Position + 1 < nodes.size() && nodes[m_Position + 1].m_Level == nodes[m_Position].m_Level + 1)
        return TypeTreeIterator(m_Tree, m_Position + 1);
    return TypeTreeIterator();
}

// Skips the deeper nodes of this subtree, so the cost grows with its size. With levels 0 1 2 2 1,
// the sibling of position 1 is position 4; from position 3 the search meets level 1, which is
// shallower, and gives null.
TypeTreeIterator TypeTreeIterator::NextSibling() const
{
    const dynamic_array<TypeTreeEntry>& nodes = m_Tree->GetNodes();
    const UInt8 level = nodes[m_Position].m_Level;
    for (size_t i = m_Position + 1; i < nodes.size(); ++i)
    {
        if (nodes[i].m_Level <= level)
            return nodes[i].m_Level == level ? TypeTreeIterator(m_Tree, i) : TypeTreeIterator();
    }
    return TypeTreeIterator();
}

// The nearest earlier node one level up is the parent. For the root this looks for level -1, which
// no node has, so the result is null.
TypeTreeIterator TypeTreeIterator::Parent() const
{
    const dynamic_array<TypeTreeEntry>& nodes = m_Tree->GetNodes();
    const int level = nodes[m_Position].m_Level;
    for (size_t i = m_Position; i > 0; --i)
    {
        if (nodes[i - 1].m_Level == level - 1)
            return TypeTreeIterator(m_Tree, i - 1);
    }
    return TypeTreeIterator();
}

// Walks all siblings, as the array holds no link to the last one.
TypeTreeIterator TypeTreeIterator::LastChild() const
{
    TypeTreeIterator child = FirstChild();
    if (child.IsNull())
        return child;
    for (TypeTreeIterator next = child.NextSibling(); !next.IsNull(); next = next.NextSibling())
        child = next;
    return child;
}

TypeTree::TypeTree(MemoryLabel label)
    : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label), m_StringIndex(NoIndexSlots(label), 0)
{
    Reset();
}

// The string index is not copied, because its slots point at the names buffer they were built for.
// The copy starts without slots, and IndexStoredStrings rebuilds them when a name is next stored.
TypeTree::TypeTree(const TypeTree& other)
    : m_Nodes(other.m_Nodes), m_StringBuffer(other.m_StringBuffer), m_ByteOffsets(other.m_ByteOffsets),
      m_StringIndex(NoIndexSlots(other.m_StringIndex.Slots().offsets.get_memory_label()), 0)
{
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    m_Nodes = other.m_Nodes;
    m_StringBuffer = other.m_StringBuffer;
    m_ByteOffsets = other.m_ByteOffsets;
    m_StringIndex.Reset(NoIndexSlots(m_StringIndex.Slots().offsets.get_memory_label()));
    // Must go together with the index reset: a leftover size would make IndexStoredStrings skip
    // the copied names, and StoreString would then add duplicates.
    m_IndexedSize = 0;
    return *this;
}

// Leaves a single root at level 0, not an empty array. AddChild needs it as the first parent, and
// ReadLegacyNode fills it in at position 0.
void TypeTree::Reset()
{
    m_Nodes.clear();
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
    m_StringIndex.Reset(NoIndexSlots(m_StringIndex.Slots().offsets.get_memory_label()));
    m_IndexedSize = 0;
    m_Nodes.reserve(1);
    m_Nodes.push_back(MakeNode(0));
}

void TypeTree::Reserve(size_t nodeCount, size_t stringBytes)
{
    m_Nodes.reserve(nodeCount);
    m_ByteOffsets.reserve(nodeCount);
    m_StringBuffer.reserve(stringBytes);
}

// Appends at the end of the array, so nodes must be added depth first. If another node of the
// parent's level has been added since, the new node would belong to that one instead.
TypeTreeIterator TypeTree::AddChild(const TypeTreeIterator& parent)
{
    m_Nodes.push_back(MakeNode(static_cast<UInt8>(m_Nodes[parent.GetPosition()].m_Level + 1)));
    return TypeTreeIterator(this, m_Nodes.size() - 1);
}

// An offset outside its block gives the empty string rather than an invalid pointer. A result from
// the tree's own buffer is valid only until StoreString makes that buffer grow; one from the
// common block stays put.
const char* TypeTree::GetString(UInt32 offset) const
{
    if ((offset & TypeTreeEntry::kCommonStringBit) != 0)
    {
        const UInt32 common = offset & kOffsetMask;
        return common < kCommonStringBlockSize ? kCommonStringBlock + common : GetCommonEmptyString();
    }
    return offset < m_StringBuffer.size() ? m_StringBuffer.data() + offset : GetCommonEmptyString();
}

namespace
{
// FNV-1a over a name's bytes; its length comes with it.
UInt32 NameHash(const char* text, size_t& length)
{
    UInt32 hash = 2166136261u;
    const char* p = text;
    for (; *p != 0; ++p)
    {
        hash ^= static_cast<unsigned char>(*p);
        hash *= 16777619u;
    }
    length = static_cast<size_t>(p - text);
    return hash;
}
} // namespace

// Must give the same value as NameHash for the same bytes. Names are inserted with one and moved
// to new slots with StoredHash, which uses NameHash, so a change to only one would make lookups
// miss.
UInt64 TypeTreeNameIndexTraits::Hash(const TypeTreeNameKey& key)
{
    UInt32 hash = 2166136261u;
    for (size_t i = 0; i < key.length; ++i)
    {
        hash ^= static_cast<unsigned char>(key.text[i]);
        hash *= 16777619u;
    }
    return hash;
}

TypeTreeNameSlots TypeTreeNameIndexTraits::Make(size_t capacity, const TypeTreeNameSlots& like)
{
    TypeTreeNameSlots slots{dynamic_array<UInt32>(like.offsets.get_memory_label()), like.names};
    // Slots hold the offset plus one, so that 0 can mean empty while a name at offset 0 is still
    // representable as 1.
    slots.offsets.resize_initialized(capacity, 0);
    return slots;
}

// Slots keep no hash, so it is computed again from the name in the buffer, which must still be
// there unchanged.
UInt64 TypeTreeNameIndexTraits::StoredHash(const TypeTreeNameSlots& slots, size_t at)
{
    size_t length = 0;
    return NameHash(slots.names->data() + (slots.offsets[at] - 1), length);
}

// The range test comes first, so the comparison and the terminator test stay inside the buffer.
// The terminator test keeps the key "m_Cur" from matching a stored "m_Curve".
bool TypeTreeNameIndexTraits::Matches(const TypeTreeNameSlots& slots, size_t at, const TypeTreeNameKey& key, UInt64)
{
    const dynamic_array<char>& names = *slots.names;
    const size_t offset = slots.offsets[at] - 1;
    return offset + key.length < names.size() && memcmp(names.data() + offset, key.text, key.length) == 0 &&
           names[offset + key.length] == 0;
}

void TypeTree::IndexString(UInt32 offset, const char* text, size_t length, UInt32 hash)
{
    // Room is made before the insert, because growing moves names to other slots.
    m_StringIndex.MakeRoomForOne();
    // The first of equal names keeps the place, as a walk from the buffer's
    // start would find it.
    m_StringIndex.Insert(TypeTreeNameKey{text, length}, hash,
                         [offset](TypeTreeNameSlots& slots, size_t at) { slots.offsets[at] = offset + 1; });
}

void TypeTree::IndexStoredStrings()
{
    const size_t size = m_StringBuffer.size();
    // A buffer shorter than what was indexed means slots may point past its end, so the index is
    // built afresh.
    if (m_IndexedSize > size)
    {
        m_StringIndex.Reset(NoIndexSlots(m_StringIndex.Slots().offsets.get_memory_label()));
        m_IndexedSize = 0;
    }
    // Names the buffer holds without this index (a tree read from a file):
    // walked once, in order, as a store used to walk them every time. An
    // unterminated tail is no name.
    for (size_t offset = m_IndexedSize; offset < size;)
    {
        const char* existing = m_StringBuffer.data() + offset;
        const size_t length = strnlen(existing, size - offset);
        if (length < size - offset)
        {
            size_t hashedLength = 0;
            IndexString(static_cast<UInt32>(offset), existing, length, NameHash(existing, hashedLength));
        }
        // Steps over the name and its terminator: in "int\0m_X\0" names start at 0 and 4. For an
        // unterminated tail this passes size and ends the loop.
        offset += length + 1;
    }
    m_IndexedSize = size;
}

// Gives equal texts equal offsets. Common strings are tried first and take no space in the tree's
// buffer; their offset carries the marker bit.
UInt32 TypeTree::StoreString(const char* text)
{
    if (const char* common = FindCommonString(text))
        return static_cast<UInt32>(common - kCommonStringBlock) | TypeTreeEntry::kCommonStringBit;
    // Must precede the lookup, or names loaded from a file would not be found and would be stored
    // again.
    IndexStoredStrings();
    size_t textLength = 0;
    const UInt32 hash = NameHash(text, textLength);
    const size_t at = m_StringIndex.Find(TypeTreeNameKey{text, textLength}, hash);
    // Find reports a miss by returning the capacity.
    if (at != m_StringIndex.Capacity())
        return m_StringIndex.Slots().offsets[at] - 1;
    const size_t size = m_StringBuffer.size();
    const size_t length = textLength + 1;
    // Grows at least twofold: with capacity 100, size 98 and 8 bytes to add, 106 are needed and
    // 200 are reserved.
    if (m_StringBuffer.capacity() < size + length)
        m_StringBuffer.reserve(std::max(size + length, m_StringBuffer.capacity() * 2));
    m_StringBuffer.resize_uninitialized(size + length);
    memcpy(m_StringBuffer.data() + size, text, length);
    // Done only after the copy, as the index reads names from the buffer when it compares or moves
    // slots.
    IndexString(static_cast<UInt32>(size), m_StringBuffer.data() + size, textLength, hash);
    // Marks the new name as indexed, so the next call has nothing to walk again.
    m_IndexedSize = m_StringBuffer.size();
    return static_cast<UInt32>(size);
}

void TypeTree::SetTypeName(const TypeTreeIterator& it, const char* text)
{
    m_Nodes[it.GetPosition()].m_TypeStrOffset = StoreString(text);
}

void TypeTree::SetFieldName(const TypeTreeIterator& it, const char* text)
{
    m_Nodes[it.GetPosition()].m_NameStrOffset = StoreString(text);
}

void TypeTree::SetByteOffset(const TypeTreeIterator& it, SInt32 value)
{
    // Nodes skipped on the way to this position get -1, the value that ByteOffset also gives for
    // missing entries.
    if (m_ByteOffsets.size() < it.GetPosition() + 1)
        m_ByteOffsets.resize_initialized(it.GetPosition() + 1, -1);
    m_ByteOffsets[it.GetPosition()] = value;
}

// On success the cursor stands behind the tree; on failure it is back where it began and the tree
// holds only the root that Reset makes.
bool TypeTree::ReadTypeTree(const UInt8*& cursor, const UInt8* end, int formatVersion, bool swap)
{
    if (cursor == nullptr || end < cursor)
        return false;
    Reset();
    // Format 10 and those from 12 on use the block form; 11 and those below 10 use the recursive
    // one.
    if (formatVersion == 10 || formatVersion >= 12)
        return ReadBlob(cursor, end, swap);
    const UInt8* start = cursor;
    if (!ReadLegacyNode(cursor, end, formatVersion, swap, 0, 0))
    {
        // The recursion may have moved the cursor and added nodes before it failed, so both are
        // undone here.
        cursor = start;
        Reset();
        return false;
    }
    return true;
}

// The block is a node count, a string size, the nodes and then the strings. The cursor moves only
// after all checks have passed.
bool TypeTree::ReadBlob(const UInt8*& cursor, const UInt8* end, bool swap)
{
    const UInt64 available = static_cast<UInt64>(end - cursor);
    if (available < 8)
        return false;
    UInt32 nodeCount;
    UInt32 stringSize;
    memcpy(&nodeCount, cursor, 4);
    memcpy(&stringSize, cursor + 4, 4);
    if (swap)
    {
        nodeCount = __builtin_bswap32(nodeCount);
        stringSize = __builtin_bswap32(stringSize);
    }
    // Both counts are unsigned and checked in 64 bits, so no stored value can
    // wrap the sum or be taken as a negative length.
    const UInt64 needed = 8 + UInt64(nodeCount) * sizeof(TypeTreeEntry) + UInt64(stringSize);
    // A count of 0 is refused because the tree needs a root at position 0.
    if (needed > available || nodeCount == 0)
        return false;

    const UInt8* nodes = cursor + 8;
    m_Nodes.resize_uninitialized(nodeCount, true);
    // Nodes are copied as they lie in the file, so the memory layout of TypeTreeEntry is part of
    // the format: changing a member's size or order would break reading.
    memcpy(m_Nodes.data(), nodes, size_t(nodeCount) * sizeof(TypeTreeEntry));
    m_StringBuffer.resize_uninitialized(stringSize, true);
    if (stringSize != 0)
        memcpy(m_StringBuffer.data(), nodes + size_t(nodeCount) * sizeof(TypeTreeEntry), stringSize);
    // m_Level and m_IsArray are left out, being single bytes with no order to swap.
    if (swap)
    {
        for (TypeTreeEntry& node : m_Nodes)
        {
            node.m_Version = static_cast<SInt16>(__builtin_bswap16(static_cast<UInt16>(node.m_Version)));
            node.m_TypeStrOffset = __builtin_bswap32(node.m_TypeStrOffset);
            node.m_NameStrOffset = __builtin_bswap32(node.m_NameStrOffset);
            node.m_ByteSize = static_cast<SInt32>(__builtin_bswap32(static_cast<UInt32>(node.m_ByteSize)));
            node.m_Index = static_cast<SInt32>(__builtin_bswap32(static_cast<UInt32>(node.m_Index)));
            node.m_MetaFlag = __builtin_bswap32(node.m_MetaFlag);
        }
    }
    // Has to follow the swap, since the offsets only make sense in native byte order.
    if (!CheckNameOffsets())
    {
        Reset();
        return false;
    }
    cursor += needed;
    return true;
}

// Requires each name to start inside its block and, in the tree's own buffer, to have a terminator
// before the end. Code that treats GetString results as C strings depends on this, as the stored
// buffer need not end in a NUL.
bool TypeTree::CheckNameOffsets() const
{
    const size_t size = m_StringBuffer.size();
    auto valid = [&](UInt32 offset)
    {
        if ((offset & TypeTreeEntry::kCommonStringBit) != 0)
            return (offset & kOffsetMask) < kCommonStringBlockSize;
        return offset < size && memchr(m_StringBuffer.data() + offset, 0, size - offset) != nullptr;
    };
    for (const TypeTreeEntry& node : m_Nodes)
    {
        if (!valid(node.m_TypeStrOffset) || !valid(node.m_NameStrOffset))
            return false;
    }
    return true;
}

// Reads one node into the existing entry at position, then adds and reads its children in turn,
// which gives the depth-first order the array needs. The stored order is type, name, size, index,
// array flag, version, meta flags and child count; format 2 has one extra value after the size,
// and format 3 has neither index nor meta flags.
bool TypeTree::ReadLegacyNode(const UInt8*& cursor, const UInt8* end, int formatVersion, bool swap, size_t position,
                              int depth)
{
    // The root has depth 0, so levels 0 to 49 are accepted.
    if (depth >= kMaxLegacyDepth)
    {
        ReportInvalidHeader();
        return false;
    }
    TypeTreeIterator it(this, position);
    const char* typeName;
    const char* fieldName;
    SInt32 byteSize, index = -1, isArray, version, metaFlags = 0, childCount;
    if (!ReadText(cursor, end, typeName) || !ReadText(cursor, end, fieldName) ||
        !ReadInt32(cursor, end, swap, byteSize))
        return false;
    if (formatVersion == 2)
    {
        SInt32 skipped;
        if (!ReadInt32(cursor, end, swap, skipped))
            return false;
    }
    // Format 3 keeps the initial values instead: index -1 and no meta flags.
    if (formatVersion != 3 && !ReadInt32(cursor, end, swap, index))
        return false;
    if (!ReadInt32(cursor, end, swap, isArray) || !ReadInt32(cursor, end, swap, version))
        return false;
    if (formatVersion != 3 && !ReadInt32(cursor, end, swap, metaFlags))
        return false;
    if (!ReadInt32(cursor, end, swap, childCount))
        return false;

    SetTypeName(it, typeName);
    SetFieldName(it, fieldName);
    TypeTreeEntry& node = m_Nodes[position];
    static const char* const sInt32 = FindCommonString("SInt32");
    static const char* const uInt32 = FindCommonString("UInt32");
    // Comparing addresses is enough, because a common name resolves to its one place in the shared
    // block. The renaming lets such trees match ones that say "int" or "unsigned int", as
    // TypeTreeLayoutEquals compares type names.
    if (GetString(node.m_TypeStrOffset) == sInt32)
        SetTypeName(it, FindCommonString("int"));
    else if (GetString(node.m_TypeStrOffset) == uInt32)
        SetTypeName(it, FindCommonString("unsigned int"));
    // Use this reference only up to the loop below: AddChild may move the node array.
    TypeTreeEntry& filled = m_Nodes[position];
    filled.m_ByteSize = byteSize;
    filled.m_Index = index;
    filled.m_IsArray = static_cast<UInt8>(isArray & 0xFF);
    filled.m_Version = static_cast<SInt16>(version);
    filled.m_MetaFlag = static_cast<UInt32>(metaFlags);

    // The unsigned view catches negative counts too: -1 becomes 4294967295. The size test after it
    // can therefore widen the count without wrapping; 100 children, for example, need at least
    // 1800 remaining bytes.
    if (static_cast<UInt32>(childCount) > kMaxLegacyChildren)
    {
        ReportInvalidHeader();
        return false;
    }
    // Children that the remaining bytes cannot hold are refused before any
    // node is added for them.
    if (UInt64(childCount) * kMinLegacyNodeBytes > static_cast<UInt64>(end - cursor))
        return false;
    for (SInt32 i = 0; i < childCount; ++i)
    {
        // The parent is named by its position, which stays right however much the array grew while
        // earlier children were read.
        const TypeTreeIterator child = AddChild(TypeTreeIterator(this, position));
        if (!ReadLegacyNode(cursor, end, formatVersion, swap, child.GetPosition(), depth + 1))
            return false;
    }
    return true;
}

// Compares size, version, names, types and the alignment flag 0x4000, then the children pairwise
// in order. Index, array flag and the other meta bits are ignored, so trees that differ only there
// count as equal. Reordered fields make trees differ.
bool TypeTreeLayoutEquals(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    const TypeTreeEntry& na = a.Node();
    const TypeTreeEntry& nb = b.Node();
    if (na.m_ByteSize != nb.m_ByteSize || na.m_Version != nb.m_Version ||
        (na.m_MetaFlag & 0x4000) != (nb.m_MetaFlag & 0x4000) || !TypeTreeNamesEqual(a.Name(), b.Name()) ||
        !TypeTreeNamesEqual(a.Type(), b.Type()))
        return false;
    TypeTreeIterator ca = a.FirstChild();
    TypeTreeIterator cb = b.FirstChild();
    while (!ca.IsNull() && !cb.IsNull())
    {
        if (!TypeTreeLayoutEquals(ca, cb))
            return false;
        ca = ca.NextSibling();
        cb = cb.NextSibling();
    }
    // Both lists must end together: with 3 children against 2, one iterator is still set and the
    // result is false.
    return ca.IsNull() && cb.IsNull();
}

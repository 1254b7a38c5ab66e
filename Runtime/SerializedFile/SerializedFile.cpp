/*
 * Opens one serialized file, checks its header and metadata, and reads single objects out of it.
 * InitializeRead creates the cached reader and fixes the readable range, ReadHeader locates the
 * metadata block, and ParseMetadata fills the type, object, script and external tables, which
 * later steps index without further checks. PatchRemappedClasses then moves objects of replaced
 * classes to other type entries. After that the lookups answer from the object table, and
 * ReadObject picks a transfer by comparing the stored layout with the class's own, caching the
 * verdict in the type entry. A file must have been initialised successfully before objects are
 * read from it.
 */
#include "Runtime/SerializedFile/SerializedFile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ScriptClassName.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/FileCacherRead.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/TransferFlags.h"

namespace
{
// The header and the object table hold sizes and offsets in 32 bits, so bytes past 2^32 - 1 could
// not be addressed. InitializeRead refuses longer files before it reads anything from them.
const UInt64 kMaxFileSize = 4294967295ull;
// Added to the open flags when ReadObject generates a class's own layout just to compare it with
// the stored one.
const UInt32 kTransferBuildForComparison = 0x2000;
// Script references are numbered by a 16-bit index.
const SInt64 kMaxScriptReferences = 32767;
const SInt32 kDefaultResourcesScriptID = 12000;
const SInt32 kTerrainClassID = 218;

// The header words are big-endian whatever byte order the rest of the file has. Building the value
// from single bytes gives the same result on any host: 00 00 01 02 becomes 258.
UInt32 BigEndianWord(const UInt8* bytes)
{
    return (UInt32(bytes[0]) << 24) | (UInt32(bytes[1]) << 16) | (UInt32(bytes[2]) << 8) | UInt32(bytes[3]);
}

void LogError(const core::string& text)
{
    LogMessage(text.c_str(), 0, "", 0, kLogModeError, 0);
}

// Reads the metadata block held in memory. Every read is checked against the
// block's end; the first failure sticks.
template <bool kSwap> class MetadataCursor
{
public:
    MetadataCursor(const UInt8* blockStart, const UInt8* cursor, const UInt8* end)
        : m_BlockStart(blockStart), m_Cursor(cursor), m_End(end), m_Failed(false)
    {
    }

    // Copies with memcpy because the cursor may stand at any alignment. On failure the value and
    // the cursor stay as they were, and each later read fails too, so a caller may chain reads
    // with || and test once.
    template <class T> bool Read(T& value)
    {
        if (m_Failed || static_cast<size_t>(m_End - m_Cursor) < sizeof(T))
            return Fail();
        memcpy(&value, m_Cursor, sizeof(T));
        if constexpr (kSwap && sizeof(T) > 1)
            value = SwapBytes(value);
        m_Cursor += sizeof(T);
        return true;
    }
    // Reads a zero-terminated string and leaves the cursor just past the terminator. With a null
    // text the string is checked and stepped over but not kept.
    bool ReadString(core::string* text)
    {
        if (m_Failed)
            return false;
        // Nothing left (an empty block may have no storage at all): no
        // terminator can follow.
        if (m_Cursor == m_End)
            return Fail();
        const void* nul = memchr(m_Cursor, 0, static_cast<size_t>(m_End - m_Cursor));
        if (nul == nullptr)
            return Fail();
        if (text != nullptr)
            text->assign(reinterpret_cast<const char*>(m_Cursor), static_cast<const UInt8*>(nul) - m_Cursor);
        m_Cursor = static_cast<const UInt8*>(nul) + 1;
        return true;
    }
    bool Skip(size_t bytes)
    {
        if (m_Failed || static_cast<size_t>(m_End - m_Cursor) < bytes)
            return Fail();
        m_Cursor += bytes;
        return true;
    }
    // Rounds up to a multiple of four counted from the block's start, not from the memory address.
    // At offset 5 it skips 3 bytes to reach 8; at offset 8 it skips none.
    bool Align()
    {
        const size_t offset = static_cast<size_t>(m_Cursor - m_BlockStart);
        return Skip(((offset + 3) & ~size_t(3)) - offset);
    }
    // A stored count of entries of at least minimumBytes each: refused when
    // negative or when the rest of the block cannot hold it.
    bool ReadCount(SInt32& count, size_t minimumBytes)
    {
        if (!Read(count))
            return false;
        // The product is taken in 64 bits so a huge count cannot wrap around the test. With 100
        // bytes left and entries of at least 20, a count of 5 passes and 6 fails. Callers can then
        // reserve for the count without a damaged number asking for a huge table.
        if (count < 0 || static_cast<UInt64>(count) * minimumBytes > static_cast<UInt64>(m_End - m_Cursor))
            return Fail();
        return true;
    }
    bool Fail()
    {
        m_Failed = true;
        return false;
    }

    // Handed out by reference so that the type entry readers can advance it themselves; they
    // receive End() as their bound.
    const UInt8*& Cursor() { return m_Cursor; }
    const UInt8* End() const { return m_End; }
    // False after a failure even when the cursor happens to stand at the end.
    bool AtEnd() const { return !m_Failed && m_Cursor == m_End; }

private:
    const UInt8* m_BlockStart;
    const UInt8* m_Cursor;
    const UInt8* m_End;
    bool m_Failed;
};

// Maps class ids to the ids that take their place: 1011 and 1012 both become 319, for example. Ids
// below -1 fold into -1, and an id without a case is returned unchanged, which
// PatchRemappedClasses takes as nothing to do.
SInt32 RemappedClassID(SInt32 classID)
{
    if (classID < -1)
        return -1;
    switch (classID)
    {
    case 241:
        return 240;
    case 243:
        return 273;
    case 245:
        return 272;
    case 1011:
    case 1012:
        return 319;
    case 1046:
    case 1052:
    case 1053:
    case 1054:
        return 1055;
    default:
        return classID;
    }
}

// Either the exact path name or the exact GUID is enough. The path comparison is case-sensitive.
bool IsDefaultResources(const FileIdentifier& file)
{
    return strcmp(file.pathName.c_str(), "library/dazaz default resources") == 0 ||
           (file.guid.words[0] == 0 && file.guid.words[1] == 0 && file.guid.words[2] == 14 && file.guid.words[3] == 0);
}

// A null name equals nothing, not even another null.
bool SameName(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && strcmp(a, b) == 0;
}

// Names of the same length that differ in exactly one byte.
bool OneByteApart(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    int differences = 0;
    for (; *a != 0 && *b != 0; ++a, ++b)
        differences += *a != *b ? 1 : 0;
    // The loop stops at the end of the shorter name, so both pointers standing on a terminator
    // proves equal lengths. "m_Mass" and "m_Mbss" match; "m_Mass" and "m_Mas" do not.
    return *a == 0 && *b == 0 && differences == 1;
}

bool HasChildNamed(const TypeTreeIterator& parent, const char* name)
{
    for (TypeTreeIterator child = parent.FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (SameName(child.Name(), name))
            return true;
    return false;
}

// The first stored field whose name is one byte away from a field of the
// class's layout of the same type that the stored layout lacks: a damaged
// name, not a field the class has dropped or gained, which both read by
// name as they should. Fields of the same name are compared inside. Each
// stored node is compared with the class's own fields only (a class has a
// few), so the walk grows with the stored layout.
bool FindDamagedFieldName(const TypeTreeIterator& stored, const TypeTreeIterator& running, std::string& path,
                          std::string& storedName, std::string& runningName)
{
    // Fields of the class that the stored layout has under no name. Only these can be the true
    // name of a damaged stored field, so a stored field that merely resembles a field present on
    // both sides is not reported.
    std::vector<TypeTreeIterator> lacking;
    for (TypeTreeIterator field = running.FirstChild(); !field.IsNull(); field = field.NextSibling())
        if (!HasChildNamed(stored, field.Name()))
            lacking.push_back(field);
    for (TypeTreeIterator child = stored.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        TypeTreeIterator same;
        for (TypeTreeIterator field = running.FirstChild(); !field.IsNull() && same.IsNull();
             field = field.NextSibling())
            if (SameName(field.Name(), child.Name()))
                same = field;
        if (!same.IsNull())
        {
            // One path string serves the whole recursion. Its length is remembered here and
            // restored when the child holds no damage, so that the next sibling starts from the
            // same prefix.
            const size_t length = path.size();
            path += path.empty() ? "" : ".";
            path += child.Name();
            if (FindDamagedFieldName(child, same, path, storedName, runningName))
                return true;
            path.resize(length);
            continue;
        }
        for (const TypeTreeIterator& field : lacking)
            if (SameName(field.Type(), child.Type()) && OneByteApart(field.Name(), child.Name()))
            {
                if (!path.empty())
                    path += ".";
                storedName = path + child.Name();
                runningName = path + field.Name();
                return true;
            }
    }
    return false;
}

// The width every stored layout gives a basic type; 0 for other types.
int BasicTypeWidth(const char* type)
{
    // Names are compared exactly, so a type spelled in any way not listed here has width 0 and
    // RefuseBasicFieldSizes leaves its stored size alone.
    static const struct
    {
        const char* name;
        int width;
    } kWidths[] = {{"float", 4},          {"double", 8},    {"int", 4},
                   {"unsigned int", 4},   {"SInt32", 4},    {"UInt32", 4},
                   {"SInt16", 2},         {"UInt16", 2},    {"short", 2},
                   {"unsigned short", 2}, {"SInt8", 1},     {"UInt8", 1},
                   {"char", 1},           {"bool", 1},      {"SInt64", 8},
                   {"UInt64", 8},         {"long long", 8}, {"unsigned long long", 8}};
    if (type == nullptr)
        return 0;
    for (const auto& basic : kWidths)
        if (strcmp(type, basic.name) == 0)
            return basic.width;
    return 0;
}

// The field's path below the root ("m_LocalPosition.x").
std::string FieldPath(const TypeTree& tree, size_t position, const dynamic_array<SInt64>& parents)
{
    std::string path;
    // Climbs from the field to the root and puts each name in front of what is already there. The
    // walk ends at index 0, so the root's name is left out, and a parent of -1 ends it as well.
    for (SInt64 at = SInt64(position); at > 0; at = parents[size_t(at)])
        path = std::string(TypeTreeIterator(&tree, size_t(at)).Name()) + (path.empty() ? "" : ".") + path;
    return path;
}
} // namespace

// The reference count starts at 1, so the creator holds a reference and gives it up with Release.
SerializedFile::SerializedFile(MemoryLabel label)
    : m_Types(label), m_Objects(kMemNewDelete), m_ScriptTypes(label), m_Externals(1024, label), m_Label(label),
      m_ObjectLabel(kMemBaseObject), m_BaseOffset(0), m_ReadableLength(0), m_Swap(false), m_OpenFlags(0),
      m_KeepLoaded(false), m_EnableTypeTree(false), m_TargetPlatform(-2), m_Version(0), m_FileSize(0), m_DataOffset(0),
      m_DataEnd(0), m_Reader(nullptr), m_RefCount(1)
{
}

SerializedFile::~SerializedFile()
{
    m_Externals.Clear();
    m_ScriptTypes.clear_dealloc();
    m_Objects.clear_dealloc();
    DestroyTypeTable(m_Types);
    m_ResourceImages.Release();
    DeleteWithLabel(m_Reader, m_Label);
}

// fetch_sub returns the count before the subtraction, so only the caller that sees 1 destroys the
// file, however many threads release at once. The label is copied first because the destructor
// ends the life of m_Label, and the memory still has to be freed with it.
void SerializedFile::Release()
{
    if (m_RefCount.fetch_sub(1) != 1)
        return;
    const MemoryLabel label = m_Label;
    this->~SerializedFile();
    FreeWithLabel(this, label);
}

core::string SerializedFile::GetPathName() const
{
    return m_Reader != nullptr ? m_Reader->GetPathName() : core::string();
}

// For files without resource images: passes an empty group, which also replaces any group held
// from an earlier call.
int SerializedFile::InitializeRead(const core::string& path, UInt64 cacheBlockSize, bool prefetchNextBlock,
                                   int openFlags, UInt32 baseOffset, SInt64 length)
{
    ResourceImageGroup none;
    return InitializeRead(path, none, cacheBlockSize, prefetchNextBlock, openFlags, baseOffset, length);
}

int SerializedFile::InitializeRead(const core::string& path, ResourceImageGroup& resourceImages, UInt64 cacheBlockSize,
                                   bool prefetchNextBlock, int openFlags, UInt32 baseOffset, SInt64 length)
{
    // Taken over before anything can fail, so a failed file frees them too.
    if (&resourceImages != &m_ResourceImages)
    {
        // The old group is released before the new one is taken, and the caller's group is emptied
        // so that one owner remains. The address test above keeps a call with this file's own
        // group from releasing the images it is meant to keep.
        m_ResourceImages.Release();
        m_ResourceImages = resourceImages;
        resourceImages = ResourceImageGroup();
    }
    m_BaseOffset = baseOffset;
    m_LoadFailure = kLoadFailureNone;
    m_LackedMemory = false;
    // A reader left from an earlier call goes first, so the file can be initialised again without
    // keeping two readers.
    DeleteWithLabel(m_Reader, m_Label);
    m_Reader = NewWithLabel<FileCacherRead>(m_Label, m_Label, path, cacheBlockSize, prefetchNextBlock);
    // A reader that exists but got no buffers counts as a lack of memory too. It is deleted and
    // the pointer cleared, after which GetPathName returns an empty string.
    if (m_Reader == nullptr || !m_Reader->HasBuffers())
    {
        DeleteWithLabel(m_Reader, m_Label);
        m_Reader = nullptr;
        return Fail(kLoadFailureOutOfMemory);
    }

    const UInt64 size = m_Reader->GetFileLength();
    if (size > kMaxFileSize)
    {
        LogError(FormatString(
            "Serialized file size of %s (%llu bytes) exceeds maximum. File name: %s.  Serialized files over %s (%llu "
            "bytes) cannot be loaded by the player.  Some likely ways to reduce this are utilizing asset bundles, "
            "re-balancing asset locations, or limiting their serialized size e.g. limiting the maximum texture sizes.",
            FormatBytes(static_cast<SInt64>(size)).c_str(), static_cast<unsigned long long>(size),
            m_Reader->GetPathName().c_str(), FormatBytes(static_cast<SInt64>(kMaxFileSize)).c_str(),
            static_cast<unsigned long long>(kMaxFileSize)));
        return Fail(kLoadFailureTooLarge);
    }
    // The readable end is absolute; a range never reaches past the file.
    m_ReadableLength = length < 0 ? size : std::min<UInt64>(size, UInt64(baseOffset) + static_cast<UInt64>(length));
    // Only a file opened from its first byte with no given length can be held to its header's size
    // exactly. A byte range may be followed by other data, so ReadHeader skips the trailing-bytes
    // test for it.
    m_WholeFile = baseOffset == 0 && length < 0;
    m_OpenFlags = openFlags | kSerializedFileOpened;
    // Provisional: ReadHeader replaces it with what the file's own endianness byte says.
    m_Swap = (m_OpenFlags & kSerializedFileSwapped) != 0;
    return ReadHeader();
}

// Handles two arrangements. From version 9 on, the metadata follows the header and the data comes
// after it, starting at the stored data offset. Older files keep the data in front and the
// metadata at the tail, with the endianness byte as the first byte of that block. Both branches
// end with the same four values set: the data start, the data end, the metadata start and its
// size.
int SerializedFile::ReadHeader()
{
    if (m_ReadableLength < UInt64(m_BaseOffset) + kHeaderSize)
        return Fail(kLoadFailureTruncated);
    UInt8 header[kHeaderSize];
    m_Reader->DirectRead(header, m_BaseOffset, kHeaderSize);
    // Asked right after the read and before any byte is interpreted, since the buffer is not
    // initialised and a failed read would leave arbitrary header words.
    if (m_Reader->TakeReadFailure())
        return Fail(kLoadFailureUnreadable);
    const UInt32 metadataSize = BigEndianWord(header);
    m_FileSize = BigEndianWord(header + 4);
    m_Version = BigEndianWord(header + 8);
    const UInt32 dataOffset = BigEndianWord(header + 12);

    if (metadataSize == 0xFFFFFFFFu || m_Version < kMinimumVersion)
        return Fail(kLoadFailureBadHeader);
    // A version above the supported one has a result of its own, so callers can tell a newer file
    // from a damaged one. Nothing beyond the four header words is interpreted for it.
    if (m_Version > kCurrentVersion)
        return kVersionTooNew;

    UInt8 endianness;
    UInt64 metadataStart;
    UInt64 metadataBytes;
    if (m_Version >= 9)
    {
        // A data offset equal to the file size is accepted: such a file simply has no room for
        // object data.
        if (dataOffset > m_FileSize || m_FileSize == 0 || m_FileSize == 0xFFFFFFFFu)
            return Fail(kLoadFailureBadHeader);
        // The metadata lies inside the file.
        if (kHeaderSize + UInt64(metadataSize) > m_FileSize)
            return Fail(kLoadFailureBadHeader);
        // Both sides are absolute positions in the opened file. With a base offset of 100 and a
        // stored size of 50, at least 150 bytes must be readable.
        if (UInt64(m_BaseOffset) + m_FileSize > m_ReadableLength)
            return Fail(kLoadFailureTruncated);
        endianness = header[16];
        m_DataOffset = dataOffset;
        m_DataEnd = m_FileSize;
        metadataStart = kHeaderSize;
        metadataBytes = metadataSize;
    }
    else
    {
        // The block must hold at least its endianness byte, which is read below without another
        // test. A block larger than the file would make the subtraction for m_DataEnd wrap around.
        if (metadataSize == 0 || metadataSize > m_FileSize)
            return Fail(kLoadFailureBadHeader);
        if (UInt64(m_BaseOffset) + m_FileSize > m_ReadableLength)
            return Fail(kLoadFailureTruncated);
        // Object offsets count from the start of the file here. With a file size of 1000 and 200
        // bytes of metadata, the data ends at 800 and the metadata block begins there.
        m_DataOffset = 0;
        m_DataEnd = m_FileSize - metadataSize;
        // The block starts with the endianness byte.
        metadataStart = m_DataEnd;
        metadataBytes = metadataSize;
        endianness = 0;
    }

    // A file opened whole ends where its header says: bytes past that end
    // were appended or the file was damaged, and nothing in it is trusted.
    if (m_WholeFile && m_ReadableLength != m_FileSize)
        return Fail(kLoadFailureTrailingBytes);

    dynamic_array<UInt8> block(kMemSerialization);
    if (!block.resize_uninitialized(static_cast<size_t>(metadataBytes)))
        return Fail(kLoadFailureOutOfMemory);
    // From version 9 on the stored size may be 0. Nothing is read then, and the parser meets an
    // empty block, which it refuses at its first read.
    if (metadataBytes != 0)
    {
        m_Reader->DirectRead(block.data(), m_BaseOffset + metadataStart, metadataBytes);
        if (m_Reader->TakeReadFailure())
            return Fail(kLoadFailureUnreadable);
    }
    const UInt8* begin = block.data();
    const UInt8* end = begin + block.size();
    const UInt8* cursor = begin;
    // Moves the local cursor only; ParseMetadata steps over the same byte by starting one byte
    // into the block.
    if (m_Version < 9)
        endianness = *cursor++;
    // The failure reason follows the place of the byte: in the metadata block before version 9, in
    // the header since.
    if (endianness > 1)
        return Fail(m_Version < 9 ? kLoadFailureBadMetadata : kLoadFailureBadHeader);
    m_Swap = endianness == 1;

    // The byte order is chosen once here, so the parser is instantiated for each order and its
    // reads carry no run-time test for it.
    const bool parsed = m_Swap ? ParseMetadata<true>(begin, end) : ParseMetadata<false>(begin, end);
    // ParseMetadata returns just true or false; m_LackedMemory tells a failed allocation from
    // damaged data, so that a good file is not called damaged.
    if (!parsed)
        return Fail(m_LackedMemory ? kLoadFailureOutOfMemory : kLoadFailureBadMetadata);
    // Needs the script and external tables complete, so it cannot run while the metadata is being
    // parsed. The report of unknown classes follows it and therefore judges objects by the class
    // they end up with.
    if (!PatchRemappedClasses())
        return Fail(kLoadFailureOutOfMemory);
    ReportUnknownClasses();
    return kReady;
}

void SerializedFile::ReportForeignLayouts() const
{
    // A stored layout is rooted at its class's name: another name means the
    // class id or the tree was damaged, and the objects are read into the
    // wrong class by field name. One line per file; classes this build does
    // not know are reported on their own.
    TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr)
        return;
    const char* firstStored = nullptr;
    const char* firstClass = nullptr;
    size_t foreign = 0;
    for (const SerializedTypeEntry& entry : m_Types)
    {
        // Compares only entries that have a tree and whose class is the very record the registry
        // holds. Entries of unknown classes are left to ReportUnknownClasses.
        if (entry.typeTree == nullptr || entry.type == nullptr || entry.type->className == nullptr ||
            registry->FindTypeByPersistentID(entry.type->persistentTypeID) != entry.type)
            continue;
        const char* stored = entry.typeTree->Root().Type();
        if (stored == nullptr || strcmp(stored, entry.type->className) == 0)
            continue;
        if (foreign++ == 0)
        {
            firstStored = stored;
            firstClass = entry.type->className;
        }
    }
    if (foreign != 0)
        LogError(FormatString("The serialized file '%s' is damaged: %zu of its types are stored with the layout of "
                              "another class (the first, class '%s', holds the layout of '%s').",
                              GetPathName().c_str(), foreign, firstClass, firstStored));
}

void SerializedFile::RefuseBasicFieldSizes()
{
    // A basic field (a float, an int) stored with another byte size than its
    // type's would place every later field of the object at another offset:
    // the stored size is refused and the type's own is used (its parents'
    // sizes follow), with one line per type of the file naming the first.
    for (SerializedTypeEntry& entry : m_Types)
    {
        TypeTree* tree = entry.typeTree;
        if (tree == nullptr)
            continue;
        const dynamic_array<TypeTreeEntry>& nodes = tree->GetNodes();
        const size_t count = nodes.size();
        dynamic_array<SInt64> parents(kMemTempAlloc);
        parents.resize_uninitialized(count);
        // Nodes are stored parent first, with a depth each. Keeping the latest index seen at each
        // depth gives a node's parent as the latest node one level up. Depths 0, 1, 2, 1 yield
        // parents -1, 0, 1, 0.
        dynamic_array<size_t> lastAtLevel(kMemTempAlloc);
        dynamic_array<UInt8> resized(kMemTempAlloc);
        resized.resize_initialized(count, 0);
        size_t refused = 0;
        std::string first;
        for (size_t i = 0; i < count; ++i)
        {
            const size_t level = nodes[i].m_Level;
            if (lastAtLevel.size() <= level)
                lastAtLevel.resize_initialized(level + 1, 0);
            parents[i] = level == 0 || level > lastAtLevel.size() ? -1 : SInt64(lastAtLevel[level - 1]);
            lastAtLevel[level] = i;
        }
        for (size_t i = 0; i < count; ++i)
        {
            // A node is a leaf when the next one is not deeper, or when there is no next one.
            // Array nodes and nodes with children are not checked against a basic width, even if
            // their type name is in the table.
            const bool leaf = i + 1 == count || nodes[i + 1].m_Level <= nodes[i].m_Level;
            const int width = leaf && !nodes[i].m_IsArray ? BasicTypeWidth(TypeTreeIterator(tree, i).Type()) : 0;
            if (width == 0 || nodes[i].m_ByteSize == width)
                continue;
            if (refused++ == 0)
                first = FormatString("'%s' (%s) as %d bytes where a %s takes %d", FieldPath(*tree, i, parents).c_str(),
                                     TypeTreeIterator(tree, i).Type(), int(nodes[i].m_ByteSize),
                                     TypeTreeIterator(tree, i).Type(), width);
            tree->NodeAt(TypeTreeIterator(tree, i)).m_ByteSize = width;
            // An ancestor already marked has its own ancestors marked: each
            // node is marked once, however deep the tree.
            for (SInt64 at = parents[i]; at >= 0 && !resized[size_t(at)]; at = parents[size_t(at)])
                resized[size_t(at)] = 1;
        }
        if (refused == 0)
            continue;
        // Walked backwards, every child comes before its parent: a fixed
        // record is the sum of its fields, variable once one field is. The
        // sums of direct children build up in one pass.
        dynamic_array<SInt64> sums(kMemTempAlloc);
        sums.resize_initialized(count, 0);
        for (size_t i = count; i-- > 0;)
        {
            // Only marked ancestors of a corrected field are rewritten, and array nodes keep their
            // stored size. A record of three floats, one of them corrected from 3 to 4, is set to
            // 4 + 4 + 4 = 12. A sum too large for the field is stored as -1, like a variable size.
            if (resized[i] && !nodes[i].m_IsArray)
                tree->NodeAt(TypeTreeIterator(tree, i)).m_ByteSize = sums[i] > INT32_MAX ? -1 : SInt32(sums[i]);
            const SInt64 parent = parents[i];
            if (parent >= 0)
            {
                SInt64& sum = sums[size_t(parent)];
                // A sum of -1 means variable and stays so: one variable child makes the parent
                // variable, whatever its other children add.
                sum = sum < 0 || nodes[i].m_ByteSize < 0 ? -1 : sum + nodes[i].m_ByteSize;
            }
        }
        const char* className = entry.type != nullptr && entry.type->className != nullptr
                                    ? entry.type->className
                                    : TypeTreeIterator(tree, 0).Type();
        LogError(FormatString("The serialized file '%s' is damaged: its type '%s' stores %zu basic field(s) with "
                              "another size than their type's (the first, %s): the type's sizes are used.",
                              GetPathName().c_str(), className, refused, first.c_str()));
    }
}

void SerializedFile::ReportDamagedFieldName(const SerializedTypeEntry& entry, const TypeTree& running) const
{
    // Read by name, the damaged field keeps its default and the others are
    // read; one line per type of the file (this runs once per type).
    std::string path, storedName, runningName;
    if (!FindDamagedFieldName(entry.typeTree->Root(), running.Root(), path, storedName, runningName))
        return;
    const char* className = entry.type != nullptr && entry.type->className != nullptr ? entry.type->className : "";
    LogError(FormatString("The serialized file '%s' is damaged: its type '%s' stores a field '%s' where the class has "
                          "'%s' (one byte differs): that field keeps its default, the others are read.",
                          GetPathName().c_str(), className, storedName.c_str(), runningName.c_str()));
}

void SerializedFile::ReportUnknownClasses() const
{
    // Objects of a class this build does not have are never produced: a
    // damaged type table or a file from another build would otherwise lose
    // them without a word. One line per file.
    TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr)
        return;
    SInt32 firstUnknown = 0;
    size_t unknownObjects = 0;
    for (const SerializedObjectEntry& object : m_Objects)
    {
        // ParseMetadata has checked the type indices, so they are used here as they are. An entry
        // without a type record is passed over, as there is no class ID to name.
        const TypeRecord* type = m_Types[object.typeIndex].type;
        if (type == nullptr || registry->FindTypeByPersistentID(type->persistentTypeID) != nullptr)
            continue;
        if (unknownObjects++ == 0)
            firstUnknown = type->persistentTypeID;
    }
    if (unknownObjects != 0)
        LogError(FormatString("The serialized file '%s' holds %zu object(s) of classes this build does not know "
                              "(the first has class ID %d): they are not loaded.",
                              GetPathName().c_str(), unknownObjects, static_cast<int>(firstUnknown)));
}

// Reads the block strictly in stored order: version text, platform, types, objects, scripts,
// externals. Fields come and go with the format version, so each version test must match the
// stored layout exactly; one field too many or too few shifts everything after it. On false the
// tables may be partly filled, and ReadHeader then reports the file as failed.
template <bool kSwap> bool SerializedFile::ParseMetadata(const UInt8* begin, const UInt8* end)
{
    MetadataCursor<kSwap> in(begin, m_Version < 9 ? begin + 1 : begin, end);
    const UInt32 v = m_Version;

    if (v >= 7 && !in.ReadString(&m_DazazVersion))
        return false;
    if (v >= 8)
    {
        if (!in.Read(m_TargetPlatform))
            return false;
        // Tested before the types are read, so that a file for another platform gets this message
        // instead of failing later as damaged.
        if (m_TargetPlatform != kTargetPlatform)
        {
            LogError(FormatString("The file can not be loaded because it was created for another build target that "
                                  "is not compatible with this platform.\nPlease make sure to build AssetBundles "
                                  "using the build target platform that it is used by.\nFile's Build target is: %d\n",
                                  m_TargetPlatform));
            return false;
        }
    }
    // Formats before 13 store no such flag and are read as carrying type trees.
    UInt8 enableTypeTree = 1;
    if (v >= 13 && !in.Read(enableTypeTree))
        return false;
    m_EnableTypeTree = enableTypeTree != 0;

    // Types. Before format 16 objects name their entry by its stored class id.
    // The smallest stored type entry: class id, the stripped flag (16+), the
    // script index (17+), the type hash (13+) and a tree of one node (the
    // blob's two counts and node, or the legacy node's names and numbers).
    const size_t minimumTree = !m_EnableTypeTree ? 0 : (v == 10 || v >= 12) ? 32 : 18;
    // For format 17 with type trees this gives 4 + 1 + 2 + 16 + 32 = 55 bytes, and 23 without
    // them; for format 9 it gives 4 + 18 = 22.
    const size_t minimumTypeEntry = 4 + (v >= 16 ? 1 : 0) + (v >= 17 ? 2 : 0) + (v >= 13 ? 16 : 0) + minimumTree;
    SInt32 typeCount;
    if (!in.ReadCount(typeCount, minimumTypeEntry))
        return false;
    std::map<SInt32, UInt32> entryOfClassID;
    for (SInt32 i = 0; i < typeCount; ++i)
    {
        // Grown as entries are read: the table never costs more than the
        // entries that are really there.
        ResizeTypeTable(m_Types, static_cast<size_t>(i) + 1, SerializedTypeEntry(), false);
        SInt32 rawClassID = 0;
        const bool ok = kSwap ? SerializedTypeEntry::ReadSwapped(m_Types[i], static_cast<SInt32>(v), m_EnableTypeTree,
                                                                 in.Cursor(), in.End(), &rawClassID, &m_LackedMemory)
                              : SerializedTypeEntry::Read(m_Types[i], static_cast<SInt32>(v), m_EnableTypeTree,
                                                          in.Cursor(), in.End(), &rawClassID, &m_LackedMemory);
        if (!ok)
            return false;
        // If two entries carry the same stored id, the later one wins and objects naming that id
        // use it.
        if (v < 16)
            entryOfClassID[rawClassID] = static_cast<UInt32>(i);
    }
    // Both checks run before objects are read, while the table holds just the stored entries.
    // Entries that FindOrAddType derives later copy trees whose sizes are already corrected, and
    // no stored type is reported twice.
    ReportForeignLayouts();
    RefuseBasicFieldSizes();
    if (v >= 7 && v <= 13 && !in.Skip(4))
        return false;

    // Objects.
    // Identifier, range and type: 20 bytes at least in every version.
    SInt32 objectCount;
    if (!in.ReadCount(objectCount, 20))
        return false;
    m_Objects.reserve(static_cast<size_t>(objectCount));
    // Up to format 16 the stripped flag and the script index are stored with each object. This
    // marks the entries that have already taken them from their first object.
    dynamic_array<UInt8> typeSeen(kMemTempAlloc);
    typeSeen.resize_initialized(m_Types.size(), 0);
    for (SInt32 i = 0; i < objectCount; ++i)
    {
        SInt64 localIdentifier;
        if (v >= 14)
        {
            if (!in.Align() || !in.Read(localIdentifier))
                return false;
        }
        else
        {
            SInt32 narrow;
            if (!in.Read(narrow))
                return false;
            localIdentifier = narrow;
        }
        UInt32 byteStart, byteSize, typeID;
        if (!in.Read(byteStart) || !in.Read(byteSize) || !in.Read(typeID))
            return false;
        // The object record changes with the format: a class id up to 15, two unused bytes up to
        // 10, a script index from 11 to 16 and a stripped flag in 15 and 16. Format 10 comes to 4
        // + 12 + 2 + 2 = 20 bytes and format 17 to 8 + 12 = 20 before alignment, which is where
        // the minimum passed to ReadCount comes from.
        SInt16 classID = 0;
        if (v <= 15 && !in.Read(classID))
            return false;
        if (v <= 10 && !in.Skip(2))
            return false;
        SInt16 scriptTypeIndex = -1;
        if (v >= 11 && v <= 16 && !in.Read(scriptTypeIndex))
            return false;
        UInt8 stripped = 0;
        if (v >= 15 && v <= 16 && !in.Read(stripped))
            return false;

        UInt32 typeIndex = typeID;
        if (v < 16)
        {
            // An id that no type entry carries names no layout at all.
            const auto found = entryOfClassID.find(static_cast<SInt32>(typeID));
            if (found == entryOfClassID.end())
                return false;
            typeIndex = found->second;
            // An entry whose stored id gave no class takes it from the first object that uses it.
            // Clearing canCompareLayout makes ReadObject skip its layout comparison for the entry.
            if (m_Types[typeIndex].type == nullptr)
            {
                m_Types[typeIndex].type = TypeRecordForClassID(classID);
                m_Types[typeIndex].canCompareLayout = 0;
            }
            if (m_Types[typeIndex].GetClassID() != classID)
            {
                // The object's class differs from its entry's, so it moves to an entry of its own
                // class that keeps the tree and hash of the entry it named.
                const int added = FindOrAddType(classID, stripped != 0, scriptTypeIndex, static_cast<int>(typeIndex));
                if (added < 0)
                    return false;
                typeIndex = static_cast<UInt32>(added);
                m_Types[typeIndex].canCompareLayout = 0;
            }
        }
        else if (typeIndex >= m_Types.size())
            return false;

        // These formats have no script table. The reference is taken out of the object's stored
        // data with the help of its type tree, and m_ScriptTypes is built from what is found, so a
        // script behaviour without a tree makes the file fail.
        if (v <= 10 && m_Types[typeIndex].GetClassID() == kMonoBehaviourClassID)
        {
            const SerializedTypeEntry& entry = m_Types[typeIndex];
            ScriptReference script;
            const UInt64 position = UInt64(m_BaseOffset) + m_DataOffset + byteStart;
            // Bounded by the object's own end and by the end of the data, since the object's range
            // has not been checked yet at this point.
            const UInt64 objectEnd = std::min(position + byteSize, UInt64(m_BaseOffset) + m_DataEnd);
            if (entry.typeTree == nullptr ||
                !ExtractScriptReference(entry.typeTree->Root(), position, objectEnd, *m_Reader, kSwap, script))
            {
                LogError("Script extraction failure");
                return false;
            }
            const SInt64 index = FindOrAddScriptReference(m_ScriptTypes, script);
            if (index > kMaxScriptReferences)
                return false;
            scriptTypeIndex = static_cast<SInt16>(index);
        }

        if (v <= 16)
        {
            // The table may have grown just above, so the marks are brought to its size before
            // they are indexed.
            typeSeen.resize_initialized(m_Types.size(), 0);
            SerializedTypeEntry& entry = m_Types[typeIndex];
            if (!typeSeen[typeIndex])
            {
                typeSeen[typeIndex] = 1;
                entry.isStrippedType = stripped;
                entry.scriptTypeIndex = scriptTypeIndex;
            }
            else if (entry.isStrippedType != stripped)
            {
                LogError(FormatString("Invalid serialized file. File: \"%s\"", GetPathName().c_str()));
                return false;
            }
            else if (entry.scriptTypeIndex != scriptTypeIndex)
            {
                // Objects of one entry with different scripts are split. If the first has script
                // index 0 and the second 1, the entry keeps 0 and the second object gets a copy
                // with 1, which a third object with 1 finds again. The entry reference points into
                // m_Types, which this call may grow, so it must not be used afterwards.
                const int added =
                    FindOrAddType(entry.GetClassID(), stripped != 0, scriptTypeIndex, static_cast<int>(typeIndex));
                if (added < 0)
                    return false;
                typeIndex = static_cast<UInt32>(added);
                typeSeen.resize_initialized(m_Types.size(), 0);
                typeSeen[typeIndex] = 1;
            }
        }

        // Stored starts count from the data offset and are kept from the file's start: 16 with a
        // data offset of 4096 becomes 4112. ReadObject therefore adds the base offset alone. The
        // sums are 64-bit so that a damaged start or size cannot wrap past the bound.
        const UInt64 absoluteStart = UInt64(byteStart) + m_DataOffset;
        if (absoluteStart > 0xFFFFFFFFull || absoluteStart + byteSize > 0xFFFFFFFFull ||
            absoluteStart + byteSize > m_DataEnd)
            return false;
        // Lookups search the table by halves: it must ascend.
        if (!m_Objects.empty() && localIdentifier <= m_Objects.back().pathID)
        {
            LogError(FormatString("Invalid serialized file. File: \"%s\"", GetPathName().c_str()));
            return false;
        }
        AppendObjectEntry(m_Objects, localIdentifier, static_cast<UInt32>(absoluteStart), byteSize, typeIndex);
    }

    // Without type trees the objects are read by the running class's layout, so the file must come
    // from the same version. When the version text has a second line, that line alone decides and
    // must be "2". Built-in resources and files without objects are exempt.
    if (!m_Objects.empty() && !m_EnableTypeTree && (m_OpenFlags & kSerializedFileBuiltinResources) == 0)
    {
        const char* text = m_DazazVersion.c_str();
        const char* lineFeed = strchr(text, '\n');
        const bool matches = lineFeed != nullptr ? strcmp(lineFeed + 1, "2") == 0 : strcmp(text, kDazazVersion) == 0;
        if (!matches)
        {
            LogError(FormatString(
                "Invalid serialized file version. File: \"%s\". Expected version: 5.6.6f2. Actual version: %s.",
                GetPathName().c_str(), text));
            return false;
        }
    }

    if (v >= 11)
    {
        SInt32 scriptCount;
        // An entry takes at least a 4-byte file index and a 4-byte identifier; from format 14 on
        // the identifier has 8 bytes and is aligned.
        if (!in.ReadCount(scriptCount, 8))
            return false;
        for (SInt32 i = 0; i < scriptCount; ++i)
        {
            ScriptReference script;
            if (!in.Read(script.fileIndex))
                return false;
            if (v >= 14)
            {
                if (!in.Align() || !in.Read(script.pathID))
                    return false;
            }
            else
            {
                SInt32 narrow;
                if (!in.Read(narrow))
                    return false;
                script.pathID = narrow;
            }
            m_ScriptTypes.push_back(script);
        }
    }

    // Names, GUID and type: the smallest stored external entry.
    SInt32 externalCount;
    // From format 6 on: two empty strings of one byte, 16 bytes of GUID and 4 of type make 22.
    // Format 5 has one string fewer, and older formats store just the path name.
    if (!in.ReadCount(externalCount, v >= 6 ? 22 : v >= 5 ? 21 : 1))
        return false;
    for (SInt32 i = 0; i < externalCount; ++i)
    {
        FileIdentifier& file = *new (m_Externals.AppendSlot()) FileIdentifier();
        if (v >= 6 && !in.ReadString(nullptr))
            return false;
        if (v >= 5)
        {
            for (UInt32& word : file.guid.words)
            {
                if (!in.Read(word))
                    return false;
            }
            if (!in.Read(file.type))
                return false;
        }
        if (!in.ReadString(&file.pathName))
            return false;
    }
    if (v >= 5 && !in.ReadString(nullptr))
        return false;
    // Leftover bytes mean the block was not what the version tests took it for, so the file is
    // refused even though each read succeeded.
    if (!in.AtEnd())
        return false;

    // Indices into the tables must stay inside them.
    if (m_ScriptTypes.size() > static_cast<size_t>(kMaxScriptReferences) + 1)
        return false;
    // -1 stands for no script. GetObjectInfo and PatchRemappedClasses test only for a negative
    // index before they use it, and rely on this check for the upper bound.
    for (const SerializedTypeEntry& entry : m_Types)
    {
        if (entry.scriptTypeIndex < -1 ||
            (entry.scriptTypeIndex >= 0 && static_cast<size_t>(entry.scriptTypeIndex) >= m_ScriptTypes.size()))
            return false;
    }
    for (const ScriptReference& script : m_ScriptTypes)
    {
        // 0 is this file and n is the external at n - 1, so an index equal to the number of
        // externals is still valid.
        if (script.fileIndex < 0 || static_cast<size_t>(script.fileIndex) > m_Externals.size())
            return false;
    }
    return true;
}

// Returns the index of an entry with this class, stripped flag and script index, appending one if
// needed; -1 means memory ran out. The base entry supplies the stored layout. When the base is of
// another class the search is skipped and a new entry is appended, because a matching entry could
// carry a different layout from the one the objects were written in.
int SerializedFile::FindOrAddType(SInt32 classID, bool stripped, SInt16 scriptTypeIndex, int baseIndex)
{
    const bool baseMatches = baseIndex < 0 || m_Types[baseIndex].GetClassID() == classID;
    for (size_t i = 0; i < m_Types.size() && baseMatches; ++i)
    {
        const SerializedTypeEntry& entry = m_Types[i];
        if (entry.GetClassID() == classID && (entry.isStrippedType != 0) == stripped &&
            entry.scriptTypeIndex == scriptTypeIndex)
            return static_cast<int>(i);
    }
    SerializedTypeEntry added;
    added.type = TypeRecordForClassID(classID);
    added.isStrippedType = stripped ? 1 : 0;
    added.scriptTypeIndex = scriptTypeIndex;
    // A base with a zero hash passes on neither its hash nor its tree. Otherwise the new entry
    // gets a copy of the tree, not a second pointer to it.
    if (baseIndex >= 0 && !m_Types[baseIndex].oldTypeHash.IsZero())
    {
        const SerializedTypeEntry& base = m_Types[baseIndex];
        added.oldTypeHash = base.oldTypeHash;
        if (base.typeTree != nullptr)
        {
            // Without its tree the type's objects would be read in the wrong layout.
            added.typeTree = NewWithLabel<TypeTree>(kMemTypeTree, *base.typeTree);
            if (added.typeTree == nullptr)
            {
                // Recorded so that ReadHeader reports a lack of memory where the bare -1 would
                // pass for damaged metadata.
                m_LackedMemory = true;
                return -1;
            }
        }
    }
    m_Types.push_back(added);
    return static_cast<int>(m_Types.size() - 1);
}

// Changes just the type index of the objects concerned; their identifiers, ranges and order stay,
// so lookups still work. The new entry keeps the old one's tree where it has a hash, which lets
// the data be read by field name into the new class.
bool SerializedFile::PatchRemappedClasses()
{
    for (SerializedObjectEntry& object : m_Objects)
    {
        const SerializedTypeEntry& entry = m_Types[object.typeIndex];
        const SInt32 classID = entry.GetClassID();
        SInt32 newClassID = classID;
        // A script behaviour changes class only if its script is one particular object of the
        // default resources. The external is at fileIndex - 1 because index 0 means this file.
        // Behaviours with no script index go through the general id mapping instead.
        if (classID == kMonoBehaviourClassID && entry.scriptTypeIndex >= 0)
        {
            const ScriptReference& script = m_ScriptTypes[entry.scriptTypeIndex];
            if (script.fileIndex >= 1 && IsDefaultResources(m_Externals[script.fileIndex - 1]) &&
                script.pathID == kDefaultResourcesScriptID)
                newClassID = kTerrainClassID;
        }
        else
            newClassID = RemappedClassID(classID);
        if (newClassID != classID)
        {
            const int added =
                FindOrAddType(newClassID, entry.isStrippedType != 0, -1, static_cast<int>(object.typeIndex));
            if (added < 0)
                return false;
            object.typeIndex = static_cast<UInt32>(added);
        }
    }
    return true;
}

bool SerializedFile::HasObject(SInt64 localIdentifier) const
{
    // FindObjectEntry returns the position one past the last entry when the identifier is absent.
    return FindObjectEntry(m_Objects, localIdentifier) != m_Objects.data() + m_Objects.size();
}

// Null both for an absent object and for one whose type entry has no class record.
const TypeRecord* SerializedFile::GetTypeIfExists(SInt64 localIdentifier) const
{
    const SerializedObjectEntry* found = FindObjectEntry(m_Objects, localIdentifier);
    return found != m_Objects.data() + m_Objects.size() ? m_Types[found->typeIndex].type : nullptr;
}

bool SerializedFile::GetObjectInfo(SInt64 localIdentifier, const TypeRecord*& type, ScriptTypeReference& script,
                                   MemoryLabel& label) const
{
    const SerializedObjectEntry* found = FindObjectEntry(m_Objects, localIdentifier);
    // On false none of the outputs has been written. On success a script file index of -1 says
    // that the object has no script.
    if (found == m_Objects.data() + m_Objects.size())
        return false;
    const SerializedTypeEntry& entry = m_Types[found->typeIndex];
    type = entry.type;
    script = ScriptTypeReference();
    script.fileIndex = -1;
    if (entry.scriptTypeIndex >= 0)
        script = m_ScriptTypes[entry.scriptTypeIndex];
    label = m_ObjectLabel;
    return true;
}

// Appends to the list without clearing it, in ascending order of identifier. Objects whose class
// is unset, abstract or without a factory are left out, as no instance could be made.
void SerializedFile::CollectProducibleObjects(dynamic_array<SInt64>& identifiers) const
{
    for (const SerializedObjectEntry& object : m_Objects)
    {
        const TypeRecord* type = m_Types[object.typeIndex].type;
        if (type != nullptr && type->factory != nullptr && !type->isAbstract)
            identifiers.push_back(object.pathID);
    }
}

SInt64 SerializedFile::GetHighestLocalIdentifier() const
{
    // The table ascends, which ParseMetadata enforces, so the last entry has the largest
    // identifier.
    return m_Objects.empty() ? 0 : m_Objects.back().pathID;
}

int SerializedFile::AddExternal(const FileIdentifier& identifier)
{
    m_Externals.push_back(identifier);
    // The size after the insertion is the one-based number by which references name this external:
    // the first one added gets 1, since 0 means the file itself.
    return static_cast<int>(m_Externals.size());
}

namespace
{
// Null until SetScriptObjectLookup installs a function. Atomic because it may be installed on one
// thread while another reports a mismatch.
std::atomic<ScriptObjectLookup> gScriptObjectLookup{nullptr};

// "probably Namespace.Class?" when the behaviour's script object is at hand
// without loading anything.
core::string DescribeBehaviourScript(const SerializedTypeEntry& entry, const ScriptReferenceTable& scripts)
{
    // Loaded once, so the null test and the call below use the same function even if it is
    // replaced in between.
    const ScriptObjectLookup lookup = gScriptObjectLookup.load();
    if (lookup != nullptr && entry.scriptTypeIndex >= 0 && entry.scriptTypeIndex < SInt16(scripts.size()))
    {
        const Object* found = lookup(scripts[entry.scriptTypeIndex]);
        core::string name(kMemTempAlloc);
        if (found != nullptr && GetScriptClassFullName(*found, name))
            return FormatString("probably %s?", name.c_str());
    }
    return core::string("script unknown or not yet loaded");
}
} // namespace

void SetScriptObjectLookup(ScriptObjectLookup lookup)
{
    gScriptObjectLookup.store(lookup);
}

// Only logs; the object keeps whatever was read. The wording depends on whether the entry is a
// script behaviour, a class with a record or neither.
void SerializedFile::ReportMismatch(const SerializedObjectEntry& info, UInt64 read)
{
    const SerializedTypeEntry& entry = m_Types[info.typeIndex];
    const int readBytes = static_cast<int>(read);
    const int expected = static_cast<int>(info.byteSize);
    core::string text;
    if (entry.GetClassID() == kMonoBehaviourClassID)
        text = FormatString("A script behaviour (%s) has a different serialization layout when loading. (Read %d bytes "
                            "but expected %d bytes)\nDid you #ifdef DAZAZ_EDITOR a section of your serialized "
                            "properties in any of your scripts?",
                            DescribeBehaviourScript(entry, m_ScriptTypes).c_str(), readBytes, expected);
    else if (entry.type != nullptr)
        text = FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                            entry.type->className, readBytes, expected);
    else
        text = FormatString("Mismatched serialization in an unknown class. (Read %d bytes but expected %d bytes)",
                            readBytes, expected);
    LogMessage(text.c_str(), 0, "", 0, kLogModeError, 0);
}

void SerializedFile::ReadObject(SInt64 localIdentifier, int mode, bool persistent, const TypeTree** usedTree,
                                bool* readWithTypeTree, Object& object)
{
    (void)mode;
    if (readWithTypeTree != nullptr)
        *readWithTypeTree = false;
    const SerializedObjectEntry* info = FindObjectEntry(m_Objects, localIdentifier);
    // For an unknown identifier the object stays untouched and usedTree is not written;
    // readWithTypeTree has already been set to false.
    if (info == m_Objects.data() + m_Objects.size())
        return;
    SerializedTypeEntry& entry = m_Types[info->typeIndex];

    // The comparison runs once per type entry, on the first object read. layoutMismatch goes from
    // -1 (not compared) to 0 when the layouts are equal, or to 1 when they differ or no tree is
    // stored, and later objects of the entry reuse it.
    if (m_EnableTypeTree && entry.canCompareLayout && entry.layoutMismatch == -1)
    {
        // Built for the comparison alone, mostly to the stored tree's size:
        // sized once, its arrays leave no outgrown blocks behind.
        TypeTree running(kMemTypeTree);
        if (entry.typeTree != nullptr)
            running.Reserve(entry.typeTree->GetNodes().size(), entry.typeTree->GetStringBuffer().size());
        GenerateTypeTree(object, running, m_OpenFlags | kTransferBuildForComparison);
        entry.layoutMismatch =
            entry.typeTree != nullptr && TypeTreeLayoutEquals(entry.typeTree->Root(), running.Root()) ? 0 : 1;
        if (entry.layoutMismatch == 1 && entry.typeTree != nullptr)
            ReportDamagedFieldName(entry, running);
    }

    SInt32 flags = m_OpenFlags | kSerializeForFile | kThreadedSerialization;
    if (m_Swap)
        flags |= kSwapEndianess;
    // Set before the transfer, so the object already has its persistent state while its fields are
    // read.
    object.SetIsPersistent(persistent);

    const UInt64 position = UInt64(m_BaseOffset) + info->byteStart;
    // With a stored tree, anything but a proven match is read by field name, including entries
    // that were never compared. The plain transfers below follow the class's own layout and are
    // used on a match or when there is no tree to go by.
    if (entry.typeTree != nullptr && entry.layoutMismatch != 0)
    {
        TypeTreeReadTransfer transfer;
        transfer.SetupReadTransfer(entry.typeTree->Root(), position, flags, m_ObjectLabel);
        transfer.SetResourceImages(&m_ResourceImages);
        transfer.GetReader().Init(*m_Reader, position, info->byteSize);
        // Fields that the stored layout lacks are not touched by the transfer, so the object is
        // reset first and they keep their defaults.
        object.Reset();
        object.TransferSafeRead(transfer);
        // Reading less than the stored bytes is normal here (fields the class
        // no longer has); reading more, or trying to, is not.
        const UInt64 end = transfer.GetReader().End();
        const UInt64 reached = std::max(end, transfer.GetReader().GetOverrunEnd());
        // An end at or before the start counts as 0 bytes, where the unsigned subtraction would
        // wrap to a huge number.
        const UInt64 read = reached > position ? reached - position : 0;
        if (read > info->byteSize)
            ReportMismatch(*info, read);
        if (readWithTypeTree != nullptr)
            *readWithTypeTree = true;
    }
    else if (m_Swap)
    {
        SwappedBinaryReadTransfer transfer(flags, m_ObjectLabel);
        transfer.SetResourceImages(&m_ResourceImages);
        transfer.GetReader().Init(*m_Reader, position, info->byteSize);
        object.TransferReadSwapped(transfer);
        // Here the layout is taken to be exactly the class's own, so a difference in either
        // direction is reported: reading 40 of 44 stored bytes is as wrong as reading 48.
        const UInt64 read = transfer.GetReader().End() - position;
        if (read != info->byteSize)
            ReportMismatch(*info, read);
    }
    else
    {
        BinaryReadTransfer transfer(flags, m_ObjectLabel);
        transfer.SetResourceImages(&m_ResourceImages);
        transfer.GetReader().Init(*m_Reader, position, info->byteSize);
        object.TransferRead(transfer);
        const UInt64 read = transfer.GetReader().End() - position;
        if (read != info->byteSize)
            ReportMismatch(*info, read);
    }

    // Gives the stored tree even when the object was read without it; readWithTypeTree tells the
    // two cases apart. The pointer is to the type entry's own tree, not to a copy.
    if (usedTree != nullptr)
        *usedTree = entry.typeTree;
    // Done after the transfer, so the flags hold whatever value the stored data gave.
    if ((m_OpenFlags & kSerializedFileBuiltinResources) != 0)
        object.SetHideFlags(63);
}

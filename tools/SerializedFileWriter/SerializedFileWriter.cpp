/*
 * Collects objects with their type layouts, script references and externals, then turns them into
 * one serialized file. Adding an object stores its little-endian bytes and the index of a shared
 * type entry; Write sorts the objects, fixes their offsets and emits metadata quoting those
 * offsets. The format number decides which metadata fields appear and whether metadata comes
 * before the object data (9 and later) or after it. Big-endian output reverses fields in the
 * output buffer along the type tree. References become local identifiers through a temporary
 * persistent manager, which must be in place before objects are added.
 */
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PersistentManager.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/ObjectSerialize.h"

namespace
{
const UInt32 kHeaderSize = 20;
const UInt32 kObjectAlignment = 8;
const UInt32 kDataAlignment = 16;

// Appends numbers in the file's byte order; alignment counts from the start
// of the block it was made for.
class Emitter
{
public:
    Emitter(dynamic_array<UInt8>& out, bool swap) : m_Out(out), m_Swap(swap), m_BlockStart(out.size()) {}

    // The width in the file is sizeof(T), so naming T at the call pins the layout even when the
    // argument has another type.
    template <class T> void Put(T value)
    {
        UInt8 raw[sizeof(T)];
        memcpy(raw, &value, sizeof(T));
        if (m_Swap)
            std::reverse(raw, raw + sizeof(T));
        m_Out.insert(m_Out.end(), raw, raw + sizeof(T));
    }
    void Byte(UInt8 value) { m_Out.push_back(value); }
    void Text(const char* text) { Raw(text, strlen(text) + 1); }
    void Raw(const void* data, size_t size)
    {
        const UInt8* bytes = static_cast<const UInt8*>(data);
        m_Out.insert(m_Out.end(), bytes, bytes + size);
    }
    void Align()
    {
        while ((m_Out.size() - m_BlockStart) % 4 != 0)
            m_Out.push_back(0);
    }
    // Words keep their order and are swapped one by one; this is not a reversal of the whole hash.
    void Hash(const SerializedHash128& hash)
    {
        for (UInt32 word : hash.words)
            Put(word);
    }

private:
    dynamic_array<UInt8>& m_Out;
    bool m_Swap;
    size_t m_BlockStart;
};

// Header numbers are big-endian whatever the settings say, so they bypass Emitter: 0x01020304
// becomes the bytes 1, 2, 3, 4.
void PutBigEndian(UInt8* at, UInt32 value)
{
    at[0] = static_cast<UInt8>(value >> 24);
    at[1] = static_cast<UInt8>(value >> 16);
    at[2] = static_cast<UInt8>(value >> 8);
    at[3] = static_cast<UInt8>(value);
}

// Writes a node and then its subtree, depth first. The child count goes in front of the children,
// so the siblings are walked twice, once to count and once to write.
void WriteLegacyNode(Emitter& out, const TypeTreeIterator& node, UInt32 version)
{
    const TypeTreeEntry& entry = node.Node();
    out.Text(node.Type());
    out.Text(node.Name());
    out.Put<SInt32>(entry.m_ByteSize);
    if (version == 2)
        out.Put<SInt32>(0);
    if (version != 3)
        out.Put<SInt32>(entry.m_Index);
    out.Put<SInt32>(entry.m_IsArray);
    out.Put<SInt32>(entry.m_Version);
    if (version != 3)
        out.Put<UInt32>(entry.m_MetaFlag);
    SInt32 children = 0;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        ++children;
    out.Put<SInt32>(children);
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        WriteLegacyNode(out, child, version);
}

// Formats 10 and 12 onwards store a flat table; 11 and those below 10 use the nested form. The
// table is two counts, one 24-byte record per node (2 + 1 + 1 + 5 * 4) and the raw string buffer.
void WriteTypeTree(Emitter& out, const TypeTree& tree, UInt32 version)
{
    if (version != 10 && version < 12)
    {
        WriteLegacyNode(out, tree.Root(), version);
        return;
    }
    const dynamic_array<TypeTreeEntry>& nodes = tree.GetNodes();
    const dynamic_array<char>& strings = tree.GetStringBuffer();
    out.Put<SInt32>(static_cast<SInt32>(nodes.size()));
    out.Put<SInt32>(static_cast<SInt32>(strings.size()));
    for (const TypeTreeEntry& node : nodes)
    {
        out.Put<SInt16>(node.m_Version);
        out.Byte(node.m_Level);
        out.Byte(node.m_IsArray);
        out.Put<UInt32>(node.m_TypeStrOffset);
        out.Put<UInt32>(node.m_NameStrOffset);
        out.Put<SInt32>(node.m_ByteSize);
        out.Put<SInt32>(node.m_Index);
        out.Put<UInt32>(node.m_MetaFlag);
    }
    out.Raw(strings.data(), strings.size());
}

// Walks one field; false when the data ends before the layout does.
bool SwapField(const TypeTreeIterator& node, UInt8* data, size_t size, size_t& position)
{
    // position never passes size, so the subtractions in the checks below cannot wrap. On failure
    // the fields already visited stay reversed.
    const TypeTreeEntry& entry = node.Node();
    if (entry.m_IsArray)
    {
        if (size - position < 4)
            return false;
        UInt32 count;
        // The count is needed while its bytes are still little-endian; read after the reversal, 3
        // would become 0x03000000.
        memcpy(&count, data + position, 4);
        std::reverse(data + position, data + position + 4);
        position += 4;
        // An array node's first child describes the count just consumed; the second describes one
        // element and is walked again for each.
        TypeTreeIterator element = node.FirstChild();
        if (!element.IsNull())
            element = element.NextSibling();
        // Nothing follows the count here, but control still reaches the alignment step below,
        // since an empty array can be padded as well.
        if (element.IsNull() || count == 0)
            ;
        else if (element.FirstChild().IsNull() && element.Node().m_ByteSize == 1)
        {
            if (size - position < count)
                return false;
            position += count;
        }
        else
        {
            for (UInt32 i = 0; i < count; ++i)
            {
                if (!SwapField(element, data, size, position))
                    return false;
            }
        }
    }
    else if (node.FirstChild().IsNull())
    {
        const size_t width = entry.m_ByteSize < 0 ? 0 : static_cast<size_t>(entry.m_ByteSize);
        if (size - position < width)
            return false;
        // Single bytes have no order, and leaves of other widths are stepped over unchanged.
        if (width == 2 || width == 4 || width == 8)
            std::reverse(data + position, data + position + width);
        position += width;
    }
    else
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            if (!SwapField(child, data, size, position))
                return false;
        }
    }
    // Padding counts from the object's start. The clamp lets data end without its final padding:
    // at position 5 of 5 bytes, rounding would give 8, and the result stays 5.
    if ((entry.m_MetaFlag & kAlignBytesFlag) != 0)
        position = std::min(size, (position + 3) & ~size_t(3));
    return true;
}
} // namespace

bool SwapObjectDataByTypeTree(const TypeTreeIterator& root, UInt8* data, size_t size)
{
    size_t position = 0;
    // Leftover bytes are a mismatch too: a 4-byte layout over 6 bytes swaps four, stops at 4 and
    // returns false.
    return SwapField(root, data, size, position) && position == size;
}

SerializedFileWriter::SerializedFileWriter(const SerializedFileWriterSettings& settings)
    : m_Settings(settings), m_Types(kMemSerialization), m_Objects(kMemSerialization), m_ScriptTypes(kMemSerialization),
      m_Externals(kMemSerialization), m_Hashes(kMemSerialization)
{
}

SerializedFileWriter::~SerializedFileWriter()
{
    // The tables hold bare pointers made by the adding methods; they are released here, under the
    // label they were allocated with.
    for (TypeEntry& type : m_Types)
        DeleteWithLabel(type.tree, kMemTypeTree);
    for (ObjectEntry& object : m_Objects)
        DeleteWithLabel(object.data, kMemSerialization);
    for (ExternalReference* external : m_Externals)
        DeleteWithLabel(external, kMemSerialization);
}

// Returns an index into m_Types that objects keep, so entries must never be removed or reordered.
// Hashes take no part in the match.
UInt32 SerializedFileWriter::FindOrAddType(SInt32 classID, SInt16 scriptTypeIndex, bool stripped, const TypeTree& tree)
{
    for (size_t i = 0; i < m_Types.size(); ++i)
    {
        const TypeEntry& type = m_Types[i];
        // Script components of different classes share a class id but not
        // their layout: each layout gets its own type.
        if (type.classID == classID && type.scriptTypeIndex == scriptTypeIndex && type.stripped == stripped &&
            TypeTreeLayoutEquals(type.tree->Root(), tree.Root()))
            return static_cast<UInt32>(i);
    }
    TypeEntry type;
    type.classID = classID;
    type.scriptTypeIndex = scriptTypeIndex;
    type.stripped = stripped;
    // The entry needs its own tree: the one AddObject passes is a local that ends with the call.
    type.tree = NewWithLabel<TypeTree>(kMemTypeTree, tree);
    // SetTypeHashes may have run before this class had a type. There is no early exit, so the last
    // call for a class wins, as it does for existing types.
    for (const auto& hashes : m_Hashes)
    {
        if (hashes.first == classID)
        {
            type.scriptID = hashes.second.first;
            type.oldTypeHash = hashes.second.second;
        }
    }
    m_Types.push_back(type);
    return static_cast<UInt32>(m_Types.size() - 1);
}

void SerializedFileWriter::AddObject(SInt64 localIdentifier, Object& object, SInt16 scriptTypeIndex, bool stripped)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer(m_Settings.transferFlags, m_Settings.targetPlatform);
    transfer.GetWriter().Init(cache);
    object.TransferWrite(transfer);
    // The writer has to finish before bytes is read below.
    transfer.GetWriter().CompleteWriting();

    TypeTree tree(kMemTypeTree);
    // The same transfer flags produce the bytes and the tree; with different flags the layout
    // could list fields the data lacks, and the swap would fail.
    GenerateTypeTree(object, tree, m_Settings.transferFlags);
    const TypeRecord* type = object.GetTypeRecord();
    AddObjectData(localIdentifier, type != nullptr ? type->persistentTypeID : -1, bytes.data(), bytes.size(), tree,
                  scriptTypeIndex, stripped);
}

void SerializedFileWriter::AddObjectData(SInt64 localIdentifier, SInt32 classID, const void* data, size_t size,
                                         const TypeTree& tree, SInt16 scriptTypeIndex, bool stripped)
{
    ObjectEntry object;
    object.localIdentifier = localIdentifier;
    object.typeIndex = FindOrAddType(classID, scriptTypeIndex, stripped, tree);
    object.data = NewWithLabel<dynamic_array<UInt8>>(kMemSerialization, kMemSerialization);
    const UInt8* bytes = static_cast<const UInt8*>(data);
    object.data->assign(bytes, bytes + size);
    m_Objects.push_back(object);
}

int SerializedFileWriter::AddScriptType(SInt32 fileIndex, SInt64 localIdentifier)
{
    ScriptReference reference;
    reference.fileIndex = fileIndex;
    reference.pathID = localIdentifier;
    m_ScriptTypes.push_back(reference);
    return static_cast<int>(m_ScriptTypes.size() - 1);
}

int SerializedFileWriter::AddExternal(const core::string& pathName, const SerializedGUID& guid, SInt32 type)
{
    ExternalReference* external = NewWithLabel<ExternalReference>(kMemSerialization);
    external->pathName = pathName;
    external->guid = guid;
    external->type = type;
    m_Externals.push_back(external);
    // The size after the push, not the position: the first external gets 1, because index 0 stands
    // for the file itself.
    return static_cast<int>(m_Externals.size());
}

void SerializedFileWriter::SetTypeHashes(SInt32 classID, const SerializedHash128& scriptID,
                                         const SerializedHash128& oldTypeHash)
{
    // Kept as well as applied, because types of this class may still be added; hashes and objects
    // can come in either order.
    m_Hashes.push_back({classID, {scriptID, oldTypeHash}});
    for (TypeEntry& type : m_Types)
    {
        if (type.classID == classID)
        {
            type.scriptID = scriptID;
            type.oldTypeHash = oldTypeHash;
        }
    }
}

// byteStarts and order run in parallel: byteStarts[i] belongs to order[i]. Fields follow each
// other without markers, so one extra or lacking byte shifts everything after it.
void SerializedFileWriter::WriteMetadata(dynamic_array<UInt8>& out, const dynamic_array<UInt32>& byteStarts,
                                         const dynamic_array<const ObjectEntry*>& order) const
{
    const UInt32 v = m_Settings.formatVersion;
    const bool trees = m_Settings.enableTypeTree || v < 13;
    Emitter meta(out, m_Settings.bigEndian);
    // Before format 9 the byte order is the first metadata byte; later formats keep it in header
    // byte 16, set by Write.
    if (v < 9)
        meta.Byte(m_Settings.bigEndian ? 1 : 0);
    if (v >= 7)
        meta.Text(m_Settings.dazazVersion.c_str());
    if (v >= 8)
        meta.Put<SInt32>(m_Settings.targetPlatform);
    if (v >= 13)
        meta.Byte(trees ? 1 : 0);

    meta.Put<SInt32>(static_cast<SInt32>(m_Types.size()));
    for (const TypeEntry& type : m_Types)
    {
        meta.Put<SInt32>(type.classID);
        if (v >= 16)
            meta.Byte(type.stripped ? 1 : 0);
        if (v >= 17)
            meta.Put<SInt16>(type.scriptTypeIndex);
        if (v >= 13)
        {
            // Besides kMonoBehaviourClassID, formats 13 to 15 give a script hash to negative ids,
            // later ones only to -1: class -2 has one in format 15, none in 16.
            const bool scriptClass =
                type.classID == kMonoBehaviourClassID || (v < 16 ? type.classID < 0 : type.classID == -1);
            if (scriptClass)
                meta.Hash(type.scriptID);
            meta.Hash(type.oldTypeHash);
        }
        if (trees)
            WriteTypeTree(meta, *type.tree, v);
    }
    if (v >= 7 && v <= 13)
        meta.Put<SInt32>(0);

    meta.Put<SInt32>(static_cast<SInt32>(order.size()));
    for (size_t i = 0; i < order.size(); ++i)
    {
        const ObjectEntry& object = *order[i];
        const TypeEntry& type = m_Types[object.typeIndex];
        // From format 14 identifiers take 64 bits and start on a 4-byte boundary of the metadata;
        // older formats have 32 bits, so identifiers must fit that range.
        if (v >= 14)
        {
            meta.Align();
            meta.Put<SInt64>(object.localIdentifier);
        }
        else
            meta.Put<SInt32>(static_cast<SInt32>(object.localIdentifier));
        meta.Put<UInt32>(byteStarts[i]);
        meta.Put<UInt32>(static_cast<UInt32>(object.data->size()));
        // From format 16 this is a position in the type table, so the types above must be written
        // in m_Types order.
        meta.Put<UInt32>(v >= 16 ? object.typeIndex : static_cast<UInt32>(type.classID));
        if (v <= 15)
            meta.Put<SInt16>(static_cast<SInt16>(type.classID < 0 ? kMonoBehaviourClassID : type.classID));
        if (v <= 10)
            meta.Put<UInt16>(0);
        if (v >= 11 && v <= 16)
            meta.Put<SInt16>(type.scriptTypeIndex);
        if (v >= 15 && v <= 16)
            meta.Byte(type.stripped ? 1 : 0);
    }

    if (v >= 11)
    {
        meta.Put<SInt32>(static_cast<SInt32>(m_ScriptTypes.size()));
        for (const ScriptReference& script : m_ScriptTypes)
        {
            meta.Put<SInt32>(script.fileIndex);
            if (v >= 14)
            {
                meta.Align();
                meta.Put<SInt64>(script.pathID);
            }
            else
                meta.Put<SInt32>(static_cast<SInt32>(script.pathID));
        }
    }

    meta.Put<SInt32>(static_cast<SInt32>(m_Externals.size()));
    for (const ExternalReference* external : m_Externals)
    {
        if (v >= 6)
            meta.Text("");
        if (v >= 5)
        {
            meta.Hash(external->guid);
            meta.Put<SInt32>(external->type);
        }
        meta.Text(external->pathName.c_str());
    }
    if (v >= 5)
        meta.Text(m_Settings.userInformation.c_str());
}

// Object starts are relative to the data offset, so the metadata can quote them before its own
// size, and with it the offset, is known. Before format 9 the metadata follows the data, so its
// size moves nothing. The builder's state stays untouched, and Write can be called again.
bool SerializedFileWriter::Write(dynamic_array<UInt8>& out) const
{
    const UInt32 v = m_Settings.formatVersion;
    if (v < 7 || v > 17)
        return false;

    // Objects in ascending identifier order: lookups are binary searches.
    dynamic_array<const ObjectEntry*> order(kMemTempAlloc);
    for (const ObjectEntry& object : m_Objects)
        order.push_back(&object);
    // Stable, so objects sharing an identifier stay in the order they were added.
    std::stable_sort(order.begin(), order.end(),
                     [](const ObjectEntry* a, const ObjectEntry* b)
                     { return a->localIdentifier < b->localIdentifier; });

    // Object data, relative to the data offset, each start aligned.
    // Before format 9 the data offset is 0: object starts count from the
    // file's start and must leave the header alone.
    dynamic_array<UInt32> byteStarts(kMemTempAlloc);
    UInt64 dataSize = v >= 9 ? 0 : kHeaderSize;
    for (const ObjectEntry* object : order)
    {
        // Rounds up to a multiple of 8: 20 becomes (20 + 7) & ~7 = 24, while 24 stays 24.
        dataSize = (dataSize + kObjectAlignment - 1) & ~UInt64(kObjectAlignment - 1);
        if (dataSize > 0xFFFFFFFFull)
            return false;
        byteStarts.push_back(static_cast<UInt32>(dataSize));
        dataSize += object->data->size();
    }

    dynamic_array<UInt8> metadata(kMemTempAlloc);
    WriteMetadata(metadata, byteStarts, order);

    // With 100 bytes of metadata the end is at 120 and the data starts at 128. As 16 is a multiple
    // of 8, object starts are 8-byte aligned in the file too.
    const UInt64 dataOffset =
        v >= 9 ? (kHeaderSize + UInt64(metadata.size()) + kDataAlignment - 1) & ~UInt64(kDataAlignment - 1) : 0;
    const UInt64 fileSize = v >= 9 ? dataOffset + dataSize : dataSize + metadata.size();
    if (fileSize > 0xFFFFFFFFull)
        return false;

    out.clear();
    // The zero fill also supplies the gaps between objects and the header bytes not set below.
    out.resize_initialized(static_cast<size_t>(fileSize), 0);
    PutBigEndian(out.data(), static_cast<UInt32>(metadata.size()));
    PutBigEndian(out.data() + 4, static_cast<UInt32>(fileSize));
    PutBigEndian(out.data() + 8, v);
    PutBigEndian(out.data() + 12, static_cast<UInt32>(dataOffset));
    out[16] = v >= 9 && m_Settings.bigEndian ? 1 : 0;

    const UInt64 metadataAt = v >= 9 ? kHeaderSize : dataSize;
    memcpy(out.data() + metadataAt, metadata.data(), metadata.size());
    for (size_t i = 0; i < order.size(); ++i)
    {
        const ObjectEntry& object = *order[i];
        UInt8* at = out.data() + dataOffset + byteStarts[i];
        if (!object.data->empty()) // objects without fields have no bytes
            memcpy(at, object.data->data(), object.data->size());
        // The swap works on the output copy, so the stored bytes stay little-endian. Bytes that
        // don't fit their tree fail the write with out already filled; its contents count only
        // when the result is true.
        if (m_Settings.bigEndian &&
            !SwapObjectDataByTypeTree(m_Types[object.typeIndex].tree->Root(), at, object.data->size()))
            return false;
    }
    return true;
}

bool SerializedFileWriter::WriteToFile(const core::string& path) const
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    return Write(bytes) && WriteFileBytes(bytes.data(), bytes.size(), path);
}

namespace
{
// While a file is written, references resolve to the local identifiers of
// the objects in that file.
class LocalIdentifiers : public PersistentManager
{
public:
    bool InstanceIDToSerializedObjectIdentifier(InstanceID id, SerializedObjectIdentifier& identifier) override
    {
        auto found = local.find(id);
        if (found == local.end())
            return false;
        identifier.serializedFileIndex = found->second.first;
        identifier.localIdentifierInFile = found->second.second;
        return true;
    }
    InstanceID SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier&) override { return 0; }
    void MakeObjectUnpersistent(InstanceID, UnpersistMode) override {}
    Object* LoadObject(InstanceID) override { return nullptr; }
    Object* ReadObjectThreaded(InstanceID) override { return nullptr; }
    Object* GetPreparingObject(InstanceID) override { return nullptr; }
    bool IsObjectAvailable(InstanceID) override { return false; }

    // Instance -> (file index, local identifier); index 0 is the file itself.
    std::map<InstanceID, std::pair<SInt32, SInt64>> local;
};
} // namespace

ScopedLocalIdentifiers::ScopedLocalIdentifiers(const std::vector<std::pair<SInt64, Object*>>& objects,
                                               const std::vector<ExternalFileObjects>& externals)
    : m_Saved(GetPersistentManagerPtr())
{
    LocalIdentifiers* identifiers = new LocalIdentifiers();
    for (size_t file = 0; file < externals.size(); ++file)
        for (const auto& entry : externals[file].objects)
            identifiers->local[entry.second->GetInstanceID()] = {SInt32(file + 1), entry.first};
    // Filled after the externals so that an object listed in both places ends up with index 0, a
    // reference inside this file.
    for (const auto& entry : objects)
        identifiers->local[entry.second->GetInstanceID()] = {0, entry.first};
    m_Identifiers = identifiers;
    SetPersistentManager(identifiers);
}

ScopedLocalIdentifiers::~ScopedLocalIdentifiers()
{
    // Put back before the delete, so the global pointer never refers to a destroyed manager.
    // Nested scopes must end in reverse order of creation.
    SetPersistentManager(m_Saved);
    delete m_Identifiers;
}

bool WriteObjectsToFile(const core::string& path, const std::vector<std::pair<SInt64, Object*>>& objects,
                        const SerializedFileWriterSettings& settings)
{
    return WriteObjectsToFile(path, objects, {}, settings);
}

bool WriteObjectsToFile(const core::string& path, const std::vector<std::pair<SInt64, Object*>>& objects,
                        const std::vector<ExternalFileObjects>& externals, const SerializedFileWriterSettings& settings)
{
    // Must be alive while AddObject runs, since that is when references are turned into bytes.
    ScopedLocalIdentifiers identifiers(objects, externals);
    SerializedFileWriter writer(settings);
    for (const auto& entry : objects)
        writer.AddObject(entry.first, *entry.second);
    // Same order as the list given to identifiers, so file index i + 1 in a reference finds
    // externals[i].
    for (const ExternalFileObjects& external : externals)
        writer.AddExternal(external.pathName, SerializedGUID(), 0);
    return writer.WriteToFile(path);
}

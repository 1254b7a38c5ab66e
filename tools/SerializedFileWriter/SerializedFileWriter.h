#pragma once

#include <utility>
#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/SerializedFileTables.h"
#include "Runtime/serialize/TransferFlags.h"
#include "Runtime/serialize/TypeTree.h"

class Object;
class PersistentManager;

// How a file is laid out.
struct SerializedFileWriterSettings
{
    // 7 to 17.
    UInt32 formatVersion = 17;
    bool bigEndian = false;
    // Files before format 13 always carry type trees.
    bool enableTypeTree = true;
    core::string dazazVersion{"5.6.6f2"};
    SInt32 targetPlatform = 9;
    core::string userInformation;
    // Transfer flags of the object writes.
    SInt32 transferFlags = kSerializeForFile;
};

// Builds one serialized file in memory: objects (written through their
// Transfer write slot, or given as bytes with the layout that describes
// them), script references and externals, then lays out the header, the
// metadata and the object data exactly as the reader expects them, in either
// byte order. Object data is always produced little-endian and, for a
// big-endian file, swapped field by field along its type tree.
class SerializedFileWriter
{
public:
    explicit SerializedFileWriter(const SerializedFileWriterSettings& settings = SerializedFileWriterSettings());
    ~SerializedFileWriter();
    SerializedFileWriter(const SerializedFileWriter&) = delete;
    SerializedFileWriter& operator=(const SerializedFileWriter&) = delete;

    // Writes the object's fields and records its layout under its class id.
    void AddObject(SInt64 localIdentifier, Object& object, SInt16 scriptTypeIndex = -1, bool stripped = false);
    // An object given as little-endian bytes of the layout tree describes.
    void AddObjectData(SInt64 localIdentifier, SInt32 classID, const void* data, size_t size, const TypeTree& tree,
                       SInt16 scriptTypeIndex = -1, bool stripped = false);
    // Returns the reference's position in the script table.
    int AddScriptType(SInt32 fileIndex, SInt64 localIdentifier);
    // Returns the external's file index (from 1).
    int AddExternal(const core::string& pathName, const SerializedGUID& guid, SInt32 type);
    // Hashes stored with the type entries of a class (format 13 and later).
    void SetTypeHashes(SInt32 classID, const SerializedHash128& scriptID, const SerializedHash128& oldTypeHash);

    // The whole file; false for an unsupported format or a file of 4 GiB or
    // more.
    bool Write(dynamic_array<UInt8>& out) const;
    bool WriteToFile(const core::string& path) const;

private:
    struct TypeEntry
    {
        SInt32 classID;
        SInt16 scriptTypeIndex;
        bool stripped;
        SerializedHash128 scriptID;
        SerializedHash128 oldTypeHash;
        TypeTree* tree;
    };
    struct ObjectEntry
    {
        SInt64 localIdentifier;
        UInt32 typeIndex;
        dynamic_array<UInt8>* data;
    };

    UInt32 FindOrAddType(SInt32 classID, SInt16 scriptTypeIndex, bool stripped, const TypeTree& tree);
    void WriteMetadata(dynamic_array<UInt8>& out, const dynamic_array<UInt32>& byteStarts,
                       const dynamic_array<const ObjectEntry*>& order) const;

    SerializedFileWriterSettings m_Settings;
    dynamic_array<TypeEntry> m_Types;
    dynamic_array<ObjectEntry> m_Objects;
    dynamic_array<ScriptReference> m_ScriptTypes;
    dynamic_array<ExternalReference*> m_Externals;
    dynamic_array<std::pair<SInt32, std::pair<SerializedHash128, SerializedHash128>>> m_Hashes;
};

// Turns little-endian object data into big-endian in place, field by field
// along the layout; false when the data does not match it.
bool SwapObjectDataByTypeTree(const TypeTreeIterator& root, UInt8* data, size_t size);

// While it lives, references to the listed objects are written as their local
// identifiers in the file being built (references to anything else as null),
// for files put together object by object.
// Objects of another file that references may point at, by their local
// identifiers in that file.
struct ExternalFileObjects
{
    core::string pathName;
    std::vector<std::pair<SInt64, Object*>> objects;
};

class ScopedLocalIdentifiers
{
public:
    // References to the objects of externals[i] are written with file index
    // i + 1, the index of that file's external entry.
    explicit ScopedLocalIdentifiers(const std::vector<std::pair<SInt64, Object*>>& objects,
                                    const std::vector<ExternalFileObjects>& externals = {});
    ~ScopedLocalIdentifiers();
    ScopedLocalIdentifiers(const ScopedLocalIdentifiers&) = delete;
    ScopedLocalIdentifiers& operator=(const ScopedLocalIdentifiers&) = delete;

private:
    PersistentManager* m_Saved;
    PersistentManager* m_Identifiers;
};

// Writes the objects, each under its local identifier, into one file at path;
// references between them are stored as local identifiers of that file
// (references to anything else are stored as null).
bool WriteObjectsToFile(const core::string& path, const std::vector<std::pair<SInt64, Object*>>& objects,
                        const SerializedFileWriterSettings& settings = SerializedFileWriterSettings());
// The same, with references to the objects of other files stored through
// external entries, one per file in the given order.
bool WriteObjectsToFile(const core::string& path, const std::vector<std::pair<SInt64, Object*>>& objects,
                        const std::vector<ExternalFileObjects>& externals,
                        const SerializedFileWriterSettings& settings = SerializedFileWriterSettings());

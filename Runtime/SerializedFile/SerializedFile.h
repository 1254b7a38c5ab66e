#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/utilities/EngineVersion.h"
#include "Runtime/serialize/ResourceImageGroup.h"
#include "Runtime/serialize/SerializedFileTables.h"

class Object;
class FileCacherRead;

// The names the persistent manager uses for the table records.
typedef SerializedTypeEntry SerializedType;
typedef SerializedObjectEntry ObjectInfo;
typedef ScriptReference ScriptTypeReference;
typedef ExternalReference FileIdentifier;

// Open flags of a serialized file.
enum SerializedFileOpenFlags
{
    // Always added by InitializeRead.
    kSerializedFileOpened = 0x100,
    // The data has the other byte order (until the header says otherwise).
    kSerializedFileSwapped = 0x200,
    // A built-in resource file: no version check, objects hidden (flags 63).
    kSerializedFileBuiltinResources = 0x1000000,
};

// What is wrong with a file that did not open; the persistent manager names
// it in its load-error text. The first three are found by the owner before
// the file is opened.
enum SerializedFileLoadFailure
{
    kLoadFailureNone = 0,
    kLoadFailureMissing,
    kLoadFailureNotAFile,
    kLoadFailureUnreadable,
    kLoadFailureTruncated,
    kLoadFailureBadHeader,
    kLoadFailureBadMetadata,
    kLoadFailureTooLarge,
    kLoadFailureOutOfMemory,
    kLoadFailureTrailingBytes,
};

// One container of persistent objects (or a byte range of a bigger file):
// checks the header, parses the metadata into the type, object, script and
// external tables, and reads single objects into created engine objects.
// No lock of its own: the persistent manager serialises every call. Only the
// reference count is atomic.
class SerializedFile
{
public:
    enum Result
    {
        kReady = 0,
        kVersionTooNew = 1,
        kFileTooLarge = 2,
        kInvalid = -1,
    };

    // The oldest and newest format versions read.
    static constexpr UInt32 kMinimumVersion = 2;
    static constexpr UInt32 kCurrentVersion = 17;
    static constexpr UInt32 kHeaderSize = 20;
    static constexpr SInt32 kTargetPlatform = 9;
    static constexpr const char* kDazazVersion = kEngineVersionText;
    // The block size the persistent manager reads files with.
    static constexpr UInt64 kCacheBlockSize = 7168;

    explicit SerializedFile(MemoryLabel label = kMemSerialization);
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens path (length -1: the rest of the file from baseOffset) and reads
    // header and metadata. Result: kReady, kVersionTooNew, kFileTooLarge or
    // kInvalid.
    int InitializeRead(const core::string& path, UInt64 cacheBlockSize, bool prefetchNextBlock, int openFlags,
                       UInt32 baseOffset = 0, SInt64 length = -1);
    // The same, taking over resourceImages (the file owns and frees them
    // from now on, whatever the result, and the caller's group is left
    // empty): the in-memory companion images that Transfer functions take
    // bulk data from while objects are read.
    int InitializeRead(const core::string& path, ResourceImageGroup& resourceImages, UInt64 cacheBlockSize,
                       bool prefetchNextBlock, int openFlags, UInt32 baseOffset = 0, SInt64 length = -1);

    // Fills object from the file. Unknown identifiers leave it untouched and
    // readWithTypeTree false. usedTree receives the entry's stored tree.
    void ReadObject(SInt64 localIdentifier, int mode, bool persistent, const TypeTree** usedTree,
                    bool* readWithTypeTree, Object& object);

    bool HasObject(SInt64 localIdentifier) const;
    const TypeRecord* GetTypeIfExists(SInt64 localIdentifier) const;
    const TypeRecord* GetType(SInt64 localIdentifier) const { return GetTypeIfExists(localIdentifier); }
    // False when absent; script is (-1, 0) unless the type names a script.
    bool GetObjectInfo(SInt64 localIdentifier, const TypeRecord*& type, ScriptTypeReference& script,
                       MemoryLabel& label) const;
    // Objects whose class can be created, in table order.
    void CollectProducibleObjects(dynamic_array<SInt64>& identifiers) const;
    SInt64 GetHighestLocalIdentifier() const;

    const BlockArray<FileIdentifier>& GetExternals() const { return m_Externals; }
    // Appends an external; returns the new count, the entry's file index.
    int AddExternal(const FileIdentifier& identifier);
    const SerializedTypeTable& GetTypes() const { return m_Types; }
    const SerializedObjectTable& GetObjects() const { return m_Objects; }
    const ScriptReferenceTable& GetScriptTypes() const { return m_ScriptTypes; }
    bool GetEnableTypeTree() const { return m_EnableTypeTree; }
    const ResourceImageGroup& GetResourceImages() const { return m_ResourceImages; }
    core::string GetPathName() const;
    bool IsSwapped() const { return m_Swap; }
    int GetOpenFlags() const { return m_OpenFlags; }
    UInt32 GetFormatVersion() const { return m_Version; }
    // Why the last InitializeRead failed; kLoadFailureNone after success.
    SerializedFileLoadFailure GetLoadFailure() const { return m_LoadFailure; }
    void SetObjectMemoryLabel(MemoryLabel label) { m_ObjectLabel = label; }
    void SetKeepLoaded() { m_KeepLoaded = true; }
    bool IsKeepLoaded() const { return m_KeepLoaded; }

    // The release that reaches 0 destroys the file.
    void Release();

    // The first entry with the class, stripped flag and script index (with
    // baseIndex >= 0 only when the base entry has the class too), else a new
    // one that takes the base's hash and a copy of its tree.
    int FindOrAddType(SInt32 classID, bool stripped, SInt16 scriptTypeIndex, int baseIndex);

private:
    ~SerializedFile();

    int ReadHeader();
    int Fail(SerializedFileLoadFailure failure)
    {
        m_LoadFailure = failure;
        return failure == kLoadFailureTooLarge ? kFileTooLarge : kInvalid;
    }
    template <bool kSwap> bool ParseMetadata(const UInt8* begin, const UInt8* end);
    bool PatchRemappedClasses();
    void ReportUnknownClasses() const;
    void ReportForeignLayouts() const;
    void RefuseBasicFieldSizes();
    void ReportDamagedFieldName(const SerializedTypeEntry& entry, const TypeTree& running) const;
    void ReportMismatch(const SerializedObjectEntry& info, UInt64 read);

    SerializedTypeTable m_Types;
    SerializedObjectTable m_Objects;
    ScriptReferenceTable m_ScriptTypes;
    BlockArray<FileIdentifier> m_Externals;
    MemoryLabel m_Label;
    MemoryLabel m_ObjectLabel;
    UInt32 m_BaseOffset;
    UInt64 m_ReadableLength;
    bool m_Swap;
    int m_OpenFlags;
    bool m_KeepLoaded;
    bool m_EnableTypeTree;
    SInt32 m_TargetPlatform;
    UInt32 m_Version;
    SerializedFileLoadFailure m_LoadFailure = kLoadFailureNone;
    // Opened from offset 0 to the end of the file: its length must be the
    // header's file size.
    bool m_WholeFile = false;
    // Set when a table of the metadata could not be had while parsing.
    bool m_LackedMemory = false;
    UInt32 m_FileSize;
    UInt32 m_DataOffset;
    // Objects must end here (the metadata's start in files before format 9).
    UInt64 m_DataEnd;
    core::string m_DazazVersion;
    ResourceImageGroup m_ResourceImages;
    FileCacherRead* m_Reader;
    std::atomic<int> m_RefCount;
};

// Finds the script object that a script reference of the file being read
// names, for the layout message of script components: the object when it is
// live or already read and waiting to be integrated, never loaded (null
// otherwise). The persistent manager installs it while it exists.
typedef Object* (*ScriptObjectLookup)(const ScriptReference& script);
void SetScriptObjectLookup(ScriptObjectLookup lookup);

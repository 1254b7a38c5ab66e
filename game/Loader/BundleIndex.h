#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

using BundleNameList = System::Collections::Generic::List<System::String*>;

// One content file of the catalogue.
struct BundleEntry : System::Object
{
    // A zip archive unpacked into a folder after download.
    static constexpr int32_t kZipArchive = 10;
    // A file whose extension is replaced by the game's own in its path.
    static constexpr int32_t kRenamedFile = 13;

    System::String* name = nullptr;
    uint32_t fileRevision = 0;
    System::String* label = nullptr;
    int32_t kind = 2;
    System::String* hash = nullptr;
    int64_t size = 0;
    bool inPackage = false;
    bool preload = false;
    BundleNameList* dependencies = nullptr;

    BundleEntry();

    // The paths of the entry's file in a folder. A name (or container file)
    // that would leave the folder gives null and an error.
    System::String* FileLocation(System::String* folder);
    System::String* ArchiveLocation(System::String* folder);
    // The same for the file as it is fetched and stored when downloaded: by
    // name and revision, never inside a package container (an entry of a new
    // index may still say it ships in the package).
    System::String* DownloadLocation(System::String* folder);
    System::String* DownloadArchiveLocation(System::String* folder);
    System::String* NamedLocation(System::String* folder);
    System::String* PlainLocation(System::String* folder);

    static void DefineClass(ro2ded::ClassBuilder<BundleEntry>& c);
};

// Where an in-package bundle lives inside a container file.
struct PackedBundle : System::Object
{
    int32_t offset = 0;
    System::String* containerFile = nullptr;

    PackedBundle();
    static void DefineClass(ro2ded::ClassBuilder<PackedBundle>& c);
};

// The packed in-package bundles by name; read at start-up.
struct PackedBundleTable : System::Object
{
    using Table = System::Collections::Generic::Dictionary<System::String*, PackedBundle*>;
    Table* bundles = nullptr;

    // The loader's table, once read.
    static inline PackedBundleTable* loaded = nullptr;

    PackedBundleTable();
    // Compressed, pretty-printed JSON.
    void Save(System::String* path);
    // Null, with an error, for a missing file or bad JSON.
    static PackedBundleTable* LoadFromFile(System::String* path);
    static PackedBundleTable* LoadFromBytes(System::ArrayOf<uint8_t>* compressed);
    static void DefineClass(ro2ded::ClassBuilder<PackedBundleTable>& c);
};

// Bundle name to text: what the background download still has to fetch.
struct BackgroundDownloadList : System::Object
{
    using Table = System::Collections::Generic::Dictionary<System::String*, System::String*>;
    Table* items = nullptr;

    BackgroundDownloadList();
    void Save(System::String* path);
    static BackgroundDownloadList* LoadFromFile(System::String* path);
    static BackgroundDownloadList* LoadFromBytes(System::ArrayOf<uint8_t>* compressed);
    static void DefineClass(ro2ded::ClassBuilder<BackgroundDownloadList>& c);
};

// The catalogue of content files, stored as a compact zlib-compressed
// binary file.
struct BundleIndex : System::Object
{
    using Entries = System::Collections::Generic::Dictionary<System::String*, BundleEntry*>;

    int32_t runVersion = 0;
    int64_t revision = 0;
    uint32_t buildA = 0;
    uint32_t buildB = 0;
    uint32_t buildC = 0;
    int64_t stamp = 0;
    int32_t format = 2;
    int64_t extra = 0;
    bool hasBackgroundPart = false;
    Entries* entries = nullptr;

    BundleIndex();

    BundleEntry* GetEntry(System::String* name);
    // Depth first, pre-order; names already listed are skipped, so cycles end.
    BundleNameList* DependencyClosure(System::String* name);
    BundleNameList* DirectDependencies(System::String* name);
    // Logs an error for every entry that its own dependencies lead back to.
    void ReportCycles();
    System::String* IndexFileName();
    System::String* CompressedIndexFileName();
    static System::String* IndexFileNameOf(int64_t revision);
    static System::String* CompressedIndexFileNameOf(int64_t revision);

    // The stored bytes (zlib-compressed when compress is set).
    System::ArrayOf<uint8_t>* ToBytes(bool compress);
    static void Write(BundleIndex* index, System::String* path, bool compress);
    // Null for null or empty bytes; null with an error for damaged data.
    static BundleIndex* Read(System::ArrayOf<uint8_t>* bytes, bool compressed);
    // The first bundle category whose lower-case name starts a name with a
    // folder (no slash required after it); 0 without a folder or a match.
    static int32_t CategoryOfName(System::String* name);

    static void DefineClass(ro2ded::ClassBuilder<BundleIndex>& c);
};

// What changed between an old and a new index.
struct BundleIndexDiff : System::Object
{
    int64_t oldRevision = 0;
    uint32_t oldBuildA = 0, oldBuildB = 0, oldBuildC = 0;
    int64_t newRevision = 0;
    uint32_t newBuildA = 0, newBuildB = 0, newBuildC = 0;
    int64_t totalBytes = 0;
    System::Collections::Generic::List<BundleEntry*>* changed = nullptr;
    BundleNameList* removed = nullptr;

    BundleIndexDiff();
    // Null when either is missing or both have the same revision.
    static BundleIndexDiff* Compute(BundleIndex* oldIndex, BundleIndex* newIndex);
    System::String* PatchName();
    static System::String* PatchNameOf(int64_t oldRevision, int64_t newRevision);

    static void DefineClass(ro2ded::ClassBuilder<BundleIndexDiff>& c);
};

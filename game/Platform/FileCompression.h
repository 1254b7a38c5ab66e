#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

struct ZipStreamIo;

// What an unpacking reports as it goes (from the thread that unpacks).
struct UnzipProgress
{
    virtual ~UnzipProgress() = default;
    virtual void Total(int64_t bytes) = 0;
    virtual void Processed(int64_t bytes) = 0;
    // A file written (left to the observer to mark for backup).
    virtual void Written(System::String* path) = 0;
    // The number of entries, folders included, before any is unpacked.
    virtual void Entries(int64_t count) { (void)count; }
    // One entry handled (a folder, a file written or an existing file kept).
    virtual void EntryDone() {}
    // True: an entry that would leave the target stops the unpacking with
    // an IOException instead of being skipped.
    virtual bool RefusesEscapingEntries() { return false; }
};

// The game's compressed data: zlib byte arrays, whole files, and zip
// archives written from files, folders and streams and read into folders or
// memory. Entry names are UTF-8. Every file written is excluded from device
// backups.
struct FileCompression : System::Object
{
    using StreamTable = System::Collections::Generic::Dictionary<System::String*, System::IO::MemoryStream*>;

    // Null or empty input is logged and comes back unchanged.
    static System::ArrayOf<uint8_t>* Compress(System::ArrayOf<uint8_t>* bytes);
    // Damaged or truncated zlib data raises IOException, and so does output
    // past limit bytes (or past what a byte array holds). Without a limit,
    // kMaxInflatedBytes holds: a few kilobytes must not inflate to gigabytes.
    static System::ArrayOf<uint8_t>* Decompress(System::ArrayOf<uint8_t>* bytes);
    static System::ArrayOf<uint8_t>* Decompress(System::ArrayOf<uint8_t>* bytes, size_t limit);
    static constexpr size_t kMaxByteArrayLength = 0x7FFFFFC7;
    static constexpr size_t kMaxInflatedBytes = size_t(64) << 20;
    static bool CompressFile(System::String* source, System::String* target);
    static bool DecompressFile(System::String* source, System::String* target);
    static void ZipFile(System::String* source, System::String* archive, int32_t level, int32_t bufferSize);
    static void ZipFile(System::String* source, System::String* archive);
    // The files directly inside the folder, no sub-folders.
    static void ZipDirectory(System::String* folder, System::String* archive);
    // Entries whose path would leave the target are refused with an error;
    // with overwrite false an existing file is kept (its folders are still
    // made).
    static void Unzip(System::String* archive, System::String* target, System::String* password, bool overwrite);
    // Unzip from an archive in a stream, reporting to progress when given.
    static void UnzipStream(System::IO::Stream* archive, System::String* target, System::String* password,
                            bool overwrite, UnzipProgress* progress);
    // prefix + each entry's file name (no folders) to its bytes; the first
    // entry of a name wins.
    static StreamTable* UnzipToMemory(System::ArrayOf<uint8_t>* bytes, System::String* prefix,
                                      System::String* password);
    // What a script reads of such a table: its names in the archive's order,
    // and the bytes kept under one name (null for a name it does not hold).
    static System::ArrayOf<System::String*>* EntryNames(StreamTable* table);
    static System::ArrayOf<uint8_t>* EntryBytes(StreamTable* table, System::String* name);
    static void AddToZip(System::IO::Stream* archive, System::IO::Stream* data, System::String* name);

    struct ArchiveSource
    {
        std::string path;
        std::string entryName;
    };
    // Creates the archive (and its folder) from whole files, each entry
    // stamped with its file's last-write time; a password enciphers every
    // entry with ZipCrypto.
    static void WriteArchive(System::String* archive, const std::vector<ArchiveSource>& sources, int32_t level,
                             System::String* password);
    // A path as an entry name: forward slashes, no drive, no leading slash.
    static std::string CleanEntryName(const std::string& path);

    // True for an entry name that stays inside the folder it is unpacked
    // to: no "..", no absolute or drive path, no empty name.
    static bool IsSafeEntryPath(const char* name);

    static void DefineClass(ro2ded::ClassBuilder<FileCompression>& c);
};

// Builds a zip archive entry by entry into a stream (a new memory stream by
// default), level 9, no Zip64.
struct ZipArchiveWriter : System::Object
{
    System::IO::Stream* stream = nullptr;
    System::ArrayOf<uint8_t>* buffer = nullptr;
    bool finished = false;
    ZipStreamIo* io = nullptr;
    void* zip = nullptr;

    ZipArchiveWriter();
    explicit ZipArchiveWriter(int32_t bufferSize);
    ZipArchiveWriter(System::IO::Stream* stream, int32_t bufferSize);
    ZipArchiveWriter(System::IO::Stream* stream, System::ArrayOf<uint8_t>* buffer);

    // InvalidOperationException once finished.
    void AddEntry(System::IO::Stream* data, System::String* name);
    // Writes the central directory; the stream stays open.
    void Finish();
    System::IO::Stream* GetStream();
    bool IsFinished() { return finished; }

    static void DefineClass(ro2ded::ClassBuilder<ZipArchiveWriter>& c);
};

// Adds entries to an archive held in a stream.
struct ZipArchiveUpdater : System::Object
{
    System::IO::Stream* stream = nullptr;
    bool updating = false;
    ZipStreamIo* io = nullptr;
    void* zip = nullptr;

    explicit ZipArchiveUpdater(System::IO::Stream* archive);

    void Add(System::IO::Stream* data, System::String* name);
    // InvalidOperationException when not updating.
    void Commit();
    void Close();

    static void DefineClass(ro2ded::ClassBuilder<ZipArchiveUpdater>& c);
};

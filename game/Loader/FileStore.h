#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "game/JsonCodec/JsonObjectMapper.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
struct Type;
} // namespace System

struct ByteArrayHolder;
namespace DazazEngine
{
struct TextAsset;
struct Texture2D;
struct WWW;
} // namespace DazazEngine
struct FileStore;

// Called with (path, message) when a file operation fails.
struct FileErrorCallback : ro2ded::DelegateType<FileErrorCallback, void(System::String*, System::String*)>
{
    static void DefineClass(ro2ded::ClassBuilder<FileErrorCallback>& c);
};

// Called with the operation when it is complete.
struct FileDoneCallback : ro2ded::DelegateType<FileDoneCallback, void(FileStore*)>
{
    static void DefineClass(ro2ded::ClassBuilder<FileDoneCallback>& c);
};

// The folders and URLs the game reads and writes (the iPhone player's).
struct StoragePaths : System::Object
{
    static System::String* RootFolder();
    static System::String* PersistentRoot();
    static System::String* PackageFolder();
    static System::String* StagingFolder();
    static System::String* DownloadFolder();
    static System::String* InPackageBundleFolder();
    static System::String* InPackageRawFolderUrl();
    static System::String* StreamingUrl();
    static System::String* FileUrl(System::String* path);

    static void DefineClass(ro2ded::ClassBuilder<StoragePaths>& c);
};

// Whole-file reads and writes as bytes or text, optionally zlib-compressed,
// logging instead of raising on reads; everything written is excluded from
// backup. An instance is one asynchronous whole-file read or write, whose
// callbacks run on a thread-pool thread.
struct FileStore : System::Object
{
    System::ArrayOf<uint8_t>* buffer = nullptr;
    int32_t transferred = 0;
    ByteArrayHolder* bufferView = nullptr;
    FileErrorCallback* onError = nullptr;
    FileDoneCallback* onDone = nullptr;
    System::IO::FileStream* stream = nullptr;
    System::String* path = nullptr;
    // A write's own file beside the target, which replaces the target once
    // written whole.
    System::String* partPath = nullptr;

    static bool FileExists(System::String* path);
    static void EnsureFolder(System::String* path);
    static bool DeleteFolder(System::String* path, bool recursive);
    static void DeleteFile(System::String* path);
    static System::String* FileUrl(System::String* path);
    static System::ArrayOf<uint8_t>* ReadBytes(System::String* path);
    static System::String* ReadText(System::String* path);
    static ByteArrayHolder* ReadFileHolder(System::String* path);
    // Creates the folder, replaces the file and marks it; errors raise.
    static void WriteBytes(System::String* path, System::ArrayOf<uint8_t>* bytes);
    static void WriteText(System::String* path, System::String* text);
    static System::String* ReadTextCompressed(System::String* path, bool compressed);
    // The same, refusing (logged, null) inflated text past the limit.
    static System::String* ReadTextCompressed(System::String* path, bool compressed, size_t inflateLimit);
    static void WriteTextCompressed(System::String* text, System::String* path, bool compress);
    // Serialises with the game's JSON mapper before touching the file, so a
    // value that cannot be written leaves the old file as it was; errors raise.
    static void SaveJson(System::Object* value, System::String* path, bool compress, bool pretty);
    // A value of the type from a JSON file (zlib-compressed when the flag is
    // set) or from its bytes; a missing, damaged or mistyped file is logged as
    // an error and gives null, and the file is left untouched.
    static System::Object* LoadJsonFile(System::String* path, bool compressed, System::Type* type);
    static System::Object* LoadJsonBytes(System::ArrayOf<uint8_t>* bytes, bool compressed, System::Type* type);
    // The text of ReadTextCompressed deserialised.
    static System::Object* ReadJson(System::String* path, bool compressed, System::Type* type);
    // Compressed files and bytes inflating past GameJson::kMaxInflatedBytes
    // are refused (logged, null), as the game's JSON loaders refuse them.
    static System::Object* LoadJsonFileOf(System::String* path, bool compressed, RuntimeClass* type);
    static System::Object* LoadJsonBytesOf(System::ArrayOf<uint8_t>* bytes, bool compressed, RuntimeClass* type);
    static System::Object* ReadJsonOf(System::String* path, bool compressed, RuntimeClass* type);
    // Typed forms; a null result gives T's default.
    template <typename T> static T LoadJsonFile(System::String* path, bool compressed)
    {
        return JsonResult<T>(LoadJsonFileOf(path, compressed, JsonClass<T>()));
    }
    template <typename T> static T LoadJsonBytes(System::ArrayOf<uint8_t>* bytes, bool compressed)
    {
        return JsonResult<T>(LoadJsonBytesOf(bytes, compressed, JsonClass<T>()));
    }
    template <typename T> static T ReadJson(System::String* path, bool compressed)
    {
        return JsonResult<T>(ReadJsonOf(path, compressed, JsonClass<T>()));
    }
    static void SaveHolder(System::String* path, ByteArrayHolder* holder);
    static void SaveTextAsset(System::String* path, DazazEngine::TextAsset* asset);
    static void SaveWWW(System::String* path, DazazEngine::WWW* www);
    // Nothing for an empty path or a destroyed texture; PNG, else JPEG of
    // the quality.
    static void SaveTexture(System::String* path, DazazEngine::Texture2D* texture, bool png, int32_t quality);
    // A text asset of the built-in resources, wrapped; null when there is
    // none.
    static ByteArrayHolder* ReadResource(System::String* resourcePath);
    static System::String* GetClipboard();
    static void SetClipboard(System::String* text);
    // Null, after onError (or an error log), for a missing file.
    static FileStore* ReadAsync(System::String* path, FileDoneCallback* onDone, FileErrorCallback* onError);
    // Null for a missing holder. As with WriteBytes, a write that fails
    // leaves the old file as it was.
    static FileStore* WriteAsync(System::String* path, ByteArrayHolder* holder, FileDoneCallback* onDone,
                                 FileErrorCallback* onError);

    // A coroutine that starts an asynchronous read on its first step and
    // then yields once a frame until the read has called back (the
    // callbacks still run on the pool thread). Not restartable.
    static System::Object* ReadCoroutine(System::String* path, FileDoneCallback* onDone, FileErrorCallback* onError);

    System::String* get_Path() { return path; }
    System::ArrayOf<uint8_t>* get_Data() { return buffer; }
    float get_Progress();
    ByteArrayHolder* get_Bytes();

    // A file path built from outside input: refused (null, with an error)
    // when relative part leaves the folder.
    static System::String* SafeJoin(System::String* folder, System::String* relative);

    static void DefineClass(ro2ded::ClassBuilder<FileStore>& c);

    void Fail(System::String* message, bool log);

private:
    template <typename T> static RuntimeClass* JsonClass() { return ro2ded::ClassOf<JsonObjectMapper::ClassType<T>>(); }
    template <typename T> static T JsonResult(System::Object* value)
    {
        return value == nullptr ? T{} : JsonObjectMapper::CastResult<T>(value);
    }
};

// The enumerator of FileStore::ReadCoroutine.
struct FileStoreReadRoutine : System::Object
{
    System::String* path = nullptr;
    FileDoneCallback* onDone = nullptr;
    FileErrorCallback* onError = nullptr;
    bool started = false;
    bool done = false;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return nullptr; }
    void ResetImpl() {}
    static void DefineClass(ro2ded::ClassBuilder<FileStoreReadRoutine>& c);
};

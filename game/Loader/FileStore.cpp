/*
 * Works out the game's storage folders per platform and does the file work on them: byte, text,
 * compressed and JSON reads and writes, plus background reads and writes run on the thread pool.
 * Synchronous saves funnel into WriteBytes, which fills a part file and then swaps it over the
 * target; WriteAsync follows the same pattern through WriteStep. A background operation is one
 * FileStore object that carries path, stream, buffer and callbacks from ReadAsync or WriteAsync to
 * the pool step, so it must be filled in before it is queued. Synchronous reads turn managed
 * exceptions into a logged error and null, while synchronous writes let them reach the caller.
 * FileStoreReadRoutine wraps ReadAsync as a coroutine that polls a flag set by the callbacks.
 */
#include "game/Loader/FileStore.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "Runtime/core/log/LogMessage.h"
#include "game/Core/ByteArrayHolder.h"
#include "game/Core/EnumeratorClass.h"
#include "game/JsonCodec/JsonObjectMapper.h"
#include "game/Loader/GameJson.h"
#include "game/Loader/LoaderText.h"
#include "game/Platform/DeviceServices.h"
#include "game/Platform/FileCompression.h"
#include "game/Platform/PartFile.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/GUI.h"
#include "managed/engine/Resources.h"
#include "managed/engine/TextAsset.h"
#include "managed/engine/Texture.h"
#include "managed/engine/WWW.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"
#include "platform/ro2ded/System/Threading/ThreadPool.h"
#include "platform/ro2ded/System/Type.h"

namespace file_store
{
using System::String;

constexpr const char* kPackageFolder = "Package";
constexpr const char* kStagingFolder = "Staging";
constexpr const char* kBundleFolder = "Bundles";
constexpr const char* kRawFolder = "Raw";
constexpr const char* kFileScheme = "file://";
// Three slashes, because a Windows path starts with a drive letter; with kFileScheme the third
// slash comes from the absolute path itself.
constexpr const char* kWindowsFileScheme = "file:///";
constexpr const char* kWindowsPersistentSubPath = "/LocalData";
// These platform numbers are compared with DeviceServices::CurrentPlatform(), so they have to
// agree with what it returns.
constexpr int32_t kWindowsPlayer = 2;
constexpr int32_t kWindowsEditor = 7;
constexpr int32_t kAndroid = 11;
constexpr const char* kMissingLeadIn = "File not found: ";
constexpr const char* kFailureLeadIn = "File operation failed: ";

using loader_text::S;
using loader_text::U;

String* Join(String* folder, const char* name)
{
    return S(U(folder) + "/" + name);
}

// Called on the final path after the swap, when the file that will stay there is in place.
void MarkNoBackup(String* path)
{
    DeviceServices::SetNoBackupFlag(path);
}

void ReadStep(Ro2DedObject* state);

using part_file::PartPath;
using part_file::ReplaceWithPart;

String* DecodeUtf8(System::ArrayOf<uint8_t>* bytes)
{
    // The check raises inside GuardedJsonRead for both callers, so null bytes, for example from a
    // decompression that gave nothing, end as a logged error and a null result.
    ro2ded::NullCheck(bytes);
    return System::Text::Utf8::DecodeStrict(bytes->Data(), bytes->get_Length());
}

// Null text (an empty file) maps to null, as the mapper gives for empty text.
System::Object* Deserialize(String* text, RuntimeClass* type)
{
    if (text == nullptr || text->get_Length() == 0)
        return nullptr;
    return JsonObjectMapper::DeserializeFrom(ro2ded::New<JsonTokenReader>(text), type);
}

// A JSON read: any managed exception on the way is logged as an error and
// gives null; the file itself is never touched.
template <typename Read> System::Object* GuardedJsonRead(Read read)
{
    // The read runs at once, inside this call, which is why the callers' lambdas can capture their
    // arguments by reference. Other C++ exceptions are not caught here and pass through.
    try
    {
        return read();
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogError(e.GetException()->get_Message());
        return nullptr;
    }
}

// The stream pointer stays set after closing, so this can run twice on one operation, for instance
// when onDone raises after a finished write. Closing a stream a second time does nothing.
void Close(FileStore* op)
{
    if (op->stream != nullptr)
        op->stream->Close();
}

// A write that did not finish leaves no part file behind.
void DropPart(FileStore* op)
{
    // The stream is closed before its file is unlinked. Reads come through here too; their
    // partPath is null, so for them this is just a close.
    Close(op);
    if (op->partPath != nullptr)
        unlink(U(op->partPath).c_str());
    op->partPath = nullptr;
}

// A completion's exception: logged, then onError with the bare message.
void FailInCompletion(FileStore* op, const ro2ded::ManagedException& e)
{
    // The part file is dropped before onError runs, so a handler that starts the write again does
    // not collide with this operation's leftovers. The handler gets the message without the
    // lead-in, unlike the start-up failures in ReadAsync and WriteAsync, which pass it with the
    // lead-in.
    System::String* message = e.GetException()->get_Message();
    GameLog::LogError(S(kFailureLeadIn + U(message)));
    DropPart(op);
    if (op->onError != nullptr)
        op->onError->Invoke(op->path, message);
}

// Does one read and then queues itself again instead of looping, so a long file does not hold a
// pool thread from start to end. Completion takes an extra step: for a 10-byte file read in one
// go, the first step moves transferred from 0 to 10, and the second finds nothing left, closes the
// stream and calls onDone.
void ReadStep(Ro2DedObject* state)
{
    auto* op = static_cast<FileStore*>(state);
    try
    {
        const int32_t length = op->buffer->get_Length();
        // A read may return fewer bytes than asked for, so each step continues at the transferred
        // offset. With an empty buffer the comparison is 0 > 0, no read is made and the first step
        // already completes.
        int32_t n = length > op->transferred
                        ? op->stream->ReadRaw(op->buffer->Data() + op->transferred, length - op->transferred)
                        : 0;
        if (n <= 0)
        {
            // The file is closed by the time the read reports done.
            Close(op);
            if (op->onDone != nullptr)
                op->onDone->Invoke(op);
            return;
        }
        // Advanced before the next step is queued, since that step may start on another thread at
        // once and uses this as its offset.
        op->transferred += n;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        System::Threading::ThreadPool::QueueUserWorkItem(&ReadStep, op);
    }
    catch (const ro2ded::ManagedException& e)
    {
        // This also catches an exception raised by onDone itself, so a caller can see onDone start
        // and then get onError for the same operation.
        FailInCompletion(op, e);
    }
}

void WriteStep(Ro2DedObject* state)
{
    auto* op = static_cast<FileStore*>(state);
    try
    {
        op->stream->WriteRaw(op->buffer->Data(), op->buffer->get_Length());
        op->transferred = op->buffer->get_Length();
        // Closing flushes what the stream still buffers. It has to come before the swap, or the
        // target could be replaced by an incomplete file; a failure while closing lands in the
        // catch with the old target untouched.
        Close(op);
        const std::string part = U(op->partPath);
        // Cleared before the swap so that a later exception, such as one from onDone, does not
        // make DropPart unlink a path this operation has finished with.
        op->partPath = nullptr;
        ReplaceWithPart(part, U(op->path));
        MarkNoBackup(op->path);
        if (op->onDone != nullptr)
            op->onDone->Invoke(op);
    }
    catch (const ro2ded::ManagedException& e)
    {
        FailInCompletion(op, e);
    }
}
} // namespace file_store

void FileErrorCallback::DefineClass(ro2ded::ClassBuilder<FileErrorCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "FileErrorCallback");
}

void FileDoneCallback::DefineClass(ro2ded::ClassBuilder<FileDoneCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "FileDoneCallback");
}

// In the editor the last path component is cut off: "/work/game/Assets/" loses its trailing slash,
// then "/Assets", and gives "/work/game". "/Assets" gives "/", and a name without a slash gives an
// empty string. Just forward slashes are recognised as separators.
System::String* StoragePaths::RootFolder()
{
    System::String* data = DazazEngine::Application::get_dataPath();
    if (DeviceServices::CurrentPlatform() != file_store::kWindowsEditor)
        return data;
    // The editor's data folder sits inside the project; its parent is the root.
    std::string path = file_store::U(data);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return file_store::S("");
    return file_store::S(slash == 0 ? "/" : path.substr(0, slash));
}

// The Windows player keeps its writable data beneath its own data folder, so "C:/Game/Data"
// becomes "C:/Game/Data/LocalData". The Windows editor does not take this branch and uses the
// engine's persistent path.
System::String* StoragePaths::PersistentRoot()
{
    if (DeviceServices::CurrentPlatform() == file_store::kWindowsPlayer)
        return file_store::S(file_store::U(DazazEngine::Application::get_dataPath()) +
                             file_store::kWindowsPersistentSubPath);
    return DazazEngine::Application::get_persistentDataPath();
}

System::String* StoragePaths::PackageFolder()
{
    if (DeviceServices::CurrentPlatform() == file_store::kAndroid)
    {
        // The platform layer supplies no external-storage root in this build.
        static const std::string androidPackageFolder = std::string() + "/" + file_store::kPackageFolder;
        return file_store::S(androidPackageFolder);
    }
    return file_store::Join(PersistentRoot(), file_store::kPackageFolder);
}

System::String* StoragePaths::StagingFolder()
{
    return file_store::Join(PersistentRoot(), file_store::kStagingFolder);
}

System::String* StoragePaths::DownloadFolder()
{
    return file_store::Join(PersistentRoot(), file_store::kBundleFolder);
}

// Built on the streaming-assets path as it stands, so on Android the result is a URL and not a
// path that plain file calls can open.
System::String* StoragePaths::InPackageBundleFolder()
{
    return file_store::Join(DazazEngine::Application::get_streamingAssetsPath(), file_store::kBundleFolder);
}

System::String* StoragePaths::StreamingUrl()
{
    System::String* streaming = DazazEngine::Application::get_streamingAssetsPath();
    // On Android the streaming-assets path is already a URL.
    if (DeviceServices::CurrentPlatform() == file_store::kAndroid)
        return streaming;
    return FileUrl(streaming);
}

System::String* StoragePaths::InPackageRawFolderUrl()
{
    return file_store::Join(StreamingUrl(), file_store::kRawFolder);
}

System::String* StoragePaths::FileUrl(System::String* path)
{
    const int32_t platform = DeviceServices::CurrentPlatform();
    if (platform == file_store::kWindowsEditor || platform == file_store::kWindowsPlayer)
        return file_store::S(file_store::kWindowsFileScheme + file_store::U(path));
    return FileStore::FileUrl(path);
}

void StoragePaths::DefineClass(ro2ded::ClassBuilder<StoragePaths>& c)
{
    c.Name("Assembly-CSharp.dll", "", "StoragePaths")
        .Method("RootFolder", &StoragePaths::RootFolder)
        .Method("PersistentRoot", &StoragePaths::PersistentRoot)
        .Method("PackageFolder", &StoragePaths::PackageFolder)
        .Method("StagingFolder", &StoragePaths::StagingFolder)
        .Method("DownloadFolder", &StoragePaths::DownloadFolder)
        .Method("InPackageBundleFolder", &StoragePaths::InPackageBundleFolder)
        .Method("InPackageRawFolderUrl", &StoragePaths::InPackageRawFolderUrl)
        .Method("StreamingUrl", &StoragePaths::StreamingUrl)
        .Method("FileUrl", &StoragePaths::FileUrl);
}

bool FileStore::FileExists(System::String* path)
{
    return System::IO::File::Exists(path);
}

void FileStore::EnsureFolder(System::String* path)
{
    if (!System::IO::Directory::Exists(path))
        System::IO::Directory::CreateDirectory(path);
}

// False means the folder was not there. A failed delete raises instead, as happens for a folder
// with contents when recursive is false.
bool FileStore::DeleteFolder(System::String* path, bool recursive)
{
    if (!System::IO::Directory::Exists(path))
        return false;
    System::IO::Directory::Delete(path, recursive);
    return true;
}

void FileStore::DeleteFile(System::String* path)
{
    if (System::IO::File::Exists(path))
        System::IO::File::Delete(path);
}

System::String* FileStore::FileUrl(System::String* path)
{
    return file_store::S(file_store::kFileScheme + file_store::U(path));
}

// Null means the read failed; an empty file gives an array of length 0, so callers have to tell
// the two apart by the pointer and not by the length.
System::ArrayOf<uint8_t>* FileStore::ReadBytes(System::String* path)
{
    try
    {
        return System::IO::File::ReadAllBytes(path);
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogError(e.GetException()->get_Message());
        return nullptr;
    }
}

System::String* FileStore::ReadText(System::String* path)
{
    try
    {
        return System::IO::File::ReadAllText(path);
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogError(e.GetException()->get_Message());
        return nullptr;
    }
}

ByteArrayHolder* FileStore::ReadFileHolder(System::String* path)
{
    System::ArrayOf<uint8_t>* bytes = ReadBytes(path);
    // An empty file still gets a holder; a null result means ReadBytes failed and has already
    // logged why.
    return bytes != nullptr ? ro2ded::New<ByteArrayHolder>(bytes) : nullptr;
}

// The synchronous save helpers all end here, so a change to the folder creation, the swap or the
// backup flag affects every one of them. Failures are raised to the caller and not logged.
void FileStore::WriteBytes(System::String* path, System::ArrayOf<uint8_t>* bytes)
{
    // Bad arguments skip the part-file route, so the exception comes from the file call itself and
    // no folder is created first.
    if (System::String::IsNullOrEmpty(path) || bytes == nullptr)
        return System::IO::File::WriteAllBytes(path, bytes); // raises
    System::String* folder = System::IO::Path::GetDirectoryName(path);
    // A bare file name has no folder part, and there is nothing to create for it.
    if (!System::String::IsNullOrEmpty(folder))
        EnsureFolder(folder);
    // A write that fails or is cut off half-way must not cost the old file
    // (cached bundles, version records): the bytes go to a file of their own
    // beside it, which replaces it only once whole.
    const std::string target = path->ToUtf8();
    const std::string temporary = file_store::PartPath(target);
    try
    {
        System::IO::File::WriteAllBytes(file_store::S(temporary), bytes);
    }
    catch (...)
    {
        // Catches everything, not just managed exceptions, because the part file has to go
        // whatever stopped the write. The exception is then passed on unchanged.
        unlink(temporary.c_str());
        throw;
    }
    file_store::ReplaceWithPart(temporary, target);
    file_store::MarkNoBackup(path);
}

void FileStore::WriteText(System::String* path, System::String* text)
{
    WriteBytes(path, System::Text::Utf8::GetBytes(text));
}

System::String* FileStore::ReadTextCompressed(System::String* path, bool compressed)
{
    return ReadTextCompressed(path, compressed, FileCompression::kMaxInflatedBytes);
}

// The limit caps how far compressed input may expand and is ignored for plain input. A
// decompression that returns null gives null here without an extra log entry.
System::String* FileStore::ReadTextCompressed(System::String* path, bool compressed, size_t inflateLimit)
{
    try
    {
        System::ArrayOf<uint8_t>* bytes = System::IO::File::ReadAllBytes(path);
        if (compressed)
            bytes = FileCompression::Decompress(bytes, inflateLimit);
        return bytes == nullptr ? nullptr : System::Text::Utf8::DecodeStrict(bytes->Data(), bytes->get_Length());
    }
    catch (const ro2ded::ManagedException& e)
    {
        // The engine log, not the game log.
        LogMessage(e.what(), 0, "", 0, kLogModeScriptingError, 0);
        return nullptr;
    }
}

// Text comes first and path second, the reverse of WriteText. Both are strings, so the compiler
// will not notice them being swapped.
void FileStore::WriteTextCompressed(System::String* text, System::String* path, bool compress)
{
    if (!compress)
        return WriteText(path, text);
    WriteBytes(path, FileCompression::Compress(System::Text::Utf8::GetBytes(text)));
}

void FileStore::SaveJson(System::Object* value, System::String* path, bool compress, bool pretty)
{
    // The value is serialised in full before any file is opened, so an object that cannot be
    // serialised leaves the existing file as it was.
    WriteTextCompressed(JsonObjectMapper::Serialize(value, pretty), path, compress);
}

// Reading, inflating, decoding and mapping all run inside one guard, so a failure at any of these
// steps is logged once to the game log. Inflation is capped by GameJson's limit, whereas
// ReadJsonOf goes through ReadTextCompressed and gets FileCompression's.
System::Object* FileStore::LoadJsonFileOf(System::String* path, bool compressed, RuntimeClass* type)
{
    return file_store::GuardedJsonRead(
        [&]
        {
            System::String* text = compressed ? file_store::DecodeUtf8(FileCompression::Decompress(
                                                    System::IO::File::ReadAllBytes(path), GameJson::kMaxInflatedBytes))
                                              : System::IO::File::ReadAllText(path);
            return file_store::Deserialize(text, type);
        });
}

System::Object* FileStore::LoadJsonBytesOf(System::ArrayOf<uint8_t>* bytes, bool compressed, RuntimeClass* type)
{
    return file_store::GuardedJsonRead(
        [&]
        {
            System::ArrayOf<uint8_t>* plain =
                compressed ? FileCompression::Decompress(bytes, GameJson::kMaxInflatedBytes) : bytes;
            return file_store::Deserialize(file_store::DecodeUtf8(plain), type);
        });
}

System::Object* FileStore::ReadJsonOf(System::String* path, bool compressed, RuntimeClass* type)
{
    // The read logs its own failures; only the mapping is guarded here.
    System::String* text = ReadTextCompressed(path, compressed);
    // After a failed read the text is null, which Deserialize maps to null without raising, so the
    // failure is not logged a second time.
    return file_store::GuardedJsonRead([&] { return file_store::Deserialize(text, type); });
}

System::Object* FileStore::LoadJsonFile(System::String* path, bool compressed, System::Type* type)
{
    // The type is checked and resolved before LoadJsonFileOf sets up its guard, so an exception
    // about the type reaches the caller instead of becoming a logged null. LoadJsonBytes and
    // ReadJson do the same.
    return LoadJsonFileOf(path, compressed, System::Type::GetClass(ro2ded::NullCheck(type)));
}

System::Object* FileStore::LoadJsonBytes(System::ArrayOf<uint8_t>* bytes, bool compressed, System::Type* type)
{
    return LoadJsonBytesOf(bytes, compressed, System::Type::GetClass(ro2ded::NullCheck(type)));
}

System::Object* FileStore::ReadJson(System::String* path, bool compressed, System::Type* type)
{
    return ReadJsonOf(path, compressed, System::Type::GetClass(ro2ded::NullCheck(type)));
}

// A null holder raises here, but a holder whose bytes are null goes on to WriteBytes and raises
// there. WriteAsync is more lenient: it returns null for the first and writes an empty file for
// the second.
void FileStore::SaveHolder(System::String* path, ByteArrayHolder* holder)
{
    if (holder == nullptr)
        ro2ded::RaiseArgumentNullException("holder");
    WriteBytes(path, holder->bytes);
}

void FileStore::SaveTextAsset(System::String* path, DazazEngine::TextAsset* asset)
{
    if (asset == nullptr)
        ro2ded::RaiseArgumentNullException("asset");
    WriteBytes(path, asset->get_bytes());
}

void FileStore::SaveWWW(System::String* path, DazazEngine::WWW* www)
{
    if (www == nullptr)
        ro2ded::RaiseArgumentNullException("www");
    WriteBytes(path, www->get_bytes());
}

void FileStore::SaveTexture(System::String* path, DazazEngine::Texture2D* texture, bool png, int32_t quality)
{
    // Returns without an error or a log entry, so the caller is not told that nothing was written.
    // The quality value matters for JPG alone.
    if (path == nullptr || path->get_Length() == 0 || !DazazEngine::Object::ObjectToBool(texture))
        return;
    WriteBytes(path, png ? texture->EncodeToPNG() : texture->EncodeToJPGQuality(quality));
}

ByteArrayHolder* FileStore::ReadResource(System::String* resourcePath)
{
    auto* asset = DazazEngine::Resources::Load<DazazEngine::TextAsset>(resourcePath);
    // A resource that is not found gives null without logging anything.
    if (!DazazEngine::Object::ObjectToBool(asset))
        return nullptr;
    return ro2ded::New<ByteArrayHolder>(asset->get_bytes());
}

System::String* FileStore::GetClipboard()
{
    return DazazEngine::GUIUtility::get_systemCopyBuffer();
}

void FileStore::SetClipboard(System::String* text)
{
    DazazEngine::GUIUtility::set_systemCopyBuffer(text);
}

// Used for failures while an operation is being started, so onError runs on the thread that called
// ReadAsync or WriteAsync, before that call returns. Failures in the pool steps go through
// FailInCompletion.
void FileStore::Fail(System::String* message, bool log)
{
    if (log)
        GameLog::LogError(message);
    if (onError != nullptr)
        onError->Invoke(path, message);
}

// A missing file gives null, while a failure to open or size the file gives back the operation
// object after onError has been called. A non-null result therefore does not mean that the read is
// under way. On success onDone runs on a pool thread and may even have run by the time this
// returns.
FileStore* FileStore::ReadAsync(System::String* path, FileDoneCallback* onDone, FileErrorCallback* onError)
{
    if (!System::IO::File::Exists(path))
    {
        System::String* message = file_store::S(file_store::kMissingLeadIn + file_store::U(path));
        // With a handler, the missing file is reported to it and not logged; the log entry is the
        // fallback when nobody is listening.
        if (onError != nullptr)
            onError->Invoke(path, message);
        else
            GameLog::LogError(message);
        return nullptr;
    }
    auto* op = ro2ded::New<FileStore>();
    op->path = path;
    op->onDone = onDone;
    op->onError = onError;
    try
    {
        op->stream =
            ro2ded::New<System::IO::FileStream>(path, System::IO::FileMode::Open, System::IO::FileAccess::Read);
        int64_t length = op->stream->get_Length();
        // Checked while the length is still 64 bits wide. The limit lies just below the int32_t
        // maximum of 0x7FFFFFFF, so the cast that follows cannot wrap to a negative array size.
        if (length > 0x7FFFFFC7)
            System::IO::RaiseIOException("The file is too long to read whole.");
        op->buffer = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(length));
        op->transferred = 0;
        // Queued last: from here a pool thread may be using the operation, so stream, buffer and
        // transferred must already be set.
        System::Threading::ThreadPool::QueueUserWorkItem(&file_store::ReadStep, op);
    }
    catch (const ro2ded::ManagedException& e)
    {
        file_store::Close(op);
        op->Fail(file_store::S(file_store::kFailureLeadIn + file_store::U(e.GetException()->get_Message())), true);
    }
    return op;
}

// A null holder gives null and neither callback is called. Otherwise the operation is returned
// even when starting it failed, in which case onError has already run.
FileStore* FileStore::WriteAsync(System::String* path, ByteArrayHolder* holder, FileDoneCallback* onDone,
                                 FileErrorCallback* onError)
{
    if (holder == nullptr)
        return nullptr;
    auto* op = ro2ded::New<FileStore>();
    op->path = path;
    op->onDone = onDone;
    op->onError = onError;
    // The array is shared with the holder and not copied, so the caller must not change its
    // contents until the operation has completed.
    op->buffer = holder->bytes != nullptr ? holder->bytes : System::ArrayOf<uint8_t>::New(0);
    try
    {
        System::String* folder = System::IO::Path::GetDirectoryName(path);
        if (!System::String::IsNullOrEmpty(folder))
            EnsureFolder(folder);
        // The target is replaced only once the bytes are all written (a
        // missing path raises as it did).
        if (!System::String::IsNullOrEmpty(path))
            op->partPath = file_store::S(file_store::PartPath(file_store::U(path)));
        op->stream =
            ro2ded::New<System::IO::FileStream>(op->partPath != nullptr ? op->partPath : path,
                                                System::IO::FileMode::Create, System::IO::FileAccess::ReadWrite);
        System::Threading::ThreadPool::QueueUserWorkItem(&file_store::WriteStep, op);
    }
    catch (const ro2ded::ManagedException& e)
    {
        // Closes and removes the part file before onError hears of the failure.
        file_store::DropPart(op);
        op->Fail(file_store::S(file_store::kFailureLeadIn + file_store::U(e.GetException()->get_Message())), true);
    }
    return op;
}

// Nothing is opened here; the read starts with the routine's first step, so a routine that is
// never run reads nothing and calls neither callback.
System::Object* FileStore::ReadCoroutine(System::String* path, FileDoneCallback* onDone, FileErrorCallback* onError)
{
    auto* routine = ro2ded::New<FileStoreReadRoutine>();
    routine->path = path;
    routine->onDone = onDone;
    routine->onError = onError;
    return routine;
}

// Returns true while the read is pending and false once it has ended, well or badly. The first
// call starts the read and then falls through to the check, so a missing file, whose error
// callback runs inside ReadAsync, ends the routine on that same call.
bool FileStoreReadRoutine::MoveNextImpl()
{
    if (!started)
    {
        started = true;
        FileStoreReadRoutine* self = this;
        FileStore::ReadAsync(path,
                             FileDoneCallback::FromLambda(
                                 [self](FileStore* op)
                                 {
                                     if (self->onDone != nullptr)
                                         self->onDone->Invoke(op);
                                     // Set after the caller's callback has returned, so the
                                     // coroutine does not resume before the callback's work is
                                     // finished. If the callback raises a managed exception this
                                     // line is skipped, but ReadStep then calls the error
                                     // callback, which sets the flag instead.
                                     __atomic_store_n(&self->done, true, __ATOMIC_RELEASE);
                                 }),
                             FileErrorCallback::FromLambda(
                                 [self](System::String* failedPath, System::String* message)
                                 {
                                     if (self->onError != nullptr)
                                         self->onError->Invoke(failedPath, message);
                                     __atomic_store_n(&self->done, true, __ATOMIC_RELEASE);
                                 }));
    }
    // Pairs with the release stores made on the pool thread: once the flag reads true here, what
    // the callbacks wrote before it is visible too.
    return !__atomic_load_n(&done, __ATOMIC_ACQUIRE);
}

void FileStoreReadRoutine::DefineClass(ro2ded::ClassBuilder<FileStoreReadRoutine>& c)
{
    DefineEnumeratorClass(c, "FileStoreReadRoutine");
}

// With 25 of 100 bytes moved this gives 0.25. A write goes from 0 to 1 in one jump, since
// WriteStep updates the count after writing the whole buffer. An empty file stays at 0 even when
// finished, so completion has to be taken from the callbacks and not from this value.
float FileStore::get_Progress()
{
    if (buffer == nullptr || buffer->get_Length() == 0)
        return 0.0f;
    return static_cast<float>(transferred) / static_cast<float>(buffer->get_Length());
}

// The holder is made on first use and kept, so repeated calls return the same object, wrapping the
// operation's own buffer. During a read, the part of that buffer beyond transferred is not filled
// yet.
ByteArrayHolder* FileStore::get_Bytes()
{
    if (bufferView == nullptr)
        bufferView = ro2ded::New<ByteArrayHolder>(buffer);
    return bufferView;
}

// The relative name alone is checked; the folder is used as given. A refused name is logged and
// gives null, which callers must handle before passing the result on as a path.
System::String* FileStore::SafeJoin(System::String* folder, System::String* relative)
{
    std::string name = file_store::U(relative);
    if (!FileCompression::IsSafeEntryPath(name.c_str()))
    {
        GameLog::LogError(file_store::S("Refused a path that leaves its folder: \"" + name + "\""));
        return nullptr;
    }
    return file_store::S(file_store::U(folder) + "/" + name);
}

void FileStore::DefineClass(ro2ded::ClassBuilder<FileStore>& c)
{
    // The casts pick one overload by its exact signature, as a bare member name would be ambiguous
    // to the compiler. For ReadTextCompressed the two-argument form is registered; the one with an
    // inflate limit is not.
    c.Name("Assembly-CSharp.dll", "", "FileStore")
        .Method("FileExists", &FileStore::FileExists)
        .Method("EnsureFolder", &FileStore::EnsureFolder)
        .Method("DeleteFolder", &FileStore::DeleteFolder)
        .Method("DeleteFile", &FileStore::DeleteFile)
        .Method("FileUrl", &FileStore::FileUrl)
        .Method("ReadBytes", &FileStore::ReadBytes)
        .Method("ReadText", &FileStore::ReadText)
        .Method("ReadFileHolder", &FileStore::ReadFileHolder)
        .Method("WriteBytes", &FileStore::WriteBytes)
        .Method("WriteText", &FileStore::WriteText)
        .Method("ReadTextCompressed",
                static_cast<System::String* (*)(System::String*, bool)>(&FileStore::ReadTextCompressed))
        .Method("WriteTextCompressed", &FileStore::WriteTextCompressed)
        .Method("SaveJson", &FileStore::SaveJson)
        .Method("LoadJsonFile",
                static_cast<System::Object* (*)(System::String*, bool, System::Type*)>(&FileStore::LoadJsonFile))
        .Method("LoadJsonBytes", static_cast<System::Object* (*)(System::ArrayOf<uint8_t>*, bool, System::Type*)>(
                                     &FileStore::LoadJsonBytes))
        .Method("ReadJson",
                static_cast<System::Object* (*)(System::String*, bool, System::Type*)>(&FileStore::ReadJson))
        .Method("SaveHolder", &FileStore::SaveHolder)
        .Method("SaveTextAsset", &FileStore::SaveTextAsset)
        .Method("SaveWWW", &FileStore::SaveWWW)
        .Method("SaveTexture", &FileStore::SaveTexture)
        .Method("ReadResource", &FileStore::ReadResource)
        .Method("GetClipboard", &FileStore::GetClipboard)
        .Method("SetClipboard", &FileStore::SetClipboard)
        .Method("ReadAsync", &FileStore::ReadAsync)
        .Method("WriteAsync", &FileStore::WriteAsync)
        .Method("get_Path", &FileStore::get_Path)
        .Method("get_Data", &FileStore::get_Data)
        .Method("get_Progress", &FileStore::get_Progress)
        .Method("get_Bytes", &FileStore::get_Bytes);
}

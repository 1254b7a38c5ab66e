/*
 * Turns an archive from a file, from memory, from fed data or from a cache folder into a
 * registered AssetBundle. The first phase, on a worker or the calling thread, leaves an
 * ArchiveStorageReader in m_ArchiveReader, converting the archive to a __data file first where its
 * blocks are compressed as a stream. The second, IntegrateMainThread, mounts that reader, loads
 * its serialized files and creates the bundle object, which then takes over the reader and the
 * folder. The first failure code stored in m_Result stops the later steps, and counted references
 * keep the operation alive between the phases.
 */
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/AssetBundleFileSystem.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/files/LocalFileSystemiPhone.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/TypeRecord.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/files/MemoryFileSystemMount.h"

namespace asset_bundle_load
{
const UInt32 kCrcBufferSize = 32768;
const UInt32 kConversionChunkSize = 131072;
const UInt32 kSerializedFileNodeFlag = 4;
const int kExternalStreamOpenFlags = 0x100;
const SInt32 kAssetBundleTypeID = 142;

// A background job's step: unless cancelled, runs the step, then hands the
// operation to the preload queue and gives up the job's reference.
template <class Operation, bool (Operation::*Step)()> void StepThenQueue(void* self)
{
    Operation* operation = static_cast<Operation*>(self);
    // Whatever the step returns, the operation is queued: the main thread has to see failures too,
    // and finds them in the stored result. The release comes last because it may drop the final
    // reference.
    if (operation->GetResult() != kAssetBundleLoadCancelled)
        (operation->*Step)();
    GetPreloadManager().AddToQueue(operation);
    operation->Release();
}

// A background step, or, without the background queue (before start-up or
// after shut-down), the same step on the calling thread.
void ScheduleStep(JobFunc step, void* operation)
{
    // Without a queue the step has already run, and given up its reference, when this returns;
    // callers must not touch the operation afterwards unless they hold a reference of their own.
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ScheduleJob(step, operation);
    else
        step(operation);
}

core::string CrcMismatchText(UInt32 expected, UInt32 computed, const core::string& name)
{
    return FormatString("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'", expected,
                        computed, name.c_str());
}
} // namespace asset_bundle_load

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(const core::string& name)
    : m_BundlePathIsCacheFolder(false), m_ArchiveReader(nullptr), m_ResultBundle(kInstanceIDNone), m_Crc(0),
      m_CompressedSize(0), m_Result(0), m_Name(name), m_CompatibilityChecks(true)
{
    // The worker's (or synchronous caller's) reference.
    Retain();
}

// Cleans up what CreateBundleObject did not hand to a bundle. The reader goes first, since its
// archive may lie in the folder released after it.
AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    if (m_ArchiveReader != nullptr)
        ArchiveStorageReader::Release(m_ArchiveReader);
    if (!m_BundlePath.empty())
        ReleaseAssetBundleCopy(m_BundlePath, m_BundlePathIsCacheFolder);
}

// Gives the default text for a result code; the name fills the format's one %s. Code 0 has no
// text, and a code outside 0 to 9 gets the internal error message.
core::string AssetBundleLoadFromAsyncOperation::FormatResultMessage(int code, const core::string& name)
{
    const char* format = nullptr;
    switch (code)
    {
    case 0:
        return core::string();
    case 1:
        format = "Cancelled loading AssetBundle '%s'.";
        break;
    case 2:
        format = "AssetBundle '%s' has invalid crc!";
        break;
    case 3:
        format = "Failed to initialize cache for the AssetBundle '%s'.";
        break;
    case 4:
        format = "The '%s' file is not a valid AssetBundle.";
        break;
    case 5:
        format = "The AssetBundle '%s' can't be loaded because it doesn't have serialized data.";
        break;
    case 6:
        format =
            "The AssetBundle '%s' can't be loaded because it was not built with the right version or build target.";
        break;
    case 7:
        format = "The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is already "
                 "loaded.";
        break;
    case 8:
        format = "Failed to read data for the AssetBundle '%s'.";
        break;
    case 9:
        format = "Failed to decompress data for the AssetBundle '%s'.";
        break;
    default:
        format = "The AssetBundle '%s' can't be loaded because of internal error.";
        break;
    }
    return FormatString(format, name.c_str());
}

// The first failure wins. The exchange succeeds only while m_Result is 0, so once 2 is stored a
// later SetResult(8) leaves both code and text alone. Callers rely on this: FinishData can set a
// general decompression failure after FinishConversion without hiding a more exact one. A null
// text selects the default message.
void AssetBundleLoadFromAsyncOperation::SetResult(int code, const core::string* text)
{
    int expected = 0;
    if (code == 0 || !m_Result.compare_exchange_strong(expected, code))
        return;
    ScopedMutexLock lock(m_Mutex);
    m_ResultMessage = text != nullptr ? *text : FormatResultMessage(code, m_Name);
}

core::string AssetBundleLoadFromAsyncOperation::GetResultMessage()
{
    ScopedMutexLock lock(m_Mutex);
    return m_ResultMessage;
}

void AssetBundleLoadFromAsyncOperation::ReportError()
{
    const int code = m_Result.load();
    if (code != 0 && code != 1)
        ErrorString(GetResultMessage().c_str());
}

void AssetBundleLoadFromAsyncOperation::IntegrateMainThread()
{
    if (!MountAndLoad())
        ReportError();
}

// For synchronous loads: runs the main-thread phase at once and gives back the reference taken in
// the constructor.
void AssetBundleLoadFromAsyncOperation::Complete()
{
    IntegrateMainThread();
    Release();
}

// Opens the archive and checks it against m_Crc. Returns 0 with m_ArchiveReader set and its file
// closed, 1 when the archive has to be converted first, because its directory is not read or it
// has streamed compressed blocks, and -1 on failure. In the last two cases m_ArchiveReader is
// null, which lets FeedData start afterwards.
int AssetBundleLoadFromAsyncOperation::OpenArchive(const core::string& path, UInt64 offset)
{
    if (m_ArchiveReader != nullptr)
        ArchiveStorageReader::Release(m_ArchiveReader);
    m_ArchiveReader = NewWithLabel<ArchiveStorageReader>(kMemFile);
    // Out of memory (the allocator reported it): the archive is not opened.
    if (m_ArchiveReader == nullptr)
        return -1;
    if (m_ArchiveReader->Initialize(path.c_str(), offset) != 0)
    {
        ArchiveStorageReader::Release(m_ArchiveReader);
        m_ArchiveReader = nullptr;
        return -1;
    }
    // Checked before the CRC, so an archive bound for conversion is not read through here;
    // FinishConversion compares its CRC.
    if (!m_ArchiveReader->IsDirectoryRead() || m_ArchiveReader->HasStreamedCompressedBlocks())
    {
        ArchiveStorageReader::Release(m_ArchiveReader);
        m_ArchiveReader = nullptr;
        return 1;
    }
    if (!VerifyCrc())
    {
        ArchiveStorageReader::Release(m_ArchiveReader);
        m_ArchiveReader = nullptr;
        return -1;
    }
    m_CompressedSize = 0;
    for (const ArchiveBlock& block : m_ArchiveReader->GetBlockInfo().blocks)
        m_CompressedSize += block.compressedSize;
    m_ArchiveReader->CloseFile();
    return 0;
}

bool AssetBundleLoadFromAsyncOperation::VerifyCrc()
{
    if (m_ArchiveReader == nullptr)
        return false;
    // An expected CRC of 0 means that none was given.
    if (m_Crc == 0)
        return true;
    const UInt64 total = m_ArchiveReader->GetUncompressedSize();
    dynamic_array<UInt8> buffer(kMemTempAlloc);
    buffer.resize_uninitialized(asset_bundle_load::kCrcBufferSize);
    // Covers the uncompressed data in pieces of at most 32768 bytes; 70000 bytes take three reads
    // if none is short: 32768, 32768 and 4464.
    UInt32 crc = CRC32Begin();
    for (UInt64 position = 0; position < total;)
    {
        const UInt64 wanted = std::min<UInt64>(total - position, buffer.size());
        UInt64 read = 0;
        // A failed or empty read ends the loop, which would otherwise not advance; the CRC of the
        // bytes so far is then compared like a full one.
        if (!m_ArchiveReader->Read(position, wanted, buffer.data(), read) || read == 0)
            break;
        crc = CRC32Update(crc, buffer.data(), static_cast<size_t>(read));
        position += read;
    }
    crc = CRC32End(crc);
    if (crc == m_Crc)
        return true;
    const core::string text = asset_bundle_load::CrcMismatchText(m_Crc, crc, m_Name);
    SetResult(kAssetBundleLoadCrcMismatch, &text);
    return false;
}

void AssetBundleLoadFromAsyncOperation::UnloadFiles(const dynamic_array<core::string>& files)
{
    PathNamePersistentManager& persistent = GetPersistentManager();
    for (const core::string& file : files)
        persistent.UnloadStream(file, true);
}

// Main-thread phase. The serialized files are named under the mount path, checked for names
// already loaded, mounted, loaded and checked for types before CreateBundleObject runs. A failure
// after mounting undoes both the loading and the mount; the reader then stays in m_ArchiveReader
// for the destructor.
bool AssetBundleLoadFromAsyncOperation::MountAndLoad()
{
    if (m_Result.load() != 0)
    {
        if (m_ArchiveReader != nullptr)
            ArchiveStorageReader::Release(m_ArchiveReader);
        m_ArchiveReader = nullptr;
        return false;
    }
    if (m_ArchiveReader == nullptr)
        return false;
    const dynamic_array<ArchiveNode>& nodes = m_ArchiveReader->GetNodes();
    if (nodes.empty())
    {
        SetResult(kAssetBundleLoadNoSerializedData);
        return false;
    }
    const core::string firstNode(nodes[0].path.c_str());
    // The first node names the mount, and GetArchiveMountPath gets the same name, so the file
    // paths built below resolve to this archive.
    m_ArchiveReader->SetMountName(GetArchivePrefix(firstNode));
    const core::string mountPath = GetArchiveMountPath(firstNode);
    dynamic_array<core::string> files(kMemTempAlloc);
    for (const ArchiveNode& node : nodes)
    {
        // Nodes without the flag, such as "CAB-a.resS" in the writer tests, are mounted with the
        // archive but not loaded as serialized files.
        if ((node.flags & asset_bundle_load::kSerializedFileNodeFlag) != 0)
            files.push_back(AppendPathName(mountPath, core::string(node.path.c_str())));
    }
    if (files.empty())
    {
        SetResult(kAssetBundleLoadNoSerializedData);
        return false;
    }
    PathNamePersistentManager& persistent = GetPersistentManager();
    // The lock is held from this check until the files are loaded, so that another thread cannot
    // load one of the same files in between. Each way out below has to unlock it.
    persistent.Lock();
    for (const core::string& file : files)
    {
        if (persistent.IsStreamLoaded(file))
        {
            persistent.Unlock();
            SetResult(kAssetBundleLoadAlreadyLoaded);
            return false;
        }
    }
    // Must precede LoadExternalStream, which opens paths inside the archive.
    GetAssetBundleFileSystem().MountArchive(m_ArchiveReader);
    core::string failure;
    bool failed = false;
    for (const core::string& file : files)
    {
        if (!persistent.LoadExternalStream(file, file, asset_bundle_load::kExternalStreamOpenFlags, 0, -1))
        {
            failed = true;
            break;
        }
    }
    if (!failed && m_CompatibilityChecks)
    {
        for (const core::string& file : files)
        {
            if (!CheckTypeCompatibility(file, failure))
            {
                failed = true;
                break;
            }
        }
    }
    if (failed)
    {
        persistent.Unlock();
        SetResult(kAssetBundleLoadIncompatible, failure.empty() ? nullptr : &failure);
        // The files are unloaded before the archive under them is unmounted. The list also names
        // files that the loop above did not reach.
        UnloadFiles(files);
        GetAssetBundleFileSystem().UnmountArchive(m_ArchiveReader);
        return false;
    }
    persistent.Unlock();
    return CreateBundleObject(files);
}

// Compares the type hashes stored in the file with those of the running build, and stops at the
// first difference. Scripts are looked up by their script ID, other classes by their type. Files
// that are not found, carry type trees or list no types pass unchecked.
bool AssetBundleLoadFromAsyncOperation::CheckTypeCompatibility(const core::string& file, core::string& error)
{
    // Files with type trees are read through their trees.
    SerializedFile* serialized = GetPersistentManager().GetSerializedFile(file);
    if (serialized == nullptr || serialized->GetEnableTypeTree() || serialized->GetTypes().empty())
        return true;
    const BuildSettings* settings = GetBuildSettingsPointer();
    for (const SerializedTypeEntry& entry : serialized->GetTypes())
    {
        const bool isScript = entry.GetClassID() == kMonoBehaviourClassID;
        Hash128 expected;
        if (settings != nullptr)
        {
            if (isScript)
            {
                Hash128 key;
                memcpy(key.GetBytes(), &entry.scriptID, 16);
                expected = settings->GetScriptHash(key);
            }
            else
                expected = settings->GetRuntimeClassHash(entry.type);
        }
        if (memcmp(expected.GetBytes(), &entry.oldTypeHash, 16) == 0)
            continue;
        error = FormatString(isScript ? "The AssetBundle '%s' could not be loaded because it references scripts that "
                                        "are not compatible with the currently loaded ones. Rebuild the AssetBundle "
                                        "to fix this error."
                                      : "The AssetBundle '%s' could not be loaded because it contains run-time classes "
                                        "of incompatible version. Rebuild the AssetBundle to fix this error.",
                             m_Name.c_str());
        return false;
    }
    return true;
}

bool AssetBundleLoadFromAsyncOperation::CreateBundleObject(const dynamic_array<core::string>& files)
{
    PathNamePersistentManager& persistent = GetPersistentManager();
    AssetBundle* bundle = nullptr;
    // The bundle object is looked for under local identifier 1, then 2. The first hit by type ends
    // the search even if the object cannot be dereferenced, in which case a new one is made.
    for (SInt64 local : {SInt64(1), SInt64(2)})
    {
        const TypeRecord* type = persistent.GetTypeFromPathAndLocalIdentifier(files[0], local);
        if (type == nullptr || type->persistentTypeID != asset_bundle_load::kAssetBundleTypeID)
            continue;
        Object* object = PPtr<Object>::Dereference(persistent.GetInstanceIDFromPathAndLocalIdentifier(files[0], local));
        if (object != nullptr && object->Is<AssetBundle>())
            bundle = static_cast<AssetBundle*>(object);
        break;
    }
    if (bundle == nullptr)
    {
        bundle = static_cast<AssetBundle*>(
            Object::CreateByType(AssetBundle::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        bundle->Reset();
        bundle->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(4));
        // Marks the substitute as having no compatibility value, so the check below refuses it
        // unless compatibility checks are turned off.
        bundle->m_RuntimeCompatibility = 0;
    }
    // Ownership passes to the bundle before the compatibility check, so that unloading a refused
    // bundle finds the reader and folder there. Clearing both members keeps the destructor from
    // releasing them a second time.
    bundle->m_ArchiveReader = m_ArchiveReader;
    m_ArchiveReader = nullptr;
    bundle->m_BundlePath = m_BundlePath;
    bundle->m_BundlePathIsCacheFolder = m_BundlePathIsCacheFolder;
    m_BundlePath.clear();
    if (m_CompatibilityChecks && bundle->m_RuntimeCompatibility == 0)
    {
        const core::string text =
            FormatString("The AssetBundle '%s' could not be loaded because it is not compatible with this newer "
                         "version of the Dazaz runtime. Rebuild the AssetBundle to fix this error.",
                         m_Name.c_str());
        SetResult(kAssetBundleLoadIncompatible, &text);
        UnloadAssetBundle(*bundle, true);
        return false;
    }
    GetAssetBundleManager().RegisterBundle(*bundle);
    // Stored last: GetProgress takes a set ID as finished, and TakeBundle uses it to find the
    // bundle.
    m_ResultBundle.store(bundle->GetInstanceID());
    return true;
}

AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation(const core::string& name,
                                                                                 bool threadedConversion)
    : AssetBundleLoadFromAsyncOperation(name), m_Converter(nullptr), m_ConversionProgress(0.0f), m_LockFile(nullptr),
      m_ThreadedConversion(threadedConversion)
{
}

AssetBundleLoadFromStreamAsyncOperation::~AssetBundleLoadFromStreamAsyncOperation()
{
    delete m_Converter;
    if (m_LockFile != nullptr)
    {
        m_LockFile->Close();
        delete m_LockFile;
    }
}

// Conversion counts for nine tenths: halfway through it, with no progress from the base class, the
// result is 0.45. A stored bundle ID gives exactly 1.
float AssetBundleLoadFromStreamAsyncOperation::GetProgress()
{
    if (m_ResultBundle.load() != kInstanceIDNone)
        return 1.0f;
    return m_ConversionProgress.load() * 0.9f + PreloadManagerOperation::GetProgress() * 0.1f;
}

void AssetBundleLoadFromStreamAsyncOperation::SetPriority(int priority)
{
    PreloadManagerOperation::SetPriority(priority);
    if (m_Converter != nullptr)
        m_Converter->SetThreadPriority(priority);
}

UInt64 AssetBundleLoadFromStreamAsyncOperation::GetArchiveSize() const
{
    return m_Converter != nullptr ? m_Converter->GetArchiveSize() : 0;
}

// Takes the next piece of the archive. The first call creates the converter, which calls back
// OnHeaderRead and OnDirectoryRead on this operation; a piece can therefore fail for reasons of
// output or content, and such a callback's code is kept. Refused once a result is stored or an
// archive is open.
bool AssetBundleLoadFromStreamAsyncOperation::FeedData(const void* bytes, UInt64 length)
{
    if (m_Result.load() != 0 || m_ArchiveReader != nullptr)
        return false;
    if (m_Converter == nullptr)
    {
        m_Converter = new ArchiveStorageConverter(this, m_ThreadedConversion);
        m_Converter->SetThreadPriority(GetPriority());
    }
    if (bytes != nullptr && m_Converter->FeedData(bytes, length) < 0)
    {
        SetResult(kAssetBundleLoadDecompressFailed);
        return false;
    }
    m_ConversionProgress.store(m_Converter->GetProgress());
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinishData()
{
    if (m_Result.load() != 0 || m_ArchiveReader != nullptr)
        return false;
    if (FinishConversion())
    {
        m_ConversionProgress.store(1.0f);
        return true;
    }
    SetResult(kAssetBundleLoadDecompressFailed);
    return false;
}

// Chooses a folder in the memory file system, used when there is no cache folder or it could not
// be prepared. Clearing m_CacheFolder turns CommitToCache into a no-op, so the data stays there.
// Once the folder exists, ReleaseAssetBundleCopy gives the file system back.
bool AssetBundleLoadFromStreamAsyncOperation::PrepareMemoryOutput()
{
    m_CacheFolder.clear();
    AcquireMemoryFileSystem();
    const dynamic_array<ArchiveNode>* nodes = m_Converter != nullptr ? m_Converter->GetNodes() : nullptr;
    const core::string base = AppendPathName(core::string("mem:/"), nodes != nullptr && !nodes->empty()
                                                                        ? core::string((*nodes)[0].path.c_str())
                                                                        : core::string("DazazAssetBundle"));
    m_BundlePath = CreateTemporaryCacheDirectory(base, 100);
    m_BundlePathIsCacheFolder = false;
    if (m_BundlePath.empty())
    {
        ReleaseMemoryFileSystem();
        return false;
    }
    return true;
}

// Picks the output folder once the header is known: the cache first, then memory. The lock file is
// created and locked before __data is started, and stays locked until CommitToCache or the
// destructor closes it.
bool AssetBundleLoadFromStreamAsyncOperation::OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader&)
{
    bool prepared = !m_CacheFolder.empty() && PrepareCacheOutput();
    if (!prepared)
        prepared = PrepareMemoryOutput();
    if (!prepared)
    {
        SetResult(kAssetBundleLoadCacheFailed);
        return false;
    }
    SetFileFlags(m_BundlePath, 3, 3);
    m_LockFile = new FileAccessor();
    if (!m_LockFile->Open(AppendPathName(m_BundlePath, core::string("__lock")).c_str(), kFileOpenWrite, 0))
    {
        SetResult(kAssetBundleLoadCacheFailed);
        return false;
    }
    m_LockFile->Lock(kFileLockExclusive);
    const CompressionType compression = AssetBundleCacheCompressionEnabled() ? kCompressionLz4 : kCompressionNone;
    if (!converter.SetOutput(AppendPathName(m_BundlePath, core::string("__data")).c_str(), compression,
                             asset_bundle_load::kConversionChunkSize))
    {
        SetResult(kAssetBundleLoadDecompressFailed);
        return false;
    }
    return true;
}

// Accepts the archive as soon as one node carries the serialized-file flag; without one the
// conversion is stopped with an error.
bool AssetBundleLoadFromStreamAsyncOperation::OnDirectoryRead(ArchiveStorageConverter&, ArchiveStorageReader& reader)
{
    for (const ArchiveNode& node : reader.GetNodes())
    {
        if ((node.flags & asset_bundle_load::kSerializedFileNodeFlag) != 0)
            return true;
    }
    SetResult(kAssetBundleLoadNotABundle);
    return false;
}

// Closes the converter, checks the CRC, moves the folder into the cache if there is one, and opens
// the result. The converter is deleted first because __data is read and moved afterwards.
bool AssetBundleLoadFromStreamAsyncOperation::FinishConversion()
{
    if (m_Converter == nullptr)
        return false;
    UInt32 crc = 0;
    const bool finished = m_Converter->Finish(&crc);
    delete m_Converter;
    m_Converter = nullptr;
    if (!finished || m_BundlePath.empty())
        return false;
    const core::string data = AppendPathName(m_BundlePath, core::string("__data"));
    if (m_Crc != 0)
    {
        // A CRC of 0 from the converter is taken as none computed, so OpenArchive reads the
        // written data and compares. That reader is dropped, as CommitToCache may move the file.
        if (crc == 0)
        {
            if (OpenArchive(data, 0) != 0)
                return false;
            ArchiveStorageReader::Release(m_ArchiveReader);
            m_ArchiveReader = nullptr;
        }
        else if (crc != m_Crc)
        {
            const core::string text = asset_bundle_load::CrcMismatchText(m_Crc, crc, m_Name);
            SetResult(kAssetBundleLoadCrcMismatch, &text);
            return false;
        }
        // The data has been checked, so the final OpenArchive need not read it all again.
        m_Crc = 0;
    }
    if (!CommitToCache())
        return false;
    return OpenArchive(AppendPathName(m_BundlePath, core::string("__data")), 0) == 0;
}

AssetBundleLoadFromFileAsyncOperation::AssetBundleLoadFromFileAsyncOperation(const core::string& path, UInt64 offset)
    : AssetBundleLoadFromStreamAsyncOperation(path, false), m_Path(path), m_Offset(offset)
{
}

// Feeds the file from m_Offset on to the converter, whose output then replaces the file as the
// archive to mount. With 300000 bytes and offset 0 the reads give 131072, 131072 and 37856, and
// the next, empty one leads to FinishData.
bool AssetBundleLoadFromFileAsyncOperation::ConvertFile()
{
    FileAccessor file;
    if (!file.Open(m_Path.c_str(), kFileOpenRead, 0))
        return false;
    const UInt64 size = file.GetSize();
    if (!file.Seek(static_cast<SInt64>(m_Offset), 0))
        return false;
    dynamic_array<UInt8> buffer(kMemTempAlloc);
    buffer.resize_uninitialized(static_cast<size_t>(std::min<UInt64>(size, asset_bundle_load::kConversionChunkSize)));
    // Has to be set before the first FeedData, which passes it to the converter.
    m_ThreadedConversion = false;
    for (;;)
    {
        UInt64 read = 0;
        if (buffer.empty() || !file.Read(buffer.size(), buffer.data(), read) || read == 0)
            return FinishData();
        if (!FeedData(buffer.data(), read))
            return false;
    }
}

void AssetBundleLoadFromFileAsyncOperation::LoadNow()
{
    if (OpenArchive(m_Path, m_Offset) == 1)
        ConvertFile();
    Complete();
}

// The conversion is a job of its own. The reference taken in the constructor travels with it: here
// it is released only when no conversion follows, otherwise StepThenQueue releases it.
void AssetBundleLoadFromFileAsyncOperation::OpenJob(void* self)
{
    AssetBundleLoadFromFileAsyncOperation* operation = static_cast<AssetBundleLoadFromFileAsyncOperation*>(self);
    const int opened = operation->GetResult() == kAssetBundleLoadCancelled
                           ? -1
                           : operation->OpenArchive(operation->m_Path, operation->m_Offset);
    if (opened == 1)
    {
        asset_bundle_load::ScheduleStep(
            &asset_bundle_load::StepThenQueue<AssetBundleLoadFromFileAsyncOperation,
                                              &AssetBundleLoadFromFileAsyncOperation::ConvertFile>,
            operation);
        return;
    }
    GetPreloadManager().AddToQueue(operation);
    operation->Release();
}

void AssetBundleLoadFromFileAsyncOperation::Schedule()
{
    // Opening may hand over to a conversion job; OpenJob queues the operation.
    asset_bundle_load::ScheduleStep(&AssetBundleLoadFromFileAsyncOperation::OpenJob, this);
}

AssetBundleLoadFromMemoryAsyncOperation::AssetBundleLoadFromMemoryAsyncOperation()
    : AssetBundleLoadFromStreamAsyncOperation(core::string("Memory"), true)
{
}

void AssetBundleLoadFromMemoryAsyncOperation::LoadNow(const void* bytes, UInt64 length)
{
    if (FeedData(bytes, length))
        FinishData();
    Complete();
}

// The bytes are fed before this returns; finishing is left to a job. If feeding fails, the
// operation is queued at once so that the main thread can report it.
void AssetBundleLoadFromMemoryAsyncOperation::Schedule(const void* bytes, UInt64 length)
{
    if (FeedData(bytes, length))
    {
        // FinishData belongs to this base, so the job's void pointer must hold the base pointer it
        // is cast back to.
        AssetBundleLoadFromStreamAsyncOperation* stream = this;
        asset_bundle_load::ScheduleStep(
            &asset_bundle_load::StepThenQueue<AssetBundleLoadFromStreamAsyncOperation,
                                              &AssetBundleLoadFromStreamAsyncOperation::FinishData>,
            stream);
        return;
    }
    GetPreloadManager().AddToQueue(this);
    Release();
}

namespace asset_bundle_load
{
// Reads the ID before releasing, as the release may destroy the operation. The object is looked up
// without loading, and a failed load gives null.
AssetBundle* TakeBundle(AssetBundleLoadFromAsyncOperation& operation)
{
    const InstanceID id = operation.GetResultBundle();
    operation.Release();
    Object* object = id != kInstanceIDNone ? FindObjectFromInstanceID(id, kFindObjectDontLoad) : nullptr;
    return object != nullptr && object->Is<AssetBundle>() ? static_cast<AssetBundle*>(object) : nullptr;
}
} // namespace asset_bundle_load

AssetBundle* LoadAssetBundleFromFile(const core::string& path, UInt32 crc, UInt64 offset, bool compatibilityChecks)
{
    AssetBundleLoadFromFileAsyncOperation* operation = new AssetBundleLoadFromFileAsyncOperation(path, offset);
    operation->SetCrc(crc);
    if (!compatibilityChecks)
        operation->DisableCompatibilityChecks();
    operation->LoadNow();
    return asset_bundle_load::TakeBundle(*operation);
}

AssetBundle* LoadAssetBundleFromMemory(const void* bytes, UInt64 length, UInt32 crc, bool compatibilityChecks)
{
    AssetBundleLoadFromMemoryAsyncOperation* operation = new AssetBundleLoadFromMemoryAsyncOperation();
    operation->SetCrc(crc);
    if (!compatibilityChecks)
        operation->DisableCompatibilityChecks();
    operation->LoadNow(bytes, length);
    return asset_bundle_load::TakeBundle(*operation);
}

// Fills m_BundlePath with a temporary folder, not the final one; CommitToCache moves it. On false
// m_BundlePath is unchanged and OnHeaderRead falls back to memory.
bool AssetBundleLoadFromStreamAsyncOperation::PrepareCacheOutput()
{
    if (m_CacheFolder.empty())
        return false;
    Cache* cache = GetCachingManager().GetCurrentCache();
    if (cache == nullptr)
        return false;
    const core::string target = cache->GetFolderPath(m_CacheFolder, false);
    // A new download of one URL and version replaces the old entry.
    if (!target.empty() && PathExists(target) && !DeletePathRecursive(target))
    {
        WarningString(FormatString("Couldn't remove existing cached file '%s'.", target.c_str()).c_str());
        return false;
    }
    // With 100 bytes free and a limit of 300, needing 200 asks the cache to evict, while needing
    // 500 is refused without evicting.
    const SInt64 needed = m_Converter != nullptr ? static_cast<SInt64>(m_Converter->EstimateOutputSize()) : 0;
    // Room the whole cache could not give is not made: evicting every entry
    // would only lose them (a damaged header may announce any size). The room
    // is counted as the free space is, the disk's included.
    if (cache->GetFreeSpace() < needed && (needed > cache->GetMaximumDiskSpace() || !cache->FreeSpaceOnDisk(needed)))
    {
        WarningString("Not enough space in cache to write file.");
        return false;
    }
    const core::string temp = GetCachingTempDirectory();
    if (temp.empty() || !DirectoryExists(temp))
    {
        WarningString(FormatString("Couldn't create temporary cache directory '%s'!", temp.c_str()).c_str());
        return false;
    }
    m_BundlePath = temp;
    m_BundlePathIsCacheFolder = true;
    return true;
}

// Puts the finished folder in its place in the cache and records it there. Without a cache folder
// there is nothing to do, which is success. A failure sets its own text, which the caller's
// general code does not replace.
bool AssetBundleLoadFromStreamAsyncOperation::CommitToCache()
{
    if (m_CacheFolder.empty())
        return true;
    Cache* cache = GetCachingManager().GetCurrentCache();
    dynamic_array<core::string> names(kMemTempAlloc);
    names.push_back(core::string("__data"));
    if (cache == nullptr || !WriteItemInfoNow(m_BundlePath, names))
    {
        const core::string text =
            FormatString("Couldn't write cache header file when caching AssetBundle '%s'.", m_Name.c_str());
        SetResult(kAssetBundleLoadCacheFailed, &text);
        return false;
    }
    const SInt64 headerBytes = static_cast<SInt64>(GetFileSize(AppendPathName(m_BundlePath, core::string("__info"))));
    const SInt64 dataBytes = static_cast<SInt64>(GetFileSize(AppendPathName(m_BundlePath, core::string("__data"))));
    // The lock file is closed and deleted before the move, since an open file can block moving its
    // folder on some systems and the entry should not contain it.
    if (m_LockFile != nullptr)
    {
        m_LockFile->Lock(kFileUnlock);
        m_LockFile->Close();
        delete m_LockFile;
        m_LockFile = nullptr;
    }
    DeletePath(AppendPathName(m_BundlePath, core::string("__lock")), false);
    if (GetCachingFolderPath(core::string(), true).empty())
    {
        const core::string text = FormatString("Couldn't create cache folder '%s' when caching AssetBundle '%s'.",
                                               m_BundlePath.c_str(), m_Name.c_str());
        SetResult(kAssetBundleLoadCacheFailed, &text);
        return false;
    }
    const core::string target = cache->GetFolderPath(m_CacheFolder, false);
    if (target.empty() || !GetCachingFolderPath(cache->GetPath(), true).size() ||
        !MoveCacheFolder(m_BundlePath, target))
    {
        const core::string text =
            FormatString("Couldn't move cache data '%s' into place '%s' when caching AssetBundle '%s'.",
                         m_BundlePath.c_str(), target.c_str(), m_Name.c_str());
        SetResult(kAssetBundleLoadCacheFailed, &text);
        return false;
    }
    SetBackupExclusion(AppendPathName(target, core::string("__data")).c_str(), true);
    cache->SetInUse(target);
    cache->AddItem(target, headerBytes + dataBytes);
    m_BundlePath = target;
    m_BundlePathIsCacheFolder = true;
    return true;
}

AssetBundleLoadFromCacheAsyncOperation::AssetBundleLoadFromCacheAsyncOperation(const core::string& url,
                                                                               const Hash128& version)
    : AssetBundleLoadFromStreamAsyncOperation(url, true), m_VersionHash(version), m_Url(url)
{
}

// Opens an existing entry for m_CacheFolder, updating its time in the info file and in the cache.
// An archive that would need conversion counts as unusable here, like one that fails to open.
bool AssetBundleLoadFromCacheAsyncOperation::TryOpenCached()
{
    if (m_CacheFolder.empty())
        return false;
    Cache* cache = GetCachingManager().GetCurrentCache();
    const core::string folder = cache != nullptr ? cache->GetFolderPath(m_CacheFolder, false) : core::string();
    if (folder.empty())
        return false;
    dynamic_array<core::string> names(kMemTempAlloc);
    if (ReadItemInfo(folder, nullptr, &names))
    {
        const SInt64 now = GetCacheTimeNow();
        WriteItemInfo(folder, names, now);
        cache->MarkUsed(folder, now);
        if (OpenArchive(AppendPathName(folder, core::string("__data")), 0) == 0)
        {
            cache->SetInUse(folder);
            m_BundlePath = folder;
            m_BundlePathIsCacheFolder = true;
            return true;
        }
    }
    // An entry that cannot be used is thrown away and downloaded again; the
    // cache no longer counts it.
    DeletePathRecursive(folder);
    cache->RemoveItem(folder);
    return false;
}

// The folder name must be set before the job starts, because TryOpenCached reads it. Without a
// cache it is empty: nothing is looked up, and a later conversion goes to memory.
void AssetBundleLoadFromCacheAsyncOperation::Schedule()
{
    Cache* cache = GetCachingManager().GetCurrentCache();
    m_CacheFolder = cache != nullptr ? Cache::GetItemFolderName(m_Url, m_VersionHash) : core::string();
    asset_bundle_load::ScheduleStep(
        &asset_bundle_load::StepThenQueue<AssetBundleLoadFromCacheAsyncOperation,
                                          &AssetBundleLoadFromCacheAsyncOperation::TryOpenCached>,
        this);
}

// Gives up a bundle's folder. A cache entry stays on disk and just loses its in-use mark; other
// folders are deleted.
void ReleaseAssetBundleCopy(const core::string& path, bool isCacheFolder)
{
    if (path.empty())
        return;
    if (isCacheFolder)
    {
        GetCachingManager().ClearInUse(path);
        return;
    }
    const bool inMemory = strncmp(path.c_str(), "mem:/", 5) == 0;
    // Deleted while the memory file system is still held, since an in-memory folder lies in it.
    DeletePathRecursive(path);
    if (inMemory)
        ReleaseMemoryFileSystem();
}

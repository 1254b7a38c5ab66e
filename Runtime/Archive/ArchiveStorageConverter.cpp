/*
 * Takes an archive that arrives in pieces and writes it to a local file, either byte for byte or
 * decoded and written anew. FeedData puts the bytes into a ring that m_Input presents as a file,
 * and Process, run by the caller or the worker, goes as far as those bytes allow. It builds the
 * reader, tells the listener, whose SetOutput call picks copy or writer, and then moves data
 * through m_Buffer. Finish runs Process a last time and completes the output. Process returns 0
 * for done, 1 for waiting and -1 for failure.
 */
#include "Runtime/Archive/ArchiveStorageConverter.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Archive/ArchiveLog.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/files/IFileAdapter.h"
#include "Runtime/files/MemoryFile.h"
#include "Runtime/files/RingBufferMemoryFileData.h"

namespace archive_storage_converter
{
constexpr UInt64 kCopyStep = 65536;
constexpr UInt64 kSignatureBytes = 12;
} // namespace archive_storage_converter

ArchiveStorageConverter::ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool threaded)
    : m_Listener(listener), m_Ring(NewWithLabel<RingBufferMemoryFileData>(kMemFile, kMemFile)), m_BytesReceived(0),
      m_BytesReleased(0), m_Input(nullptr), m_Reader(nullptr), m_HeaderBytesNeeded(0), m_Position(0), m_End(0),
      m_HeaderRead(false), m_DirectoryNotified(false), m_CopyOutput(nullptr), m_Writer(nullptr), m_Buffer(kMemFile),
      m_ChunkSize(0), m_Head{}, m_Threaded(threaded), m_WorkerFailed(false)
{
    // Out of memory (the allocator reported it): a converter without its
    // stream refuses every byte fed to it.
    if (m_Ring == nullptr)
        return;
    // Until the header is parsed nobody can tell how many bytes must be held, so the ring starts
    // without a limit; SetOutput sets one for threaded recompression.
    m_Ring->SetUnbounded(true);
    // Without a worker nothing may wait: a read of bytes not yet there comes
    // back short.
    m_Ring->SetBlocking(threaded);
    m_Input = NewWithLabel<MemoryFile>(kMemFile, kMemFile, m_Ring, kFileOpenRead);
}

// Tears down in order of use: the worker first, then the outputs, then the reader, which reads
// from m_Input, then m_Input, which reads from the ring. Another order would leave a live object
// pointing at a deleted one.
ArchiveStorageConverter::~ArchiveStorageConverter()
{
    if (m_Ring != nullptr)
        m_Ring->SetBlocking(false);
    m_Worker.WaitForExit(true);
    if (m_CopyOutput != nullptr)
        DeleteWithLabel(m_CopyOutput, kMemFile);
    if (m_Writer != nullptr)
        DeleteWithLabel(m_Writer, kMemFile);
    if (m_Reader != nullptr)
    {
        m_Reader->CloseFile();
        ArchiveStorageReader::Release(m_Reader);
    }
    DeleteWithLabel(m_Input, kMemFile);
    MemoryFileData::Release(m_Ring);
}

// In threaded mode 0 says only that the bytes were taken; a failure of the worker shows up in a
// later call or in Finish.
int ArchiveStorageConverter::FeedData(const void* data, UInt64 size)
{
    if (m_Input == nullptr)
        return -1;
    const UInt64 received = m_BytesReceived.load(std::memory_order_relaxed);
    // Fills m_Head across calls: with 10 bytes received and 100 new ones, 6 go to m_Head + 10.
    if (received < sizeof(m_Head))
        memcpy(m_Head + received, data, static_cast<size_t>(std::min<UInt64>(size, sizeof(m_Head) - received)));
    if (size > 0 && m_Ring->Write(received, size, data) < size)
        return -1;
    m_BytesReceived.store(received + size, std::memory_order_release);
    if (!m_Threaded)
        return Process();
    // Tested before the start below, so that a worker that gave up is not started again.
    if (m_WorkerFailed.load())
        return -1;
    if (!m_Worker.IsRunning())
        m_Worker.Run(&ArchiveStorageConverter::WorkerMain, this);
    return 0;
}

void* ArchiveStorageConverter::WorkerMain(void* self)
{
    ArchiveStorageConverter& converter = *static_cast<ArchiveStorageConverter*>(self);
    while (!converter.m_Worker.IsQuitSignaled())
    {
        const int result = converter.Process();
        if (result < 0)
        {
            // Set before the ring lets go, so that a producer woken by it finds the failure in
            // FeedData.
            converter.m_WorkerFailed = true;
            // Frees the producer if it waits for room.
            converter.m_Ring->ReleaseBefore(converter.m_Ring->GetSize());
            converter.m_Ring->SetBlocking(false);
            break;
        }
        // Waiting for more bytes, or done: no busy loop meanwhile.
        Thread::Sleep(0.001);
    }
    return nullptr;
}

// Works in two stages and can be called again after a 1. The loop learns how many leading bytes
// header and block info take and keeps that in m_HeaderBytesNeeded; once the ring holds them, a
// reader is built over m_Input. If that reader still finds too little, it is dropped and the next
// call builds a new one.
int ArchiveStorageConverter::TryCreateReader()
{
    while (m_HeaderBytesNeeded == 0)
    {
        const UInt64 received = m_BytesReceived.load(std::memory_order_acquire);
        if (received > archive_storage_converter::kSignatureBytes)
        {
            // The signature is known from the first bytes, published or not.
            FileAccessor head;
            if (!MakeMemoryFileEntry(kMemTempAlloc, kFileOpenRead, m_Head, std::min<UInt64>(received, sizeof(m_Head)),
                                     false)
                     .Open(head, kFileOpenRead))
                return -1;
            ArchiveHeader probe;
            if (ReadArchiveSignature(head, probe) != kArchiveReadOk)
                return -1;
        }
        if (m_Ring->GetSize() <= archive_storage_converter::kSignatureBytes)
            return 1;
        FileAccessor file;
        if (!m_Input->Seek(0, kFileOriginBegin) ||
            !MakeFileEntryForFile(kMemTempAlloc, m_Input, false).Open(file, kFileOpenRead))
            return -1;
        ArchiveHeader header;
        ArchiveBlockInfo blockInfo;
        int result = ReadArchiveSignature(file, header);
        if (result == kArchiveReadInvalid)
            return -1;
        if (result == kArchiveReadOk)
            result = header.IsLegacyStream() ? ReadLegacyStreamHeader(file, header, blockInfo)
                                             : ReadArchiveHeader(file, header);
        if (result != kArchiveReadOk)
            return result;
        m_HeaderBytesNeeded = GetHeaderAndBlockInfoSize(header);
        if (m_HeaderBytesNeeded == 0)
            return 1;
    }
    if (m_Ring->GetSize() < m_HeaderBytesNeeded)
        return 1;
    m_Input->Seek(0, kFileOriginBegin);
    ArchiveStorageReader* reader = NewWithLabel<ArchiveStorageReader>(kMemFile);
    if (reader == nullptr)
        return kArchiveReadInvalid;
    const int result = reader->InitializeFromFile(m_Input, 0);
    if (result != kArchiveReadOk)
    {
        ArchiveStorageReader::Release(reader);
        return result;
    }
    m_Reader = reader;
    m_BytesReleased = m_Input->GetPosition();
    m_Position = 0;
    m_End = reader->GetUncompressedSize();
    m_HeaderRead = true;
    return 0;
}

void ArchiveStorageConverter::ReleaseConsumed(UInt64 position)
{
    m_BytesReleased = position;
    m_Ring->ReleaseBefore(position);
}

// Picks up where the last call stopped; m_HeaderRead, m_DirectoryNotified and m_Position hold the
// progress. OnHeaderRead has to lead to a successful SetOutput, since with neither output open the
// call ends in -1.
int ArchiveStorageConverter::Process()
{
    if (!m_HeaderRead)
    {
        const int result = TryCreateReader();
        if (result != 0)
            return result;
        if (!m_Listener->OnHeaderRead(*this, *m_Reader))
            return -1;
    }
    if (!m_DirectoryNotified && m_Reader->IsDirectoryRead())
    {
        m_DirectoryNotified = true;
        if (!m_Listener->OnDirectoryRead(*this, *m_Reader))
            return -1;
    }
    // m_Position and m_End count archive bytes in this branch and decoded bytes in the writer
    // branch below.
    if (m_CopyOutput != nullptr)
    {
        // Out of memory (the allocator reported it): the conversion fails.
        if (!m_Buffer.resize_uninitialized(archive_storage_converter::kCopyStep))
            return -1;
        while (m_Position < m_End)
        {
            const UInt64 n = std::min<UInt64>(archive_storage_converter::kCopyStep, m_End - m_Position);
            UInt64 got = 0;
            if (!m_Input->ReadAt(m_Position, n, m_Buffer.data(), got))
                return -1;
            // Nothing at this position yet. m_Position stays, so the next call asks for the same
            // bytes again.
            if (got == 0)
                return 1;
            UInt64 written = 0;
            if (!m_CopyOutput->Write(got, m_Buffer.data(), written) || written != got)
                return -1;
            m_Position += got;
            ReleaseConsumed(m_Position);
        }
        return 0;
    }
    if (m_Writer != nullptr)
    {
        if (!m_Buffer.resize_uninitialized(m_ChunkSize))
            return -1;
        while (m_Position < m_End)
        {
            const UInt64 n = std::min<UInt64>(m_ChunkSize, m_End - m_Position);
            UInt64 got = 0;
            if (!m_Reader->Read(m_Position, n, m_Buffer.data(), got))
                return -1;
            if (got == 0)
                return 1;
            if (!m_Writer->AddData(m_Buffer.data(), got))
                return -1;
            m_Position += got;
            // Stored bytes the reader has taken are not needed again.
            ReleaseConsumed(m_Input->GetPosition());
        }
        return 0;
    }
    return -1;
}

bool ArchiveStorageConverter::NeedsRecompression(CompressionType target) const
{
    // A copy ends at the header's total size; one that does not cover the
    // archive's own blocks (absent in old headers, or damaged) would cut the
    // copy short, so the archive is written anew from what it holds.
    const ArchiveHeader& header = m_Reader->GetHeader();
    // With data at 100, blocks of 600 and 350 stored bytes and a total size of 1000, needed is
    // 1050 and the archive is rewritten.
    UInt64 needed = GetDataOffset(header);
    for (const ArchiveBlock& block : m_Reader->GetBlockInfo().blocks)
        needed += block.compressedSize;
    if (header.flags & kArchiveBlockInfoAtEnd)
        needed += header.compressedBlockInfoSize;
    if (header.totalSize < needed)
        return true;
    for (const ArchiveBlock& block : m_Reader->GetBlockInfo().blocks)
    {
        // A copy needs every block to pass. Streamed compressed blocks don't; LZ4HC passes for an
        // LZ4 target, since both share one decoded format.
        const int code = block.GetCompression();
        if (block.IsStreamed() && code != kCompressionNone)
            return true;
        const bool same = code == target || (target == kCompressionLz4 && code == kCompressionLz4HC);
        if (!same)
            return true;
    }
    return false;
}

// Works once per converter, after m_Reader is set. A failed attempt leaves both output pointers
// null, so it can be repeated.
bool ArchiveStorageConverter::SetOutput(const char* path, CompressionType compression, UInt32 chunkSize)
{
    if (m_CopyOutput != nullptr || m_Writer != nullptr || m_Reader == nullptr)
        return false;
    if (NeedsRecompression(compression))
    {
        if (chunkSize == 0)
            return false;
        m_ChunkSize = chunkSize;
        m_Writer = NewWithLabel<ArchiveStorageWriter>(kMemFile);
        if (m_Writer == nullptr)
            return false;
        // Uncompressed output is one streamed block that may grow to the 32-bit limit; chunkSize
        // then bounds no block, just the pieces Process reads.
        const bool streamed = compression == kCompressionNone;
        if (!m_Writer->Initialize(path, false) ||
            !m_Writer->BeginBlock(streamed, compression, 1, streamed ? 0xFFFFFFFFu : chunkSize))
        {
            DeleteWithLabel(m_Writer, kMemFile);
            m_Writer = nullptr;
            return false;
        }
        if (m_Threaded)
        {
            m_Ring->SetUnbounded(false);
            // Room for twice the larger of one output chunk and three buffering hints: a chunk of
            // 131072 and a hint of 65536 give a span of 196608, so about 393216 bytes plus two
            // ring chunks.
            const UInt64 span = std::max<UInt64>(chunkSize, UInt64(3) * m_Reader->GetBufferingHint());
            m_Ring->SetMaxChunkCount(2 * span / RingBufferMemoryFileData::kChunkSize + 2);
        }
        return true;
    }
    m_CopyOutput = NewWithLabel<FileAccessor>(kMemFile);
    if (m_CopyOutput == nullptr)
        return false;
    if (!m_CopyOutput->Open(path, kFileOpenWrite, 0))
    {
        ArchiveError("Unable to open archive file for writing: '%s'", path);
        DeleteWithLabel(m_CopyOutput, kMemFile);
        m_CopyOutput = nullptr;
        return false;
    }
    // The whole archive file is copied from its first byte.
    m_End = m_Reader->GetHeader().totalSize;
    return true;
}

// The worker is joined before Process runs here, so the two don't touch the position or the
// outputs at the same time. A result of 1 means that the input ended early, and fails the
// conversion like -1.
bool ArchiveStorageConverter::Finish(UInt32* crc)
{
    if (m_Input == nullptr)
        return false;
    m_Ring->FinishWriting();
    m_Ring->SetBlocking(false);
    m_Worker.WaitForExit(true);
    if (m_WorkerFailed.load() || Process() != 0)
        return false;
    if (m_CopyOutput != nullptr)
    {
        const bool closed = m_CopyOutput->Close();
        DeleteWithLabel(m_CopyOutput, kMemFile);
        m_CopyOutput = nullptr;
        if (!closed)
        {
            ArchiveError("Failed to close archive file after conversion");
            return false;
        }
        if (crc != nullptr)
            *crc = 0;
        return true;
    }
    if (!m_Reader->IsDirectoryRead())
        return false;
    // A refused node would be missing from the converted archive: fail the
    // conversion instead (the writer has logged why).
    for (const ArchiveNode& node : m_Reader->GetNodes())
    {
        if (!m_Writer->AddNode(node.path.c_str(), node.flags, node.offset, node.size))
            return false;
    }
    return m_Writer->Finalise(crc);
}

float ArchiveStorageConverter::GetProgress() const
{
    if (!m_HeaderRead || m_End == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(m_Position) / static_cast<double>(m_End));
}

const dynamic_array<ArchiveNode>* ArchiveStorageConverter::GetNodes() const
{
    return m_Reader != nullptr && m_Reader->IsDirectoryRead() ? &m_Reader->GetNodes() : nullptr;
}

UInt64 ArchiveStorageConverter::GetArchiveSize() const
{
    return m_HeaderRead ? m_Reader->GetHeader().totalSize : 0;
}

// When recompressing, m_End counts decoded bytes, so the gain from compression is left out of this
// figure.
UInt64 ArchiveStorageConverter::EstimateOutputSize() const
{
    if (!m_HeaderRead)
        return 0;
    return m_End + GetArchiveHeaderSize(m_Reader->GetHeader()) +
           GetBlockInfoWithDirectorySize(m_Reader->GetBlockInfo().blocks, m_Reader->GetNodes());
}

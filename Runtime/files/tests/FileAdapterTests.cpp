/*
 * Checks that a memory buffer can be wrapped as a movable entry, opened once through a
 * FileAccessor and then used like a file. The cases cover caller-owned bytes, handed-over bytes
 * and entries that are dropped unopened. The last test uses SingleBlockMemoryFileData directly to
 * pin down how borrowed buffers cut writes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/files/IFileAdapter.h"
#include "Runtime/files/MemoryFile.h"
#include "Runtime/files/SingleBlockMemoryFileData.h"

// Checked at compile time, so making an entry copyable breaks the build.
static_assert(!std::is_copy_constructible_v<FileAdapterEntry>, "adapter entries are move-only");
static_assert(!std::is_copy_assignable_v<FileAdapterEntry>, "adapter entries are move-only");

TEST(FileAdapter, MemoryFileEntryReadsTheBytesAndCannotBeWritten)
{
    std::vector<UInt8> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<UInt8>(i);
    // The final false leaves the bytes with the vector, which must outlive the accessor's use of
    // them.
    FileAdapterEntry entry = MakeMemoryFileEntry(kMemFile, 0, bytes.data(), bytes.size(), false);
    FileAdapterEntry moved = std::move(entry);
    EXPECT_FALSE(entry.IsValid());
    FileAccessor accessor;
    EXPECT_FALSE(entry.Open(accessor, 0));
    ASSERT_TRUE(moved.Open(accessor, 0));
    // A successful open empties the entry, so it can be opened only once.
    EXPECT_FALSE(moved.IsValid());
    EXPECT_EQ(100u, accessor.GetFileLength());
    std::vector<UInt8> out(100);
    UInt64 bytesRead = 0;
    EXPECT_TRUE(accessor.Read(100, out.data(), bytesRead));
    EXPECT_EQ(bytes, out);
    UInt64 written = 0;
    EXPECT_FALSE(accessor.Write(1, "x", written));
    EXPECT_TRUE(accessor.Close());
    // After the close every operation answers false or 0.
    EXPECT_FALSE(accessor.ReadAt(0, 1, out.data(), bytesRead));
    EXPECT_EQ(0u, accessor.GetFileLength());
    EXPECT_TRUE(accessor.Close());
}

TEST(FileAdapter, PositionalWritesInReadWriteModeAndOwnedBytes)
{
    // The bytes are allocated under kMemFile, the label the entry is made with, and the final true
    // hands them over, so the test does not free them.
    void* owned = AllocateWithLabel(8, 16, kMemFile);
    memcpy(owned, "abcdefgh", 8);
    FileAdapterEntry entry = MakeMemoryFileEntry(kMemFile, 2, owned, 8, true);
    FileAccessor accessor;
    ASSERT_TRUE(entry.Open(accessor, 2));
    UInt64 written = 0;
    EXPECT_TRUE(accessor.WriteAt(2, 2, "XY", written));
    // Owned bytes grow like any owned buffer.
    EXPECT_TRUE(accessor.WriteAt(8, 3, "123", written));
    // Zeroed and one byte longer than the 11 bytes read, so the text ends in a terminator.
    char out[12] = {};
    UInt64 bytesRead = 0;
    EXPECT_TRUE(accessor.ReadAt(0, 11, out, bytesRead));
    EXPECT_STREQ("abXYefgh123", out);
    // Seeking, the position and the length reach the file as well.
    EXPECT_TRUE(accessor.Seek(3, kFileOriginEnd));
    // The offset from the end counts backwards: 11 - 3 is 8.
    EXPECT_EQ(8u, accessor.GetPosition());
    EXPECT_TRUE(accessor.SetLength(4));
    EXPECT_EQ(4u, accessor.GetSize());
    EXPECT_TRUE(accessor.Close());
}

TEST(FileAdapter, UnopenedEntriesFreeTheirAdapter)
{
    std::vector<UInt8> bytes(4, 1);
    {
        FileAdapterEntry entry = MakeMemoryFileEntry(kMemFile, 0, bytes.data(), bytes.size(), false);
        // The assignment has to free the adapter of the first unopened entry, and the end of the
        // scope that of the second. The bytes remain the vector's.
        entry = MakeMemoryFileEntry(kMemFile, 0, bytes.data(), bytes.size(), false);
    }
    SUCCEED();
}

TEST(SingleBlockMemoryFileData, BorrowedBuffersCutWritesAtTheirCapacity)
{
    std::vector<UInt8> buffer(100, 0);
    SingleBlockMemoryFileData* data =
        NewWithLabel<SingleBlockMemoryFileData>(kMemFile, kMemFile, buffer.data(), 100, false);
    std::vector<UInt8> fifty(50, 7);
    // Only 20 bytes fit between 80 and the capacity of 100. At 100 none fit, so the next write
    // returns 0 and does not grow the buffer.
    EXPECT_EQ(20u, data->Write(80, 50, fifty.data()));
    EXPECT_EQ(0u, data->Write(100, 50, fifty.data()));
    // The byte shows up in the caller's vector, so the data writes through without a copy.
    EXPECT_EQ(7, buffer[99]);
    EXPECT_EQ(100u, data->GetSize());
    MemoryFileData::Release(data);
}

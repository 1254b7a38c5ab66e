/*
 * Checks how bulk data kept beside a serialized file is loaded, range-checked and handed to the
 * objects that refer to it. A group loads companion images found next to a base path; a request
 * names a slot, an offset and a size, and gets a pointer to the bytes, or null and a log line.
 * Later tests run a Blob through three readers: its Transfer reads the record, then asks the
 * reader's group for the bytes and copies them. The group must therefore be set on the reader
 * before the transfer starts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/ResourceImage.h"
#include "Runtime/serialize/ResourceImageGroup.h"
#include "Runtime/serialize/StreamingInfo.h"
#include "Runtime/serialize/TypeTree.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace resource_image_group_tests
{
using namespace serialize_test;

namespace
{
// Distinct bytes per position and file, so a shifted range shows.
std::vector<UInt8> Pattern(size_t size, UInt8 seed)
{
    // Each position adds 7 modulo 256, and as 7 is odd, no value repeats within 256 bytes.
    // Pattern(100, 9) starts with 9, 16, 23.
    std::vector<UInt8> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<UInt8>(seed + i * 7);
    return bytes;
}

// The default path serves tests in which only the range matters.
StreamingInfo Info(UInt32 offset, UInt32 size, const std::string& path = "file")
{
    StreamingInfo info;
    info.offset = offset;
    info.size = size;
    info.path = path.c_str();
    return info;
}

// Counts messages that contain the text, not occurrences, so a message with the text in it twice
// adds 1.
size_t CountText(const LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const LogCapture::Message& m : log.messages)
        count += m.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}

class ResourceImageGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test if there is no folder: with an empty path, base would become a file in
        // the root of the file system.
        ASSERT_FALSE(tempFolder.path().empty());
        root = tempFolder.path();
        base = root + "/sharedassets0.assets";
    }
    // Lets go of the images while the fixture is still whole, before its members are destroyed.
    void TearDown() override { group.Release(); }
    // An empty vector still creates the file, with length 0, as the test of an empty companion
    // needs. A failed open is reported as a test failure, but the path is returned all the same.
    std::string Write(const std::string& path, const std::vector<UInt8>& bytes) const
    {
        FILE* file = fopen(path.c_str(), "wb");
        EXPECT_NE(nullptr, file);
        if (file != nullptr)
        {
            if (!bytes.empty())
                fwrite(bytes.data(), 1, bytes.size(), file);
            fclose(file);
        }
        return path;
    }

    TempFolder tempFolder{"resgroup"};
    std::string root;
    std::string base;
    ResourceImageGroup group;
};
} // namespace

// Slots are filled only from files found at load time. The indices -1 and kResourceImageSlotCount
// lie just outside the slots and must give null instead of an access past either end.
TEST_F(ResourceImageGroupTest, LoadsTheInMemoryCompanionsThatExist)
{
    Write(base + ".resG", Pattern(40, 1));
    Write(base + ".resS", Pattern(40, 3));
    group.LoadCompanions(base.c_str());
    ASSERT_NE(nullptr, group.Get(kResourceImageGPU));
    EXPECT_EQ(40u, group.Get(kResourceImageGPU)->GetSize());
    // No ".res" file: the slot stays empty. The streamed companion is never
    // loaded.
    EXPECT_EQ(nullptr, group.Get(kResourceImageDefault));
    EXPECT_EQ(nullptr, group.Get(kResourceImageStreamed));
    EXPECT_EQ(nullptr, group.Get(-1));
    EXPECT_EQ(nullptr, group.Get(kResourceImageSlotCount));
    EXPECT_FALSE(group.IsEmpty());

    Write(base + ".res", Pattern(12, 2));
    // Loading again after the .res file has appeared fills the slot that was empty before.
    group.LoadCompanions(base.c_str());
    ASSERT_NE(nullptr, group.Get(kResourceImageDefault));
    EXPECT_EQ(12u, group.Get(kResourceImageDefault)->GetSize());
    EXPECT_EQ(nullptr, group.Get(kResourceImageStreamed));

    group.Release();
    EXPECT_TRUE(group.IsEmpty());
    EXPECT_STREQ("resG", GetResourceImageExtension(kResourceImageGPU));
    EXPECT_STREQ("res", GetResourceImageExtension(kResourceImageDefault));
    EXPECT_STREQ("", GetResourceImageExtension(kResourceImageStreamed));
}

TEST_F(ResourceImageGroupTest, GetDataServesOnlyRangesInsideTheImage)
{
    // With 100 bytes in the image, 60 + 40 just fits and 61 + 40 does not. An empty range may
    // start at 100, the very end, but not at 101.
    const std::vector<UInt8> res = Pattern(100, 9);
    Write(base + ".res", res);
    // Present on disk, yet never a slot of the group.
    Write(base + ".resS", Pattern(100, 5));
    group.LoadCompanions(base.c_str());

    struct Case
    {
        const char* label;
        int slot;
        UInt32 offset;
        UInt32 size;
        const char* error;
    };
    const char* const kOutside = "lies outside its resource image (100 bytes)";
    const char* const kNotLoaded = "which is not loaded";
    // A null error marks a request that must succeed; otherwise the text has to appear in the one
    // logged message.
    const Case cases[] = {
        {"middle", kResourceImageDefault, 10, 20, nullptr},
        {"up to the end", kResourceImageDefault, 60, 40, nullptr},
        {"whole image", kResourceImageDefault, 0, 100, nullptr},
        {"empty range at the end", kResourceImageDefault, 100, 0, nullptr},
        {"empty range past the end", kResourceImageDefault, 101, 0, kOutside},
        {"one byte past the end", kResourceImageDefault, 61, 40, kOutside},
        {"offset past the end", kResourceImageDefault, 101, 1, kOutside},
        {"size larger than the image", kResourceImageDefault, 0, 101, kOutside},
        // offset + size wraps to 16 in 32 bits.
        {"wrapping range", kResourceImageDefault, 0xFFFFFFF0u, 0x20, kOutside},
        {"largest values", kResourceImageDefault, 0xFFFFFFFFu, 0xFFFFFFFFu, kOutside},
        {"empty slot", kResourceImageGPU, 0, 4, kNotLoaded},
        {"streamed slot", kResourceImageStreamed, 0, 4, kNotLoaded},
        {"negative slot", -1, 0, 4, kNotLoaded},
        {"slot out of range", 7, 0, 4, kNotLoaded},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        LogCapture log;
        // The record carries the file's full path here, so that the message can be searched for
        // it.
        const UInt8* data = group.GetData(c.slot, Info(c.offset, c.size, base + ".res"));
        if (c.error == nullptr)
        {
            ASSERT_NE(nullptr, data);
            // No value repeats within these 100 bytes, so a pointer that is off by a single byte
            // fails this comparison.
            EXPECT_EQ(std::vector<UInt8>(res.begin() + c.offset, res.begin() + c.offset + c.size),
                      std::vector<UInt8>(data, data + c.size));
            EXPECT_TRUE(log.messages.empty());
        }
        else
        {
            EXPECT_EQ(nullptr, data);
            ASSERT_EQ(1u, log.messages.size());
            EXPECT_EQ(1u, CountText(log, c.error)) << log.messages.front().text;
            // The message names the record's file.
            EXPECT_EQ(1u, CountText(log, base + ".res"));
        }
    }
}

// A file of 0 bytes makes a valid image, so the range (0, 0) gets a pointer that is not null. Null
// is the sign of a refusal, and callers can rely on it even for size 0.
TEST_F(ResourceImageGroupTest, AnEmptyCompanionServesOnlyTheEmptyRange)
{
    Write(base + ".resG", {});
    group.LoadCompanions(base.c_str());
    ASSERT_NE(nullptr, group.Get(kResourceImageGPU));
    ASSERT_TRUE(group.Get(kResourceImageGPU)->IsValid());
    {
        // The inner scope ends this capture, so the count further down covers the refused call
        // alone.
        LogCapture log;
        EXPECT_NE(nullptr, group.GetData(kResourceImageGPU, Info(0, 0)));
        EXPECT_TRUE(log.messages.empty());
    }
    LogCapture log;
    EXPECT_EQ(nullptr, group.GetData(kResourceImageGPU, Info(0, 1)));
    EXPECT_EQ(1u, log.messages.size());
}

TEST_F(ResourceImageGroupTest, AFailedImageHandsOutNothing)
{
    // A companion that vanished between the check and the read: its image
    // failed and holds nothing.
    {
        // Nothing has written the .res file in this test, so building the image fails. The capture
        // keeps whatever that logs out of the counts below.
        LogCapture log;
        group.images[kResourceImageDefault] =
            NewWithLabel<ResourceImage>(kMemFile, core::string((base + ".res").c_str()));
    }
    ASSERT_NE(nullptr, group.Get(kResourceImageDefault));
    ASSERT_FALSE(group.Get(kResourceImageDefault)->IsValid());
    // Even the empty range is refused, unlike on a valid image of 0 bytes.
    for (UInt32 size : {0u, 4u})
    {
        SCOPED_TRACE(size);
        LogCapture log;
        EXPECT_EQ(nullptr, group.GetData(kResourceImageDefault, Info(0, size)));
        EXPECT_EQ(1u, log.messages.size());
    }
}

namespace
{
// What a class with bulk data in an in-memory image does after transferring
// its record: take the bytes from the reader's group, if there is one, when
// they fit its buffer.
bool TakeImageBytes(const ResourceImageGroup* group, int slot, const StreamingInfo& info, UInt8* out, size_t capacity)
{
    // The size comes from stored data, so it must be compared with the buffer before the copy.
    // This check runs first, and a record too large for the buffer returns false without a line
    // from GetData.
    if (group == nullptr || info.size > capacity)
        return false;
    const UInt8* data = group->GetData(slot, info);
    if (data == nullptr)
        return false;
    memcpy(out, data, info.size);
    return true;
}

// A record whose bulk bytes live in a resource image.
struct Blob
{
    DECLARE_SERIALIZE(Blob)
    SInt32 m_Slot = 0;
    StreamingInfo m_StreamData;
    // Zeroed at the start, so that copied bytes can be told from the rest of the buffer.
    UInt8 m_Bytes[16] = {};
    SInt32 m_After = 0;
    // Not stored: whether Transfer takes the bytes, and whether it got them.
    bool m_TakeBytes = true;
    bool m_Read = false;
};
template <class TransferFunction> void Blob::Transfer(TransferFunction& transfer)
{
    // The slot goes first because it is needed to choose the image as soon as the record has been
    // read.
    TRANSFER(m_Slot);
    // Moves the offset, size and path but not the bytes they describe: m_Bytes stays as it was
    // until the step below fills it.
    TransferResourceImage(transfer, m_Slot, "m_StreamData", &m_StreamData, m_Bytes, sizeof(m_Bytes), 0, nullptr);
    // Compiled in only for transfers that have GetResourceImages. The others skip the step, so one
    // Transfer also works with transfers that know nothing of groups.
    if constexpr (requires { transfer.GetResourceImages(); })
    {
        if (m_TakeBytes)
            m_Read = TakeImageBytes(transfer.GetResourceImages(), m_Slot, m_StreamData, m_Bytes, sizeof(m_Bytes));
    }
    // Comes after the copy, so a right value shows that fetching bytes from an image did not move
    // the reader in its own stream.
    TRANSFER(m_After);
}

// Used even for records in the GPU slot: the slot picks the image, and the path is not used to
// find it.
const char* const kRecordPath = "sharedassets0.assets.res";

// m_After gets 77, the same value that StoredBytes appends, so the writer's output can be compared
// with the bytes encoded by hand.
Blob StoredBlob(SInt32 slot, UInt32 offset, UInt32 size)
{
    Blob blob;
    blob.m_Slot = slot;
    blob.m_StreamData = Info(offset, size, kRecordPath);
    blob.m_After = 77;
    return blob;
}

enum ReaderKind
{
    kPlain,
    kSwapped,
    kTypeTree,
};
const ReaderKind kReaders[] = {kPlain, kSwapped, kTypeTree};

// The stored form of StoredBlob(slot, offset, size) for a reader, encoded
// here field by field.
dynamic_array<UInt8> StoredBytes(ReaderKind reader, SInt32 slot, UInt32 offset, UInt32 size)
{
    if (reader == kSwapped)
    {
        BigEndianBytes out;
        out.Put(slot).Put(offset).Put(size).Text(kRecordPath).Put(SInt32(77));
        return Bytes(out.bytes);
    }
    LittleEndianBytes out;
    out.Put(slot).Put(offset).Put(size).Put(static_cast<SInt32>(strlen(kRecordPath)));
    out.bytes.insert(out.bytes.end(), kRecordPath, kRecordPath + strlen(kRecordPath));
    // The slot, offset, size and text length take 16 bytes and the path 24, so at 40 the loop adds
    // nothing and 77 ends the data at 44 bytes. A path of another length would need up to 3 zero
    // bytes here.
    while (out.bytes.size() % 4 != 0)
        out.bytes.push_back(0);
    out.Put(SInt32(77));
    return Bytes(out.bytes);
}

template <class TReader>
UInt64 ReadWith(TReader& transfer, const dynamic_array<UInt8>& bytes, const ResourceImageGroup* group, Blob& blob)
{
    // The cache is local, so the read has to be finished with End before this function returns.
    // The group is set before TransferRoot because Blob asks for it in the middle of its Transfer.
    MemoryCacheReader cache(bytes);
    transfer.SetResourceImages(group);
    transfer.GetReader().Init(cache, 0, bytes.size());
    transfer.TransferRoot(blob);
    return transfer.GetReader().End();
}

// Reads blob with the reader, giving it group; returns the end position.
UInt64 ReadBlob(ReaderKind reader, const dynamic_array<UInt8>& bytes, const ResourceImageGroup* group, Blob& blob)
{
    if (reader == kPlain)
    {
        BinaryReadTransfer transfer;
        return ReadWith(transfer, bytes, group, blob);
    }
    if (reader == kSwapped)
    {
        SwappedBinaryReadTransfer transfer;
        return ReadWith(transfer, bytes, group, blob);
    }
    // A default Blob is enough for the tree, as only its layout counts. The tree is declared
    // before the transfer that walks it, so it lives longer.
    TypeTree tree;
    Blob layout;
    GenerateTypeTree(layout, tree, 0);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    return ReadWith(transfer, bytes, group, blob);
}

// Names the reader in failure traces; a kind other than the first two prints as the type tree
// reader.
const char* ReaderName(ReaderKind reader)
{
    return reader == kPlain ? "plain" : reader == kSwapped ? "swapped" : "type tree";
}
} // namespace

// The buffer is filled with 0xEE, yet the output must equal the record encoded by hand. The bulk
// bytes, m_TakeBytes and m_Read do not go into the stream.
TEST_F(ResourceImageGroupTest, TheWriterStoresOnlyTheRecord)
{
    Blob stored = StoredBlob(kResourceImageDefault, 30, 12);
    memset(stored.m_Bytes, 0xEE, sizeof(stored.m_Bytes));
    const dynamic_array<UInt8> bytes = WriteBinary(stored);
    const dynamic_array<UInt8> expected = StoredBytes(kPlain, kResourceImageDefault, 30, 12);
    EXPECT_EQ(std::vector<UInt8>(expected.begin(), expected.end()), std::vector<UInt8>(bytes.begin(), bytes.end()));
}

TEST_F(ResourceImageGroupTest, AClassTakesItsBytesThroughTheReadersGroup)
{
    const std::vector<UInt8> res = Pattern(50, 4);
    const std::vector<UInt8> resG = Pattern(20, 100);
    Write(base + ".res", res);
    Write(base + ".resG", resG);
    group.LoadCompanions(base.c_str());

    struct Case
    {
        SInt32 slot;
        UInt32 offset;
        UInt32 size;
        const std::vector<UInt8>* image;
    };
    // The second row touches two limits at once: 34 + 16 = 50 ends with the image, and 16 bytes
    // fill the whole buffer. The GPU row draws on a file with another pattern, so a mixed-up slot
    // would show.
    const Case cases[] = {
        {kResourceImageDefault, 30, 12, &res},
        {kResourceImageDefault, 34, 16, &res},
        {kResourceImageGPU, 0, 16, &resG},
    };
    for (ReaderKind reader : kReaders)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(ReaderName(reader)) + " slot " + std::to_string(c.slot) + " offset " +
                         std::to_string(c.offset));
            const dynamic_array<UInt8> bytes = StoredBytes(reader, c.slot, c.offset, c.size);
            Blob back;
            LogCapture log;
            // The end position equals the size only if the reader consumed the record and m_After
            // with nothing left over.
            EXPECT_EQ(bytes.size(), ReadBlob(reader, bytes, &group, back));
            EXPECT_TRUE(log.messages.empty());
            EXPECT_TRUE(back.m_Read);
            EXPECT_EQ(c.offset, back.m_StreamData.offset);
            EXPECT_EQ(c.size, back.m_StreamData.size);
            EXPECT_STREQ(kRecordPath, back.m_StreamData.path.c_str());
            EXPECT_EQ(77, back.m_After);
            std::vector<UInt8> expected(c.image->begin() + c.offset, c.image->begin() + c.offset + c.size);
            // When 12 bytes are copied, the last 4 of the 16 in the buffer must still be 0.
            expected.resize(sizeof(back.m_Bytes), 0);
            EXPECT_EQ(expected, std::vector<UInt8>(back.m_Bytes, back.m_Bytes + sizeof(back.m_Bytes)));
        }
    }
}

TEST_F(ResourceImageGroupTest, TransferResourceImageMovesOnlyTheRecord)
{
    Write(base + ".res", Pattern(50, 4));
    group.LoadCompanions(base.c_str());
    for (ReaderKind reader : kReaders)
    {
        // The casts give both entries one type, without which the type of the braced list could
        // not be deduced.
        for (const ResourceImageGroup* given :
             {static_cast<const ResourceImageGroup*>(&group), static_cast<const ResourceImageGroup*>(nullptr)})
        {
            SCOPED_TRACE(std::string(ReaderName(reader)) + (given != nullptr ? " with group" : " without group"));
            const dynamic_array<UInt8> bytes = StoredBytes(reader, kResourceImageDefault, 30, 12);
            Blob back;
            // With the copying step switched off, the 0xEE bytes must survive both with and
            // without a group, which shows that TransferResourceImage itself does not write to the
            // buffer.
            back.m_TakeBytes = false;
            memset(back.m_Bytes, 0xEE, sizeof(back.m_Bytes));
            LogCapture log;
            EXPECT_EQ(bytes.size(), ReadBlob(reader, bytes, given, back));
            EXPECT_TRUE(log.messages.empty());
            EXPECT_EQ(30u, back.m_StreamData.offset);
            EXPECT_EQ(12u, back.m_StreamData.size);
            EXPECT_STREQ(kRecordPath, back.m_StreamData.path.c_str());
            EXPECT_EQ(77, back.m_After);
            EXPECT_EQ(std::vector<UInt8>(sizeof(back.m_Bytes), 0xEE),
                      std::vector<UInt8>(back.m_Bytes, back.m_Bytes + sizeof(back.m_Bytes)));
        }
    }
}

TEST_F(ResourceImageGroupTest, AnOutOfRangeRecordIsRefusedAndTheReadGoesOn)
{
    Write(base + ".res", Pattern(50, 4));
    group.LoadCompanions(base.c_str());
    for (ReaderKind reader : kReaders)
    {
        SCOPED_TRACE(ReaderName(reader));
        // 40 + 12 = 52 passes the end of the 50-byte image, while 12 bytes would fit the buffer.
        // It is therefore the group that refuses, not the capacity check in TakeImageBytes.
        const dynamic_array<UInt8> bytes = StoredBytes(reader, kResourceImageDefault, 40, 12);
        Blob back;
        LogCapture log;
        // A refused range is not a stream error: the record was consumed before the image was
        // asked, so the reader still ends at the last byte.
        EXPECT_EQ(bytes.size(), ReadBlob(reader, bytes, &group, back));
        EXPECT_FALSE(back.m_Read);
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_EQ(1u, CountText(log, "lies outside its resource image (50 bytes)"));
        // The record itself and the fields after it are read as stored.
        EXPECT_EQ(40u, back.m_StreamData.offset);
        EXPECT_EQ(12u, back.m_StreamData.size);
        EXPECT_EQ(77, back.m_After);
        EXPECT_EQ(std::vector<UInt8>(16, 0), std::vector<UInt8>(back.m_Bytes, back.m_Bytes + 16));
    }
}
} // namespace resource_image_group_tests

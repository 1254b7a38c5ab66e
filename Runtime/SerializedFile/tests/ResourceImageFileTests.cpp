/*
 * Drives a small asset class through write, load and re-read to check how bulk bytes reach an
 * object from the companion files next to a serialized file. The fixture writes a companion and a
 * one-object file that names a range in it, then loads the object through the persistent manager.
 * During that load the class's Transfer reads the record, then asks the reader's image group for
 * the bytes. Two static switches on the class change what Transfer does, so they must be back at
 * their defaults before the next load. The tests cover normal reads through three readers, the
 * lifetime of loaded images, absent images and ranges outside an image.
 */
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/tests/SerializedFileTestSupport.h"
#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/serialize/ResourceImage.h"
#include "Runtime/serialize/ResourceImageGroup.h"
#include "Runtime/serialize/StreamingInfo.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"

using namespace sfile_test;

// An asset whose bulk bytes live in an in-memory companion resource file,
// like a texture's pixels: after its record it takes the bytes from the
// reading transfer's resource images. With sWriteExtra set its layout carries
// one more field, so a file written then differs from the running class and
// is read through the type-tree-checked reader.
class SFResAsset : public NamedObject
{
    REGISTER_CLASS(SFResAsset, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    SFResAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    // Serialized, and also the index Transfer uses to pick an image from the group.
    SInt32 m_Slot = 0;
    StreamingInfo m_StreamData;
    UInt8 m_Bytes[32] = {};
    // Not serialized: it records whether the image group returned data during the last read that
    // asked for it.
    bool m_Read = false;
    // Comes last in the layout, so a correct value shows that the reader was still in step after
    // the record and the bulk bytes.
    SInt32 m_After = 0;

    static bool sWriteExtra;
    // Off: Transfer moves the record only.
    static bool sTakeBytes;
};

bool SFResAsset::sWriteExtra = false;
bool SFResAsset::sTakeBytes = true;

// The order of fields here is the file layout. The slot has to be read before the image lookup,
// which uses it, and m_After stays last.
template <class TransferFunction> void SFResAsset::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Slot);
    TransferResourceImage(transfer, m_Slot, "m_StreamData", &m_StreamData, m_Bytes, sizeof(m_Bytes), 0, nullptr);
    // Transfer types without GetResourceImages drop this block at compile time, so the same
    // template also serves those that have no images to offer.
    if constexpr (requires { transfer.GetResourceImages(); })
    {
        const ResourceImageGroup* images = transfer.GetResourceImages();
        // The size comes from the file, so it is checked against the 32-byte buffer before memcpy
        // can run. A larger record leaves m_Read and m_Bytes untouched.
        if (sTakeBytes && images != nullptr && m_StreamData.size <= sizeof(m_Bytes))
        {
            const UInt8* data = images->GetData(m_Slot, m_StreamData);
            m_Read = data != nullptr;
            if (data != nullptr)
                memcpy(m_Bytes, data, m_StreamData.size);
        }
    }
    // The extra field sits before m_After on purpose: a reader that followed the running class's
    // layout would take the 5 for m_After instead of 4242.
    if (sWriteExtra)
    {
        SInt32 extra = 5;
        transfer.Transfer(extra, "m_Extra");
    }
    TRANSFER(m_After);
}

IMPLEMENT_OBJECT_SERIALIZE(SFResAsset)

namespace
{
const SInt32 kResAssetClassID = 9821;

// Values wrap modulo 256: with seed 1, byte 40 is 1 + 520 = 521, stored as 9. As 13 is odd, no
// value repeats within 256 bytes, so a range read from a wrong offset in a small companion does
// not match.
std::vector<UInt8> Pattern(size_t size, UInt8 seed)
{
    std::vector<UInt8> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<UInt8>(seed + i * 13);
    return bytes;
}

enum ReaderKind
{
    kPlain,
    kSwapped,
    kTypeTree,
};

// Tests that loop over cases call TearDown and then SetUp at the start of each pass. The first
// TearDown undoes the framework's own SetUp, and the framework's final TearDown matches the last
// SetUp, so the calls stay paired.
class ResourceImageFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RebuildGlobalTypeRegistry(true, [](TypeRegistry& registry)
                                  { RegisterTestClass<SFResAsset>(registry, kResAssetClassID); });
        ManagerTable::InitializeClasses();
        SFResAsset::sWriteExtra = false;
        SFResAsset::sTakeBytes = true;

        // A test that starts over (TearDown, SetUp) gets an empty folder.
        m_Folder = std::make_unique<TempFolder>("dazaz-resimage");
        ASSERT_FALSE(m_Folder->path().empty());
        m_Dir = m_Folder->path();
        m_Path = m_Dir + "/sharedassets0.assets";
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        CleanupPersistentManager();
        // The pointers are collected first, so deleting objects cannot disturb an iterator that is
        // still walking the instance map.
        std::vector<Object*> live;
        for (InstanceIDMap::iterator it = GetInstanceIDMap()->begin(); it != GetInstanceIDMap()->end(); ++it)
            live.push_back(it->value);
        for (Object* object : live)
            Object::DeleteLocked(object);
        SFResAsset::sWriteExtra = false;
        SFResAsset::sTakeBytes = true;
        m_Folder.reset();
    }

    // The extension is appended to the full file name, giving for example
    // sharedassets0.assets.resG. A failed ASSERT returns from this helper only; the calling test
    // goes on.
    void WriteCompanion(const char* extension, const std::vector<UInt8>& bytes)
    {
        const std::string path = m_Path + "." + extension;
        ASSERT_TRUE(WriteFileBytes(bytes.data(), bytes.size(), path.c_str()));
    }

    // One asset (local identifier 1) whose record names the given range.
    void WriteAsset(ReaderKind reader, SInt32 slot, UInt32 offset, UInt32 size, const std::string& recordPath)
    {
        SerializedFileWriterSettings settings;
        settings.bigEndian = reader == kSwapped;
        SerializedFileWriter writer(settings);
        SFResAsset asset(kMemTempAlloc, kCreateObjectDefault);
        asset.m_Slot = slot;
        asset.m_StreamData.offset = offset;
        asset.m_StreamData.size = size;
        asset.m_StreamData.path = recordPath.c_str();
        asset.m_After = 4242;
        // The switch is on only while AddObject runs. It is cleared before the assertion below,
        // which may return early, and before a load, so the running class lacks the field the file
        // has.
        SFResAsset::sWriteExtra = reader == kTypeTree;
        writer.AddObject(1, asset);
        SFResAsset::sWriteExtra = false;
        ASSERT_TRUE(writer.WriteToFile(m_Path.c_str()));
    }

    // Returns null when the object cannot be loaded or is of another class, so callers assert on
    // the result before using it.
    SFResAsset* Load()
    {
        const InstanceID id = GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(m_Path.c_str(), 1);
        Object* object = PPtr<Object>::Dereference(id);
        return object != nullptr && object->Is<SFResAsset>() ? static_cast<SFResAsset*>(object) : nullptr;
    }

    std::unique_ptr<TempFolder> m_Folder;
    std::string m_Dir;
    std::string m_Path;
};
} // namespace

TEST_F(ResourceImageFileTest, FieldsTakeTheirBytesFromTheInMemoryCompanions)
{
    struct Case
    {
        const char* extension;
        SInt32 slot;
        ReaderKind reader;
    };
    const Case cases[] = {
        {"resG", kResourceImageGPU, kPlain},    {"res", kResourceImageDefault, kPlain},
        {"resG", kResourceImageGPU, kSwapped},  {"res", kResourceImageDefault, kSwapped},
        {"resG", kResourceImageGPU, kTypeTree}, {"res", kResourceImageDefault, kTypeTree},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.extension) + " reader " + std::to_string(c.reader));
        TearDown();
        SetUp();
        // Each slot gets its own seed, so bytes taken from the wrong image would not match.
        const std::vector<UInt8> companion = Pattern(100, static_cast<UInt8>(c.slot * 50 + 1));
        WriteCompanion(c.extension, companion);
        // The range covers bytes 40 to 63 of 100. It fills 24 of the 32 destination bytes, and the
        // last 8 must remain zero.
        WriteAsset(c.reader, c.slot, 40, 24, m_Path + "." + c.extension);

        // Created after the files are written, so the messages checked below belong to loading and
        // reading.
        LogCapture log;
        SFResAsset* asset = Load();
        ASSERT_NE(nullptr, asset);
        EXPECT_TRUE(asset->m_Read);
        EXPECT_EQ(4242, asset->m_After);
        EXPECT_EQ(40u, asset->m_StreamData.offset);
        EXPECT_EQ(24u, asset->m_StreamData.size);
        EXPECT_EQ(std::vector<UInt8>(companion.begin() + 40, companion.begin() + 64),
                  std::vector<UInt8>(asset->m_Bytes, asset->m_Bytes + 24));
        EXPECT_EQ(std::vector<UInt8>(8, 0), std::vector<UInt8>(asset->m_Bytes + 24, asset->m_Bytes + 32));
        // The streamed text is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(log.messages.empty()) << log.messages.front().text;

        // The case went through the reader it names.
        SerializedFile* file = GetPersistentManager().GetSerializedFile(m_Path.c_str());
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(c.reader == kSwapped, file->IsSwapped());
        // Loading through the manager does not tell which reader ran, so the object is read a
        // second time straight from the file, which reports it through readWithTypeTree.
        SFResAsset again(kMemTempAlloc, kCreateObjectDefault);
        bool readWithTypeTree = false;
        file->ReadObject(1, 1, true, nullptr, &readWithTypeTree, again);
        EXPECT_EQ(c.reader == kTypeTree, readWithTypeTree);
        EXPECT_TRUE(again.m_Read);
        EXPECT_EQ(0, memcmp(asset->m_Bytes, again.m_Bytes, sizeof(again.m_Bytes)));

        // The record transfer alone leaves the destination bytes as they are.
        SFResAsset::sTakeBytes = false;
        SFResAsset recordOnly(kMemTempAlloc, kCreateObjectDefault);
        // A nonzero fill makes any write visible, even one that stores zeros.
        memset(recordOnly.m_Bytes, 0xEE, sizeof(recordOnly.m_Bytes));
        file->ReadObject(1, 1, true, nullptr, &readWithTypeTree, recordOnly);
        SFResAsset::sTakeBytes = true;
        EXPECT_EQ(40u, recordOnly.m_StreamData.offset);
        EXPECT_EQ(24u, recordOnly.m_StreamData.size);
        EXPECT_STREQ((m_Path + "." + c.extension).c_str(), recordOnly.m_StreamData.path.c_str());
        EXPECT_EQ(4242, recordOnly.m_After);
        EXPECT_EQ(std::vector<UInt8>(32, 0xEE), std::vector<UInt8>(recordOnly.m_Bytes, recordOnly.m_Bytes + 32));
        EXPECT_TRUE(log.messages.empty());
    }
}

TEST_F(ResourceImageFileTest, OpeningLoadsTheInMemoryCompanionsAndTheFileOwnsThem)
{
    // Large enough to stand out in the allocator's byte count.
    const size_t kResGSize = 1u << 20;
    const size_t kResSize = 1u << 19;
    WriteCompanion("resG", Pattern(kResGSize, 1));
    WriteCompanion("res", Pattern(kResSize, 2));
    WriteCompanion("resS", Pattern(1u << 20, 3));
    // The object itself is never loaded in this test; opening the file is enough to bring in the
    // images.
    WriteAsset(kPlain, kResourceImageDefault, 0, 4, m_Path + ".res");

    BaseAllocator* allocator = GetMemorySystem().GetAllocator(kMemResource);
    ASSERT_NE(nullptr, allocator);
    // Must be taken before the file is first opened, since opening is what allocates the images.
    const size_t before = allocator->GetAllocatedMemorySize();

    SerializedFile* file = GetPersistentManager().GetSerializedFile(m_Path.c_str());
    ASSERT_NE(nullptr, file);
    const ResourceImageGroup& images = file->GetResourceImages();
    ASSERT_NE(nullptr, images.Get(kResourceImageGPU));
    ASSERT_NE(nullptr, images.Get(kResourceImageDefault));
    EXPECT_EQ(kResGSize, images.Get(kResourceImageGPU)->GetSize());
    EXPECT_EQ(kResSize, images.Get(kResourceImageDefault)->GetSize());
    // Slot 2 is never filled: the streamed companion is not loaded.
    EXPECT_EQ(nullptr, images.Get(kResourceImageStreamed));
    const size_t opened = allocator->GetAllocatedMemorySize();
    // The two images take 1.5 MiB and the upper bound is 2 MiB. Loading the 1 MiB resS companion
    // as well would reach 2.5 MiB and fail.
    EXPECT_GE(opened, before + kResGSize + kResSize);
    EXPECT_LT(opened, before + kResGSize + kResSize + (1u << 19));

    // An unloaded file frees its images; reopening loads them again.
    GetPersistentManager().UnloadStream(m_Path.c_str(), false);
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded(m_Path.c_str()));
    // The 256 KiB allowance is less than the smaller image, so leaving either one allocated fails
    // here. The images reference taken above must not be used after the unload.
    EXPECT_LT(allocator->GetAllocatedMemorySize(), before + (1u << 18));
    file = GetPersistentManager().GetSerializedFile(m_Path.c_str());
    ASSERT_NE(nullptr, file);
    EXPECT_NE(nullptr, file->GetResourceImages().Get(kResourceImageDefault));

    // A stream loaded under another identity carries no images.
    const std::string other = m_Dir + "/bundle-file";
    // The bytes come from the same file on disk, whose companions still exist, but the stream is
    // registered under a name that has none beside it.
    ASSERT_TRUE(GetPersistentManager().LoadExternalStream(other.c_str(), m_Path.c_str(), 0, 0, -1));
    SerializedFile* external = GetPersistentManager().GetSerializedFile(other.c_str());
    ASSERT_NE(nullptr, external);
    EXPECT_TRUE(external->GetResourceImages().IsEmpty());
}

TEST_F(ResourceImageFileTest, AMissingCompanionLeavesTheSlotEmptyAndTheFieldFails)
{
    struct Case
    {
        const char* present;
        SInt32 slot;
        const char* missing;
        const char* error;
    };
    // In the first two cases the other companion is present, so the group holds an image while the
    // requested slot is empty. The range of 16 bytes fits the 64-byte companion, which leaves the
    // empty slot as the sole cause of failure.
    const Case cases[] = {
        {"res", kResourceImageGPU, "resG", "requested from resource image 0, which is not loaded"},
        {"resG", kResourceImageDefault, "res", "requested from resource image 1, which is not loaded"},
        // The streamed companion exists, but its data never comes through
        // the group.
        {"resS", kResourceImageStreamed, "resS", "requested from resource image 2, which is not loaded"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.missing);
        TearDown();
        SetUp();
        WriteCompanion(c.present, Pattern(64, 7));
        WriteAsset(kPlain, c.slot, 0, 16, m_Path + "." + c.missing);

        LogCapture log;
        SFResAsset* asset = Load();
        // The object still loads with everything but the bulk bytes.
        ASSERT_NE(nullptr, asset);
        EXPECT_FALSE(asset->m_Read);
        EXPECT_EQ(4242, asset->m_After);
        EXPECT_EQ(16u, asset->m_StreamData.size);
        EXPECT_EQ(std::vector<UInt8>(32, 0), std::vector<UInt8>(asset->m_Bytes, asset->m_Bytes + 32));
        // Together with the next check: the error is logged exactly once and nothing else is
        // logged.
        EXPECT_EQ(1u, CountText(log, c.error));
        EXPECT_EQ(1u, log.messages.size());

        SerializedFile* file = GetPersistentManager().GetSerializedFile(m_Path.c_str());
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(nullptr, file->GetResourceImages().Get(c.slot));
    }
}

TEST_F(ResourceImageFileTest, OutOfRangeRecordsAreRefused)
{
    struct Case
    {
        const char* extension;
        SInt32 slot;
        UInt32 offset;
        UInt32 size;
    };
    // All sizes are at most 32, so the class's own size check passes and the refusal has to come
    // from GetData. 41 + 24 is 65, one more than 64. 0xFFFFFFF8 + 16 wraps to 8, which would look
    // valid in 32 bits. The last range is empty but starts beyond the end, and is refused too.
    const Case cases[] = {
        // One byte past a 64-byte image.
        {"res", kResourceImageDefault, 41, 24},
        // offset + size wraps around in 32 bits.
        {"resG", kResourceImageGPU, 0xFFFFFFF8u, 16},
        {"res", kResourceImageDefault, 65, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.extension) + " offset " + std::to_string(c.offset));
        TearDown();
        SetUp();
        WriteCompanion(c.extension, Pattern(64, 3));
        WriteAsset(kPlain, c.slot, c.offset, c.size, m_Path + "." + c.extension);

        LogCapture log;
        SFResAsset* asset = Load();
        ASSERT_NE(nullptr, asset);
        EXPECT_FALSE(asset->m_Read);
        // A refused range does not stop the transfer: the field after it is still read.
        EXPECT_EQ(4242, asset->m_After);
        EXPECT_EQ(std::vector<UInt8>(32, 0), std::vector<UInt8>(asset->m_Bytes, asset->m_Bytes + 32));
        EXPECT_EQ(1u, CountText(log, "lies outside its resource image (64 bytes)"));
        EXPECT_EQ(1u, log.messages.size());
    }
}

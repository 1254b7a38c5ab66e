/*
 * Writes serialized files in formats between 7 and 17, opens them through SerializedFile, and
 * checks that objects read back equal or that damaged input is refused or logged. Most tests build
 * bytes with SerializedFileWriter, often patch a few, and store them through OpenBytes; some lay
 * the bytes out with FormatBytes instead. Patches rely on the 20-byte header: metadata size at 0,
 * file size at 4, version at 8, data offset at 12, all big-endian, then the byte-order flag at 16.
 * The tests share one scratch path per fixture, so one opened file is finished with before the
 * next is written.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/BaseClasses/ScriptClassName.h"
#include "Runtime/SerializedFile/tests/SerializedFileTestSupport.h"

using namespace sfile_test;

namespace
{
// Shared fixture: the registry is set up before each test body, and the static helpers turn a set
// of writer settings into file bytes. Only m_Scratch is per-test state, which is why OpenBytes is
// the one helper that is not static.
class SerializedFileTest : public ::testing::Test
{
protected:
    void SetUp() override { SetUpRegistry(); }

    // Three assets (added out of identifier order) and one other object.
    static void AddSampleObjects(SerializedFileWriter& writer)
    {
        // The identifiers go in as 9, 1, 5 and then 12, while the object table must be in
        // ascending order to open. The writer therefore has to sort them, and the round-trip test
        // expects 1, 5, 9, 12 back.
        for (int id : {9, 1, 5})
        {
            SFTestAsset asset(kMemTempAlloc, kCreateObjectDefault);
            asset.Fill(id);
            writer.AddObject(id, asset);
        }
        SFTestOther other(kMemTempAlloc, kCreateObjectDefault);
        // Both values show up a wrong read. -300 is 0xFED4, so a missed byte swap gives 0xD4FE,
        // which is -11010; 200 read as a signed byte would be -56.
        other.m_Small = -300;
        other.m_Byte = 200;
        writer.AddObject(12, other);
    }

    static std::vector<UInt8> WriteSample(const SerializedFileWriterSettings& settings)
    {
        SerializedFileWriter writer(settings);
        AddSampleObjects(writer);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        // EXPECT rather than ASSERT, because the fatal form needs a function that returns void. If
        // the write fails, the test is marked failed and the caller goes on with whatever bytes
        // there are.
        EXPECT_TRUE(writer.Write(bytes));
        return ToVector(bytes);
    }

    // Defaults to little-endian with type trees. The version text, target platform and everything
    // else keep the defaults of SerializedFileWriterSettings; a test that needs another value sets
    // it on the returned copy.
    static SerializedFileWriterSettings Settings(UInt32 version, bool bigEndian = false, bool typeTrees = true)
    {
        SerializedFileWriterSettings settings;
        settings.formatVersion = version;
        settings.bigEndian = bigEndian;
        settings.enableTypeTree = typeTrees;
        return settings;
    }

    // Returns the result of Open unchanged: 0 for a usable file, -1 for an invalid one, 1 for a
    // version that is too new. Each call writes to the same path, so read what you need from one
    // OpenedFile before passing in the next bytes.
    int OpenBytes(OpenedFile& file, const std::vector<UInt8>& bytes, int flags = 0)
    {
        m_Scratch.Write(bytes);
        return file.Open(m_Scratch.path, flags);
    }

    // Where the 8 bytes of value first occur.
    static size_t Find(const std::vector<UInt8>& bytes, SInt64 value)
    {
        // The comparison uses the host's own byte order, so it finds an identifier only in a file
        // written in that order; callers search the default little-endian files. Adding 8 on the
        // left keeps the bound right for input shorter than 8 bytes, where a subtraction from the
        // unsigned size would wrap.
        for (size_t i = 0; i + 8 <= bytes.size(); ++i)
        {
            if (memcmp(bytes.data() + i, &value, 8) == 0)
                return i;
        }
        // The failure is recorded but does not stop the caller, which goes on with offset 0.
        ADD_FAILURE() << "pattern not found";
        return 0;
    }

    ScratchPath m_Scratch;
};

// One writer configuration. The round trip is instantiated over a list of these, and the test with
// a flipped byte in a field name loops over its own three.
struct RoundTripCase
{
    UInt32 version;
    bool bigEndian;
    bool typeTrees;
};

class SerializedFileRoundTrip : public SerializedFileTest, public ::testing::WithParamInterface<RoundTripCase>
{
};
} // namespace

TEST_P(SerializedFileRoundTrip, ObjectsReadBackEqual)
{
    const RoundTripCase c = GetParam();
    OpenedFile file;
    // Fatal on purpose of order: everything below dereferences file, which only makes sense once
    // Open has succeeded.
    ASSERT_EQ(SerializedFile::kReady, OpenBytes(file, WriteSample(Settings(c.version, c.bigEndian, c.typeTrees))));
    EXPECT_EQ(c.version, file->GetFormatVersion());
    EXPECT_EQ(c.bigEndian, file->IsSwapped());
    // Below format 13 a file counts as having type trees whatever the setting says, so turning
    // them off has an effect only from format 13 on. The list of cases follows this: its first
    // entry without trees is format 13.
    EXPECT_EQ(c.typeTrees || c.version < 13, file->GetEnableTypeTree());
    EXPECT_EQ(12, file->GetHighestLocalIdentifier());
    EXPECT_TRUE(file->HasObject(5));
    EXPECT_FALSE(file->HasObject(6));
    EXPECT_EQ(TypeOf<SFTestAsset>(), file->GetTypeIfExists(1));
    EXPECT_EQ(TypeOf<SFTestOther>(), file->GetTypeIfExists(12));
    // Identifier 2 lies between the stored 1 and 5, so the lookup has to report a miss and not the
    // nearest neighbour.
    EXPECT_EQ(nullptr, file->GetTypeIfExists(2));

    dynamic_array<SInt64> producible(kMemTempAlloc);
    file->CollectProducibleObjects(producible);
    EXPECT_EQ((std::vector<SInt64>{1, 5, 9, 12}), std::vector<SInt64>(producible.begin(), producible.end()));

    for (int id : {1, 5, 9})
    {
        SFTestAsset expected(kMemTempAlloc, kCreateObjectDefault);
        expected.Fill(id);
        SFTestAsset read(kMemTempAlloc, kCreateObjectDefault);
        LogCapture log;
        const TypeTree* used = nullptr;
        // Starts as the opposite of the expected result, so the EXPECT_FALSE below also proves
        // that ReadObject wrote to it. The last test of a read with null pointers shows that both
        // outputs are optional.
        bool withTree = true;
        file->ReadObject(id, 1, true, &used, &withTree, read);
        // The streamed text is evaluated only when the check fails, that is when there is at least
        // one message, so indexing element 0 does not touch an empty vector.
        EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;
        EXPECT_TRUE(read.SameFields(expected)) << "object " << id;
        // Stored layouts equal the running classes', so the plain readers run.
        EXPECT_FALSE(withTree);
        // The two outputs are independent: used gives the stored tree whenever the file has one,
        // even though withTree is false because the plain reader did the work.
        EXPECT_EQ(c.typeTrees || c.version < 13, used != nullptr);
        EXPECT_TRUE(read.IsPersistent());
    }
    SFTestOther other(kMemTempAlloc, kCreateObjectDefault);
    file->ReadObject(12, 1, false, nullptr, nullptr, other);
    EXPECT_EQ(-300, other.m_Small);
    EXPECT_EQ(200, other.m_Byte);
}

// Covers both byte orders and, from format 13 on, files with and without trees. A new format needs
// an entry here, and its layout differences also matter to the tests that patch bytes at computed
// offsets.
INSTANTIATE_TEST_SUITE_P(Formats, SerializedFileRoundTrip,
                         ::testing::Values(RoundTripCase{7, false, true}, RoundTripCase{8, false, true},
                                           RoundTripCase{8, true, true}, RoundTripCase{9, true, true},
                                           RoundTripCase{10, false, true}, RoundTripCase{11, false, true},
                                           RoundTripCase{13, false, false}, RoundTripCase{14, true, true},
                                           RoundTripCase{15, false, true}, RoundTripCase{16, false, true},
                                           RoundTripCase{17, false, true}, RoundTripCase{17, true, true},
                                           RoundTripCase{17, false, false}, RoundTripCase{17, true, false}));

TEST_F(SerializedFileTest, UnknownIdentifierLeavesTheObjectAlone)
{
    OpenedFile file;
    ASSERT_EQ(0, OpenBytes(file, WriteSample(Settings(17))));
    SFTestAsset read(kMemTempAlloc, kCreateObjectDefault);
    // A value that a read would overwrite. Identifier 3 is not among 1, 5, 9 and 12, so ReadObject
    // must leave 44 in place, must not mark the object persistent, and must still set withTree to
    // false.
    read.m_Count = 44;
    bool withTree = true;
    file->ReadObject(3, 1, true, nullptr, &withTree, read);
    EXPECT_EQ(44, read.m_Count);
    EXPECT_FALSE(withTree);
    EXPECT_FALSE(read.IsPersistent());
}

TEST_F(SerializedFileTest, FileInsideABiggerFileIsReadFromItsBaseOffset)
{
    // The serialized file sits between 64 bytes of 0xAB and 100 bytes of 0xCD. A reader that
    // forgot to add the base offset to a position, in the header, the tables or the object data,
    // would land in the wrong bytes and fail here.
    std::vector<UInt8> bytes(64, 0xAB);
    const std::vector<UInt8> inner = WriteSample(Settings(17, true));
    bytes.insert(bytes.end(), inner.begin(), inner.end());
    bytes.resize(bytes.size() + 100, 0xCD);
    m_Scratch.Write(bytes);
    OpenedFile file;
    ASSERT_EQ(0, file.Open(m_Scratch.path, 0, 64, static_cast<SInt64>(inner.size())));
    SFTestAsset expected(kMemTempAlloc, kCreateObjectDefault);
    expected.Fill(9);
    SFTestAsset read(kMemTempAlloc, kCreateObjectDefault);
    file->ReadObject(9, 1, true, nullptr, nullptr, read);
    EXPECT_TRUE(read.SameFields(expected));

    // The same range one byte short is not readable.
    OpenedFile shorter;
    // The header still states the full size, which is now one more than the range given to Open,
    // so the file counts as cut off even though the missing byte exists on disk.
    EXPECT_EQ(-1, shorter.Open(m_Scratch.path, 0, 64, static_cast<SInt64>(inner.size()) - 1));
}

TEST_F(SerializedFileTest, HeaderChecks)
{
    const std::vector<UInt8> valid = WriteSample(Settings(17));
    struct Case
    {
        const char* name;
        size_t at;
        UInt32 value;
        int expected;
    };
    // The true size, so that the cases below can be just one past a limit: fileSize + 1 is the
    // smallest value that must fail for the file size and for the data offset.
    const UInt32 fileSize = BigEndianAt(valid, 4);
    // A version above 17 gives 1, apart from the -1 for a damaged file, so a caller can tell a
    // file that is too new from a broken one. Versions 0 and 1 are too old and count as invalid.
    // The all-ones sizes check that adding the header length does not wrap round to a small
    // number.
    const Case cases[] = {
        {"version 1", 8, 1, -1},
        {"version 0", 8, 0, -1},
        {"version 18", 8, 18, 1},
        {"version 0x7FFFFFFF", 8, 0x7FFFFFFF, 1},
        {"metadata size all ones", 0, 0xFFFFFFFF, -1},
        {"metadata past the file", 0, fileSize, -1},
        {"file size 0", 4, 0, -1},
        {"file size all ones", 4, 0xFFFFFFFF, -1},
        {"file size beyond the file", 4, fileSize + 1, -1},
        {"data offset beyond the file size", 12, fileSize + 1, -1},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh copy, so exactly one header field is wrong at a time and a
        // failure points to the check for that field.
        std::vector<UInt8> bytes = valid;
        PutBigEndianAt(bytes, c.at, c.value);
        OpenedFile file;
        EXPECT_EQ(c.expected, OpenBytes(file, bytes)) << c.name;
    }
    std::vector<UInt8> endianness = valid;
    // Only 0 and 1 are accepted as the byte-order flag; 2 is not treated as just another true
    // value.
    endianness[16] = 2;
    OpenedFile badEndianness;
    EXPECT_EQ(-1, OpenBytes(badEndianness, endianness));

    OpenedFile tooShort;
    // 19 bytes are one short of the format 17 header, so no complete header can be read.
    EXPECT_EQ(-1, OpenBytes(tooShort, std::vector<UInt8>(valid.begin(), valid.begin() + 19)));
    OpenedFile empty;
    EXPECT_EQ(-1, OpenBytes(empty, std::vector<UInt8>()));

    // Before format 9 the metadata sits at the end and may not be empty.
    std::vector<UInt8> old = WriteSample(Settings(8));
    PutBigEndianAt(old, 0, 0);
    OpenedFile emptyMetadata;
    EXPECT_EQ(-1, OpenBytes(emptyMetadata, old));
}

TEST_F(SerializedFileTest, ForeignBuildTargetFailsWithItsNumber)
{
    // Format 8 keeps its metadata at the end and format 17 right after the header. The platform
    // number is part of the metadata, so both paths have to reach it and give the same message,
    // and nothing else may be logged.
    for (UInt32 version : {8u, 17u})
    {
        SerializedFileWriterSettings settings = Settings(version);
        settings.targetPlatform = 13;
        LogCapture log;
        OpenedFile file;
        EXPECT_EQ(-1, OpenBytes(file, WriteSample(settings))) << version;
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_EQ("The file can not be loaded because it was created for another build target that is not compatible "
                  "with this platform.\nPlease make sure to build AssetBundles using the build target platform that "
                  "it is used by.\nFile's Build target is: 13\n",
                  log.messages[0].text);
    }
}

TEST_F(SerializedFileTest, VersionStringRuleAndItsExceptions)
{
    const std::string message = "Invalid serialized file version. File: \"";
    struct Case
    {
        const char* version;
        bool typeTrees;
        bool objects;
        int flags;
        int expected;
    };
    // The rule applies to a file that has objects but no type trees. Without a second line the
    // version must be 5.6.6f2; with one, the number after the line break decides, so "5.6.5f1\n2"
    // passes and "5.6.6f2\n3" does not. Type trees, an empty object list or the builtin-resources
    // flag each lift the rule, as the three 5.6.5f1 cases with result 0 show.
    const Case cases[] = {
        {"5.6.6f2", false, true, 0, 0},    {"5.6.6f2\n2", false, true, 0, 0},
        {"5.6.5f1\n2", false, true, 0, 0}, {"5.6.6f2\n3", false, true, 0, -1},
        {"5.6.5f1", false, true, 0, -1},   {"5.6.5f1", true, true, 0, 0},
        {"5.6.5f1", false, false, 0, 0},   {"5.6.5f1", false, true, kSerializedFileBuiltinResources, 0},
    };
    for (const Case& c : cases)
    {
        SerializedFileWriterSettings settings = Settings(17, false, c.typeTrees);
        settings.dazazVersion = c.version;
        SerializedFileWriter writer(settings);
        if (c.objects)
            AddSampleObjects(writer);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        ASSERT_TRUE(writer.Write(bytes));
        LogCapture log;
        OpenedFile file;
        EXPECT_EQ(c.expected, OpenBytes(file, ToVector(bytes), c.flags)) << c.version;
        // A refused file logs the message once, an accepted one not at all, so the exceptions have
        // to be silent as well as successful.
        EXPECT_EQ(c.expected == 0 ? 0u : 1u, CountText(log, message)) << c.version;
        if (c.expected != 0)
        {
            EXPECT_NE(std::string::npos, log.messages[0].text.find("Actual version: 5.6"));
        }
    }
}

TEST_F(SerializedFileTest, BuiltinResourceObjectsAreHidden)
{
    OpenedFile file;
    ASSERT_EQ(0, OpenBytes(file, WriteSample(Settings(17)), kSerializedFileBuiltinResources));
    SFTestAsset read(kMemTempAlloc, kCreateObjectDefault);
    file->ReadObject(1, 1, true, nullptr, nullptr, read);
    EXPECT_EQ(63, read.GetHideFlags());
    // Open adds kSerializedFileOpened to the flags it was given, so the stored flags are not equal
    // to the argument.
    EXPECT_EQ(kSerializedFileBuiltinResources | kSerializedFileOpened, file->GetOpenFlags());
}

TEST_F(SerializedFileTest, ObjectPastTheFileSizeIsInvalid)
{
    // Positive and within 32 bits, so it fits both the 4-byte identifiers of format 8 and the
    // 8-byte ones of format 17. In a little-endian file its low four bytes come first in either
    // width, so one 4-byte search finds both.
    const SInt32 marker = 0x7ABCDEF1;
    for (UInt32 version : {8u, 17u})
    {
        SerializedFileWriter writer(Settings(version));
        AddSampleObjects(writer);
        SFTestOther last(kMemTempAlloc, kCreateObjectDefault);
        writer.AddObject(marker, last);
        dynamic_array<UInt8> written(kMemTempAlloc);
        ASSERT_TRUE(writer.Write(written));
        const std::vector<UInt8> valid = ToVector(written);
        const UInt32 fileSize = BigEndianAt(valid, 4);
        // The entry's size field follows the identifier and the start.
        size_t at = 0;
        for (size_t i = 0; i + 4 <= valid.size(); ++i)
        {
            // Skips the identifier, 8 bytes from format 14 and 4 before, and then the 4-byte
            // start. The loop does not stop at the first hit, so the last match counts.
            if (memcmp(valid.data() + i, &marker, 4) == 0)
                at = i + (version >= 14 ? 8 : 4) + 4;
        }
        ASSERT_NE(0u, at);
        UInt32 byteStart;
        memcpy(&byteStart, valid.data() + at - 4, 4);
        // Just past the object data's end (the metadata's start before
        // format 9), and a size that wraps 32 bits.
        const UInt32 dataEnd = version >= 9 ? fileSize : fileSize - BigEndianAt(valid, 0);
        const UInt32 dataOffset = version >= 9 ? BigEndianAt(valid, 12) : 0;
        // The first size ends one byte past the limit. The second checks the sum: with a start of
        // 20, adding 0xFFFFFFFF in 32 bits gives 19, which looks like it is inside the file, so
        // the test passes only if the check does not wrap.
        for (UInt32 size : {dataEnd - dataOffset - byteStart + 1, 0xFFFFFFFFu})
        {
            std::vector<UInt8> bytes = valid;
            memcpy(bytes.data() + at, &size, 4);
            OpenedFile file;
            EXPECT_EQ(-1, OpenBytes(file, bytes)) << version << " " << size;
        }
        std::vector<UInt8> exact = valid;
        // The largest size that still fits, ending exactly at dataEnd. It must be accepted, which
        // fixes the limit as inclusive.
        const UInt32 fits = dataEnd - dataOffset - byteStart;
        memcpy(exact.data() + at, &fits, 4);
        OpenedFile file;
        EXPECT_EQ(0, OpenBytes(file, exact)) << version;
    }
}

TEST_F(SerializedFileTest, LeftoverMetadataByteIsInvalid)
{
    std::vector<UInt8> bytes = WriteSample(Settings(17));
    const UInt32 metadataSize = BigEndianAt(bytes, 0);
    // Adds one zero byte at the end of the metadata and raises the metadata size, file size and
    // data offset by one each. With all three in step, the header checks pass and the objects stay
    // reachable, so only the unread byte after the tables can make the open fail.
    bytes.insert(bytes.begin() + 20 + metadataSize, 0);
    PutBigEndianAt(bytes, 0, metadataSize + 1);
    PutBigEndianAt(bytes, 4, BigEndianAt(bytes, 4) + 1);
    PutBigEndianAt(bytes, 12, BigEndianAt(bytes, 12) + 1);
    OpenedFile file;
    EXPECT_EQ(-1, OpenBytes(file, bytes));

    // The unchanged file opens.
    OpenedFile valid;
    EXPECT_EQ(0, OpenBytes(valid, WriteSample(Settings(17))));
}

TEST_F(SerializedFileTest, IndicesOutsideTheirTablesMakeTheFileInvalid)
{
    // Eight different bytes, so that Find stops at the identifier in the object table and not at
    // some run of equal or zero bytes.
    const SInt64 marker = 0x0123456789ABCDEFll;
    auto withMarker = [&](UInt32 version)
    {
        SerializedFileWriter writer(Settings(version));
        AddSampleObjects(writer);
        SFTestOther other(kMemTempAlloc, kCreateObjectDefault);
        writer.AddObject(marker, other);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        EXPECT_TRUE(writer.Write(bytes));
        return ToVector(bytes);
    };

    // Format 17: the object's type index (after identifier, start, size).
    std::vector<UInt8> typeIndex = withMarker(17);
    // 16 is the identifier (8), the start (4) and the size (4); the next field is the type index.
    // The unpatched bytes are opened first to show that the index alone causes the failure below.
    const size_t at = Find(typeIndex, marker) + 16;
    OpenedFile good;
    EXPECT_EQ(0, OpenBytes(good, typeIndex));
    // The objects use two classes, so there are two type entries and the valid indices are 0 and
    // 1. Writing 2 to the low byte gives the first index past the table.
    typeIndex[at] = 2;
    OpenedFile bad;
    EXPECT_EQ(-1, OpenBytes(bad, typeIndex));

    // Format 15: a class id that no type entry carries is not entry 0.
    std::vector<UInt8> classID = withMarker(15);
    const size_t classAt = Find(classID, marker) + 16;
    UInt32 stored;
    memcpy(&stored, classID.data() + classAt, 4);
    // Confirms that the computed offset really is the class id before it is overwritten; with a
    // wrong offset, the failure below could come from damage to another field.
    EXPECT_EQ(static_cast<UInt32>(kOtherClassID), stored);
    const UInt32 unknown = 4242;
    memcpy(classID.data() + classAt, &unknown, 4);
    OpenedFile unknownClass;
    EXPECT_EQ(-1, OpenBytes(unknownClass, classID));

    // A type count larger than the metadata can hold.
    std::vector<UInt8> counts = WriteSample(Settings(17));
    // Header (20), version text with its terminator (8), target platform (4) and the type-tree
    // flag (1) put the type count at 33. The sum depends on the default version text of the
    // settings, so a change of that text must be made here too.
    const size_t countAt = 20 + strlen("5.6.6f2") + 1 + 4 + 1;
    // The largest positive 32-bit count. Multiplying it by an entry size in 32 bits would
    // overflow, and allocating for it would be enormous, so the count must be checked against the
    // bytes that remain.
    const SInt32 huge = 0x7FFFFFFF;
    memcpy(counts.data() + countAt, &huge, 4);
    OpenedFile hugeCount;
    EXPECT_EQ(-1, OpenBytes(hugeCount, counts));
}

TEST_F(SerializedFileTest, ScriptIndicesAreCheckedAgainstTheirTables)
{
    struct Case
    {
        SInt16 scriptTypeIndex;
        SInt32 scriptFileIndex;
        int externals;
        int expected;
    };
    // One script type is added, so script type index 0 is valid and 1 is past the table. A
    // script's file index may run from 0 to the number of externals: 0 needs no external, and 1 is
    // the first one. So {0, 1, 1} opens while 2 with one external, or -1, does not.
    const Case cases[] = {
        {0, 1, 1, 0}, {0, 0, 0, 0}, {1, 0, 0, -1}, {0, 2, 1, -1}, {0, -1, 1, -1},
    };
    for (const Case& c : cases)
    {
        SerializedFileWriter writer(Settings(17));
        SFTestAsset asset(kMemTempAlloc, kCreateObjectDefault);
        asset.Fill(2);
        writer.AddObject(1, asset, c.scriptTypeIndex);
        writer.AddScriptType(c.scriptFileIndex, 77);
        for (int i = 0; i < c.externals; ++i)
            writer.AddExternal("library/other", SerializedGUID(), 3);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        ASSERT_TRUE(writer.Write(bytes));
        OpenedFile file;
        // Fatal because the lines after it use the opened file. The cases that are meant to fail
        // have nothing more to look at and go on to the next.
        ASSERT_EQ(c.expected, OpenBytes(file, ToVector(bytes))) << c.scriptTypeIndex << " " << c.scriptFileIndex;
        if (c.expected != 0)
            continue;
        const TypeRecord* type = nullptr;
        ScriptTypeReference script;
        MemoryLabel label;
        ASSERT_TRUE(file->GetObjectInfo(1, type, script, label));
        EXPECT_EQ(c.scriptFileIndex, script.fileIndex);
        EXPECT_EQ(77, script.pathID);
        EXPECT_EQ(kMemBaseObject, label);
    }
}

TEST_F(SerializedFileTest, ExternalsAreReadInOrder)
{
    SerializedFileWriter writer(Settings(17, true));
    AddSampleObjects(writer);
    SerializedGUID guid;
    guid.words[0] = 0x11223344;
    guid.words[3] = 9;
    // The returned index counts from 1, since 0 is the file itself in a file reference, while
    // GetExternals counts from 0: index 1 here is element 0 below.
    EXPECT_EQ(1, writer.AddExternal("library/first", guid, 2));
    EXPECT_EQ(2, writer.AddExternal("sharedassets0.assets", SerializedGUID(), 0));
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.Write(bytes));
    OpenedFile file;
    ASSERT_EQ(0, OpenBytes(file, ToVector(bytes)));
    ASSERT_EQ(2u, file->GetExternals().size());
    EXPECT_STREQ("library/first", file->GetExternals()[0].pathName.c_str());
    // The file is big-endian, so a guid that compares equal shows that its words were swapped one
    // by one, and the path beside it that text is left alone.
    EXPECT_EQ(guid, file->GetExternals()[0].guid);
    EXPECT_EQ(2, file->GetExternals()[0].type);
    EXPECT_STREQ("sharedassets0.assets", file->GetExternals()[1].pathName.c_str());

    FileIdentifier added;
    added.pathName = "level1";
    // Adding to an opened file continues the same numbering: two externals were read, so the new
    // one gets 3.
    EXPECT_EQ(3, file->AddExternal(added));
}

TEST_F(SerializedFileTest, DifferentStoredLayoutSwitchesToTheTypeTreeRead)
{
    SFTestAsset asset(kMemTempAlloc, kCreateObjectDefault);
    asset.Fill(4);
    dynamic_array<UInt8> data(kMemTempAlloc);
    // The bytes of the asset and its layout with "m_Count" under another name.
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(static_cast<Object&>(asset), tree, 0);
    const TypeTreeIterator count = FindTypeTreeNodeByPath(tree.Root(), "m_Count");
    ASSERT_FALSE(count.IsNull());
    // Only the layout is changed, not the bytes in data. The stored tree therefore describes the
    // same positions as before but under a name the class does not have, which rules out the plain
    // reader and leaves matching by name.
    tree.SetFieldName(count, "m_FormerCount");
    {
        MemoryCacheWriter cache(data);
        BinaryWriteTransfer transfer(kSerializeForFile);
        transfer.GetWriter().Init(cache);
        static_cast<Object&>(asset).TransferWrite(transfer);
        transfer.GetWriter().CompleteWriting();
    }
    for (bool bigEndian : {false, true})
    {
        SerializedFileWriter writer(Settings(17, bigEndian));
        // data holds the bytes once, in the order the transfer wrote them. For the big-endian pass
        // the test relies on the writer to convert them using the tree, and on the reader to
        // convert them back.
        writer.AddObjectData(3, kAssetClassID, data.data(), data.size(), tree);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        ASSERT_TRUE(writer.Write(bytes));
        OpenedFile file;
        ASSERT_EQ(0, OpenBytes(file, ToVector(bytes)));
        SFTestAsset read(kMemTempAlloc, kCreateObjectDefault);
        bool withTree = false;
        const TypeTree* used = nullptr;
        file->ReadObject(3, 1, true, &used, &withTree, read);
        EXPECT_TRUE(withTree);
        ASSERT_NE(nullptr, used);
        EXPECT_EQ(1, file->GetTypes()[0].layoutMismatch);
        // The renamed field keeps the value Reset gave it; the rest is read.
        EXPECT_EQ(-7, read.m_Count);
        // Having checked the one field that must differ, the test evens it out, so that SameFields
        // can compare all the others in one go.
        read.m_Count = asset.m_Count;
        EXPECT_TRUE(read.SameFields(asset)) << bigEndian;
    }
}

// A basic field stored with another size than its type's (a float of 0 or
// -1 bytes) would move every later field: the type's size is used, with one
// line naming the file, the class and the field, and the object reads whole.
TEST_F(SerializedFileTest, ABasicFieldStoredWithAnotherSizeThanItsTypesIsReadAtItsTypesSize)
{
    SFTestAsset asset(kMemTempAlloc, kCreateObjectDefault);
    asset.Fill(4);
    dynamic_array<UInt8> data(kMemTempAlloc);
    {
        MemoryCacheWriter cache(data);
        BinaryWriteTransfer transfer(kSerializeForFile);
        transfer.GetWriter().Init(cache);
        static_cast<Object&>(asset).TransferWrite(transfer);
        transfer.GetWriter().CompleteWriting();
    }
    for (SInt32 size : {0, -1, 8})
    {
        SCOPED_TRACE(size);
        TypeTree tree(kMemTypeTree);
        GenerateTypeTree(static_cast<Object&>(asset), tree, 0);
        const TypeTreeIterator scale = FindTypeTreeNodeByPath(tree.Root(), "m_Scale");
        ASSERT_FALSE(scale.IsNull());
        ASSERT_STREQ("float", scale.Type());
        // Changes the stated size of the float and nothing else; the object data still holds 4
        // bytes for it. If the reader trusted the tree, a size of 0, -1 or 8 would shift the
        // fields that follow.
        tree.NodeAt(scale).m_ByteSize = size;
        SerializedFileWriter writer(Settings(17));
        writer.AddObjectData(3, kAssetClassID, data.data(), data.size(), tree);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        ASSERT_TRUE(writer.Write(bytes));
        LogCapture log;
        OpenedFile file;
        ASSERT_EQ(0, OpenBytes(file, ToVector(bytes)));
        // The path and class name come from the opened file, so the expected line is built after
        // Open. The log capture starts before it because the message is given while the file
        // opens.
        const std::string line = std::string("The serialized file '") + file->GetPathName().c_str() +
                                 "' is damaged: its type '" + file->GetType(3)->className +
                                 "' stores 1 basic field(s) with another size than their type's (the first, "
                                 "'m_Scale' (float) as " +
                                 std::to_string(size) + " bytes where a float takes 4): the type's sizes are used.";
        EXPECT_EQ(1, log.CountMessages(line.c_str(), kLogTypeError)) << line;
        SFTestAsset read(kMemTempAlloc, kCreateObjectDefault);
        file->ReadObject(3, 1, true, nullptr, nullptr, read);
        EXPECT_TRUE(read.SameFields(asset));
        EXPECT_EQ(asset.m_Big, read.m_Big);
    }
}

TEST_F(SerializedFileTest, PlainReadOfAShorterLayoutIsReported)
{
    SFTestOther other(kMemTempAlloc, kCreateObjectDefault);
    other.m_Small = 5;
    dynamic_array<UInt8> data(kMemTempAlloc);
    {
        MemoryCacheWriter cache(data);
        BinaryWriteTransfer transfer(kSerializeForFile);
        transfer.GetWriter().Init(cache);
        static_cast<Object&>(other).TransferWrite(transfer);
        transfer.GetWriter().CompleteWriting();
    }
    const size_t written = data.size();
    // Adds 12 zero bytes after a complete object. The file is written without type trees, so the
    // plain reader runs, takes what the class needs and stops short of the stored size.
    // SFTestOther takes 4 bytes, so the message says that 4 were read and 16 expected.
    data.resize_initialized(written + 12, 0);
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(static_cast<Object&>(other), tree, 0);

    SerializedFileWriter writer(Settings(17, false, false));
    writer.AddObjectData(1, kOtherClassID, data.data(), data.size(), tree);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.Write(bytes));
    OpenedFile file;
    ASSERT_EQ(0, OpenBytes(file, ToVector(bytes)));
    LogCapture log;
    SFTestOther read(kMemTempAlloc, kCreateObjectDefault);
    file->ReadObject(1, 1, true, nullptr, nullptr, read);
    // The mismatch is reported but the object is still filled in, as the extra bytes come after
    // its fields.
    EXPECT_EQ(5, read.m_Small);
    const std::string expected = "Mismatched serialization in the builtin class 'SFTestOther'. (Read " +
                                 std::to_string(written) + " bytes but expected " + std::to_string(written + 12) +
                                 " bytes)";
    EXPECT_EQ(1u, CountText(log, expected));
}

TEST_F(SerializedFileTest, RemappedClassTakesTheEntrysTreeAndHash)
{
    SFTestOther other(kMemTempAlloc, kCreateObjectDefault);
    dynamic_array<UInt8> data(kMemTempAlloc);
    // Four bytes, the stored size of an SFTestOther: a short, a byte and one byte of padding.
    data.resize_initialized(4, 0);
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(static_cast<Object&>(other), tree, 0);
    SerializedHash128 hash;
    hash.words[1] = 0xABCDEF;

    for (bool withHash : {true, false})
    {
        SerializedFileWriter writer(Settings(17));
        // Class id 241 is stored, and the opened file gives 240 for it. The loop checks what goes
        // with the new id: with a hash set on the entry, the replacement gets that hash and a copy
        // of the tree; without one, it has a zero hash and no tree.
        writer.AddObjectData(8, 241, data.data(), data.size(), tree);
        if (withHash)
            writer.SetTypeHashes(241, SerializedHash128(), hash);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        ASSERT_TRUE(writer.Write(bytes));
        OpenedFile file;
        ASSERT_EQ(0, OpenBytes(file, ToVector(bytes)));
        ASSERT_NE(nullptr, file->GetType(8));
        EXPECT_EQ(240, file->GetType(8)->persistentTypeID);
        const SerializedTypeEntry& entry = file->GetTypes()[file->GetObjects()[0].typeIndex];
        EXPECT_EQ(240, entry.GetClassID());
        if (withHash)
        {
            EXPECT_EQ(hash, entry.oldTypeHash);
            ASSERT_NE(nullptr, entry.typeTree);
            EXPECT_TRUE(TypeTreeLayoutEquals(entry.typeTree->Root(), tree.Root()));
            // The tree is equal in layout but is a different object from that of the first type
            // entry, so the remapped entry does not share it. Code that changes or frees one of
            // them must not assume that they are the same.
            EXPECT_NE(entry.typeTree, file->GetTypes()[0].typeTree);
        }
        else
        {
            EXPECT_TRUE(entry.oldTypeHash.IsZero());
            EXPECT_EQ(nullptr, entry.typeTree);
        }
    }
}

namespace
{
// A stored behaviour layout: m_GameObject (8), m_Enabled (1, aligned), then
// m_Script (file id, path id) at offset 12, or after a variable-size field.
TypeTree BehaviourTree(bool variableFirst)
{
    TypeTree tree(kMemTypeTree);
    TypeTreeIterator root = tree.Root();
    tree.SetTypeName(root, "MonoBehaviour");
    tree.SetFieldName(root, "Base");
    auto add = [&](const TypeTreeIterator& parent, const char* type, const char* name, SInt32 size, UInt32 flags)
    {
        TypeTreeIterator node = tree.AddChild(parent);
        tree.SetTypeName(node, type);
        tree.SetFieldName(node, name);
        tree.NodeAt(node).m_ByteSize = size;
        tree.NodeAt(node).m_MetaFlag = flags;
        return node;
    };
    // Puts a string in front, whose length is known only from the data. The offset of m_Script can
    // then no longer be worked out from the tree alone, which is the case the extraction has to
    // refuse.
    if (variableFirst)
        add(root, "string", "m_Label", -1, 0);
    add(root, "SInt64", "m_GameObject", 8, 0);
    add(root, "bool", "m_Enabled", 1, kAlignBytesFlag);
    const TypeTreeIterator script = add(root, "PPtr<MonoScript>", "m_Script", 8, 0);
    add(script, "int", "m_FileID", 4, 0);
    add(script, "int", "m_PathID", 4, 0);
    // 8 for m_GameObject, 1 for m_Enabled, 3 of padding and 8 for m_Script make 20. A size of -1
    // marks the root as variable when the string is in it.
    tree.NodeAt(root).m_ByteSize = variableFirst ? -1 : 20;
    return tree;
}
} // namespace

TEST_F(SerializedFileTest, OldFormatFindsTheBehavioursScriptInItsData)
{
    for (bool bigEndian : {false, true})
    {
        const TypeTree tree = BehaviourTree(false);
        std::vector<UInt8> data(20, 0);
        data[8] = 1;
        const SInt32 fileID = 1;
        const SInt32 pathID = 12000;
        // File id at 12 and path id at 16, matching the fixed layout of BehaviourTree; a change to
        // that tree has to be repeated in these offsets.
        memcpy(data.data() + 12, &fileID, 4);
        memcpy(data.data() + 16, &pathID, 4);
        const SInt32 otherPath = 55;

        SerializedFileWriter writer(Settings(10, bigEndian));
        writer.AddObjectData(1, -3, data.data(), data.size(), tree);
        // The buffer is reused for the second object. The first must still read back 12000 further
        // down, so this order relies on AddObjectData having taken the bytes it was given.
        memcpy(data.data() + 16, &otherPath, 4);
        writer.AddObjectData(2, -4, data.data(), data.size(), tree);
        writer.AddExternal("library/dazaz default resources", SerializedGUID(), 0);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        ASSERT_TRUE(writer.Write(bytes));
        OpenedFile file;
        ASSERT_EQ(0, OpenBytes(file, ToVector(bytes)));
        // The writer was given no script types; both entries come from reading m_Script out of the
        // object data, one for each of the negative class ids -3 and -4.
        ASSERT_EQ(2u, file->GetScriptTypes().size());
        EXPECT_EQ(1, file->GetScriptTypes()[0].fileIndex);
        EXPECT_EQ(12000, file->GetScriptTypes()[0].pathID);
        EXPECT_EQ(55, file->GetScriptTypes()[1].pathID);
        // The default resources' script 12000 stands for a terrain.
        EXPECT_EQ(218, file->GetType(1)->persistentTypeID);
        EXPECT_EQ(114, file->GetType(2)->persistentTypeID);
    }

    const TypeTree variable = BehaviourTree(true);
    // Four bytes more than the fixed layout, all zero. The content hardly matters: opening has to
    // fail because no fixed offset leads to the script.
    std::vector<UInt8> data(24, 0);
    SerializedFileWriter writer(Settings(10));
    writer.AddObjectData(1, -3, data.data(), data.size(), variable);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.Write(bytes));
    LogCapture log;
    OpenedFile file;
    EXPECT_EQ(-1, OpenBytes(file, ToVector(bytes)));
    EXPECT_EQ(1u, CountText(log, "Script extraction failure"));
}

TEST_F(SerializedFileTest, FilesOfFourGibibytesOrMoreAreTooLarge)
{
    // A sparse file: its length is what counts, nothing is read.
    ASSERT_EQ(0, truncate(m_Scratch.path.c_str(), 4294967296ll));
    LogCapture log;
    OpenedFile file;
    EXPECT_EQ(SerializedFile::kFileTooLarge, file.Open(m_Scratch.path));
    ASSERT_EQ(1u, log.messages.size());
    const std::string& text = log.messages[0].text;
    EXPECT_EQ(0u, text.find("Serialized file size of "));
    EXPECT_NE(std::string::npos, text.find(" (4294967296 bytes) exceeds maximum. File name: " + m_Scratch.path +
                                           ".  Serialized files over "));
    EXPECT_NE(std::string::npos, text.find(" (4294967295 bytes) cannot be loaded by the player.  Some likely ways"));

    // One byte less is only a damaged file.
    ASSERT_EQ(0, truncate(m_Scratch.path.c_str(), 4294967295ll));
    OpenedFile below;
    EXPECT_EQ(SerializedFile::kInvalid, below.Open(m_Scratch.path));
}

namespace
{
// Serialized-file bytes laid out field by field from the format itself, not
// by the project's writer, so that a mistake the writer and the reader share
// cannot hide.
class FormatBytes
{
public:
    // The byte order is fixed for each buffer. A file therefore needs two: one that is always
    // big-endian for the header, and one in the order under test for the metadata, joined with
    // Append.
    explicit FormatBytes(bool bigEndian) : m_BigEndian(bigEndian) {}

    void U8(UInt8 v) { bytes.push_back(v); }
    void U16(UInt16 v) { Put(v, 2); }
    void U32(UInt32 v) { Put(v, 4); }
    void U64(UInt64 v) { Put(v, 8); }
    // Copies the terminating zero too, so an empty text still takes one byte.
    void Text(const char* text) { bytes.insert(bytes.end(), text, text + strlen(text) + 1); }
    // Zero bytes up to a multiple of 4, counted from origin.
    void AlignFrom(size_t origin)
    {
        while ((bytes.size() - origin) % 4 != 0)
            bytes.push_back(0);
    }
    void Append(const std::vector<UInt8>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

    std::vector<UInt8> bytes;

private:
    void Put(UInt64 v, int width)
    {
        // Writes the lowest byte first, or the highest first for big-endian. U16 of 0xFED4 gives
        // D4 FE in little-endian order and FE D4 in big-endian order.
        for (int i = 0; i < width; ++i)
            bytes.push_back(static_cast<UInt8>(v >> (8 * (m_BigEndian ? width - 1 - i : i))));
    }
    bool m_BigEndian;
};

// The bytes of an SFTestOther with m_Small -300 and m_Byte 200: the short,
// the byte, padding to 4.
std::vector<UInt8> OtherObjectBytes(bool bigEndian)
{
    FormatBytes data(bigEndian);
    data.U16(static_cast<UInt16>(-300));
    data.U8(200);
    data.AlignFrom(0);
    return data.bytes;
}

// One legacy type-tree node (formats 4 to 9 and 11): names, byte size,
// index, is-array, version, meta flags, child count.
void LegacyNode(FormatBytes& out, const char* type, const char* name, SInt32 byteSize, SInt32 index, bool isArray,
                UInt32 metaFlags, SInt32 children)
{
    out.Text(type);
    out.Text(name);
    out.U32(static_cast<UInt32>(byteSize));
    out.U32(static_cast<UInt32>(index));
    out.U32(isArray ? 1 : 0);
    out.U32(1);
    out.U32(metaFlags);
    out.U32(static_cast<UInt32>(children));
}
} // namespace

// Format 17: header, metadata right after it, objects at the data offset.
TEST_F(SerializedFileTest, HandLaidFormat17FileReadsInBothByteOrders)
{
    for (bool bigEndian : {false, true})
    {
        FormatBytes meta(bigEndian);
        meta.Text("5.6.6f2");
        meta.U32(9); // target platform
        meta.U8(0);  // no type trees
        meta.U32(1); // one type
        meta.U32(kOtherClassID);
        meta.U8(0);       // not stripped
        meta.U16(0xFFFF); // no script type
        for (int i = 0; i < 4; ++i)
            meta.U32(0); // old type hash
        meta.U32(1);     // one object
        // Padding counts from the start of the metadata, not of the file. Here 44 bytes come
        // before it, already a multiple of 4, so nothing is added.
        meta.AlignFrom(0);
        meta.U64(7); // local identifier
        meta.U32(0); // byte start (from the data offset)
        meta.U32(4); // byte size
        meta.U32(0); // type index
        meta.U32(0); // no script types
        meta.U32(1); // one external
        meta.Text("");
        for (UInt32 word : {1u, 2u, 3u, 4u})
            meta.U32(word); // guid
        meta.U32(3);        // type
        meta.Text("sharedassets0.assets");
        meta.Text(""); // user information

        // Must not be less than the header and metadata together. These take 20 + 115 = 135 bytes,
        // and the resize below fills the 25 bytes up to 160 with zeros; with more metadata, the
        // same resize would cut it off instead.
        const UInt32 dataOffset = 160;
        // The header is big-endian in both passes. Only the metadata and the objects follow the
        // byte-order flag, which is why that flag can be read before the order is known.
        FormatBytes file(true);
        file.U32(static_cast<UInt32>(meta.bytes.size()));
        file.U32(dataOffset + 4);
        file.U32(17);
        file.U32(dataOffset);
        file.U8(bigEndian ? 1 : 0);
        file.U8(0);
        file.U8(0);
        file.U8(0);
        file.Append(meta.bytes);
        file.bytes.resize(dataOffset, 0);
        file.Append(OtherObjectBytes(bigEndian));

        OpenedFile opened;
        ASSERT_EQ(SerializedFile::kReady, OpenBytes(opened, file.bytes)) << bigEndian;
        EXPECT_EQ(bigEndian, opened->IsSwapped());
        EXPECT_EQ(7, opened->GetHighestLocalIdentifier());
        EXPECT_EQ(TypeOf<SFTestOther>(), opened->GetTypeIfExists(7));
        ASSERT_EQ(1u, opened->GetExternals().size());
        EXPECT_STREQ("sharedassets0.assets", opened->GetExternals()[0].pathName.c_str());
        EXPECT_EQ(3, opened->GetExternals()[0].type);
        EXPECT_EQ(4u, opened->GetExternals()[0].guid.words[3]);

        LogCapture log;
        SFTestOther read(kMemTempAlloc, kCreateObjectDefault);
        opened->ReadObject(7, 1, true, nullptr, nullptr, read);
        EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;
        EXPECT_EQ(-300, read.m_Small);
        EXPECT_EQ(200, read.m_Byte);
    }
}

namespace
{
// A format-17 file without type trees: the given metadata after the version
// text, the platform and the tree flag; one object of SFTestOther data.
std::vector<UInt8> Format17File(const std::vector<UInt8>& tables)
{
    FormatBytes meta(false);
    meta.Text("5.6.6f2");
    meta.U32(9); // target platform
    meta.U8(0);  // no type trees
    meta.Append(tables);
    // Rounds the end of the metadata up to a multiple of 16. With three objects the metadata is
    // 113 bytes, so 133 becomes 144, and the object data starts there.
    const UInt32 dataOffset = static_cast<UInt32>((20 + meta.bytes.size() + 15) & ~size_t(15));
    FormatBytes file(true);
    file.U32(static_cast<UInt32>(meta.bytes.size()));
    file.U32(dataOffset + 4);
    file.U32(17);
    file.U32(dataOffset);
    file.U32(0); // little endian, reserved
    file.Append(meta.bytes);
    file.bytes.resize(dataOffset, 0);
    file.Append(OtherObjectBytes(false));
    return file.bytes;
}

// One type entry (SFTestOther), then the given objects, no scripts, no
// externals.
std::vector<UInt8> OneTypeTables(const std::vector<SInt64>& identifiers)
{
    FormatBytes meta(false);
    meta.U32(1);
    meta.U32(kOtherClassID);
    meta.U8(0);
    meta.U16(0xFFFF);
    for (int i = 0; i < 4; ++i)
        meta.U32(0);
    meta.U32(static_cast<UInt32>(identifiers.size()));
    for (SInt64 identifier : identifiers)
    {
        // Aligned from the metadata's start: 13 bytes precede these tables.
        while ((13 + meta.bytes.size()) % 4 != 0)
            meta.U8(0);
        meta.U64(static_cast<UInt64>(identifier));
        // Start 0 and size 4 for every object: they all point to the one SFTestOther in the file,
        // and the valid case shows that shared data is accepted.
        meta.U32(0);
        meta.U32(4);
        meta.U32(0);
    }
    meta.U32(0);
    meta.U32(0);
    meta.Text("");
    return meta.bytes;
}
} // namespace

// Lookups search the object table by halves: a table out of ascending
// identifier order (or with one twice) is refused with a line.
TEST_F(SerializedFileTest, ObjectTableOutOfOrderIsInvalid)
{
    struct Case
    {
        std::vector<SInt64> identifiers;
        int result;
    };
    // The cases cover a descending pair, a repeated identifier and a single late entry out of
    // order, so comparing just the first and last entries would not be enough: {1, 5, 2} passes
    // such a check.
    const Case cases[] = {
        {{3, 7, 9}, SerializedFile::kReady},
        {{9, 7}, SerializedFile::kInvalid},
        {{3, 3}, SerializedFile::kInvalid},
        {{1, 5, 2}, SerializedFile::kInvalid},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.identifiers.size());
        LogCapture log;
        OpenedFile opened;
        EXPECT_EQ(c.result, OpenBytes(opened, Format17File(OneTypeTables(c.identifiers))));
        EXPECT_EQ(c.result == SerializedFile::kReady ? 0u : 1u, CountText(log, "Invalid serialized file. File:"));
        if (c.result == SerializedFile::kReady)
        {
            for (SInt64 identifier : c.identifiers)
                EXPECT_EQ(TypeOf<SFTestOther>(), opened->GetTypeIfExists(identifier)) << identifier;
        }
    }
}

// A type count the metadata could hold only at 4 bytes an entry is refused
// before any table is sized for it: the entries cost far more in memory
// than their smallest stored form.
TEST_F(SerializedFileTest, TypeCountIsBoundByTheSmallestStoredEntry)
{
    const UInt32 claimed = 1u << 20;
    FormatBytes tables(false);
    tables.U32(claimed);
    // Leaves exactly 4 bytes for each claimed entry, so a check that counts only the class id
    // would let it through. In this format, an entry without a tree takes at least 23 bytes: class
    // id 4, stripped flag 1, script index 2 and hash 16. The 4 MiB present hold far fewer than the
    // 1048576 claimed.
    tables.bytes.resize(tables.bytes.size() + size_t(claimed) * 4, 0);
    const std::vector<UInt8> file = Format17File(tables.bytes);
    BaseAllocator* allocator = GetMemorySystem().GetAllocator(kMemSerialization);
    ASSERT_NE(nullptr, allocator);
    // The peak is compared before and after, so the measure is how far this open raised it. Tables
    // for the claimed count would need about 56 MiB, while three times the file size is about 12
    // MiB.
    const size_t peakBefore = allocator->GetPeakAllocatedMemorySize();
    {
        OpenedFile opened;
        EXPECT_EQ(SerializedFile::kInvalid, OpenBytes(opened, file));
    }
    // The metadata block itself is read whole; a table presized for the
    // claimed count would add 56 bytes an entry.
    EXPECT_LT(allocator->GetPeakAllocatedMemorySize() - peakBefore, 3 * file.size());
}

// Format 8: the objects first (the header takes the first 20 bytes), then
// the endianness byte and the metadata at the end of the file, every type
// with its tree in the legacy form.
TEST_F(SerializedFileTest, HandLaidFormat8FileWithItsTreeAtTheEndReads)
{
    for (bool bigEndian : {false, true})
    {
        FormatBytes meta(bigEndian);
        meta.Text("5.6.6f2");
        meta.U32(9); // target platform
        meta.U32(1); // one type
        meta.U32(kOtherClassID);
        // The root's byte size sums its fields; padding is only marked.
        LegacyNode(meta, "SFTestOther", "Base", 3, 0, false, 0x8000, 2);
        LegacyNode(meta, "SInt16", "m_Small", 2, 1, false, 0, 0);
        LegacyNode(meta, "UInt8", "m_Byte", 1, 2, false, 0x4000, 0);
        meta.U32(0);  // the count formats 7 to 13 store and nobody reads
        meta.U32(1);  // one object
        meta.U32(7);  // local identifier, 32 bits before format 14
        meta.U32(20); // byte start, from the start of the file
        meta.U32(4);  // byte size
        meta.U32(kOtherClassID);
        meta.U16(static_cast<UInt16>(kOtherClassID));
        meta.U16(0);   // two bytes skipped up to format 10
        meta.U32(0);   // no externals
        meta.Text(""); // user information

        // The extra 1 is the byte-order byte, which stands in front of the metadata in this format
        // and counts towards its size.
        const UInt32 metadataSize = static_cast<UInt32>(meta.bytes.size()) + 1;
        FormatBytes file(true);
        file.U32(metadataSize);
        // Header 20, the one object 4, then the metadata with its byte-order byte. A reader finds
        // the metadata by going back from this size, so nothing may follow it.
        file.U32(20 + 4 + metadataSize);
        file.U32(8);
        file.U32(0); // no data offset before format 9
        file.U32(0); // no endianness byte here before format 9
        file.Append(OtherObjectBytes(bigEndian));
        file.U8(bigEndian ? 1 : 0);
        file.Append(meta.bytes);

        OpenedFile opened;
        ASSERT_EQ(SerializedFile::kReady, OpenBytes(opened, file.bytes)) << bigEndian;
        EXPECT_EQ(bigEndian, opened->IsSwapped());
        EXPECT_TRUE(opened->GetExternals().empty());
        LogCapture log;
        SFTestOther read(kMemTempAlloc, kCreateObjectDefault);
        bool withTree = true;
        opened->ReadObject(7, 1, true, nullptr, &withTree, read);
        EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;
        // The hand-written tree is the running class's layout.
        EXPECT_EQ(0, opened->GetTypes()[0].layoutMismatch);
        EXPECT_FALSE(withTree);
        EXPECT_EQ(-300, read.m_Small);
        EXPECT_EQ(200, read.m_Byte);
    }
}

TEST_F(SerializedFileTest, TypeTreeReadPastTheObjectsBytesIsReported)
{
    SFTestAsset asset(kMemTempAlloc, kCreateObjectDefault);
    asset.Fill(4);
    dynamic_array<UInt8> data(kMemTempAlloc);
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(static_cast<Object&>(asset), tree, 0);
    tree.SetFieldName(FindTypeTreeNodeByPath(tree.Root(), "m_Count"), "m_FormerCount");
    {
        MemoryCacheWriter cache(data);
        BinaryWriteTransfer transfer(kSerializeForFile);
        transfer.GetWriter().Init(cache);
        static_cast<Object&>(asset).TransferWrite(transfer);
        transfer.GetWriter().CompleteWriting();
    }
    const size_t written = data.size();
    struct Case
    {
        // Unlike the plain reader, the type-tree read does not report bytes left over: 12 extra
        // give no message. Only a read beyond the stored size, here 8 bytes short, is reported.
        size_t stored;
        size_t reports;
    } cases[] = {{written, 0}, {written + 12, 0}, {written - 8, 1}};
    for (const Case& c : cases)
    {
        dynamic_array<UInt8> stored(kMemTempAlloc);
        // Zero-filled to the stored length before the copy, so the longer case ends in 12 zero
        // bytes and the shorter one simply lacks the last 8 of the object.
        stored.resize_initialized(c.stored, 0);
        memcpy(stored.data(), data.data(), std::min(c.stored, written));
        SerializedFileWriter writer(Settings(17));
        writer.AddObjectData(3, kAssetClassID, stored.data(), stored.size(), tree);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        ASSERT_TRUE(writer.Write(bytes));
        OpenedFile file;
        ASSERT_EQ(0, OpenBytes(file, ToVector(bytes)));
        LogCapture log;
        SFTestAsset read(kMemTempAlloc, kCreateObjectDefault);
        bool withTree = false;
        file->ReadObject(3, 1, true, nullptr, &withTree, read);
        EXPECT_TRUE(withTree);
        EXPECT_EQ(c.reports, CountText(log, "Mismatched serialization in the builtin class 'SFTestAsset'. (Read "))
            << c.stored;
        // The beginning and the end of the message are counted separately because the number of
        // bytes read, which stands between them, is not fixed by this test.
        EXPECT_EQ(c.reports, CountText(log, " bytes but expected " + std::to_string(c.stored) + " bytes)")) << c.stored;
    }
}

TEST_F(SerializedFileTest, ScriptBehaviourLayoutMessageNamesTheScriptWhenItIsAtHand)
{
    SFTestOther other(kMemTempAlloc, kCreateObjectDefault);
    dynamic_array<UInt8> data(kMemTempAlloc);
    {
        MemoryCacheWriter cache(data);
        BinaryWriteTransfer transfer(kSerializeForFile);
        transfer.GetWriter().Init(cache);
        static_cast<Object&>(other).TransferWrite(transfer);
        transfer.GetWriter().CompleteWriting();
    }
    const size_t written = data.size();
    data.resize_initialized(written + 12, 0);
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(static_cast<Object&>(other), tree, 0);
    SerializedFileWriter writer(Settings(17, false, false));
    const int script = writer.AddScriptType(0, 77);
    // The object holds SFTestOther data but is stored as class 114 with a script type. The object
    // passed to ReadObject is an SFTestOther as in the plain mismatch test, so the different
    // wording comes from what the file says about it.
    writer.AddObjectData(1, 114, data.data(), data.size(), tree, static_cast<SInt16>(script));
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.Write(bytes));
    OpenedFile file;
    ASSERT_EQ(0, OpenBytes(file, ToVector(bytes)));

    // A script object stands in for the behaviour's script; its class name
    // comes from the script class's own query.
    static const char* sClassName = nullptr;
    static ScriptReference sAsked;
    SFTestOther scriptObject(kMemTempAlloc, kCreateObjectDefault);
    static Object* sScript = nullptr;
    struct Case
    {
        Object* script;
        const char* className;
        // Both steps have to succeed for a name to appear: no script object, or a script whose
        // class name query returns false, gives the same "unknown" wording.
        const char* described;
    } cases[] = {{nullptr, "Game.Units.Mover", "script unknown or not yet loaded"},
                 {&scriptObject, nullptr, "script unknown or not yet loaded"},
                 {&scriptObject, "Game.Units.Mover", "probably Game.Units.Mover?"}};
    SetScriptObjectLookup(
        [](const ScriptReference& reference) -> Object*
        {
            sAsked = reference;
            return sScript;
        });
    SetScriptClassNameQuery(
        [](const Object&, core::string& name)
        {
            if (sClassName == nullptr)
                return false;
            name = sClassName;
            return true;
        });
    for (const Case& c : cases)
    {
        sScript = c.script;
        sClassName = c.className;
        LogCapture log;
        SFTestOther read(kMemTempAlloc, kCreateObjectDefault);
        file->ReadObject(1, 1, true, nullptr, nullptr, read);
        const std::string expected = std::string("A script behaviour (") + c.described +
                                     ") has a different serialization layout when loading. (Read " +
                                     std::to_string(written) + " bytes but expected " + std::to_string(written + 12) +
                                     " bytes)";
        EXPECT_EQ(1u, CountText(log, expected)) << c.described;
        // The reference passed to the lookup is the one stored by AddScriptType, file 0 and path
        // 77, which shows that the script was looked up through the file's own table.
        EXPECT_EQ(0, sAsked.fileIndex);
        EXPECT_EQ(77, sAsked.pathID);
    }
    // The hooks outlive the test, and sScript still points to the local scriptObject, so they must
    // be cleared before it goes away. Only non-fatal checks stand between setting and clearing
    // them, so a failed check cannot return early and leave them set.
    SetScriptObjectLookup(nullptr);
    SetScriptClassNameQuery(nullptr);
}

// Objects whose stored class this build does not have are never produced: the
// file says so once, naming itself, whichever table holds the class id.
TEST_F(SerializedFileTest, ObjectsOfAnUnknownClassAreNamedOnceWithTheirFile)
{
    for (UInt32 version : {9u, 15u, 17u})
    {
        SCOPED_TRACE(version);
        SFTestOther other(kMemTempAlloc, kCreateObjectDefault);
        dynamic_array<UInt8> data(kMemTempAlloc);
        {
            MemoryCacheWriter cache(data);
            BinaryWriteTransfer transfer(kSerializeForFile);
            transfer.GetWriter().Init(cache);
            static_cast<Object&>(other).TransferWrite(transfer);
            transfer.GetWriter().CompleteWriting();
        }
        TypeTree tree(kMemTypeTree);
        GenerateTypeTree(static_cast<Object&>(other), tree, 0);
        const SInt32 kUnknownClassID = 9899;

        SerializedFileWriter writer(Settings(version));
        AddSampleObjects(writer);
        // Two objects share the unknown class, so one line with a count of 2 is expected and not
        // one line for each object.
        for (SInt64 id : {20, 21})
            writer.AddObjectData(id, kUnknownClassID, data.data(), data.size(), tree);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        ASSERT_TRUE(writer.Write(bytes));

        LogCapture log;
        OpenedFile file;
        // An unknown class does not make the file invalid; it still opens, and the four sample
        // objects stay producible while 20 and 21 are left out.
        ASSERT_EQ(SerializedFile::kReady, OpenBytes(file, ToVector(bytes)));
        EXPECT_EQ(1u, CountText(log, "The serialized file '" + std::string(m_Scratch.path) +
                                         "' holds 2 object(s) of classes this build does not know (the first has "
                                         "class ID 9899): they are not loaded."));
        EXPECT_EQ(1u, log.messages.size()) << log.messages.back().text;
        dynamic_array<SInt64> producible(kMemTempAlloc);
        file->CollectProducibleObjects(producible);
        EXPECT_EQ(4u, producible.size());
    }
    // A file of known classes says nothing.
    LogCapture log;
    OpenedFile file;
    ASSERT_EQ(SerializedFile::kReady, OpenBytes(file, WriteSample(Settings(17))));
    EXPECT_TRUE(log.messages.empty());
}

// One flipped byte in a type entry's class id makes it name another class
// while its stored layout is still the old class's: the file is named as
// damaged once when it opens.
TEST_F(SerializedFileTest, TypeEntryNamingAnotherClassThanItsLayoutIsReported)
{
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian);
        std::vector<UInt8> bytes = WriteSample(Settings(17, bigEndian));
        // The class id with its highest byte first. The search below compares it forwards for a
        // big-endian file and backwards for a little-endian one, so it works whatever the order of
        // the host.
        const UInt8 other[4] = {UInt8(kOtherClassID >> 24), UInt8(kOtherClassID >> 16), UInt8(kOtherClassID >> 8),
                                UInt8(kOtherClassID)};
        size_t at = bytes.size();
        // Starts after the header and stops at the first match. In format 17 objects carry a type
        // index and no class id, so the match is the type entry. While at equals the size, nothing
        // has been found yet.
        for (size_t i = 20; i + 4 <= bytes.size() && at == bytes.size(); ++i)
        {
            bool match = true;
            for (size_t k = 0; k < 4; ++k)
                match = match && bytes[i + k] == other[bigEndian ? k : 3 - k];
            if (match)
                at = i;
        }
        ASSERT_LT(at, bytes.size());
        // 9802 becomes 9801 by its lowest byte.
        bytes[bigEndian ? at + 3 : at] ^= 0x03;

        LogCapture log;
        OpenedFile file;
        ASSERT_EQ(SerializedFile::kReady, OpenBytes(file, bytes));
        EXPECT_EQ(1u, log.messages.size());
        EXPECT_EQ(1u, CountText(log, "The serialized file '" + std::string(m_Scratch.path) +
                                         "' is damaged: 1 of its types are stored with the layout of another class "
                                         "(the first, class 'SFTestAsset', holds the layout of 'SFTestOther')."));
    }
}

// One flipped byte inside a stored field name ("m_Scale" read as "m_Scalf")
// leaves the stored layout unlike the class's: the type is named once with
// the field that no longer matches, that field keeps its default and every
// other field is read by name, in every layout the stored names take.
TEST_F(SerializedFileTest, AFlippedByteInAStoredFieldNameIsNamedAndTheOtherFieldsRead)
{
    const RoundTripCase cases[] = {{9, false, true}, {17, false, true}, {17, true, true}};
    for (const RoundTripCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.version << (c.bigEndian ? " big-endian" : ""));
        std::vector<UInt8> bytes = WriteSample(Settings(c.version, c.bigEndian, c.typeTrees));
        const char name[] = "m_Scale";
        // sizeof includes the terminating zero, so only a complete stored name matches and not the
        // beginning of a longer one.
        const auto at = std::search(bytes.begin(), bytes.end(), name, name + sizeof(name));
        ASSERT_NE(bytes.end(), at);
        // Index 6 is the final 'e', 0x65; flipping its two lowest bits gives 0x66, which is 'f'.
        at[6] ^= 0x03;

        LogCapture log;
        OpenedFile file;
        ASSERT_EQ(SerializedFile::kReady, OpenBytes(file, bytes));
        for (int id : {1, 5, 9})
        {
            SFTestAsset expected(kMemTempAlloc, kCreateObjectDefault);
            expected.Fill(id);
            // The field is set to the same value in both objects before the read. SameFields then
            // holds only if the read leaves m_Scale alone and fills in everything else.
            expected.m_Scale = 0.0f;
            SFTestAsset read(kMemTempAlloc, kCreateObjectDefault);
            read.m_Scale = 0.0f;
            bool withTree = false;
            file->ReadObject(id, 1, true, nullptr, &withTree, read);
            EXPECT_TRUE(withTree);
            EXPECT_TRUE(read.SameFields(expected)) << "object " << id;
        }
        SFTestOther other(kMemTempAlloc, kCreateObjectDefault);
        file->ReadObject(12, 1, false, nullptr, nullptr, other);
        EXPECT_EQ(-300, other.m_Small);
        // Counted after the open and four reads, so the damage is named once for the type and not
        // again for each object. Object 12, whose own type is unharmed, adds no message either.
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_EQ(1u, CountText(log, "The serialized file '" + m_Scratch.path +
                                         "' is damaged: its type 'SFTestAsset' stores a field 'm_Scalf' where the "
                                         "class has 'm_Scale' (one byte differs): that field keeps its default, the "
                                         "others are read."));
    }
}

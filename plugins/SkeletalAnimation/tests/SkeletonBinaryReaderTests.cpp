// The binary form of skeleton files: its primitives, the same skeleton as
// the JSON form, and damaged streams that must fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/ro2ded/System/IO/Stream.h"
#include "plugins/SkeletalAnimation/SkeletonBinaryReader.h"
#include "plugins/SkeletalAnimation/SkeletonJsonReader.h"
#include "plugins/SkeletalAnimation/tests/SkeletonBinaryEncoder.h"
#include "plugins/SkeletalAnimation/tests/SkeletonDataDescription.h"
#include "plugins/SkeletalAnimation/tests/SkeletonFileFixtures.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/TempFolder.h"

namespace skeleton_binary_reader_tests
{
using namespace skeletal_test_support;

// Runs hand-encoded skeleton streams through the binary reader and checks the resulting data or
// the managed error. ReadBinary wraps a byte vector in a memory stream; ReadJson gives the JSON
// reader's result to compare with. Minimal lays out a tiny valid stream in the order the reader
// consumes it, leaving gaps for a case's own header, IK order, event integer and default skin.
// Damage cases truncate or alter the full fixture, or put one bad value in a small stream. The
// last tests go through real files, for the data's name and the JSON text encodings.
SkeletonData* ReadBinary(const std::vector<uint8_t>& bytes, float scale = 1.0f)
{
    // The bytes are copied into a managed array because the stream is built over one; the false
    // argument below makes that stream read-only.
    auto* array = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->Data());
    auto* reader = Keep(ro2ded::New<SkeletonBinaryReader>(Keep(ro2ded::New<PlainAttachmentLoader>())));
    // Scale must be set before the read, since it is applied while the attachments and bones are
    // being built.
    reader->scale = scale;
    return Keep(reader->ReadSkeletonData(ro2ded::New<System::IO::MemoryStream>(array, false)));
}

// Mirrors ReadBinary with the same loader type and scale, so a difference between the two results
// comes from the readers and their input.
SkeletonData* ReadJson(const char* text, float scale = 1.0f)
{
    auto* reader = Keep(ro2ded::New<SkeletonJsonReader>(Keep(ro2ded::New<PlainAttachmentLoader>())));
    reader->scale = scale;
    return Keep(reader->ReadSkeletonData(S(text)));
}

TEST(SkeletonBinaryReader, ReadsTheSameSkeletonAsTheJsonForm)
{
    // At scale 1 a length that one reader forgets to scale would look right; 0.5 makes such a
    // mismatch show up in the descriptions.
    for (float scale : {1.0f, 0.5f})
    {
        const std::string fromJson = DataDescription().Of(ReadJson(kFullSkeletonJson, scale));
        const std::string fromBinary = DataDescription().Of(ReadBinary(FullSkeletonBinary(), scale));
        EXPECT_EQ(fromJson, fromBinary) << "scale " << scale;
        // Two descriptions that both lack the animations would still be equal, so this also
        // requires a known clip to be present.
        EXPECT_NE(std::string::npos, fromBinary.find("clip 'walk' 3"));
    }
}

// A small file around a few fields a case writes itself: one bone, one IK
// constraint and one event.
std::vector<uint8_t> Minimal(const std::function<void(SkeletonBinaryEncoder&)>& header,
                             const std::vector<uint8_t>& ikOrder, const std::vector<uint8_t>& eventInt,
                             const std::function<void(SkeletonBinaryEncoder&)>& defaultSkin)
{
    // The format has no field markers: each value is known by its position alone. An item added,
    // dropped or moved here shifts the meaning of all that follows, so keep this order in step
    // with the reader.
    SkeletonBinaryEncoder e;
    header(e);
    e.Floats({1, 2}).Bool(false);
    // One bone at index 0. The slot and the IK constraint below refer to it by that index, so it
    // has to come first.
    e.Varint(1).String("root").Floats({0, 0, 0, 1, 1, 0, 0, 0}).Varint(0);
    // One slot on bone 0. Its colour has four different roles for its bytes (FF, 80, 00, FF),
    // which lets a test notice swapped channels.
    e.Varint(1).String("s").Varint(0).Int(0xFF8000FFu).String(nullptr).Varint(0);
    e.Varint(1).String("k");
    // The order goes in as raw bytes rather than through Varint, so a case decides the exact
    // encoding, including multi-byte forms.
    e.bytes.insert(e.bytes.end(), ikOrder.begin(), ikOrder.end());
    e.Varint(1).Varint(0).Varint(0).Float(1).Byte(1);
    // No transform constraints and no path constraints; the default skin block follows directly.
    e.Varint(0).Varint(0);
    defaultSkin(e);
    // No named skins beyond the default one.
    e.Varint(0);
    e.Varint(1).String("e");
    // Raw bytes again, but the reader takes this field as a signed varint, so the same bytes give
    // another number than in the IK order.
    e.bytes.insert(e.bytes.end(), eventInt.begin(), eventInt.end());
    e.Float(0).String(nullptr);
    // The animation count closes the stream.
    e.Varint(0);
    return e.bytes;
}

// The tag comes first and the version second; ReadVersionText depends on that order too.
void PlainHeader(SkeletonBinaryEncoder& e)
{
    e.String("tag").String("1.0");
}
// The default skin block opens with its slot count, so a lone zero is the complete block.
void NoSkin(SkeletonBinaryEncoder& e)
{
    e.Varint(0);
}

TEST(SkeletonBinaryReader, DecodesItsPrimitives)
{
    // Varint 0x96 0x01 is 150; as a signed varint it is 75, and 0x03 is -2.
    SkeletonData* data = ReadBinary(Minimal(PlainHeader, {0x96, 0x01}, {0x96, 0x01}, NoSkin));
    // Seven bits per byte, lowest group first: 0x96 gives 22 and 0x01 gives 1 << 7, so 22 + 128 =
    // 150.
    EXPECT_EQ(150, data->ikConstraints->Items->Data()[0]->order);
    // The signed form keeps the sign in the lowest bit: 150 is even, so it is 150 / 2 = 75. An odd
    // 3 becomes -(3 + 1) / 2 = -2.
    EXPECT_EQ(75, data->events->Items->Data()[0]->intValue);
    data = ReadBinary(Minimal(PlainHeader, {0x00}, {0x03}, NoSkin));
    EXPECT_EQ(-2, data->events->Items->Data()[0]->intValue);
    EXPECT_EQ(nullptr, data->events->Items->Data()[0]->stringValue);
    // A five-byte varint carries the top bits.
    data = ReadBinary(Minimal(PlainHeader, {0xFE, 0xFF, 0xFF, 0xFF, 0x0F}, {0x00}, NoSkin));
    // Four groups fill bits 0 to 27 and 0x0F fills bits 28 to 31, giving 0xFFFFFFFE. The order is
    // a plain varint, so -2 comes from the 32-bit pattern and not from sign decoding.
    EXPECT_EQ(-2, data->ikConstraints->Items->Data()[0]->order);

    // Colours are RGBA8888.
    SlotData* slot = data->slots->Items->Data()[0];
    // From 0xFF8000FF: red 255, green 128, blue 0, alpha 255, each divided by 255.
    EXPECT_EQ(1.0f, slot->r);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, slot->g);
    EXPECT_EQ(0.0f, slot->b);
    EXPECT_EQ(1.0f, slot->a);
    EXPECT_EQ("tag", ro2ded::ToUtf8(data->headerTag));

    // String code 0 is null and 1 is empty; both leave the header null.
    data = ReadBinary(Minimal([](SkeletonBinaryEncoder& e) { e.String(nullptr).String(""); }, {0}, {0}, NoSkin));
    EXPECT_EQ(nullptr, data->headerTag);
    EXPECT_EQ(nullptr, data->versionText);
    // The height is the second float after the header, so a correct value shows that the two
    // string codes used up exactly one byte each.
    EXPECT_EQ(2.0f, data->height);

    // A default skin block with no slots gives no skin at all.
    EXPECT_EQ(nullptr, data->defaultSkin);
    EXPECT_EQ(0, data->skins->Count);
    data = ReadBinary(Minimal(PlainHeader, {0}, {0},
                              [](SkeletonBinaryEncoder& e)
                              {
                                  // One slot entry, slot 0, with one attachment keyed "r"; the
                                  // null strings leave its own name and path unset, and type byte
                                  // 0 selects a region.
                                  e.Varint(1).Varint(0).Varint(1).String("r").String(nullptr).Byte(0).String(nullptr);
                                  e.Floats({0, 0, 0, 1, 1, 100, 10}).Int(0xFFFFFFFFu);
                              }),
                      0.5f);
    ASSERT_NE(nullptr, data->defaultSkin);
    // The default skin is also listed among the skins, as the first entry.
    EXPECT_EQ(data->defaultSkin, data->skins->Items->Data()[0]);
    // The width was written as 100 and the read used scale 0.5, hence 50.
    EXPECT_EQ(50.0f, ro2ded::As<RegionAttachment>(data->defaultSkin->GetAttachment(0, S("r")))->width);
}

TEST(SkeletonBinaryReader, AHugeHullCountWrapsInsteadOfOverflowing)
{
    SkeletonData* data = ReadBinary(Minimal(PlainHeader, {0}, {0},
                                            [](SkeletonBinaryEncoder& e)
                                            {
                                                // Type byte 2 selects a mesh. It has one vertex, an
                                                // empty triangle list and unweighted positions, so
                                                // the hull count is the one unusual value.
                                                e.Varint(1).Varint(0).Varint(1).String("m").String(nullptr).Byte(2);
                                                e.String(nullptr).Int(0xFFFFFFFFu).Varint(1).Floats({0, 0});
                                                e.Shorts({}).Bool(false).Floats({0, 0}).Varint(1500000000);
                                            }));
    auto* mesh = ro2ded::As<MeshAttachment>(data->defaultSkin->GetAttachment(0, S("m")));
    ASSERT_NE(nullptr, mesh);
    // The reader doubles the stored count: 1500000000 * 2 = 3000000000, above the int32 limit of
    // 2147483647, so it wraps to -1294967296.
    EXPECT_EQ(static_cast<int32_t>(3000000000u), mesh->hullLength);
}

// No float of a skeleton is NaN or infinite: the read fails naming where
// the number lies.
TEST(SkeletonBinaryReader, ANumberThatIsNotFiniteFailsNamingItsPlace)
{
    // In order: a quiet NaN, positive infinity and negative infinity.
    for (const uint32_t bits : {0x7FC00000u, 0x7F800000u, 0xFF800000u})
    {
        std::vector<uint8_t> bytes = Minimal(PlainHeader, {0}, {0}, NoSkin);
        // The header's first float, 1.0, stored big-endian.
        const uint8_t one[] = {0x3F, 0x80, 0x00, 0x00};
        // The offset is searched for, not written as a constant, so the expected message below
        // stays right if the header's length changes.
        const auto at = std::search(bytes.begin(), bytes.end(), std::begin(one), std::end(one));
        ASSERT_NE(bytes.end(), at);
        // Overwrites the float in place, high byte first. The vector keeps its size, so the
        // iterator stays valid for the message check.
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
        ManagedRaise raised = ManagedRaiseOf([&] { ReadBinary(bytes); });
        EXPECT_EQ("System.Exception", raised.className);
        EXPECT_EQ("the number at byte " + std::to_string(at - bytes.begin()) + " is not finite", raised.message);
    }
}

TEST(SkeletonBinaryReader, EveryTruncationFailsWithAManagedError)
{
    const std::vector<uint8_t> full = FullSkeletonBinary();
    // Starts at the empty stream and stops one byte short of the full one, which is the first
    // length that reads successfully.
    for (size_t length = 0; length < full.size(); ++length)
    {
        ManagedRaise raised = ManagedRaiseOf(
            [&] { ReadBinary(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(length))); });
        EXPECT_FALSE(raised.className.empty()) << length;
    }
    // The plain byte reads end the read too.
    ManagedRaise raised = ManagedRaiseOf([&] { ReadBinary(std::vector<uint8_t>(full.begin(), full.begin() + 13)); });
    EXPECT_EQ("System.IO.EndOfStreamException", raised.className);
}

TEST(SkeletonBinaryReader, OutOfRangeCountsAndIndicesAreRefused)
{
    // Each case supplies a default skin block for Minimal, whose skeleton has a single slot, so
    // slot index 0 is the one valid choice.
    struct Case
    {
        const char* what;
        std::function<void(SkeletonBinaryEncoder&)> skin;
        const char* message;
    };
    for (const Case& c :
         std::initializer_list<Case>{{"skin slot", [](SkeletonBinaryEncoder& e) { e.Varint(1).Varint(5).Varint(0); },
                                      "An index in the skeleton file is out of range: skin slot 5"},
                                     {"huge count", [](SkeletonBinaryEncoder& e) { e.Varint(0x7FFFFFF); },
                                      "A count in the skeleton file exceeds the data left: 134217727"},
                                     {"negative count", [](SkeletonBinaryEncoder& e) { e.Varint(-1); },
                                      "A count in the skeleton file exceeds the data left: -1"},
                                     {"triangle vertex",
                                      [](SkeletonBinaryEncoder& e)
                                      {
                                          // The mesh has one vertex, so triangle indices 0, 0, 1
                                          // reach one past the end.
                                          e.Varint(1).Varint(0).Varint(1).String("m").String(nullptr).Byte(2);
                                          e.String(nullptr).Int(0xFFFFFFFFu).Varint(1).Floats({0, 0});
                                          e.Shorts({0, 0, 1}).Bool(false).Floats({0, 0}).Varint(0);
                                      },
                                      "An index in the skeleton file is out of range: mesh triangle vertex 1"}})
    {
        // The whole message is compared, so the wording and the reported number are both part of
        // what the reader must keep.
        ManagedRaise raised = ManagedRaiseOf([&] { ReadBinary(Minimal(PlainHeader, {0}, {0}, c.skin)); });
        EXPECT_EQ(c.message, raised.message) << c.what;
    }

    // A timeline naming a bone that is not there.
    SkeletonBinaryEncoder e;
    PlainHeader(e);
    // After the header fields come eight empty counts: bones, slots, IK, transform and path
    // constraints, default skin, named skins and events. With no bones at all, bone index 3 below
    // cannot exist.
    e.Floats({1, 2}).Bool(false).Varint(0).Varint(0).Varint(0).Varint(0).Varint(0).Varint(0).Varint(0).Varint(0);
    e.Varint(1).String("a").Varint(0).Varint(1).Varint(3);
    ManagedRaise raised = ManagedRaiseOf([&] { ReadBinary(e.bytes); });
    EXPECT_EQ("An index in the skeleton file is out of range: timeline bone 3", raised.message);
}

TEST(SkeletonBinaryReader, VersionTextAloneAndNullArguments)
{
    const std::vector<uint8_t> full = FullSkeletonBinary();
    auto* array = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(full.size()));
    std::copy(full.begin(), full.end(), array->Data());
    // The method is static and needs no loader; it skips the tag and returns the second header
    // string.
    EXPECT_EQ("3.6", ro2ded::ToUtf8(
                         SkeletonBinaryReader::ReadVersionText(ro2ded::New<System::IO::MemoryStream>(array, false))));
    SkeletonBinaryEncoder noVersion;
    // An empty version counts as no version and is refused, although a full read accepts the same
    // header and leaves the text null.
    noVersion.String("x").String("");
    auto* empty = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(noVersion.bytes.size()));
    std::copy(noVersion.bytes.begin(), noVersion.bytes.end(), empty->Data());
    ExpectManagedRaise<System::ArgumentException>(
        [&] { SkeletonBinaryReader::ReadVersionText(ro2ded::New<System::IO::MemoryStream>(empty, false)); });
    ExpectManagedRaise<System::ArgumentNullException>([] { SkeletonBinaryReader::ReadVersionText(nullptr); });
    ExpectManagedRaise<System::ArgumentNullException>(
        [] { ro2ded::New<SkeletonBinaryReader>(static_cast<AttachmentLoader*>(nullptr)); });
}
} // namespace skeleton_binary_reader_tests

namespace skeleton_binary_reader_tests
{
// Damaged bytes anywhere: every read ends in a managed error or in data; a
// crash, a C++ exception or a hang is a fault. Fixed seed, so a failure
// repeats.
TEST(SkeletonBinaryReader, DamagedBytesEndInAManagedErrorOrData)
{
    const std::vector<uint8_t> full = FullSkeletonBinary();
    uint32_t state = 12345;
    auto next = [&]
    {
        // Unsigned arithmetic wraps modulo 2^32, which keeps the sequence the same on each run.
        // The shift drops the low bits, whose patterns repeat soonest in such a generator.
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    for (int round = 0; round < 1500; ++round)
    {
        std::vector<uint8_t> bytes = full;
        // One to four bytes are changed. Positions may coincide and a new byte may equal the old
        // one, so a round can come out milder than its count.
        const int changes = 1 + static_cast<int>(next() % 4);
        for (int k = 0; k < changes; ++k)
            bytes[next() % bytes.size()] = static_cast<uint8_t>(next());
        try
        {
            // The result is ignored because a changed byte, in a colour for example, can still
            // make a valid skeleton. An exception of another type is not caught below and fails
            // the test.
            ReadBinary(bytes);
        }
        catch (const ro2ded::ManagedException&)
        {
        }
    }
    // A linked mesh whose skin is not there names it.
    SkeletonBinaryEncoder e;
    PlainHeader(e);
    e.Floats({1, 2}).Bool(false).Varint(1).String("root").Floats({0, 0, 0, 1, 1, 0, 0, 0}).Varint(0);
    e.Varint(1).String("s").Varint(0).Int(0xFFFFFFFFu).String(nullptr).Varint(0);
    e.Varint(0).Varint(0).Varint(0);
    // Type byte 3 selects a linked mesh, which stores a skin name and a parent name instead of its
    // own geometry.
    e.Varint(1).Varint(0).Varint(1).String("l").String(nullptr).Byte(3).String(nullptr).Int(0xFFFFFFFFu);
    e.String("ghost").String("parent").Bool(true);
    // The remaining counts are written so that the stream is complete: the error comes from the
    // missing skin and not from running out of data.
    e.Varint(0).Varint(0).Varint(0);
    EXPECT_EQ("Skin not found: ghost", ManagedRaiseOf([&] { ReadBinary(e.bytes); }).message);
}
} // namespace skeleton_binary_reader_tests

namespace skeleton_binary_reader_tests
{
TEST(SkeletonBinaryReader, FilesOnDiskNameTheirData)
{
    TempFolder folder("skeletal-files");
    const std::vector<uint8_t> binary = FullSkeletonBinary();
    // The two base names differ because both files describe the same skeleton; only the path can
    // then account for the different names.
    const std::string skel = folder.path() + "/hero.skel";
    const std::string json = folder.path() + "/villain.json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a reader opens it.
    std::ofstream(skel, std::ios::binary)
        .write(reinterpret_cast<const char*>(binary.data()), static_cast<std::streamsize>(binary.size()));
    std::ofstream(json) << kFullSkeletonJson;
    auto* loader = Keep(ro2ded::New<PlainAttachmentLoader>());
    SkeletonData* fromBinary =
        Keep(ro2ded::New<SkeletonBinaryReader>(loader)->ReadSkeletonDataFromPath(S(skel.c_str())));
    SkeletonData* fromJson = Keep(ro2ded::New<SkeletonJsonReader>(loader)->ReadSkeletonDataFromPath(S(json.c_str())));
    EXPECT_EQ("hero", ro2ded::ToUtf8(fromBinary->name));
    EXPECT_EQ("villain", ro2ded::ToUtf8(fromJson->name));
    EXPECT_EQ(2, fromJson->animations->Count);
    EXPECT_EQ("System.IO.FileNotFoundException",
              ManagedRaiseOf(
                  [&] {
                      ro2ded::New<SkeletonJsonReader>(loader)->ReadSkeletonDataFromPath(
                          S((folder.path() + "/none.json").c_str()));
                  })
                  .className);
}

// A JSON skeleton file on disk is text in the encoding its byte-order mark
// names (UTF-8 without one); the file's name still names the data.
TEST(SkeletonJsonReader, FilesOnDiskAreReadInTheEncodingTheirMarkNames)
{
    TempFolder folder("skeletal-encodings");
    struct Case
    {
        const char* file;
        std::vector<uint8_t> mark;
        int unitBytes; // bytes per ASCII character
        bool bigEndian;
    };
    // The UTF-16 little-endian mark FF FE is also the start of the UTF-32 one, FF FE 00 00, so a
    // reader has to test the longer mark first.
    const Case cases[] = {
        {"plain", {}, 1, false},
        {"utf8", {0xEF, 0xBB, 0xBF}, 1, false},
        {"utf16le", {0xFF, 0xFE}, 2, false},
        {"utf16be", {0xFE, 0xFF}, 2, true},
        {"utf32le", {0xFF, 0xFE, 0x00, 0x00}, 4, false},
        {"utf32be", {0x00, 0x00, 0xFE, 0xFF}, 4, true},
    };
    auto* loader = Keep(ro2ded::New<PlainAttachmentLoader>());
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = c.mark;
        for (const char* at = kFullSkeletonJson; *at != 0; ++at)
        {
            // Widens one ASCII character by zero bytes. For 'A' (0x41), UTF-16 big-endian gives 00
            // 41 and UTF-32 little-endian gives 41 00 00 00. This holds for ASCII text only.
            for (int k = 0; k < c.unitBytes; ++k)
            {
                const bool low = c.bigEndian ? k == c.unitBytes - 1 : k == 0;
                bytes.push_back(low ? static_cast<uint8_t>(*at) : 0);
            }
        }
        const std::string path = folder.path() + "/" + c.file + ".json";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        SkeletonData* data = nullptr;
        const ManagedRaise raised = ManagedRaiseOf(
            [&] { data = Keep(ro2ded::New<SkeletonJsonReader>(loader)->ReadSkeletonDataFromPath(S(path.c_str()))); });
        // Must stop the test on failure: if the read raised, data is still null and the checks
        // below would dereference it.
        ASSERT_EQ("", raised.message) << c.file;
        EXPECT_EQ(c.file, ro2ded::ToUtf8(data->name));
        EXPECT_EQ(2, data->animations->Count) << c.file;
        EXPECT_NE(nullptr, data->FindBone(S("root"))) << c.file;
    }
}
} // namespace skeleton_binary_reader_tests

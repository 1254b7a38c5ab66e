// Byte payloads (zlib in place, Base64, text, buffers shared) and the small
// data helpers scripts use (math values on binary streams, point sets, word
// messages).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/Platform/BinaryStreamExtensions.h"
#include "game/Platform/BytePayload.h"
#include "game/Platform/FileCompression.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace byte_payload_tests
{
System::ArrayOf<uint8_t>* Bytes(const std::string& text)
{
    auto* array = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
    if (!text.empty())
        std::memcpy(array->Data(), text.data(), text.size());
    return array;
}

std::string Text(System::ArrayOf<uint8_t>* bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->get_Length()));
}

class BytePayloadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameplatform_tests")); }
};

TEST_F(BytePayloadTest, CompressesAndDecompressesInPlaceOnce)
{
    const std::string original(3000, 'q');
    BytePayload* payload = ro2ded::New<BytePayload>(Bytes(original));
    payload->Compress();
    EXPECT_LT(payload->Length(), 100);
    EXPECT_FALSE(payload->decompressed);
    payload->Decompress();
    EXPECT_EQ(original, Text(payload->get_bytes()));
    // The flag guards a second call: the plain bytes are not inflated again.
    payload->Decompress();
    EXPECT_EQ(original, Text(payload->get_bytes()));
    // A copy shares the array but not the flag.
    BytePayload* copy = BytePayload::FromBuffer(payload);
    EXPECT_EQ(payload->get_bytes(), copy->get_bytes());
    EXPECT_FALSE(copy->decompressed);

    // Empty input is logged and handed back.
    LogCapture log;
    BytePayload* empty = ro2ded::New<BytePayload>(Bytes(""));
    empty->Compress();
    EXPECT_EQ(0, empty->Length());
    EXPECT_FALSE(log.messages.empty());
}

// A small payload that would inflate past the loaders' limit raises and is
// left packed; the guard flag stays clear.
TEST_F(BytePayloadTest, APayloadInflatingPastTheLimitIsRefusedAndKept)
{
    auto* zeros = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(FileCompression::kMaxInflatedBytes + 1));
    BytePayload* payload = ro2ded::New<BytePayload>(zeros);
    payload->Compress();
    System::ArrayOf<uint8_t>* packed = payload->get_bytes();
    ASSERT_LT(packed->get_Length(), 1 << 20);
    ManagedRaise raised = ManagedRaiseOf([&] { payload->Decompress(); });
    EXPECT_EQ("System.IO.IOException", raised.className);
    EXPECT_NE(std::string::npos, raised.message.find("larger than")) << raised.message;
    EXPECT_EQ(packed, payload->get_bytes());
    EXPECT_FALSE(payload->decompressed);
}

TEST_F(BytePayloadTest, Base64AndTextConversions)
{
    BytePayload* payload = BytePayload::FromUtf8Text(System::String::New("h\xc3\xa9llo"));
    EXPECT_EQ(6, payload->Length());
    EXPECT_EQ("aMOpbGxv", ro2ded::ToUtf8(payload->ToBase64()));
    EXPECT_EQ("h\xc3\xa9llo", ro2ded::ToUtf8(BytePayload::FromBase64(payload->ToBase64())->ToUtf8Text()));
    EXPECT_EQ("h\xc3\xa9llo", ro2ded::ToUtf8(payload->ToDefaultText()));
    EXPECT_EQ(0, BytePayload::FromBase64(System::String::New(""))->Length());
    ExpectManagedRaise<System::FormatException>([] { BytePayload::FromBase64(System::String::New("!!")); });
    EXPECT_EQ(nullptr, ro2ded::New<BytePayload>(static_cast<System::ArrayOf<uint8_t>*>(nullptr))->ToTexture());
    EXPECT_EQ(nullptr, BytePayload::FromWww(nullptr));
    ExpectManagedRaise<System::NullReferenceException>(
        [] { ro2ded::New<BytePayload>(static_cast<System::ArrayOf<uint8_t>*>(nullptr))->Length(); });
}

TEST_F(BytePayloadTest, BoundsWriteCentreAndSizeAndReadBackEqual)
{
    auto* stream = ro2ded::New<System::IO::MemoryStream>();
    auto* writer = ro2ded::New<System::IO::BinaryWriter>(stream);
    DazazEngine::Bounds bounds;
    bounds.m_Center = {1, 2, 3};
    bounds.m_Extents = {0.5f, 1, 1.5f};
    BinaryStreamExtensions::WriteBounds(writer, bounds);
    BinaryStreamExtensions::WriteQuaternion(writer, DazazEngine::Quaternion{0.1f, 0.2f, 0.3f, 0.9f});
    BinaryStreamExtensions::WriteVector4(writer, DazazEngine::Vector4{5, 6, 7, 8});
    ASSERT_EQ(6 * 4 + 8 * 4, stream->get_Length());
    const uint8_t* written = stream->m_buffer->Data();
    std::vector<float> floats(6);
    std::memcpy(floats.data(), written, 24);
    EXPECT_EQ((std::vector<float>{1, 2, 3, 1, 2, 3}), floats);

    stream->set_Position(0);
    auto* reader = ro2ded::New<System::IO::BinaryReader>(stream);
    DazazEngine::Bounds back = BinaryStreamExtensions::ReadBounds(reader);
    EXPECT_EQ(1.0f, back.m_Center.x);
    EXPECT_EQ(3.0f, back.m_Center.z);
    EXPECT_EQ(0.5f, back.m_Extents.x);
    EXPECT_EQ(1.5f, back.m_Extents.z);
    EXPECT_EQ(0.9f, BinaryStreamExtensions::ReadQuaternion(reader).w);
    EXPECT_EQ(7.0f, BinaryStreamExtensions::ReadVector4(reader).z);
    ExpectManagedRaise<System::IO::EndOfStreamException>([&] { BinaryStreamExtensions::ReadVector3(reader); });
    ExpectManagedRaise<System::NullReferenceException>(
        [] {
            BinaryStreamExtensions::WriteVector3(nullptr, DazazEngine::Vector3{1, 2, 3});
        });
}

TEST_F(BytePayloadTest, PointSetsAndWordMessages)
{
    EightPointSet* set = ro2ded::New<EightPointSet>();
    ASSERT_EQ(8, set->points->get_Length());
    EXPECT_EQ(0.0f, set->points->Data()[7].y);
    WordArrayMessage* message = ro2ded::New<WordArrayMessage>();
    EXPECT_EQ(0, message->tag);
    ExpectManagedRaise<System::NullReferenceException>([&] { message->ByteSize(); });
    message->words = System::ArrayOf<int32_t>::New(10);
    EXPECT_EQ(48, message->ByteSize());
}
} // namespace byte_payload_tests

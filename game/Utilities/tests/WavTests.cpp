// WAV images written from float samples and read back: header fields,
// sample conversion with clipping, silence trimming, and the reader's
// refusal of damaged chunk layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/Utilities/WavData.h"
#include "game/Utilities/WavEncoder.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace wav_tests
{
using Bytes = System::ArrayOf<uint8_t>;
using Floats = System::ArrayOf<float>;

Floats* F(const std::vector<float>& values)
{
    auto* array = Floats::New(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        array->Data()[i] = values[i];
    return array;
}

// An empty vector may have a null data pointer, which memcpy must not be given even for zero
// bytes.
Bytes* B(const std::vector<uint8_t>& values)
{
    auto* array = Bytes::New(static_cast<int32_t>(values.size()));
    if (!values.empty())
        std::memcpy(array->Data(), values.data(), values.size());
    return array;
}

// Takes no null, unlike the float overload below.
std::vector<uint8_t> V(Bytes* a)
{
    return std::vector<uint8_t>(a->Data(), a->Data() + a->get_Length());
}

// Null and an empty array both become an empty vector. Tests that care about the difference
// compare the pointer itself.
std::vector<float> V(Floats* a)
{
    return a == nullptr ? std::vector<float>{} : std::vector<float>(a->Data(), a->Data() + a->get_Length());
}

// Puts four little-endian bytes together. The top byte is widened to unsigned first, since
// shifting a set high bit into an int's sign is not portable. Indexes are not checked, so callers
// assert the image size beforehand.
int32_t I32(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// The narrowing cast restores the sign: bytes 01 80 give 0x8001, which is -32767.
int16_t I16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}

// Overwrites four bytes that must already exist. Going through unsigned makes negative sizes shift
// cleanly: -8 is stored as F8 FF FF FF.
void Put32(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Adds a chunk whose declared size is independent of its body, so a test can write sizes that are
// negative or far too large. No pad byte follows an odd body.
void Append(std::vector<uint8_t>& b, const char* id, const std::vector<uint8_t>& body, int32_t size)
{
    size_t at = b.size();
    b.resize(at + 8);
    std::memcpy(b.data() + at, id, 4);
    Put32(b, at + 4, size);
    b.insert(b.end(), body.begin(), body.end());
}

// Managed arrays and strings need the runtime, so it is started once for the suite before a test
// allocates one.
class WavTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameutilities_tests")); }
};

TEST_F(WavTest, EncodedImageHasTheRiffHeaderAndPcmSamples)
{
    // Four samples of two bytes behind a 44-byte header make 52 bytes. The RIFF size leaves out
    // its own eight-byte prefix, hence 44 below.
    std::vector<uint8_t> image = V(WavEncoder::EncodeWav(F({0.5f, -0.5f, 1.0f, -1.0f}), 22050, 1, 4));
    ASSERT_EQ(image.size(), 52u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF");
    EXPECT_EQ(I32(image, 4), 44);
    EXPECT_EQ(std::string(image.begin() + 8, image.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(I32(image, 16), 16);
    EXPECT_EQ(I16(image, 20), 1);
    EXPECT_EQ(I16(image, 22), 1);
    EXPECT_EQ(I32(image, 24), 22050);
    // Bytes per second: 22050 frames of one 16-bit channel.
    EXPECT_EQ(I32(image, 28), 44100);
    EXPECT_EQ(I16(image, 32), 2);
    EXPECT_EQ(I16(image, 34), 16);
    EXPECT_EQ(std::string(image.begin() + 36, image.begin() + 40), "data");
    EXPECT_EQ(I32(image, 40), 8);
    // Samples are scaled by 32767 and cut toward zero: 0.5 gives 16383.5, stored as 16383 or
    // 0x3FFF, and -0.5 gives -16383 or 0xC001. Full scale is symmetric, so -1.0 becomes -32767 and
    // not -32768.
    EXPECT_EQ(static_cast<uint16_t>(I16(image, 44)), 0x3FFF);
    EXPECT_EQ(static_cast<uint16_t>(I16(image, 46)), 0xC001);
    EXPECT_EQ(static_cast<uint16_t>(I16(image, 48)), 0x7FFF);
    EXPECT_EQ(static_cast<uint16_t>(I16(image, 50)), 0x8001);
}

TEST_F(WavTest, DataSizeFollowsTheSamplesAndOverdrivenSamplesClip)
{
    // Six stereo values though the arguments claim ten frames: the header
    // must describe the bytes that are there.
    std::vector<uint8_t> image = V(WavEncoder::EncodeWav(F({1.5f, -1.5f, 0, 0, 0.25f, 0}), 8000, 2, 10));
    // 44 + 6 * 2 = 56. Ten stereo frames as claimed would have needed 40 data bytes in place of
    // 12.
    ASSERT_EQ(image.size(), 56u);
    EXPECT_EQ(I32(image, 4), 48);
    EXPECT_EQ(I32(image, 40), 12);
    // 8000 frames of two channels at two bytes each; the next line is the four bytes of one frame.
    EXPECT_EQ(I32(image, 28), 32000);
    EXPECT_EQ(I16(image, 32), 4);
    EXPECT_EQ(I16(image, 44), 32767);
    EXPECT_EQ(I16(image, 46), -32767);
    // Offset 52 is the fifth value: 0.25 * 32767 = 8191.75, cut to 8191.
    EXPECT_EQ(I16(image, 52), 8191);
    // A tiny negative sample becomes 0; rounding down would give -1.
    EXPECT_EQ(WavEncoder::ToPcm16(-0.00001f), 0);
}

// Clip bytes and WAV images are sized in int32: a sample count whose bytes
// do not fit is refused before anything is allocated.
TEST_F(WavTest, PcmByteCountsPastAnArraysSizeAreRefused)
{
    struct Case
    {
        int32_t count;
        int32_t header;
        int32_t bytes; // -1: refused
    };
    // The limits are tried on both sides. INT32_MAX / 2 samples take 2147483646 bytes, which fits,
    // and one more takes 2147483648, which does not. With the 44-byte header the first refused
    // count is 1073741802, since 2147483604 + 44 is again 2147483648. A negative count is refused
    // as well.
    const Case cases[] = {{0, 0, 0},
                          {3, WavEncoder::kHeaderSize, 50},
                          {INT32_MAX / 2, 0, INT32_MAX - 1},
                          {INT32_MAX / 2 + 1, 0, -1},
                          {(INT32_MAX - WavEncoder::kHeaderSize) / 2 + 1, WavEncoder::kHeaderSize, -1},
                          {-1, 0, -1}};
    for (const Case& c : cases)
    {
        if (c.bytes < 0)
            EXPECT_THROW(WavEncoder::PcmBytes(c.count, c.header), ro2ded::ManagedException) << c.count;
        else
            EXPECT_EQ(c.bytes, WavEncoder::PcmBytes(c.count, c.header)) << c.count;
    }
}

TEST_F(WavTest, TrimmingDropsLeadingAndTrailingSilence)
{
    struct Case
    {
        std::vector<float> in;
        float minimum;
        std::vector<float> out;
    };
    // A sample counts as sound when its magnitude is above the minimum, so -0.6 survives a minimum
    // of 0.5. Input that is silent throughout, or empty, leaves an empty list.
    const Case cases[] = {
        {{0.0f, 0.01f, 0.5f, 0.2f, 0.0f}, 0.1f, {0.5f, 0.2f}},
        {{0.0f, 0.01f, 0.5f, 0.2f, 0.0f}, 0.3f, {0.5f}},
        {{0.1f, 0.5f, 0.1f}, 0.1f, {0.5f}},               // equal to the minimum is silence
        {{-0.6f, 0.0f, 0.7f}, 0.5f, {-0.6f, 0.0f, 0.7f}}, // inner silence stays
        {{0.0f, 0.05f}, 0.1f, {}},
        {{}, 0.1f, {}},
    };
    for (const Case& c : cases)
    {
        auto* list = ro2ded::New<WavEncoder::FloatList>();
        list->AddRange(F(c.in));
        // The list is trimmed in place, so the result is read from the same object.
        WavEncoder::TrimList(list, c.minimum);
        EXPECT_EQ(V(list->ToArray()), c.out) << c.in.size() << " / " << c.minimum;
    }
}

TEST_F(WavTest, ConcatJoinsInOrderAndRefusesNull)
{
    EXPECT_EQ(V(WavEncoder::Concat(B({1, 2}), B({3}))), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(V(WavEncoder::Concat(B({}), B({}))), std::vector<uint8_t>{});
    // The exact exception class is left open; a non-empty name just shows that something was
    // raised.
    EXPECT_FALSE(ManagedRaiseOf([] { WavEncoder::Concat(nullptr, B({1})); }).className.empty());
}

TEST_F(WavTest, ReaderConvertsSamplesAndSkipsOtherChunks)
{
    // The header comes from an empty clip, so its data size says 0 and is not corrected after the
    // four bytes are added. The reader must still find two samples there.
    std::vector<uint8_t> image = V(WavEncoder::EncodeWav(F({}), 44100, 1, 0));
    image.insert(image.end(), {0x00, 0x80, 0xFF, 0x7F});
    auto* wav = ro2ded::New<WavData>(B(image));
    EXPECT_EQ(wav->ChannelCount, 1);
    EXPECT_EQ(wav->Frequency, 44100);
    EXPECT_EQ(wav->SampleCount, 2);
    // The reader divides by 32768: 0x8000 is -32768 and gives exactly -1, while 0x7FFF gives
    // slightly less than 1.
    EXPECT_EQ(V(wav->LeftChannel), (std::vector<float>{-1.0f, 32767.0f / 32768.0f}));
    EXPECT_EQ(wav->RightChannel, nullptr);
    // For mono this is the same array and not a copy, so a write through one is seen through the
    // other.
    EXPECT_EQ(wav->Interleaved(), wav->LeftChannel);

    // A list chunk between format and data is stepped over by its size.
    std::vector<uint8_t> listed(image.begin(), image.begin() + 36);
    Append(listed, "LIST", {'I', 'N', 'F', 'O', 1, 2}, 6);
    // Two stereo frames, left before right: 0x4000 is 16384 / 32768 = 0.5 and 0xC000 is -0.5, then
    // 1 and -1 as the smallest steps.
    Append(listed, "data", {0x00, 0x40, 0x00, 0xC0, 0x01, 0x00, 0xFF, 0xFF}, 8);
    // Offset 22 holds the low byte of the channel count. The other format fields still describe
    // mono, so the expected two frames follow from the channel count alone.
    listed[22] = 2;
    auto* stereo = ro2ded::New<WavData>(B(listed));
    EXPECT_EQ(stereo->SampleCount, 2);
    EXPECT_EQ(V(stereo->LeftChannel), (std::vector<float>{0.5f, 1.0f / 32768.0f}));
    EXPECT_EQ(V(stereo->RightChannel), (std::vector<float>{-0.5f, -1.0f / 32768.0f}));
    EXPECT_EQ(V(stereo->Interleaved()), (std::vector<float>{0.5f, -0.5f, 1.0f / 32768.0f, -1.0f / 32768.0f}));
}

TEST_F(WavTest, ReaderRoundTripsTheEncoderAndRefusesMoreThanTwoChannels)
{
    std::vector<uint8_t> image = V(WavEncoder::EncodeWav(F({0.5f, -0.25f, 0.0f}), 16000, 1, 1));
    auto* wav = ro2ded::New<WavData>(B(image));
    EXPECT_EQ(wav->ChannelCount, 1);
    EXPECT_EQ(wav->SampleCount, 3);
    EXPECT_EQ(wav->RightChannel, nullptr);
    // Writing scales by 32767 and reading by 32768, so a round trip is not exact: 0.5 returns as
    // 16383 / 32768, about 0.00003 too low.
    EXPECT_NEAR(V(wav->LeftChannel)[0], 0.5f, 1e-4f);
    EXPECT_NEAR(V(wav->LeftChannel)[1], -0.25f, 1e-4f);
    // Three or six interleaved channels are not read as one mono run.
    for (int32_t channels : {3, 6, 258})
    {
        // 258 is 0x0102, whose low byte is 2. A reader looking at that byte alone would take the
        // image for stereo, so both bytes are written here.
        std::vector<uint8_t> many = V(WavEncoder::EncodeWav(F({0.5f, -0.25f, 0.0f}), 16000, channels, 1));
        many[22] = static_cast<uint8_t>(channels & 0xFF);
        many[23] = static_cast<uint8_t>(channels >> 8);
        ManagedRaise raise = ManagedRaiseOf([&] { ro2ded::New<WavData>(B(many)); });
        EXPECT_EQ(raise.className, "System.ArgumentException") << channels;
        // Position 0 means the message starts with this text; more may follow it.
        EXPECT_EQ(raise.message.rfind("WAV data has more than two channels.", 0), 0u) << raise.message;
    }

    TempFolder folder("wavdata");
    std::string path = folder.path() + "/a.wav";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // FromFile opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    EXPECT_EQ(WavData::FromFile(System::String::New(path))->SampleCount, 3);
}

TEST_F(WavTest, DamagedLayoutsFailCleanly)
{
    std::vector<uint8_t> header = V(WavEncoder::EncodeWav(F({}), 8000, 1, 0));
    std::vector<uint8_t> fmtOnly(header.begin(), header.begin() + 36);

    // Chunk stepping adds the eight-byte chunk header and the declared size. A size of -8 would
    // advance by 0 and never end.
    std::vector<uint8_t> loops = fmtOnly;
    Append(loops, "junk", {}, -8); // would step back onto itself
    std::vector<uint8_t> negative = fmtOnly;
    // From offset 36 this would step to 36 + 8 - 100 = -56, before the start of the array.
    Append(negative, "junk", {}, -100);
    std::vector<uint8_t> huge = fmtOnly;
    // 44 + 0x7FFFFFF0 is past INT32_MAX, so a bounds check done with an int32 sum could wrap and
    // pass.
    Append(huge, "junk", {1, 2, 3}, 0x7FFFFFF0);
    std::vector<uint8_t> cutHeader = fmtOnly;
    // Three bytes are too few even for a chunk id.
    cutHeader.insert(cutHeader.end(), {'d', 'a', 't'});
    // Ends inside the frequency field, which covers offsets 24 to 27.
    std::vector<uint8_t> shortFile(header.begin(), header.begin() + 27);

    for (const auto& bytes : {loops, negative, huge, cutHeader, shortFile})
    {
        ManagedRaise raise = ManagedRaiseOf([&] { ro2ded::New<WavData>(B(bytes)); });
        EXPECT_EQ(raise.className, "System.ArgumentException") << bytes.size();
    }
    EXPECT_EQ(ManagedRaiseOf([] { ro2ded::New<WavData>(nullptr); }).className, "System.NullReferenceException");

    // A stereo file whose last frame is cut keeps only whole frames.
    std::vector<uint8_t> odd = header;
    odd[22] = 2;
    // Seven bytes hold one whole frame of four; the remaining three are dropped. The right sample
    // of that frame is 0xC000, or -0.5.
    odd.insert(odd.end(), {0x00, 0x40, 0x00, 0xC0, 0x00, 0x20, 0x00});
    auto* wav = ro2ded::New<WavData>(B(odd));
    EXPECT_EQ(wav->SampleCount, 1);
    EXPECT_EQ(V(wav->RightChannel), (std::vector<float>{-0.5f}));

    // No data chunk: a record without samples.
    auto* none = ro2ded::New<WavData>(B(fmtOnly));
    EXPECT_EQ(none->SampleCount, 0);
    // The channel stays null and is not an empty array, while the frequency was already taken from
    // the format chunk.
    EXPECT_EQ(none->LeftChannel, nullptr);
    EXPECT_EQ(none->Frequency, 8000);
}

TEST_F(WavTest, BytesToIntIsLittleEndianAndChecksItsOffset)
{
    Bytes* bytes = B({0x78, 0x56, 0x34, 0x12, 0xFF});
    EXPECT_EQ(WavData::BytesToInt(bytes, 0), 0x12345678);
    // Offset 2 would need indexes 2 to 5 and the last one is 4, so the whole range is checked and
    // not just the start.
    EXPECT_EQ(ManagedRaiseOf([&] { WavData::BytesToInt(bytes, 2); }).className, "System.IndexOutOfRangeException");
    EXPECT_EQ(ManagedRaiseOf([&] { WavData::BytesToInt(bytes, -1); }).className, "System.IndexOutOfRangeException");
}

TEST_F(WavTest, CreateEmptyTruncatesToTheZeroHeader)
{
    TempFolder folder("wavempty");
    std::string path = folder.path() + "/rec.wav";
    // The old content is longer than the header. Without truncation 56 of these bytes would remain
    // behind it.
    std::ofstream(path, std::ios::binary) << std::string(100, 'x');
    System::IO::Stream* stream = WavEncoder::CreateEmpty(System::String::New(path));
    // The stream is left just behind the header, where the samples go. It has to be closed before
    // the file is read back.
    EXPECT_EQ(stream->get_Position(), 44);
    stream->Close();
    std::vector<uint8_t> bytes = V(System::IO::File::ReadAllBytes(System::String::New(path)));
    EXPECT_EQ(bytes, std::vector<uint8_t>(44, 0));
}

// Scripts set and read a record's members through its accessors and read
// its text, by name through the class record.
TEST_F(WavTest, ScriptsReachTheRecordsAccessorsAndText)
{
    using namespace managed_member_table;
    RuntimeClass* klass = ro2ded::ClassOf<WavData>();
    auto* wav = static_cast<WavData*>(DefaultReceiver(klass));
    // Also prepares the text check below: with kAllThenRead the record ends up holding 2, 3 and
    // 8000 together.
    ExpectRoundTrips(klass, {{"ChannelCount", 2}, {"SampleCount", 3}, {"Frequency", 8000}},
                     RoundTripOrder::kAllThenRead, wav);
    // The lengths differ on purpose: the right channel's 2 differs from the sample count of 3, so
    // the text must take it from the array.
    auto* left = System::ArrayOf<float>::New(3);
    auto* right = System::ArrayOf<float>::New(2);
    std::string raised;
    Call(FindMember(klass, "set_LeftChannel"), wav, &raised, {left});
    Call(FindMember(klass, "set_RightChannel"), wav, &raised, {right});
    EXPECT_EQ("", raised);
    EXPECT_EQ(left, Call(FindMember(klass, "get_LeftChannel"), wav, &raised));
    EXPECT_EQ(right, Call(FindMember(klass, "get_RightChannel"), wav, &raised));
    auto* text = static_cast<System::String*>(Call(FindMember(klass, "ToString"), wav, &raised));
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("[WavData left=3 samples right=2 samples channels=2 samples=3 frequency=8000]", text->ToUtf8());
    wav->RightChannel = nullptr;
    EXPECT_NE(std::string::npos, wav->ToString()->ToUtf8().find("right=none"));
}
} // namespace wav_tests

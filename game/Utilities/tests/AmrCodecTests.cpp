// Voice data: framing, header, sample conversion and the round trip through
// the AMR-NB library.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/Utilities/AmrCodec.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/ScriptWorld.h"

namespace amr_codec_tests
{
// A 440 Hz sine sampled at 8000 Hz, about 18 samples per cycle; the default amplitude stays well
// inside the range that converts without wrapping.
System::ArrayOf<float>* Tone(int32_t count, float amplitude = 0.5f)
{
    auto* samples = System::ArrayOf<float>::New(count);
    for (int32_t i = 0; i < count; ++i)
        samples->Data()[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / 8000.0));
    return samples;
}

// The length is passed explicitly because the bytes have no terminator; count must not exceed the
// array's length.
std::string Prefix(System::ArrayOf<uint8_t>* bytes, int32_t count)
{
    return std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(count));
}

class AmrCodecTest : public ::testing::Test
{
protected:
    // The tests allocate managed arrays, so the runtime has to be running before the first of
    // them.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameutilities_tests")); }
};

// A frame covers 160 samples, 20 ms at 8 kHz, and takes 32 bytes. The length is count / 160 * 32,
// plus 6 with the header: 500 samples make 3 frames and 96 bytes, and the last 20 samples are
// dropped.
TEST_F(AmrCodecTest, EncodesWholeFramesOf32BytesAfterTheHeader)
{
    struct Case
    {
        int32_t count;
        bool header;
        int32_t length;
    };
    // A negative count is treated as no frames, which leaves just the header or an empty array.
    const Case cases[] = {{159, true, 6},   {159, false, 0},  {160, false, 32},
                          {480, false, 96}, {500, false, 96}, {500, true, 6 + 96},
                          {-5, true, 6},    {-5, false, 0},   {8000, true, 6 + 50 * 32}};
    for (const Case& c : cases)
    {
        System::ArrayOf<uint8_t>* bytes = AmrCodec::Encode(Tone(8000), c.count, c.header);
        ASSERT_NE(bytes, nullptr) << c.count;
        EXPECT_EQ(bytes->get_Length(), c.length) << c.count << " " << c.header;
        int32_t start = c.header ? 6 : 0;
        if (c.header)
        {
            EXPECT_EQ(Prefix(bytes, 6), "#!AMR\n");
        }
        // Bits 3 to 6 of a frame's first byte hold the AMR frame type. Type 7 is the 12.2 kbit/s
        // mode, with 31 bytes of speech after this byte, hence the step of 32.
        for (int32_t at = start; at < bytes->get_Length(); at += 32)
            EXPECT_EQ((bytes->Data()[at] >> 3) & 15, 7) << "frame at " << at;
    }
    // Null samples and a count of exactly zero give null even with the header flag, unlike the
    // negative counts above.
    EXPECT_EQ(AmrCodec::Encode(nullptr, 160, true), nullptr);
    EXPECT_EQ(AmrCodec::Encode(Tone(10), 0, true), nullptr);
    // Asking for more samples than the array holds raises a managed exception instead of encoding
    // a shorter clip.
    EXPECT_THROW(AmrCodec::Encode(Tone(100), 160, true), ro2ded::ManagedException);
}

TEST_F(AmrCodecTest, SamplesWrapInSixteenBitsAndDecodeSlightlyBelowMinusOne)
{
    struct Case
    {
        float sample;
        int16_t pcm;
    };
    // 1.5 x 32767 truncates to 49150, which wraps to -16386.
    const Case cases[] = {{0.0f, 0},
                          {1.0f, 32767},
                          {-1.0f, -32767},
                          {1.5f, static_cast<int16_t>(49150)},
                          {0.99999f, 32766},
                          {-0.5f, -16383},
                          // Products past int32 (and NaN) have no integer value: 0.
                          {1e6f, 0},
                          {-1e9f, 0},
                          {std::numeric_limits<float>::infinity(), 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(AmrCodec::SampleToPcm(c.sample), c.pcm) << c.sample;
    // The way back divides by 32767, so the lowest 16-bit value lands at about -1.00003.
    EXPECT_LT(AmrCodec::PcmToSample(-32768), -1.0f);
    EXPECT_FLOAT_EQ(AmrCodec::PcmToSample(-32768), static_cast<float>(-32768 / 32767.0));
}

TEST_F(AmrCodecTest, DecodesWholeFramesAt8kHzAndDropsATruncatedLastFrame)
{
    struct Case
    {
        int32_t count;
        int32_t samples;
    };
    for (const Case& c : {Case{160, 160}, Case{480, 480}, Case{500, 480}, Case{8000, 8000}})
    {
        System::ArrayOf<uint8_t>* bytes = AmrCodec::Encode(Tone(8000), c.count, true);
        System::ArrayOf<float>* samples = AmrCodec::Decode(bytes, 0, true);
        ASSERT_NE(samples, nullptr);
        EXPECT_EQ(samples->get_Length(), c.samples) << c.count;
    }
    // The decoded tone follows the original (after the codec's delay).
    System::ArrayOf<float>* tone = Tone(8000);
    System::ArrayOf<float>* decoded = AmrCodec::Decode(AmrCodec::Encode(tone, 8000, true), 0, true);
    // Searches for the codec's delay by taking the best normalized correlation over 200 lags. A
    // value of 1 means the same shape, whatever the loudness.
    double best = 0;
    for (int32_t lag = 0; lag < 200; ++lag)
    {
        double xy = 0, xx = 0, yy = 0;
        // The window skips the codec's start, and its highest index, 6999 + 199, stays inside the
        // 8000 decoded samples.
        for (int32_t i = 1000; i < 7000; ++i)
        {
            xy += tone->Data()[i] * decoded->Data()[i + lag];
            xx += tone->Data()[i] * tone->Data()[i];
            yy += decoded->Data()[i + lag] * decoded->Data()[i + lag];
        }
        best = std::max(best, xy / std::sqrt(xx * yy));
    }
    EXPECT_GT(best, 0.9);

    System::ArrayOf<uint8_t>* bytes = AmrCodec::Encode(Tone(480), 480, true);
    // One byte short of 6 + 96 leaves two whole frames, hence 320 samples.
    auto* shorter = System::ArrayOf<uint8_t>::New(bytes->get_Length() - 1);
    std::copy(bytes->Data(), bytes->Data() + shorter->get_Length(), shorter->Data());
    EXPECT_EQ(AmrCodec::Decode(shorter, 0, true)->get_Length(), 320);
    // Data no longer than the header decodes to nothing.
    auto* header = System::ArrayOf<uint8_t>::New(6);
    std::copy(bytes->Data(), bytes->Data() + 6, header->Data());
    EXPECT_EQ(AmrCodec::Decode(header, 0, true)->get_Length(), 0);
    // Null or empty input gives null, whereas a lone header gives an empty array.
    EXPECT_EQ(AmrCodec::Decode(nullptr, 0, true), nullptr);
    EXPECT_EQ(AmrCodec::Decode(System::ArrayOf<uint8_t>::New(0), 0, true), nullptr);
    // Without the header flag the frames start at the given offset.
    EXPECT_EQ(AmrCodec::Decode(bytes, 6, false)->get_Length(), 480);
}
} // namespace amr_codec_tests

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/ossira/animation/Clip.h"

namespace ClipTests
{
using ossira::Clip;
using ossira::ClipMemory;
using ossira::ClipOutput;

const float kInfinity = std::numeric_limits<float>::infinity();

struct Key
{
    SInt32 curve;
    float c[4];
};

// Builds the key stream word by word.
struct StreamBuilder
{
    std::vector<UInt32> words;
    void Frame(float time, std::initializer_list<Key> keys)
    {
        PushFloat(time);
        words.push_back(UInt32(keys.size()));
        for (const Key& k : keys)
        {
            words.push_back(UInt32(k.curve));
            for (float c : k.c)
                PushFloat(c);
        }
    }
    void PushFloat(float v)
    {
        UInt32 w;
        std::memcpy(&w, &v, 4);
        words.push_back(w);
    }
};

// A clip over storage owned by the fixture: two streamed curves (one linear
// segment per second), two dense curves at 10 frames per second and three
// constants.
class ClipTest : public ::testing::Test
{
public:
    ossira::memory::OssiraAllocator allocator{kMemAnimation};
    StreamBuilder stream;
    std::vector<float> dense;
    std::vector<float> constants{7.0f, 8.0f, 9.0f};
    Clip clip;
    std::vector<ClipMemory*> memories;
    std::vector<ClipOutput*> outputs;

    void SetUp() override
    {
        // curve 0: 10*t from 0, then 5 + (t-1) from 1; curve 1: constant 3, then -1 from 2.
        stream.Frame(0.0f, {{0, {0, 0, 10, 0}}, {1, {0, 0, 0, 3}}});
        stream.Frame(1.0f, {{0, {0, 0, 1, 5}}});
        stream.Frame(2.0f, {{1, {0, 0, 0, -1}}});
        stream.Frame(kInfinity, {{0, {0, 0, 0, 0}}});
        // dense curve 0: frame index, curve 1: 100 + 2 * frame index; 4 frames.
        for (int f = 0; f < 4; ++f)
        {
            dense.push_back(float(f));
            dense.push_back(100.0f + 2.0f * f);
        }
        Bind();
    }
    void TearDown() override
    {
        for (ClipMemory* m : memories)
            ossira::DestroyClipMemory(m, allocator);
        for (ClipOutput* o : outputs)
            ossira::DestroyClipOutput(o, allocator);
    }
    void Bind()
    {
        clip.m_StreamedClip.dataSize = UInt32(stream.words.size());
        clip.m_StreamedClip.data = stream.words.empty() ? nullptr : stream.words.data();
        clip.m_StreamedClip.curveCount = 2;
        clip.m_DenseClip.m_FrameCount = 4;
        clip.m_DenseClip.m_CurveCount = 2;
        clip.m_DenseClip.m_SampleRate = 10.0f;
        clip.m_DenseClip.m_BeginTime = 0.5f;
        clip.m_DenseClip.m_SampleArraySize = UInt32(dense.size());
        clip.m_DenseClip.m_SampleArray = dense.empty() ? nullptr : dense.data();
        clip.m_ConstantClip.dataSize = UInt32(constants.size());
        clip.m_ConstantClip.data = constants.data();
    }
    ClipMemory* NewMemory()
    {
        memories.push_back(ossira::CreateClipMemory(&clip, allocator));
        return memories.back();
    }
    ClipOutput* NewOutput()
    {
        outputs.push_back(ossira::CreateClipOutput(&clip, allocator));
        return outputs.back();
    }
    std::vector<float> Sample(ClipMemory* memory, ClipOutput* output, float time)
    {
        ossira::EvaluateClip(&clip, time, memory, output);
        return std::vector<float>(output->m_Values, output->m_Values + ossira::GetClipCurveCount(&clip));
    }
};

TEST_F(ClipTest, CreationStartsAtMinusInfinityWithZeroedBuffers)
{
    ClipMemory* memory = NewMemory();
    ClipOutput* output = NewOutput();
    EXPECT_EQ(7u, ossira::GetClipCurveCount(&clip));
    EXPECT_EQ(2u, memory->m_CacheCount);
    EXPECT_EQ(-kInfinity, memory->m_LastTime);
    EXPECT_EQ(0, memory->m_ReadOffset);
    EXPECT_EQ(3u, memory->m_ConstantCount);
    for (UInt32 i = 0; i < 7; ++i)
        EXPECT_EQ(0.0f, output->m_Values[i]);
    outputs.push_back(ossira::CreateClipOutput(0u, allocator));
    EXPECT_EQ(nullptr, outputs.back()->m_Values);
    ossira::DestroyClipMemory(nullptr, allocator);
    ossira::DestroyClipOutput(nullptr, allocator);
}

TEST_F(ClipTest, StreamedDenseAndConstantCurvesLandInCurveOrder)
{
    ClipMemory* memory = NewMemory();
    ClipOutput* output = NewOutput();
    // t = 0.5: curve 0 = 5, curve 1 = 3; dense at its begin time: frame 0.
    EXPECT_EQ((std::vector<float>{5, 3, 0, 100, 7, 8, 9}), Sample(memory, output, 0.5f));
    // Exactly at a frame time the new segment starts at u = 0.
    EXPECT_EQ(5.0f, Sample(memory, output, 1.0f)[0]);
    const std::vector<float> v = Sample(memory, output, 2.25f);
    EXPECT_FLOAT_EQ(6.25f, v[0]);
    EXPECT_EQ(-1.0f, v[1]);
    // Dense at or after the last frame gives the last frame's values.
    EXPECT_EQ(3.0f, v[2]);
    EXPECT_EQ(106.0f, v[3]);
}

TEST_F(ClipTest, SameTimeTwiceConsumesNoFrameAndBackwardsEqualsFreshMemory)
{
    ClipMemory* memory = NewMemory();
    ClipOutput* output = NewOutput();
    const std::vector<float> first = Sample(memory, output, 1.5f);
    const SInt32 offset = memory->m_ReadOffset;
    EXPECT_EQ(first, Sample(memory, output, 1.5f));
    EXPECT_EQ(offset, memory->m_ReadOffset);

    Sample(memory, output, 2.5f);
    const std::vector<float> back = Sample(memory, output, 0.25f);
    EXPECT_EQ(back, Sample(NewMemory(), NewOutput(), 0.25f));
    EXPECT_FLOAT_EQ(2.5f, back[0]);
}

TEST_F(ClipTest, StreamedCurvesInGroupsOfFourAndTheRest)
{
    // Six curves: one group of four and two left over; curve c = c + k * (t - 1).
    stream.words.clear();
    stream.Frame(1.0f, {{0, {0, 0, 0, 0}},
                        {1, {0, 0, 1, 1}},
                        {2, {0, 0, 2, 2}},
                        {3, {0, 0, 3, 3}},
                        {4, {0, 0, 4, 4}},
                        {5, {0, 0, 5, 5}}});
    stream.Frame(kInfinity, {});
    Bind();
    clip.m_StreamedClip.curveCount = 6;
    const std::vector<float> v = Sample(NewMemory(), NewOutput(), 1.5f);
    for (int c = 0; c < 6; ++c)
        EXPECT_FLOAT_EQ(c * 1.5f, v[c]) << c;
}

TEST_F(ClipTest, DenseSamplingAroundTheFrames)
{
    struct Case
    {
        float time;
        float expected;
    } cases[] = {
        {0.55f, 0.5f},  // between frames 0 and 1
        {0.8f, 3.0f},   // exactly the last frame
        {5.0f, 3.0f},   // long after
        {0.3f, 0.0f},   // more than a frame before: first frame
        {0.45f, -0.5f}, // less than a frame before: extrapolated backwards
    };
    ClipMemory* memory = NewMemory();
    ClipOutput* output = NewOutput();
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, Sample(memory, output, c.time)[2], 1e-5f) << c.time;
}

TEST_F(ClipTest, MemoryForFewerCurvesCopiesOnlyLeadingConstants)
{
    ClipMemory* memory = ossira::CreateClipMemory(&clip, 5u, allocator);
    memories.push_back(memory);
    EXPECT_EQ(1u, memory->m_ConstantCount);
    ClipOutput* output = NewOutput();
    const std::vector<float> v = Sample(memory, output, 0.0f);
    EXPECT_EQ(7.0f, v[4]);
    EXPECT_EQ(0.0f, v[5]);
    // More curves than the clip has never copies past its constants.
    ClipMemory* large = ossira::CreateClipMemory(&clip, 50u, allocator);
    memories.push_back(large);
    EXPECT_EQ(3u, large->m_ConstantCount);
}

TEST_F(ClipTest, ClipWithoutStreamedOrDenseCurvesSkipsThem)
{
    clip.m_StreamedClip.curveCount = 0;
    clip.m_StreamedClip.dataSize = 0;
    clip.m_StreamedClip.data = nullptr;
    clip.m_DenseClip.m_CurveCount = 0;
    clip.m_DenseClip.m_FrameCount = 0;
    ClipMemory* memory = NewMemory();
    EXPECT_EQ(nullptr, memory->m_Cache);
    EXPECT_EQ((std::vector<float>{7, 8, 9}), Sample(memory, NewOutput(), 1.0f));
}

TEST_F(ClipTest, ValidateAcceptsAWellFormedClip)
{
    core::string error;
    EXPECT_TRUE(ossira::ClipValidate(&clip, &error)) << error.c_str();
}

TEST_F(ClipTest, ValidateRefusesBrokenStreamsAndDenseArrays)
{
    struct Case
    {
        const char* name;
        void (*breakIt)(ClipTest&);
    } cases[] = {
        {"key curve index at the curve count", [](ClipTest& t) { t.stream.words[2] = 2; }},
        {"negative key curve index", [](ClipTest& t) { t.stream.words[2] = UInt32(-1); }},
        {"stream without its terminating frame", [](ClipTest& t) { t.stream.words.resize(t.stream.words.size() - 7); }},
        {"key count beyond the stream", [](ClipTest& t) { t.stream.words[1] = 1000; }},
        {"dense samples fewer than frames x curves", [](ClipTest& t) { t.dense.pop_back(); }},
        {"negative dense frame count", [](ClipTest& t) { t.clip.m_DenseClip.m_FrameCount = -1; }},
    };
    for (const Case& c : cases)
    {
        stream.words.clear();
        dense.clear();
        SetUp();
        c.breakIt(*this);
        // Frame counts set by Bind are restored only for the data cases.
        const SInt32 frames = clip.m_DenseClip.m_FrameCount;
        Bind();
        if (frames < 0)
            clip.m_DenseClip.m_FrameCount = frames;
        core::string error;
        EXPECT_FALSE(ossira::ClipValidate(&clip, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST_F(ClipTest, ValidateRefusesCurveCountsTheDataCannotHold)
{
    core::string error;
    // More streamed curves than keys in the stream would size every user's
    // cache and output from one field.
    clip.m_StreamedClip.curveCount = 0x7fffffff;
    EXPECT_FALSE(ossira::ClipValidate(&clip, &error));
    clip.m_StreamedClip.curveCount = 2;
    // Dense curves without frames.
    clip.m_DenseClip.m_FrameCount = 0;
    clip.m_DenseClip.m_CurveCount = 0x7fffffff;
    EXPECT_FALSE(ossira::ClipValidate(&clip, &error));
}

TEST_F(ClipTest, SamplerStaysInsideBrokenData)
{
    // An unterminated stream and a key naming a curve beyond the cache: the
    // seek stops at the data's end and skips the key.
    stream.words.resize(stream.words.size() - 7);
    stream.words[2 + 5] = 9; // second key of frame 0 names curve 9
    Bind();
    ClipMemory* memory = NewMemory();
    ClipOutput* output = NewOutput();
    const std::vector<float> v = Sample(memory, output, 100.0f);
    EXPECT_EQ(UInt32(memory->m_ReadOffset), clip.m_StreamedClip.dataSize * 4);
    EXPECT_FLOAT_EQ(104.0f, v[0]);
    EXPECT_EQ(-1.0f, v[1]);
    // A dense part without frames, or with fewer samples than its frames
    // need, leaves its outputs alone.
    for (SInt32 frames : {0, 5})
    {
        clip.m_DenseClip.m_FrameCount = frames;
        output->m_Values[2] = 42.0f;
        EXPECT_EQ(42.0f, Sample(memory, output, 0.6f)[2]) << frames;
    }
}

TEST(ComputeClipTime, MapsNormalizedTimeOntoTheClip)
{
    struct Case
    {
        bool loop;
        bool negative;
        float normalized, cycleOffset, speed;
        float expectedTime, expectedNormalized, expectedLoops;
    } cases[] = {
        {false, false, 1.7f, 0.0f, 1.0f, 3.0f, 1.0f, 0.0f},
        {false, false, 1.7f, 0.5f, 1.0f, 3.0f, 1.0f, 0.0f}, // offset ignored without loop
        {true, false, 1.25f, 0.0f, 1.0f, 1.5f, 0.25f, 1.0f},
        {true, true, -0.25f, 0.0f, 1.0f, 2.5f, 0.75f, -0.0f},
        {true, false, 0.25f, 0.0f, -1.0f, 2.5f, 0.75f, 0.0f},
        {false, false, 0.25f, 0.0f, -0.0f, 2.5f, 0.75f, 0.0f}, // negative zero mirrors too
    };
    for (const auto& c : cases)
    {
        float normalized = -1.0f, loops = -1.0f;
        const float time = ossira::ComputeClipTime(c.loop, normalized, loops, c.negative, c.normalized, 1.0f, 3.0f,
                                                   c.cycleOffset, c.speed);
        EXPECT_FLOAT_EQ(c.expectedTime, time) << c.normalized;
        EXPECT_FLOAT_EQ(c.expectedNormalized, normalized) << c.normalized;
        EXPECT_EQ(c.expectedLoops, loops) << c.normalized;
    }
}
} // namespace ClipTests

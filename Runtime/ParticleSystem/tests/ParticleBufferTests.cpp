#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace particle_buffer_tests
{
// Particles numbered by their x position, seed and colour.
void AddNumbered(ParticleBuffer& buffer, size_t n, size_t maxNum, float base)
{
    const ParticleBuffer::AddBlock block = buffer.PrepareAdd(n, maxNum);
    EXPECT_EQ(0u, block.first % 4);
    for (size_t k = 0; k < block.count; ++k)
    {
        const size_t i = block.first + k;
        buffer.position[0][i] = base + float(k);
        buffer.randomSeed[i] = UInt32(base + k);
        buffer.size[0][i] = 2.0f;
        buffer.invStartLifetime[i] = 1.0f;
        buffer.agePercent[i] = 0.0f;
    }
    buffer.CompleteAdd(block);
}

std::vector<float> Xs(const ParticleBuffer& buffer)
{
    return std::vector<float>(buffer.position[0].begin(), buffer.position[0].end());
}

TEST(ParticleBuffer, NewBufferIsEmptyWithOneReference)
{
    ParticleBuffer buffer;
    EXPECT_EQ(0u, buffer.GetCount());
    EXPECT_EQ(1, buffer.refCount.load());
    EXPECT_FALSE(buffer.hasAxisOfRotation || buffer.hasTrails || buffer.uses3DSize);
    ParticleRecord record{};
    record.randomSeed = 77;
    buffer.CopyToRecords(&record, 1, 0);
    EXPECT_EQ(77u, record.randomSeed);
    buffer.AddReference();
    EXPECT_FALSE(buffer.Release());
    EXPECT_TRUE(buffer.Release());
}

TEST(ParticleBuffer, AddingIsClippedAndLeavesNoGapAndKillingMovesTheLast)
{
    ParticleBuffer buffer;
    AddNumbered(buffer, 5, 100, 0.0f);
    AddNumbered(buffer, 3, 6, 10.0f);
    EXPECT_EQ((std::vector<float>{0, 1, 2, 3, 4, 10}), Xs(buffer));
    EXPECT_EQ(10u, buffer.randomSeed[5]);
    AddNumbered(buffer, 2, 6, 20.0f);
    EXPECT_EQ(6u, buffer.GetCount());
    // Six old, block at 8: the two new ones move into the gap.
    AddNumbered(buffer, 2, 100, 30.0f);
    EXPECT_EQ((std::vector<float>{0, 1, 2, 3, 4, 10, 31, 30}), Xs(buffer));
    // A big block: the last ones fill the gap, the rest stay where made.
    AddNumbered(buffer, 5, 100, 40.0f);
    EXPECT_EQ((std::vector<float>{0, 1, 2, 3, 4, 10, 31, 30, 40, 41, 42, 43, 44}), Xs(buffer));
    ParticleBuffer small;
    AddNumbered(small, 3, 10, 0.0f);
    AddNumbered(small, 2, 10, 5.0f);
    EXPECT_EQ((std::vector<float>{0, 1, 2, 6, 5}), Xs(small));
    small.KillParticle(0);
    EXPECT_EQ((std::vector<float>{5, 1, 2, 6}), Xs(small));
    EXPECT_EQ(4u, small.randomSeed.size());
}

TEST(ParticleBuffer, EnablingOptionalArraysFillsThemForLiveParticles)
{
    ParticleBuffer buffer;
    AddNumbered(buffer, 3, 10, 0.0f);
    buffer.Enable3DSize();
    buffer.EnableAxisOfRotation();
    buffer.SetEmitAccumulatorCount(2);
    buffer.EnableCustomData(1);
    std::vector<ParticleRecord> records(3);
    buffer.CopyToRecords(records.data(), 3, 0);
    for (const ParticleRecord& r : records)
    {
        EXPECT_EQ(2.0f, r.startSize[1]);
        EXPECT_EQ(2.0f, r.startSize[2]);
        EXPECT_EQ(1.0f, r.axisOfRotation[1]);
        EXPECT_EQ(0.0f, r.axisOfRotation[0]);
        EXPECT_EQ(0.0f, r.emitAccumulator[1]);
        // Absent arrays read as zero, rotation as (0, 0, z).
        EXPECT_EQ(0.0f, r.angularVelocity[2]);
        EXPECT_EQ(0.0f, r.rotation[0]);
    }
    EXPECT_EQ(3u, buffer.customData[1][3].size());
    // Later additions carry every enabled array along.
    AddNumbered(buffer, 2, 10, 9.0f);
    EXPECT_EQ(5u, buffer.size[2].size());
    EXPECT_EQ(5u, buffer.emitAccumulator[1].size());
    EXPECT_EQ(5u, buffer.customData[1][0].size());
}

TEST(ParticleBuffer, RecordsRoundTripAndAZeroLifetimeReadsBackAsZero)
{
    ParticleBuffer buffer;
    AddNumbered(buffer, 2, 10, 0.0f);
    buffer.SetTriggerBitsEnabled(true);
    buffer.triggerBits.set(1, true);
    ParticleRecord record{};
    record.position[1] = 3.0f;
    record.rotation[0] = 1.0f; // no 3D rotation: dropped
    record.rotation[2] = 0.5f;
    record.startSize[0] = 4.0f;
    record.startColor[0] = 200;
    record.startColor[3] = 100;
    record.randomSeed = 99;
    record.startLifetime = 4.0f;
    record.remainingLifetime = 1.0f;
    buffer.CopyFromRecords(&record, 1, 1);
    EXPECT_FALSE(buffer.triggerBits.test(1));
    EXPECT_FLOAT_EQ(75.0f, buffer.agePercent[1]);
    ParticleRecord back{};
    buffer.CopyToRecords(&back, 1, 1);
    EXPECT_EQ(3.0f, back.position[1]);
    EXPECT_EQ(0.0f, back.rotation[0]);
    EXPECT_EQ(0.5f, back.rotation[2]);
    EXPECT_EQ(4.0f, back.startSize[2]);
    EXPECT_EQ(200, back.startColor[0]);
    EXPECT_EQ(100, back.startColor[3]);
    EXPECT_EQ(99u, back.randomSeed);
    EXPECT_FLOAT_EQ(1.0f, back.remainingLifetime);
    EXPECT_FLOAT_EQ(4.0f, back.startLifetime);

    record.startLifetime = 0.0f;
    buffer.CopyFromRecords(&record, 1, 0);
    EXPECT_EQ(0.0f, buffer.agePercent[0]);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), buffer.invStartLifetime[0]);
    buffer.CopyToRecords(&back, 1, 0);
    EXPECT_EQ(0.0f, back.remainingLifetime);
    EXPECT_EQ(0.0f, back.startLifetime);
    // Records past the particles are left alone.
    ParticleRecord beyond{};
    beyond.randomSeed = 5;
    buffer.CopyToRecords(&beyond, 1, 2);
    EXPECT_EQ(5u, beyond.randomSeed);
}

// The inside state of the last trigger test too: a particle moved into a dead
// one's slot would otherwise be reported entering or leaving by its
// neighbour's state.
TEST(ParticleBuffer, LightBitsTriggerBitsAndTrailsFollowTheParticles)
{
    ParticleBuffer buffer;
    AddNumbered(buffer, 3, 64, 0.0f);
    buffer.EnableLightBits();
    buffer.SetTriggerBitsEnabled(true);
    buffer.EnableTrails();
    EXPECT_EQ(3u, buffer.trails.headIndex.size());
    EXPECT_EQ(3u, buffer.trails.headIndex[0]);
    buffer.lightBits.set(2, true);
    buffer.triggerBits.set(0, true);
    // Particle 2 has a full ring of four, oldest at slot 1.
    ParticleTrails& trails = buffer.trails;
    for (int k = 0; k < 4; ++k)
        trails.positions[size_t(2 * 4 + k)] = ParticleTrails::Entry{float(k), 0, 0, 0};
    trails.positionCount[2] = 4;
    trails.startIndex[2] = 1;
    trails.headIndex[2] = 0;
    buffer.KillParticle(0);
    EXPECT_TRUE(buffer.lightBits.test(0));
    EXPECT_FALSE(buffer.triggerBits.test(0));
    EXPECT_EQ(2u, buffer.triggerBits.size());
    EXPECT_EQ(1u, trails.startIndex[0]);
    EXPECT_EQ(1.0f, trails.positions[1].x);
    // A longer ring: every ring from its oldest entry, start 0.
    trails.Reserve(64, 6);
    EXPECT_EQ(6u, trails.positionsPerParticle);
    EXPECT_EQ(0u, trails.startIndex[0]);
    EXPECT_EQ(3u, trails.headIndex[0]);
    const float expected[4] = {1, 2, 3, 0};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(expected[k], trails.positions[size_t(k)].x) << k;
    EXPECT_EQ(5u, trails.headIndex[1]);
    // A new particle comes in unlit with an empty ring.
    AddNumbered(buffer, 1, 64, 7.0f);
    EXPECT_FALSE(buffer.lightBits.test(2));
    EXPECT_FALSE(buffer.triggerBits.test(2));
    EXPECT_EQ(0u, trails.positionCount[2]);
    EXPECT_EQ(5u, trails.headIndex[2]);
}
// A store that cannot grow (more particles than memory can hold) keeps its
// particles and count, every array included, and adds nothing.
TEST(ParticleBuffer, AStoreThatCannotGrowKeepsItsParticles)
{
    ParticleBuffer buffer;
    buffer.EnableLightBits();
    buffer.EnableTrails();
    AddNumbered(buffer, 6, 100, 10.0f);
    const std::vector<float> before = Xs(buffer);
    EXPECT_FALSE(buffer.Resize(size_t(1) << 42));
    EXPECT_EQ(6u, buffer.GetCount());
    EXPECT_EQ(before, Xs(buffer));
    EXPECT_EQ(6u, buffer.randomSeed.size());
    EXPECT_EQ(6u, buffer.trails.headIndex.size());
    const ParticleBuffer::AddBlock block = buffer.PrepareAdd(size_t(1) << 42, ~size_t(0));
    EXPECT_EQ(0u, block.count);
    buffer.CompleteAdd(block);
    EXPECT_EQ(before, Xs(buffer));
}

} // namespace particle_buffer_tests

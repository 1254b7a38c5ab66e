/*
 * Drives the GI kit with byte vectors and plain memory in place of data files and GPU textures.
 * Core and Put build the input, MemoryStream hands it to the readers, and the fixture collects
 * error texts in gErrors for the tests to compare. The last test runs a whole update through a
 * manager, which writes through MemoryTexture and MemoryUpdater into two pixel arrays whose bytes
 * are then checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gi/EnlightenKit.h"

namespace
{
// A stream over bytes in memory; it may hide its length as some kit streams
// do.
class MemoryStream : public Geo::IGeoStream
{
public:
    MemoryStream(std::vector<uint8_t> bytes, bool knowsLength) : m_Bytes(std::move(bytes)), m_KnowsLength(knowsLength)
    {
    }
    // Hands out what is left when the request is too long, answers whole elements only, and leaves
    // IsOk false for good, since Seek does not set it back. With 5 bytes left, two elements of 4
    // copy 5 bytes, answer 1 and fail the stream. The element size must not be 0, as it divides
    // the result.
    size_t Read(void* destination, size_t size, size_t count) override
    {
        const size_t wanted = size * count;
        const size_t left = m_Position < m_Bytes.size() ? m_Bytes.size() - m_Position : 0;
        const size_t got = std::min(wanted, left);
        memcpy(destination, m_Bytes.data() + std::min(m_Position, m_Bytes.size()), got);
        m_Position += got;
        if (got < wanted)
            m_Ok = false;
        return got / size;
    }
    bool GetLength(uint64_t& length) const override
    {
        length = m_Bytes.size();
        return m_KnowsLength;
    }
    uint64_t Tell() const override { return m_Position; }
    bool Seek(uint64_t position) override
    {
        m_Position = size_t(position);
        return true;
    }
    bool IsOk() const override { return m_Ok; }
    size_t Write(const void*, size_t, size_t) override { return 0; }

private:
    std::vector<uint8_t> m_Bytes;
    bool m_KnowsLength;
    size_t m_Position = 0;
    bool m_Ok = true;
};

template <typename T> void Put(std::vector<uint8_t>& out, T value)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// The fixed part is 56 bytes: magic, version, 16 GUID bytes counting up from 1, width, height and
// 24 zeros. Four blocks follow, each an 8-byte head and its payload, so a block length of 12 gives
// 56 + 4 x 20 = 136 bytes.
std::vector<uint8_t> Core(uint32_t magic, int32_t version, int32_t width, int32_t height, int32_t blockLength)
{
    std::vector<uint8_t> out;
    Put(out, magic);
    Put(out, version);
    for (int i = 0; i < 16; ++i)
        out.push_back(uint8_t(i + 1));
    Put(out, width);
    Put(out, height);
    out.resize(out.size() + 24, 0);
    for (int block = 0; block < 4; ++block)
    {
        Put(out, uint16_t(block));
        Put(out, uint16_t(5));
        Put(out, blockLength);
        // A negative length stays in the block's head but adds no payload; unclamped, the cast to
        // size_t would ask for a huge resize.
        out.resize(out.size() + size_t(blockLength > 0 ? blockLength : 0), uint8_t(block));
    }
    return out;
}

std::vector<std::string> gErrors;
void KeepError(int severity, const char* text)
{
    EXPECT_EQ(Geo::kGeoSeverityError, severity);
    gErrors.push_back(text);
}

class GIKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gErrors.clear();
        Geo::SetErrorHandler(&KeepError);
    }
    void TearDown() override { Geo::SetErrorHandler(nullptr); }
};

TEST_F(GIKitTest, CoresReadTheirFixedPartAndRefuseBadLengthsWithOrWithoutAKnownLength)
{
    // Both passes must end alike: with a known length a reader can check a block length against
    // what is left, without one it learns of missing bytes only from a short Read.
    for (bool knowsLength : {true, false})
    {
        SCOPED_TRACE(knowsLength);
        MemoryStream good(Core(Enlighten::kDataFileMagic, 37, 16, 8, 12), knowsLength);
        Enlighten::RadSystemCore* core = Enlighten::ReadRadSystemCore(good, Enlighten::kAllBlocks);
        ASSERT_NE(nullptr, core);
        EXPECT_EQ(16, core->GetOutputWidth());
        EXPECT_EQ(8, core->GetOutputHeight());
        EXPECT_EQ(0x0807060504030201ull, core->GetGuid().A);
        int32_t width = 0, height = 0;
        Enlighten::GetTextureSize(*core, 1, width, height);
        EXPECT_EQ(8, width);
        EXPECT_EQ(4, height);
        Enlighten::ReleaseRadSystemCore(core);

        MemoryStream negative(Core(Enlighten::kDataFileMagic, 37, 16, 8, -4), knowsLength);
        EXPECT_EQ(nullptr, Enlighten::ReadRadSystemCore(negative, Enlighten::kAllBlocks));
        std::vector<uint8_t> cut = Core(Enlighten::kDataFileMagic, 37, 16, 8, 12);
        // Leaves 9 of the last block's 12 payload bytes; everything before them is whole.
        cut.resize(cut.size() - 3);
        MemoryStream truncated(cut, knowsLength);
        EXPECT_EQ(nullptr, Enlighten::ReadRadSystemCore(truncated, Enlighten::kAllBlocks));
        // One report each from the negative and the cut core. The list is emptied at the end of
        // the pass so that the next one counts from 0 again.
        ASSERT_EQ(2u, gErrors.size());
        EXPECT_EQ("ReadRadSystemCore failed : corrupt data", gErrors[0]);
        gErrors.clear();
    }
    MemoryStream wrongTag(Core(0x1234, 37, 1, 1, 0), true);
    EXPECT_EQ(nullptr, Enlighten::ReadRadSystemCore(wrongTag, Enlighten::kAllBlocks));
    MemoryStream wrongVersion(Core(Enlighten::kDataFileMagic, 36, 1, 1, 0), true);
    EXPECT_EQ(nullptr, Enlighten::ReadRadSystemCore(wrongVersion, Enlighten::kAllBlocks));
    // Two refusals but one message: the list was empty after the loop, so one of these two loads
    // must answer null without a report.
    EXPECT_EQ(std::vector<std::string>{"ReadRadSystemCore failed : invalid data format"}, gErrors);
}

TEST_F(GIKitTest, TheRgbImageReadsItsOwnLayout)
{
    std::vector<uint8_t> bytes;
    Put(bytes, uint32_t(2));
    Put(bytes, uint32_t(1));
    for (uint8_t b : {1, 2, 3, 4, 5, 6, 7, 8})
        bytes.push_back(b);
    MemoryStream stream(bytes, true);
    Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
    ASSERT_TRUE(texture->Load(stream));
    EXPECT_EQ(2, texture->GetWidth());
    EXPECT_EQ(8, texture->GetData()[7]);
    // Leaves 7 of the 8 texel bytes. The same texture is loaded again, so a width of 0 shows that
    // a failed load also drops the earlier image.
    bytes.pop_back();
    MemoryStream shorter(bytes, false);
    EXPECT_FALSE(texture->Load(shorter));
    EXPECT_EQ(0, texture->GetWidth());
    texture->Release();
}

// Writes into plain memory as the host's atlas updater does.
class MemoryUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    MemoryUpdater(uint8_t* pixels, int32_t pitch) : m_Pixels(pixels), m_Pitch(pitch) {}
    void Release() override { delete this; }
    void* GetPixelData() const override { return m_Pixels; }
    int32_t GetRowPitch() const override { return m_Pitch; }
    int32_t GetPendingUploads() const override { return 0; }
    bool IsReadyForUpdate() const override { return true; }
    void OnBeginUpdate() override {}
    void OnEndUpdate() override {}
    void OnBeginCommit() override {}
    void OnEndCommit() override {}
    bool HasFormat(int32_t) const override { return true; }

private:
    uint8_t* m_Pixels;
    int32_t m_Pitch;
};
// Owns its updater: Release frees it and then itself, so both must come from new and neither may
// be touched afterwards.
class MemoryTexture : public Enlighten::IGpuTexture
{
public:
    explicit MemoryTexture(MemoryUpdater* updater) : m_Updater(updater) {}
    void Release() override
    {
        m_Updater->Release();
        delete this;
    }
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    MemoryUpdater* m_Updater;
};

TEST_F(GIKitTest, AnUpdateStepLightsEverySystemAndProbeSetAndEndsEveryCounter)
{
    Enlighten::MultithreadCpuUpdateManager* manager =
        Geo::GeoNew<Enlighten::MultithreadCpuUpdateManager>("test", Enlighten::UpdateManagerProperties());
    MemoryStream stream(Core(Enlighten::kDataFileMagic, 37, 2, 2, 4), true);
    Enlighten::RadSystemCore* core = Enlighten::ReadRadSystemCore(stream, Enlighten::kAllBlocks);
    Enlighten::InputWorkspace workspace;
    workspace.m_Guid = core->GetGuid();
    Enlighten::BaseSystem* system = manager->AllocateSystem(&workspace, nullptr);
    ASSERT_EQ(1, manager->AddSystem(system));
    Enlighten::BaseSystem* twin = manager->AllocateSystem(&workspace, nullptr);
    EXPECT_EQ(0, manager->AddSystem(twin)) << "one system a GUID";
    // The refused system is still the test's to delete; the one that was added is not deleted
    // here.
    Geo::GeoDelete(twin);

    // A 4 x 4 atlas whose region starts at (1, 1).
    std::vector<uint8_t> irradiance(64, 0), direction(64, 0);
    // The pitch is 16 bytes, so texel (1, 1) lies at 1 x 16 + 1 x 4 = 20. The 2 x 2 output fills
    // the texels at 20, 24, 36 and 40.
    Enlighten::IGpuTexture* outputs[2] = {new MemoryTexture(new MemoryUpdater(irradiance.data() + 20, 16)),
                                          new MemoryTexture(new MemoryUpdater(direction.data() + 20, 16))};
    Enlighten::SolutionSpace* space =
        manager->AllocateSystemSolutionSpace(core, outputs[0], outputs[1], Enlighten::kOutputFormatRGBM);
    ASSERT_NE(nullptr, space);
    system->SetSolutionSpaces(&space, 1);
    manager->Refresh(-1);
    EXPECT_EQ(1, system->GetPendingUpdateCounter());

    Enlighten::RadProbeSetCore probeCore;
    memcpy(probeCore.m_Fixed + 16, "\x02\0\0\0", 4);
    // 54 floats are two probes of 27, that is three colour channels of 9 coefficients. The -1 fill
    // tells an untouched float from a written 0.
    std::vector<float> probes(54, -1.0f);
    Enlighten::BaseProbeSet* probeSet =
        manager->AllocateProbeSet(&probeCore, nullptr, 9, probes.data(), probes.size() * sizeof(float));
    ASSERT_EQ(1, manager->AddProbeSet(probeSet));
    EXPECT_EQ(nullptr, manager->AllocateProbeSet(&probeCore, nullptr, 9, probes.data(), 100))
        << "an output too small for the probes";

    std::vector<float> environment(6 * 4, 0.0f);
    for (int texel = 0; texel < 6; ++texel)
        environment[size_t(texel) * 4 + 0] = 1.0f;
    Enlighten::EnvironmentUpdate update;
    update.m_Resolution = 1;
    update.m_Texels = environment.data();
    manager->EnqueueEnvironmentUpdate(update);
    manager->Update();

    EXPECT_EQ(0, system->GetPendingUpdateCounter());
    EXPECT_TRUE(space->IsOutputValid(0));
    EXPECT_TRUE(space->IsOutputValid(1));
    // Red 1.0 in RGBM range 5: m = 51/255, red full.
    EXPECT_EQ(51, irradiance[20 + 3]);
    EXPECT_EQ(255, irradiance[20]);
    EXPECT_EQ(0, irradiance[20 + 1]);
    // Bytes 16, 28 and 44 start texels (0, 1), (3, 1) and (3, 2), the neighbours left and right of
    // the region; a row written too wide or too early would show there.
    EXPECT_EQ(0, irradiance[16 + 3]) << "outside the region";
    EXPECT_EQ(0, irradiance[28 + 3]) << "outside the region";
    EXPECT_EQ(51, irradiance[40 + 3]);
    EXPECT_EQ(0, irradiance[44 + 3]) << "outside the region";
    EXPECT_EQ(128, direction[24]);
    EXPECT_EQ(1, probeSet->GetUpdateCounter());
    EXPECT_EQ(1.0f, probes[0]);
    // Index 9 is the second channel's first coefficient, 0 because the environment is pure red;
    // index 27 is the second probe's first.
    EXPECT_EQ(0.0f, probes[9]);
    EXPECT_EQ(-1.0f, probes[1]) << "only the first coefficient";
    EXPECT_EQ(1.0f, probes[27]);

    // The removals are only queued, so the system can still be passed to the next call;
    // FlushCommands carries them out before the counts are read.
    manager->EnqueueRemoveSystem(system->GetId());
    manager->ReleaseSystemSolutionSpaces(system);
    manager->EnqueueRemoveProbeSet(probeSet->GetId());
    manager->FlushCommands();
    EXPECT_EQ(0, manager->GetSystemCount());
    EXPECT_EQ(0, manager->GetProbeSetCount());
    manager->Release();
    Enlighten::ReleaseRadSystemCore(core);
}
} // namespace

/*
 * Tests how AssignObjectLights turns a list of light entries for one object into a block of bytes:
 * a main light, pixel lights, vertex lights and a spherical harmonics remainder. The entries refer
 * by index to the camera's records in list, and the block holds pointers to those records, so list
 * must outlive it and stay unchanged while it is read. Blocks are appended to a shared buffer and
 * found by the returned offset. Further tests cover running out of memory, the falloff curves
 * behind importance and SH folding, and light probe occlusion.
 */
#include "Runtime/Lighting/tests/ForwardLightingTestSupport.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"

namespace ForwardLightAssignmentTestsDetail
{
// Keeps the buffer and an offset in place of a pointer, because the bytes move when the buffer
// grows or the Block is copied. The assignment is looked up again at each access.
struct Block
{
    dynamic_array<UInt8> buffer;
    size_t offset = 0;
    const ObjectLightAssignment& operator*() const
    {
        return *reinterpret_cast<const ObjectLightAssignment*>(buffer.data() + offset);
    }
    const ObjectLightAssignment* operator->() const { return &**this; }
};

SphericalHarmonicsL2 ZeroSH()
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    return sh;
}
} // namespace ForwardLightAssignmentTestsDetail
using namespace ForwardLightAssignmentTestsDetail;

class ForwardAssignmentTest : public ForwardLightingTest
{
protected:
    // Entries for every record, importance given per record.
    std::vector<ObjectLightEntry> Entries(std::initializer_list<float> importance)
    {
        // Entry i refers to record i, so a test must have added at least as many records as it
        // gives values. The tests list the values in falling order, with the most important light
        // first.
        std::vector<ObjectLightEntry> out;
        int index = 0;
        for (float value : importance)
            out.push_back({index++, value});
        return out;
    }

    Block Assign(const std::vector<ObjectLightEntry>& entries, UInt8 flags, int limit)
    {
        Block block;
        ObjectLightingInputs settings;
        settings.flags = flags;
        settings.pixelLightLimit = limit;
        // With black ambient light, anything other than zero in the block's SH must come from a
        // light that was folded in.
        settings.probes.ambientSH = ZeroSH();
        ObjectLightingNode node;
        node.worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        block.offset =
            AssignObjectLights(block.buffer, entries.data(), int(entries.size()), list, node, false, settings, 0.0f);
        return block;
    }

    void AddPointLights(int count, int renderMode = 0)
    {
        for (int i = 0; i < count; ++i)
            AddRecord(MakeLight(kLightPoint, Vector3f(float(i), 2, 0)), renderMode);
    }
};

TEST_F(ForwardAssignmentTest, LightsAreSplitIntoPixelVertexAndSH)
{
    // The vertex places end at four: with five auto lights and limit 0, four become vertex lights
    // and the fifth goes to SH. With kDropNonPixelLights and limit 1, two of three lights vanish
    // instead of moving on to vertex or SH.
    struct Case
    {
        const char* name;
        int autoLights, importantLights, limit;
        UInt8 flags;
        int pixel, vertex;
        bool shLit;
    } cases[] = {
        {"limit 0 keeps auto lights off pixel", 2, 0, 0, 0, 0, 2, false},
        {"important lights are pixel at limit 0", 0, 2, 0, 0, 2, 0, false},
        {"no additional pixel lights", 0, 2, 0, ObjectLightingInputs::kNoAdditionalPixelLights, 0, 2, false},
        {"five local lights: four vertex, one SH", 5, 0, 0, 0, 0, 4, true},
        {"dropped beyond pixel lights", 3, 0, 1, ObjectLightingInputs::kDropNonPixelLights, 1, 0, false},
        {"only the main light", 3, 0, 4, ObjectLightingInputs::kOnlyMainLight, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        list.Clear();
        AddPointLights(c.importantLights, 1);
        AddPointLights(c.autoLights, 0);
        std::vector<ObjectLightEntry> entries;
        // Important lights were added first and so have the lowest indices. Two of them get 1000.5
        // and 999.5 while five auto lights get 5 down to 1, which keeps the entries in falling
        // order.
        for (int i = 0; i < c.importantLights + c.autoLights; ++i)
            entries.push_back({i, i < c.importantLights ? 1000.5f - i : 5.0f - i});
        const Block block = Assign(entries, c.flags, c.limit);
        EXPECT_EQ(c.pixel, block->pixelLightCount);
        EXPECT_EQ(c.vertex, block->vertexLightCount);
        EXPECT_EQ(c.shLit, block->sh != ZeroSH());
        // All lights here are point lights, and none of them may become the main light, not even
        // with kOnlyMainLight.
        EXPECT_EQ(nullptr, block->mainLight);
    }
}

TEST_F(ForwardAssignmentTest, DirectionalLightsBecomeMainOrSH)
{
    SharedLightData* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    SharedLightData* second = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    AddRecord(sun);
    AddRecord(second);
    AddPointLights(1);
    list.hasMainLight = true;
    // The main light is record 0; the other directional light misses the
    // pixel limit and goes to SH though no vertex light is taken.
    const Block block = Assign(Entries({3, 2, 1}), 0, 0);
    EXPECT_EQ(&list.records[0], block->mainLight);
    EXPECT_EQ(0, block->pixelLightCount);
    EXPECT_EQ(1, block->vertexLightCount);
    // The main light has its own field and is not repeated in the list, which therefore begins
    // with the point light, record 2.
    EXPECT_EQ(&list.records[2], block->GetLights()[0]);
    EXPECT_NE(ZeroSH(), block->sh);
    EXPECT_FLOAT_EQ(1.0f, block->mainLightOcclusion);

    // Without the flag the first directional light in the list is taken.
    list.hasMainLight = false;
    const Block again = Assign(Entries({3, 2, 1}), 0, 0);
    EXPECT_EQ(&list.records[0], again->mainLight);
}

TEST_F(ForwardAssignmentTest, VertexLitKeepsEightAndNoMainLight)
{
    AddRecord(MakeLight(kLightDirectional, Vector3f(0, 0, 0)));
    AddPointLights(9);
    list.hasMainLight = true;
    // Ten lights compete for eight places. The limit of 4 gives no pixel lights in this mode, and
    // the directional light takes the first vertex place like any other.
    const Block block = Assign(Entries({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}), ObjectLightingInputs::kVertexLit, 4);
    EXPECT_EQ(nullptr, block->mainLight);
    EXPECT_EQ(0, block->pixelLightCount);
    EXPECT_EQ(8, block->vertexLightCount);
    // The two lights beyond the eighth are dropped, not folded into SH.
    EXPECT_EQ(ZeroSH(), block->sh);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(&list.records[i], block->GetLights()[i]);
        EXPECT_FLOAT_EQ(1.0f, block->GetLightOcclusion()[i]);
    }
    // GetSize covers the header and the arrays behind it, so it must reach exactly to the end of
    // the last block in the buffer.
    EXPECT_EQ(block->GetSize(), block.buffer.size() - block.offset);
}

TEST_F(ForwardAssignmentTest, LightsAtTheLimitsFadeBetweenTreatments)
{
    AddPointLights(4);
    // The second pixel light sits at the limit: it fades by its place between
    // its neighbours and is also given to the vertex lights.
    const Block faded = Assign(Entries({4, 3, 2, 1}), 0, 2);
    EXPECT_EQ(2, faded->pixelLightCount);
    EXPECT_EQ(3, faded->vertexLightCount);
    // The light at the limit has importance 3 between neighbours 4 and 2, so the fade is (3 - 2) /
    // (4 - 2 + 0.001). The small addend keeps the division defined when the neighbours are equal.
    EXPECT_NEAR(1.0f / 2.001f, faded->pixelFade, 1e-6f);
    // Pixel lights come first, then vertex lights: records 0, 1 and then 1, 2, 3. Record 1 appears
    // twice because it is blended between both treatments.
    const CameraLightRecord* const* order = faded->GetLights();
    EXPECT_EQ(&list.records[1], order[1]);
    EXPECT_EQ(&list.records[1], order[2]);
    EXPECT_EQ(&list.records[2], order[3]);
    EXPECT_EQ(&list.records[3], order[4]);
    // Three vertex lights leave one of the four places free, so no light is at the vertex limit
    // and nothing fades there.
    EXPECT_FLOAT_EQ(1.0f, faded->vertexFade);

    // Neighbours that span a render-mode bias leave the fades at 1.
    const Block spanned = Assign(Entries({1004, 3, -998, -999}), 0, 2);
    // The neighbours are 1004 and -998, 2002 apart, which reflects different render modes and not
    // a gradual change. The light at the limit is then not repeated either, which leaves records 2
    // and 3 as vertex lights.
    EXPECT_FLOAT_EQ(1.0f, spanned->pixelFade);
    EXPECT_EQ(2, spanned->vertexLightCount);
    AddPointLights(3);
    // Record 0 takes the only pixel place and records 1 to 4 the vertex places. The last of them
    // has importance 3 between 4 and 2, which gives 1 / 2.001 again.
    const Block lastVertex = Assign(Entries({7, 6, 5, 4, 3, 2, 1}), 0, 1);
    EXPECT_EQ(4, lastVertex->vertexLightCount);
    EXPECT_NEAR(1.0f / 2.001f, lastVertex->vertexFade, 1e-6f);
    // The last vertex light has 1001, with neighbours 1100 and 1. That gap of 1099 spans a bias of
    // 1000, so the fade stays at 1.
    const Block vertexSpan = Assign(Entries({2000, 1500, 1200, 1100, 1001, 1, 0}), 0, 1);
    EXPECT_FLOAT_EQ(1.0f, vertexSpan->vertexFade);

    // Blocks follow each other in one buffer.
    Block both = faded;
    ObjectLightingInputs settings;
    settings.pixelLightLimit = 2;
    const auto entries = Entries({4, 3, 2, 1});
    const size_t second =
        AssignObjectLights(both.buffer, entries.data(), 4, list, ObjectLightingNode(), false, settings, 0.0f);
    // The returned offset is where the new block starts, directly behind the first one, with no
    // gap between them.
    EXPECT_EQ(faded->GetSize(), second);
}

TEST_F(ForwardAssignmentTest, OffScreenLightsAreFilteredOutOfTheList)
{
    AddPointLights(3);
    list.records[1].offScreen = true;
    Block block;
    ObjectLightingInputs settings;
    settings.pixelLightLimit = 4;
    const auto entries = Entries({3, 2, 1});
    // The true argument turns on the filter for off-screen lights. Assign passes false there, so
    // this test makes the call itself.
    AssignObjectLights(block.buffer, entries.data(), 3, list, ObjectLightingNode(), true, settings, 0.0f);
    ASSERT_EQ(2, block->pixelLightCount);
    EXPECT_EQ(&list.records[0], block->GetLights()[0]);
    // The middle light is gone, but the remaining entries must still lead to their own records:
    // the second pixel light is record 2, not record 1.
    EXPECT_EQ(&list.records[2], block->GetLights()[1]);
}

// Out of memory for a block: no block and no byte written, the blocks
// before it intact; the first block's light pointers are the records'.
TEST_F(ForwardAssignmentTest, BlockWithoutMemoryIsRefusedAndTheBufferKept)
{
    AddPointLights(5);
    const auto entries = Entries({5, 4, 3, 2, 1});
    struct Case
    {
        const char* name;
        UInt8 flags;
        bool filterOffScreen;
        int blocksBefore;
    } cases[] = {
        {"first block", 0, false, 0},
        {"after two blocks", 0, false, 2},
        {"vertex lit after a block", ObjectLightingInputs::kVertexLit, false, 1},
        {"filtered list", 0, true, 1},
    };
    // In a child process, where the memory system is started.
    RunInChildProcess(
        [&]
        {
            EnsureMemorySystemStarted();
            for (const Case& c : cases)
            {
                SCOPED_TRACE(c.name);
                ObjectLightingInputs settings;
                settings.flags = c.flags;
                settings.pixelLightLimit = 2;
                // The buffer uses the label that is made to fail below, so its growth is the
                // allocation that gets refused.
                dynamic_array<UInt8> buffer(kMemTempJobAlloc);
                for (int b = 0; b < c.blocksBefore; ++b)
                    EXPECT_NE(kNoObjectLightBlock, AssignObjectLights(buffer, entries.data(), 5, list,
                                                                      ObjectLightingNode(), false, settings, 0.0f));
                // The array's own bytes, so that the next growth has to allocate.
                buffer.shrink_to_fit();
                // A copy outside the buffer is needed, as the comparison must show that both the
                // size and the bytes survived the failed call.
                const std::vector<UInt8> before(buffer.begin(), buffer.end());
                {
                    // With filtering on, the temporary list is the allocation made to fail, so
                    // that path is tested apart from the growth of the buffer. The scope ends
                    // before the checks, which may allocate again.
                    ScopedFailingLabel failing(c.filterOffScreen ? kMemTempAlloc : kMemTempJobAlloc);
                    EXPECT_EQ(kNoObjectLightBlock,
                              AssignObjectLights(buffer, entries.data(), 5, list, ObjectLightingNode(),
                                                 c.filterOffScreen, settings, 0.0f));
                }
                EXPECT_EQ(before, std::vector<UInt8>(buffer.begin(), buffer.end()));
                if (c.blocksBefore > 0)
                {
                    EXPECT_EQ(&list.records[0],
                              reinterpret_cast<const ObjectLightAssignment*>(buffer.data())->GetLights()[0]);
                }
            }
            // Failed expectations are recorded in the child process, where the parent can't see
            // them, so the result has to be handed back.
            return !::testing::Test::HasFailure();
        });
}

TEST_F(ForwardAssignmentTest, SHFoldUsesObjectExtentsBeyondTheRange)
{
    SharedLightData* light = MakeLight(kLightPoint, Vector3f(0, 1, 0), 2.0f);
    const AABB big(Vector3f(0, 0, 0), Vector3f(3, 0, 0));
    SphericalHarmonicsL2 folded = ZeroSH();
    FoldLightIntoSH(big, *light, folded, 1.0f);
    // The range is 2 and the object's largest extent 3, so r2 = 4 and e2 = 9. The extent replaces
    // the distance of 1 to the light in the falloff, and the factor 4 / 9 weakens it further: 1 /
    // 57.25 * 4 / 9 is about 0.0078.
    const float r2 = 4.0f, e2 = 9.0f;
    const float attenuation = 1.0f / (1.0f + 25.0f / r2 * e2) * (r2 / e2);
    SphericalHarmonicsL2 expected = ZeroSH();
    expected.AddDirectionalLight(Vector3f(0, 1, 0), light->m_FinalColor * attenuation);
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_NEAR(expected.sh[i], folded.sh[i], 1e-6f);
}

TEST(ForwardLightFunctions, ImportanceAndFalloffCurves)
{
    EXPECT_EQ(0.0f, GetRenderModeImportanceBias(0));
    EXPECT_EQ(1000.0f, GetRenderModeImportanceBias(1));
    EXPECT_EQ(-1000.0f, GetRenderModeImportanceBias(2));
    // Four lights are computed in one call from squared distance over squared range, as 1 / (1 +
    // 25 * ratio). The third pair gives 4 / 100 = 0.04 and so 1 / 2; the second and fourth both
    // have ratio 1 and give 1 / 26.
    const float d2[4] = {0, 1, 4, 100}, r2[4] = {1, 1, 100, 100};
    float out[4];
    GetLightImportanceAttenuation(d2, r2, out);
    EXPECT_FLOAT_EQ(1.0f, out[0]);
    EXPECT_FLOAT_EQ(1.0f / 26.0f, out[1]);
    EXPECT_FLOAT_EQ(1.0f / 2.0f, out[2]);
    EXPECT_FLOAT_EQ(1.0f / 26.0f, out[3]);
    EXPECT_FLOAT_EQ(1.0f / (25.0f * 0.5f + 1.0f), LightAttenuationFalloff(0.5f));
    EXPECT_FLOAT_EQ(0.0f, LightAttenuationFalloff(1.5f));
    EXPECT_NEAR(0.0f, LightAttenuationFalloff(1.0f), 1e-6f);
    // At 0.5 the plain curve still holds and at 1 it has been faded to 0. At 0.82 half of it is
    // left: 0.5 / 21.5, about 0.023.
    const float mid = 0.82f;
    EXPECT_NEAR(1.0f / (25.0f * mid + 1.0f) * 0.5f, LightAttenuationFalloff(mid), 1e-4f);
}

namespace ForwardLightAssignmentTestsDetail
{
// Probe k has SH constant k and occlusion 0.25 for light 1 (1.0 for others);
// interpolation gives 0.5 occlusion for light 1.
class FakeProbes : public LightProbeLightingSource
{
public:
    void GetProbeSH(int probeIndex, SphericalHarmonicsL2& out) const override
    {
        out.SetZero();
        out.sh[0] = float(probeIndex);
    }
    void InterpolateSH(const LightProbeSamplingCoordinates&, SphericalHarmonicsL2& out) const override
    {
        out.SetZero();
        out.sh[0] = 0.5f;
    }
    float GetProbeOcclusion(int, int light) const override { return light == 1 ? 0.25f : 1.0f; }
    float InterpolateOcclusion(const LightProbeSamplingCoordinates&, int light) const override
    {
        return light == 1 ? 0.5f : 1.0f;
    }
};
} // namespace ForwardLightAssignmentTestsDetail

TEST_F(ForwardAssignmentTest, ProbeLightingAddsProbeSHAndOcclusion)
{
    // The main light and the first point light both read occlusion for light 1, while the second
    // point light keeps its default and must come out unoccluded.
    AddRecord(MakeLight(kLightDirectional, Vector3f(0, 0, 0))).probeOcclusionLightIndex = 1;
    AddPointLights(2);
    list.records[1].probeOcclusionLightIndex = 1;
    list.hasMainLight = true;
    FakeProbes probes;
    ObjectLightingInputs settings;
    settings.flags = ObjectLightingInputs::kUseLightProbes;
    settings.pixelLightLimit = 4;
    settings.probes.probes = &probes;
    ObjectLightingNode node;
    node.lightProbeUsage = 1;
    const auto entries = Entries({3, 2, 1});

    dynamic_array<UInt8> buffer;
    // The last argument is added to the interpolated occlusion: 0.5 + 0.25 = 0.75. With 0.75
    // further down, the sum of 1.25 is held at 1.
    AssignObjectLights(buffer, entries.data(), 3, list, node, false, settings, 0.25f);
    const ObjectLightAssignment& interpolated = *reinterpret_cast<const ObjectLightAssignment*>(buffer.data());
    EXPECT_FLOAT_EQ(0.5f, interpolated.sh.sh[0]);
    EXPECT_FLOAT_EQ(0.75f, interpolated.mainLightOcclusion);
    ASSERT_EQ(2, interpolated.pixelLightCount);
    EXPECT_FLOAT_EQ(0.75f, interpolated.GetLightOcclusion()[0]);
    EXPECT_FLOAT_EQ(1.0f, interpolated.GetLightOcclusion()[1]);
    // Clearing puts the next block at offset 0, so buffer.data() finds it. References to the
    // earlier block must not be read after this.
    buffer.clear();
    AssignObjectLights(buffer, entries.data(), 3, list, node, false, settings, 0.75f);
    EXPECT_FLOAT_EQ(1.0f, reinterpret_cast<const ObjectLightAssignment*>(buffer.data())->mainLightOcclusion);

    buffer.clear();
    node.useFixedProbe = true;
    node.fixedProbeIndex = 3;
    AssignObjectLights(buffer, entries.data(), 3, list, node, false, settings, 0.75f);
    const ObjectLightAssignment& fixed = *reinterpret_cast<const ObjectLightAssignment*>(buffer.data());
    EXPECT_FLOAT_EQ(3.0f, fixed.sh.sh[0]);
    // The fixed probe's occlusion, without the fade.
    EXPECT_FLOAT_EQ(0.25f, fixed.mainLightOcclusion);
    EXPECT_FLOAT_EQ(0.25f, fixed.GetLightOcclusion()[0]);
    EXPECT_FLOAT_EQ(1.0f, fixed.GetLightOcclusion()[1]);

    // Without probe use the ambient SH stands and occlusion is 1.
    buffer.clear();
    settings.flags = 0;
    settings.probes.ambientSH.SetZero();
    // The main light and two pixel lights leave nothing to fold into SH, so the ambient value must
    // arrive unchanged. The node still names fixed probe 3, whose constant would show up as 3
    // instead of 9.
    settings.probes.ambientSH.sh[0] = 9.0f;
    AssignObjectLights(buffer, entries.data(), 3, list, node, false, settings, 0.75f);
    const ObjectLightAssignment& ambient = *reinterpret_cast<const ObjectLightAssignment*>(buffer.data());
    EXPECT_FLOAT_EQ(9.0f, ambient.sh.sh[0]);
    EXPECT_FLOAT_EQ(1.0f, ambient.mainLightOcclusion);
}

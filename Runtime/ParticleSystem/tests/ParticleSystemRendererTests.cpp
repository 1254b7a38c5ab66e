/*
 * Exercises the native ParticleSystemRenderer: its defaults, the repair of bad values, the stored
 * form with its older versions, the mesh slots, the vertex layout and the bounds. Setters only
 * store; derived data appears in a later step, so the tests call CheckConsistency, RefreshMeshes,
 * UpdateVertexLayout or UpdateBounds between writing and checking. The stored stream list is what
 * was asked for, while the active list is what the layout could use. For boxes, the particle
 * system measures or estimates in UpdateBounds, PostUpdate hands the result to the renderer, and
 * BoundsChanged turns it into world and local boxes. Log captures are mostly opened just before
 * the step under test, so that only its messages count.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"
#include "Runtime/core/hash/xxHash32.h"

namespace particle_system_renderer_tests
{
using RendererWorld = ParticleWorld;

// Copies the stored ids up to the end mark. The capacity is tested before the element is read, so
// a list without an end mark cannot lead the loop past the array.
std::vector<int> Stored(const ParticleSystemRenderer& renderer)
{
    std::vector<int> ids;
    const UInt8* list = renderer.GetStoredVertexStreams();
    for (int i = 0; i < kParticleVertexStreamCapacity && list[i] != kParticleVertexStreamEnd; ++i)
        ids.push_back(list[i]);
    return ids;
}

TEST_F(RendererWorld, ANewSystemGetsARendererWithItsDefaultsAndTwoMaterialSlots)
{
    GameObject* go = objects.Make("system");
    LogCapture log;
    ParticleSystem* system = MakeSystem("system", go);
    // The reset is what adds the renderer to the GameObject; the query below depends on it.
    system->ResetFromContext();
    EXPECT_TRUE(log.messages.empty());
    ParticleSystemRenderer* renderer = go->QueryComponent<ParticleSystemRenderer>();
    ASSERT_NE(nullptr, renderer);
    renderer->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(kParticleRenderBillboard, renderer->GetRenderMode());
    EXPECT_EQ(0, renderer->GetSortMode());
    EXPECT_EQ(0.0f, renderer->GetMinParticleSize());
    EXPECT_EQ(0.5f, renderer->GetMaxParticleSize());
    EXPECT_EQ(2.0f, renderer->GetLengthScale());
    EXPECT_EQ(1.0f, renderer->GetNormalDirection());
    EXPECT_EQ((std::vector<int>{0, 1, 3, 4}), Stored(*renderer));
    EXPECT_FALSE(renderer->GetUseCustomVertexStreams());
    // This flag disagrees with the custom-streams flag above, as it also does after a stored-form
    // read that needs a new layout. A renderer that has built nothing yet therefore does not pass
    // for up to date.
    EXPECT_TRUE(renderer->GetLayoutBuiltForCustomStreams());
    EXPECT_EQ(2, renderer->GetMaterialCount());
    EXPECT_EQ(0, renderer->GetShadowCastingMode());
    EXPECT_FALSE(renderer->GetReceiveShadows());
    EXPECT_EQ(0, renderer->GetReflectionProbeUsage());
    // A second reset finds the renderer and adds none.
    system->ResetFromContext();
    // Each comparison yields 0 or 1, so the sum is the number of components whose type is exactly
    // this renderer.
    int renderers = 0;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        renderers += go->GetComponentPtrAtIndex(i)->GetTypeRecord() == ParticleSystemRenderer::GetClassTypeRecord();
    EXPECT_EQ(1, renderers);
}

TEST_F(RendererWorld, CheckConsistencyClampsSizesAndNormalDirection)
{
    // The maximum is raised to the repaired minimum, never the other way round: in the second row
    // 0.1 becomes 0.3. In the first row -1 becomes 0 first, and -2 is then raised to 0. A finite
    // normal direction is clamped to [0, 1], so 3 gives 1 and -1 gives 0.
    const struct
    {
        float min, max, normal;
        float expectMin, expectMax, expectNormal;
    } cases[] = {
        {-1.0f, -2.0f, 3.0f, 0.0f, 0.0f, 1.0f},
        {0.3f, 0.1f, 0.5f, 0.3f, 0.3f, 0.5f},
        {NAN, 0.2f, -1.0f, 0.0f, 0.2f, 0.0f},
        // A NaN weight takes the default, with a line naming the field.
        {0.1f, 0.2f, NAN, 0.1f, 0.2f, 1.0f},
    };
    for (const auto& c : cases)
    {
        ScopedObject<ParticleSystemRenderer> renderer;
        renderer->SetMinParticleSize(c.min);
        renderer->SetMaxParticleSize(c.max);
        renderer->SetNormalDirection(c.normal);
        // Opened after the setters, so only lines from CheckConsistency are counted.
        LogCapture log;
        renderer->CheckConsistency();
        // Clamping a finite weight such as 3 or -1 is silent; only the NaN row logs this line.
        EXPECT_EQ(std::isnan(c.normal) ? 1 : 0,
                  log.CountMessages("m_NormalDirection nan is not a direction weight; 1 is used", kLogTypeError));
        EXPECT_EQ(c.expectMin, renderer->GetMinParticleSize());
        EXPECT_EQ(c.expectMax, renderer->GetMaxParticleSize());
        EXPECT_EQ(c.expectNormal, renderer->GetNormalDirection());
    }
}

// A damaged file's factors that are not finite would reach every vertex and
// the culling box: each takes its default with a line naming the field.
TEST_F(RendererWorld, CheckConsistencyReplacesStoredFactorsThatAreNotFinite)
{
    ScopedObject<ParticleSystemRenderer> renderer;
    renderer->SetLengthScale(NAN);
    renderer->SetVelocityScale(INFINITY);
    renderer->SetCameraVelocityScale(-INFINITY);
    renderer->SetSortingFudge(NAN);
    // An infinite minimum falls back to 0. Left in place, it would also pull the maximum up to
    // infinity, since the maximum may not lie below the minimum.
    renderer->SetMinParticleSize(INFINITY);
    // One NaN component resets the whole pivot, so the valid 0.5 in x is lost as well.
    renderer->SetPivot(Vector3f(0.5f, NAN, 0.0f));
    LogCapture log;
    renderer->CheckConsistency();
    EXPECT_EQ(2.0f, renderer->GetLengthScale());
    EXPECT_EQ(0.0f, renderer->GetVelocityScale());
    EXPECT_EQ(0.0f, renderer->GetCameraVelocityScale());
    EXPECT_EQ(0.0f, renderer->GetSortingFudge());
    EXPECT_EQ(0.0f, renderer->GetMinParticleSize());
    EXPECT_EQ(Vector3f(0, 0, 0), renderer->GetPivot());
    // The "m_" prefix keeps the pattern for the velocity scale from also matching the line for the
    // camera velocity scale. Every field must be reported exactly once.
    for (const char* line : {"m_LengthScale nan is not finite; 2 is used", "m_VelocityScale inf is not finite",
                             "m_CameraVelocityScale -inf is not finite", "m_SortingFudge nan is not finite",
                             "m_MinParticleSize inf is not finite", "m_Pivot"})
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
}

TEST_F(RendererWorld, ActiveVertexStreamsAreCutToTheInlineListAndAlwaysCarryThePosition)
{
    ScopedObject<ParticleSystemRenderer> renderer;
    // No streams at all still counts as a custom choice: the list becomes the position alone and
    // the custom-streams flag goes on.
    renderer->SetActiveVertexStreams(nullptr, 0);
    EXPECT_EQ((std::vector<int>{0}), Stored(*renderer));
    EXPECT_TRUE(renderer->GetUseCustomVertexStreams());

    // Fifty ids from 256 to 285, starting over after thirty. The native setter keeps the low byte,
    // so 256 is stored as 0 and 285 as 29; the managed setter refuses such ids instead.
    std::vector<int> many(50);
    for (int i = 0; i < 50; ++i)
        many[size_t(i)] = 256 + i % 30;
    renderer->SetActiveVertexStreams(many.data(), 50);
    const std::vector<int> stored = Stored(*renderer);
    // The list holds 39 ids, so the last 11 are dropped. Repeated ids are kept, and nothing is
    // appended because the position is already there as the first id.
    ASSERT_EQ(39u, stored.size());
    EXPECT_EQ(0, stored[0]);
    EXPECT_EQ(29, stored[29]);
    EXPECT_EQ(39, renderer->GetActiveVertexStreamsCount());

    // Neither id is the position, so 0 is added behind them and {1, 3} becomes {1, 3, 0}.
    const int pair[2] = {1, 3};
    renderer->SetActiveVertexStreams(pair, 2);
    EXPECT_EQ(3, renderer->GetActiveVertexStreamsCount());
    // Filled with -1 so that the untouched fourth element proves the read stops after three ids.
    int out[4] = {-1, -1, -1, -1};
    EXPECT_EQ(3, renderer->GetActiveVertexStreams(out, 4));
    EXPECT_EQ(1, out[0]);
    EXPECT_EQ(3, out[1]);
    EXPECT_EQ(0, out[2]);
    EXPECT_EQ(-1, out[3]);
    // With room for two ids, the return value is the number written and not the number stored.
    EXPECT_EQ(2, renderer->GetActiveVertexStreams(out, 2));
}

// A stored stream list longer than the inline list.
struct LongStreamList
{
    // Six ids more than the 39 that the inline list keeps. They are all 3, so the length of the
    // result is what the check is really about.
    std::vector<UInt8> ids = std::vector<UInt8>(45, UInt8(3));
    // Uses the renderer's type name because the data written from this struct is read back into a
    // ParticleSystemRenderer.
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version has to be above 2, since data of versions 1 and 2 carries a mask where this
        // one carries the list.
        transfer.SetVersion(3);
        dynamic_array<UInt8> list(kMemTempAlloc);
        list.assign(ids.begin(), ids.end());
        transfer.Transfer(list, "m_VertexStreams");
    }
};

TEST_F(RendererWorld, StoredFormRoundTripsAndALongStreamListIsCutWithALogLine)
{
    // Every setting changed here differs from its default, so a field that is skipped in either
    // direction shows up in the copy.
    ScopedObject<ParticleSystemRenderer> source;
    source->SetRenderMode(kParticleRenderStretch);
    source->SetSortMode(2);
    source->SetLengthScale(4.0f);
    source->SetPivot(Vector3f(1, 2, 3));
    // The position is included, so the setter appends nothing and the same three ids come back.
    const int ids[3] = {0, 10, 12};
    source->SetActiveVertexStreams(ids, 3);
    const std::vector<UInt8> bytes = settings_test::WriteObject(*source);

    ScopedObject<ParticleSystemRenderer> copy;
    // The bytes go into a fresh renderer that still has its defaults, and the read itself has to
    // succeed before the values mean anything.
    ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*copy, bytes));
    EXPECT_EQ(kParticleRenderStretch, copy->GetRenderMode());
    EXPECT_EQ(2, copy->GetSortMode());
    EXPECT_EQ(4.0f, copy->GetLengthScale());
    EXPECT_EQ(Vector3f(1, 2, 3), copy->GetPivot());
    EXPECT_EQ((std::vector<int>{0, 10, 12}), Stored(*copy));
    EXPECT_TRUE(copy->GetUseCustomVertexStreams());
    // The render mode changed through the read: the layout is rebuilt.
    EXPECT_FALSE(copy->GetLayoutBuiltForCustomStreams());

    // The type tree marks the pivot and the custom-streams flag.
    TypeTree tree;
    GenerateTypeTree(*source, tree, 0);
    EXPECT_NE(0u, settings_test::FindChild(tree.Root(), "m_Pivot").Node().m_MetaFlag & 0x200000u);
    EXPECT_NE(0u, settings_test::FindChild(tree.Root(), "m_UseCustomVertexStreams").Node().m_MetaFlag & 0x800000u);
    // The list is made of single bytes and can have any length, so the align flag is needed to put
    // the next field on an aligned offset.
    EXPECT_NE(0u, settings_test::FindChild(tree.Root(), "m_VertexStreams").Node().m_MetaFlag & kAlignBytesFlag);

    // A stream list of 45 ids in the stored form: the first 39 are kept.
    LongStreamList longList;
    ScopedObject<ParticleSystemRenderer> cut;
    // Opened just before the read, so the single message expected below is the one about the cut.
    LogCapture log;
    settings_test::ReadThroughTypeTree(longList, *cut);
    EXPECT_EQ(std::vector<int>(39, 3), Stored(*cut));
    ASSERT_EQ(1u, log.messages.size());
}

// Older data kept a bit mask of streams instead of the list.
template <int kVersion> struct OldRenderer
{
    // When false, the mask field is left out of the data entirely, which is not the same as
    // storing a mask of 0.
    bool writeMask = true;
    SInt32 mask = 0;
    // Written from version 2 on; version 1 data has no such field.
    bool useCustom = false;
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kVersion);
        // The condition depends on the template argument, so each version of this struct writes a
        // fixed set of fields.
        if (kVersion >= 2)
            transfer.Transfer(useCustom, "m_UseCustomVertexStreams");
        // The flag before it takes a single byte, so the four-byte mask has to be brought back to
        // an aligned offset. In version 1 nothing comes before it.
        transfer.Align();
        if (writeMask)
            transfer.Transfer(mask, "m_VertexStreamMask");
    }
};

TEST_F(RendererWorld, OlderStreamMasksBecomeStreamLists)
{
    {
        OldRenderer<1> v1;
        // Bits 0 and 4 are set, yet three ids come out: bit 0 gives 0, and bit 4 gives 4 and 5.
        // One bit can stand for more than one stream.
        v1.mask = 0x11;
        ScopedObject<ParticleSystemRenderer> renderer;
        settings_test::ReadThroughTypeTree(v1, *renderer);
        EXPECT_EQ((std::vector<int>{0, 4, 5}), Stored(*renderer));
        // Version 1 data has no flag to read, so the flag has to be derived. This mask turns
        // custom streams on, while the missing mask in the next block leaves them off.
        EXPECT_TRUE(renderer->GetUseCustomVertexStreams());
    }
    {
        OldRenderer<1> absent;
        absent.writeMask = false;
        ScopedObject<ParticleSystemRenderer> renderer;
        settings_test::ReadThroughTypeTree(absent, *renderer);
        // Without a mask the list is the older default, which has a 5 after the {0, 1, 3, 4} of a
        // new renderer.
        EXPECT_EQ((std::vector<int>{0, 1, 3, 4, 5}), Stored(*renderer));
        EXPECT_FALSE(renderer->GetUseCustomVertexStreams());
    }
    {
        // Every bit: the ids in bit order, version 2 keeping its own flag.
        OldRenderer<2> v2;
        // Fourteen bits that expand to 23 ids. The id 5 comes from two of them and is kept twice,
        // so the conversion does not remove duplicates.
        v2.mask = 0x3FFF;
        ScopedObject<ParticleSystemRenderer> renderer;
        settings_test::ReadThroughTypeTree(v2, *renderer);
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 5, 8, 9, 10, 11, 14, 12, 16, 15, 19, 31, 21, 22, 34, 38, 25, 27}),
                  Stored(*renderer));
        // The stored flag is off and stays off although the mask is set, unlike version 1, where
        // the mask 0x11 turned it on.
        EXPECT_FALSE(renderer->GetUseCustomVertexStreams());
    }
}

TEST_F(RendererWorld, MeshesWithOneSubMeshAreActiveAndStripsBecomeTriangleLists)
{
    // Makes a square of side 2 with the given number of submeshes. A strip uses all four indices
    // and covers the square with two triangles; a triangle list takes the first three and draws
    // one. The meshes have no scoped owner, so the test destroys them itself.
    auto makeMesh = [](int subMeshes, int topology)
    {
        Mesh* mesh = CreateObject<Mesh>();
        const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 2, 0), Vector3f(0, 2, 0)};
        mesh->SetVertices(corners, 4);
        mesh->SetSubMeshCount(UInt32(subMeshes));
        const UInt32 strip[4] = {0, 1, 3, 2};
        for (int s = 0; s < subMeshes; ++s)
            EXPECT_TRUE(mesh->SetIndices(strip, topology == kPrimitiveTriangleStrip ? 4 : 3, UInt32(s), topology));
        return mesh;
    };
    Mesh* a = makeMesh(1, kPrimitiveTriangles);
    Mesh* b = makeMesh(2, kPrimitiveTriangles);
    Mesh* c = makeMesh(1, kPrimitiveTriangleStrip);
    ScopedObject<ParticleSystemRenderer> renderer;
    // Slot 0 stays empty, which shows that the active list is packed: the mesh in slot 1 becomes
    // active mesh 0.
    renderer->SetMeshReference(1, PPtr<Mesh>(a));
    renderer->SetMeshReference(2, PPtr<Mesh>(b));
    renderer->SetMeshReference(3, PPtr<Mesh>(c));
    // The active list follows the slots only when it is refreshed. The mesh with two submeshes is
    // skipped, so the one from slot 3 moves up to active index 1.
    renderer->RefreshMeshes();
    EXPECT_EQ(a, renderer->GetActiveMesh(0));
    EXPECT_EQ(c, renderer->GetActiveMesh(1));
    EXPECT_EQ(nullptr, renderer->GetActiveMesh(2));
    // Counts the references that are set, including the mesh that is not active.
    EXPECT_EQ(3, renderer->GetMeshCount());
    // A mesh that already is a triangle list needs no converted copy, so its entry is null.
    EXPECT_EQ(nullptr, renderer->GetConvertedTriangles(0));
    ASSERT_NE(nullptr, renderer->GetConvertedTriangles(1));
    // The strip 0, 1, 3, 2 holds the triangles (0, 1, 3) and (1, 3, 2). Every second triangle of a
    // strip winds the other way, so the second is written as (3, 1, 2) to keep its facing.
    EXPECT_EQ((std::vector<UInt16>{0, 1, 3, 3, 1, 2}), std::vector<UInt16>(renderer->GetConvertedTriangles(1)->begin(),
                                                                           renderer->GetConvertedTriangles(1)->end()));
    // The square's box has half sizes (1, 1, 0), and the length of that vector is the square root
    // of 2.
    EXPECT_FLOAT_EQ(std::sqrt(2.0f), renderer->GetMaxMeshExtent());

    // A deleted mesh leaves the active list at once and no longer counts.
    DestroyObjectByInstanceID(c->GetInstanceID());
    EXPECT_EQ(a, renderer->GetActiveMesh(0));
    EXPECT_EQ(nullptr, renderer->GetActiveMesh(1));
    // The reference to the destroyed mesh no longer resolves, so of the three references two
    // remain counted, one of them inactive.
    EXPECT_EQ(2, renderer->GetMeshCount());
    DestroyObjectByInstanceID(a->GetInstanceID());
    DestroyObjectByInstanceID(b->GetInstanceID());
}
} // namespace particle_system_renderer_tests

namespace particle_vertex_layout_tests
{
using LayoutWorld = ParticleWorld;

// The expected state of one vertex channel. A component takes one byte in format 2 and four bytes
// in the others used here, so {2, 4} is a four-byte colour and {0, 3} takes 12 bytes.
struct ChannelExpectation
{
    int channel, format, dimension;
};

TEST_F(LayoutWorld, StreamListsGiveTheirInterleavedLayouts)
{
    // The stride is the sum of the fixed channels and the packed area. In the first row that is 12
    // for the position, 4 for the colour and 24 for the packed floats, together 40. The packed
    // part is two floats of Uv0, three of Center and one of SizeX; they fill TexCoord0 and half of
    // TexCoord1.
    const struct
    {
        std::vector<int> ids;
        // Both sizes are in bytes, and packed is the part of the stride that lies in the texture
        // coordinate channels. Id 4 is the one stream in these lists that adds a UV set.
        int stride, packed, uvSets;
        std::vector<ChannelExpectation> channels;
    } cases[] = {
        // Position, Color, Uv0, Center, SizeX: Center straddles TexCoord0/1.
        {{0, 3, 4, 10, 12},
         40,
         24,
         1,
         {{0, 0, 3}, {kShaderChannelColor, 2, 4}, {kShaderChannelTexCoord0, 0, 4}, {kShaderChannelTexCoord1, 0, 2}}},
        // Only fixed streams: no packed area, and the position comes anyway.
        {{1, 2, 3}, 44, 0, 0, {{0, 0, 3}, {1, 0, 3}, {2, 2, 4}, {7, 0, 4}}},
        // Unknown id 45 takes no space.
        {{0, 45, 4}, 20, 8, 1, {{0, 0, 3}, {kShaderChannelTexCoord0, 0, 2}}},
        // More than 16 packed floats: the list is cut before what does not fit.
        {{0, 34, 38, 26, 30, 12},
         76,
         64,
         0,
         {{0, 0, 3},
          {kShaderChannelTexCoord0, 0, 4},
          {kShaderChannelTexCoord1, 0, 4},
          {kShaderChannelTexCoord2, 0, 4},
          {kShaderChannelTexCoord3, 0, 4}}},
    };
    for (const auto& c : cases)
    {
        ScopedObject<ParticleSystemRenderer> renderer;
        renderer->SetActiveVertexStreams(c.ids.data(), int(c.ids.size()));
        // Opened after the streams are set, because unknown ids and overflow are reported while
        // the layout is built.
        LogCapture log;
        renderer->UpdateVertexLayout();
        EXPECT_EQ(c.stride, renderer->GetVertexStride());
        EXPECT_EQ(c.packed, renderer->GetPackedStreamBytes());
        EXPECT_EQ(c.uvSets, renderer->GetUVStreamCount());
        // Counting the channels in use catches an extra one, which the loop over the expected
        // channels alone would miss.
        int present = 0;
        for (int ch = 0; ch < kShaderChannelCount; ++ch)
            present += renderer->GetVertexChannels()[ch].dimension != 0;
        EXPECT_EQ(int(c.channels.size()), present);
        for (const ChannelExpectation& e : c.channels)
        {
            EXPECT_EQ(e.format, renderer->GetVertexChannels()[e.channel].format) << e.channel;
            EXPECT_EQ(e.dimension, renderer->GetVertexChannels()[e.channel].dimension) << e.channel;
        }
        ASSERT_NE(nullptr, renderer->GetVertexFormat());
        // The shared format agrees with the stride.
        const ChannelInfo* table = renderer->GetVertexFormat()->GetChannels();
        // Finds the furthest byte that any channel reaches. It must equal the stride, which means
        // that no channel runs into the next vertex and no unused bytes trail behind the last one.
        int end = 0;
        for (int ch = 0; ch < kShaderChannelCount; ++ch)
            if (table[ch].dimension != 0)
                end = std::max(end, table[ch].offset + table[ch].dimension * (table[ch].format == 2 ? 1 : 4));
        EXPECT_EQ(c.stride, end);
        const bool unknown = std::find(c.ids.begin(), c.ids.end(), 45) != c.ids.end();
        // 64 bytes are the 16 packed floats that fit, and in this table only the row that
        // overflows reaches them.
        const bool cut = c.packed == 64;
        // A row logs one line if it has an unknown id or is cut, and none otherwise. The test must
        // stop on a mismatch, as the first message is read next.
        ASSERT_EQ(size_t(unknown || cut), log.messages.size());
        if (unknown)
        {
            EXPECT_NE(std::string::npos, log.messages[0].text.find("Unexpected Particle System vertex stream (45)"));
        }
        if (cut)
        {
            // The position and the four streams that fill the packed area remain. The sixth id,
            // 12, found no room, so the end mark stands at index 5. Without an end mark the search
            // would give 40 and fail the check.
            EXPECT_EQ(5,
                      int(std::find(renderer->GetActiveVertexStreamList(), renderer->GetActiveVertexStreamList() + 40,
                                    UInt8(kParticleVertexStreamListEnd)) -
                          renderer->GetActiveVertexStreamList()));
        }
    }
}

TEST_F(LayoutWorld, DefaultStreamsHashZeroAndTheLayoutIsRebuiltOnlyOnChange)
{
    ScopedObject<ParticleSystemRenderer> renderer;
    renderer->UpdateVertexLayout();
    // Position 12, normal 12, colour 4 and one UV set 8 make 36 bytes.
    EXPECT_EQ(36, renderer->GetVertexStride());
    // A hash of 0 stands for the default streams, so it is not computed from the list.
    EXPECT_EQ(0u, renderer->GetVertexStreamsHash());
    EXPECT_EQ(2, renderer->GetVertexChannels()[kShaderChannelTexCoord0].dimension);
    EXPECT_EQ(3, renderer->GetVertexChannels()[kShaderChannelNormal].dimension);
    // Nothing changes between the two updates, so the second one must leave the same format object
    // in place.
    MeshVertexFormat* format = renderer->GetVertexFormat();
    renderer->UpdateVertexLayout();
    EXPECT_EQ(format, renderer->GetVertexFormat());

    const int ids[5] = {0, 3, 4, 10, 12};
    renderer->SetActiveVertexStreams(ids, 5);
    renderer->UpdateVertexLayout();
    EXPECT_EQ(40, renderer->GetVertexStride());
    UInt8 list[40];
    // The hash runs over all 40 bytes, including those after the end mark. They must be zero here
    // and in the renderer; leftovers from a longer list would give equal lists different hashes.
    std::memset(list, 0, sizeof(list));
    for (int i = 0; i < 5; ++i)
        list[i] = UInt8(ids[i]);
    list[5] = kParticleVertexStreamListEnd;
    EXPECT_EQ(ComputeXXHash32(list, 40, 0x8F37154Bu), renderer->GetVertexStreamsHash());
    // Turning custom streams off goes back to the default list.
    renderer->SetUseCustomVertexStreams(false);
    // Only the flag has changed since the last build, so the flag by itself must be enough to make
    // the layout stale.
    renderer->UpdateVertexLayout();
    EXPECT_EQ(36, renderer->GetVertexStride());
    EXPECT_EQ(0u, renderer->GetVertexStreamsHash());
}

TEST_F(LayoutWorld, MeshModeDefaultsFollowTheFirstMesh)
{
    Mesh* mesh = CreateObject<Mesh>();
    const Vector3f corners[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(corners, 3);
    // The mesh gets a normal and the UV sets 0 and 2, but neither set 1 nor a tangent. The layout
    // must cope with the gap between the UV sets.
    mesh->AddChannel(kShaderChannelNormal);
    mesh->AddChannel(kShaderChannelTexCoord0);
    mesh->AddChannel(kShaderChannelTexCoord2);
    mesh->SetSubMeshCount(1);
    const UInt32 tri[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles));
    ScopedObject<ParticleSystemRenderer> renderer;
    renderer->SetRenderMode(kParticleRenderMesh);
    renderer->SetMeshReference(0, PPtr<Mesh>(mesh));
    // The refresh has to come before the layout, which takes its channels from the active mesh and
    // not from the bare reference.
    renderer->RefreshMeshes();
    renderer->UpdateVertexLayout();
    // Position, normal, colour: 28, then three UV sets of 2 with the second
    // widened to 4: 24 + 8.
    EXPECT_EQ(3, renderer->GetUVStreamCount());
    EXPECT_EQ(28 + 32, renderer->GetVertexStride());
    EXPECT_EQ(4, renderer->GetVertexChannels()[kShaderChannelTexCoord1].dimension);
    EXPECT_EQ(2, renderer->GetVertexChannels()[kShaderChannelTexCoord2].dimension);
    // The mesh has no tangent, so the default layout spends no bytes on one.
    EXPECT_EQ(0, renderer->GetVertexChannels()[kShaderChannelTangent].dimension);
    // Back to billboards: the built-in billboard vertex again, not the mesh's.
    renderer->SetRenderMode(kParticleRenderBillboard);
    // The mesh is still referenced in slot 0; the change of render mode alone must bring the
    // rebuild.
    renderer->UpdateVertexLayout();
    EXPECT_EQ(36, renderer->GetVertexStride());
    EXPECT_EQ(1, renderer->GetUVStreamCount());
    EXPECT_EQ(0, renderer->GetVertexChannels()[kShaderChannelTexCoord2].dimension);
    DestroyObjectByInstanceID(mesh->GetInstanceID());
}
} // namespace particle_vertex_layout_tests

namespace particle_bounds_tests
{
// Builds systems whose box can be worked out by hand: with start size 1 and no shape or gravity,
// the box depends on the particle positions and on margins that each test sets up.
class BoundsWorld : public ParticleWorld
{
protected:
    // A local-space system with start size 1, no gravity, and its renderer.
    ParticleSystem* MakeBoundedSystem()
    {
        ParticleSystem* system = MakeSystem();
        // Creates the renderer that the next line looks up.
        system->ResetFromContext();
        renderer = system->GetGameObject().QueryComponent<ParticleSystemRenderer>();
        ParticleSystemModules& m = system->GetModules();
        m.initial.startSize.Reset(kMinMaxCurveConstant, 1.0f);
        m.initial.gravityModifier.Reset(kMinMaxCurveConstant, 0.0f);
        m.shape.SetEnabled(false);
        // Makes UpdateBounds measure the particles instead of estimating the box; the test for
        // procedural systems turns it on again.
        system->GetState().isProcedural = 0;
        return system;
    }
    // Belongs to the system made last, so a test that makes several must use it before making the
    // next one.
    ParticleSystemRenderer* renderer = nullptr;
};

TEST_F(BoundsWorld, MeasuredBoxesGrowBySizeAndPivotMarginsAndStretchTails)
{
    // The margin is 0.71 for each unit of particle size, just over half the diagonal of a unit
    // square. It applies on all three axes, as does the pivot, whose sign does not matter: -0.5
    // widens both sides by 0.5. In the stretch row only the low x side moves: 1 - 3 - 0.71 =
    // -2.71, while the high side stays at 1 + 0.71.
    const struct
    {
        const char* name;
        size_t particles;
        bool sizeCurve;
        float pivotX;
        bool stretch;
        Vector3f lo, hi;
    } cases[] = {
        // No particles in local space: the origin grown by 0.71.
        {"empty", 0, false, 0.0f, false, Vector3f(-0.71f, -0.71f, -0.71f), Vector3f(0.71f, 0.71f, 0.71f)},
        // A size curve whose largest value is 2: margin 1.42; pivot adds 0.5.
        {"size curve and pivot", 0, true, -0.5f, false, Vector3f(-1.92f, -1.92f, -1.92f),
         Vector3f(1.92f, 1.92f, 1.92f)},
        // One particle at (1, 0, 0) moving at (2, 0, 0): the tail reaches back
        // by v x (0.5 + 1 x 2 / 2) = 3.
        {"stretch", 1, false, 0.0f, true, Vector3f(-2.71f, -0.71f, -0.71f), Vector3f(1.71f, 0.71f, 0.71f)},
    };
    for (const auto& c : cases)
    {
        // A new system for each row keeps the size curve or the stretch mode of one row out of the
        // next.
        ParticleSystem* system = MakeBoundedSystem();
        if (c.sizeCurve)
        {
            SizeModule& size = system->GetModules().size;
            size.SetEnabled(true);
            // Scales the start size of 1 up to a peak of 2, which doubles the margin to 1.42 even
            // though there is no particle to measure.
            size.curve.Reset(kMinMaxCurveCurve, 2.0f);
        }
        renderer->SetPivot(Vector3f(c.pivotX, 0, 0));
        if (c.stretch)
        {
            renderer->SetRenderMode(kParticleRenderStretch);
            renderer->SetVelocityScale(0.5f);
            renderer->SetLengthScale(2.0f);
        }
        FillParticles(*system, c.particles);
        if (c.particles != 0)
        {
            // The arrays are indexed by axis first and particle second, and the particle has to
            // exist before it is written.
            system->GetParticles().position[0][0] = 1.0f;
            system->GetParticles().velocity[0][0] = 2.0f;
        }
        system->UpdateBounds();
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(c.lo[a], system->GetState().boundsMin[a], 1e-5f) << c.name << a;
            EXPECT_NEAR(c.hi[a], system->GetState().boundsMax[a], 1e-5f) << c.name << a;
        }
    }
}

TEST_F(BoundsWorld, ProceduralSystemsEstimateTheirBoxFromStartSpeedAndLifetime)
{
    ParticleSystem* system = MakeBoundedSystem();
    ParticleSystemModules& m = system->GetModules();
    // Speeds range from 2 to 5 and the lifetime is 3. The estimate must use the larger speed: 5 x
    // 3 + 0.71 = 15.71, where the smaller one would give only 6.71.
    m.initial.startSpeed.Reset(kMinMaxCurveTwoConstants, 5.0f);
    m.initial.startSpeed.SetMinScalar(2.0f);
    m.initial.startLifetime.Reset(kMinMaxCurveConstant, 3.0f);
    system->GetState().isProcedural = 1;
    // The estimate is used only while the system is procedural and its culling is not prevented;
    // both conditions are set here.
    system->GetState().preventCulling = 0;
    FillParticles(*system, 2);
    system->UpdateBounds();
    // Particles start at the origin and move along positive z, so the low side gets nothing but
    // the margin.
    EXPECT_NEAR(-0.71f, system->GetState().boundsMin.z, 1e-5f);
    EXPECT_NEAR(15.71f, system->GetState().boundsMax.z, 1e-4f);
    EXPECT_NEAR(-0.71f, system->GetState().boundsMin.x, 1e-5f);
    // Prevented culling measures the particles instead.
    system->GetState().preventCulling = 1;
    system->UpdateBounds();
    // The particles sit at the origin, so the measured box is just the margin, far from the
    // estimate of 15.71.
    EXPECT_NEAR(0.71f, system->GetState().boundsMax.z, 1e-5f);
}

TEST_F(BoundsWorld, LanesPastTheCountHoldTheLastParticleAndThePostUpdateHandsTheBoxToTheRenderer)
{
    ParticleSystem* system = MakeBoundedSystem();
    // Five particles leave lanes 5 to 7 unused, up to the next multiple of four.
    FillParticles(*system, 5);
    ParticleBuffer& p = system->GetParticles();
    // Index 4 is the last particle. Its values differ from those of the others, so the lanes after
    // it can only match if they were copied from it.
    p.position[1][4] = 7.0f;
    p.size[0][4] = 3.0f;
    system->UpdateBounds();
    // Work done on whole groups of lanes also reads the ones past the count. Holding copies of the
    // last particle, they cannot stretch the box to a place where no particle is.
    for (size_t lane = 5; lane < 8; ++lane)
    {
        EXPECT_EQ(7.0f, p.position[1][lane]);
        EXPECT_EQ(3.0f, p.size[0][lane]);
    }
    system->GetGameObject().GetTransform()->SetPosition(Vector3f(10, 0, 0));
    // The matrix in the state is set by hand along with the Transform, since the box goes from
    // simulation space to world space through it.
    system->GetState().simulationToWorld.SetTranslate(Vector3f(10, 0, 0));
    system->PostUpdate();
    const AABB& box = renderer->GetParticleBounds();
    EXPECT_NEAR(10.0f, box.m_Center.x, 1e-5f);
    EXPECT_NEAR(3.5f, box.m_Center.y, 1e-5f);
    // In y the particles span 0 to 7, which gives a centre and half size of 3.5. The margin stays
    // 0.71 because it comes from the start size of 1 in the modules, not from the 3 written into
    // the particle.
    EXPECT_NEAR(3.5f + 0.71f, box.m_Extent.y, 1e-5f);
}
} // namespace particle_bounds_tests

namespace particle_renderer_transform_tests
{
using RendererWorld = ParticleWorld;

// A system at x = 10 scaled by 2 whose particles fill a unit box there: the
// local box keeps the Transform's scale only in the hierarchy scaling mode.
TEST_F(RendererWorld, MovedTransformsCarryTheParticleBoxIntoLocalSpaceByScalingMode)
{
    // The world box has a half size of 1. In mode 0 it is divided by the scale of 2 and gives 0.5;
    // in modes 1 and 2 the scale is left out and it stays 1.
    const struct
    {
        int scalingMode;
        float localExtent;
    } cases[] = {{0, 0.5f}, {1, 1.0f}, {2, 1.0f}};
    for (const auto& c : cases)
    {
        ParticleSystem* system = MakeSystem("scaled");
        system->ResetFromContext();
        system->GetSettings().scalingMode = c.scalingMode;
        Transform* transform = system->GetGameObject().GetTransform();
        transform->SetPosition(Vector3f(10, 0, 0));
        transform->SetLocalScale(Vector3f(2, 2, 2));
        ParticleSystemRenderer* renderer = system->GetGameObject().QueryComponent<ParticleSystemRenderer>();
        renderer->SetParticleBounds(AABB(Vector3f(10, 1, 0), Vector3f(1, 1, 1)));
        // Storing the particle box is not enough; this call is what carries it into the world and
        // local boxes read below.
        renderer->BoundsChanged();
        const AABB world = renderer->GetWorldAABB();
        const AABB local = renderer->GetLocalAABB();
        EXPECT_NEAR(10.0f, world.m_Center.x, 1e-5f) << c.scalingMode;
        EXPECT_NEAR(1.0f, world.m_Extent.x, 1e-5f) << c.scalingMode;
        EXPECT_NEAR(c.localExtent, local.m_Extent.x, 1e-5f) << c.scalingMode;
        // In world space the box lies at y = 1 with a half size of 1, so its local centre is
        // scaled just like its extent and the same number fits both.
        EXPECT_NEAR(c.localExtent, local.m_Center.y, 1e-5f) << c.scalingMode;
        // The offset of 10 is the Transform's own position, so it drops out in local space in
        // every mode.
        EXPECT_NEAR(0.0f, local.m_Center.x, 1e-5f) << c.scalingMode;
    }
}

TEST_F(RendererWorld, ARendererWithoutASystemIsAPointAtItsTransform)
{
    GameObject* go = objects.Make("alone");
    go->GetTransform()->SetPosition(Vector3f(3, 4, 5));
    ParticleSystemRenderer* renderer = CreateObject<ParticleSystemRenderer>();
    go->AddComponentInternal(renderer);
    // A box far from the Transform is stored on purpose: without a particle system it must be
    // ignored and not show up in the result.
    renderer->SetParticleBounds(AABB(Vector3f(9, 9, 9), Vector3f(1, 1, 1)));
    renderer->BoundsChanged();
    const AABB world = renderer->GetWorldAABB();
    EXPECT_EQ(Vector3f(3, 4, 5), world.m_Center);
    EXPECT_EQ(Vector3f(0, 0, 0), world.m_Extent);
    EXPECT_EQ(Vector3f(0, 0, 0), renderer->GetLocalAABB().m_Extent);
}
} // namespace particle_renderer_transform_tests

namespace particle_vertex_layout_tests
{
// A stored stream id that names no stream is reported once per renderer,
// and the geometry never meets it, frame after frame.
TEST_F(LayoutWorld, AnUnknownStoredStreamIsReportedOncePerRenderer)
{
    const int ids[] = {0, 3, 45, 4};
    ScopedObject<ParticleSystemRenderer> renderer;
    // The setter keeps the 45 as it is. Unknown ids are dropped only when the layout is built, so
    // the stored and the active list differ.
    renderer->SetActiveVertexStreams(ids, 4);
    LogCapture log;
    renderer->UpdateVertexLayout();
    EXPECT_EQ(1, log.CountMessages("Unexpected Particle System vertex stream (45)", kLogTypeError));
    const UInt8* active = renderer->GetActiveVertexStreamList();
    // The id after the dropped one moves up, so the active list has no gap before its end mark.
    EXPECT_EQ((std::vector<UInt8>{0, 3, 4, kParticleVertexStreamListEnd}), std::vector<UInt8>(active, active + 4));
    // Another list with the same fault: still the one report.
    const int other[] = {0, 46, 4};
    renderer->SetActiveVertexStreams(other, 3);
    renderer->UpdateVertexLayout();
    // A further update with nothing changed, as happens on every frame, must stay silent too.
    renderer->UpdateVertexLayout();
    EXPECT_EQ(1, log.CountMessages("Unexpected Particle System vertex stream", kLogTypeError));
    // The memory of having reported belongs to the renderer, so a second one reports for itself
    // and the same log then holds two lines.
    ScopedObject<ParticleSystemRenderer> second;
    second->SetActiveVertexStreams(ids, 4);
    second->UpdateVertexLayout();
    EXPECT_EQ(2, log.CountMessages("Unexpected Particle System vertex stream", kLogTypeError));
}
} // namespace particle_vertex_layout_tests

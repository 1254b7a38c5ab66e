/*
 * Tests the skinned mesh renderer against a fake graphics device, from the skinning record it
 * prepares to the buffer, bounds and scene entry that result. A small strip mesh with two bones is
 * built by the fixture, so that expected positions can be worked out by hand from the bones'
 * transforms. The tests then drive the renderer at several levels: straight through
 * PrepareSkinning, through the registry's collection pass, through the player loop hook and
 * through the per-frame transform update. Tests that need GPU skinning swap in a second device and
 * change process-wide state (device, caps, manager pointers), which they must put back before
 * their local objects die. Records are reference counted, so whoever prepares or keeps one also
 * has to see that it is released.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/SkinningRecord.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/Renderers/BlendshapePropertyBinding.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/SkinnedRendererRegistry.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"

namespace skinned_mesh_renderer_tests
{
using namespace renderer_test;

// A device whose GPU skinning could be chosen: it hands out pose buffers.
class PoseBufferDevice : public FakeGfxDevice
{
public:
    // The handle is the address of the poses member: non-null, unique to this device and
    // comparable in a test, but never to be read as a real pose buffer.
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override { return reinterpret_cast<GPUSkinPoseBuffer*>(&poses); }
    // Keeps the pose data as a render thread would until it has read it.
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const void* poseData) override
    {
        // A kept pointer still carries the reference the renderer gave the device. The test has to
        // pass it to FakeGfxDevice::UpdateSkinPoseBuffer later, which drops that reference;
        // otherwise the record stays alive.
        if (keepPoseData)
            kept.push_back(poseData);
        else
            FakeGfxDevice::UpdateSkinPoseBuffer(buffer, poseData);
    }
    // Off by default, so the base class consumes the pose at once and no reference is left over.
    bool keepPoseData = false;
    std::vector<const void*> kept;
    void SkinOnGPU(const GfxVertexStream&, GfxBuffer* skin, GPUSkinPoseBuffer* pose, GfxBuffer* output, int vertexCount,
                   int bonesPerVertex, UInt32, bool flush) override
    {
        // The call is recorded and nothing is skinned, so the output buffer's contents say nothing
        // about a GPU pass here; tests look at the arguments instead.
        ++gpuSkins;
        lastSkin = SkinCall{skin, pose, output, vertexCount, bonesPerVertex, flush};
    }
    struct SkinCall
    {
        GfxBuffer* skin = nullptr;
        GPUSkinPoseBuffer* pose = nullptr;
        GfxBuffer* output = nullptr;
        int vertexCount = 0;
        int bonesPerVertex = 0;
        bool flush = false;
    };
    void WriteBuffersAsync(void* jobFunction, void* writes, int count) override
    {
        // Counts first and then lets the base class do the write, so CPU skinning behaves as on
        // the plain fake device while a test can show that no write took place.
        ++asyncWrites;
        FakeGfxDevice::WriteBuffersAsync(jobFunction, writes, count);
    }
    SkinCall lastSkin;
    int asyncWrites = 0;
    // Gives CreateGPUSkinPoseBuffer an address to hand out. It lives as long as the device, so the
    // handle must not be used after the device is gone.
    int poses = 0;
    int gpuSkins = 0;
};

// Adds the strip mesh, its bones and a CPU deform helper to the renderer world fixture. The
// helpers leave bones at rest, so a freshly made renderer deforms to the mesh's own positions
// until a test moves a bone.
class SkinnedMeshRendererTest : public RendererWorldTest
{
protected:
    // A strip of two quads along x (x = 0, 1, 2 at y = 0 and 1); the x = 0
    // column follows bone 0, x = 2 bone 1, the middle half each.
    Mesh* MakeStrip(int bones = 2, int badBoneIndex = -1)
    {
        // Vertex i lies in column i % 3 and row i / 3, so vertex 2 is (2, 0), vertex 4 is (1, 1)
        // and vertex 5 is (2, 1). The expected values in the tests rely on this numbering.
        Mesh* mesh = CreateObject<Mesh>();
        std::vector<BoneInfluence> skin(6);
        for (int i = 0; i < 6; ++i)
        {
            const int column = i % 3;
            skin[size_t(i)].weight[0] = column == 0 ? 1.0f : (column == 1 ? 0.5f : 0.0f);
            // Taking the rest keeps each vertex's weights at a sum of 1: column 0 gets 1 and 0,
            // column 1 gets 0.5 and 0.5, column 2 gets 0 and 1.
            skin[size_t(i)].weight[1] = 1.0f - skin[size_t(i)].weight[0];
            skin[size_t(i)].boneIndex[0] = 0;
            skin[size_t(i)].boneIndex[1] = 1;
        }
        // A negative argument means no override, so a negative bone index cannot be planted
        // through this parameter. Vertex 5 is in column 2, where the second influence has the full
        // weight.
        if (badBoneIndex >= 0)
            skin[5].boneIndex[1] = badBoneIndex;
        std::vector<Vector3f> positions;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                positions.push_back(Vector3f(float(column), float(row), 0));
        mesh->SetVertices(positions.data(), 6);
        EXPECT_TRUE(mesh->SetBoneWeights(skin.data(), 6));
        // With identity bind poses a bone's skin matrix is just its transform relative to the
        // renderer, which is why tests can read expected positions off the bones' local values.
        std::vector<Matrix4x4f> poses(size_t(bones), Matrix4x4f::identity);
        mesh->SetBindposes(poses.data(), UInt32(bones));
        // Two triangles per quad: the first six indices cover x from 0 to 1, the last six x from 1
        // to 2. The bake test counts on all 12 being copied.
        const UInt32 indices[12] = {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5};
        EXPECT_TRUE(mesh->SetIndices(indices, 12, 0, kPrimitiveTriangles));
        return mesh;
    }

    // A renderer on its own game object with bones made as children of it.
    SkinnedMeshRenderer* MakeSkinned(Mesh* mesh, int boneCount, std::vector<Transform*>* bonesOut = nullptr)
    {
        // The renderer is attached to its game object before bones and mesh are set, and the bones
        // become direct children of that object. Renderer and bones therefore share one transform
        // hierarchy, which the registry needs to build a record.
        GameObject* go = scene_test::MakeGameObject("skinned");
        SkinnedMeshRenderer* renderer = CreateObject<SkinnedMeshRenderer>();
        go->AddComponentInternal(renderer);
        renderer->SetMaterialCount(1);
        dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
        for (int i = 0; i < boneCount; ++i)
        {
            GameObject* boneObject = scene_test::MakeGameObject("bone");
            // Passing false keeps the bone's local transform, so the bone follows the renderer's
            // object wherever it is placed.
            boneObject->GetTransform()->SetParent(go->GetTransform(), false);
            bones.push_back(PPtr<Transform>(boneObject->GetTransform()));
            // Callers that never move a bone leave bonesOut null; the others get the bones in
            // index order, so bones[1] drives column 2.
            if (bonesOut != nullptr)
                bonesOut->push_back(boneObject->GetTransform());
        }
        renderer->SetBones(bones);
        renderer->SetMesh(mesh);
        return renderer;
    }

    // The pointer is dereferenced without a check, so this may be called only while the registry
    // exists.
    SkinnedRendererRegistry& Registry() { return *SkinnedRendererRegistry::Get(); }

    // The record's skinned positions, deformed on this thread.
    std::vector<Vector3f> Deform(SkinnedMeshRenderer& renderer)
    {
        // These flags ask for a record without a GPU buffer whose output goes to the renderer's
        // CPU vertices, so the result can be read back without a device.
        SkinningRecord* record = renderer.PrepareSkinning(kSkinNoGpuBuffer | kSkinIntoCpuVertices);
        // This is an EXPECT because a fatal ASSERT cannot be used in a function that returns a
        // value. On null the helper returns an empty list, and callers stop at their own size
        // check.
        EXPECT_NE(nullptr, record);
        std::vector<Vector3f> out;
        if (record == nullptr)
            return out;
        DeformSkinnedMesh(*record);
        const UInt8* bytes = renderer.GetCpuVertices().data();
        for (int v = 0; v < record->vertexCount; ++v)
        {
            // Steps by the record's output stride and not by 12 bytes, since other vertex data may
            // follow the position. The position is the first three floats of each vertex.
            const float* p = reinterpret_cast<const float*>(bytes + size_t(v) * size_t(record->outputStride));
            out.push_back(Vector3f(p[0], p[1], p[2]));
        }
        // Released after the loop because vertexCount and outputStride are read from the record
        // until then.
        ReleaseSkinningRecord(record);
        return out;
    }
};

// Runs a table of good and mismatched bone sets through PrepareSkinning. A bad influence index is
// refused with one error, while too few bones for the bind poses is refused silently.
TEST_F(SkinnedMeshRendererTest, RecordsFollowTheBonesOrAreRefused)
{
    struct Case
    {
        const char* name;
        int bindPoses;
        int bones;
        // -1 stands for "leave the skin alone", so the negative-index case uses -5 to be told
        // apart from it.
        int badBoneIndex;
        bool record;
        int errors;
    };
    const Case cases[] = {
        {"two bones", 2, 2, -1, true, 1 - 1},
        {"a bone index equal to the bind-pose count", 2, 2, 2, false, 1},
        {"a negative bone index", 2, 2, -5, false, 1},
        {"fewer bones than bind poses", 3, 2, -1, false, 0},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // For a bad-index case the strip is first built with a harmless 0 in that place; the real
        // value is planted below, because MakeStrip ignores negative ones.
        Mesh* mesh = MakeStrip(c.bindPoses, c.badBoneIndex == -1 ? -1 : 0);
        if (c.badBoneIndex != -1)
        {
            // Works on a copy of the mesh's influences, since SetBoneWeights replaces the very
            // array they come from.
            std::vector<BoneInfluence> skin(mesh->GetSharedData().m_Skin.begin(), mesh->GetSharedData().m_Skin.end());
            skin[5].boneIndex[1] = c.badBoneIndex;
            // The mesh accepts the bad index here; it is PrepareSkinning that turns it down.
            ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 6));
        }
        SkinnedMeshRenderer* renderer = MakeSkinned(mesh, c.bones);
        // The second pass shows that a refusal is remembered: the error count after the loop must
        // still be 1, not 2.
        for (int frame = 0; frame < 2; ++frame)
        {
            SkinningRecord* record = renderer->PrepareSkinning(kSkinNoGpuBuffer);
            EXPECT_EQ(c.record, record != nullptr) << c.name;
            if (record != nullptr)
            {
                EXPECT_EQ(c.bindPoses, record->boneCount) << c.name;
                EXPECT_EQ(6, record->vertexCount);
            }
            // The refused cases pass null here, so ReleaseSkinningRecord has to accept it.
            ReleaseSkinningRecord(record);
        }
        EXPECT_EQ(c.errors, log.CountMessages("Bone influences do not match bones.", kLogTypeError))
            << c.name << ": one error, not one per frame";
    }
}

// Turns one bone by a right angle and checks a vertex set that follows it fully, partly and not at
// all.
TEST_F(SkinnedMeshRendererTest, RotatingTheSecondBoneBendsTheFarHalf)
{
    std::vector<Transform*> bones;
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeStrip(), 2, &bones);
    bones[1]->SetLocalEulerAngles(Vector3f(0, 0, 90));
    const std::vector<Vector3f> out = Deform(*renderer);
    ASSERT_EQ(6u, out.size());
    // Column 0 stays; column 2 (bone 1 only) turns by 90 degrees about z.
    EXPECT_NEAR(0.0f, out[0].x, 1e-5f);
    // Vertex 2 starts at (2, 0) and follows bone 1 alone; a quarter turn about z takes (x, y) to
    // (-y, x), giving (0, 2).
    EXPECT_NEAR(-0.0f, out[2].x, 1e-5f);
    EXPECT_NEAR(2.0f, out[2].y, 1e-5f);
    // Vertex 5 starts at (2, 1), so the same turn gives (-1, 2).
    EXPECT_NEAR(-1.0f, out[5].x, 1e-5f);
    EXPECT_NEAR(2.0f, out[5].y, 1e-5f);
    // The middle column is half of each.
    EXPECT_NEAR(0.5f, out[1].x, 1e-5f);
    // Vertex 1 starts at (1, 0). Bone 0 leaves it there and bone 1 takes it to (0, 1); half of
    // each is (0.5, 0.5).
    EXPECT_NEAR(0.5f, out[1].y, 1e-5f);
}

// A renderer that has no quality of its own takes the bones per vertex from the current quality
// settings, read anew at each call, while a value set on the renderer wins over them.
TEST_F(SkinnedMeshRendererTest, QualityZeroFollowsTheQualityLevelsBlendWeights)
{
    QualitySettings* quality = CreateObject<QualitySettings>();
    quality->Reset();
    SetManagerPtrInContext(kQualitySettings, quality);
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeStrip(), 2);
    quality->SetBlendWeights(2);
    EXPECT_EQ(2, renderer->GetBonesPerVertex());
    quality->SetBlendWeights(1);
    // The record has to carry the reduced count as well, not just the getter, since the deform
    // works from the record.
    SkinningRecord* record = renderer->PrepareSkinning(kSkinNoGpuBuffer);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(1, record->bonesPerVertex);
    ReleaseSkinningRecord(record);
    // The quality level still says 1 here, so the 4 can come only from the renderer.
    renderer->SetQuality(4);
    EXPECT_EQ(4, renderer->GetBonesPerVertex());
    // The context pointer is cleared before the object is deleted, so no later lookup finds a
    // dangling manager.
    SetManagerPtrInContext(kQualitySettings, nullptr);
    Object::Delete(quality);
}

// Checks the range test on channel indices, the growth of the weight array and the count of active
// weights. An index converted from a negative number must be rejected as too large.
TEST_F(SkinnedMeshRendererTest, BlendShapeWeightsCompareTheirIndexUnsigned)
{
    Mesh* mesh = MakeStrip();
    // The channels have a name and no frames; only their number, 7, matters for the index checks.
    for (int i = 0; i < 7; ++i)
    {
        MeshBlendShapeChannel channel;
        channel.name = "c";
        mesh->m_Shapes.channels.push_back(channel);
    }
    SkinnedMeshRenderer* renderer = MakeSkinned(mesh, 2);
    ASSERT_EQ(7u, renderer->GetBlendShapeChannelCount());
    LogCapture log;
    // The weight array may be shorter than the channel list. Writing index 6 extends it to seven
    // entries and fills those below with 0.
    renderer->SetBlendShapeWeight(6, 30.0f);
    EXPECT_FLOAT_EQ(30.0f, renderer->GetBlendShapeWeight(6));
    EXPECT_FLOAT_EQ(0.0f, renderer->GetBlendShapeWeight(0)) << "the array grew with zeros";
    // Index 7 equals the channel count and is the first one out of range.
    renderer->SetBlendShapeWeight(7, 1.0f);
    // UInt32(-1) is 4294967295, far above 7, so one unsigned comparison catches it; the message
    // prints the same bits as a signed -1.
    renderer->SetBlendShapeWeight(UInt32(-1), 1.0f);
    EXPECT_EQ(1, log.CountMessages("Array index (7) is out of bounds (size=7)", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Array index (-1) is out of bounds (size=7)", kLogTypeError));
    EXPECT_FLOAT_EQ(0.0f, renderer->GetBlendShapeWeight(UInt32(-1)));
    // Active count: one past the last weight above 0.0001.
    renderer->SetBlendShapeWeight(6, 0.0001f);
    // A weight of exactly 0.0001 does not count as active, because the comparison is strict.
    EXPECT_EQ(0, renderer->GetActiveBlendShapeCount());
    renderer->SetBlendShapeWeight(5, 0.0002f);
    // The count is an index plus one, not the number of active weights: weight 5 alone gives 6, so
    // a loop over the count still reaches channel 5.
    EXPECT_EQ(6, renderer->GetActiveBlendShapeCount());
    // Without a mesh nothing is a channel.
    renderer->SetMesh(nullptr);
    EXPECT_EQ(0u, renderer->GetBlendShapeChannelCount());
    // Weight 5 was 0.0002 a moment ago. With no mesh the channel count is 0, so index 5 is out of
    // range and reads as 0.
    EXPECT_FLOAT_EQ(0.0f, renderer->GetBlendShapeWeight(5));
}

// A GPU-skinned record's pose upload hands the device a reference that the
// device drops (behind a render thread, once it has read the pose): the
// renderer does not drop it for the device.
TEST_F(SkinnedMeshRendererTest, ThePoseUploadKeepsItsRecordUntilTheDeviceDropsIt)
{
    // GPU skinning needs the player setting, the device caps and a pose buffer; the following
    // steps provide all three.
    PlayerSettings* settings = CreateObject<PlayerSettings>();
    settings->gpuSkinning = true;
    SetManagerPtrInContext(kPlayerSettings, settings);
    // The caps are shared by the whole process, so the old value is kept and restored at the end
    // for later tests.
    const UInt8 savedCaps = GetGraphicsCaps().supportsGPUSkinning;
    GetGraphicsCaps().supportsGPUSkinning = 1;
    Mesh* mesh = MakeStrip();
    SkinnedMeshRenderer* renderer = MakeSkinned(mesh, 2);
    PoseBufferDevice gpuDevice;
    // The device must be current before AwakeAfterLoad, because the renderer asks for its pose
    // buffer there.
    SetGfxDevice(&gpuDevice);
    renderer->AwakeAfterLoad(kDefaultAwakeFromLoad);
    gpuDevice.keepPoseData = true;
    SkinningRecord* record = renderer->PrepareSkinning(kSkinAllowGpu | kSkinNoGpuBuffer);
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(record->gpuSkinning);
    // The record now has two references, one from PrepareSkinning and this one. Without the
    // second, the record could be gone by the time its count is read.
    RetainSkinningRecord(record); // the test's own look at it
    GfxAsyncWriteRequest writes[1];
    int count = 0;
    // Submitting passes the first reference on to the device and leaves the test's own untouched.
    renderer->SubmitSkinning(record, true, gpuDevice, writes, count);
    ASSERT_EQ(1u, gpuDevice.kept.size());
    // The pose data pointer is the record's own address, which is how the device can find the
    // reference to drop.
    EXPECT_EQ(record, gpuDevice.kept[0]);
    // One reference belongs to the test and one to the device that has not yet read the pose. A
    // count of 1 would mean the renderer had let go too early.
    EXPECT_EQ(2, record->referenceCount.load());
    // The qualified call goes past the override that keeps the pointer, and so plays the moment at
    // which the device has read the pose.
    gpuDevice.FakeGfxDevice::UpdateSkinPoseBuffer(nullptr, gpuDevice.kept[0]);
    EXPECT_EQ(1, record->referenceCount.load());
    ReleaseSkinningRecord(record);
    // gpuDevice is a local object, so the fixture's device must be current again before the
    // function ends.
    SetGfxDevice(&device);
    GetGraphicsCaps().supportsGPUSkinning = savedCaps;
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    Object::Delete(settings);
}

// Goes through the conditions that force skinning back to the processor even though the setting,
// the caps and the pose buffer would allow the GPU.
TEST_F(SkinnedMeshRendererTest, GpuSkinningIsNeverChosenWhileABlendWeightIsActive)
{
    PlayerSettings* settings = CreateObject<PlayerSettings>();
    settings->gpuSkinning = true;
    SetManagerPtrInContext(kPlayerSettings, settings);
    const UInt8 savedCaps = GetGraphicsCaps().supportsGPUSkinning;
    GetGraphicsCaps().supportsGPUSkinning = 1;

    Mesh* mesh = MakeStrip();
    MeshBlendShapeChannel channel;
    // A channel without frames deforms nothing, so the choice below depends on the weight alone.
    channel.frameCount = 0;
    mesh->m_Shapes.channels.push_back(channel);
    SkinnedMeshRenderer* renderer = MakeSkinned(mesh, 2);
    // The pose buffer comes from a device that offers GPU skinning.
    PoseBufferDevice gpuDevice;
    SetGfxDevice(&gpuDevice);
    renderer->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // The plain device can come back already: the renderer has its pose buffer by now, and this
    // test prepares records without submitting them.
    SetGfxDevice(&device);
    // The cut-off is the active-weight threshold of 0.0001: 0.00005 counts as zero and leaves the
    // GPU allowed, 0.0002 does not.
    const struct
    {
        float weight;
        bool gpu;
    } cases[] = {{0.0f, true}, {0.00005f, true}, {0.0002f, false}, {50.0f, false}};
    for (const auto& c : cases)
    {
        renderer->SetBlendShapeWeight(0, c.weight);
        SkinningRecord* record = renderer->PrepareSkinning(kSkinAllowGpu | kSkinNoGpuBuffer);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(c.gpu, record->gpuSkinning) << "weight " << c.weight;
        ReleaseSkinningRecord(record);
    }
    // A renderer with a cloth is skinned on the processor. The renderer only
    // keeps the cloth's address: any non-null one stands for a cloth here.
    renderer->SetBlendShapeWeight(0, 0.0f);
    // The weight was just set back to 0, so the cloth is the one thing left that can turn the GPU
    // off.
    renderer->SetCloth(reinterpret_cast<Dazaz::Cloth*>(&gpuDevice));
    SkinningRecord* withCloth = renderer->PrepareSkinning(kSkinAllowGpu | kSkinNoGpuBuffer);
    ASSERT_NE(nullptr, withCloth);
    EXPECT_FALSE(withCloth->gpuSkinning);
    ReleaseSkinningRecord(withCloth);
    renderer->SetCloth(nullptr);

    GetGraphicsCaps().supportsGPUSkinning = savedCaps;
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    Object::Delete(settings);
}

// A registry record covers bones of one transform hierarchy. When a bone lives in another,
// rebuilding gives no record and the renderer stays dirty, yet it can still be skinned.
TEST_F(SkinnedMeshRendererTest, BonesInTwoHierarchiesTakeTheMainThreadPathEveryFrame)
{
    std::vector<Transform*> bones;
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeStrip(), 2, &bones);
    // A non-negative index shows that the renderer is registered, so the missing record below is
    // not just a missing entry.
    ASSERT_GE(renderer->GetRegistryIndex(), 0);
    GameObject* elsewhere = scene_test::MakeGameObject("elsewhere");
    // Moves bone 1 under a different root, away from the renderer and bone 0.
    bones[1]->SetParent(elsewhere->GetTransform(), false);
    for (int frame = 0; frame < 3; ++frame)
    {
        // Repeated to show that a failed rebuild does not clear the dirty state; the renderer is
        // tried again each time.
        Registry().RebuildDirtyRecords();
        EXPECT_TRUE(Registry().IsDirty(*renderer)) << "frame " << frame;
        EXPECT_EQ(nullptr, Registry().GetRecord(*renderer));
    }
    // Skinning still works from the Transforms.
    bones[1]->SetLocalPosition(Vector3f(0, 3, 0));
    const std::vector<Vector3f> out = Deform(*renderer);
    ASSERT_EQ(6u, out.size());
    // The new parent is at the origin, so bone 1 lifts vertex 2 from y = 0 to y = 3.
    EXPECT_NEAR(3.0f, out[2].y, 1e-5f);
}

TEST_F(SkinnedMeshRendererTest, ReparentingTheTopDropsTheRecordsAndTheyComeBack)
{
    // With the player's memory system the hierarchy that the move below
    // frees goes back to the C library, where a read of it is caught.
    EnsureMemorySystemStarted();
    std::vector<Transform*> bones;
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeStrip(), 2, &bones);
    // Supplies a box that needs no recomputing, which the record needs in order to be built.
    renderer->SetLocalBounds(AABB(Vector3f(0, 0, 0), Vector3f(3, 3, 3)));
    Registry().RebuildDirtyRecords();
    // This pointer is read only until the record is dropped; the later checks ask the registry
    // again.
    const BoneHierarchyCache* record = Registry().GetRecord(*renderer);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(renderer->GetGameObject().GetInstanceID(), record->key);
    EXPECT_EQ(2, record->boneCount);
    EXPECT_EQ(4, record->nodeCount) << "node 0, the renderer's object and two bones";

    // The skin matrices from the record match the ones from the Transforms.
    bones[0]->SetLocalPosition(Vector3f(0, 1, 0));
    bones[1]->SetLocalEulerAngles(Vector3f(0, 0, 90));
    // The bones were moved after the record was built, so equal results show that the record reads
    // current poses and not those of its building.
    const std::vector<Vector3f> fromRecord = Deform(*renderer);
    // Dirtying the renderer takes its record out of use, and the next deform has to read the
    // Transforms.
    Registry().MarkDirty(*renderer);
    const std::vector<Vector3f> fromTransforms = Deform(*renderer);
    ASSERT_EQ(fromRecord.size(), fromTransforms.size());
    for (size_t v = 0; v < fromRecord.size(); ++v)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(fromTransforms[v][c], fromRecord[v][c], 1e-5f);

    // The record was given up above for the comparison, so it must be rebuilt before the move can
    // be seen to drop it.
    Registry().RebuildDirtyRecords();
    ASSERT_NE(nullptr, Registry().GetRecord(*renderer));
    GameObject* parent = scene_test::MakeGameObject("new parent");
    // Putting the top under a new parent moves its nodes into another hierarchy, so a record that
    // refers to the old one must not outlive this call.
    renderer->GetGameObject().GetTransform()->SetParent(parent->GetTransform(), true);
    EXPECT_TRUE(Registry().IsDirty(*renderer));
    // The record is gone at once, without waiting for the next rebuild.
    EXPECT_EQ(0, Registry().GetRecordCount());
    Registry().RebuildDirtyRecords();
    EXPECT_NE(nullptr, Registry().GetRecord(*renderer));
}

// Three sources of bounds are compared: the stored box moved by the renderer's matrix, the live
// union of the bones' boxes, and a dirty stored box that is filled in from the pose on use.
TEST_F(SkinnedMeshRendererTest, BoundsComeFromTheBonesOrTheStoredBox)
{
    std::vector<Transform*> bones;
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeStrip(), 2, &bones);
    renderer->GetGameObject().GetTransform()->SetPosition(Vector3f(10, 0, 0));
    // Stored box: kept by GetLocalBounds while not updating off-screen, even
    // while marked dirty.
    EXPECT_TRUE(renderer->IsAABBDirty());
    EXPECT_EQ(AABB::zero, renderer->GetLocalBounds());
    renderer->SetLocalBounds(AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)));
    renderer->UpdateSkinnedTransformInfo();
    // The box centre x = 1 plus the renderer's position x = 10.
    EXPECT_NEAR(11.0f, renderer->m_WorldAABB.m_Center.x, 1e-5f);
    EXPECT_NEAR(1.0f, renderer->m_WorldAABB.m_Extent.x, 1e-5f);

    // Off-screen updating: the union of the bones' boxes, here moved by the
    // second bone.
    renderer->SetUpdateWhenOffscreen(true);
    // Bone 0 influences columns 0 and 1, a box with y from 0 to 1. Bone 1 influences columns 1 and
    // 2; its box moves up by 5 to y from 5 to 6. The union has x from 10 to 12 and y from 0 to 6.
    bones[1]->SetLocalPosition(Vector3f(0, 5, 0));
    renderer->UpdateSkinnedTransformInfo();
    const AABB world = renderer->m_WorldAABB;
    EXPECT_NEAR(10.0f, world.m_Center.x - world.m_Extent.x, 1e-4f);
    EXPECT_NEAR(12.0f, world.m_Center.x + world.m_Extent.x, 1e-4f);
    EXPECT_NEAR(6.0f, world.m_Center.y + world.m_Extent.y, 1e-4f);
    // The local box stays in the renderer's space, where the left edge is 0 although it is 10 in
    // the world.
    EXPECT_NEAR(10.0f - 10.0f, renderer->m_LocalAABB.m_Center.x - renderer->m_LocalAABB.m_Extent.x, 1e-4f);

    // The dirty stored box is recomputed from the pose when it is used.
    Mesh* mesh = renderer->GetMesh();
    // A new renderer starts with a dirty box even though the mesh is shared; the box belongs to
    // the renderer.
    SkinnedMeshRenderer* second = MakeSkinned(mesh, 2);
    second->UpdateSkinnedTransformInfo();
    EXPECT_FALSE(second->IsAABBDirty());
    // The strip is 2 wide, so the recomputed half width is 1.
    EXPECT_NEAR(2.0f, second->GetStoredBounds().m_Extent.x * 2.0f, 1e-4f);
}

// Follows one renderer from hidden to visible and back, next to one that is updated off-screen,
// and checks when each gets a skinned buffer.
TEST_F(SkinnedMeshRendererTest, OffscreenRenderersAreSkinnedOthersOnlyWhenVisible)
{
    SkinnedMeshRenderer* hidden = MakeSkinned(MakeStrip(), 2);
    SkinnedMeshRenderer* offscreen = MakeSkinned(MakeStrip(), 2);
    offscreen->SetUpdateWhenOffscreen(true);
    dynamic_array<SkinnedMeshRenderer*> skinned(kMemTempAlloc);
    // The call does two things: it lists the renderers due for skinning and skins them, which is
    // why a buffer exists afterwards.
    Registry().CollectSkinned(false, &skinned);
    ASSERT_EQ(1u, skinned.size());
    EXPECT_EQ(offscreen, skinned[0]);
    ASSERT_NE(nullptr, offscreen->GetCurrentSkinnedBuffer());
    EXPECT_EQ(nullptr, hidden->GetCurrentSkinnedBuffer());

    // Becoming visible after the pass: skinned once when drawn.
    hidden->RendererBecameVisible();
    EXPECT_TRUE(hidden->NeedsSkinAtDraw());
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    // The return value is the index of the first node added, 0 in an empty queue, and nodes[0] is
    // read on that basis.
    ASSERT_EQ(0, hidden->AddAsRenderNode(queue, BaseRenderer::FlattenRequest{hidden, 0.0f, 0, &scratch}));
    EXPECT_FALSE(hidden->NeedsSkinAtDraw());
    ASSERT_NE(nullptr, hidden->GetCurrentSkinnedBuffer());
    const MeshRenderingData* data = static_cast<const MeshRenderingData*>(queue.nodes[0].customData);
    ASSERT_NE(nullptr, data);
    // The draw takes its first vertex stream from the skinned buffer in place of the mesh's own.
    EXPECT_EQ(hidden->GetCurrentSkinnedBuffer(), data->stream0Replacement);
    EXPECT_NE(0u, queue.nodes[0].rendererFlags & (1u << 9)) << "skinned motion vectors are on by default";
    // The written buffer holds the deformed strip.
    const FakeBuffer* buffer = static_cast<const FakeBuffer*>(hidden->GetCurrentSkinnedBuffer()->buffer);
    ASSERT_EQ(6u * 12u, buffer->bytes.size());
    float p[3];
    // Vertex 5 starts at byte 60, five strides of 12. The bones are at rest, so it still reads (2,
    // 1).
    std::memcpy(p, buffer->bytes.data() + 5 * 12, 12);
    EXPECT_FLOAT_EQ(2.0f, p[0]);
    EXPECT_FLOAT_EQ(1.0f, p[1]);
    queue.Cleanup();

    skinned.clear();
    Registry().CollectSkinned(false, &skinned);
    // The hidden renderer now counts as visible, so an ordinary pass takes both.
    EXPECT_EQ(2u, skinned.size());
    hidden->RendererBecameInvisible();
    skinned.clear();
    Registry().CollectSkinned(false, &skinned);
    EXPECT_EQ(1u, skinned.size());
}

// With motion vectors on, two buffers take turns so that the last frame's vertices stay readable.
// The swap is tied to the frame number, not to the number of calls.
TEST_F(SkinnedMeshRendererTest, MotionVectorBuffersSwapOncePerFrame)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeStrip(), 2);
    renderer->SetUpdateWhenOffscreen(true);
    std::vector<MeshRenderingBuffer*> written;
    for (SInt32 frame = 0; frame < 4; ++frame)
    {
        renderer->StorePreviousFrame(frame, renderer->m_WorldMatrix);
        // Swapping again here would undo the first swap, and every frame would write the same
        // buffer.
        renderer->StorePreviousFrame(frame, renderer->m_WorldMatrix); // a second update in the frame
        // The list is optional; with null the renderers are skinned and not reported.
        Registry().CollectSkinned(false, nullptr);
        renderer->WaitForSkinWrite();
        written.push_back(renderer->GetCurrentSkinnedBuffer());
    }
    ASSERT_NE(nullptr, written[0]);
    EXPECT_NE(written[0], written[1]);
    EXPECT_EQ(written[0], written[2]) << "frame N+2 writes frame N's buffer";
    EXPECT_EQ(written[1], written[3]);
    // After frame 3 the current buffer is written[3], and the one from frame 2 is the previous.
    EXPECT_EQ(written[2], renderer->GetPreviousSkinnedBuffer());

    // Without motion vectors the previous buffer goes and one buffer is
    // rewritten.
    renderer->SetSkinnedMotionVectors(false);
    EXPECT_EQ(nullptr, renderer->GetPreviousSkinnedBuffer());
    renderer->StorePreviousFrame(9, renderer->m_WorldMatrix);
    Registry().CollectSkinned(false, nullptr);
    // A new frame number no longer swaps, so the buffer of frame 3 is written again.
    EXPECT_EQ(written[3], renderer->GetCurrentSkinnedBuffer());
}

TEST_F(SkinnedMeshRendererTest, ANewVertexCountGetsANewBuffer)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeStrip(), 2);
    renderer->SetUpdateWhenOffscreen(true);
    // With motion vectors on the buffers would alternate, and reuse could not be seen by comparing
    // pointers.
    renderer->SetSkinnedMotionVectors(false);
    Registry().CollectSkinned(false, nullptr);
    renderer->WaitForSkinWrite();
    MeshRenderingBuffer* first = renderer->GetCurrentSkinnedBuffer();
    ASSERT_NE(nullptr, first);
    // 6 vertices of 12 bytes each.
    EXPECT_EQ(72u, first->buffer->GetBufferSize());
    Registry().CollectSkinned(false, nullptr);
    renderer->WaitForSkinWrite();
    EXPECT_EQ(first, renderer->GetCurrentSkinnedBuffer()) << "same size and mode: reused";
    const int created = device.buffersCreated;
    renderer->SetMesh(MakeStrip());
    Mesh* bigger = renderer->GetMesh();
    std::vector<Vector3f> positions(6, Vector3f(0, 0, 0));
    positions.resize(6);
    std::vector<BoneInfluence> skin(bigger->GetSharedData().m_Skin.begin(), bigger->GetSharedData().m_Skin.end());
    // The seventh vertex copies the influence of the sixth, which keeps the number of influences
    // equal to the number of vertices set below.
    skin.push_back(skin.back());
    positions.push_back(Vector3f(3, 0, 0));
    bigger->SetVertices(positions.data(), 7);
    ASSERT_TRUE(bigger->SetBoneWeights(skin.data(), 7));
    Registry().CollectSkinned(false, nullptr);
    renderer->WaitForSkinWrite();
    ASSERT_NE(nullptr, renderer->GetCurrentSkinnedBuffer());
    // 7 vertices of 12 bytes each. The mesh was changed after it was assigned, so the size must be
    // checked when skinning and not just in SetMesh.
    EXPECT_EQ(84u, renderer->GetCurrentSkinnedBuffer()->buffer->GetBufferSize());
    EXPECT_GT(device.buffersCreated, created);
}

TEST_F(SkinnedMeshRendererTest, TheHookSkinsNothingWhileTheFrameStateIsInvalid)
{
    // Reports each frame as invalid and otherwise acts like the plain fake device.
    class LostDevice : public FakeGfxDevice
    {
    public:
        bool IsValidFrameState() override { return false; }
    } lost;
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeStrip(), 2);
    renderer->SetUpdateWhenOffscreen(true);
    // Shows that the function called by hand below is the one installed in the player loop.
    EXPECT_EQ(&SkinningPlayerLoopHook, GetPlayerLoopHooks().slots[kSkinningPlayerLoopSlot]);
    SetGfxDevice(&lost);
    SkinningPlayerLoopHook();
    EXPECT_EQ(nullptr, renderer->GetCurrentSkinnedBuffer());
    SetGfxDevice(&device);
    // The skipped frame used nothing up: the same renderer is still due and is skinned on the next
    // valid frame.
    SkinningPlayerLoopHook();
    EXPECT_NE(nullptr, renderer->GetCurrentSkinnedBuffer());
    // Waits for the write to finish before the test and its objects go away.
    renderer->WaitForSkinWrite();
}

// The player loop's skinning step on a device that hands out a pose buffer
// (and GPU skinning allowed by the caps and the player settings): the
// renderer uploads its pose and the device skins the mesh's vertices with
// the mesh's bone-influence buffer into the renderer's skinned buffer; no
// vertices are written from the CPU.
TEST_F(SkinnedMeshRendererTest, TheHookSkinsOnTheGpuWhenTheDeviceHandsOutAPoseBuffer)
{
    PlayerSettings* settings = CreateObject<PlayerSettings>();
    settings->gpuSkinning = true;
    SetManagerPtrInContext(kPlayerSettings, settings);
    const UInt8 savedCaps = GetGraphicsCaps().supportsGPUSkinning;
    GetGraphicsCaps().supportsGPUSkinning = 1;
    Mesh* mesh = MakeStrip();
    SkinnedMeshRenderer* renderer = MakeSkinned(mesh, 2);
    // Nothing makes this renderer visible, so without off-screen updating the hook would pass it
    // over.
    renderer->SetUpdateWhenOffscreen(true);
    PoseBufferDevice gpuDevice;
    SetGfxDevice(&gpuDevice);
    renderer->AwakeAfterLoad(kDefaultAwakeFromLoad);
    gpuDevice.keepPoseData = true;
    // Taken after the setup, so that the comparison covers the hook's own writes alone.
    const int writesBefore = gpuDevice.asyncWrites;

    SkinningPlayerLoopHook();
    EXPECT_EQ(1, gpuDevice.gpuSkins);
    ASSERT_EQ(1u, gpuDevice.kept.size()) << "one pose upload";
    const PoseBufferDevice::SkinCall& call = gpuDevice.lastSkin;
    EXPECT_EQ(reinterpret_cast<GPUSkinPoseBuffer*>(&gpuDevice.poses), call.pose);
    ASSERT_NE(nullptr, call.skin);
    // Asking the mesh again with the same bones per vertex must give the same buffer, not a new
    // one per frame.
    EXPECT_EQ(mesh->GetSkinBuffer(call.bonesPerVertex), call.skin) << "the mesh keeps its influence buffer";
    ASSERT_NE(nullptr, renderer->GetCurrentSkinnedBuffer());
    EXPECT_EQ(renderer->GetCurrentSkinnedBuffer()->buffer, call.output);
    EXPECT_EQ(6, call.vertexCount);
    EXPECT_TRUE(call.flush) << "the only GPU record is the last";
    EXPECT_EQ(writesBefore, gpuDevice.asyncWrites) << "no CPU skinning write";
    // Drops the device's reference on each kept record, the work that keepPoseData put off.
    for (const void* pose : gpuDevice.kept)
        gpuDevice.FakeGfxDevice::UpdateSkinPoseBuffer(nullptr, pose);

    // The renderer holds buffers from gpuDevice, so it is deleted while that device is both alive
    // and current.
    Object::Delete(renderer);
    SetGfxDevice(&device);
    GetGraphicsCaps().supportsGPUSkinning = savedCaps;
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    Object::Delete(settings);
}

// Baking stores the deformed vertices in a plain mesh that no longer depends on bones, with
// triangles and bounds to match.
TEST_F(SkinnedMeshRendererTest, BakeMeshWritesTheCurrentPoseIntoAMesh)
{
    std::vector<Transform*> bones;
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeStrip(), 2, &bones);
    bones[1]->SetLocalPosition(Vector3f(0, 2, 0));
    Mesh* target = CreateObject<Mesh>();
    renderer->BakeMesh(target);
    std::vector<Vector3f> baked(target->GetVertexCount());
    ASSERT_EQ(6u, baked.size());
    target->GetVertices(baked.data());
    EXPECT_FLOAT_EQ(0.0f, baked[0].y);
    // The middle column takes half of bone 1's lift of 2; vertex 0 takes none and vertex 2 all of
    // it.
    EXPECT_FLOAT_EQ(1.0f, baked[1].y);
    EXPECT_FLOAT_EQ(2.0f, baked[2].y);
    EXPECT_TRUE(target->GetSharedData().m_Skin.empty()) << "a baked mesh has no bone weights";
    EXPECT_EQ(1u, target->GetSubMeshCount());
    EXPECT_EQ(12u, target->GetSharedData().GetIndexCount());
    // The top row of column 2 starts at y = 1 and is lifted by 2, so the bounds must reach 3 and
    // not the rest pose's 1.
    EXPECT_NEAR(3.0f, target->GetBounds().m_Center.y + target->GetBounds().m_Extent.y, 1e-4f);

    // Baking into its own mesh does nothing.
    Mesh* own = renderer->GetMesh();
    renderer->BakeMesh(own);
    std::vector<Vector3f> same(6);
    own->GetVertices(same.data());
    // A bake would have left 2 here. Baking into the source would also deform vertices that are
    // already deformed on the next pass.
    EXPECT_FLOAT_EQ(0.0f, same[2].y);
}

// Covers a blend shape curve's path from property name to channel index to weight, and the way
// back from a serialized array path to a name.
TEST_F(SkinnedMeshRendererTest, TheBlendShapeBindingReadsAndWritesItsChannel)
{
    Mesh* mesh = MakeStrip();
    const char* names[] = {"smile", "blink", "smile"};
    for (const char* name : names)
    {
        MeshBlendShapeChannel channel;
        channel.name = name;
        // Channels are pushed straight into the mesh's shape data, so the name's hash has to be
        // filled in by hand. It covers the bare name, without the "blendShape." prefix.
        channel.nameHash = CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
        mesh->m_Shapes.channels.push_back(channel);
    }
    SkinnedMeshRenderer* renderer = MakeSkinned(mesh, 2);
    BlendshapePropertyBinding binding;
    // The 99 is no channel's index, so a resolve that succeeds without writing its result would
    // show.
    UInt32 attribute = 0, index = 99;
    EXPECT_FALSE(binding.GenerateBinding("BlendShape.smile", false, attribute)) << "the prefix is case-sensitive";
    EXPECT_FALSE(binding.GenerateBinding("blendShape.smile", true, attribute)) << "object curves are not bound";
    ASSERT_TRUE(binding.GenerateBinding("blendShape.smile", false, attribute));
    ASSERT_TRUE(binding.ResolveBoundIndex(renderer, attribute, index));
    EXPECT_EQ(0u, index) << "the first channel of the name wins";
    ASSERT_TRUE(binding.GenerateBinding("blendShape.blink", false, attribute));
    ASSERT_TRUE(binding.ResolveBoundIndex(renderer, attribute, index));
    EXPECT_EQ(1u, index);
    // A bare prefix still yields a binding; the failure comes when the renderer's channels are
    // searched.
    ASSERT_TRUE(binding.GenerateBinding("blendShape.", false, attribute));
    EXPECT_FALSE(binding.ResolveBoundIndex(renderer, attribute, index)) << "no channel has an empty name";

    const BlendshapeBoundCurve curve{renderer, 1};
    binding.SetFloatValue(curve, 42.0f);
    EXPECT_FLOAT_EQ(42.0f, renderer->GetBlendShapeWeight(1));
    EXPECT_FLOAT_EQ(42.0f, binding.GetFloatValue(curve));
    LogCapture log;
    // Index 3 is one past the last of three channels; the write goes through the renderer's own
    // range check and leaves its error.
    binding.SetFloatValue(BlendshapeBoundCurve{renderer, 3}, 1.0f);
    EXPECT_EQ(1, log.CountMessages("Array index (3) is out of bounds (size=3)", kLogTypeError));
    EXPECT_FLOAT_EQ(0.0f, binding.GetFloatValue(BlendshapeBoundCurve{renderer, 3}));

    // Element 2 is the second channel named "smile". Its path is the same as that of element 0, so
    // binding the result again leads to channel 0.
    EXPECT_EQ("blendShape.smile",
              std::string(binding.RemapPropertyPath(renderer, "m_BlendShapeWeights.Array.data[2]").c_str()));
    EXPECT_EQ("", std::string(binding.RemapPropertyPath(renderer, "m_BlendShapeWeights.Array.data[3]").c_str()));
    EXPECT_EQ("", std::string(binding.RemapPropertyPath(renderer, "m_Materials.Array.data[0]").c_str()));
    // No renderer is passed in, so the path is formed from the index alone, without a range check.
    EXPECT_EQ("m_BlendShapeWeights.Array.data[7]", std::string(binding.GetExtraPropertyPath(7).c_str()));

    // A mesh swap keeps the bound index; past the new mesh's channels it reads 0.
    renderer->SetMesh(MakeStrip());
    // The curve still holds index 1, where 42 was stored; the new strip has no channels.
    EXPECT_FLOAT_EQ(0.0f, binding.GetFloatValue(curve));
}
// Checks that the scene's frame update keeps boxes right for a renderer whose own Transform stands
// still while its bones move.
TEST_F(SkinnedMeshRendererTest, TheFrameUpdateRecomputesStillRenderersThatNeedIt)
{
    std::vector<Transform*> bones;
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeStrip(), 2, &bones);
    renderer->SetUpdateWhenOffscreen(true);
    renderer->GetGameObject().GetTransform()->SetPosition(Vector3f(5, 0, 0));
    // A stored box that needs no recomputing lets the record be built.
    renderer->SetLocalBounds(AABB(Vector3f(1, 0.5f, 0), Vector3f(1, 0.5f, 0)));
    UpdateRendererTransforms(Scene());
    EXPECT_EQ(renderer->m_PreviousWorldMatrix.GetPosition(), renderer->m_WorldMatrix.GetPosition())
        << "the first update sets the previous matrix to the current one";
    UpdateRendererTransforms(Scene());
    ASSERT_NE(nullptr, Registry().GetRecord(*renderer));
    // The renderer stands at x = 5 and the strip is 2 wide, so the right edge is at 7.
    EXPECT_NEAR(7.0f, renderer->m_WorldAABB.m_Center.x + renderer->m_WorldAABB.m_Extent.x, 1e-4f);

    // Only a bone moves: the renderer's own Transform does not, yet its box
    // follows the bones through its record in the next frame.
    bones[1]->SetLocalPosition(Vector3f(0, 4, 0));
    UpdateRendererTransforms(Scene());
    EXPECT_NE(nullptr, Registry().GetRecord(*renderer));
    // Bone 1 lifts the top row of column 2 from y = 1 to y = 5.
    EXPECT_NEAR(5.0f, renderer->m_WorldAABB.m_Center.y + renderer->m_WorldAABB.m_Extent.y, 1e-4f);
    EXPECT_NEAR(5.0f, renderer->m_WorldMatrix.GetPosition().x, 1e-5f);
    const SceneNode* entry = renderer->GetSceneNode();
    ASSERT_NE(nullptr, entry);
    EXPECT_NEAR(5.0f,
                Scene().GetBounds()[renderer->GetSceneHandle()].m_Center.y +
                    Scene().GetBounds()[renderer->GetSceneHandle()].m_Extent.y,
                1e-4f)
        << "the scene's bounds entry follows";
}
// A renderer whose record cannot be built (a bone in another hierarchy) stays
// dirty and is updated on the main thread every frame: its box still follows
// the bones, the scene's bounds entry with it, and the previous matrix is the
// one before the frame, whether only a bone moved or the renderer itself.
TEST_F(SkinnedMeshRendererTest, AFrameUpdatesARendererWithoutARecordOnTheMainThread)
{
    // Bone 1 is placed under a far object, so the box has to span two separate places: one moves
    // with the renderer, the other with that object.
    std::vector<Transform*> bones;
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeStrip(), 2, &bones);
    renderer->SetUpdateWhenOffscreen(true);
    Transform* own = renderer->GetGameObject().GetTransform();
    own->SetPosition(Vector3f(5, 0, 0));
    Transform* elsewhere = scene_test::MakeGameObject("elsewhere")->GetTransform();
    elsewhere->SetPosition(Vector3f(0, 10, 0));
    bones[1]->SetParent(elsewhere, false);
    // Fetches the entry afresh on each call, since every update may change it.
    const auto sceneBox = [&] { return Scene().GetBounds()[renderer->GetSceneHandle()]; };

    UpdateRendererTransforms(Scene());
    ASSERT_TRUE(Registry().IsDirty(*renderer));
    ASSERT_EQ(nullptr, Registry().GetRecord(*renderer));
    // Bone 1's box is x from 1 to 2 and y from 10 to 11, since its parent is at (0, 10). Bone 0's
    // box follows the renderer: x from 5 to 6, y from 0 to 1. The union's largest corner is (6,
    // 11).
    EXPECT_NEAR(11.0f, renderer->m_WorldAABB.m_Center.y + renderer->m_WorldAABB.m_Extent.y, 1e-4f);
    EXPECT_NEAR(6.0f, renderer->m_WorldAABB.m_Center.x + renderer->m_WorldAABB.m_Extent.x, 1e-4f);
    EXPECT_NEAR(11.0f, sceneBox().m_Center.y + sceneBox().m_Extent.y, 1e-4f);
    EXPECT_NEAR(5.0f, renderer->m_PreviousWorldMatrix.GetPosition().x, 1e-5f) << "the first update is its own previous";

    // Only the far bone moves.
    elsewhere->SetPosition(Vector3f(0, 20, 0));
    UpdateRendererTransforms(Scene());
    EXPECT_TRUE(Registry().IsDirty(*renderer));
    EXPECT_NEAR(21.0f, renderer->m_WorldAABB.m_Center.y + renderer->m_WorldAABB.m_Extent.y, 1e-4f);
    EXPECT_NEAR(21.0f, sceneBox().m_Center.y + sceneBox().m_Extent.y, 1e-4f);

    // The renderer itself moves: its changed Transform reaches the main thread.
    own->SetPosition(Vector3f(8, 0, 0));
    UpdateRendererTransforms(Scene());
    EXPECT_NEAR(8.0f, renderer->m_WorldMatrix.GetPosition().x, 1e-5f);
    // The previous matrix still has the position before this update, so motion from 5 to 8 can be
    // derived.
    EXPECT_NEAR(5.0f, renderer->m_PreviousWorldMatrix.GetPosition().x, 1e-5f);
    // Bone 0's box moves along to x from 8 to 9, while bone 1's stays where it was.
    EXPECT_NEAR(9.0f, renderer->m_WorldAABB.m_Center.x + renderer->m_WorldAABB.m_Extent.x, 1e-4f);
    EXPECT_NEAR(9.0f, sceneBox().m_Center.x + sceneBox().m_Extent.x, 1e-4f);
}

// Stored values are checked once the renderer is read: a bones-per-vertex
// value the skin has no form for, a box or a weight that is not finite each
// give one line and their default; good values stay.
TEST_F(SkinnedMeshRendererTest, StoredQualityBoxAndWeightsAreCheckedWhenRead)
{
    // Three channels put the tested weight in the middle, with a good neighbour on either side.
    Mesh* mesh = MakeStrip();
    for (int i = 0; i < 3; ++i)
    {
        MeshBlendShapeChannel channel;
        channel.name = "c";
        mesh->m_Shapes.channels.push_back(channel);
    }
    SkinnedMeshRenderer* source = MakeSkinned(mesh, 2);
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    // Each case spoils at most one value, so a single log line can be expected.
    struct Case
    {
        int quality;
        AABB box;
        float weight;
        const char* line; // null: everything kept
    };
    const Case kCases[] = {
        {2, AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), 50.0f, nullptr},
        {3, AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), 50.0f, "m_Quality 3 is not a value of SkinQuality; 0 is used"},
        {-1, AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), 50.0f,
         "m_Quality -1 is not a value of SkinQuality; 0 is used"},
        {4, AABB(Vector3f(1, kNaN, 3), Vector3f(4, 5, 6)), 50.0f, "m_AABB"},
        {4, AABB(Vector3f(1, 2, 3), Vector3f(4, 5, kInf)), 50.0f, "m_AABB"},
        {1, AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), kInf, "m_BlendShapeWeights[1] inf is not finite; 0 is used"},
        {1, AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), kNaN, "m_BlendShapeWeights[1] nan is not finite; 0 is used"},
    };
    for (const Case& c : kCases)
    {
        // The setters take the values unchecked, which lets a spoiled value reach the written
        // bytes.
        source->SetQuality(c.quality);
        source->SetLocalBounds(c.box);
        source->SetBlendShapeWeight(1, c.weight);
        const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*source);
        SkinnedMeshRenderer* read = CreateObject<SkinnedMeshRenderer>();
        ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*read, bytes));
        // Capture begins after reading, so what is counted comes from CheckConsistency.
        LogCapture log;
        read->CheckConsistency();
        const std::string context = c.line != nullptr ? c.line : "kept";
        // The read copy is not on the source's game object: the component
        // check's own line about that is not counted.
        EXPECT_EQ(c.line != nullptr ? 1 : 0, log.CountMessages(" is not ", kLogTypeError))
            << context << log.ConsoleText();
        if (c.line != nullptr)
        {
            EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeError)) << log.ConsoleText();
        }
        // 3 lies between valid values but is not one itself, so a plain range check would not do.
        const bool goodQuality = c.quality == 0 || c.quality == 1 || c.quality == 2 || c.quality == 4;
        EXPECT_EQ(goodQuality ? c.quality : 0, read->GetQuality()) << context;
        // These two components are the ones the table makes non-finite; a case that spoils another
        // needs a check here too.
        const bool goodBox = std::isfinite(c.box.m_Center.y) && std::isfinite(c.box.m_Extent.z);
        const AABB stored = read->GetStoredBounds();
        // One bad component resets the whole box, centre and extent alike, not just that number.
        EXPECT_EQ(goodBox ? c.box.m_Center : Vector3f(0, 0, 0), stored.m_Center) << context;
        EXPECT_EQ(goodBox ? c.box.m_Extent : Vector3f(0, 0, 0), stored.m_Extent) << context;
        const std::vector<float> weights(read->GetBlendShapeWeights().begin(), read->GetBlendShapeWeights().end());
        ASSERT_EQ(3u, weights.size()) << context;
        // A bad weight becomes 0 in place. The array keeps its three entries, so the other weights
        // still belong to their channels.
        EXPECT_EQ(std::isfinite(c.weight) ? c.weight : 0.0f, weights[1]) << context;
        Object::Delete(read);
    }
}

// Pins the order, names, version and flags of the serialized fields. Adding, renaming or moving a
// field makes this test fail.
TEST_F(SkinnedMeshRendererTest, TheStoredFormFollowsTheRendererFieldsInItsOrder)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(MakeStrip(), 2);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*renderer), tree, 0);
    EXPECT_EQ(2, tree.Root().Node().m_Version);
    std::vector<std::string> names;
    TypeTreeIterator child = tree.Root().FirstChild();
    // Skips the fields of the base renderer, which come first. If m_Quality were missing, the loop
    // would run to the end and the comparison below would fail on an empty list.
    for (; !child.IsNull() && std::string(child.Name()) != "m_Quality"; child = child.NextSibling())
        ;
    std::vector<UInt32> flags;
    TypeTreeIterator aabb;
    for (; !child.IsNull(); child = child.NextSibling())
    {
        names.push_back(child.Name());
        // Keeps the lowest flag bit alone, so other flags may change without upsetting the
        // comparison.
        flags.push_back(child.Node().m_MetaFlag & 0x1u);
        if (names.back() == "m_AABB")
            aabb = child;
    }
    const std::vector<std::string> expected = {"m_Quality",
                                               "m_UpdateWhenOffscreen",
                                               "m_SkinnedMotionVectors",
                                               "m_Mesh",
                                               "m_Bones",
                                               "m_BlendShapeWeights",
                                               "m_RootBone",
                                               "m_AABB",
                                               "m_DirtyAABB"};
    EXPECT_EQ(expected, names);
    EXPECT_EQ((std::vector<UInt32>{0, 0, 0, 0, 1, 0, 0, 0, 1}), flags) << "bones and the dirty flag carry meta flag 1";
    // Stops the test if the box was not found, since the next lines read its first child.
    ASSERT_FALSE(aabb.IsNull());
    EXPECT_STREQ("m_Center", aabb.FirstChild().Name());
    EXPECT_EQ(0x200000u, aabb.FirstChild().Node().m_MetaFlag & 0x200000u);
}
} // namespace skinned_mesh_renderer_tests

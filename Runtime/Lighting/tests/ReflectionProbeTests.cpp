// Reflection probes: the component's rules, the manager's published rows,
// probe choice and blend weights per renderer, and realtime capture
// scheduling over a recording camera.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Camera/tests/SceneTestRenderer.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/LightingQuality.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/tests/LightingTestSupport.h"
#include "Runtime/core/modules/IEnlighten.h"
#include "managed/engine/ReflectionProbe.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "tests/support/InertTerrainManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SettableTimeManager.h"

namespace reflection_probe_tests
{
// What the capture camera was asked to do, in order.
struct CaptureCall
{
    // One of "faces", "card", "convolve", "finish-convolve" or "copy", as the recording functions
    // below write it.
    std::string what;
    // One bit per cube face, so 63 means all six. A card capture has no faces and records 0.
    int faceMask;
};
// Shared by the recording functions, which are installed as free functions and have no fixture to
// write to. SetUp and MakeRealtime empty it.
std::vector<CaptureCall> gCalls;

bool RecordCubemap(Camera&, Texture*, int faceMask)
{
    // Draws nothing and reports success, so an update moves on to its next step with just the face
    // mask noted.
    gCalls.push_back({"faces", faceMask});
    return true;
}
void RecordCard(Camera&, RenderTexture*)
{
    gCalls.push_back({"card", 0});
}
int RecordConvolve(RenderTexture*, RenderTexture*, int faceMask, int, int, bool finalPass)
{
    // The final pass gets a name of its own, so the end of an update can be told from the
    // convolution before it.
    gCalls.push_back({finalPass ? "finish-convolve" : "convolve", faceMask});
    return 1;
}
bool RecordBlend(Texture*, Texture*, RenderTexture*, float)
{
    // A blend has no mask argument; 63 is written because it concerns the whole cube.
    gCalls.push_back({"copy", 63});
    return true;
}

class ReflectionProbeTest : public LightingTest
{
protected:
    // Builds the base world, then a time source the tests can step, then the capabilities, and
    // last swaps the capture functions for recorders. From there on updates run through the real
    // manager while no camera draws.
    void SetUp() override
    {
        LightingTest::SetUp();
        time = std::make_unique<SettableTimeManager>();
        // Both size limits sit above the probes' own maximum of 2048, so the size test meets the
        // probe limit and not the device's.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderBufferSize = 4096;
        caps.maxCubemapSize = 4096;
        caps.supportsRenderTextureFormat[0] = caps.supportsRenderTextureFormat[2] = 1;
        // The manager may already exist in this process. Remembering who made it keeps TearDown
        // from destroying one that belongs to someone else.
        if (GetReflectionProbeManager() == nullptr)
        {
            ReflectionProbeManager::Create();
            ownsManager = true;
        }
        // Copies the table before the reference below is written through; TearDown assigns the
        // copy back.
        savedOps = GetReflectionProbeCaptureOps();
        ReflectionProbeCaptureOps& ops = GetReflectionProbeCaptureOps();
        ops.renderToCubemap = &RecordCubemap;
        ops.renderCard = &RecordCard;
        ops.convolve = &RecordConvolve;
        ops.blend = &RecordBlend;
        gCalls.clear();
    }
    // The real capture functions return first, then owned objects and probes go. Probes must leave
    // the manager before its pooled targets are released and before it is destroyed, and the base
    // world is taken down last.
    void TearDown() override
    {
        GetReflectionProbeCaptureOps() = savedOps;
        for (Object* o : owned)
            Object::Delete(o);
        DeleteProbes();
        GetReflectionProbeManager()->ReleasePooledTargets(true);
        if (ownsManager)
            ReflectionProbeManager::Destroy();
        time.reset();
        LightingTest::TearDown();
    }

    // Sets everything up on an inactive object and activates it at the end, so the probe wakes
    // with its final box and importance. Pass active as false to change more settings before
    // waking it, or to test a probe that stays out of the manager.
    ReflectionProbe* MakeProbe(const char* name, const Vector3f& position, const Vector3f& size, int importance = 1,
                               bool active = true)
    {
        GameObject* go = objects.Make(name, false);
        go->GetTransform()->SetPosition(position);
        ReflectionProbe* probe = CreateObject<ReflectionProbe>();
        probe->Reset();
        probe->SetBoxSize(size);
        probe->SetImportance(importance);
        go->AddComponentInternal(probe);
        if (active)
            go->Activate();
        return probe;
    }
    // Mode, refresh and slicing are set while the probe is inactive, so it already wakes as a
    // realtime probe. The update that waking causes is run and its calls are forgotten, leaving
    // the caller to count later captures alone.
    ReflectionProbe* MakeRealtime(const char* name, int slicing)
    {
        ReflectionProbe* probe = MakeProbe(name, Vector3f(0, 0, 0), Vector3f(10, 10, 10), 1, false);
        probe->SetMode(ReflectionProbe::kModeRealtime);
        probe->SetRefreshMode(ReflectionProbe::kRefreshEveryFrame);
        probe->SetTimeSlicingMode(slicing);
        probe->GetGameObject().Activate();
        // The full update every probe gets when it wakes.
        Manager().ProcessUpdates();
        gCalls.clear();
        return probe;
    }
    // Deactivated first, as the engine destroys them: they leave the
    // manager.
    void DeleteProbes()
    {
        // Iterates over a copy, because each Deactivate takes the probe out of the very list being
        // walked.
        for (ReflectionProbe* p :
             std::vector<ReflectionProbe*>(Manager().GetActiveProbes().begin(), Manager().GetActiveProbes().end()))
            p->GetGameObject().Deactivate(kNormalDeactivate);
        objects.DeleteAll();
    }
    // Hands the object to TearDown for deletion, so a test that ends early at an ASSERT does not
    // leak it.
    template <class T> T* Own()
    {
        T* o = CreateObject<T>();
        owned.push_back(o);
        return o;
    }
    // One frame of the camera manager's probe step.
    void Frame()
    {
        // Time moves first, so the work below belongs to a new frame number. Scheduling precedes
        // processing, which lets an unsliced probe be queued and finished within the same frame.
        time->Frame(0.02);
        ReflectionProbeManager& m = *GetReflectionProbeManager();
        m.ScheduleEveryFrameProbes();
        m.UpdateSampleData();
        m.ProcessUpdates();
    }
    // Counts calls, not faces: an update that captures six faces at once counts 1, one that takes
    // them singly counts 6.
    int Captures() const
    {
        int n = 0;
        for (const CaptureCall& c : gCalls)
            n += c.what == "faces" ? 1 : 0;
        return n;
    }

    ReflectionProbeManager& Manager() { return *GetReflectionProbeManager(); }

    std::unique_ptr<SettableTimeManager> time;
    ReflectionProbeCaptureOps savedOps;
    std::vector<Object*> owned;
    // True just when SetUp had to create the manager, and then TearDown destroys it.
    bool ownsManager = false;
};

TEST_F(ReflectionProbeTest, ConsistencyClampsLoadedValues)
{
    ReflectionProbe* probe = MakeProbe("p", Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    // Resolution 1 rises to 2 and the near plane 0.005 to 0.01. The far plane is then held just
    // beyond the corrected near plane, 0.01 + 0.00001, so the depth range cannot be empty.
    probe->SetResolution(1);
    probe->SetNearClip(0.005f);
    probe->SetFarClip(0.005f);
    probe->SetImportance(3);
    probe->SetIntensity(-1.0f);
    probe->CheckConsistency();
    EXPECT_EQ(2, probe->GetResolution());
    EXPECT_FLOAT_EQ(0.01f, probe->GetNearClip());
    EXPECT_FLOAT_EQ(0.01f + 0.00001f, probe->GetFarClip());
    EXPECT_FLOAT_EQ(0.0f, probe->GetIntensity());

    // Importance is different: the setter itself clamps and logs. The capture opens after
    // CheckConsistency, so the single message belongs to this call.
    LogCapture log;
    probe->SetImportance(-4);
    EXPECT_EQ(0, probe->GetImportance());
    EXPECT_EQ(
        1, log.CountMessages("Reflection Probe importance should be positive. The new value will be 0.", kLogTypeLog));
}

// A stored number that is not finite would pass the clamps into every
// renderer's blend: it takes Reset's value with a line naming the field.
TEST_F(ReflectionProbeTest, StoredNumbersThatAreNotFiniteTakeResetValuesWithALine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ReflectionProbe* probe = MakeProbe("p", Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    // One bad component replaces the whole vector: (nan, 4, 4) becomes (10, 10, 10) and not (10,
    // 4, 4). The same holds for the offset, whose valid 1 is lost too.
    probe->SetBoxSize(Vector3f(nan, 4, 4));
    probe->SetBoxOffset(Vector3f(1, -inf, 0));
    probe->SetBackgroundColor(ColorRGBA(0, 0, nan, 1));
    probe->SetFarClip(inf);
    probe->SetShadowDistance(inf);
    probe->SetIntensity(nan);
    // Negative infinity counts as not finite before it counts as negative, so the result is
    // Reset's 1 and not a clamp to 0.
    probe->SetBlendDistance(-inf);
    LogCapture log;
    probe->CheckConsistency();
    // The expected texts are matched as parts of messages; the colour line stops at the semicolon
    // and leaves its replacement to the check of the red value below.
    for (const char* line :
         {"m_BoxSize (nan, 4, 4) is not finite; (10, 10, 10) is used",
          "m_BoxOffset (1, -inf, 0) is not finite; (0, 0, 0) is used",
          "m_BackGroundColor (0, 0, nan, 1) is not finite;", "m_FarClip inf is not finite; 1000 is used",
          "m_ShadowDistance inf is not finite; 100 is used", "m_IntensityMultiplier nan is not finite; 1 is used",
          "m_BlendDistance -inf is not finite; 1 is used"})
        EXPECT_EQ(1, log.CountMessages(std::string("ReflectionProbe 'p': ") + line, kLogTypeError)) << line;
    EXPECT_EQ(Vector3f(10, 10, 10), probe->GetBoxSize());
    EXPECT_EQ(Vector3f(0, 0, 0), probe->GetBoxOffset());
    EXPECT_FLOAT_EQ(49.0f / 255.0f, probe->GetBackgroundColor().r);
    EXPECT_FLOAT_EQ(1000.0f, probe->GetFarClip());
    EXPECT_FLOAT_EQ(100.0f, probe->GetShadowDistance());
    EXPECT_FLOAT_EQ(1.0f, probe->GetIntensity());
    EXPECT_FLOAT_EQ(1.0f, probe->GetBlendDistance());
}

// An instantiated probe keeps its settings and still shows the textures the
// original does: they are assets outside the copied objects.
TEST_F(ReflectionProbeTest, AClonedProbeKeepsItsSettingsAndTextures)
{
    Cubemap* baked = Own<Cubemap>();
    Cubemap* custom = Own<Cubemap>();
    ReflectionProbe* probe = MakeProbe("p", Vector3f(1, 2, 3), Vector3f(4, 5, 6), 3);
    probe->SetBakedTexture(baked->GetInstanceID());
    probe->SetCustomBakedTexture(custom->GetInstanceID());
    probe->SetMode(ReflectionProbe::kModeCustom);
    probe->SetIntensity(0.5f);
    // Clones the whole game object, since a component cannot exist apart from one. The new probe
    // is then fetched from the copy.
    auto* copy = static_cast<GameObject*>(CloneObject(probe->GetGameObject()));
    ASSERT_NE(nullptr, copy);
    ReflectionProbe* cloned = copy->QueryComponent<ReflectionProbe>();
    ASSERT_NE(nullptr, cloned);
    EXPECT_NE(probe, cloned);
    EXPECT_EQ(ReflectionProbe::kModeCustom, cloned->GetMode());
    EXPECT_EQ(3, cloned->GetImportance());
    EXPECT_EQ(0.5f, cloned->GetIntensity());
    EXPECT_EQ(Vector3f(4, 5, 6), cloned->GetBoxSize());
    // The IDs must equal the original's. Cloning redirects references between copied objects, and
    // the cubemaps are not among those.
    EXPECT_EQ(custom->GetInstanceID(), cloned->GetCustomBakedTextureID());
    EXPECT_EQ(custom->GetInstanceID(), cloned->GetTexture());
    // The baked texture was hidden by custom mode; switching the clone shows that its reference
    // came along as well.
    cloned->SetMode(ReflectionProbe::kModeBaked);
    EXPECT_EQ(baked->GetInstanceID(), cloned->GetTexture());
    // The copy was not made through the fixture's object list, so the test has to destroy it.
    DestroyGameObjectHierarchy(*copy);
}

TEST_F(ReflectionProbeTest, TextureFollowsModeAndRealtimeResult)
{
    Cubemap* baked = Own<Cubemap>();
    Cubemap* custom = Own<Cubemap>();
    ReflectionProbe* probe = MakeProbe("p", Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    probe->SetBakedTexture(baked->GetInstanceID());
    probe->SetCustomBakedTexture(custom->GetInstanceID());
    // No mode has been set yet, so this is the mode Reset gives, and it shows the baked texture.
    EXPECT_EQ(baked->GetInstanceID(), probe->GetTexture());
    probe->SetMode(ReflectionProbe::kModeCustom);
    EXPECT_EQ(custom->GetInstanceID(), probe->GetTexture());

    // A realtime probe shows its baked texture until its first update ends.
    probe->SetMode(ReflectionProbe::kModeRealtime);
    probe->SetRefreshMode(ReflectionProbe::kRefreshViaScripting);
    // The returned ID names this update and is what IsFinishedRendering is asked about later.
    const int id = probe->ScheduleRender(ReflectionProbe::kSliceAllFacesAtOnce, 0, false);
    EXPECT_EQ(baked->GetInstanceID(), probe->GetTexture());
    EXPECT_FALSE(probe->IsFinishedRendering(id));
    // Capturing all faces at once takes three steps at one per frame, so three frames finish the
    // update.
    for (int i = 0; i < 3; ++i)
        Frame();
    ASSERT_NE(nullptr, probe->GetRealtimeTexture());
    EXPECT_EQ(probe->GetRealtimeTexture()->GetInstanceID(), probe->GetTexture());
    EXPECT_TRUE(probe->IsFinishedRendering(id));
    // An ID that was not handed out yet must read as unfinished; a caller waiting on it would
    // otherwise go ahead too early.
    EXPECT_FALSE(probe->IsFinishedRendering(id + 10));

    LogCapture log;
    // The setter takes any number here. The unknown mode shows when the texture is asked for,
    // which yields ID 0 and one error.
    probe->SetMode(7);
    EXPECT_EQ(0, probe->GetTexture());
    EXPECT_EQ(1, log.CountMessages("Unknown probe mode: 7", kLogTypeError));
}

// Covers repeated requests: while an update is pending, ScheduleRender returns the pending ID and
// adds no steps.
TEST_F(ReflectionProbeTest, RenderProbeTwiceKeepsOneUpdate)
{
    ReflectionProbe* probe = MakeProbe("p", Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    probe->SetMode(ReflectionProbe::kModeRealtime);
    probe->SetRefreshMode(ReflectionProbe::kRefreshViaScripting);
    const int first = probe->ScheduleRender(ReflectionProbe::kSliceAllFacesAtOnce, 0, false);
    const size_t queued = Manager().GetStepQueue().size();
    // Moves to another frame without processing, so the equal ID below comes from the pending
    // update and not from both requests falling in one frame.
    time->Frame(0.02);
    EXPECT_EQ(first, probe->ScheduleRender(ReflectionProbe::kSliceAllFacesAtOnce, 0, false));
    EXPECT_EQ(queued, Manager().GetStepQueue().size());

    // A probe that is not active is refused with a warning.
    ReflectionProbe* idle = MakeProbe("idle", Vector3f(0, 0, 0), Vector3f(1, 1, 1), 1, false);
    LogCapture log;
    // The result -1 is no render ID; callers have to check for it before they wait on an update.
    EXPECT_EQ(-1, idle->ScheduleRender(ReflectionProbe::kSliceNone, 0, false));
    EXPECT_EQ(1, log.CountMessages("Attempting to update a disabled Reflection Probe. Action will be ignored.",
                                   kLogTypeWarning));
}

// Removal fills the gap with the last entry instead of shifting the rest: [a, b, c] without a
// becomes [c, b]. Positions are therefore not stable, and an index kept across a removal may name
// another probe.
TEST_F(ReflectionProbeTest, UnregisterMovesTheLastProbeIntoTheHole)
{
    ReflectionProbe* a = MakeProbe("a", Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    ReflectionProbe* b = MakeProbe("b", Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    ReflectionProbe* c = MakeProbe("c", Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    a->GetGameObject().Deactivate(kNormalDeactivate);
    ASSERT_EQ(2u, Manager().GetActiveProbes().size());
    EXPECT_EQ(c, Manager().GetActiveProbes()[0]);
    EXPECT_EQ(b, Manager().GetActiveProbes()[1]);
    // A probe outside the manager has no row, which -1 marks.
    EXPECT_EQ(-1, a->GetDataIndex());
}

TEST_F(ReflectionProbeTest, PublishedRowsCoverCubeProbesOnWorldAxes)
{
    // No default reflection: the black cube with infinite boxes.
    Manager().SetDefaultReflection(0, 1.0f);
    const ReflectionProbeBlendInfo& fallback = Manager().GetDefaultBlendInfo();
    EXPECT_EQ(SInt32(GetBlackCubeTextureID().m_ID), fallback.probes[0].textureID);
    // An infinite box holds every renderer, so the fallback needs no special case when boxes are
    // tested.
    EXPECT_TRUE(std::isinf(fallback.probes[1].boxHalfSize.x));

    // The negative height is on purpose: half extents are published as positive numbers, so (4,
    // -6, 8) gives (2, 3, 4).
    ReflectionProbe* cube = MakeProbe("cube", Vector3f(2, 0, 0), Vector3f(4, -6, 8));
    cube->SetBoxOffset(Vector3f(1, 0, 0));
    // Rotation moves neither the box centre nor its axes.
    cube->GetGameObject().GetTransform()->SetRotation(Quaternionf(0, 0.7071068f, 0, 0.7071068f));
    // A card probe is active like the cube but gets no row in the culling array, hence the size of
    // 1 below.
    ReflectionProbe* card = MakeProbe("card", Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    card->SetType(ReflectionProbe::kTypeCard);
    Manager().UpdateSampleData();
    ASSERT_EQ(1u, Manager().GetCullingArray().size());
    // Position (2, 0, 0) plus offset (1, 0, 0) gives (3, 0, 0). If the quarter turn applied to the
    // offset, the centre would leave the x axis.
    EXPECT_EQ(Vector3f(3, 0, 0), Manager().GetCullingArray()[0].center);
    EXPECT_EQ(Vector3f(2, 3, 4), Manager().GetCullingArray()[0].halfExtents);
    EXPECT_EQ(0, cube->GetDataIndex());
    // The card reads 0 too although the single row belongs to the cube, so a data index alone does
    // not say which kind of probe it refers to.
    EXPECT_EQ(0, card->GetDataIndex());

    // A new baked texture reaches the row at once.
    Cubemap* baked = Own<Cubemap>();
    cube->SetBakedTexture(baked->GetInstanceID());
    // No UpdateSampleData call stands between setter and check; the setter writes to the published
    // row itself.
    EXPECT_EQ(baked->GetInstanceID(), Manager().GetSampleArray()[0].textureInstanceID);
}

struct BlendCase
{
    const char* name;
    // These arrays hold up to two probes; entries from probeCount on are left at their defaults
    // and are not used.
    Vector3f centers[2];
    Vector3f sizes[2];
    int importances[2];
    // Which blend the renderer asks for: 1 blends probes, 2 blends probes and the default
    // reflection, 3 takes one probe.
    int usage;
    int probeCount;
    // Weight of the first probe. With two probes the second is expected to get the rest, 1 minus
    // this value.
    float firstWeight;
    int firstProbe;
};

TEST_F(ReflectionProbeTest, BlendWeightsPerRenderer)
{
    // The renderer is the unit cube at the origin.
    const AABB renderer(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    // In the nested cases the small box spans x from 0 to 1 and the renderer -0.5 to 0.5, so half
    // is covered and both weights are 0.5; importance just decides which probe comes first. A box
    // that merely touches at x = 0.5 keeps the tiny weight 0.00001 and stays in the result. A lone
    // probe covering half has weight 0.5 when the default shares the blend, and 1 when it does
    // not.
    const BlendCase cases[] = {
        // A large box holding the renderer and a small one holding its half.
        {"nested equal importance",
         {Vector3f(0, 0, 0), Vector3f(0.5f, 0, 0)},
         {Vector3f(10, 10, 10), Vector3f(1, 1, 1)},
         {1, 1},
         1,
         2,
         0.5f,
         0},
        {"higher importance first",
         {Vector3f(0, 0, 0), Vector3f(0.5f, 0, 0)},
         {Vector3f(10, 10, 10), Vector3f(1, 1, 1)},
         {1, 2},
         1,
         2,
         0.5f,
         1},
        {"touching", {Vector3f(1, 0, 0)}, {Vector3f(1, 1, 1)}, {1}, 2, 1, 0.00001f, 0},
        {"half inside, blend with default", {Vector3f(0.5f, 0, 0)}, {Vector3f(1, 1, 1)}, {1}, 2, 1, 0.5f, 0},
        {"half inside, blend probes", {Vector3f(0.5f, 0, 0)}, {Vector3f(1, 1, 1)}, {1}, 1, 1, 1.0f, 0},
        {"simple", {Vector3f(0.5f, 0, 0)}, {Vector3f(1, 1, 1)}, {1}, 3, 1, 1.0f, 0},
    };
    for (const BlendCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReflectionProbe* probes[2] = {};
        for (int i = 0; i < c.probeCount; ++i)
            probes[i] = MakeProbe("p", c.centers[i], c.sizes[i], c.importances[i]);
        // ComputeBlendInfo reads the published rows, not the components, so new probes are
        // invisible to it until this call.
        Manager().UpdateSampleData();
        ReflectionProbeBlendInfo info;
        // The two -1 arguments say that no anchor probe was found, so the rows are searched by
        // box.
        ReflectionProbeManager::ComputeBlendInfo(Manager().GetArrays(), renderer, -1, -1, c.usage, info);
        EXPECT_NEAR(c.firstWeight, info.weight, 1e-6f);
        // The blend info holds no pointer to a probe, so the box centre has to identify it; the
        // centres differ within each case.
        EXPECT_EQ(probes[c.firstProbe]->GetWorldCenter(), info.probes[0].boxCenter);

        // The list of closest probes is a second way to the same answer, and its order and weights
        // must agree with the blend info.
        dynamic_array<ReflectionProbeManager::ClosestProbe> closest(kMemTempAlloc);
        Manager().GetClosestProbes(renderer, nullptr, c.usage, closest);
        ASSERT_EQ(size_t(c.probeCount), closest.size());
        EXPECT_EQ(probes[c.firstProbe], closest[0].probe);
        EXPECT_NEAR(c.firstWeight, closest[0].weight, 1e-6f);
        if (c.probeCount == 2)
        {
            EXPECT_NEAR(1.0f - c.firstWeight, closest[1].weight, 1e-6f);
        }
        // Probes of this case would overlap the renderer of the next one and change its weights.
        DeleteProbes();
    }
}

TEST_F(ReflectionProbeTest, AnchorProbeAloneAndBoxProjectionGrowsTheBox)
{
    const AABB renderer(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    // Holds the renderer and has the higher importance, 5 against 1. The anchor must win all the
    // same, although its box lies 50 units away.
    MakeProbe("big", Vector3f(0, 0, 0), Vector3f(10, 10, 10), 5);
    ReflectionProbe* anchor = MakeProbe("anchor", Vector3f(50, 0, 0), Vector3f(1, 1, 1));
    anchor->SetBoxProjection(true);
    Manager().UpdateSampleData();
    AABB lookup;
    SInt16 row, importance;
    // Fills lookup, row and importance along with the returned probe. The three belong together
    // and are handed on to ComputeBlendInfo below.
    EXPECT_EQ(anchor, ReflectionProbeManager::FindAnchorProbe(anchor->GetGameObject().GetTransform(), renderer, lookup,
                                                              row, importance));
    EXPECT_EQ(anchor->GetDataIndex(), row);
    ReflectionProbeBlendInfo info;
    ReflectionProbeManager::ComputeBlendInfo(Manager().GetArrays(), lookup, row, importance, 1, info);
    // An anchor probe is used alone, so no weight is left for the big one.
    EXPECT_FLOAT_EQ(1.0f, info.weight);
    EXPECT_EQ(Vector4f(50, 0, 0, 1), info.probes[0].position);
    // The projected box holds both the probe box and the renderer.
    EXPECT_FLOAT_EQ(-0.5f, (info.probes[0].boxCenter - info.probes[0].boxHalfSize).x);
    // The probe box spans 49.5 to 50.5 and the renderer -0.5 to 0.5. The box around both runs from
    // -0.5 to 50.5, which is centre 25 and half size 25.5.
    EXPECT_FLOAT_EQ(50.5f, (info.probes[0].boxCenter + info.probes[0].boxHalfSize).x);

    // No probes at all: the default blend.
    DeleteProbes();
    // Publishes the now empty list; without it the rows of the deleted probes would still be
    // searched.
    Manager().UpdateSampleData();
    ReflectionProbeManager::ComputeBlendInfo(Manager().GetArrays(), renderer, -1, -1, 1, info);
    EXPECT_TRUE(std::isinf(info.probes[0].boxHalfSize.x));
}

TEST_F(ReflectionProbeTest, TimeSlicingModesSetTheCaptureRate)
{
    struct
    {
        int slicing;
        // One step runs per frame: an unsliced update is done in 1, all faces at once takes 3, and
        // single faces take 8, six captures followed by two steps of convolution and finish.
        int framesPerUpdate;
    } const modes[] = {{ReflectionProbe::kSliceNone, 1},
                       {ReflectionProbe::kSliceAllFacesAtOnce, 3},
                       {ReflectionProbe::kSliceIndividualFaces, 8}};
    for (const auto& mode : modes)
    {
        SCOPED_TRACE(mode.slicing);
        ReflectionProbe* probe = MakeRealtime("p", mode.slicing);
        gCalls.clear();
        std::vector<int> finishes;
        // Read after the update from waking has ended, so that one is not mistaken for the first
        // finish in the loop.
        int last = probe->GetLastFinishedFrame();
        // 24 divides evenly by 1, 3 and 8, so each mode completes a whole number of updates: 24, 8
        // and 3.
        for (int frame = 0; frame < 24; ++frame)
        {
            Frame();
            if (probe->GetLastFinishedFrame() != last)
                finishes.push_back(frame);
            last = probe->GetLastFinishedFrame();
        }
        ASSERT_EQ(size_t(24 / mode.framesPerUpdate), finishes.size());
        // The count alone would accept uneven spacing; the gaps show that an update starts right
        // after the one before it ends.
        for (size_t i = 1; i < finishes.size(); ++i)
            EXPECT_EQ(mode.framesPerUpdate, finishes[i] - finishes[i - 1]);
        // Single faces make 3 updates of 6 captures, 18 in all. The other modes capture once per
        // update, giving 8 and 24.
        EXPECT_EQ((24 / mode.framesPerUpdate) * (mode.slicing == ReflectionProbe::kSliceIndividualFaces ? 6 : 1),
                  Captures());
        DeleteProbes();
    }
}

TEST_F(ReflectionProbeTest, SlicedStepsQueueInOrderAndShareTheQueue)
{
    ReflectionProbe* a = MakeRealtime("a", ReflectionProbe::kSliceIndividualFaces);
    ReflectionProbe* b = MakeRealtime("b", ReflectionProbe::kSliceIndividualFaces);
    // Called directly and not through Frame, so the steps are queued but none has run when the
    // queue is inspected.
    Manager().ScheduleEveryFrameProbes();
    // A reference to the live queue, which ProcessUpdates shortens later; its contents are
    // compared before that.
    const std::deque<ReflectionProbeUpdateStep>& queue = Manager().GetStepQueue();
    ASSERT_EQ(16u, queue.size());
    // Kind 0 captures a face, 1 convolves and 2 finishes. The masks run through the six single
    // bits from 1 to 32, and the last two steps take all faces, 63.
    const int kinds[8] = {0, 0, 0, 0, 0, 0, 1, 2};
    const int masks[8] = {1, 2, 4, 8, 16, 32, 63, 63};
    for (int i = 0; i < 16; ++i)
    {
        // The first eight steps belong to a and the next eight to b: updates are queued whole and
        // not interleaved.
        EXPECT_EQ(i < 8 ? a : b, queue[size_t(i)].probe);
        EXPECT_EQ(kinds[i % 8], queue[size_t(i)].kind);
        EXPECT_EQ(masks[i % 8], queue[size_t(i)].faceMask);
    }
    int aFinished = -1, bFinished = -1;
    const int aBefore = a->GetLastFinishedFrame(), bBefore = b->GetLastFinishedFrame();
    for (int frame = 0; frame < 16; ++frame)
    {
        // Finishing is recognised by a changed frame number, so time has to advance with every
        // call.
        time->Frame(0.02);
        Manager().ProcessUpdates();
        if (aFinished < 0 && a->GetLastFinishedFrame() != aBefore)
            aFinished = frame;
        if (bFinished < 0 && b->GetLastFinishedFrame() != bBefore)
            bFinished = frame;
    }
    // At one step per frame a's eighth step runs in frame 7 and b's in frame 15, counted from 0.
    // No further updates are scheduled in this loop, so nothing gets in between.
    EXPECT_EQ(7, aFinished);
    EXPECT_EQ(15, bFinished);
    // Both used one pool entry in turn.
    EXPECT_EQ(1u, Manager().GetTargetPool().size());
}

TEST_F(ReflectionProbeTest, UpdatesWaitForTheQualitySwitchAndRefuseRecursion)
{
    QualitySettings* quality = CreateObject<QualitySettings>();
    quality->Reset();
    owned.push_back(quality);
    SetManagerPtrInContext(kQualitySettings, quality);
    // Switched off before the probe wakes, so even the update from waking has to wait in the
    // immediate list.
    quality->SetRealtimeReflectionProbes(false);
    ReflectionProbe* probe = MakeRealtime("p", ReflectionProbe::kSliceNone);
    Frame();
    EXPECT_EQ(0, Captures());
    // Waking and the every-frame schedule both asked for an update, yet one entry waits: a full
    // request that is already pending is not added twice.
    EXPECT_EQ(1u, Manager().GetImmediateList().size());
    quality->SetRealtimeReflectionProbes(true);
    Frame();
    EXPECT_EQ(1, Captures());

    // A capture that schedules another is refused.
    static ReflectionProbe* sOther;
    // Static because the lambda below captures nothing, which is what lets it be stored as a plain
    // capture function.
    sOther = MakeProbe("other", Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    GetReflectionProbeCaptureOps().renderToCubemap = [](Camera&, Texture*, int)
    {
        // Runs in the middle of the capture of p. Accepting the request would change the schedule
        // while it is being processed, so the manager refuses and warns.
        GetReflectionProbeManager()->Schedule(ReflectionProbeUpdateStep::kFullUpdate, sOther, 63);
        return true;
    };
    LogCapture log;
    Frame();
    EXPECT_EQ(1, log.CountMessages("Reflection Probe 'other' cannot schedule a refresh at this point. Recursive "
                                   "rendering has been detected.",
                                   kLogTypeWarning));
    (void)probe;
    // Probes go while the quality settings are still registered. The context pointer is cleared
    // next, because TearDown deletes the settings object that it refers to.
    DeleteProbes();
    SetManagerPtrInContext(kQualitySettings, nullptr);
}

TEST_F(ReflectionProbeTest, ProbeTextureSizeIsClampedWithWarnings)
{
    ReflectionProbe* probe = MakeProbe("Sized", Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // Above the maximum, so the texture is made at 2048 and the warning names the probe.
    probe->SetResolution(4000);
    LogCapture log;
    RenderTexture* big = Manager().CreateProbeTexture(*probe, false);
    // CreateProbeTexture leaves the texture to its caller, so it joins the objects TearDown
    // deletes.
    owned.push_back(big);
    EXPECT_EQ(2048, big->GetWidth());
    EXPECT_EQ(1, log.CountMessages("The maximum cubemap resolution is 2048. The reflection probe 'Sized' will use "
                                   "this resolution instead when baking the cubemap.",
                                   kLogTypeWarning));

    RenderTexture* target = Own<RenderTexture>();
    target->SetWidth(8);
    target->SetHeight(8);
    probe->SetMode(ReflectionProbe::kModeRealtime);
    probe->SetRefreshMode(ReflectionProbe::kRefreshViaScripting);
    // Once an update into a target is scheduled, the target's width counts instead of the probe's
    // resolution: still 4000 on the probe, but 8 here, which is raised to 16.
    probe->ScheduleRender(ReflectionProbe::kSliceAllFacesAtOnce, target->GetInstanceID(), true);
    RenderTexture* small = Manager().CreateProbeTexture(*probe, false);
    owned.push_back(small);
    EXPECT_EQ(16, small->GetWidth());
    EXPECT_EQ(1, log.CountMessages("The minimum cubemap resolution is 16. The reflection probe 'Sized' will use "
                                   "this resolution instead when baking the cubemap.",
                                   kLogTypeWarning));
}
} // namespace reflection_probe_tests

namespace reflection_probe_tests
{
TEST_F(ReflectionProbeTest, FlattenedNodesCarryTheirAnchorProbeAndBlend)
{
    ReflectionProbe* around = MakeProbe("around", Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    ReflectionProbe* anchor = MakeProbe("anchor", Vector3f(30, 0, 0), Vector3f(2, 2, 2), 3);
    Manager().UpdateSampleData();

    scene_test::SceneTestRenderer renderer;
    // The unit cube at the origin lies fully inside the first probe's box, -2 to 2, and far from
    // the anchor at x = 30.
    renderer.m_WorldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    // The usage takes two bits of the flags. Both are cleared before 1, blending probes, is set,
    // since a plain OR could leave the other bit on.
    renderer.m_RendererFlags = (renderer.m_RendererFlags & ~(3u << RenderNode::kReflectionProbeUsageShift)) |
                               (1u << RenderNode::kReflectionProbeUsageShift);
    RenderNode node;
    node.rendererFlags = renderer.m_RendererFlags;
    renderer.FlattenLightingData(node);
    // Without an anchor the node stores -1, and the search by box is left to
    // GetNodeReflectionProbeBlend.
    EXPECT_EQ(-1, node.reflectionProbeIndices[0]);
    ReflectionProbeBlendInfo blend;
    GetNodeReflectionProbeBlend(Manager().GetArrays(), node, Manager().GetDefaultBlendInfo(), blend);
    // Inside one box only: that probe, weight 1.
    EXPECT_EQ(around->GetWorldCenter(), blend.probes[0].boxCenter);
    EXPECT_FLOAT_EQ(1.0f, blend.weight);

    // The anchor probe's own transform is the renderer's anchor. The same node is flattened again,
    // so its earlier -1 must be overwritten.
    renderer.m_ProbeAnchor = PPtr<Transform>(anchor->GetGameObject().GetTransform());
    renderer.FlattenLightingData(node);
    EXPECT_EQ(anchor->GetDataIndex(), node.reflectionProbeIndices[0]);
    // The second slot carries the anchor probe's importance, 3, next to its row in the first.
    EXPECT_EQ(3, node.reflectionProbeIndices[1]);
    GetNodeReflectionProbeBlend(Manager().GetArrays(), node, Manager().GetDefaultBlendInfo(), blend);
    EXPECT_EQ(anchor->GetWorldCenter(), blend.probes[0].boxCenter);

    // Usage off: the default blend whatever the probes.
    node.rendererFlags &= ~(3u << RenderNode::kReflectionProbeUsageShift);
    // The node still holds the anchor's row, but usage 0 in its flags takes precedence and the
    // infinite default box comes back.
    GetNodeReflectionProbeBlend(Manager().GetArrays(), node, Manager().GetDefaultBlendInfo(), blend);
    EXPECT_TRUE(std::isinf(blend.probes[0].boxHalfSize.x));
}
} // namespace reflection_probe_tests

namespace reflection_probe_tests
{
// A terrain service whose one terrain is the given component.
class OneTerrain : public InertTerrainManager
{
public:
    // Compared by identity. Null until a test sets it, which is why GetTerrainBounds rejects a
    // null object first; otherwise null would match null.
    Object* terrain = nullptr;
    AABB bounds;
    bool GetTerrainBounds(Object* object, AABB& out) override
    {
        if (object == nullptr || object != terrain)
            return false;
        // Written on a match alone; for other objects the caller's box is left as it was.
        out = bounds;
        return true;
    }
};

// A renderer anchored on a terrain looks its probes up over the terrain's
// world bounds; on any other object the anchor only moves its own box.
TEST_F(ReflectionProbeTest, AnAnchorOnATerrainLooksUpOverTheTerrainsBounds)
{
    MakeProbe("around", Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    Manager().UpdateSampleData();
    GameObject* ground = objects.Make("Ground", false);
    // Seven units from the probe's centre, so the lookup box shows plainly whether it followed the
    // anchor.
    ground->GetTransform()->SetPosition(Vector3f(7, 0, 0));
    scene_test::SceneTestRenderer renderer;
    renderer.m_WorldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    renderer.m_RendererFlags = (renderer.m_RendererFlags & ~(3u << RenderNode::kReflectionProbeUsageShift)) |
                               (1u << RenderNode::kReflectionProbeUsageShift);
    renderer.m_ProbeAnchor = PPtr<Transform>(ground->GetTransform());
    RenderNode node;
    node.rendererFlags = renderer.m_RendererFlags;

    // No terrain is known for this transform yet: the box takes the anchor's position as centre
    // and keeps the renderer's half size of 0.5.
    renderer.FlattenLightingData(node);
    EXPECT_EQ(Vector3f(7, 0, 0), node.reflectionProbeBounds.m_Center);
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0.5f), node.reflectionProbeBounds.m_Extent);

    ITerrainManager* before = GetTerrainManager();
    OneTerrain terrains;
    // The service is asked with the anchor's transform, so that is the object it has to recognise
    // as the terrain.
    terrains.terrain = ground->GetTransform();
    terrains.bounds = AABB(Vector3f(50, 2, 50), Vector3f(50, 10, 50));
    // The service is a local variable. The former one is put back straight after the single call
    // that needs it, before an expectation or the end of the scope can intervene.
    SetTerrainManager(&terrains);
    renderer.FlattenLightingData(node);
    SetTerrainManager(before);
    EXPECT_EQ(Vector3f(50, 2, 50), node.reflectionProbeBounds.m_Center);
    EXPECT_EQ(Vector3f(50, 10, 50), node.reflectionProbeBounds.m_Extent);
    // A terrain changes where probes are searched but is no probe itself, so no anchor row is
    // stored.
    EXPECT_EQ(-1, node.reflectionProbeIndices[0]);
}
} // namespace reflection_probe_tests

namespace reflection_probe_tests
{
// The managed class reaches the engine probe's own bodies.
class ReflectionProbeApiTest : public EngineWorldTest
{
};

TEST_F(ReflectionProbeApiTest, ScriptsReachTheProbeSettingsTexturesAndUpdates)
{
    ASSERT_NE(nullptr, GetReflectionProbeManager());
    ReflectionProbe* native = CreateObject<ReflectionProbe>();
    native->Reset();
    Transform* holder = Make("Probe");
    holder->SetPosition(Vector3f(1, 2, 3));
    holder->GetGameObject().AddComponentInternal(native);
    // The wrapper is the managed side of the same object: values set through it are read back from
    // the native probe below, and the reverse.
    auto* probe = static_cast<DazazEngine::ReflectionProbe*>(GetScriptingWrapper(native));
    ASSERT_NE(nullptr, probe);

    // Center is an offset from the transform, so x becomes 1 + 1 = 2. The extents are half the
    // size, which makes y 3.
    probe->set_size(DazazEngine::Vector3{4, 6, 8});
    probe->set_center(DazazEngine::Vector3{1, 0, 0});
    const DazazEngine::Bounds bounds = probe->get_bounds();
    EXPECT_FLOAT_EQ(2.0f, bounds.m_Center.x);
    EXPECT_FLOAT_EQ(3.0f, bounds.m_Extents.y);
    EXPECT_FLOAT_EQ(6.0f, probe->get_size().y);
    probe->set_hdr(false);
    EXPECT_FALSE(native->GetHDR());
    EXPECT_FALSE(probe->get_hdr());
    probe->set_boxProjection(true);
    EXPECT_TRUE(native->GetBoxProjection());
    probe->set_clearFlags(Camera::kSolidColor);
    EXPECT_EQ(UInt32(Camera::kSolidColor), native->GetClearFlags());
    probe->set_backgroundColor(DazazEngine::Color{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_FLOAT_EQ(0.75f, native->GetBackgroundColor().b);
    {
        // A blend factor that is not finite is refused before any drawing.
        LogCapture log;
        EXPECT_FALSE(DazazEngine::ReflectionProbe::BlendCubemap(nullptr, nullptr,
                                                                std::numeric_limits<float>::quiet_NaN(), nullptr));
        EXPECT_EQ(1, log.CountMessages("ReflectionProbe.BlendCubemap(blend): nan is not finite", kLogTypeWarning));
        // Missing cubemaps or target: nothing to blend, the script is told so.
        EXPECT_FALSE(DazazEngine::ReflectionProbe::BlendCubemap(nullptr, nullptr, 0.5f, nullptr));
    }
    // The same limits of 16 and 2048 that the native size check reports when it clamps.
    EXPECT_EQ(16, DazazEngine::ReflectionProbe::get_minBakedCubemapResolution());
    EXPECT_EQ(2048, DazazEngine::ReflectionProbe::get_maxBakedCubemapResolution());

    {
        LogCapture log;
        // The script setter goes through the native one, so the value is clamped to 0 with the
        // same log line and no exception.
        probe->set_importance(-3);
        EXPECT_EQ(0, probe->get_importance());
        EXPECT_EQ(1, log.CountMessages("Reflection Probe importance should be positive.", kLogTypeLog));
    }

    Cubemap* baked = CreateObject<Cubemap>();
    auto* managedBaked = static_cast<DazazEngine::Texture*>(GetScriptingWrapper(baked));
    probe->set_bakedTexture(managedBaked);
    // Pointer equality holds because an engine object has one wrapper, and asking for the texture
    // returns that one again.
    EXPECT_EQ(managedBaked, probe->get_texture());
    // A custom probe shows the texture the script gave it.
    Cubemap* custom = CreateObject<Cubemap>();
    auto* managedCustom = static_cast<DazazEngine::Texture*>(GetScriptingWrapper(custom));
    probe->set_customBakedTexture(managedCustom);
    EXPECT_EQ(managedCustom, probe->get_customBakedTexture());
    probe->set_mode(ReflectionProbe::kModeCustom);
    EXPECT_EQ(managedCustom, probe->get_texture());

    // A scripted update: a second request before it finishes returns the
    // same render id.
    probe->set_mode(ReflectionProbe::kModeRealtime);
    probe->set_refreshMode(ReflectionProbe::kRefreshViaScripting);
    const int id = probe->RenderProbe(nullptr);
    // Nothing is processed between the two calls, so the first update is still pending and its ID
    // is returned.
    EXPECT_EQ(id, probe->RenderProbe(nullptr));
    EXPECT_FALSE(probe->IsFinishedRendering(id + 1));
    // The realtime result does not exist yet; the baked texture shows again although the custom
    // one is still assigned.
    EXPECT_EQ(managedBaked, probe->get_texture());

    // Takes the probe out of the manager before its textures are deleted, so no published row
    // keeps referring to them.
    holder->GetGameObject().Deactivate(kNormalDeactivate);
    Object::Delete(baked);
    Object::Delete(custom);
    // A managed probe created without a native one behind it: access must end in a managed
    // exception and not in a null pointer.
    auto* detached = ro2ded::New<DazazEngine::ReflectionProbe>();
    EXPECT_THROW(detached->get_resolution(), ro2ded::ManagedException);
}

// The default reflection the scene's render settings give reaches scripts
// through the probe class, with its decode values at the settings'
// intensity; a probe's own decode values use the probe's intensity.
TEST_F(ReflectionProbeApiTest, ScriptsReadTheDefaultReflectionOfTheRenderSettings)
{
    RenderSettings* settings = CreateObject<RenderSettings>();
    settings->Reset();
    SetManagerPtrInContext(kRenderSettings, settings);
    Cubemap* custom = CreateObject<Cubemap>();
    // Mode 1 takes the reflection from m_CustomReflection. The fields are written directly, so
    // nothing changes for scripts until ApplyRenderSettings publishes them.
    settings->m_DefaultReflectionMode = 1;
    settings->m_CustomReflection.instanceID = custom->GetInstanceID();
    settings->m_ReflectionIntensity = 0.5f;
    settings->ApplyRenderSettings();

    EXPECT_EQ(GetScriptingWrapper(custom), DazazEngine::ReflectionProbe::get_defaultTexture());
    // Computed with the settings' intensity of 0.5, so the comparison fails if another intensity
    // is used on the way to the script.
    const Vector4f expected = ReflectionProbe::ComputeDecodeValues(custom, 0.5f);
    const DazazEngine::Vector4 decode = DazazEngine::ReflectionProbe::get_defaultTextureHDRDecodeValues();
    EXPECT_FLOAT_EQ(expected.x, decode.x);
    EXPECT_FLOAT_EQ(expected.y, decode.y);
    EXPECT_FLOAT_EQ(expected.w, decode.w);

    ReflectionProbe* native = CreateObject<ReflectionProbe>();
    native->Reset();
    Make("Probe")->GetGameObject().AddComponentInternal(native);
    auto* probe = static_cast<DazazEngine::ReflectionProbe*>(GetScriptingWrapper(native));
    probe->set_bakedTexture(static_cast<DazazEngine::Texture*>(GetScriptingWrapper(custom)));
    // The same texture at intensity 2 instead of 0.5. The difference asserted below shows that the
    // intensity really enters the decode values.
    probe->set_intensity(2.0f);
    const Vector4f own = ReflectionProbe::ComputeDecodeValues(custom, 2.0f);
    EXPECT_FLOAT_EQ(own.x, probe->get_textureHDRDecodeValues().x);
    EXPECT_NE(expected.x, own.x);

    // Without a texture of its own the default is the black cube.
    settings->m_CustomReflection.instanceID = kInstanceIDNone;
    settings->ApplyRenderSettings();
    EXPECT_NE(GetScriptingWrapper(custom), DazazEngine::ReflectionProbe::get_defaultTexture());
    // The probe still uses the cubemap, so it leaves the manager before the texture is deleted.
    native->GetGameObjectPtr()->Deactivate(kNormalDeactivate);
    Object::Delete(custom);
    // Cleared before the delete, so the context does not keep a pointer to the deleted settings.
    SetManagerPtrInContext(kRenderSettings, nullptr);
    Object::Delete(settings);
}

// Numbers from scripts that are not finite would reach the probe's render
// and its blending: each is refused with a line and the old value kept.
// The enumeration setters are declared under their enumerations' names.
TEST_F(ReflectionProbeApiTest, EnumerationSettersAreDeclaredByTheirEnumerations)
{
    // Full names with the parameter type included. A setter declared with a plain integer would
    // have another name and not be found.
    const char* const names[] = {
        "DazazEngine.ReflectionProbe::set_clearFlags(DazazEngine.Rendering.ReflectionProbeClearFlags)",
        "DazazEngine.ReflectionProbe::set_mode(DazazEngine.Rendering.ReflectionProbeMode)",
        "DazazEngine.ReflectionProbe::set_refreshMode(DazazEngine.Rendering.ReflectionProbeRefreshMode)",
        "DazazEngine.ReflectionProbe::set_timeSlicingMode(DazazEngine.Rendering.ReflectionProbeTimeSlicingMode)",
    };
    for (const char* name : names)
    {
        bool declared = false;
        // Declarations form a linked list that ends in null; each name is searched from its start,
        // so their order does not matter.
        for (const ro2ded::InternalCallDeclaration* d = ro2ded::FirstInternalCallDeclaration(); d != nullptr;
             d = d->next)
            declared = declared || std::string(d->fullName) == name;
        EXPECT_TRUE(declared) << name;
    }
}

TEST_F(ReflectionProbeApiTest, SettingsThatAreNotFiniteAreRefused)
{
    ReflectionProbe* native = CreateObject<ReflectionProbe>();
    native->Reset();
    Transform* holder = Make("Probe");
    holder->GetGameObject().AddComponentInternal(native);
    auto* probe = static_cast<DazazEngine::ReflectionProbe*>(GetScriptingWrapper(native));
    ASSERT_NE(nullptr, probe);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Pairs a setter with a getter for the same value. The lambdas refer to locals of the test,
    // which outlive the loop that calls them.
    const struct
    {
        std::function<void()> set;
        std::function<float()> get;
        const char* member;
    } cases[] = {
        {[&] { probe->set_nearClipPlane(nan); }, [&] { return probe->get_nearClipPlane(); }, "nearClipPlane"},
        {[&] { probe->set_farClipPlane(inf); }, [&] { return probe->get_farClipPlane(); }, "farClipPlane"},
        {[&] { probe->set_shadowDistance(-inf); }, [&] { return probe->get_shadowDistance(); }, "shadowDistance"},
        {[&] { probe->set_intensity(nan); }, [&] { return probe->get_intensity(); }, "intensity"},
        {[&] { probe->set_blendDistance(inf); }, [&] { return probe->get_blendDistance(); }, "blendDistance"},
        {[&] {
             // One bad component is enough for the whole vector to be refused; the getter returns
             // that very component, where a stored NaN would show.
             probe->set_size(DazazEngine::Vector3{1, nan, 1});
         },
         [&] { return probe->get_size().y; }, "size"},
        {[&] {
             probe->set_center(DazazEngine::Vector3{inf, 0, 0});
         },
         [&] { return probe->get_center().x; }, "center"},
        {[&] {
             probe->set_backgroundColor(DazazEngine::Color{0, 0, nan, 1});
         },
         [&] { return probe->get_backgroundColor().b; }, "backgroundColor"},
    };
    for (const auto& c : cases)
    {
        const float before = c.get();
        // A new capture for each case, so a count of 1 cannot include a warning from an earlier
        // setter.
        LogCapture log;
        c.set();
        EXPECT_EQ(1, log.CountMessages(std::string("ReflectionProbe.") + c.member + ": ", kLogTypeWarning)) << c.member;
        // Exact comparison also catches a stored NaN, which is unequal to everything, itself
        // included.
        EXPECT_EQ(before, c.get()) << c.member;
    }
    // Modes outside their three values are refused the same way.
    probe->set_mode(1);
    const struct
    {
        std::function<void()> set;
        std::function<int()> get;
        const char* line;
    } modes[] = {
        {[&] { probe->set_mode(3); }, [&] { return probe->get_mode(); }, "ReflectionProbe.mode: 3 is not in [0, 2]"},
        {[&] { probe->set_refreshMode(-1); }, [&] { return probe->get_refreshMode(); },
         "ReflectionProbe.refreshMode: -1 is not in [0, 2]"},
        {[&] { probe->set_timeSlicingMode(7); }, [&] { return probe->get_timeSlicingMode(); },
         "ReflectionProbe.timeSlicingMode: 7 is not in [0, 2]"},
    };
    for (const auto& c : modes)
    {
        const int before = c.get();
        LogCapture log;
        c.set();
        EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeWarning)) << c.line;
        EXPECT_EQ(before, c.get()) << c.line;
    }
    EXPECT_EQ(1, probe->get_mode());
    // Finite values still go through after the refusals, both for a scalar and for a vector.
    probe->set_farClipPlane(250.0f);
    EXPECT_EQ(250.0f, probe->get_farClipPlane());
    probe->set_size(DazazEngine::Vector3{2, 3, 4});
    EXPECT_EQ(3.0f, probe->get_size().y);
    // The probe leaves the manager's list before the world deletes it.
    holder->GetGameObject().Deactivate(kNormalDeactivate);
}
} // namespace reflection_probe_tests

namespace reflection_probe_tests
{
struct SwitchableGI : IEnlighten
{
    // Answers from the flag at the moment of the call, so a test can hold updates back and release
    // them by setting ready.
    bool AreOutputTexturesReady() const override { return ready; }
    bool ready = false;
};

// The first half holds a full update back until the lighting module reports its textures ready.
// The second breaks off a sliced update by deactivating its probe and checks that neither steps
// nor targets stay behind.
TEST_F(ReflectionProbeTest, AwakeRefreshWaitsForGIAndLeavingDropsTheRestOfAnUpdate)
{
    SwitchableGI gi;
    IEnlighten* const savedGI = GetEnlightenModule();
    SetEnlightenModule(&gi);
    ReflectionProbe* onAwake = MakeProbe("awake", Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    onAwake->SetMode(ReflectionProbe::kModeRealtime);
    // Runs the update from waking and drops its calls, so that the requests made next start from
    // an empty list.
    Manager().ProcessUpdates();
    gCalls.clear();
    Manager().Schedule(ReflectionProbeUpdateStep::kFullUpdate, onAwake, 63);
    // A second full request while one waits is dropped.
    Manager().Schedule(ReflectionProbeUpdateStep::kFullUpdate, onAwake, 63);
    Frame();
    EXPECT_EQ(0, Captures());
    // Still one entry after two requests and a frame: the update waits without being lost, and the
    // duplicate was not stored.
    EXPECT_EQ(1u, Manager().GetImmediateList().size());
    gi.ready = true;
    // No new request is made; the waiting one runs as soon as the module is ready and then leaves
    // the list.
    Frame();
    EXPECT_EQ(1, Captures());
    EXPECT_TRUE(Manager().GetImmediateList().empty());
    // The module is a local object, so the saved one returns before the second half, whose updates
    // would otherwise depend on the switch.
    SetEnlightenModule(savedGI);

    // A probe leaving in the middle of a sliced update takes its steps out
    // of the queue and gives its targets back.
    ReflectionProbe* sliced = MakeRealtime("sliced", ReflectionProbe::kSliceIndividualFaces);
    // Two of the eight steps run, which leaves six queued and the targets in use.
    Frame();
    Frame();
    ASSERT_NE(nullptr, sliced->GetHeldTargets());
    // Kept in a local because the probe drops its own pointer on leaving, while the pool entry
    // lives on and can still be asked whether it is free.
    RealtimeProbeTargets* held = sliced->GetHeldTargets();
    sliced->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_TRUE(Manager().GetStepQueue().empty());
    // The entry has to be marked free at once, or an update broken off like this would block it
    // for other probes.
    EXPECT_TRUE(held->free);
    EXPECT_EQ(nullptr, sliced->GetHeldTargets());
}
} // namespace reflection_probe_tests

namespace reflection_probe_tests
{
TEST_F(ReflectionProbeTest, CameraCodeSeesAProbeCaptureInProgress)
{
    // Copies of both tables, because the registration below writes to global state that other
    // tests also use.
    const CameraRenderSettingsQuery savedQuery = GetCameraRenderSettingsQuery();
    const CameraCullingServices savedServices = GetCameraCullingServices();
    RegisterLightingQualityServices();
    // Static so that the lambda needs no capture and still fits a plain function pointer; emptied
    // first in case the test is repeated in one process.
    static std::vector<bool> sSeen;
    sSeen.clear();
    GetReflectionProbeCaptureOps().renderToCubemap = [](Camera&, Texture*, int)
    {
        const CameraRenderSettingsQuery& query = GetCameraRenderSettingsQuery();
        // The entry is tested for null before the call, so a query that was not registered records
        // false instead of crashing.
        sSeen.push_back(query.isRenderingReflectionProbe != nullptr && query.isRenderingReflectionProbe());
        return true;
    };
    MakeRealtime("p", ReflectionProbe::kSliceNone);
    Frame();
    // Two captures were made, one from the probe's waking inside MakeRealtime and one from the
    // frame, and both must see the flag set.
    EXPECT_EQ(std::vector<bool>({true, true}), sSeen);
    // The flag has to drop once processing is over, or ordinary cameras would be taken for probe
    // captures.
    EXPECT_FALSE(GetCameraRenderSettingsQuery().isRenderingReflectionProbe());
    GetCameraRenderSettingsQuery() = savedQuery;
    GetCameraCullingServices() = savedServices;
}
} // namespace reflection_probe_tests

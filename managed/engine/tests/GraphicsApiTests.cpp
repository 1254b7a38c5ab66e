// The managed drawing API over natives the test stands in for: the defaults
// each short form fills in, the records it packs, and the checks the
// instanced draws and the full render-target setup make before the engine
// sees anything.

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/AnimationRecords.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineExceptions.h"
#include "managed/engine/GL.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/PropertyName.h"
#include "managed/engine/ReflectionProbe.h"
#include "managed/engine/Texture.h"
#include "managed/engine/YieldInstructions.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/InternalCallStandIn.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace graphics_api_tests
{
using namespace DazazEngine;
// The engine's own RenderTexture is declared globally too.
using DazazEngine::RenderTexture;
using MatrixArray = System::ArrayOf<Matrix4x4>;
using EObject = DazazEngine::Object;

// What the stand-in natives were last given.
struct Seen
{
    // Records are stored by value, so a test can read them after the drawing call has returned.
    // Entry n belongs with entry n of meshDrawCameras, since DrawMeshMatrix appends to both in the
    // same call.
    std::vector<Internal_DrawMeshMatrixArguments> meshDraws;
    std::vector<EObject*> meshDrawCameras;
    std::vector<Internal_DrawTextureArguments> textureDraws;
    struct BlitCall
    {
        EObject* destination;
        int32_t pass;
        bool setTarget;
    };
    // A blit keeps its destination, pass and setTarget flag; the source and material are dropped,
    // so a test cannot check them here.
    std::vector<BlitCall> blits;
    // Holds just the instance count of each draw that got through. A refused draw leaves no entry,
    // which lets a test compare the whole list to prove that nothing extra was drawn.
    std::vector<int32_t> instancedCounts;
    int32_t fullSetups = 0;
    // Shared by SetRTSimple and SetMRTSimple, so it tells how many simple bindings happened but
    // not which form made them.
    int32_t simpleSetups = 0;
    int32_t meshNowDraws = 0;
    int32_t proceduralDraws = 0;
    int32_t nullTargets = 0;
    // This flag, materialInstancing and subMeshCount are inputs, not records: the natives answer
    // with them. The defaults describe a device and material that allow instancing, so a test can
    // switch off one condition at a time.
    bool supportsInstancing = true;
    bool materialInstancing = true;
    // With one sub-mesh, index 0 is the sole valid index, and both -1 and 1 are out of range.
    int32_t subMeshCount = 1;
    // Starts at 0 so that the depth of 1 filled in by the short GL::Clear can be told from no call
    // at all.
    float clearDepth = 0.0f;
    int32_t pluginEvents = 0;
    int32_t pixelMatrices = 0;
    // One counter for the matrix, vertex, colour and texture coordinate natives. A value of 0
    // therefore proves that none of them was reached, but a higher value does not say which one
    // was.
    int32_t placements = 0;
    Matrix4x4 modelview{};
};
// The natives are plain functions with no context argument, so they can report to a test only
// through a global. SetUp replaces it before each test.
Seen gSeen;

// A render surface's one-shot actions, as the engine keeps them.
struct FakeSurface
{
    // Reached through RenderBuffer::m_BufferPtr by SurfaceOf. The values are the integer forms of
    // the load and store action enums.
    int32_t load = 0;
    int32_t store = 0;
};

// Sets the cap the instancing checks work against: a count of 1024 is the first one refused, and
// the tests look for "1023" in the message.
int32_t MaxInstances()
{
    return 1023;
}
// Appends to both lists together to keep their indexes in step. The mesh, material and the other
// object argument are ignored.
void DrawMeshMatrix(Internal_DrawMeshMatrixArguments* arguments, EObject*, EObject*, EObject*, EObject* camera)
{
    gSeen.meshDraws.push_back(*arguments);
    gSeen.meshDrawCameras.push_back(camera);
}
void DrawTexture(Internal_DrawTextureArguments* arguments)
{
    gSeen.textureDraws.push_back(*arguments);
}
void BlitMaterial(EObject*, EObject* destination, EObject*, int32_t pass, bool setTarget)
{
    gSeen.blits.push_back({destination, pass, setTarget});
}
void DrawMeshInstanced(EObject*, int32_t, EObject*, System::Array*, int32_t count, EObject*, int32_t, bool, int32_t,
                       EObject*)
{
    gSeen.instancedCounts.push_back(count);
}
// Hands out the list's own backing array, not a copy. That array may be longer than the number of
// items, so the draw needs the item count separately; the list test expects 2 for two items.
System::Object* ExtractArrayFromList(System::Object* list)
{
    return list != nullptr ? static_cast<Graphics::MatrixList*>(list)->_items : nullptr;
}
bool SupportsInstancing()
{
    return gSeen.supportsInstancing;
}
// Answers the same for whatever material is passed, so a test sets the flag just before the call
// it should affect.
bool EnableInstancing(EObject*)
{
    return gSeen.materialInstancing;
}
int32_t SubMeshCount(EObject*)
{
    return gSeen.subMeshCount;
}
// Counts the call and ignores its arguments: the tests ask whether a setup passed the checks, not
// what it carried.
void SetMRTFullSetup(System::Array*, RenderBuffer*, int32_t, int32_t, int32_t, System::Array*, System::Array*, int32_t,
                     int32_t)
{
    ++gSeen.fullSetups;
}
void SetRTSimple(RenderBuffer*, RenderBuffer*, int32_t, int32_t, int32_t)
{
    ++gSeen.simpleSetups;
}
void SetMRTSimple(System::Array*, RenderBuffer*, int32_t, int32_t, int32_t)
{
    ++gSeen.simpleSetups;
}
// The position and rotation form and the matrix form below raise the same counter, so a test tells
// the two apart by the warnings, not by the count.
void DrawMeshNow1(EObject*, int32_t, Vector3*, Quaternion*)
{
    ++gSeen.meshNowDraws;
}
void DrawMeshNow2(EObject*, int32_t, Matrix4x4*)
{
    ++gSeen.meshNowDraws;
}
void DrawProceduralStub(int32_t, int32_t, int32_t)
{
    ++gSeen.proceduralDraws;
}
void SetNullRT()
{
    ++gSeen.nullTargets;
}
// Valid only for a buffer whose m_BufferPtr holds the address of a FakeSurface that is still
// alive. There is no null check, so a buffer left at zero must not get as far as having its
// actions read.
FakeSurface* SurfaceOf(RenderBuffer* buffer)
{
    return static_cast<FakeSurface*>(buffer->m_BufferPtr.m_value);
}
// Reading leaves the surface as it was. When a test later finds a colour action back at 0, that
// must have come through SetLoad or SetStore.
int32_t GetLoad(RenderBuffer* buffer)
{
    return SurfaceOf(buffer)->load;
}
void SetLoad(RenderBuffer* buffer, int32_t value)
{
    SurfaceOf(buffer)->load = value;
}
int32_t GetStore(RenderBuffer* buffer)
{
    return SurfaceOf(buffer)->store;
}
void SetStore(RenderBuffer* buffer, int32_t value)
{
    SurfaceOf(buffer)->store = value;
}
// Stores the depth alone. A refused clear is seen by the depth of the last accepted clear still
// being there.
void Clear(bool, bool, Color*, float depth)
{
    gSeen.clearDepth = depth;
}
void LoadPixelMatrixArgs(float, float, float, float)
{
    ++gSeen.pixelMatrices;
}
// Counts the vertex, colour and matrix calls that reached the engine.
void Placement(Matrix4x4*)
{
    // Registered under three names: the modelview setter, LoadProjectionMatrix and MultMatrix.
    // They can share it because each passes a single matrix pointer.
    ++gSeen.placements;
}
void VertexAt(float, float, float)
{
    ++gSeen.placements;
}
void VertexOf(Vector3*)
{
    ++gSeen.placements;
}
void ColorOf(Color*)
{
    ++gSeen.placements;
}
void UnitTexCoord2(int32_t, float, float)
{
    ++gSeen.placements;
}
void UnitTexCoord(int32_t, Vector3*)
{
    ++gSeen.placements;
}
void PluginEvent(void*, int32_t)
{
    ++gSeen.pluginEvents;
}
// Writes three fields and leaves the rest as the caller had it.
void GetModelview(Matrix4x4* result)
{
    // The indexes are row, then column. The chosen values 2, 3 and 4 differ from those of an
    // identity matrix, so the result cannot be mistaken for a default.
    result->At(0, 0) = 2.0f;
    result->At(1, 1) = 3.0f;
    result->At(2, 3) = 4.0f;
}

// Fixture for all the tests below. It points the engine's internal calls at the functions above,
// clears what they recorded, and makes wrappers that look alive or destroyed without any real
// engine object behind them.
class GraphicsApiTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // Registered before the calls first resolve: this executable links
        // no engine graphics.
        static bool registered = false;
        // The test framework builds a new fixture for each test, while registrations last for the
        // whole process, so the flag has to be static for this to run once.
        if (!registered)
        {
            registered = true;
            // Each row ties the full managed name of an internal call to the function that answers
            // it. A native that a new test needs must be added here, or registered by that test
            // itself as the physics test does.
            const ScriptingInternalCall entries[] = {
                {"DazazEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount", &MaxInstances},
                {"DazazEngine.Graphics::Internal_DrawMeshMatrix", &DrawMeshMatrix},
                {"DazazEngine.Graphics::Internal_DrawTexture", &DrawTexture},
                {"DazazEngine.Graphics::Internal_BlitMaterial", &BlitMaterial},
                {"DazazEngine.Graphics::Internal_DrawMeshInstanced", &DrawMeshInstanced},
                {"DazazEngine.Graphics::ExtractArrayFromList", &ExtractArrayFromList},
                {"DazazEngine.Graphics::Internal_SetMRTFullSetup", &SetMRTFullSetup},
                {"DazazEngine.Graphics::Internal_SetNullRT", &SetNullRT},
                {"DazazEngine.Graphics::DrawProcedural", &DrawProceduralStub},
                {"DazazEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow1", &DrawMeshNow1},
                {"DazazEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2", &DrawMeshNow2},
                {"DazazEngine.Graphics::Internal_SetRTSimple", &SetRTSimple},
                {"DazazEngine.Graphics::Internal_SetMRTSimple", &SetMRTSimple},
                {"DazazEngine.SystemInfo::get_supportsInstancing", &SupportsInstancing},
                {"DazazEngine.Material::get_enableInstancing", &EnableInstancing},
                {"DazazEngine.Mesh::get_subMeshCount", &SubMeshCount},
                {"DazazEngine.RenderBufferHelper::GetLoadAction", &GetLoad},
                {"DazazEngine.RenderBufferHelper::SetLoadAction", &SetLoad},
                {"DazazEngine.RenderBufferHelper::GetStoreAction", &GetStore},
                {"DazazEngine.RenderBufferHelper::SetStoreAction", &SetStore},
                {"DazazEngine.GL::INTERNAL_CALL_Internal_Clear", &Clear},
                {"DazazEngine.GL::IssuePluginEventInternal", &PluginEvent},
                {"DazazEngine.GL::LoadPixelMatrixArgs", &LoadPixelMatrixArgs},
                {"DazazEngine.GL::INTERNAL_get_modelview", &GetModelview},
                {"DazazEngine.GL::INTERNAL_set_modelview", &Placement},
                {"DazazEngine.GL::INTERNAL_CALL_LoadProjectionMatrix", &Placement},
                {"DazazEngine.GL::INTERNAL_CALL_MultMatrix", &Placement},
                {"DazazEngine.GL::Vertex3", &VertexAt},
                {"DazazEngine.GL::INTERNAL_CALL_Vertex", &VertexOf},
                {"DazazEngine.GL::INTERNAL_CALL_Color", &ColorOf},
                {"DazazEngine.GL::MultiTexCoord2", &UnitTexCoord2},
                {"DazazEngine.GL::INTERNAL_CALL_MultiTexCoord", &UnitTexCoord},
            };
            for (const ScriptingInternalCall& entry : entries)
                RegisterScriptingInternalCallWithSignature(entry.name, entry.function, entry.signature);
        }
        // Also puts the answering flags back to their defaults. InstancedDrawChecks ends with
        // supportsInstancing off, which would otherwise carry over into the next test.
        gSeen = Seen{};
    }

    // A wrapper whose engine object is alive (a non-zero native pointer),
    // made without running its creating constructor.
    template <typename T> T* Alive()
    {
        // Allocating through the class gives an object of the right managed type but runs no
        // constructor, so no native call is made to create an engine object. The cast goes through
        // System::Object because that is what the allocation is first turned into.
        auto* object = static_cast<T*>(static_cast<System::Object*>(ro2ded::AllocObject(ro2ded::ClassOf<T>())));
        // All wrappers made here share this one address, so tests compare the wrapper pointers
        // themselves. The address belongs to the fixture and must not be used after the test ends.
        object->m_CachedPtr.m_value = &m_Native;
        return object;
    }
    // The wrapper is a real, non-null managed object, but its native pointer is left as allocated,
    // at zero. That is how a destroyed engine object looks to managed code, and it tests a
    // different path from passing nullptr.
    template <typename T> T* Destroyed()
    {
        return static_cast<T*>(static_cast<System::Object*>(ro2ded::AllocObject(ro2ded::ClassOf<T>())));
    }

    // Its address is what counts; the value is not read.
    int m_Native = 0;
};

// The parameterless RenderProbe renders into the probe's own texture: the
// engine gets a null target.
RenderTexture* gProbeTarget = nullptr;
// The probe globals are not part of gSeen, so SetUp does not reset them and the test has to do so
// itself.
int gProbeRenders = 0;
int32_t RenderProbeStandIn(ReflectionProbe*, RenderTexture* target)
{
    gProbeTarget = target;
    ++gProbeRenders;
    // An arbitrary non-zero id, so the test can see that the native's answer is passed back
    // unchanged.
    return 7;
}

TEST_F(GraphicsApiTest, RenderProbeWithoutATargetPassesNone)
{
    gProbeRenders = 0;
    // Starts as a real texture, so finding null at the end proves that the native was given null
    // and not merely that nothing was written.
    gProbeTarget = Alive<RenderTexture>();
    InternalCallStandIn render("DazazEngine.ReflectionProbe::RenderProbe", &RenderProbeStandIn);
    ReflectionProbe* probe = Alive<ReflectionProbe>();
    // The 0 is the parameter count and selects the overload without a target. Looking it up by
    // name checks that the method can be found and invoked by reflection, which a direct C++ call
    // would not show.
    const ro2ded::MethodInfo* method = ro2ded::FindMethod(ro2ded::ClassOf<ReflectionProbe>(), "RenderProbe", 0);
    ASSERT_NE(nullptr, method);
    Ro2DedObject* exception = nullptr;
    Ro2DedObject* id = ro2ded::RuntimeInvoke(method, probe, nullptr, &exception);
    ASSERT_EQ(nullptr, exception);
    ASSERT_NE(nullptr, id);
    // A value type comes back from the invoke as a boxed object, so the number has to be unboxed
    // as exactly an int32 before it can be compared.
    EXPECT_EQ(7, *static_cast<int32_t*>(ro2ded::UnboxExact(id, ro2ded::ClassOf<int32_t>())));
    EXPECT_EQ(1, gProbeRenders);
    EXPECT_EQ(nullptr, gProbeTarget);
}

// Runs three forms: position and rotation, a matrix with a bool for shadows, and a matrix with a
// shadow mode and a probe anchor. Each must end up as one packed record.
TEST_F(GraphicsApiTest, ShortDrawMeshDrawsForEveryCameraWithTheDefaults)
{
    Mesh* mesh = Alive<Mesh>();
    Material* material = Alive<Material>();
    const Quaternion identity{0.0f, 0.0f, 0.0f, 1.0f};
    Graphics::DrawMesh(mesh, Vector3{1.0f, 2.0f, 3.0f}, identity, material, 5);
    Graphics::DrawMesh(mesh, Matrix4x4::Matrix4x4Identity(), material, 6, nullptr, 0, nullptr, false);
    // Each argument after the material differs from the short form's default or is a case of its
    // own, so a value put into the wrong field of the record shows up in the checks below.
    Graphics::DrawMesh(mesh, Matrix4x4::Matrix4x4Identity(), material, 7, nullptr, 2, nullptr,
                       Rendering::ShadowCastingMode::TwoSided, false, Destroyed<Mesh>(), false);
    // An assertion that stops the test, because the indexing below would run past the end of the
    // list if a draw were missing.
    ASSERT_EQ(3u, gSeen.meshDraws.size());
    const Internal_DrawMeshMatrixArguments& first = gSeen.meshDraws[0];
    // The short form names no camera, and the native gets null for it.
    EXPECT_EQ(nullptr, gSeen.meshDrawCameras[0]);
    EXPECT_EQ(5, first.layer);
    EXPECT_EQ(0, first.submeshIndex);
    EXPECT_EQ(1, first.castShadows);
    EXPECT_EQ(1, first.receiveShadows);
    EXPECT_EQ(0, first.probeAnchorInstanceId);
    EXPECT_TRUE(first.useLightProbes);
    // Translation by the position, unit scale.
    EXPECT_EQ(1.0f, first.matrix.Get(0, 3));
    EXPECT_EQ(2.0f, first.matrix.Get(1, 3));
    EXPECT_EQ(3.0f, first.matrix.Get(2, 3));
    // With the identity rotation, the diagonal shows scale alone: 1 on each checked axis.
    EXPECT_EQ(1.0f, first.matrix.Get(0, 0));
    EXPECT_EQ(1.0f, first.matrix.Get(2, 2));
    // Cast shadows false is mode 0.
    EXPECT_EQ(0, gSeen.meshDraws[1].castShadows);
    // Modes pass through; a destroyed anchor is no anchor.
    const Internal_DrawMeshMatrixArguments& last = gSeen.meshDraws[2];
    EXPECT_EQ(2, last.castShadows);
    EXPECT_EQ(0, last.receiveShadows);
    // The anchor passed was a non-null wrapper with no native object, yet its id is sent as 0, the
    // same as for the draw with no anchor.
    EXPECT_EQ(0, last.probeAnchorInstanceId);
    EXPECT_EQ(2, last.submeshIndex);
    EXPECT_FALSE(last.useLightProbes);
}

TEST_F(GraphicsApiTest, DrawTextureDefaultsAndColourBytes)
{
    const Rect screen{10.0f, 20.0f, 30.0f, 40.0f};
    Graphics::DrawTexture(screen, nullptr);
    // The four borders are passed as left, right, top and bottom. The colour goes outside 0 to 1
    // on purpose in two channels to test the clamping.
    Graphics::DrawTexture(screen, nullptr, Rect{0.25f, 0.0f, 0.5f, 1.0f}, 1, 2, 3, 4, Color{2.0f, -1.0f, 0.5f, 1.0f});
    ASSERT_EQ(2u, gSeen.textureDraws.size());
    const Internal_DrawTextureArguments& plain = gSeen.textureDraws[0];
    // A Rect is x, y, width and height, so the 40 ends up in m_Height and is not a bottom edge.
    EXPECT_EQ(10.0f, plain.screenRect.m_XMin);
    EXPECT_EQ(40.0f, plain.screenRect.m_Height);
    EXPECT_EQ(0.0f, plain.sourceRect.m_XMin);
    EXPECT_EQ(0.0f, plain.sourceRect.m_YMin);
    EXPECT_EQ(1.0f, plain.sourceRect.m_Width);
    EXPECT_EQ(1.0f, plain.sourceRect.m_Height);
    EXPECT_EQ(0, plain.leftBorder + plain.rightBorder + plain.topBorder + plain.bottomBorder);
    // Without a colour argument the record carries 128 in all four channels, not 255. The bytes
    // are widened to int so that a failure prints numbers and not characters.
    EXPECT_EQ((std::vector<int>{128, 128, 128, 128}),
              (std::vector<int>{plain.color.r, plain.color.g, plain.color.b, plain.color.a}));
    // A pass that is not given is sent as -1, and the material stays null.
    EXPECT_EQ(-1, plain.pass);
    EXPECT_EQ(nullptr, plain.material);
    const Internal_DrawTextureArguments& tinted = gSeen.textureDraws[1];
    // Each channel is clamped to 0 to 1, scaled by 255 and cut down to a whole number: 2 becomes
    // 255, -1 becomes 0, 0.5 gives 127.5 and so 127, and 1 becomes 255.
    EXPECT_EQ((std::vector<int>{255, 0, 127, 255}),
              (std::vector<int>{tinted.color.r, tinted.color.g, tinted.color.b, tinted.color.a}));
    EXPECT_EQ(4, tinted.bottomBorder);
    EXPECT_EQ(0.25f, tinted.sourceRect.m_XMin);
}

TEST_F(GraphicsApiTest, BlitWithoutDestinationKeepsTheActiveTarget)
{
    Material* material = Alive<Material>();
    auto* destination = Alive<RenderTexture>();
    // This form has no destination parameter at all. A null destination is sent with setTarget
    // false, which is what tells the native to leave the current target bound.
    Graphics::Blit(nullptr, material);
    Graphics::Blit(nullptr, destination, material);
    Graphics::Blit(nullptr, destination, material, 2);
    ASSERT_EQ(3u, gSeen.blits.size());
    EXPECT_EQ(nullptr, gSeen.blits[0].destination);
    EXPECT_FALSE(gSeen.blits[0].setTarget);
    EXPECT_EQ(-1, gSeen.blits[0].pass);
    EXPECT_EQ(destination, gSeen.blits[1].destination);
    // Passing a destination turns setTarget on, with or without an explicit pass.
    EXPECT_TRUE(gSeen.blits[1].setTarget);
    EXPECT_EQ(-1, gSeen.blits[1].pass);
    EXPECT_EQ(2, gSeen.blits[2].pass);
}

TEST_F(GraphicsApiTest, RenderTargetSetupValidation)
{
    FakeSurface colorSurface, depthSurface;
    const RenderBuffer color{1, System::IntPtr{&colorSurface}};
    const RenderBuffer depth{1, System::IntPtr{&depthSurface}};
    // Each failing row breaks exactly one value, so it pins down one check. Load actions 0 and 2
    // pass and 1 does not, for colour and depth alike; store actions pass at 0 and 1 and fail at
    // -1, 2 and 3; the face passes at -1 and 5 and fails at -2 and 6.
    const struct
    {
        int32_t load;
        int32_t store;
        int32_t depthLoad;
        int32_t depthStore;
        int32_t face;
        bool passes;
    } cases[] = {
        {2, 1, 0, 0, -1, true},  {0, 0, 2, 1, 5, true},    {1, 0, 0, 0, -1, false},
        {0, 2, 0, 0, -1, false}, {0, -1, 0, 0, -1, false}, {0, 0, 1, 0, -1, false},
        {0, 0, 0, 3, -1, false}, {0, 0, 0, 0, 6, false},   {0, 0, 0, 0, -2, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.load << " " << c.store << " " << c.depthLoad << " " << c.depthStore
                                        << " face " << c.face);
        // One buffer, one load action and one store action: the lengths have to agree, or the size
        // check would raise before the value under test is looked at.
        auto* colors = System::ArrayOf<RenderBuffer>::New(1);
        colors->Data()[0] = color;
        auto* loads = System::ArrayOf<Rendering::RenderBufferLoadAction>::New(1);
        loads->Data()[0] = Rendering::RenderBufferLoadAction(c.load);
        auto* stores = System::ArrayOf<Rendering::RenderBufferStoreAction>::New(1);
        stores->Data()[0] = Rendering::RenderBufferStoreAction(c.store);
        // The setup is a value type, so its constructor is an ordinary method run on a zeroed
        // local.
        RenderTargetSetup setup{};
        setup.RenderTargetSetupConstructFull(colors, depth, 0, CubemapFace(c.face), loads, stores,
                                             Rendering::RenderBufferLoadAction(c.depthLoad),
                                             Rendering::RenderBufferStoreAction(c.depthStore));
        // The counter runs on across the cases, so each one is judged by how much it adds: 1 when
        // it passes, 0 when it raises.
        const int32_t before = gSeen.fullSetups;
        const ManagedRaise raised = ManagedRaiseOf([&] { Graphics::SetRenderTarget(setup); });
        // An empty class name means that nothing was raised.
        EXPECT_EQ(c.passes ? "" : "System.ArgumentException", raised.className);
        EXPECT_EQ(before + (c.passes ? 1 : 0), gSeen.fullSetups);
    }

    // Two colour buffers with one load action fail before any value is read.
    RenderTargetSetup mismatched{};
    auto* two = System::ArrayOf<RenderBuffer>::New(2);
    auto* oneLoad = System::ArrayOf<Rendering::RenderBufferLoadAction>::New(1);
    // The value 7 would be refused too if it were looked at. Finding the text "different sizes" in
    // the message therefore shows that the lengths are compared first.
    oneLoad->Data()[0] = Rendering::RenderBufferLoadAction(7);
    mismatched.RenderTargetSetupConstructFull(
        two, depth, 0, CubemapFace(-1), oneLoad, System::ArrayOf<Rendering::RenderBufferStoreAction>::New(2),
        Rendering::RenderBufferLoadAction::Load, Rendering::RenderBufferStoreAction::Store);
    EXPECT_NE(std::string::npos,
              ManagedRaiseOf([&] { Graphics::SetRenderTarget(mismatched); }).message.find("different sizes"));

    // A setup built from buffers takes their actions and leaves them at 0;
    // the depth buffer keeps its own.
    colorSurface = {2, 1};
    depthSurface = {2, 1};
    RenderTargetSetup fromBuffers{};
    fromBuffers.RenderTargetSetupConstructOneSlice(color, depth, 0, CubemapFace(0), 3);
    EXPECT_EQ(Rendering::RenderBufferLoadAction::DontCare, fromBuffers.colorLoad->Data()[0]);
    EXPECT_EQ(Rendering::RenderBufferStoreAction::DontCare, fromBuffers.colorStore->Data()[0]);
    // The colour action has moved: the surface went from 2 to 0 while the setup holds DontCare.
    EXPECT_EQ(0, colorSurface.load);
    EXPECT_EQ(0, colorSurface.store);
    EXPECT_EQ(Rendering::RenderBufferLoadAction::DontCare, fromBuffers.depthLoad);
    // The depth action was copied, not moved, so the surface still reads 2.
    EXPECT_EQ(2, depthSurface.load);
    EXPECT_EQ(3, fromBuffers.depthSlice);
    RenderTargetSetup noSlice{};
    // This form takes no slice, which must come out as slice 0.
    noSlice.RenderTargetSetupConstructOneFace(color, depth, 0, CubemapFace(0));
    EXPECT_EQ(0, noSlice.depthSlice);

    // A destroyed render texture selects the back buffer, as null does.
    Graphics::SetRenderTarget(Destroyed<RenderTexture>());
    // The cast picks the render texture overload, since a bare nullptr does not say which pointer
    // type is meant.
    Graphics::SetRenderTarget(static_cast<RenderTexture*>(nullptr));
    EXPECT_EQ(2, gSeen.nullTargets);
}

// A script's mip level halves the bound surfaces' size for the viewport: a
// level no texture can have is refused with a line before anything is bound.
TEST_F(GraphicsApiTest, RenderTargetMipLevelOutsideATexturesLevelsIsRefused)
{
    FakeSurface colorSurface, depthSurface;
    const RenderBuffer color{1, System::IntPtr{&colorSurface}};
    const RenderBuffer depth{1, System::IntPtr{&depthSurface}};
    auto* colors = System::ArrayOf<RenderBuffer>::New(1);
    colors->Data()[0] = color;
    // The accepted range is 0 to 31. The rows 31 and 32 sit on either side of its upper edge, and
    // 0 and -1 on either side of the lower one.
    const struct
    {
        int32_t mip;
        bool passes;
    } cases[] = {{0, true}, {31, true}, {-1, false}, {32, false}, {1000, false}};
    for (const auto& c : cases)
    {
        LogCapture log;
        // Both counters are cleared for each level, so the totals below are for this row's three
        // calls.
        gSeen.simpleSetups = gSeen.fullSetups = 0;
        Graphics::SetRenderTarget(color, depth, c.mip);
        // This form takes no mip level, so it binds whatever the row says. It is why a refused
        // level still leaves one simple setup.
        Graphics::SetRenderTarget(colors, depth);
        RenderTargetSetup setup{};
        setup.RenderTargetSetupConstructOneSlice(color, depth, c.mip, CubemapFace(-1), 0);
        Graphics::SetRenderTarget(setup);
        // For level 31, the single and array forms give 2 simple setups and the setup form gives 1
        // full one, with no warning. For level 32, just the array form binds, and the other two
        // calls log one warning each.
        EXPECT_EQ(c.passes ? 2 : 1, gSeen.simpleSetups) << c.mip;
        EXPECT_EQ(c.passes ? 1 : 0, gSeen.fullSetups) << c.mip;
        EXPECT_EQ(c.passes ? 0 : 2,
                  log.CountMessages("Graphics.SetRenderTarget(mipLevel): " + std::to_string(c.mip) + " is not",
                                    kLogTypeWarning))
            << c.mip;
    }
}

// A mesh drawn now at a position, rotation or matrix that is not finite is
// refused with a line and not drawn.
TEST_F(GraphicsApiTest, DrawMeshNowRefusesPlacementsThatAreNotFinite)
{
    Mesh* mesh = Alive<Mesh>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Matrix4x4 broken = Matrix4x4::Matrix4x4Identity();
    // One bad element, in the translation column, is enough for the whole matrix to be refused.
    broken.At(0, 3) = nan;
    LogCapture log;
    Graphics::DrawMeshNow(mesh, Vector3{0, 0, 0}, Quaternion{0, 0, 0, 1});
    Graphics::DrawMeshNow(mesh, Matrix4x4::Matrix4x4Identity());
    // The two good draws come first to show that the natives are reached. The same count of 2
    // after the three bad calls then proves that those were stopped.
    EXPECT_EQ(2, gSeen.meshNowDraws);
    Graphics::DrawMeshNow(mesh, Vector3{nan, 0, 0}, Quaternion{0, 0, 0, 1});
    Graphics::DrawMeshNow(mesh, Vector3{0, 0, 0}, Quaternion{0, nan, 0, 1});
    Graphics::DrawMeshNow(mesh, broken);
    EXPECT_EQ(2, gSeen.meshNowDraws);
    // Each bad call logs one warning under the name of the argument at fault, so a script author
    // can tell position from rotation and matrix.
    EXPECT_EQ(1, log.CountMessages("Graphics.DrawMeshNow(position): ", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("Graphics.DrawMeshNow(rotation): ", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("Graphics.DrawMeshNow(matrix): ", kLogTypeWarning));
}

// Procedural draws with a topology outside MeshTopology or a negative count
// are refused with a line.
TEST_F(GraphicsApiTest, DrawProceduralRefusesUnknownTopologiesAndNegativeCounts)
{
    struct Case
    {
        int32_t topology;
        int32_t vertexCount;
        int32_t instanceCount;
        const char* warning; // null: drawn
    };
    // Topologies 0 and 5 pass, while 1 is refused although it lies between them, so the check
    // cannot be a plain range test. Counts of 0 are accepted and still reach the native; only
    // negative ones are refused.
    const Case cases[] = {
        {0, 3, 1, nullptr},
        {5, 0, 0, nullptr},
        {1, 3, 1, "Graphics.DrawProcedural(topology): 1 is not"},
        {9, 3, 1, "Graphics.DrawProcedural(topology): 9 is not"},
        {0, -3, 1, "Graphics.DrawProcedural(vertexCount): -3 is not"},
        {0, 3, -1, "Graphics.DrawProcedural(instanceCount): -1 is not"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // Cleared for each row, so the expected count is 1 for a drawn row and 0 for a refused
        // one.
        gSeen.proceduralDraws = 0;
        Graphics::DrawProcedural(MeshTopology(c.topology), c.vertexCount, c.instanceCount);
        EXPECT_EQ(c.warning == nullptr ? 1 : 0, gSeen.proceduralDraws) << c.topology;
        if (c.warning != nullptr)
        {
            EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        }
    }
}

TEST_F(GraphicsApiTest, InstancedDrawChecks)
{
    Mesh* mesh = Alive<Mesh>();
    Material* material = Alive<Material>();
    auto* three = MatrixArray::New(3);
    // Longer than the cap of 1023, so a count of 1024 fits the array and can fail on the cap
    // alone.
    auto* big = MatrixArray::New(2000);

    // Count 0 draws nothing and raises nothing.
    EXPECT_EQ("", ManagedRaiseOf([&] { Graphics::DrawMeshInstanced(mesh, 0, material, three, 0); }).className);
    EXPECT_TRUE(gSeen.instancedCounts.empty());

    // The upper limit is the smaller of the cap and the array's length. With 2000 matrices it is
    // 1023; with 3 matrices it is 3, so a count of 5 is refused. The message has to carry the
    // limit that applied.
    const struct
    {
        MatrixArray* matrices;
        int32_t count;
        const char* carries;
    } outOfRange[] = {{big, 1024, "1023"}, {three, 5, "3"}, {three, -1, "3"}};
    for (const auto& c : outOfRange)
    {
        const ManagedRaise raised =
            ManagedRaiseOf([&] { Graphics::DrawMeshInstanced(mesh, 0, material, c.matrices, c.count); });
        EXPECT_EQ("System.ArgumentOutOfRangeException", raised.className) << c.count;
        EXPECT_NE(std::string::npos, raised.message.find(c.carries)) << raised.message;
    }
    // The four-argument form draws every element; the list form every item.
    Graphics::DrawMeshInstanced(mesh, 0, material, three);
    auto* list = ro2ded::New<Graphics::MatrixList>();
    list->Add(Matrix4x4::Matrix4x4Identity());
    list->Add(Matrix4x4::Matrix4x4Identity());
    Graphics::DrawMeshInstanced(mesh, 0, material, list);
    // Holds 3 from the array form and 2 from the list form. The count of 0 and the three refused
    // counts have left nothing behind.
    EXPECT_EQ((std::vector<int32_t>{3, 2}), gSeen.instancedCounts);

    // Each row spoils one argument and keeps the others valid. With subMeshCount at 1, index 1 is
    // just past the end.
    const struct
    {
        const char* what;
        Mesh* mesh;
        int32_t subMesh;
        Material* material;
        bool materialInstancing;
        const char* raises;
    } failures[] = {
        {"destroyed mesh", Destroyed<Mesh>(), 0, material, true, "System.ArgumentNullException"},
        {"sub-mesh at the count", mesh, 1, material, true, "System.ArgumentOutOfRangeException"},
        {"negative sub-mesh", mesh, -1, material, true, "System.ArgumentOutOfRangeException"},
        {"null material", mesh, 0, nullptr, true, "System.ArgumentNullException"},
        {"material without instancing", mesh, 0, material, false, "System.InvalidOperationException"},
    };
    for (const auto& c : failures)
    {
        // Set for each row, since it is the native's answer and not something that the material
        // object carries.
        gSeen.materialInstancing = c.materialInstancing;
        EXPECT_EQ(c.raises,
                  ManagedRaiseOf([&] { Graphics::DrawMeshInstanced(c.mesh, c.subMesh, c.material, three); }).className)
            << c.what;
    }
    // Put back so that the checks below fail because of supportsInstancing and not because of the
    // material.
    gSeen.materialInstancing = true;

    // An oversized list fails on its own check, even without instancing.
    gSeen.supportsInstancing = false;
    auto* longList = ro2ded::New<Graphics::MatrixList>();
    // 1024 items is one more than the cap.
    for (int i = 0; i < 1024; ++i)
        longList->Add(Matrix4x4::Matrix4x4Identity());
    const ManagedRaise listRaise = ManagedRaiseOf([&] { Graphics::DrawMeshInstanced(mesh, 0, material, longList); });
    EXPECT_EQ("System.ArgumentOutOfRangeException", listRaise.className);
    EXPECT_NE(std::string::npos, listRaise.message.find("1023")) << listRaise.message;
    // The same state with an acceptable array raises a different exception. Together the two
    // results show that the list's length is checked before instancing support is.
    EXPECT_EQ("System.InvalidOperationException",
              ManagedRaiseOf([&] { Graphics::DrawMeshInstanced(mesh, 0, material, three); }).className);
    // Still just the two good draws from above, so none of the failing calls reached the native.
    EXPECT_EQ((std::vector<int32_t>{3, 2}), gSeen.instancedCounts);
}

TEST_F(GraphicsApiTest, GLChecksItsCallbackAndFillsDefaults)
{
    // A zero callback pointer raises an ArgumentException, and the count of 0 below shows that it
    // happened before the native was called.
    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([] { GL::IssuePluginEvent(System::IntPtr{}, 1); }).className);
    EXPECT_EQ(0, gSeen.pluginEvents);
    // Any non-null address will do: the native counts the call and does not run the callback.
    int target = 0;
    GL::IssuePluginEvent(System::IntPtr{&target}, 1);
    EXPECT_EQ(1, gSeen.pluginEvents);

    // The short form leaves out the depth, and 1 is filled in.
    GL::Clear(true, true, Color{0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(1.0f, gSeen.clearDepth);
    {
        // A colour or depth that is not finite is refused with a line.
        LogCapture log;
        GL::Internal_Clear(true, true, Color{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 1.0f}, 0.5f);
        GL::Internal_Clear(true, true, Color{0.0f, 0.0f, 0.0f, 1.0f}, std::numeric_limits<float>::infinity());
        // Had either call gone through, the depth would now read 0.5 or infinity. Each call has
        // one bad value, so each warning names its own argument.
        EXPECT_EQ(1.0f, gSeen.clearDepth);
        EXPECT_EQ(1, log.CountMessages("GL.Clear(backgroundColor): ", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("GL.Clear(depth): inf is not finite", kLogTypeWarning));
    }

    const Matrix4x4 modelview = GL::get_modelview();
    EXPECT_EQ(2.0f, modelview.Get(0, 0));
    EXPECT_EQ(4.0f, modelview.Get(2, 3));
    // The native writes three elements and not this one. Reading 0 shows that the getter passes in
    // a zeroed matrix, not an identity, which would give 1 here.
    EXPECT_EQ(0.0f, modelview.Get(3, 3));

    // A pixel matrix edge that is not a finite number is refused with a line.
    GL::LoadPixelMatrix(0, 320, 0, 240);
    EXPECT_EQ(1, gSeen.pixelMatrices);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    LogCapture log;
    // The edges are left, right, bottom and top, so this call spoils the left edge and the next
    // one the top. The warning names the edge at fault.
    GL::LoadPixelMatrix(nan, 320, 0, 240);
    GL::LoadPixelMatrix(0, 320, 0, inf);
    EXPECT_EQ(1, gSeen.pixelMatrices);
    EXPECT_EQ(1, log.CountMessages("GL.LoadPixelMatrix(left): nan is not finite", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("GL.LoadPixelMatrix(top): inf is not finite", kLogTypeWarning));

    // Vertices, colours and matrices that are not numbers never reach the
    // engine; each is refused with its line.
    Matrix4x4 bad = Matrix4x4::Matrix4x4Identity();
    // A single NaN away from the diagonal; the other elements are those of a usable matrix.
    bad.At(1, 2) = nan;
    // The calls take different arguments, so each is wrapped in a function without any. They
    // capture by reference and must run while nan, inf and bad are in scope. The last two rows
    // have good coordinates and a texture unit just outside 0 to 3.
    const struct
    {
        std::function<void()> call;
        const char* warning;
    } refused[] = {
        {[&] { GL::Vertex3(0, inf, 0); }, "GL.Vertex3: inf is not finite"},
        {[&] { GL::Vertex(Vector3{nan, 0, 0}); }, "GL.Vertex: "},
        {[&] { GL::Color(Color{0, 0, -inf, 1}); }, "GL.Color: "},
        {[&] { GL::LoadProjectionMatrix(bad); }, "GL.LoadProjectionMatrix: "},
        {[&] { GL::set_modelview(bad); }, "GL.modelview: "},
        {[&] { GL::MultMatrix(bad); }, "GL.MultMatrix: "},
        {[&] { GL::MultiTexCoord2(4, 0, 0); }, "GL.MultiTexCoord2(unit): 4 is not in [0, 3]"},
        {[&] { GL::MultiTexCoord(-1, Vector3{0, 0, 0}); }, "GL.MultiTexCoord(unit): -1 is not in [0, 3]"},
    };
    for (const auto& c : refused)
    {
        // A capture for each row, so the expected count of one warning belongs to this call.
        LogCapture line;
        c.call();
        EXPECT_EQ(1, line.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
    }
    // None of the refused calls touched the shared counter. The two good calls that follow raise
    // it to 2, which shows that a 0 here means refused and not merely unconnected.
    EXPECT_EQ(0, gSeen.placements);
    GL::Vertex3(1, 2, 3);
    GL::MultMatrix(Matrix4x4::Matrix4x4Identity());
    EXPECT_EQ(2, gSeen.placements);
}

// A yield instruction whose answer the test changes between calls.
struct ToggledWait : ScriptedYieldInstruction
{
    // Written directly by the test between calls to MoveNext.
    bool answer = true;
    bool Answer() { return answer; }
    static void DefineClass(ro2ded::ClassBuilder<ToggledWait>& c)
    {
        // Makes the type known to the managed side as a class with an empty namespace, and puts
        // Answer into the base class's slot for whether to keep waiting. Without the override, the
        // enumerator would not ask this object.
        c.Name("GraphicsApiTests.dll", "", "ToggledWait")
            .Parent<ScriptedYieldInstruction>()
            .Override(ScriptedYieldInstruction::ShouldKeepWaitingSlot, &ToggledWait::Answer);
    }
};

TEST_F(GraphicsApiTest, SmallTypes)
{
    // Property names: null and empty are 0; a boxed int is never equal.
    for (System::String* name : {static_cast<System::String*>(nullptr), System::String::New("")})
    {
        // Both a null and an empty string must give id 0, and an id of 0 must count as null or
        // empty.
        PropertyName id = PropertyNameUtils::PropertyNameFromString(name);
        EXPECT_EQ(0, id.id);
        EXPECT_TRUE(PropertyName::PropertyNameIsNullOrEmpty(id));
    }
    PropertyName mainTex{};
    mainTex.PropertyNameConstructFromString(System::String::New("_MainTex"));
    // The boxed int holds the very same number, but its type is not PropertyName, so equality has
    // to check the type before the value.
    EXPECT_FALSE(mainTex.PropertyNameEqualsObject(ro2ded::Box(mainTex.id)));
    EXPECT_TRUE(mainTex.PropertyNameEqualsObject(ro2ded::Box(mainTex)));
    // A name rebuilt from the bare number equals the original, so the id alone decides equality
    // and no text is needed.
    EXPECT_TRUE(PropertyName::PropertyNameEquals(mainTex, PropertyName::PropertyNameConvertFromInt(mainTex.id)));

    // Move-next asks anew each time; the current element stays null.
    auto* wait = ro2ded::New<ToggledWait>();
    // The object is an enumerator through its managed class, not through its C++ type, so the same
    // address is simply viewed as the interface.
    auto* enumerator = reinterpret_cast<System::Collections::IEnumerator*>(wait);
    EXPECT_EQ(nullptr, enumerator->get_Current());
    // Going back to true after false shows that an answer of false is not remembered as the end of
    // the wait.
    for (bool answer : {true, false, true})
    {
        wait->answer = answer;
        EXPECT_EQ(answer, enumerator->MoveNext());
        EXPECT_EQ(nullptr, enumerator->get_Current());
    }

    // The result code of both engine exceptions; a null message passes.
    for (System::Exception* exception :
         {static_cast<System::Exception*>(ro2ded::New<InvalidEngineObjectException>()),
          static_cast<System::Exception*>(ro2ded::New<InvalidEngineReferenceException>(nullptr)),
          static_cast<System::Exception*>(ro2ded::New<InvalidEngineReferenceException>(
              System::String::New("m"), ro2ded::New<System::Exception>()))})
        EXPECT_EQ(static_cast<int32_t>(0x80004003u), exception->get_HResult());
    // A null message is stored as null and not replaced by a default text.
    EXPECT_EQ(nullptr, ro2ded::New<InvalidEngineObjectException>(nullptr)->m_message);

    // The constructor for one type leaves the other two fields null, so they read as no further
    // requirement.
    auto* requirement = ro2ded::New<ComponentRequirementAttribute>(System::Type::Of<DazazEngine::Transform>());
    EXPECT_EQ(nullptr, requirement->m_Type1);
    EXPECT_EQ(nullptr, requirement->m_Type2);

    SkeletonBone bone{};
    // The setter takes a value but has no effect: after 7 is set, the getter still returns 0.
    bone.set_transformModified(7);
    EXPECT_EQ(0, bone.get_transformModified());

    MatchTargetWeightMask mask{};
    // Position and rotation weights are separate inputs, so z must read 1 and the rotation 0.5
    // with neither affecting the other.
    mask.MatchTargetWeightMaskConstruct(Vector3{1.0f, 0.0f, 1.0f}, 0.5f);
    EXPECT_EQ(1.0f, mask.get_positionXYZWeight().z);
    EXPECT_EQ(0.5f, mask.get_rotationWeight());
}
// Vector getters whose native side writes nothing, and a setter that keeps
// what it was given.
void WriteNothing(EObject*, Vector3*) {}
Vector3 gCentreSet{};
void KeepCentre(EObject*, Vector3* value)
{
    gCentreSet = *value;
}
// Tells whether the native saw a speed with y equal to 2; nothing is moved.
bool gMoved = false;
bool SimpleMove(EObject*, Vector3* speed)
{
    gMoved = speed->y == 2.0f;
    return true;
}

TEST_F(GraphicsApiTest, PhysicsMembersForwardAndScriptMadeWrappersStayUnbound)
{
    // Registered here because no other test in the fixture uses these calls. The three getters
    // share WriteNothing, since each takes an object and a vector to fill.
    const ScriptingInternalCall entries[] = {
        {"DazazEngine.ConfigurableJoint::INTERNAL_get_secondaryAxis", &WriteNothing},
        {"DazazEngine.Rigidbody::INTERNAL_get_velocity", &WriteNothing},
        {"DazazEngine.WheelCollider::INTERNAL_get_center", &WriteNothing},
        {"DazazEngine.CapsuleCollider::INTERNAL_set_center", &KeepCentre},
        {"DazazEngine.CharacterController::INTERNAL_CALL_SimpleMove", &SimpleMove},
    };
    for (const ScriptingInternalCall& entry : entries)
        RegisterScriptingInternalCallWithSignature(entry.name, entry.function, entry.signature);
    // Unlike Alive, this runs the managed constructor. The null pointer below shows that
    // constructing a component from script does not create an engine object.
    auto* joint = ro2ded::New<ConfigurableJoint>();
    EXPECT_EQ(nullptr, joint->GetCachedPtr());
    // The natives write nothing, so the zeros must come from the getters clearing the vector
    // before they pass it on. Otherwise leftover memory would be returned.
    for (const Vector3 v : {joint->get_secondaryAxis(), ro2ded::New<Rigidbody>()->get_velocity(),
                            ro2ded::New<WheelCollider>()->get_center()})
        EXPECT_TRUE(v.x == 0.0f && v.y == 0.0f && v.z == 0.0f);
    auto* capsule = ro2ded::New<CapsuleCollider>();
    EXPECT_EQ(nullptr, capsule->GetCachedPtr());
    // The wrapper has no engine object, and the call is still forwarded to the native with the
    // vector intact.
    capsule->set_center(Vector3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(3.0f, gCentreSet.z);
    // The native's true is returned to the caller, and gMoved confirms that the speed arrived with
    // its y of 2.
    EXPECT_TRUE(ro2ded::New<CharacterController>()->CharacterControllerSimpleMove(Vector3{0.0f, 2.0f, 0.0f}));
    EXPECT_TRUE(gMoved);
    // The types differ, so each object is cast to the common managed base to fit in one list, then
    // back to the engine base to read its pointer.
    for (System::Object* made : {static_cast<System::Object*>(ro2ded::New<MeshCollider>()),
                                 static_cast<System::Object*>(ro2ded::New<CapsuleCollider2D>()),
                                 static_cast<System::Object*>(ro2ded::New<DistanceJoint2D>()),
                                 static_cast<System::Object*>(ro2ded::New<FrictionJoint2D>()),
                                 static_cast<System::Object*>(ro2ded::New<RelativeJoint2D>()),
                                 static_cast<System::Object*>(ro2ded::New<EdgeCollider2D>())})
        EXPECT_EQ(nullptr, static_cast<EObject*>(made)->GetCachedPtr());
    // Checks the parent declared in the managed class data, which casts and type tests rely on at
    // run time.
    EXPECT_TRUE(ro2ded::IsInstance(ro2ded::New<DistanceJoint2D>(), ro2ded::ClassOf<AnchoredJoint2D>()));
}
} // namespace graphics_api_tests

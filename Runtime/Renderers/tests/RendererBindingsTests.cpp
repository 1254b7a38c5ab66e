// The managed renderer, mesh filter, mesh renderer and LOD group over their
// engine components, called through the managed members.

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "managed/engine/LODGroup.h"
#include "managed/engine/Material.h"
#include "managed/engine/MaterialPropertyBlock.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LateInternalCallSlots.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StoredSortingLayers.h"

namespace renderer_bindings_tests
{
using ManagedRenderer = DazazEngine::Renderer;
using ManagedMaterial = DazazEngine::Material;
using MaterialArray = System::ArrayOf<ManagedMaterial*>;

// The managed exception's class and message, or "none".
template <typename F> std::string Raised(F&& call)
{
    // Only managed exceptions are turned into text. Any other exception leaves the helper and
    // fails the test that called it.
    try
    {
        call();
    }
    catch (const ro2ded::ManagedException& e)
    {
        return e.what();
    }
    // Reached only when the call returned normally, so comparing with this word proves that
    // nothing was raised.
    return "none";
}

// Compares the class of the exception and ignores its message. The answer is false both when
// another managed exception was raised and when none was.
template <typename F> bool RaisesNullReference(F&& call)
{
    try
    {
        call();
    }
    catch (const ro2ded::ManagedException& e)
    {
        return e.Is(ro2ded::ClassOf<System::NullReferenceException>());
    }
    return false;
}

// Sets up the engine world with a fake graphics device and helpers that build native components
// and find their managed counterparts. Tests act through the managed side and then look at the
// native side, or the other way round.
class RendererBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // The order matters: the listed objects go first, while the world still stands, and the
        // device is unset last, so that whatever is destroyed before that can still give its
        // buffers back to it.
        for (Object* object : owned)
            Object::Delete(object);
        EngineWorldTest::TearDown();
        DestroyMeshVertexFormatManager();
        SetGfxDevice(nullptr);
    }

    // Builds an object with a filter and a renderer. The mesh is set after both are in place, so
    // it reaches the renderer through the filter. The pair belongs to the world's object and is
    // not put in the owned list.
    MeshRenderer* MakeRenderer(const char* name, Mesh* mesh = nullptr)
    {
        GameObject& go = Make(name)->GetGameObject();
        MeshFilter* filter = CreateObject<MeshFilter>();
        go.AddComponentInternal(filter);
        MeshRenderer* renderer = CreateObject<MeshRenderer>();
        go.AddComponentInternal(renderer);
        filter->SetSharedMesh(mesh);
        return renderer;
    }
    // The fixture deletes the material at the end. A test that deletes one itself has to take it
    // off the owned list first.
    Material* MakeMaterial(const char* name)
    {
        Material* material = CreateObject<Material>();
        material->SetName(name);
        owned.push_back(material);
        return material;
    }
    // A triangle reaching from -1 to 1 in x and from -1 to 2 in y, so its box has centre (0, 0.5,
    // 0) and extents (1, 1.5, 0). The bounds test relies on these numbers.
    Mesh* MakeMesh()
    {
        Mesh* mesh = CreateObject<Mesh>();
        const Vector3f positions[3] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(0, 2, 0)};
        mesh->SetVertices(positions, 3);
        const UInt32 indices[3] = {0, 1, 2};
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles);
        owned.push_back(mesh);
        return mesh;
    }
    // The cast is not checked at run time, so the caller must name a managed type that fits the
    // native object. Asking twice for one object gives the same wrapper, which lets the tests
    // compare pointers.
    template <typename M, typename T> static M* Wrap(T* native) { return static_cast<M*>(GetScriptingWrapper(native)); }
    // Null items are kept as null entries, which is how the tests make empty material slots.
    static MaterialArray* Materials(std::initializer_list<ManagedMaterial*> items)
    {
        MaterialArray* array = MaterialArray::New(int32_t(items.size()));
        int32_t i = 0;
        for (ManagedMaterial* item : items)
            (*array)[i++] = item;
        return array;
    }

    FakeGfxDevice device;
    // Objects that TearDown deletes: materials and meshes, which are not components of an object
    // in the world.
    std::vector<Object*> owned;
};

// Takes one renderer through the shared and the instanced accessors, to show which of them write
// to the slots and which only read.
TEST_F(RendererBindingsTest, InstancedMaterialIsMadeOnceAndSharedSlotsKeepTheirCount)
{
    MeshRenderer* native = MakeRenderer("r");
    ManagedRenderer* renderer = Wrap<ManagedRenderer>(native);
    ASSERT_NE(nullptr, renderer);
    // The wrapper has the class of the real component although the test handles it through its
    // base type.
    EXPECT_EQ(ro2ded::ClassOf<DazazEngine::MeshRenderer>(), renderer->klass);

    // No slots: the shared material is null, the instanced one grows a slot.
    EXPECT_EQ(nullptr, renderer->get_sharedMaterial());
    ManagedMaterial* instance = renderer->get_material();
    ASSERT_NE(nullptr, instance);
    // The first read stored the instance in the slot. The second read finds it there, and so does
    // the shared accessor, which therefore does not give back an original.
    EXPECT_EQ(instance, renderer->get_material());
    EXPECT_EQ(instance, renderer->get_sharedMaterial());
    EXPECT_EQ(1, native->GetMaterialCount());

    // Setting the shared material keeps a longer list and replaces slot 0.
    Material* a = MakeMaterial("a");
    Material* b = MakeMaterial("b");
    renderer->set_sharedMaterials(Materials({Wrap<ManagedMaterial>(b), nullptr, Wrap<ManagedMaterial>(b)}));
    // The list goes from (b, null, b) to (a, null, b): the length stays at 3 and slot 2 is left
    // alone.
    renderer->set_sharedMaterial(Wrap<ManagedMaterial>(a));
    EXPECT_EQ(3, native->GetMaterialCount());
    EXPECT_EQ(a->GetInstanceID(), native->GetMaterialID(0));
    EXPECT_EQ(b->GetInstanceID(), native->GetMaterialID(2));

    // Shared reads give null for an empty or dangling slot and make no copies.
    Material* gone = MakeMaterial("gone");
    renderer->set_materials(Materials({Wrap<ManagedMaterial>(a), Wrap<ManagedMaterial>(gone), nullptr}));
    // Takes the newest entry, gone, off the owned list before it is deleted, since TearDown would
    // delete it a second time. The slot still holds its id, which makes it the dangling one.
    owned.pop_back();
    Object::Delete(gone);
    // All three slots stay in the array, so a reader can still match entries to sub-meshes by
    // position.
    MaterialArray* shared = renderer->get_sharedMaterials();
    ASSERT_EQ(3, shared->get_Length());
    EXPECT_EQ(Wrap<ManagedMaterial>(a), shared->At(0));
    EXPECT_EQ(nullptr, shared->At(1));
    EXPECT_EQ(nullptr, shared->At(2));

    // The instanced array copies every slot into the renderer's own instances.
    MaterialArray* instances = renderer->get_materials();
    ASSERT_EQ(3, instances->get_Length());
    for (int32_t i = 0; i < 3; ++i)
    {
        ASSERT_NE(nullptr, instances->At(i));
        EXPECT_EQ(GetInstanceIDFromScriptingObject(instances->At(i)), native->GetMaterialID(i));
    }
    // Slot 0 now names the copy and no longer a itself, so later changes through the instance do
    // not reach the shared material.
    EXPECT_NE(a->GetInstanceID(), native->GetMaterialID(0));
    EXPECT_EQ(instances->At(0), renderer->get_material());
}

// Reading is not free of effects here, since it replaces shared materials by copies. The test pins
// down how far that replacement goes for the single and for the array accessor.
TEST_F(RendererBindingsTest, ReadingMaterialInstancesOnlyTheSlotsRead)
{
    MeshRenderer* native = MakeRenderer("r");
    ManagedRenderer* renderer = Wrap<ManagedRenderer>(native);
    Material* shared[3] = {MakeMaterial("m0"), MakeMaterial("m1"), MakeMaterial("m2")};
    renderer->set_sharedMaterials(Materials(
        {Wrap<ManagedMaterial>(shared[0]), Wrap<ManagedMaterial>(shared[1]), Wrap<ManagedMaterial>(shared[2])}));
    // Reads the name on the native side, where a copy can be told from its original by the added
    // suffix.
    auto nameOf = [](ManagedMaterial* material) { return std::string(GetNativeOrNull<Material>(material)->GetName()); };

    // "material" copies slot 0 alone.
    ManagedMaterial* first = renderer->get_material();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("m0 (Instance)", nameOf(first));
    EXPECT_EQ(GetInstanceIDFromScriptingObject(first), native->GetMaterialID(0));
    // The two other slots still name their shared materials: copying them as well would separate
    // them from their originals without need.
    EXPECT_EQ(shared[1]->GetInstanceID(), native->GetMaterialID(1));
    EXPECT_EQ(shared[2]->GetInstanceID(), native->GetMaterialID(2));

    // "materials" copies the rest, keeps slot 0's copy and hands out the same
    // copies on every later read.
    MaterialArray* all = renderer->get_materials();
    ASSERT_EQ(3, all->get_Length());
    // The slot already holds an instance, so it is passed over. Another copy would be a different
    // object and would leave the script's first reference without effect on the renderer.
    EXPECT_EQ(first, all->At(0));
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(std::string("m") + char('0' + i) + " (Instance)", nameOf(all->At(i))) << i;
        EXPECT_EQ(GetInstanceIDFromScriptingObject(all->At(i)), native->GetMaterialID(i)) << i;
    }
    // Only the entries are compared. Whether the array itself is a new one on each read is left
    // open.
    MaterialArray* again = renderer->get_materials();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(all->At(i), again->At(i)) << i;
    EXPECT_EQ(first, renderer->get_material());
}

TEST_F(RendererBindingsTest, AnUnchangedPropertyBlockIsCopiedOnce)
{
    MeshRenderer* native = MakeRenderer("r");
    ManagedRenderer* renderer = Wrap<ManagedRenderer>(native);
    auto* block = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    // A property is addressed by a plain number on the managed side; 7 is used for the same
    // property on both sides in this test.
    block->MaterialPropertyBlockSetFloat(7, 2.5f);
    renderer->SetPropertyBlock(block);

    // Mark the renderer's own sheet: a second copy of the same block would
    // overwrite the mark.
    FastPropertyName name;
    // The index is set by hand, so that the native name addresses the same property as the managed
    // calls.
    name.index = 7;
    native->GetWritablePropertyBlock()->SetFloat(name, 9.0f);
    // The block still says 2.5 while the sheet says 9, yet nothing is copied. So the decision does
    // not rest on the sheet's present value, and an edit made directly on the sheet lasts until
    // the block itself changes.
    renderer->SetPropertyBlock(block);
    auto* dest = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    renderer->GetPropertyBlock(dest);
    EXPECT_EQ(9.0f, dest->MaterialPropertyBlockGetFloat(7));

    // Changed contents are copied in.
    block->MaterialPropertyBlockSetFloat(7, 3.0f);
    renderer->SetPropertyBlock(block);
    renderer->GetPropertyBlock(dest);
    EXPECT_EQ(3.0f, dest->MaterialPropertyBlockGetFloat(7));
}

// Null is handled differently by the setters: a null material array is an error, while a null
// block passed to SetPropertyBlock, as the next test shows, means clear.
TEST_F(RendererBindingsTest, NullArraysAndBlocksRaiseAndChangeNothing)
{
    MeshRenderer* native = MakeRenderer("r");
    ManagedRenderer* renderer = Wrap<ManagedRenderer>(native);
    Material* a = MakeMaterial("a");
    // Two filled slots, so that a call which cleared the list before it noticed the null would be
    // seen in the count.
    renderer->set_sharedMaterials(Materials({Wrap<ManagedMaterial>(a), Wrap<ManagedMaterial>(a)}));

    EXPECT_NE(std::string::npos, Raised([&] { renderer->set_materials(nullptr); }).find("material array is null"));
    EXPECT_NE(std::string::npos,
              Raised([&] { renderer->set_sharedMaterials(nullptr); }).find("material array is null"));
    EXPECT_EQ(2, native->GetMaterialCount());
    // The same call is looked at twice, once for its message and once for its class, because
    // scripts may depend on the class.
    EXPECT_TRUE(RaisesNullReference([&] { renderer->set_materials(nullptr); }));

    EXPECT_NE(std::string::npos,
              Raised([&] { renderer->GetPropertyBlock(nullptr); }).find("dest property block is null"));
    auto* released = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    // The managed object lives on but its native block is gone. It is refused with the same
    // message as a null reference.
    released->DestroyBlock();
    EXPECT_NE(std::string::npos,
              Raised([&] { renderer->GetPropertyBlock(released); }).find("dest property block is null"));

    // A destroyed renderer raises NullReferenceException.
    Object::Delete(native);
    EXPECT_TRUE(RaisesNullReference([&] { renderer->get_sharedMaterial(); }));
}

TEST_F(RendererBindingsTest, PropertyBlocksAreCopiedInAndOutAndNullClears)
{
    MeshRenderer* native = MakeRenderer("r");
    ManagedRenderer* renderer = Wrap<ManagedRenderer>(native);
    auto* block = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    block->MaterialPropertyBlockSetFloat(7, 2.5f);
    renderer->SetPropertyBlock(block);
    ASSERT_NE(nullptr, native->GetPropertyBlock());
    // Remembered to tell later whether the sheet object was kept or replaced by another.
    const ShaderPropertySheet* kept = native->GetPropertyBlock();

    // Changing the managed block later does not reach the renderer.
    block->MaterialPropertyBlockSetFloat(7, 9.0f);
    auto* dest = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    // A property that the renderer does not have. It reads 0 after the call, so the destination is
    // replaced as a whole and not merged with what it held before.
    dest->MaterialPropertyBlockSetFloat(8, 1.0f);
    renderer->GetPropertyBlock(dest);
    // The value from the time of the call, 2.5, and not the later 9: the contents were copied, not
    // referred to.
    EXPECT_EQ(2.5f, dest->MaterialPropertyBlockGetFloat(7));
    EXPECT_EQ(0.0f, dest->MaterialPropertyBlockGetFloat(8));

    // The same contents again: the renderer's sheet stays as it is.
    auto* same = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    // A different managed block with equal contents, so the comparison must look at the values and
    // not at which object was passed.
    same->MaterialPropertyBlockSetFloat(7, 2.5f);
    renderer->SetPropertyBlock(same);
    EXPECT_EQ(kept, native->GetPropertyBlock());

    renderer->SetPropertyBlock(nullptr);
    EXPECT_EQ(nullptr, native->GetPropertyBlock());
    // The destination still held property 7 from before. Reading from a renderer without a sheet
    // empties it instead of leaving the old values.
    renderer->GetPropertyBlock(dest);
    EXPECT_TRUE(dest->get_isEmpty());
}

// Goes through the plain settings and checks for each what becomes of a value that the engine's
// storage cannot hold: some are cut, others are refused with a message.
TEST_F(RendererBindingsTest, ScalarPropertiesStoreWhatTheEngineKeeps)
{
    MeshRenderer* native = MakeRenderer("r");
    ManagedRenderer* renderer = Wrap<ManagedRenderer>(native);
    LogCapture log;

    // The order is kept in 16 signed bits and is cut without a message: 40000 - 65536 = -25536, so
    // a large positive order sorts as a negative one.
    renderer->set_sortingOrder(40000);
    EXPECT_EQ(SInt16(40000), renderer->get_sortingOrder());
    EXPECT_LT(renderer->get_sortingOrder(), 0);

    renderer->set_sortingLayerID(12345);
    EXPECT_EQ(1, log.CountMessages("Invalid layer id. Please use the unique id of the layer (which is not the same as "
                                   "its index in the list).",
                                   kLogTypeError));
    // The id matched no layer, so the renderer stays on layer 0.
    EXPECT_EQ(0, native->GetSortingLayer());

    struct LightmapCase
    {
        int value;
        int read;
        int errors;
    };
    // 65534 is the highest real index. 65535 and -1 are the same 16-bit pattern and both read as
    // -1 without an error, while 65536 and -2 also end as -1 but are reported.
    const LightmapCase lightmaps[] = {{3, 3, 0},      {65534, 65534, 0}, {65535, -1, 0},
                                      {65536, -1, 1}, {-2, -1, 1},       {-1, -1, 0}};
    for (const LightmapCase& c : lightmaps)
    {
        // A capture of its own for each case keeps the messages of one case out of the count of
        // the next.
        LogCapture one;
        renderer->set_lightmapIndex(c.value);
        renderer->set_realtimeLightmapIndex(c.value);
        EXPECT_EQ(c.read, renderer->get_lightmapIndex()) << c.value;
        EXPECT_EQ(c.read, renderer->get_realtimeLightmapIndex()) << c.value;
        // Each case calls both the baked and the realtime setter, so a reported value gives two
        // messages.
        EXPECT_EQ(2 * c.errors, one.CountMessages("Lightmap index must be less than 65535", kLogTypeError)) << c.value;
    }

    // A mode the renderer's two bits cannot hold is refused with one warning
    // and the old mode kept, not cut to another mode.
    renderer->set_shadowCastingMode(2);
    renderer->set_reflectionProbeUsage(3);
    renderer->set_lightProbeUsage(1);
    renderer->set_motionVectorGenerationMode(1);
    const struct
    {
        std::function<void()> set;
        const char* line;
    } modes[] = {
        {[&] { renderer->set_shadowCastingMode(7); },
         "Renderer.shadowCastingMode: 7 is not a value of ShadowCastingMode"},
        {[&] { renderer->set_reflectionProbeUsage(6); }, "Renderer.reflectionProbeUsage: 6 is not in [0, 3]"},
        {[&] { renderer->set_lightProbeUsage(-1); }, "Renderer.lightProbeUsage: -1 is not in [0, 3]"},
        {[&] { renderer->set_motionVectorGenerationMode(4); },
         "Renderer.motionVectorGenerationMode: 4 is not in [0, 3]"},
    };
    // Every refused call must give exactly one line. The kept modes are read after all four calls,
    // so a setter that disturbed another mode would be noticed too.
    for (const auto& c : modes)
    {
        LogCapture one;
        c.set();
        EXPECT_EQ(1, one.CountMessages(c.line, kLogTypeWarning)) << c.line;
    }
    EXPECT_EQ(2, renderer->get_shadowCastingMode());
    EXPECT_EQ(3, renderer->get_reflectionProbeUsage());
    EXPECT_EQ(1, renderer->get_lightProbeUsage());
    EXPECT_EQ(1, renderer->get_motionVectorGenerationMode());
    renderer->set_receiveShadows(false);
    EXPECT_FALSE(renderer->get_receiveShadows());

    // The baked scale-offset warns on a batched renderer and is still stored;
    // the realtime one never warns.
    const DazazEngine::Vector4 st{2, 3, 0.5f, 0.25f};
    // A range of one sub-mesh starting at 0 makes the renderer part of a batch. The refused calls
    // further down must leave exactly this range in place.
    renderer->SetStaticBatchInfo(0, 1);
    native->SetMaterialCount(1);
    EXPECT_TRUE(renderer->get_isPartOfStaticBatch());
    renderer->RendererSetLightmapScaleOffset(st);
    renderer->RendererSetRealtimeLightmapScaleOffset(st);
    // Counted after both setters have run, so the single warning also shows that the realtime
    // setter gave none.
    EXPECT_EQ(1, log.CountMessages("The renderer r is a part of a static batch.", kLogTypeWarning));
    EXPECT_EQ(3.0f, renderer->RendererGetLightmapScaleOffset().y);
    EXPECT_EQ(0.25f, renderer->RendererGetRealtimeLightmapScaleOffset().w);
    {
        // Scale-offsets that are not finite are refused, the old ones kept.
        LogCapture one;
        // One bad component is enough to refuse all four, and the other three are valid here. The
        // checks below find the earlier offsets (2, 3, 0.5, 0.25) unchanged.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        renderer->RendererSetLightmapScaleOffset(DazazEngine::Vector4{nan, 1, 0, 0});
        renderer->RendererSetRealtimeLightmapScaleOffset(
            DazazEngine::Vector4{1, std::numeric_limits<float>::infinity(), 0, 0});
        EXPECT_EQ(1, one.CountMessages("Renderer.lightmapScaleOffset: (nan, 1, 0, 0) is not finite", kLogTypeWarning));
        EXPECT_EQ(1, one.CountMessages("Renderer.realtimeLightmapScaleOffset: (1, inf, 0, 0) is not finite",
                                       kLogTypeWarning));
        EXPECT_EQ(2.0f, renderer->RendererGetLightmapScaleOffset().x);
        EXPECT_EQ(3.0f, renderer->RendererGetRealtimeLightmapScaleOffset().y);
    }

    // Static-batch numbers are 16-bit: values outside are refused, not wrapped.
    const struct
    {
        // Wrapped to 16 bits, 65536 would be a count of 0 and would end the batching unnoticed. In
        // the last pair both numbers are out of range, and the line looked for is the one about
        // the first sub-mesh.
        int first, count;
        const char* line;
    } batches[] = {{-1, 1, "Renderer.SetStaticBatchInfo(firstSubMesh): -1 is not in [0, 65535]"},
                   {0, 65536, "Renderer.SetStaticBatchInfo(subMeshCount): 65536 is not in [0, 65535]"},
                   {70000, -3, "Renderer.SetStaticBatchInfo(firstSubMesh): 70000 is not in [0, 65535]"}};
    for (const auto& c : batches)
    {
        LogCapture one;
        renderer->SetStaticBatchInfo(c.first, c.count);
        EXPECT_EQ(1, one.CountMessages(c.line, kLogTypeWarning)) << c.line;
        EXPECT_TRUE(native->IsPartOfStaticBatch());
        // The stored range is still the single sub-mesh 0, so even slot 5 falls on it.
        EXPECT_EQ(0, native->GetSubMeshIndex(5));
    }

    // Probe references: set, read back, null clears, a destroyed one reads null.
    Transform* anchor = Make("anchor");
    renderer->set_probeAnchor(Managed(anchor));
    EXPECT_EQ(Managed(anchor), renderer->get_probeAnchor());
    // The override is a game object, not a component, so the wrapper is taken from the anchor's
    // object.
    auto* volume = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(&anchor->GetGameObject()));
    renderer->set_lightProbeProxyVolumeOverride(volume);
    EXPECT_EQ(volume, renderer->get_lightProbeProxyVolumeOverride());
    renderer->set_lightProbeProxyVolumeOverride(nullptr);
    EXPECT_EQ(nullptr, renderer->get_lightProbeProxyVolumeOverride());
    // The renderer is not told to drop its reference. The getter has to notice that the anchor is
    // gone and give null instead of a stale object.
    Destroy(anchor);
    EXPECT_EQ(nullptr, renderer->get_probeAnchor());
}

TEST_F(RendererBindingsTest, EnabledVisibilityMatricesAndBounds)
{
    MeshRenderer* native = MakeRenderer("r", MakeMesh());
    ManagedRenderer* renderer = Wrap<ManagedRenderer>(native);
    Transform* transform = native->GetGameObject().QueryComponent<Transform>();
    // Moved and scaled through the native transform after the mesh was set, so the values read
    // below must take the current placement into account.
    transform->SetPosition(Vector3f(10, 0, 0));
    transform->SetLocalScale(Vector3f(2, 2, 2));

    EXPECT_TRUE(renderer->get_enabled());
    EXPECT_TRUE(native->IsInScene());
    EXPECT_FALSE(renderer->get_isVisible());
    // Being in the scene does not make a renderer visible; only this notice does.
    native->RendererBecameVisible();
    EXPECT_TRUE(renderer->get_isVisible());

    // The triangle's box has centre y 0.5 and extents 1 and 1.5. Scaled by 2 and moved by 10 in x,
    // that gives centre (10, 1) and extents 2 and 3.
    const DazazEngine::Bounds bounds = renderer->RendererGetBounds();
    EXPECT_FLOAT_EQ(10.0f, bounds.m_Center.x);
    EXPECT_FLOAT_EQ(1.0f, bounds.m_Center.y);
    EXPECT_FLOAT_EQ(2.0f, bounds.m_Extents.x);
    EXPECT_FLOAT_EQ(3.0f, bounds.m_Extents.y);
    // Element (0, 3) holds the x translation. It is 10 to the world; the inverse has to undo the
    // scale as well, so it is -10 / 2 = -5.
    EXPECT_FLOAT_EQ(10.0f, renderer->RendererGetLocalToWorldMatrix().Get(0, 3));
    EXPECT_FLOAT_EQ(-5.0f, renderer->RendererGetWorldToLocalMatrix().Get(0, 3));

    // Without a mesh there are no extents: the bounds are all zero, not a
    // point at the renderer's position.
    MeshRenderer* empty = MakeRenderer("empty");
    // Placed away from the origin on purpose, since at the origin an empty box at the renderer's
    // position could not be told from an all-zero one.
    empty->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(4, 5, 6));
    const DazazEngine::Bounds none = Wrap<ManagedRenderer>(empty)->RendererGetBounds();
    EXPECT_EQ(0.0f, none.m_Center.x);
    EXPECT_EQ(0.0f, none.m_Center.y);
    EXPECT_EQ(0.0f, none.m_Extents.z);

    // Switching off removes the renderer from the scene and also ends its visibility. Switching on
    // brings it back to the scene; visibility is not checked again, as it needs a new notice.
    renderer->set_enabled(false);
    EXPECT_FALSE(native->IsInScene());
    EXPECT_FALSE(renderer->get_isVisible());
    renderer->set_enabled(true);
    EXPECT_TRUE(native->IsInScene());
    EXPECT_TRUE(renderer->get_enabled());
}

// Covers the smaller bindings around one renderer: its filter's mesh, extra streams, reflection
// probes, a skybox and the GI refresh. The parts share the object and run in order, so later ones
// see the state that earlier ones leave.
TEST_F(RendererBindingsTest, MeshFilterSkyboxProbesAndGI)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    Mesh* mesh = MakeMesh();
    MeshRenderer* native = MakeRenderer("r", mesh);
    MeshFilter* filterNative = native->GetGameObject().QueryComponent<MeshFilter>();
    auto* filter = Wrap<DazazEngine::MeshFilter>(filterNative);
    EXPECT_EQ(Wrap<DazazEngine::Mesh>(mesh), filter->get_sharedMesh());
    EXPECT_EQ(ro2ded::ClassOf<DazazEngine::Mesh>(), filter->get_sharedMesh()->klass);

    // As with materials, reading the mesh makes a private copy once and puts it in place of the
    // shared one. The shared accessor gives that copy from then on.
    DazazEngine::Mesh* copy = filter->get_mesh();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(Wrap<DazazEngine::Mesh>(mesh), copy);
    EXPECT_EQ(copy, filter->get_mesh());
    EXPECT_EQ(copy, filter->get_sharedMesh());
    // The copy was made by the filter and not by MakeMesh, so it has to be listed by hand to be
    // deleted at the end.
    owned.push_back(GetNativeOrNull<Mesh>(copy));

    filter->set_sharedMesh(nullptr);
    EXPECT_EQ(nullptr, filter->get_sharedMesh());
    auto* meshRenderer = Wrap<DazazEngine::MeshRenderer>(native);
    // The extra streams do not depend on the filter: they can be set while the filter has no mesh.
    meshRenderer->set_additionalVertexStreams(Wrap<DazazEngine::Mesh>(mesh));
    EXPECT_EQ(Wrap<DazazEngine::Mesh>(mesh), meshRenderer->get_additionalVertexStreams());

    using ProbeList = System::Collections::Generic::List<DazazEngine::Rendering::ReflectionProbeBlendInfo>;
    auto* probes = ro2ded::New<ProbeList>(0);
    probes->_size = 0;
    const int32_t version = probes->_version;
    meshRenderer->RendererGetClosestReflectionProbes(probes);
    EXPECT_EQ(0, probes->get_Count());
    // The version goes up even when nothing was found. An enumerator over a managed list compares
    // this number to notice that the list was refilled while it was running.
    EXPECT_EQ(version + 1, probes->_version);
    // A probe whose box holds the renderer is listed with weight 1.
    ::ReflectionProbe* probeNative = CreateObject<::ReflectionProbe>();
    probeNative->Reset();
    Transform* probeHolder = Make("probe");
    // Centring the probe on the renderer's world box puts the renderer inside the probe's own box,
    // which is what earns the full weight.
    probeHolder->SetPosition(native->GetWorldAABB().m_Center);
    probeHolder->GetGameObject().AddComponentInternal(probeNative);
    ASSERT_NE(nullptr, GetReflectionProbeManager());
    // Checked first, so that a failure of the listing below cannot be caused by a probe that never
    // became active.
    ASSERT_TRUE(GetReflectionProbeManager()->IsActive(probeNative));
    meshRenderer->set_reflectionProbeUsage(1);
    meshRenderer->RendererGetClosestReflectionProbes(probes);
    ASSERT_EQ(1, probes->get_Count());
    EXPECT_EQ(GetScriptingWrapper(probeNative), probes->get_Item(0).probe);
    EXPECT_FLOAT_EQ(1.0f, probes->get_Item(0).weight);
    // Usage off lists nothing.
    meshRenderer->set_reflectionProbeUsage(0);
    // The list still held one probe from the call before, so this also shows that old entries are
    // removed and not kept when nothing is found.
    meshRenderer->RendererGetClosestReflectionProbes(probes);
    EXPECT_EQ(0, probes->get_Count());
    // Switches the probe's object off, so that it takes no part in the remaining steps.
    probeHolder->GetGameObject().Deactivate(kNormalDeactivate);
    // The internal call takes any object: something that is not a list is refused. Its declaration
    // joins the process-wide list for good, so it must outlive the test.
    static ro2ded::InternalCall<void(DazazEngine::Renderer*, System::Object*)> closestProbes(
        "DazazEngine.Renderer::GetClosestReflectionProbesInternal(System.Object)");
    // The call receives a plain object reference, so a block of material properties can be passed.
    // The refusal must come from checking the class before the list's fields are touched.
    EXPECT_NE(std::string::npos,
              Raised([&] { closestProbes(meshRenderer, ro2ded::New<DazazEngine::MaterialPropertyBlock>()); })
                  .find("result is not a list"));

    // The camera's skybox holds a material reference.
    ::Skybox* skyboxNative = CreateObject<::Skybox>();
    // The skybox can sit on the renderer's own object, as this part needs no camera.
    native->GetGameObject().AddComponentInternal(skyboxNative);
    auto* skybox = Wrap<DazazEngine::Skybox>(skyboxNative);
    Material* sky = MakeMaterial("sky");
    skybox->set_material(Wrap<ManagedMaterial>(sky));
    EXPECT_EQ(Wrap<ManagedMaterial>(sky), skybox->get_material());
    skybox->set_material(nullptr);
    EXPECT_EQ(nullptr, skybox->get_material());

    // Without a GI service the GI refresh does nothing.
    DazazEngine::RendererExtensions::RendererExtensionsUpdateGIMaterials(meshRenderer);
    // Called as a static method with a null renderer, it must raise the exception just as a call
    // on a null object would.
    EXPECT_TRUE(
        RaisesNullReference([] { DazazEngine::RendererExtensions::RendererExtensionsUpdateGIMaterials(nullptr); }));
}

// Looks at a skinned renderer that has no mesh, where there is no valid index and each argument
// has to be checked against nothing.
TEST_F(RendererBindingsTest, SkinnedRendererChecksItsBakeTargetAndWeightIndices)
{
    GameObject& go = Make("skinned")->GetGameObject();
    ::SkinnedMeshRenderer* native = CreateObject<::SkinnedMeshRenderer>();
    go.AddComponentInternal(native);
    auto* skinned = Wrap<DazazEngine::SkinnedMeshRenderer>(native);
    ASSERT_NE(nullptr, skinned);

    EXPECT_TRUE(RaisesNullReference([&] { skinned->BakeMesh(nullptr); }));
    // Made directly and not through MakeMesh, so it is not on the owned list and may be deleted
    // here. Its wrapper is taken first, while the native mesh still exists.
    Mesh* gone = CreateObject<Mesh>();
    auto* goneManaged = Wrap<DazazEngine::Mesh>(gone);
    Object::Delete(gone);
    EXPECT_TRUE(RaisesNullReference([&] { skinned->BakeMesh(goneManaged); }));

    // No mesh, no blend shapes: every index is out of range, -1 included.
    LogCapture log;
    // The setter reports the bad index and goes on without raising. The getter used below answers
    // 0 for the same indices.
    skinned->SetBlendShapeWeight(-1, 0.5f);
    skinned->SetBlendShapeWeight(0, 0.5f);
    EXPECT_EQ(1, log.CountMessages("Array index (-1) is out of bounds (size=0)", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Array index (0) is out of bounds (size=0)", kLogTypeError));
    EXPECT_EQ(0.0f, skinned->GetBlendShapeWeight(-1));
    EXPECT_EQ(0.0f, skinned->GetBlendShapeWeight(0));

    // A null bone list stores none; a destroyed bone reads back null.
    Transform* bone = Make("bone");
    // Two places but only one bone: the second stays null and must keep its place, because bones
    // are matched to the skin by position.
    auto* bones = System::ArrayOf<DazazEngine::Transform*>::New(2);
    (*bones)[0] = Managed(bone);
    skinned->set_bones(bones);
    ASSERT_EQ(2, skinned->get_bones()->get_Length());
    EXPECT_EQ(Managed(bone), skinned->get_bones()->At(0));
    EXPECT_EQ(nullptr, skinned->get_bones()->At(1));
    // The getter then gives an empty array and not null, so a script may loop over it without a
    // check.
    skinned->set_bones(nullptr);
    EXPECT_EQ(0, skinned->get_bones()->get_Length());
}

// The mesh, off-screen and motion-vector settings a script gives the skinned
// renderer, and the local box it reads back: the stored box while it is not
// updated off-screen, else the box its last transform update gave, which
// carries the root's scale.
TEST_F(RendererBindingsTest, SkinnedRendererSettingsAndLocalBoundsThroughScripts)
{
    GameObject& go = Make("skinned")->GetGameObject();
    // The doubled scale is there for the bounds below, where it separates the stored box from the
    // updated one.
    go.GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    ::SkinnedMeshRenderer* native = CreateObject<::SkinnedMeshRenderer>();
    go.AddComponentInternal(native);
    Mesh* mesh = MakeMesh();
    // One influence for each of the triangle's three vertices, each with its full weight on its
    // first bone.
    std::vector<BoneInfluence> skin(3);
    for (BoneInfluence& influence : skin)
        influence.weight[0] = 1.0f;
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 3));
    auto* skinned = Wrap<DazazEngine::SkinnedMeshRenderer>(native);
    ASSERT_NE(nullptr, skinned);
    auto* managedMesh = Wrap<DazazEngine::Mesh>(mesh);
    skinned->set_sharedMesh(managedMesh);
    EXPECT_EQ(mesh, native->GetMesh());
    EXPECT_EQ(managedMesh, skinned->get_sharedMesh());
    // Clearing the mesh from a script must reach the native renderer. The mesh is then set again,
    // as the bounds part needs one.
    skinned->set_sharedMesh(nullptr);
    EXPECT_EQ(nullptr, native->GetMesh());
    skinned->set_sharedMesh(managedMesh);

    DazazEngine::Bounds box{};
    box.m_Center = DazazEngine::Vector3{0, 0, 0};
    box.m_Extents = DazazEngine::Vector3{1, 1, 1};
    skinned->SkinnedMeshRendererSetLocalBounds(box);
    EXPECT_FLOAT_EQ(1.0f, skinned->SkinnedMeshRendererGetLocalBounds().m_Extents.x);
    skinned->set_updateWhenOffscreen(true);
    EXPECT_TRUE(skinned->get_updateWhenOffscreen());
    // The extent of 1 is doubled by the object's scale, giving 2. After switching back, 1 is read
    // again, so the updated box did not overwrite the stored one.
    EXPECT_FLOAT_EQ(2.0f, skinned->SkinnedMeshRendererGetLocalBounds().m_Extents.x);
    skinned->set_updateWhenOffscreen(false);
    EXPECT_FLOAT_EQ(1.0f, skinned->SkinnedMeshRendererGetLocalBounds().m_Extents.x);

    skinned->set_skinnedMotionVectors(false);
    EXPECT_FALSE(skinned->get_skinnedMotionVectors());
    skinned->set_skinnedMotionVectors(true);
    EXPECT_TRUE(native->GetSkinnedMotionVectors());

    // A child of the renderer's own object. Without a root bone the getter gives null and does not
    // name the object's own transform instead.
    Transform* bone = Make("bone", go.GetTransform());
    EXPECT_EQ(nullptr, skinned->get_rootBone());
    skinned->set_rootBone(Managed(bone));
    EXPECT_EQ(bone, native->GetRootBone());
    EXPECT_EQ(Managed(bone), skinned->get_rootBone());
    skinned->set_rootBone(nullptr);
    EXPECT_EQ(nullptr, native->GetRootBone());
}

// A renderer's sorting layer set by name or id from a script, with the
// project's layers Back (7), Default (0) and Front (9): the value sorts the
// renderer, the name and id read back; an unknown name is Default.
TEST_F(RendererBindingsTest, SortingLayersByNameAndIdFollowTheProjectsLayers)
{
    TagManager* tags = CreateObject<TagManager>();
    tags->Reset();
    stored_sorting_layers::Load(*tags, {{"Back", 7}, {"Default", 0}, {"Front", 9}});
    // Makes these layers the project's. The pointer has to be cleared again before the manager is
    // deleted at the end, or later lookups would use a dead object.
    SetManagerPtrInContext(kTagManager, tags);
    MeshRenderer* native = MakeRenderer("sorted");
    ManagedRenderer* renderer = Wrap<ManagedRenderer>(native);

    renderer->set_sortingLayerName(System::String::New("Front"));
    // The layer value is the position relative to Default, and the id is a separate number: Front
    // is one place after Default and so gives 1, with id 9, and Back gives -1, with id 7.
    EXPECT_EQ(1, native->GetSortingLayer());
    EXPECT_EQ(9, renderer->get_sortingLayerID());
    EXPECT_EQ("Front", renderer->get_sortingLayerName()->ToUtf8());
    renderer->set_sortingLayerID(7);
    EXPECT_EQ(-1, native->GetSortingLayer());
    EXPECT_EQ("Back", renderer->get_sortingLayerName()->ToUtf8());
    // The layer decides the upper 16 bits of the unsigned key, where Default begins at 0x8000.
    // Without that offset, -1 would become the largest value and Back would sort last.
    EXPECT_LT(native->m_SortingKey, (UInt32(0x8000u) << 16)) << "Back sorts before Default";
    // The renderer was on Back before, so reading Default shows that an unknown name moves it and
    // does not just leave the old layer.
    renderer->set_sortingLayerName(System::String::New("Missing"));
    EXPECT_EQ(0, native->GetSortingLayer());
    EXPECT_EQ("Default", renderer->get_sortingLayerName()->ToUtf8());

    SetManagerPtrInContext(kTagManager, nullptr);
    // The renderer still has layer 0, but without a manager there is no list in which to look up a
    // name, so the getter gives this fixed text.
    EXPECT_EQ("<unknown layer>", renderer->get_sortingLayerName()->ToUtf8()) << "no project layers";
    Object::Delete(tags);
}

// What scripts give the skinned renderer is checked where it enters: a
// quality the skin has no form for, a box or a blend weight that is not
// finite is refused with one warning and the renderer keeps what it had.
TEST_F(RendererBindingsTest, SkinnedRendererRefusesQualitiesBoxesAndWeightsOutsideTheirContract)
{
    GameObject& go = Make("skinned")->GetGameObject();
    ::SkinnedMeshRenderer* native = CreateObject<::SkinnedMeshRenderer>();
    go.AddComponentInternal(native);
    Mesh* mesh = MakeMesh();
    // A channel with a name alone is enough to make index 0 valid for the weight checks. It is
    // added before the mesh is handed over, so the renderer finds it there.
    MeshBlendShapeChannel channel;
    channel.name = "smile";
    mesh->m_Shapes.channels.push_back(channel);
    native->SetMesh(mesh);
    auto* skinned = Wrap<DazazEngine::SkinnedMeshRenderer>(native);
    ASSERT_NE(nullptr, skinned);
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();

    // The accepted values end with 4, which is therefore the stored quality that the refusals in
    // the next loop must leave alone.
    for (int quality : {0, 1, 2, 4})
    {
        LogCapture log;
        skinned->set_quality(quality);
        EXPECT_EQ(quality, skinned->get_quality());
        EXPECT_TRUE(log.messages.empty()) << quality;
    }
    // 3 lies between two accepted values, so a plain range check would let it through; 5 and -1
    // lie outside on either side.
    for (int quality : {3, 5, -1})
    {
        LogCapture log;
        skinned->set_quality(quality);
        EXPECT_EQ(4, skinned->get_quality()) << quality;
        EXPECT_EQ(1, log.CountMessages("SkinnedMeshRenderer.quality: " + std::to_string(quality) +
                                           " is not a value of SkinQuality",
                                       kLogTypeWarning));
    }

    DazazEngine::Bounds box{};
    box.m_Center = DazazEngine::Vector3{1, 2, 3};
    box.m_Extents = DazazEngine::Vector3{4, 5, 6};
    skinned->SkinnedMeshRendererSetLocalBounds(box);
    for (float bad : {kNaN, kInf, -kInf})
    {
        // Only one of the six numbers is bad, and still none of the others may be taken over: the
        // box is refused as a whole.
        DazazEngine::Bounds broken = box;
        broken.m_Extents.y = bad;
        LogCapture log;
        skinned->SkinnedMeshRendererSetLocalBounds(broken);
        // Two parts of one line are looked for, the setting's name and the reason, which leaves
        // the printed numbers open.
        EXPECT_EQ(1, log.CountMessages("SkinnedMeshRenderer.localBounds: ", kLogTypeWarning)) << bad;
        EXPECT_EQ(1, log.CountMessages("is not finite", kLogTypeWarning)) << bad;
        // Read from the native side, where the stored box can be had without any update or scale
        // applied.
        const AABB kept = native->GetStoredBounds();
        EXPECT_EQ(Vector3f(1, 2, 3), kept.m_Center) << bad;
        EXPECT_EQ(Vector3f(4, 5, 6), kept.m_Extent) << bad;
    }

    // Finite values are not cut to a range. This one also becomes the value that the refused
    // weights below must not replace.
    skinned->SetBlendShapeWeight(0, 150.0f);
    EXPECT_EQ(150.0f, skinned->GetBlendShapeWeight(0)) << "weights beyond 100 are stored as given";
    for (float bad : {kNaN, kInf, -kInf})
    {
        LogCapture log;
        skinned->SetBlendShapeWeight(0, bad);
        EXPECT_EQ(1, log.CountMessages("SkinnedMeshRenderer.SetBlendShapeWeight(value): ", kLogTypeWarning)) << bad;
        EXPECT_EQ(150.0f, skinned->GetBlendShapeWeight(0)) << bad;
    }
}

// --- LOD groups ------------------------------------------------------------------

class LODGroupBindingsTest : public RendererBindingsTest
{
protected:
    void SetUp() override
    {
        RendererBindingsTest::SetUp();
        groupNative = CreateObject<::LODGroup>();
        Make("group")->GetGameObject().AddComponentInternal(groupNative);
        group = Wrap<DazazEngine::LODGroup>(groupNative);
    }
    static System::ArrayOf<ManagedRenderer*>* RendererArray(std::initializer_list<ManagedRenderer*> items)
    {
        auto* array = System::ArrayOf<ManagedRenderer*>::New(int32_t(items.size()));
        int32_t i = 0;
        for (ManagedRenderer* item : items)
            (*array)[i++] = item;
        return array;
    }
    static System::ArrayOf<DazazEngine::LOD>* Levels(std::initializer_list<DazazEngine::LOD> items)
    {
        auto* array = System::ArrayOf<DazazEngine::LOD>::New(int32_t(items.size()));
        int32_t i = 0;
        for (const DazazEngine::LOD& item : items)
            (*array)[i++] = item;
        return array;
    }
    static DazazEngine::LOD Level(float height, float width, System::ArrayOf<ManagedRenderer*>* renderers)
    {
        DazazEngine::LOD lod{};
        lod.LODConstruct(height, renderers);
        lod.fadeTransitionWidth = width;
        return lod;
    }

    ::LODGroup* groupNative = nullptr;
    DazazEngine::LODGroup* group = nullptr;
};

TEST_F(LODGroupBindingsTest, LevelsGoInClampedAndComeBackWithTheirRenderers)
{
    MeshRenderer* near = MakeRenderer("near", MakeMesh());
    MeshRenderer* far = MakeRenderer("far", MakeMesh());
    ManagedRenderer* nearManaged = Wrap<ManagedRenderer>(near);
    DazazEngine::LOD constructed{};
    constructed.fadeTransitionWidth = 5.0f;
    constructed.LODConstruct(0.3f, nullptr);
    EXPECT_EQ(0.0f, constructed.fadeTransitionWidth);

    group->SetLODs(
        Levels({Level(1.5f, -0.2f, RendererArray({nearManaged, nullptr})),
                Level(0.25f, 2.0f, RendererArray({Wrap<ManagedRenderer>(far)})), Level(0.1f, 0.5f, nullptr)}));
    ASSERT_EQ(3, group->get_lodCount());
    EXPECT_EQ(1.0f, groupNative->GetLODs()[0].screenRelativeHeight);
    EXPECT_EQ(0.0f, groupNative->GetLODs()[0].fadeTransitionWidth);
    EXPECT_EQ(1.0f, groupNative->GetLODs()[1].fadeTransitionWidth);
    EXPECT_EQ(0, groupNative->GetLODs()[0].renderers[1].renderer.GetInstanceID());
    EXPECT_GT(group->get_size(), 0.0f); // bounds refitted around the renderers

    Object::Delete(far);
    System::ArrayOf<DazazEngine::LOD>* levels = group->GetLODs();
    ASSERT_EQ(3, levels->get_Length());
    EXPECT_EQ(1.0f, levels->At(0).screenRelativeTransitionHeight);
    EXPECT_EQ(0.5f, levels->At(2).fadeTransitionWidth);
    ASSERT_EQ(2, levels->At(0).renderers->get_Length());
    EXPECT_EQ(nearManaged, levels->At(0).renderers->At(0));
    EXPECT_EQ(nullptr, levels->At(0).renderers->At(1));
    ASSERT_EQ(1, levels->At(1).renderers->get_Length());
    EXPECT_EQ(nullptr, levels->At(1).renderers->At(0)); // destroyed
    EXPECT_EQ(0, levels->At(2).renderers->get_Length());
}

// What a script sets on a group reaches the level manager's record: the
// forced level (one past the last is refused with a line, -1 lifts it), the
// fade mode and the animated cross-fade; the reference point reads back.
TEST_F(LODGroupBindingsTest, ScriptsForceALevelAndSetTheFadeOfTheManagersRecord)
{
    MeshRenderer* near = MakeRenderer("near", MakeMesh());
    group->SetLODs(Levels({Level(0.5f, 0, RendererArray({Wrap<ManagedRenderer>(near)})), Level(0.1f, 0, nullptr)}));
    const int index = groupNative->GetManagerIndex();
    ASSERT_GE(index, 0);
    group->ForceLOD(1);
    EXPECT_EQ(2, GetLODGroupManager().GetRecord(index).forcedMask);
    {
        LogCapture log;
        group->ForceLOD(2);
        EXPECT_EQ(1, log.CountMessages("SetLODs: Attempting to force a LOD outside the number available LODs",
                                       kLogTypeWarning));
        EXPECT_EQ(2, GetLODGroupManager().GetRecord(index).forcedMask);
    }
    group->ForceLOD(-1);
    EXPECT_EQ(0, GetLODGroupManager().GetRecord(index).forcedMask);

    group->set_fadeMode(1);
    EXPECT_EQ(1, group->get_fadeMode());
    group->set_animateCrossFading(true);
    EXPECT_TRUE(group->get_animateCrossFading());
    EXPECT_TRUE(groupNative->GetAnimateCrossFading());

    group->LODGroupSetLocalReferencePoint(DazazEngine::Vector3{1, 2, 3});
    EXPECT_EQ(2.0f, group->LODGroupGetLocalReferencePoint().y);

    // A group a script disables leaves the manager; enabled it comes back.
    EXPECT_TRUE(group->get_enabled());
    group->set_enabled(false);
    EXPECT_FALSE(group->get_enabled());
    EXPECT_EQ(0, groupNative->GetManagerIndex());
    group->set_enabled(true);
    EXPECT_TRUE(groupNative->GetEnabled());
    EXPECT_GT(groupNative->GetManagerIndex(), 0);
}

// A script's bounds refit follows the renderers where they are now.
TEST_F(LODGroupBindingsTest, RecalculatedBoundsFitTheRenderersWhereTheyAre)
{
    MeshRenderer* near = MakeRenderer("near", MakeMesh());
    group->SetLODs(Levels({Level(0.5f, 0, RendererArray({Wrap<ManagedRenderer>(near)}))}));
    const float before = group->get_size();
    ASSERT_GT(before, 0.0f);
    near->GetGameObject().GetTransform()->SetLocalScale(Vector3f(4, 4, 4));
    near->UpdateTransformInfo();
    group->RecalculateBounds();
    EXPECT_GT(group->get_size(), 2.0f * before);
}

TEST_F(LODGroupBindingsTest, BadLevelListsAreRefusedOrCut)
{
    group->SetLODs(Levels({Level(0.5f, 0, nullptr)}));
    {
        LogCapture log;
        group->SetLODs(Levels({Level(0.6f, 0, nullptr), Level(0.6f, 0, nullptr)}));
        EXPECT_EQ(1, log.CountMessages("SetLODs: Attempting to set LOD where the screen relative size is greater then "
                                       "or equal to a higher detail LOD level.",
                                       kLogTypeError));
        EXPECT_EQ(1, group->get_lodCount());
        EXPECT_EQ(0.5f, groupNative->GetLODs()[0].screenRelativeHeight);
    }
    {
        LogCapture log;
        std::vector<DazazEngine::LOD> nine;
        for (int i = 0; i < 9; ++i)
            nine.push_back(Level(0.9f - 0.1f * float(i), 0, nullptr));
        auto* array = System::ArrayOf<DazazEngine::LOD>::New(9);
        for (int32_t i = 0; i < 9; ++i)
            (*array)[i] = nine[size_t(i)];
        group->SetLODs(array);
        EXPECT_EQ(1, log.CountMessages("SetLODs: Attempting to set more then the maximum number of LODS (8) clamping",
                                       kLogTypeWarning));
        EXPECT_EQ(8, group->get_lodCount());
    }
    EXPECT_EQ(std::string("none"), Raised([] { DazazEngine::LODGroup::get_crossFadeAnimationDuration(); }));
    EXPECT_NE(
        std::string::npos,
        Raised([] { DazazEngine::LODGroup::set_crossFadeAnimationDuration(0.0f); }).find("Duration must be positive."));
    EXPECT_NE(std::string::npos, Raised([] { DazazEngine::LOD::MarshalToNative(nullptr, nullptr); })
                                     .find("Cannot marshal field 'renderers' of type 'LOD': Reference type field "
                                           "marshaling is not supported."));
}
TEST_F(LODGroupBindingsTest, SettingsOutsideTheirContractAreRefusedAndKept)
{
    group->set_size(3.0f);
    group->set_fadeMode(1);
    group->LODGroupSetLocalReferencePoint(DazazEngine::Vector3{1, 2, 3});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { group->set_size(nan); }, "LODGroup.size: nan is not finite"},
        {[&] { group->set_size(-inf); }, "LODGroup.size: -inf is not finite"},
        {[&] { group->set_fadeMode(3); }, "LODGroup.fadeMode: 3 is not"},
        {[&] { group->set_fadeMode(-1); }, "LODGroup.fadeMode: -1 is not"},
        {[&] {
             group->LODGroupSetLocalReferencePoint(DazazEngine::Vector3{0, nan, 0});
         },
         "LODGroup.localReferencePoint: "},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        c.call();
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeWarning)) << c.message;
    }
    EXPECT_EQ(3.0f, groupNative->GetSize());
    EXPECT_EQ(1, groupNative->GetFadeMode());
    EXPECT_EQ(Vector3f(1, 2, 3), groupNative->GetLocalReferencePoint());
    group->set_fadeMode(2);
    EXPECT_EQ(2, groupNative->GetFadeMode());
}
} // namespace renderer_bindings_tests

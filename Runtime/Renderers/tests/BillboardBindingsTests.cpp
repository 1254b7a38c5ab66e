// The managed billboard asset and renderer over their engine objects,
// called through the managed members.

#include <gtest/gtest.h>

#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/BillboardAsset.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace billboard_bindings_tests
{
using DazazEngine::Vector2;
using DazazEngine::Vector4;
using System::Collections::Generic::List;
using ManagedAsset = DazazEngine::BillboardAsset;

class BillboardBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // The device is set only after the base SetUp has built the world.
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // The world is torn down while the fake device is still set, and only then is the device
        // pointer cleared, before the member it points to goes away.
        EngineWorldTest::TearDown();
        SetGfxDevice(nullptr);
    }
    // Gives the engine object behind a managed asset without passing on ownership. The result is
    // null when the managed object is not bound to one.
    static BillboardAsset* Native(ManagedAsset* asset)
    {
        return static_cast<BillboardAsset*>(GetCachedNativePtr(asset));
    }

    // A member, so it is still alive while TearDown destroys the world that uses it.
    FakeGfxDevice device;
};

TEST_F(BillboardBindingsTest, ArraysAndSizesReachTheNativeAsset)
{
    // Constructing the managed object also makes its native asset, so there is no separate step to
    // bind them.
    auto* asset = ro2ded::New<ManagedAsset>();
    BillboardAsset* native = Native(asset);
    ASSERT_NE(nullptr, native);
    asset->set_width(2);
    asset->set_height(4);
    asset->set_bottom(1);
    // Bottom 1 plus half of height 4 gives 3, so this one value shows that both setters arrived.
    EXPECT_EQ(Vector3f(0, 3, 0), native->GetBounds().m_Center);
    // Elements of a new managed array start at zero, so only the second image needs values.
    auto* images = System::ArrayOf<Vector4>::New(2);
    images->At(1) = Vector4{0.5f, 0.5f, -0.25f, -0.25f};
    asset->SetImageTexCoords(images);
    EXPECT_EQ(2, asset->get_imageCount());
    // Negative sizes are valid, as they mark rotated images, and have to come back with their
    // sign.
    EXPECT_EQ(-0.25f, asset->GetImageTexCoords()->At(1).z);
    auto* indices = System::ArrayOf<uint16_t>::New(3);
    // The asset has no vertices yet, so index 7 points at nothing, and the setter still takes it.
    // Indices are compared with the vertices when a stored asset is read.
    indices->At(2) = 7;
    asset->SetIndices(indices);
    EXPECT_EQ(3, asset->get_indexCount());
    EXPECT_EQ(7, asset->GetIndices()->At(2));
    // Vertices that were not set come back as an empty array, not as null.
    EXPECT_EQ(0, asset->GetVertices()->get_Length());

    // Caught by hand instead of with ExpectManagedRaise, because the name of the parameter is
    // checked as well as the type.
    try
    {
        asset->SetVertices(nullptr);
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        ASSERT_TRUE(e.Is(ro2ded::ClassOf<System::ArgumentNullException>())) << e.what();
        // ArgumentNullException derives from ArgumentException, which is where the parameter name
        // is kept.
        auto* exception = static_cast<System::ArgumentException*>(e.GetException());
        ASSERT_NE(nullptr, exception->get_ParamName());
        EXPECT_EQ("vertices", exception->get_ParamName()->ToUtf8());
    }
    ExpectManagedRaise<System::ArgumentNullException>([&] { asset->BillboardAssetGetIndicesList(nullptr); });
}

// What a script writes it reads back from the engine's asset, the material
// as the script's own wrapper of it.
TEST_F(BillboardBindingsTest, SizesAndMaterialReadBackWhatTheScriptWrote)
{
    auto* asset = ro2ded::New<ManagedAsset>();
    asset->set_width(2.5f);
    asset->set_height(4.0f);
    // A negative bottom is valid; it puts the lower edge below the object's origin.
    asset->set_bottom(-1.0f);
    EXPECT_EQ(2.5f, asset->get_width());
    EXPECT_EQ(4.0f, asset->get_height());
    EXPECT_EQ(-1.0f, asset->get_bottom());
    EXPECT_EQ(nullptr, asset->get_material());

    Material* material = Material::CreateMaterial(CreateObject<Shader>(), 0);
    auto* wrapper = static_cast<DazazEngine::Material*>(GetScriptingWrapper(material));
    ASSERT_NE(nullptr, wrapper);
    asset->set_material(wrapper);
    // The native side is compared by instance ID, the managed side by the wrapper itself.
    EXPECT_EQ(material->GetInstanceID(), Native(asset)->GetMaterial().GetInstanceID());
    EXPECT_EQ(wrapper, asset->get_material());
    // Null is a valid material and clears the old one, unlike a null array or list, which raises.
    asset->set_material(nullptr);
    EXPECT_EQ(nullptr, asset->get_material());
}

TEST_F(BillboardBindingsTest, SizesThatAreNotFiniteAreRefusedAndKept)
{
    auto* asset = ro2ded::New<ManagedAsset>();
    // Known finite sizes come first, so that a refused value can be told from a kept one at the
    // end.
    asset->set_width(2);
    asset->set_height(4);
    asset->set_bottom(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Pointers to the setters let one loop run all three, each with a different value that is not
    // finite.
    struct Case
    {
        void (ManagedAsset::*set)(float);
        float value;
        const char* message;
    } cases[] = {
        {&ManagedAsset::set_width, nan, "BillboardAsset.width: nan is not finite"},
        {&ManagedAsset::set_height, inf, "BillboardAsset.height: inf is not finite"},
        {&ManagedAsset::set_bottom, -inf, "BillboardAsset.bottom: -inf is not finite"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        (asset->*c.set)(c.value);
        // Refusal is a warning and not an exception, so a script carries on with the old size.
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeWarning)) << c.message;
    }
    // These are still the bounds of width 2, height 4 and bottom 1; had any of the three bad
    // values been stored, centre or extent would differ.
    EXPECT_EQ(Vector3f(0, 3, 0), Native(asset)->GetBounds().m_Center);
    EXPECT_EQ(Vector3f(1, 2, 1), Native(asset)->GetBounds().m_Extent);
}

TEST_F(BillboardBindingsTest, ListsKeepABackingArrayThatFitsAndSetOnlyTheirCount)
{
    auto* asset = ro2ded::New<ManagedAsset>();
    const UInt16 six[6] = {0, 1, 2, 0, 2, 3};
    // The indices are set on the native side, so that only the list call is under test.
    Native(asset)->SetIndices(six, 6);
    // Capacity 1000 is far more than the six indices need, so the list should keep its array.
    auto* indices = ro2ded::New<List<uint16_t>>(1000);
    System::ArrayOf<uint16_t>* backing = indices->_items;
    const int32_t version = indices->_version;
    asset->BillboardAssetGetIndicesList(indices);
    EXPECT_EQ(backing, indices->_items);
    EXPECT_EQ(6, indices->_size);
    // A list's version number is how running enumerators notice a change, so filling it from the
    // engine has to raise it too.
    EXPECT_EQ(version + 1, indices->_version);
    EXPECT_EQ(3, indices->_items->At(5));
    // Too small a backing array is replaced by one of exactly the count.
    auto* small = ro2ded::New<List<uint16_t>>(2);
    asset->BillboardAssetGetIndicesList(small);
    EXPECT_EQ(6, small->_items->get_Length());

    auto* vertices = ro2ded::New<List<Vector2>>(8);
    // All eight slots get values, also those past the count of 4 set below, because the last check
    // copies the whole array.
    for (int32_t i = 0; i < 8; ++i)
        vertices->_items->At(i) = Vector2{float(i), 0};
    vertices->_size = 4;
    asset->BillboardAssetSetVerticesList(vertices);
    ASSERT_EQ(4, asset->get_vertexCount());
    // Slot 3 holds x = 3 and is the last one within the count.
    EXPECT_EQ(3.0f, Native(asset)->GetData().vertices[3].x);
    // A count past the backing array is cut to it.
    vertices->_size = 50;
    asset->BillboardAssetSetVerticesList(vertices);
    // The count says 50 but the array has 8 slots, so 8 vertices are copied.
    EXPECT_EQ(8, asset->get_vertexCount());
}

// The list calls are declared with an object argument, so a script can hand
// them a list of other elements; copying at the asset's element size would
// overrun or overread that list's items. Such a list is refused untouched.
TEST_F(BillboardBindingsTest, ListsOfAnotherElementTypeAreRefusedUntouched)
{
    using ListCall = void(ScriptingObjectPtr, ScriptingObjectPtr);
    auto* asset = ro2ded::New<ManagedAsset>();
    const Vector4f images[2] = {Vector4f(1, 2, 3, 4), Vector4f(5, 6, 7, 8)};
    Native(asset)->SetImageTexCoords(images, 2);
    const Vector2f corners[3] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1)};
    Native(asset)->SetVertices(corners, 3);

    // The element sizes are 2 bytes here, 8 for Vector2 and 16 for Vector4, so the cases include
    // lists with smaller elements than the asset's and lists with larger ones.
    auto* shorts = ro2ded::New<List<uint16_t>>(2);
    shorts->_size = 2;
    auto* pairs = ro2ded::New<List<Vector2>>(2);
    auto* quads = ro2ded::New<List<Vector4>>(4);
    quads->_size = 4;
    struct Case
    {
        const char* call;
        System::Object* list;
    };
    // The internal calls are reached by name because the typed managed methods would not accept
    // these lists.
    const Case cases[] = {
        {"DazazEngine.BillboardAsset::GetImageTexCoordsInternal(System.Object)", pairs},
        {"DazazEngine.BillboardAsset::GetVerticesInternal(System.Object)", shorts},
        {"DazazEngine.BillboardAsset::GetIndicesInternal(System.Object)", quads},
        {"DazazEngine.BillboardAsset::SetVerticesInternalList(System.Object)", shorts},
        {"DazazEngine.BillboardAsset::SetImageTexCoordsInternalList(System.Object)", pairs},
        {"DazazEngine.BillboardAsset::SetIndicesInternalList(System.Object)", quads},
    };
    for (const Case& c : cases)
    {
        ListCall* call = ro2ded::ResolveTypedInternalCall<ListCall>(c.call);
        ASSERT_NE(nullptr, call) << c.call;
        // The element type is only a placeholder: size, version and array pointer are read through
        // this cast, but no elements are.
        auto* fields = reinterpret_cast<List<float>*>(c.list);
        // Kept from before the call, so that any write to the list shows up afterwards.
        const int32_t size = fields->_size, version = fields->_version;
        const void* items = fields->_items;
        ExpectManagedRaise<System::ArgumentException>(
            [&] { call(reinterpret_cast<ScriptingObjectPtr>(asset), reinterpret_cast<ScriptingObjectPtr>(c.list)); });
        EXPECT_EQ(size, fields->_size) << c.call;
        EXPECT_EQ(version, fields->_version) << c.call;
        EXPECT_EQ(items, fields->_items) << c.call;
    }
    // The asset is unharmed as well: two images, three vertices, and still no indices after the
    // refused set calls.
    EXPECT_EQ(2, asset->get_imageCount());
    EXPECT_EQ(3, asset->get_vertexCount());
    EXPECT_EQ(0, asset->get_indexCount());
    EXPECT_EQ(8.0f, Native(asset)->GetData().imageTexCoords[1].w);
}

TEST_F(BillboardBindingsTest, RendererShowsTheScriptsAssetAndUnchangedWidthCopiesNothing)
{
    GameObject& go = Make("tree")->GetGameObject();
    BillboardRenderer* native = CreateObject<BillboardRenderer>();
    native->Reset();
    go.AddComponentInternal(native);
    auto* renderer = static_cast<DazazEngine::BillboardRenderer*>(GetScriptingWrapper(native));
    ASSERT_NE(nullptr, renderer);
    // Without an asset the getter gives null rather than a wrapper.
    EXPECT_EQ(nullptr, renderer->get_billboard());
    auto* asset = ro2ded::New<ManagedAsset>();
    asset->set_width(2);
    asset->set_height(2);
    renderer->set_billboard(asset);
    EXPECT_EQ(asset, renderer->get_billboard());
    EXPECT_EQ(Native(asset), native->GetCachedAsset());
    // Width 2 and height 2 give half sizes of 1, with the width used for depth too.
    EXPECT_EQ(Vector3f(1, 1, 1), native->m_LocalAABB.m_Extent);

    // The reference is needed for the check: with the data held elsewhere, an edit must move the
    // asset to a new address.
    SharedBillboardData* held = Native(asset)->AcquireSharedData();
    asset->set_width(2);
    EXPECT_EQ(held, &Native(asset)->GetData()) << "the same width neither copies nor notifies";
    asset->set_width(4);
    EXPECT_NE(held, &Native(asset)->GetData());
    // Width 4 doubles x and z to 2 and leaves y at 1. Nothing was called on the renderer; the
    // asset told it of the change.
    EXPECT_EQ(Vector3f(2, 1, 2), native->m_LocalAABB.m_Extent);
    // Gives back the old data, which the asset itself no longer uses.
    ThreadSharedObject::Release(held, Native(asset)->GetMemoryLabel());
}
// A script adds the renderer, shows its asset, resizes the asset and then
// destroys it: the renderer's bounds follow each size and, with the asset
// gone, shrink to nothing and the renderer holds no pointer to it.
TEST_F(BillboardBindingsTest, RendererTheScriptAddedFollowsItsAssetsSizeAndDestruction)
{
    GameObject& go = Make("tree")->GetGameObject();
    auto* managedGo = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(&go));
    ASSERT_NE(nullptr, managedGo);
    // Added through the managed call, so the component is created the way a script would create
    // it, and the native one is looked up from it afterwards.
    auto* renderer = managedGo->AddComponent<DazazEngine::BillboardRenderer>();
    ASSERT_NE(nullptr, renderer);
    auto* native = static_cast<BillboardRenderer*>(GetCachedNativePtr(renderer));
    ASSERT_NE(nullptr, native);

    auto* asset = ro2ded::New<ManagedAsset>();
    asset->set_width(2);
    asset->set_height(2);
    renderer->set_billboard(asset);
    EXPECT_EQ(Vector3f(1, 1, 1), native->m_LocalAABB.m_Extent);
    asset->set_height(6);
    // Only y changes, to half of 6; x and z come from the width.
    EXPECT_EQ(Vector3f(1, 3, 1), native->m_LocalAABB.m_Extent);

    // The destruction takes effect at once, so the checks can follow without a frame step.
    DazazEngine::Object::DestroyImmediate(asset, true);
    EXPECT_EQ(nullptr, native->GetCachedAsset());
    EXPECT_EQ(Vector3f(0, 0, 0), native->m_LocalAABB.m_Extent);
    EXPECT_EQ(nullptr, renderer->get_billboard());
}

// A world without the billboard asset class makes no native asset: the
// script's new asset stays unbound and its members raise, nothing crashes.
TEST_F(BillboardBindingsTest, NewAssetWithoutTheClassStaysUnboundAndRaises)
{
    // The type record is shared by everything in the process. The factory is taken out just for
    // the one construction and put back before any assertion could leave the test.
    TypeRecord* record = BillboardAsset::GetClassTypeRecordMutable();
    const auto factory = record->factory;
    record->factory = nullptr;
    ManagedAsset* asset = ro2ded::New<ManagedAsset>();
    record->factory = factory;
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(nullptr, Native(asset));
    // With no native asset to ask, the getter raises instead of returning a size.
    ExpectManagedRaise<System::NullReferenceException>([&] { asset->get_width(); });
}
} // namespace billboard_bindings_tests

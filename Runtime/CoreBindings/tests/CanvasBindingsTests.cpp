/*
 * Checks how scripts see the canvas, the canvas renderer and the canvas group. Tests call the
 * managed classes and read the result back through the wrapper, the native component, the captured
 * log or the entries the canvas batches for drawing. The fixture gives each test one active
 * overlay canvas, and its helpers hang renderers with quad meshes below it. The hook tests share
 * one global call list and the static managed event, so set-up empties the list and tear-down
 * empties the event.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/Material.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace canvas_bindings_tests
{
using ManagedCanvas = DazazEngine::Canvas;
using ManagedRenderer = DazazEngine::CanvasRenderer;
using ManagedGroup = DazazEngine::CanvasGroup;

// The hooks are plain functions with no state of their own, so they write their names here in call
// order. Tests clear the list again between phases, so each comparison covers one phase.
std::vector<std::string> gCalls;

class CanvasBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        gCalls.clear();
        canvasTransform = Make("canvas");
        canvas = CreateObject<UI::Canvas>();
        canvasTransform->GetGameObject().AddComponentInternal(canvas);
        canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
        // The object is switched off and on once the canvas is attached and its mode set, so
        // activation runs with the canvas in place. Nested canvases added by later tests go
        // through the same cycle.
        canvas->GetGameObject().Deactivate(kNormalDeactivate);
        canvas->GetGameObject().Activate();
    }
    void TearDown() override
    {
        // The event is static: a hook left in it would still be subscribed when the next test
        // raises the event.
        ManagedCanvas::willRenderCanvases = nullptr;
        // Meshes, materials and textures belong to no game object, so the fixture deletes them
        // itself, while the engine world still stands.
        for (Object* object : owned)
            Object::Delete(object);
        EngineWorldTest::TearDown();
    }
    // Creates a native component and attaches it to the object `at` belongs to. Unlike meshes and
    // materials, the result is not put into `owned`.
    template <typename T> T* Add(Transform* at)
    {
        T* component = CreateObject<T>();
        at->GetGameObject().AddComponentInternal(component);
        return component;
    }
    // The cast is unchecked: the caller has to name the managed class that belongs to the native
    // type.
    template <typename M, typename T> static M* Wrap(T* native) { return static_cast<M*>(GetScriptingWrapper(native)); }

    // A renderer on a child of the canvas, its mesh of `subMeshes` quads.
    UI::CanvasRenderer* MakeRenderer(int subMeshes)
    {
        UI::CanvasRenderer* renderer = Add<UI::CanvasRenderer>(Make("element", canvasTransform));
        // The lookup follows the parenting: the element is already a child of the canvas when the
        // renderer searches for it.
        renderer->FindCanvas();
        Mesh* mesh = CreateObject<Mesh>();
        owned.push_back(mesh);
        std::vector<Vector3f> positions;
        // Bit 0 of v picks x and bit 1 picks y, so v = 0..3 gives (0,0), (10,0), (0,10), (10,10).
        // The quads all lie on the same spot; tests tell them apart by sub-mesh, not by place.
        for (int q = 0; q < subMeshes; ++q)
            for (int v = 0; v < 4; ++v)
                positions.push_back(Vector3f((v & 1) ? 10.0f : 0.0f, (v & 2) ? 10.0f : 0.0f, 0));
        mesh->SetVertices(positions.data(), UInt32(positions.size()));
        // The count is set before the index loop, because each SetIndices call addresses sub-mesh
        // q.
        mesh->SetSubMeshCount(subMeshes);
        for (int q = 0; q < subMeshes; ++q)
        {
            // Each quad has its own four vertices. For q = 1 the base is 4 and the indices are
            // 4,5,6 and 6,5,7: two triangles sharing the edge 5-6.
            const UInt32 base = q * 4;
            const UInt32 quad[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
            mesh->SetIndices(quad, 6, q, kPrimitiveTriangles);
        }
        renderer->SetMesh(mesh);
        return renderer;
    }
    Material* MakeMaterial()
    {
        Material* material = CreateObject<Material>();
        owned.push_back(material);
        return material;
    }
    // The material ids the canvas's entries hold, one per drawn sub-mesh.
    std::vector<SInt32> EntryMaterials()
    {
        // The batches are updated first, so the entries reflect materials set just before. Ids
        // then come out entry by entry and, within an entry, in sub-mesh order.
        UI::GetCanvasManagerPtr()->UpdateAllBatches();
        std::vector<SInt32> ids;
        for (const UI::CanvasRenderEntry& entry : canvas->GetEntries())
            for (int s = 0; s < entry.usedSubMeshCount; ++s)
                ids.push_back(entry.materials[s]);
        return ids;
    }

    Transform* canvasTransform = nullptr;
    UI::Canvas* canvas = nullptr;
    std::vector<Object*> owned;
};

TEST_F(CanvasBindingsTest, SetMaterialWithTextureGrowsAnEmptyListToOneAndKeepsLongerOnes)
{
    Material* first = MakeMaterial();
    Material* other = MakeMaterial();
    ::Texture2D* texture = CreateObject<::Texture2D>();
    owned.push_back(texture);
    texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);

    ManagedRenderer* empty = Wrap<ManagedRenderer>(MakeRenderer(1));
    EXPECT_EQ(0, empty->get_materialCount());
    // The renderer has no material slot yet. The call has to make slot 0 itself, which the count
    // going from 0 to 1 shows.
    empty->CanvasRendererSetMaterialAndTexture(Wrap<DazazEngine::Material>(first), Wrap<DazazEngine::Texture>(texture));
    EXPECT_EQ(1, empty->get_materialCount());

    UI::CanvasRenderer* nativeThree = MakeRenderer(3);
    ManagedRenderer* three = Wrap<ManagedRenderer>(nativeThree);
    three->set_materialCount(3);
    for (int s = 0; s < 3; ++s)
        three->SetMaterial(Wrap<DazazEngine::Material>(other), s);
    // All three slots hold `other` here. The call replaces slot 0 and must neither shrink the list
    // to one nor touch slots 1 and 2; a null texture is accepted.
    three->CanvasRendererSetMaterialAndTexture(Wrap<DazazEngine::Material>(first), nullptr);
    EXPECT_EQ(3, three->get_materialCount());
    const SInt32 a = first->GetInstanceID(), b = other->GetInstanceID();
    // The first `a` comes from the one-quad renderer. The remaining a, b, b are slots 0, 1 and 2
    // of the second renderer.
    EXPECT_EQ((std::vector<SInt32>{a, a, b, b}), EntryMaterials());
}

// A script's material count is held to the sub-meshes an entry can draw, so
// a huge count allocates nothing; a slot past it is refused with the error.
TEST_F(CanvasBindingsTest, MaterialCountsAreHeldToTheDrawableSubMeshes)
{
    UI::CanvasRenderer* native = MakeRenderer(1);
    ManagedRenderer* renderer = Wrap<ManagedRenderer>(native);
    // Counts are clamped to 0..8: 3 and 8 stay, 9 and the largest int become 8, and -5 becomes 0.
    const struct
    {
        int32_t count;
        int32_t stored;
    } cases[] = {{3, 3}, {8, 8}, {9, 8}, {std::numeric_limits<int32_t>::max(), 8}, {-5, 0}};
    for (const auto& c : cases)
    {
        renderer->set_materialCount(c.count);
        EXPECT_EQ(c.stored, renderer->get_materialCount()) << c.count;
        // The pop-material setter gets the same extreme counts. Nothing is read back, so this
        // shows no more than that the calls return.
        renderer->set_popMaterialCount(c.count);
    }
    // The huge count is stored as 8, which makes 0..7 the valid slots. Index 8 below is therefore
    // the first one refused.
    renderer->set_materialCount(1 << 30);
    LogCapture log;
    renderer->SetMaterial(Wrap<DazazEngine::Material>(MakeMaterial()), 8);
    EXPECT_EQ(1, log.CountMessages("Failed setting material. Index is out of bounds.", kLogTypeError));
}

void FirstHook()
{
    gCalls.push_back("first");
}
void SecondHook()
{
    gCalls.push_back("second");
}
// Notes its name before raising, so the list proves that the hook was reached and did not just
// fail to be called.
void ThrowingHook()
{
    gCalls.push_back("throws");
    ro2ded::Raise(ro2ded::New<System::InvalidOperationException>());
}

TEST_F(CanvasBindingsTest, WillRenderReachesSubscribersInOrderAndStopsAtAnException)
{
    ManagedCanvas::CanvasForceUpdate(); // nobody subscribed
    ManagedCanvas::CanvasAddWillRenderCanvases(ManagedCanvas::CanvasRenderHook::Create(&FirstHook));
    // The delegate is kept in a variable because the second phase removes it and adds it again.
    auto* second = ManagedCanvas::CanvasRenderHook::Create(&SecondHook);
    ManagedCanvas::CanvasAddWillRenderCanvases(second);
    ManagedCanvas::SendWillRenderCanvases();
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), gCalls);

    gCalls.clear();
    // Removing `second` and adding it after the throwing hook gives the order first, throws,
    // second. The exception leaves `second` uncalled and reaches the caller of the forced update.
    ManagedCanvas::CanvasRemoveWillRenderCanvases(second);
    ManagedCanvas::CanvasAddWillRenderCanvases(ManagedCanvas::CanvasRenderHook::Create(&ThrowingHook));
    ManagedCanvas::CanvasAddWillRenderCanvases(second);
    EXPECT_THROW(ManagedCanvas::CanvasForceUpdate(), ro2ded::ManagedException);
    EXPECT_EQ((std::vector<std::string>{"first", "throws"}), gCalls);
}

// The frame's batch hook raises the managed event first; an exception there
// is logged and the batches are still updated.
TEST_F(CanvasBindingsTest, TheBatchHookRaisesWillRenderAndLogsItsExceptions)
{
    // The hook is taken from the player loop's own table, so the test runs what the loop would
    // run. An empty slot ends the test here, before the call through the pointer.
    PlayerLoopHook hook = GetPlayerLoopHooks().slots[112];
    ASSERT_NE(nullptr, hook);
    ManagedCanvas::CanvasAddWillRenderCanvases(ManagedCanvas::CanvasRenderHook::Create(&FirstHook));
    hook();
    EXPECT_EQ((std::vector<std::string>{"first"}), gCalls);
    // The rebuild flags read zero once the batches are updated; the second half of the test relies
    // on that.
    EXPECT_EQ(0, canvas->GetRebuildFlags());

    gCalls.clear();
    ManagedCanvas::CanvasAddWillRenderCanvases(ManagedCanvas::CanvasRenderHook::Create(&ThrowingHook));
    // The first hook call left the flags at zero. Setting them again makes the zero at the end
    // proof that the update ran after the exception.
    canvas->SetRebuildFlags(UI::kCanvasRebuildAll);
    LogCapture log;
    EXPECT_NO_THROW(hook());
    EXPECT_EQ((std::vector<std::string>{"first", "throws"}), gCalls);
    // The entry may arrive as an exception or as an error, but the sum demands exactly one of the
    // two.
    EXPECT_EQ(1, log.CountMessages("InvalidOperationException", kLogTypeException) +
                     log.CountMessages("InvalidOperationException", kLogTypeError))
        << log.ConsoleText();
    EXPECT_EQ(0, canvas->GetRebuildFlags());
}

// Splitting gives one element per vertex in each list and indices 0..n-1;
// joining builds one vertex per index and leaves uv2 and uv3 empty.
TEST_F(CanvasBindingsTest, UIVertexStreamsSplitAndJoin)
{
    using System::Collections::Generic::List;
    using namespace DazazEngine;
    auto* verts = ro2ded::New<List<UIVertex>>();
    for (int i = 0; i < 4; ++i)
    {
        UIVertex v{};
        v.position = Vector3{float(i), 1, 2};
        v.normal = Vector3{0, 0, -1};
        v.color = Color32{UInt8(10 * i), 0, 0, 255};
        v.uv0 = Vector2{0.5f, float(i)};
        // A marker: the split has no output list for uv2, so the value cannot travel through the
        // streams. After joining, uv2 must read 0 and not 7.
        v.uv2 = Vector2{7, 7};
        v.tangent = Vector4{1, 0, 0, float(-i)};
        verts->Add(v);
    }
    auto* positions = ro2ded::New<List<Vector3>>();
    auto* colors = ro2ded::New<List<Color32>>();
    auto* uv0s = ro2ded::New<List<Vector2>>();
    auto* uv1s = ro2ded::New<List<Vector2>>();
    auto* normals = ro2ded::New<List<Vector3>>();
    auto* tangents = ro2ded::New<List<Vector4>>();
    auto* indices = ro2ded::New<List<int32_t>>();
    // A stale entry. Finding four indices that start at 0 shows that the split replaces the list's
    // contents and does not append to them.
    indices->Add(99);
    ManagedRenderer::CanvasRendererSplitStreams(verts, positions, colors, uv0s, uv1s, normals, tangents, indices);
    ASSERT_EQ(4, indices->get_Count());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(i, indices->get_Item(i));
        EXPECT_FLOAT_EQ(float(i), positions->get_Item(i).x);
        EXPECT_EQ(10 * i, colors->get_Item(i).r);
        EXPECT_FLOAT_EQ(float(i), uv0s->get_Item(i).y);
        EXPECT_FLOAT_EQ(-1.0f, normals->get_Item(i).z);
        EXPECT_FLOAT_EQ(float(-i), tangents->get_Item(i).w);
    }
    EXPECT_EQ(4, uv1s->get_Count());

    // Index 3 comes first, so joined vertex 0 takes entry 3 of each list (x = 3, red = 30) and
    // vertex 1 takes entry 0. `verts` held four vertices and ends with two, so joining replaces
    // its contents too.
    auto* order = ro2ded::New<List<int32_t>>();
    order->Add(3);
    order->Add(0);
    ManagedRenderer::CanvasRendererJoinStreams(verts, positions, colors, uv0s, uv1s, normals, tangents, order);
    ASSERT_EQ(2, verts->get_Count());
    EXPECT_FLOAT_EQ(3.0f, verts->get_Item(0).position.x);
    EXPECT_EQ(30, verts->get_Item(0).color.r);
    EXPECT_FLOAT_EQ(0.0f, verts->get_Item(1).position.x);
    EXPECT_FLOAT_EQ(0.0f, verts->get_Item(0).uv2.x);

    // An index past the lists, or a list of another element type, is refused
    // before anything changes.
    for (int32_t outside : {4, -1})
    {
        // The lists have four entries, so 4 is the first index past the end. The bad index follows
        // two valid ones, and the unchanged count shows that no partial result was written.
        order->Add(outside);
        ExpectManagedRaise<System::ArgumentOutOfRangeException>(
            [&] {
                ManagedRenderer::CanvasRendererJoinStreams(verts, positions, colors, uv0s, uv1s, normals, tangents,
                                                           order);
            });
        EXPECT_EQ(2, verts->get_Count());
        // Takes the bad index out again, so the next pass also starts from {3, 0}.
        order->RemoveAt(2);
    }
    // The cast hides a Vector2 list behind a Vector3 parameter, which the compiler cannot notice.
    // The refusal has to come from the list's run-time type.
    EXPECT_THROW(ManagedRenderer::CanvasRendererSplitStreams(verts, reinterpret_cast<List<Vector3>*>(uv0s), colors,
                                                             uv0s, uv1s, normals, tangents, indices),
                 ro2ded::ManagedException);
    EXPECT_EQ(4, uv0s->get_Count());
}

// The root's scale factor: tiny values are raised to 0.0001, NaN keeps the
// factor; the canvas group's alpha is held to 0..1.
TEST_F(CanvasBindingsTest, ScaleFactorAndGroupAlphaAreHeldToTheirRanges)
{
    ManagedCanvas* root = Wrap<ManagedCanvas>(canvas);
    ManagedGroup* group = Wrap<ManagedGroup>(Add<UI::CanvasGroup>(canvasTransform));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows run in order on one canvas, so a NaN row expects the scale the row before it left:
    // 0.0001 after 0, and 0.5 after 0.5.
    const struct
    {
        float value;
        float scale;
        float alpha;
    } cases[] = {{2.0f, 2.0f, 1.0f}, {0.0f, 0.0001f, 0.0f}, {nan, 0.0001f, 0.0f}, {-1.0f, 0.0001f, 0.0f},
                 {0.5f, 0.5f, 0.5f}, {nan, 0.5f, 0.5f},     {1.5f, 1.5f, 1.0f}};
    for (const auto& c : cases)
    {
        root->set_scaleFactor(c.value);
        EXPECT_FLOAT_EQ(c.scale, root->get_scaleFactor()) << c.value;
        // NaN is not given to the alpha setter here: its refusal writes a warning, which the next
        // test counts.
        if (!std::isnan(c.value))
        {
            group->set_alpha(c.value);
            EXPECT_FLOAT_EQ(c.alpha, group->get_alpha()) << c.value;
        }
    }
}

// Infinity or NaN from a script is refused with a line naming the member, and
// the root keeps its scale factor and unit size, the group its alpha; a NaN
// scale factor alone is left without a line, as the canvas always did.
TEST_F(CanvasBindingsTest, ScaleUnitSizeAndGroupAlphaRefuseValuesThatAreNotFinite)
{
    ManagedCanvas* root = Wrap<ManagedCanvas>(canvas);
    ManagedGroup* group = Wrap<ManagedGroup>(Add<UI::CanvasGroup>(canvasTransform));
    // These three values have to survive every row below, so they are set once, ahead of the loop.
    root->set_scaleFactor(2.0f);
    root->set_referencePixelsPerUnit(50.0f);
    group->set_alpha(0.5f);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float value;
        const char* text;
    } cases[] = {{inf, "inf"}, {-inf, "-inf"}, {nan, "nan"}};
    for (const auto& c : cases)
    {
        // A new capture per row keeps the warning counts of one value apart from those of the
        // next.
        LogCapture log;
        root->set_scaleFactor(c.value);
        root->set_referencePixelsPerUnit(c.value);
        group->set_alpha(c.value);
        EXPECT_EQ(2.0f, root->get_scaleFactor()) << c.text;
        EXPECT_EQ(0.5f, group->get_alpha()) << c.text;
        EXPECT_EQ(50.0f, root->get_referencePixelsPerUnit()) << c.text;
        EXPECT_EQ(std::isnan(c.value) ? 0 : 1, log.CountMessages("Canvas.scaleFactor:", kLogTypeWarning)) << c.text;
        EXPECT_EQ(1, log.CountMessages("Canvas.referencePixelsPerUnit:", kLogTypeWarning)) << c.text;
        EXPECT_EQ(1, log.CountMessages("CanvasGroup.alpha:", kLogTypeWarning)) << c.text;
        // The total rules out stray warnings: three for an infinity, two for NaN, whose scale
        // factor is left without one.
        EXPECT_EQ(std::isnan(c.value) ? 2 : 3, log.CountMessages("is not finite", kLogTypeWarning)) << c.text;
    }
}

// Scripts choose the mode: a world-space canvas made by a script becomes a
// screen overlay whose rectangle the canvas fits to the screen (anchors and
// pivot held), its nested canvases following the root; a value outside the
// three modes raises and changes nothing.
TEST_F(CanvasBindingsTest, ScriptsSetTheRenderModeAndTheRootFitsItsRectangle)
{
    ManagedCanvas* root = Wrap<ManagedCanvas>(canvas);
    Transform* nestedAt = Make("nested", canvasTransform);
    ManagedCanvas* nested = Wrap<ManagedCanvas>(Add<UI::Canvas>(nestedAt));
    nestedAt->GetGameObject().Deactivate(kNormalDeactivate);
    nestedAt->GetGameObject().Activate();

    root->set_renderMode(UI::kRenderModeWorldSpace);
    EXPECT_EQ(UI::kRenderModeWorldSpace, canvas->GetRenderMode());
    EXPECT_EQ(UI::kRenderModeWorldSpace, nested->get_renderMode());
    // The canvas laid itself on a rectangle transform in place of the plain
    // one.
    auto* rect = dynamic_cast<UI::RectTransform*>(canvas->GetGameObject().QueryComponent<Transform>());
    ASSERT_NE(nullptr, rect);
    // Anchor and pivot are moved away from the values the overlay mode imposes, so the switch back
    // must visibly overwrite them.
    rect->SetAnchorMin(Vector2f(0.25f, 0.25f));
    rect->SetPivot(Vector2f(0, 1));

    root->set_renderMode(UI::kRenderModeScreenSpaceOverlay);
    EXPECT_EQ(UI::kRenderModeScreenSpaceOverlay, root->get_renderMode());
    EXPECT_EQ(UI::kRenderModeScreenSpaceOverlay, nested->get_renderMode());
    EXPECT_EQ(Vector2f(0, 0), rect->GetAnchorMin());
    EXPECT_EQ(Vector2f(0.5f, 0.5f), rect->GetPivot());
    // Camera mode without a camera draws as an overlay.
    root->set_renderMode(UI::kRenderModeScreenSpaceCamera);
    // The native canvas stores the requested camera mode, while the managed getter reports the
    // mode in effect.
    EXPECT_EQ(UI::kRenderModeScreenSpaceCamera, canvas->GetRenderMode());
    EXPECT_EQ(UI::kRenderModeScreenSpaceOverlay, root->get_renderMode());

    for (int32_t bad : {-1, 3, 1000})
    {
        const ManagedRaise raised = ManagedRaiseOf([&] { root->set_renderMode(bad); });
        EXPECT_EQ("System.ArgumentException", raised.className) << bad;
        EXPECT_NE(std::string::npos, raised.message.find(std::to_string(bad) + " is not a canvas render mode"))
            << raised.message;
        // The camera mode from the step before must still be stored, so a refused value leaves no
        // trace.
        EXPECT_EQ(UI::kRenderModeScreenSpaceCamera, canvas->GetRenderMode());
    }
}

TEST_F(CanvasBindingsTest, CanvasAndGroupPropertiesReadTheEngineComponents)
{
    ManagedCanvas* root = Wrap<ManagedCanvas>(canvas);
    root->set_scaleFactor(2.0f);
    // 70000 - 65536 = 4464 is what remains in 16 signed bits. Further down, 40000 - 65536 gives
    // -25536. Both are set on the root and read through the nested canvas, which follows it.
    root->set_sortingOrder(70000); // cut to 16 bits
    Transform* nestedAt = Make("nested", canvasTransform);
    UI::Canvas* nestedNative = Add<UI::Canvas>(nestedAt);
    nestedAt->GetGameObject().Deactivate(kNormalDeactivate);
    nestedAt->GetGameObject().Activate();
    ManagedCanvas* nested = Wrap<ManagedCanvas>(nestedNative);

    EXPECT_TRUE(root->get_isRootCanvas());
    EXPECT_FALSE(nested->get_isRootCanvas());
    // Compared by pointer: the root comes back as the very wrapper the test already holds.
    EXPECT_EQ(root, nested->get_rootCanvas());
    EXPECT_EQ(2.0f, nested->get_scaleFactor());
    EXPECT_EQ(SInt16(70000), nested->get_sortingOrder());
    root->set_sortingOrder(40000);
    EXPECT_EQ(-25536, nested->get_sortingOrder());
    EXPECT_EQ(nullptr, nested->get_worldCamera());
    EXPECT_EQ(0, root->get_renderOrder());
    // The root has order 0, while the nested canvas answers the number of canvases the manager
    // lists.
    EXPECT_EQ(int(UI::GetCanvasManagerPtr()->GetCanvases().size()), nested->get_renderOrder());

    UI::CanvasGroup* groupNative = Add<UI::CanvasGroup>(canvasTransform);
    ManagedGroup* group = Wrap<ManagedGroup>(groupNative);
    group->set_alpha(1.5f);
    EXPECT_EQ(1.0f, group->get_alpha());
    // Set on the native group, so the managed filter must read the component's present state.
    groupNative->SetBlocksRaycasts(false);
    EXPECT_FALSE(group->CanvasGroupRaycastFilter(DazazEngine::Vector2{1, 2}, nullptr));

    ManagedRenderer* renderer = Wrap<ManagedRenderer>(MakeRenderer(1));
    renderer->SetColor(DazazEngine::Color{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(0.75f, renderer->GetColor().b);
    // The depth is read after a batch update, which links the renderer into the canvas; -1 is the
    // answer of one that is not linked.
    UI::GetCanvasManagerPtr()->UpdateAllBatches();
    EXPECT_NE(-1, renderer->get_absoluteDepth()); // linked

    // A destroyed component raises NullReferenceException.
    Object::Delete(groupNative);
    // Caught by hand, so the class of the managed exception can be checked and not merely that
    // something was thrown.
    try
    {
        group->get_alpha();
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_TRUE(e.Is(ro2ded::ClassOf<System::NullReferenceException>())) << e.what();
    }
}
} // namespace canvas_bindings_tests

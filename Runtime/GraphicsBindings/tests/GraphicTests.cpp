// UI graphics over the engine canvas: the canvas-to-graphics registry,
// dirtying and the pre-render rebuild into the canvas renderer (culling,
// invalid rects, inactive graphics, cross-fades) and the graphic raycaster
// over an overlay canvas.
#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/tests/Physics2DSettingsInSlot.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/scripting/CommonScriptingClasses.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/Screen.h"
#include "managed/engine/UI/EventSystems/EventData.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/EventSystems/PhysicsRaycastCache.h"
#include "managed/engine/UI/EventSystems/PhysicsRaycaster.h"
#include "managed/engine/UI/Graphic.h"
#include "managed/engine/UI/GraphicRaycaster.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Invoke.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SwitchableInternalCall.h"

namespace graphic_tests
{
using namespace DazazEngine::UI;
using DazazEngine::Color;
using ManagedRect = DazazEngine::RectTransform;
using ManagedCanvas = DazazEngine::Canvas;

// The plain quad of the base class.
struct PlainGraphic : Graphic
{
    // The class is declared under a test assembly with Graphic as its parent and overrides no
    // slot, so the geometry the tests measure is what Graphic itself generates.
    static void DefineClass(ro2ded::ClassBuilder<PlainGraphic>& c)
    {
        c.Name("GraphicTests.dll", "Tests", "PlainGraphic").Parent<Graphic>();
    }
};

// Counts the geometry passes it is offered.
struct CountingModifier : DazazEngine::MonoBehaviour
{
    // Shared by both interface methods, so a test need not know which of the two generation paths
    // the graphic took. The count is not reset between passes; compare differences.
    int32_t m_Calls = 0;
    void ModifyHelper(VertexHelper*) { ++m_Calls; }
    void ModifyMesh(DazazEngine::Mesh*) { ++m_Calls; }
    static void DefineClass(ro2ded::ClassBuilder<CountingModifier>& c)
    {
        // Both slots of the interface are bound: the helper form and the older mesh form. A
        // graphic switched to legacy mesh generation would otherwise reach a slot with no counter
        // behind it.
        c.Name("GraphicTests.dll", "Tests", "CountingModifier")
            .Parent<DazazEngine::MonoBehaviour>()
            .Implements<IMeshModifier>()
            .Override(IMeshModifier::ModifyMeshHelperSlot, &CountingModifier::ModifyHelper)
            .Override(IMeshModifier::ModifyMeshSlot, &CountingModifier::ModifyMesh);
    }
};

// A 3D physics engine in which one object lies the given distance along
// every ray.
struct BlockingWorld
{
    // distance is what a test sets before casting; calls, castDistance and castMask are what the
    // stub writes back, to be read after the cast.
    float distance = 0;
    int calls = 0;
    float castDistance = 0;
    int32_t castMask = 0;
};
BlockingWorld& Blocker()
{
    // The stub is a plain function with no context argument, so its state has to be reachable
    // globally. It outlives a test, and a test that checks calls relies on the count it starts
    // from or sets it to 0 itself.
    static BlockingWorld world;
    return world;
}
bool BlockingRaycast(DazazEngine::Vector3*, DazazEngine::Vector3*, DazazEngine::RaycastHit* hit, float distance,
                     int32_t mask, int32_t)
{
    BlockingWorld& world = Blocker();
    ++world.calls;
    world.castDistance = distance;
    world.castMask = mask;
    // The blocker is missed when it lies beyond the reach of the cast; at exactly the reach it is
    // still hit. A blocker at 500 under a cast of about 1000 is therefore reported, and it is then
    // up to the raycaster to compare 500 with the distance of the graphic.
    if (world.distance > distance)
        return false;
    // Just the distance is filled in; the other fields of the hit stay as the caller passed them,
    // so code run over this stub must not depend on a point, a normal or a collider.
    hit->m_Distance = world.distance;
    return true;
}

using BlockingPhysics = SwitchableInternalCall<&BlockingRaycast>;

// Other tests of this executable cast through the engine's 3D physics (a
// canvas blocked by "All" objects).
struct BlockingPhysicsEnvironment : ::testing::Environment
{
    struct Runtime : EngineWorldTest
    {
        // Derived from the fixture to reach its suite set-up from outside a test.
        static void Start() { SetUpTestSuite(); }
    };
    // GoogleTest runs environments before the first test, so the runtime is up and the raycast
    // entry is already replaceable when the first cast binds to it. The runtime has to start
    // before the installation.
    void SetUp() override
    {
        Runtime::Start();
        BlockingPhysics::Install("DazazEngine.Physics::INTERNAL_CALL_Internal_Raycast");
    }
};
::testing::Environment* const blockingPhysicsEnvironment =
    ::testing::AddGlobalTestEnvironment(new BlockingPhysicsEnvironment);

// Gives every test a fresh overlay canvas on a fake device. Tests add graphics with MakeGraphic,
// run the pre-render pass by hand through SendWillRenderCanvases and then look at the flags, the
// worker mesh or the raycast results; nothing is rendered unless a test asks for it.
class GraphicTest : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        // The engine world comes first, since the UI assembly is opened inside the runtime it
        // starts.
        EngineWorldTest::SetUpTestSuite();
        ro2ded::OpenAssembly("DazazEngine.UI.dll");
    }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        ResetGraphicsCaps();
        // The device is a member of the fixture and is handed over by address, so TearDown has to
        // take the pointer out again before the fixture is destroyed.
        SetGfxDevice(&device);
        // Called for its effect, the result is dropped: the registry has to exist before the first
        // graphic registers itself for a rebuild.
        CanvasUpdateRegistry::get_instance();
        // Coroutines (the colour fades) find the enumerator members here.
        ui_test_world::FillCoroutineClasses();
        canvasObject = ui_test_world::MakeOverlayCanvas(m_Objects, canvas);
    }
    void TearDown() override
    {
        // The objects go while the world and the device they use still stand. The device pointer
        // is cleared last, after the vertex formats have been released.
        m_Objects.DeleteAll();
        EngineWorldTest::TearDown();
        DestroyMeshVertexFormatManager();
        SetGfxDevice(nullptr);
    }
    static ManagedCanvas* ManagedOf(UI::Canvas* native)
    {
        return static_cast<ManagedCanvas*>(GetScriptingWrapper(native));
    }
    template <typename T> static T* AddManaged(GameObject* go) { return ui_test_world::AddManaged<T>(go); }
    // A graphic on a new rect under the canvas, size w x h at (x, y).
    PlainGraphic* MakeGraphic(const char* name, float x, float y, float w, float h)
    {
        // The position is measured from the middle of the canvas. On a 1024 x 768 screen a 100 x
        // 50 graphic at (0, 0) covers the pixels 462 to 562 across and 359 to 409 up, which is why
        // (512, 384) hits it.
        GameObject* go = ui_test_world::MakeRect(m_Objects, canvasObject, name, x, y, w, h);
        PlainGraphic* graphic = AddManaged<PlainGraphic>(go);
        // An ASSERT cannot be used in a function that returns a value, so a failed creation is
        // reported here and null still goes back to the caller.
        EXPECT_NE(nullptr, graphic);
        return graphic;
    }

    FakeGfxDevice device;
    GameObjectFactory m_Objects;
    GameObject* canvasObject = nullptr;
    UI::Canvas* canvas = nullptr;
};

TEST_F(GraphicTest, TheRegistryKeepsOneMembershipPerCanvasAndDropsEmptyEntries)
{
    PlainGraphic* graphic = MakeGraphic("g", 0, 0, 10, 10);
    ManagedCanvas* a = ManagedOf(canvas);
    // Enabling registered the graphic under its canvas.
    ASSERT_EQ(1, GraphicRegistry::GetGraphicsForCanvas(a)->get_Count());
    // A second registration of the same pair must not add a second entry, or the graphic would be
    // offered to the raycaster twice.
    GraphicRegistry::RegisterGraphicForCanvas(a, graphic);
    EXPECT_EQ(1, GraphicRegistry::GetGraphicsForCanvas(a)->get_Count());

    // A second canvas that holds no graphics: removing a graphic from it, and registering or
    // removing under a null canvas, must leave the membership under the first one alone.
    GameObject* otherObject = m_Objects.Make("other", false, true);
    auto* other = CreateObject<UI::Canvas>();
    otherObject->AddComponentInternal(other);
    otherObject->Activate();
    ManagedCanvas* b = ManagedOf(other);
    GraphicRegistry::UnregisterGraphicForCanvas(b, graphic);
    GraphicRegistry::RegisterGraphicForCanvas(nullptr, graphic);
    GraphicRegistry::UnregisterGraphicForCanvas(nullptr, graphic);
    EXPECT_EQ(1, GraphicRegistry::GetGraphicsForCanvas(a)->get_Count());

    GraphicRegistry::UnregisterGraphicForCanvas(a, graphic);
    // The comparison is by identity with the shared empty list, so a lookup for a canvas without
    // graphics allocates nothing.
    EXPECT_EQ(GraphicRegistry::s_EmptyList, GraphicRegistry::GetGraphicsForCanvas(a));
    // Looks into the map itself. An entry left behind with an empty list would keep a reference to
    // a canvas that has no graphics any more.
    EXPECT_FALSE(GraphicRegistry::get_instance()->m_Graphics->ContainsKey(a));
}

// A canvas enabled or disabled between a graphic and its canvas tells the
// graphics beneath: each moves its registration to the nearest enabled
// canvas above it.
TEST_F(GraphicTest, ANestedCanvasComingAndGoingMovesTheGraphicsBeneathIt)
{
    // The chain is canvas, panel, graphic. The nested canvas is added to the panel in the middle
    // later, while the graphic is already registered under the root.
    GameObject* panel = ui_test_world::MakeRect(m_Objects, canvasObject, "panel", 0, 0, 50, 50);
    GameObject* go = ui_test_world::MakeRect(m_Objects, panel, "g", 0, 0, 10, 10);
    PlainGraphic* graphic = AddManaged<PlainGraphic>(go);
    ASSERT_NE(nullptr, graphic);
    ManagedCanvas* root = ManagedOf(canvas);
    ASSERT_EQ(1, GraphicRegistry::GetGraphicsForCanvas(root)->get_Count());

    auto* nested = CreateObject<UI::Canvas>();
    panel->AddComponentInternal(nested);
    ManagedCanvas* inner = ManagedOf(nested);
    // No pre-render pass lies between adding the canvas and this check: the move happens as part
    // of the component being added.
    EXPECT_EQ(inner, graphic->get_canvas());
    EXPECT_EQ(1, GraphicRegistry::GetGraphicsForCanvas(inner)->get_Count());
    EXPECT_EQ(GraphicRegistry::s_EmptyList, GraphicRegistry::GetGraphicsForCanvas(root));

    // Disabled, not removed: the component is still on the panel, so the search for a canvas has
    // to pass over disabled ones to arrive at the root.
    nested->SetEnabled(false);
    EXPECT_EQ(root, graphic->get_canvas());
    EXPECT_EQ(1, GraphicRegistry::GetGraphicsForCanvas(root)->get_Count());
    EXPECT_EQ(GraphicRegistry::s_EmptyList, GraphicRegistry::GetGraphicsForCanvas(inner));
}

TEST_F(GraphicTest, DirtyGraphicsRebuildOnceAtPreRenderUnlessCulledOrInactive)
{
    PlainGraphic* graphic = MakeGraphic("g", 0, 0, 100, 50);
    // Enabling marks both the vertices and the material dirty, so a new graphic is built in the
    // next pass without anyone asking for it.
    EXPECT_TRUE(graphic->m_VertsDirty);
    EXPECT_TRUE(graphic->m_MaterialDirty);
    ManagedCanvas::SendWillRenderCanvases();
    EXPECT_FALSE(graphic->m_VertsDirty);
    EXPECT_FALSE(graphic->m_MaterialDirty);
    // The worker mesh is shared by the graphics and holds whatever was built last. Here it is the
    // 100 x 50 quad around its centre: corner 0 has x = -100 / 2 = -50 and corner 1 has y = 50 / 2
    // = 25.
    DazazEngine::Mesh* worker = Graphic::get_workerMesh();
    ASSERT_EQ(4, worker->get_vertexCount());
    EXPECT_FLOAT_EQ(-50.0f, (*worker->MeshGetVertices())[0].x);
    EXPECT_FLOAT_EQ(25.0f, (*worker->MeshGetVertices())[1].y);

    // The same colour dirties nothing; an alpha change does.
    graphic->set_color(Color{1, 1, 1, 1});
    EXPECT_FALSE(graphic->m_VertsDirty);
    graphic->set_color(Color{1, 1, 1, 0.5f});
    EXPECT_TRUE(graphic->m_VertsDirty);

    // A culled renderer keeps the element dirty until it is drawn again.
    graphic->get_canvasRenderer()->set_cull(true);
    ManagedCanvas::SendWillRenderCanvases();
    EXPECT_TRUE(graphic->m_VertsDirty);
    graphic->get_canvasRenderer()->set_cull(false);
    // Dirtying again after the cull is lifted queues the graphic afresh, so the next pass finds it
    // whether or not set_cull queues anything by itself.
    graphic->SetVerticesDirty();
    ManagedCanvas::SendWillRenderCanvases();
    EXPECT_FALSE(graphic->m_VertsDirty);

    // An inactive graphic ignores dirtying: no flag, no callback.
    static int callbacks = 0;
    // The counter is static because the lambda captures nothing; it is set back to 0 here so that
    // the test can run more than once in a process.
    callbacks = 0;
    graphic->RegisterDirtyVerticesCallback(DazazEngine::Events::EventAction::FromLambda([] { ++callbacks; }));
    graphic->SetVerticesDirty();
    EXPECT_EQ(1, callbacks);
    // This pass clears the flags raised two lines above. Without it the checks after the disabling
    // would see those old flags and fail.
    ManagedCanvas::SendWillRenderCanvases();
    graphic->set_enabled(false);
    graphic->SetVerticesDirty();
    graphic->SetMaterialDirty();
    EXPECT_FALSE(graphic->m_VertsDirty);
    EXPECT_FALSE(graphic->m_MaterialDirty);
    EXPECT_EQ(1, callbacks);
}

TEST_F(GraphicTest, AnInvalidRectGivesAnEmptyMeshYetTheModifiersRun)
{
    // One round for each way of generating geometry. The graphic of the first round stays on the
    // canvas but is clean by then, so the worker mesh read in the second round is that of the
    // second graphic.
    for (bool legacy : {false, true})
    {
        PlainGraphic* graphic = MakeGraphic(legacy ? "legacy" : "helper", 0, 0, 100, 50);
        graphic->set_useLegacyMeshGeneration(legacy);
        auto* modifier =
            AddManaged<CountingModifier>(&static_cast<Dazaz::Component*>(GetCachedNativePtr(graphic))->GetGameObject());
        ASSERT_NE(nullptr, modifier);
        ManagedCanvas::SendWillRenderCanvases();
        EXPECT_EQ(4, Graphic::get_workerMesh()->get_vertexCount());
        // A width of -1 makes the rect invalid. The rebuild still has to run and leave an empty
        // mesh; keeping the four vertices of the previous pass would draw a stale quad.
        graphic->get_rectTransform()->set_sizeDelta(DazazEngine::Vector2{-1, 10});
        graphic->SetVerticesDirty();
        // The first pass has already called the modifier, so the check is on the difference.
        // Exactly one more call means that one of the two interface slots was used, not both.
        int32_t before = modifier->m_Calls;
        ManagedCanvas::SendWillRenderCanvases();
        EXPECT_EQ(0, Graphic::get_workerMesh()->get_vertexCount()) << legacy;
        EXPECT_EQ(before + 1, modifier->m_Calls) << legacy;
    }
}

// A cross-fade that could never end is refused with a line: the colour and
// the fade under way stay.
TEST_F(GraphicTest, ACrossFadeThatCouldNeverEndIsRefused)
{
    PlainGraphic* graphic = MakeGraphic("g", 0, 0, 10, 10);
    DazazEngine::CanvasRenderer* renderer = graphic->get_canvasRenderer();
    renderer->SetColor(Color{1, 0, 0, 1});
    // 1e30 is finite but refused like infinity and NaN: a duration of that size would never be
    // used up by adding frame times.
    for (float duration : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e30f})
    {
        LogCapture log;
        graphic->CrossFadeColor(Color{0, 1, 0, 1}, duration, true, true);
        graphic->CrossFadeAlpha(0.25f, duration, true);
        // Two lines for the two calls: the alpha fade is refused under the name of the colour
        // fade, so both go through one check.
        EXPECT_EQ(2, log.CountMessages("Graphic.CrossFadeColor(duration)", kLogTypeWarning)) << duration;
        const Color now = renderer->GetColor();
        EXPECT_EQ(1.0f, now.r) << duration;
        EXPECT_EQ(0.0f, now.g) << duration;
        EXPECT_EQ(1.0f, now.a) << duration;
    }
}

TEST_F(GraphicTest, ACrossFadeOfNoDurationAppliesAtOnce)
{
    PlainGraphic* graphic = MakeGraphic("g", 0, 0, 10, 10);
    DazazEngine::CanvasRenderer* renderer = graphic->get_canvasRenderer();
    renderer->SetColor(Color{1, 0, 0, 1});
    // With a duration of 0 the colour is on the renderer when the call returns. The test advances
    // no frame, so a fade that waited for its first step would still read red.
    graphic->CrossFadeColor(Color{0, 1, 0, 1}, 0.0f, true, true);
    Color now = renderer->GetColor();
    EXPECT_FLOAT_EQ(0.0f, now.r);
    EXPECT_FLOAT_EQ(1.0f, now.g);
    // Neither channel set chosen: nothing happens.
    graphic->CrossFadeColor(Color{0, 0, 1, 1}, 0.0f, true, false, false);
    EXPECT_FLOAT_EQ(0.0f, renderer->GetColor().b);
    // An alpha fade touches one channel. The green set before stays at 1 while alpha goes to 0.25.
    graphic->CrossFadeAlpha(0.25f, 0.0f, true);
    EXPECT_FLOAT_EQ(0.25f, renderer->GetColor().a);
    EXPECT_FLOAT_EQ(1.0f, renderer->GetColor().g);
    // Managed callers reach the short forms by name.
    const ro2ded::MethodInfo* fadeAlpha = ro2ded::FindMethod(ro2ded::ClassOf<PlainGraphic>(), "CrossFadeAlpha", 3);
    ASSERT_NE(nullptr, fadeAlpha);
    Ro2DedObject* alphaArgs[] = {ro2ded::Box(0.5f), ro2ded::Box(0.0f), ro2ded::Box(true)};
    Ro2DedObject* exception = nullptr;
    ro2ded::RuntimeInvoke(fadeAlpha, graphic, alphaArgs, &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_FLOAT_EQ(0.5f, renderer->GetColor().a);
    const ro2ded::MethodInfo* fadeColor = ro2ded::FindMethod(ro2ded::ClassOf<PlainGraphic>(), "CrossFadeColor", 4);
    ASSERT_NE(nullptr, fadeColor);
    Ro2DedObject* colorArgs[] = {ro2ded::Box(Color{0, 0, 1, 1}), ro2ded::Box(0.0f), ro2ded::Box(true),
                                 ro2ded::Box(false)};
    // The fourth argument is false, so alpha takes no part: blue becomes 1 while alpha keeps the
    // 0.5 of the call before.
    ro2ded::RuntimeInvoke(fadeColor, graphic, colorArgs, &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_FLOAT_EQ(1.0f, renderer->GetColor().b);
    EXPECT_FLOAT_EQ(0.5f, renderer->GetColor().a);
}

TEST_F(GraphicTest, TheRaycasterFindsGraphicsFrontFirstOnAnOverlayCanvas)
{
    // The screen manager has to exist before a size can be set. The size equals that of the back
    // graphic, so back covers the canvas from edge to edge.
    ScreenManagerIPhone* screen = CreateScreenManagerIPhone(kMemDefault);
    SetCurrentScreenSize(1024, 768);
    PlainGraphic* back = MakeGraphic("back", 0, 0, 1024, 768);
    PlainGraphic* front = MakeGraphic("front", 0, 0, 100, 50);
    auto* raycaster = AddManaged<GraphicRaycaster>(canvasObject);
    ASSERT_NE(nullptr, raycaster);
    // The order matters: the roots take the screen size, the graphics rebuild their geometry, then
    // batching gives them their depths. The raycaster sorts by depth, so casting before the last
    // step would find nothing.
    UI::GetCanvasManagerPtr()->RefitRoots();
    ManagedCanvas::SendWillRenderCanvases();
    UI::GetCanvasManagerPtr()->UpdateAllBatches();
    ASSERT_GT(front->get_depth(), back->get_depth());
    EXPECT_EQ(nullptr, raycaster->get_eventCamera());

    auto* results = ro2ded::New<DazazEngine::EventSystems::BaseRaycaster::ResultList>();
    auto* pointer = ro2ded::New<DazazEngine::EventSystems::PointerEventData>(nullptr);
    auto hits = [&](float x, float y)
    {
        // The list is emptied first because the raycaster appends to it. It keeps the hits after
        // the lambda returns, which lets the lines below look at distances and indices.
        results->Clear();
        pointer->position = DazazEngine::Vector2{x, y};
        raycaster->Raycast(pointer, results);
        std::vector<std::string> names;
        for (int32_t i = 0; i < results->get_Count(); ++i)
            names.push_back(results->get_Item(i).m_GameObject->get_name()->ToUtf8());
        return names;
    };
    typedef std::vector<std::string> Names;
    EXPECT_EQ((Names{"front", "back"}), hits(512, 384));
    // On an overlay canvas there is no camera to measure from, so the distance is 0 and the index
    // tells the order: 0 for the front graphic, 1 for the one behind it.
    EXPECT_FLOAT_EQ(0.0f, results->get_Item(0).distance);
    EXPECT_FLOAT_EQ(1.0f, results->get_Item(1).index);
    // The point is 150 to the right of the middle, past the half width of 50 of the front graphic,
    // so the full-screen one remains.
    EXPECT_EQ((Names{"back"}), hits(512 + 150, 384));
    // The viewport's edges are inside; a point beyond is not.
    EXPECT_EQ((Names{"back"}), hits(1024, 384));
    EXPECT_EQ((Names{}), hits(1024.5f, 384));

    // A graphic that is no raycast target is never hit.
    back->set_raycastTarget(false);
    EXPECT_EQ((Names{}), hits(512 + 150, 384));

    // The raycaster brings the canvas it needs.
    GameObject* bare = ui_test_world::MakeRect(m_Objects, canvasObject, "bare", 0, 0, 10, 10);
    ASSERT_EQ(nullptr, bare->QueryComponent<UI::Canvas>());
    ASSERT_NE(nullptr, AddManaged<GraphicRaycaster>(bare));
    EXPECT_NE(nullptr, bare->QueryComponent<UI::Canvas>());
    ReleaseScreenManagerIPhone(screen, kMemDefault);
}

// Two overlay canvases of one sorting order under the pointer: the event
// system's raycast puts the hit of the canvas drawn later first, by the
// raycasters' render order.
TEST_F(GraphicTest, OverlayCanvasesOfOneOrderAreHitInTheOrderTheyAreDrawn)
{
    ScreenManagerIPhone* screen = CreateScreenManagerIPhone(kMemDefault);
    SetCurrentScreenSize(1024, 768);
    MakeGraphic("first", 0, 0, 1024, 768);
    auto* firstRaycaster = AddManaged<GraphicRaycaster>(canvasObject);
    UI::Canvas* otherCanvas = nullptr;
    GameObject* otherObject = ui_test_world::MakeOverlayCanvas(m_Objects, otherCanvas);
    GameObject* second = ui_test_world::MakeRect(m_Objects, otherObject, "second", 0, 0, 1024, 768);
    AddManaged<PlainGraphic>(second);
    auto* secondRaycaster = AddManaged<GraphicRaycaster>(otherObject);
    // The event system needs an object of its own in the scene. It is activated after the
    // transform is on it and before the component is added.
    GameObject* events = m_Objects.Make("events", false, false);
    events->AddComponentInternal(CreateObject<Transform>());
    events->Activate();
    auto* system = AddManaged<DazazEngine::EventSystems::EventSystem>(events);
    ASSERT_NE(nullptr, system);
    // Both canvases are fitted, rebuilt and batched in one go, and the render orders are read
    // afterwards.
    UI::GetCanvasManagerPtr()->RefitRoots();
    ManagedCanvas::SendWillRenderCanvases();
    UI::GetCanvasManagerPtr()->UpdateAllBatches();
    // Equal sorting orders are the premise: if they differed, the sorting order would decide and
    // the render order would not be tested.
    ASSERT_EQ(firstRaycaster->get_sortOrderPriority(), secondRaycaster->get_sortOrderPriority());
    const int32_t firstOrder = firstRaycaster->get_renderOrderPriority();
    const int32_t secondOrder = secondRaycaster->get_renderOrderPriority();
    EXPECT_EQ(ManagedOf(canvas)->get_renderOrder(), firstOrder);
    EXPECT_EQ(ManagedOf(otherCanvas)->get_renderOrder(), secondOrder);
    // Equal render orders would leave the expected sequence undefined, so the test stops here in
    // that case.
    ASSERT_NE(firstOrder, secondOrder);

    auto* results = ro2ded::New<DazazEngine::EventSystems::BaseRaycaster::ResultList>();
    auto* pointer = ro2ded::New<DazazEngine::EventSystems::PointerEventData>(nullptr);
    pointer->position = DazazEngine::Vector2{512, 384};
    system->RaycastAll(pointer, results);
    ASSERT_EQ(2, results->get_Count());
    // The expected order is worked out from the two render orders read above and not written down,
    // because the test does not prescribe which of the two canvases is drawn later.
    EXPECT_EQ(secondOrder > firstOrder ? "second" : "first", results->get_Item(0).m_GameObject->get_name()->ToUtf8());
    EXPECT_EQ(secondOrder > firstOrder ? "first" : "second", results->get_Item(1).m_GameObject->get_name()->ToUtf8());
    ReleaseScreenManagerIPhone(screen, kMemDefault);
}

// The 2D world seen from the UI: a camera with a 2D physics raycaster, and a
// screen-space canvas whose graphic raycaster blocks with 2D colliders.
TEST_F(GraphicTest, TwoDCollidersFeedThe2DRaycasterAndBlockGraphicsBehindThem)
{
    using DazazEngine::EventSystems::Physics2DRaycaster;
    using DazazEngine::UI::PhysicsRaycastCache;
    // The module comes before its settings, and the end of the test undoes them in reverse.
    InitializePhysics2DModule();
    Physics2DSettings* settings = StartPhysics2DSettings();
    // The cache binds its casts when it is created, so an instance made before the 2D module
    // started has to be dropped. The next access makes a new one.
    PhysicsRaycastCache::s_PhysicsRaycastCache = nullptr;
    ASSERT_NE(nullptr, PhysicsRaycastCache::get_instance()->rayIntersectionAll2D);

    ScreenManagerIPhone* screen = CreateScreenManagerIPhone(kMemDefault);
    SetCurrentScreenSize(200, 100);
    // The camera asks these services for the screen size. They are global, so the end of the test
    // puts the default set back.
    GetCameraHostServices().screenWidth = [] { return 200; };
    GetCameraHostServices().screenHeight = [] { return 100; };
    GameObject* cameraObject = m_Objects.Make("camera");
    cameraObject->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -10));
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    cameraObject->AddComponentInternal(camera);
    auto* raycaster2D = AddManaged<Physics2DRaycaster>(cameraObject);
    ASSERT_NE(nullptr, raycaster2D);

    // Two sprites' colliders under the middle of the screen at depths 0 and 4.
    auto addBox = [&](const char* name, float z, int order)
    {
        GameObject* go = m_Objects.Make(name);
        go->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, z));
        // Made by type: the sprite and collider headers cannot share a unit.
        Renderer* sprite = static_cast<Renderer*>(
            Object::CreateByType(GetTypeRegistry()->FindTypeByName("SpriteRenderer"), kInstanceIDNone, kMemBaseObject));
        sprite->Reset();
        go->AddComponentInternal(sprite);
        sprite->SetSortingOrder(order);
        BoxCollider2D* box = CreateObject<BoxCollider2D>();
        box->Reset();
        go->AddComponentInternal(box);
        box->SetSize(Vector2f(2, 2));
        return go;
    };
    GameObject* front = addBox("front", 0.0f, 7);
    GameObject* back = addBox("back", 4.0f, -3);
    auto* results = ro2ded::New<DazazEngine::EventSystems::BaseRaycaster::ResultList>();
    auto* pointer = ro2ded::New<DazazEngine::EventSystems::PointerEventData>(nullptr);
    // The middle of the 200 x 100 screen, straight through the centres of both colliders.
    pointer->position = DazazEngine::Vector2{100, 50};
    raycaster2D->Raycast(pointer, results);
    ASSERT_EQ(2, results->get_Count());
    // The two results are copied out because the list is cleared and reused further down.
    const DazazEngine::EventSystems::RaycastResult first = results->get_Item(0);
    const DazazEngine::EventSystems::RaycastResult second = results->get_Item(1);
    EXPECT_EQ(GetScriptingWrapper(front), static_cast<void*>(first.m_GameObject));
    EXPECT_EQ(GetScriptingWrapper(back), static_cast<void*>(second.m_GameObject));
    // Distances from the camera to the hit points taken at depth 0.
    EXPECT_NEAR(10.0f, first.distance, 0.01f);
    EXPECT_NEAR(10.0f, second.distance, 0.01f);
    EXPECT_EQ(0.0f, first.worldPosition.z);
    EXPECT_EQ(7, first.sortingOrder);
    EXPECT_EQ(-3, second.sortingOrder);
    EXPECT_EQ(1.0f, second.index);
    EXPECT_EQ(100.0f, first.screenPosition.x);

    // Off the colliders nothing is hit.
    pointer->position = DazazEngine::Vector2{5, 5};
    results->Clear();
    raycaster2D->Raycast(pointer, results);
    EXPECT_EQ(0, results->get_Count());

    // A graphic on a camera canvas behind a 2D collider is blocked by it: the
    // 2D cast runs along the camera ray's projection onto the plane, which
    // starts inside the colliders under the camera, so they block at 0.
    canvas->SetRenderMode(UI::kRenderModeScreenSpaceCamera);
    canvas->SetCamera(camera);
    canvas->UpdateCanvasRectTransform(true);
    MakeGraphic("panel", 0, 0, 200, 100);
    auto* raycaster = AddManaged<GraphicRaycaster>(canvasObject);
    UI::GetCanvasManagerPtr()->RefitRoots();
    ManagedCanvas::SendWillRenderCanvases();
    UI::GetCanvasManagerPtr()->UpdateAllBatches();
    // Changes the blocking mode and the pointer, casts again and gives back the number of graphics
    // hit: 1 for the panel, 0 when something blocked it.
    auto graphicHits = [&](GraphicRaycaster::BlockingObjects blocking, DazazEngine::Vector2 at)
    {
        raycaster->set_blockingObjects(blocking);
        pointer->position = at;
        results->Clear();
        raycaster->Raycast(pointer, results);
        return results->get_Count();
    };
    // The baseline: without blocking the panel is hit at this very point, so the zeros that follow
    // are due to the colliders.
    EXPECT_EQ(1, graphicHits(GraphicRaycaster::BlockingObjects::None, DazazEngine::Vector2{100, 50}));
    EXPECT_EQ(0, graphicHits(GraphicRaycaster::BlockingObjects::TwoD, DazazEngine::Vector2{100, 50}));
    EXPECT_EQ(0, graphicHits(GraphicRaycaster::BlockingObjects::All, DazazEngine::Vector2{100, 50}));
    // The blocking mask applies to the 2D cast too.
    raycaster->m_BlockingMask = ~1;
    EXPECT_EQ(1, graphicHits(GraphicRaycaster::BlockingObjects::TwoD, DazazEngine::Vector2{100, 50}));

    PhysicsRaycastCache::s_PhysicsRaycastCache = nullptr;
    GetCameraHostServices() = CameraHostServices();
    ReleaseScreenManagerIPhone(screen, kMemDefault);
    // The colliders have to go before the settings and the module they live in, so the objects are
    // deleted here and not left to TearDown.
    m_Objects.DeleteAll();
    StopPhysics2DSettings(settings);
    CleanupPhysics2DModule();
}

TEST_F(GraphicTest, PhysicsObjectsNearerThanTheCanvasBlockItsGraphics)
{
    using DazazEngine::UI::PhysicsRaycastCache;
    // While this object lives the stub answers the 3D casts; other tests cast through the real
    // engine.
    BlockingPhysics::Scope blocking;
    // The casts bind on a fresh cache, and the next test starts fresh again.
    PhysicsRaycastCache::s_PhysicsRaycastCache = nullptr;
    ASSERT_NE(nullptr, PhysicsRaycastCache::get_instance()->raycast3D);
    // The 2D cast binds to the 2D engine's query; with no 2D collider here
    // it blocks nothing.
    EXPECT_NE(nullptr, PhysicsRaycastCache::get_instance()->raycast2D);

    ScreenManagerIPhone* screen = CreateScreenManagerIPhone(kMemDefault);
    SetCurrentScreenSize(200, 100);
    GetCameraHostServices().screenWidth = [] { return 200; };
    GetCameraHostServices().screenHeight = [] { return 100; };
    GameObject* cameraObject = m_Objects.Make("camera");
    cameraObject->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -10));
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    cameraObject->AddComponentInternal(camera);
    canvas->SetRenderMode(UI::kRenderModeScreenSpaceCamera);
    canvas->SetCamera(camera);
    canvas->UpdateCanvasRectTransform(true);
    MakeGraphic("panel", 0, 0, 200, 100);
    auto* raycaster = AddManaged<GraphicRaycaster>(canvasObject);
    ASSERT_NE(nullptr, raycaster);
    // An unusual value, so that the check on the recorded mask below can tell that this field
    // reached the cast.
    raycaster->m_BlockingMask = 0x30;
    UI::GetCanvasManagerPtr()->RefitRoots();
    ManagedCanvas::SendWillRenderCanvases();
    UI::GetCanvasManagerPtr()->UpdateAllBatches();

    auto* results = ro2ded::New<DazazEngine::EventSystems::BaseRaycaster::ResultList>();
    auto* pointer = ro2ded::New<DazazEngine::EventSystems::PointerEventData>(nullptr);
    pointer->position = DazazEngine::Vector2{100, 50};
    // Places the blocker, casts and counts the graphics hit. The blocker is set anew on each call
    // because it is shared global state.
    auto hits = [&](GraphicRaycaster::BlockingObjects blocking, float blockAt)
    {
        raycaster->set_blockingObjects(blocking);
        Blocker().distance = blockAt;
        results->Clear();
        raycaster->Raycast(pointer, results);
        return results->get_Count();
    };
    // The canvas plane lies 100 in front of the camera.
    ASSERT_EQ(1, hits(GraphicRaycaster::BlockingObjects::None, 50));
    // The measured distance is used again in the table, so that one case puts the blocker at
    // exactly the plane and not at a rounded 100.
    const float planeDistance = results->get_Item(0).distance;
    EXPECT_NEAR(100.0f, planeDistance, 1.0f);
    // With blocking off no cast is made at all, even with an object standing at half the distance.
    EXPECT_EQ(0, Blocker().calls);

    struct Case
    {
        GraphicRaycaster::BlockingObjects blocking;
        float blockAt;
        int32_t hits;
    };
    // A blocker at 50 hides the plane at 100, one at 500 does not, and a 3D blocker is ignored
    // when just 2D objects block. The tie goes to the blocker.
    const Case cases[] = {
        {GraphicRaycaster::BlockingObjects::ThreeD, 50, 0},
        {GraphicRaycaster::BlockingObjects::All, 50, 0},
        {GraphicRaycaster::BlockingObjects::ThreeD, 500, 1},
        // At exactly the blocking distance the graphic is hidden.
        {GraphicRaycaster::BlockingObjects::ThreeD, planeDistance, 0},
        {GraphicRaycaster::BlockingObjects::TwoD, 50, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hits, hits(c.blocking, c.blockAt)) << int(c.blocking) << " at " << c.blockAt;
    // The cast reaches from the near to the far clip plane through the mask.
    EXPECT_FLOAT_EQ(camera->GetFar() - camera->GetNear(), Blocker().castDistance);
    EXPECT_EQ(0x30, Blocker().castMask);

    // An overlay canvas is never blocked.
    canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    // The roots are fitted again because the render mode changed; the count is then cleared, since
    // the cases above have cast already.
    UI::GetCanvasManagerPtr()->RefitRoots();
    Blocker().calls = 0;
    EXPECT_EQ(1, hits(GraphicRaycaster::BlockingObjects::All, 1));
    EXPECT_EQ(0, Blocker().calls);

    // The cache, the services and the screen manager are global and would otherwise carry this
    // test's camera and stub into the next one.
    PhysicsRaycastCache::s_PhysicsRaycastCache = nullptr;
    GetCameraHostServices() = CameraHostServices();
    ReleaseScreenManagerIPhone(screen, kMemDefault);
}
} // namespace graphic_tests
namespace graphic_tests
{
// Graphics that face away, are culled or were not drawn yet are no hits.
TEST_F(GraphicTest, TheRaycasterSkipsReversedCulledAndUndrawnGraphics)
{
    ScreenManagerIPhone* screen = CreateScreenManagerIPhone(kMemDefault);
    SetCurrentScreenSize(1024, 768);
    PlainGraphic* panel = MakeGraphic("panel", 0, 0, 1024, 768);
    auto* raycaster = AddManaged<GraphicRaycaster>(canvasObject);
    ASSERT_NE(nullptr, raycaster);
    // Fit, rebuild, batch. Depths come out of the last step, and the raycaster reads what the last
    // draw left behind.
    auto draw = []
    {
        UI::GetCanvasManagerPtr()->RefitRoots();
        ManagedCanvas::SendWillRenderCanvases();
        UI::GetCanvasManagerPtr()->UpdateAllBatches();
    };
    auto* results = ro2ded::New<DazazEngine::EventSystems::BaseRaycaster::ResultList>();
    auto* pointer = ro2ded::New<DazazEngine::EventSystems::PointerEventData>(nullptr);
    pointer->position = DazazEngine::Vector2{512, 384};
    auto hits = [&]
    {
        results->Clear();
        raycaster->Raycast(pointer, results);
        return results->get_Count();
    };
    draw();
    ASSERT_EQ(1, hits());

    // Turned about y the panel shows its back: dropped only while reversed
    // graphics are ignored.
    panel->get_transform()->TransformSetRotation(DazazEngine::Quaternion::QuaternionEuler(0, 180, 0));
    draw();
    EXPECT_EQ(0, hits());
    // The switch is read at cast time: the same drawn state gives a hit as soon as reversed
    // graphics are no longer ignored.
    raycaster->set_ignoreReversedGraphics(false);
    EXPECT_EQ(1, hits());

    // Culling is looked up during the cast too, so no draw is needed between changing it and
    // seeing its effect.
    panel->get_canvasRenderer()->set_cull(true);
    EXPECT_EQ(0, hits());
    panel->get_canvasRenderer()->set_cull(false);
    EXPECT_EQ(1, hits());

    // A graphic not batched yet has no depth.
    PlainGraphic* late = MakeGraphic("late", 0, 0, 1024, 768);
    ASSERT_EQ(-1, late->get_depth());
    EXPECT_EQ(1, hits());
    draw();
    EXPECT_EQ(2, hits());
    ReleaseScreenManagerIPhone(screen, kMemDefault);
}
} // namespace graphic_tests

/*
 * Finds which graphics of one canvas lie under a pointer and appends them, front first, to the
 * caller's result list. RaycastImpl settles the camera and display, drops pointers outside the
 * view, measures how far away the nearest accepted blocker is, then lets RaycastGraphics gather
 * and sort candidates before it filters them by facing and distance. A null event camera is a
 * normal state, meaning screen coordinates are used directly. The candidates pass through two
 * reused lists, one static and one per raycaster, so a cast must finish before another one uses
 * them.
 */
#include "managed/engine/UI/GraphicRaycaster.h"

#include <cfloat>
#include <climits>

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Display.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Screen.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/EventSystems/PhysicsRaycastCache.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine::UI
{
// Scratch list shared by all raycasters, created on first use. RaycastGraphics expects it empty on
// entry and empties it again before returning.
GraphicRaycaster::GraphicList* GraphicRaycaster::s_SortedGraphics = nullptr;

namespace graphic_raycaster_detail
{
// Values compared with the canvas's get_renderMode. Any other mode takes the fall-through path in
// get_eventCameraImpl.
constexpr int32_t kOverlay = 0;
constexpr int32_t kScreenSpaceCamera = 1;

// Sorts by descending depth, so depths 3, 7, 5 come out as 7, 5, 3. Comparing instead of
// subtracting avoids integer overflow, and equal depths yield 0, which leaves their order to Sort.
// The delegate is built once and reused.
System::Comparison<Graphic*>* DepthOrder()
{
    static System::Comparison<Graphic*>* comparison = System::Comparison<Graphic*>::FromLambda(
        [](Graphic* g1, Graphic* g2)
        { return g2->get_depth() < g1->get_depth() ? -1 : (g2->get_depth() > g1->get_depth() ? 1 : 0); });
    return comparison;
}
} // namespace graphic_raycaster_detail

// Looks the canvas up on first use and again whenever the cached reference tests false. The result
// can still be null if the object has no canvas, which is why RaycastImpl tests it and the
// priority getters go through NullCheck.
Canvas* GraphicRaycaster::get_canvas()
{
    if (!DazazEngine::Object::ObjectToBool(m_Canvas))
        m_Canvas = GetComponent<Canvas>();
    return m_Canvas;
}

// Only overlay canvases compete by sorting order. An overlay canvas with order 5 returns 5, while
// a camera canvas with order 50 returns INT32_MIN, the lowest possible value.
int32_t GraphicRaycaster::get_sortOrderPriorityImpl()
{
    Canvas* c = get_canvas();
    if (ro2ded::NullCheck(c)->get_renderMode() == graphic_raycaster_detail::kOverlay)
        return c->get_sortingOrder();
    return INT32_MIN;
}

// Unlike the sort priority, which reads this canvas's own sorting order, this reads the render
// order of the root canvas, so nested overlay canvases under one root report the same number.
int32_t GraphicRaycaster::get_renderOrderPriorityImpl()
{
    Canvas* c = get_canvas();
    if (ro2ded::NullCheck(c)->get_renderMode() == graphic_raycaster_detail::kOverlay)
        return ro2ded::NullCheck(c->get_rootCanvas())->get_renderOrder();
    return INT32_MIN;
}

// Null for an overlay canvas and for a screen space camera canvas with no camera assigned. The
// remaining modes use the assigned camera and fall back to the main camera, which may itself be
// missing, so callers have to test the result.
Camera* GraphicRaycaster::get_eventCameraImpl()
{
    Canvas* c = ro2ded::NullCheck(get_canvas());
    int32_t mode = c->get_renderMode();
    if (mode == graphic_raycaster_detail::kOverlay || (mode == graphic_raycaster_detail::kScreenSpaceCamera &&
                                                       !DazazEngine::Object::ObjectToBool(c->get_worldCamera())))
        return nullptr;
    Camera* world = c->get_worldCamera();
    return DazazEngine::Object::ObjectToBool(world) ? world : Camera::get_main();
}

// Appends to resultAppendList and never clears it, so hits from other raycasters already in the
// list are kept.
void GraphicRaycaster::RaycastImpl(EventSystems::PointerEventData* eventData, ResultList* resultAppendList)
{
    Canvas* c = get_canvas();
    if (!DazazEngine::Object::ObjectToBool(c))
        return;
    Camera* camera = get_eventCamera();
    bool overlay = c->get_renderMode() == graphic_raycaster_detail::kOverlay;
    bool haveCamera = DazazEngine::Object::ObjectToBool(camera);
    // A camera canvas is shown where its camera renders; an overlay canvas, or one without an
    // event camera, uses the canvas's own target display.
    int32_t displayIndex = !overlay && haveCamera ? camera->get_targetDisplay() : c->get_targetDisplay();

    Vector2 position = ro2ded::NullCheck(eventData)->position;
    // The z of the returned position carries a display index. With (300, 200, 1) and displayIndex
    // 0 the cast ends here. An all-zero vector is taken as no answer: the raw pointer position is
    // used and the display comparison is skipped.
    Vector3 eventPosition = Display::DisplayRelativeMouseAt(Vector3{position.x, position.y, 0});
    if (eventPosition != Vector3{0, 0, 0})
    {
        if (static_cast<int32_t>(eventPosition.z) != displayIndex)
            return;
    }
    else
        eventPosition = Vector3{position.x, position.y, 0};

    Vector2 viewport;
    // Without a camera the viewport position is pixels divided by display size: x 960 on a width
    // of 1920 gives 0.5. The main screen's size is the default, and a display's own size replaces
    // it only for an index above 0 that lies within the array.
    if (!haveCamera)
    {
        float w = static_cast<float>(Screen::get_width());
        float h = static_cast<float>(Screen::get_height());
        // Has to run before the static displays array is read below.
        Display::EnsureStatics();
        if (displayIndex > 0 && Display::displays != nullptr && displayIndex < Display::displays->get_Length())
        {
            Display* display = Display::displays->Data()[displayIndex];
            w = static_cast<float>(display->DisplayGetSystemWidth());
            h = static_cast<float>(display->DisplayGetSystemHeight());
        }
        viewport = Vector2{eventPosition.x / w, eventPosition.y / h};
    }
    else
    {
        Vector3 v = camera->CameraScreenToViewportPoint(eventPosition);
        viewport = Vector2{v.x, v.y};
    }
    // The edges 0 and 1 are inside.
    if (viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1)
        return;

    // FLT_MAX stands for nothing in the way, and it stays so for overlay canvases, which skip the
    // physics casts.
    float hitDistance = FLT_MAX;
    Ray ray{};
    if (haveCamera)
        ray = camera->CameraScreenPointToRay(eventPosition);
    if (!overlay && m_BlockingObjects != BlockingObjects::None)
        hitDistance = BlockingDistance(camera, ray);

    // RaycastGraphics appends, so hits left from the previous cast have to be removed first.
    m_RaycastResults->Clear();
    RaycastGraphics(c, camera, Vector2{eventPosition.x, eventPosition.y}, m_RaycastResults);
    for (int32_t index = 0; index < m_RaycastResults->get_Count(); ++index)
    {
        Graphic* graphic = m_RaycastResults->get_Item(index);
        GameObject* go = graphic->get_gameObject();
        Transform* t = go->get_transform();
        bool appendGraphic = true;
        // Keeps graphics whose forward axis points the same way as the view. An element turned 180
        // degrees about y has forward (0, 0, -1), giving a dot product of -1 against (0, 0, 1),
        // and is dropped; so is one seen exactly edge-on, with 0. Without a camera the view
        // direction is taken as world +z.
        if (m_IgnoreReversedGraphics)
        {
            Vector3 forward = t->TransformGetRotation() * Vector3{0, 0, 1};
            if (!haveCamera)
                appendGraphic = Vector3::Vector3Dot(Vector3{0, 0, 1}, forward) > 0;
            else
            {
                Vector3 cameraForward = camera->get_transform()->TransformGetRotation() * Vector3{0, 0, 1};
                appendGraphic = Vector3::Vector3Dot(cameraForward, forward) > 0;
            }
        }
        if (!appendGraphic)
            continue;
        // Stays 0 for an overlay canvas or a missing camera, where there is no ray to measure
        // along.
        float distance = 0;
        if (haveCamera && !overlay)
        {
            Vector3 normal = t->TransformGetForward();
            // Where the ray meets the element's plane: normal · (position - origin) / normal ·
            // direction. From origin (0, 0, 0) along (0, 0, 1), an element at z 10 facing along z
            // gives 10 / 1 = 10; one at z -5 gives -5, behind the ray's start, and is skipped.
            distance = Vector3::Vector3Dot(normal, t->TransformGetPosition() - ray.m_Origin) /
                       Vector3::Vector3Dot(normal, ray.m_Direction);
            if (distance < 0)
                continue;
        }
        // A tie goes to the blocker: with hitDistance 8, elements at 8 or 10 are hidden and one at
        // 6 is kept.
        if (distance >= hitDistance)
            continue;
        EventSystems::RaycastResult result{};
        result.m_GameObject = go;
        result.module = this;
        result.distance = distance;
        result.screenPosition = Vector2{eventPosition.x, eventPosition.y};
        // Taken before the Add, so it equals the entry's position in the combined list: with three
        // hits already present, the next one gets 3.
        result.index = static_cast<float>(ro2ded::NullCheck(resultAppendList)->get_Count());
        result.depth = graphic->get_depth();
        // Layer and order come from the canvas, so they are the same for all hits of this cast;
        // only depth tells its graphics apart.
        result.sortingLayer = c->get_sortingLayerID();
        result.sortingOrder = c->get_sortingOrder();
        resultAppendList->Add(result);
    }
}

// Returns the distance to the physics hit that hides UI behind it, or FLT_MAX when the selected
// casts find nothing. The caller skips this call when the blocking setting is None.
float GraphicRaycaster::BlockingDistance(Camera* camera, Ray ray)
{
    float hitDistance = FLT_MAX;
    // Cast length when there is no camera. With one it is the clip range, so near 0.3 and far 1000
    // give 999.7, and colliders beyond that do not block.
    float distance = 100.0f;
    if (DazazEngine::Object::ObjectToBool(camera))
        distance = camera->get_farClipPlane() - camera->get_nearClipPlane();
    // A cast whose physics engine is absent stays null in the cache: it
    // blocks nothing.
    PhysicsRaycastCache* casts = PhysicsRaycastCache::get_instance();
    if ((m_BlockingObjects == BlockingObjects::ThreeD || m_BlockingObjects == BlockingObjects::All) &&
        casts->raycast3D != nullptr)
    {
        RaycastHit hit{};
        if (casts->raycast3D->Invoke(ray, hit, distance, m_BlockingMask))
            hitDistance = hit.m_Distance;
    }
    // A 2D hit replaces the 3D one even when it is farther.
    if ((m_BlockingObjects == BlockingObjects::TwoD || m_BlockingObjects == BlockingObjects::All) &&
        casts->raycast2D != nullptr)
    {
        // The 2D cast uses just x and y of the ray. It returns a struct rather than a bool, so a
        // hit is recognised by its collider, and its fraction is scaled back to a distance: 0.25
        // of a length of 100 gives 25.
        RaycastHit2D hit =
            casts->raycast2D->Invoke(Vector2{ray.m_Origin.x, ray.m_Origin.y},
                                     Vector2{ray.m_Direction.x, ray.m_Direction.y}, distance, m_BlockingMask);
        if (DazazEngine::Object::ObjectToBool(hit.m_Collider))
            hitDistance = distance * hit.m_Fraction;
    }
    return hitDistance;
}

// Tests run from plain state checks to the rectangle test and finally the overridable Raycast,
// which therefore sees only graphics whose rectangle contains the pointer. A Raycast override must
// not start another graphic raycast, because the nested call would sort and clear the shared list
// in the middle of this loop.
void GraphicRaycaster::RaycastGraphics(Canvas* canvas, Camera* eventCamera, Vector2 pointerPosition,
                                       GraphicList* results)
{
    if (s_SortedGraphics == nullptr)
        s_SortedGraphics = ro2ded::New<GraphicList>();
    // This is the registry's own list, not a copy, so nothing called from the loop may register or
    // unregister graphics for this canvas.
    GraphicList* foundGraphics = GraphicRegistry::GetGraphicsForCanvas(canvas);
    for (int32_t i = 0; i < foundGraphics->get_Count(); ++i)
    {
        Graphic* graphic = foundGraphics->get_Item(i);
        if (graphic->get_canvasRenderer()->get_cull())
            continue;
        // A depth of -1 marks a graphic that takes no part, whatever its raycast flag says.
        if (graphic->get_depth() == -1 || !graphic->get_raycastTarget())
            continue;
        if (!RectTransformUtility::RectTransformUtilityRectangleContainsScreenPoint(graphic->get_rectTransform(),
                                                                                    pointerPosition, eventCamera))
            continue;
        if (graphic->Raycast(pointerPosition, eventCamera))
            s_SortedGraphics->Add(graphic);
    }
    s_SortedGraphics->Sort(graphic_raycaster_detail::DepthOrder());
    for (int32_t i = 0; i < s_SortedGraphics->get_Count(); ++i)
        results->Add(s_SortedGraphics->get_Item(i));
    // Emptied after copying so that the next cast, possibly by another raycaster, does not inherit
    // these graphics.
    s_SortedGraphics->Clear();
}

// Registers the enum as nested in GraphicRaycaster. A new enumerator has to be added here as well
// for the runtime to know its name.
void DefineClass(ro2ded::ClassBuilder<GraphicRaycaster::BlockingObjects>& c)
{
    c.NestedIn<GraphicRaycaster>("BlockingObjects")
        .Value("None", GraphicRaycaster::BlockingObjects::None)
        .Value("TwoD", GraphicRaycaster::BlockingObjects::TwoD)
        .Value("ThreeD", GraphicRaycaster::BlockingObjects::ThreeD)
        .Value("All", GraphicRaycaster::BlockingObjects::All);
}

// Describes the class to the runtime. The Override entries connect the base raycaster's slots to
// the Impl methods above; without them a call through a slot would not reach this class.
void GraphicRaycaster::DefineClass(ro2ded::ClassBuilder<GraphicRaycaster>& c)
{
    // Order matters in this chain: a MemberAttribute applies to the Field just before it. The
    // former names let data saved under "blockingObjects" load into m_BlockingObjects, so removing
    // one would lose settings stored under the old key.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "GraphicRaycaster")
        .Parent<EventSystems::BaseRaycaster>()
        .Attribute<ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            { return ro2ded::New<ComponentMenuAttribute>(System::String::New("Event/Graphic Raycaster")); })
        .Attribute<ComponentRequirementAttribute>(
            []() -> Ro2DedObject* { return ro2ded::New<ComponentRequirementAttribute>(System::Type::Of<Canvas>()); })
        .Field("m_IgnoreReversedGraphics", &GraphicRaycaster::m_IgnoreReversedGraphics, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(
            &Serialization::FormerName<"ignoreReversedGraphics">)
        .Field("m_BlockingObjects", &GraphicRaycaster::m_BlockingObjects, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"blockingObjects">)
        .Field("m_BlockingMask", &GraphicRaycaster::m_BlockingMask, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_Canvas", &GraphicRaycaster::m_Canvas, ro2ded::kFieldPrivate)
        .Field("m_RaycastResults", &GraphicRaycaster::m_RaycastResults, ro2ded::kFieldPrivate)
        .StaticField("s_SortedGraphics", &GraphicRaycaster::s_SortedGraphics, ro2ded::kFieldPrivate)
        .Method("get_ignoreReversedGraphics", &GraphicRaycaster::get_ignoreReversedGraphics)
        .Method("set_ignoreReversedGraphics", &GraphicRaycaster::set_ignoreReversedGraphics)
        .Method("get_blockingObjects", &GraphicRaycaster::get_blockingObjects)
        .Method("set_blockingObjects", &GraphicRaycaster::set_blockingObjects)
        .Method("get_canvas", &GraphicRaycaster::get_canvas)
        .Override(EventSystems::BaseRaycaster::get_sortOrderPrioritySlot, &GraphicRaycaster::get_sortOrderPriorityImpl)
        .Override(EventSystems::BaseRaycaster::get_renderOrderPrioritySlot,
                  &GraphicRaycaster::get_renderOrderPriorityImpl)
        .Override(EventSystems::BaseRaycaster::get_eventCameraSlot, &GraphicRaycaster::get_eventCameraImpl)
        .Override(EventSystems::BaseRaycaster::RaycastSlot, &GraphicRaycaster::RaycastImpl)
        .Method("RaycastGraphics", &GraphicRaycaster::RaycastGraphics);
}
} // namespace DazazEngine::UI

/*
 * Turns the pointer position and the state of button 0 into script messages, one round per call of
 * DoSendMouseEvents. A round clears the current hits, lets FindHits write each camera's results
 * over those of the cameras before it, then dispatches each slot by itself. Two arrays live on
 * between rounds: the hit that was pressed, which decides drag, click and release, and the last
 * hit, which decides enter, over and exit. SetMouseMoved makes the next round skip the search, so
 * that round sees nothing under the pointer. Each entry point first makes sure the static arrays
 * exist.
 */
#include "managed/engine/SendMouseEvents.h"

#include <cmath>
#include <limits>

#include "managed/engine/Display.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Input.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine
{
namespace SendMouseEventsDetail
{
// The text names the engine method with its parameter types and has to agree with the C++
// signature: the two Int32& are the two int32_t pointers.
ro2ded::InternalCall<int32_t(int32_t, int32_t, int32_t*, int32_t*)>
    relativeMouseAt("DazazEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)");

// The pointer relative to the display it lies on, the display's index in z;
// all zero when the platform does not say.
Vector3 DisplayRelativeMouseAt(Vector3 position)
{
    int32_t x = 0, y = 0;
    const int32_t display = relativeMouseAt(static_cast<int32_t>(position.x), static_cast<int32_t>(position.y), &x, &y);
    return Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(display)};
}

constexpr int32_t kGuiSlot = 0, kPhysicsSlot = 1, kPhysics2DSlot = 2;

// A hit by the ray of one camera, or the slot cleared when that camera clears
// the screen (solid colour or skybox), or the slot left to earlier cameras.
void TakeRayHit(HitInfo& slot, GameObject* hit, Camera* camera)
{
    // With a first camera hitting A and a second one missing, the slot keeps A if the second draws
    // over the first's picture, and is emptied if the second wiped that picture away.
    if (Object::ObjectNotEqual(hit, nullptr))
        slot = HitInfo{hit, camera};
    else
    {
        const int32_t clearFlags = camera->get_clearFlags();
        if (clearFlags == 1 || clearFlags == 2)
            slot = HitInfo{nullptr, nullptr};
    }
}

void FindHits(Camera* camera, Vector3 pointer, int32_t skipRTCameras, HitInfo* current)
{
    // Each early return before the GUI test leaves all three slots as earlier cameras set them.
    if (Object::ObjectEqual(camera, nullptr))
        return;
    if (skipRTCameras != 0 && Object::ObjectNotEqual(camera->get_targetTexture(), nullptr))
        return;
    const int32_t display = camera->get_targetDisplay();
    const Vector3 relative = DisplayRelativeMouseAt(pointer);
    Vector3 position;
    // A non-zero answer carries the display index in z, so only cameras drawing to that display go
    // on. A zero answer falls back to the camera's own pixel rectangle.
    if (Vector3::Vector3NotEqual(relative, Vector3::Vector3Zero()))
    {
        if (display != static_cast<int32_t>(relative.z))
            return;
        // A secondary display is measured by its own entry of the display list.
        float width = static_cast<float>(Screen::get_width());
        float height = static_cast<float>(Screen::get_height());
        Display::EnsureStatics();
        // The main display, and an index beyond the list, keep the Screen size read above.
        if (display > 0 && Display::displays != nullptr && display < Display::displays->get_Length())
        {
            Display* shown = ro2ded::NullCheck(Display::displays->Data()[display]);
            width = static_cast<float>(shown->DisplayGetSystemWidth());
            height = static_cast<float>(shown->DisplayGetSystemHeight());
        }
        // Bounds are inclusive. With a width of 1920, x = 960 gives u = 0.5 and stays, while x =
        // 2000 gives about 1.04 and the camera is skipped.
        const float u = relative.x / width, v = relative.y / height;
        if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f)
            return;
        position = relative;
    }
    else
    {
        const Rect pixels = camera->CameraGetPixelRect();
        if (!pixels.RectContains(Vector2{pointer.x, pointer.y}))
            return;
        position = pointer;
    }

    // A camera without a GUI layer leaves slot 0 alone; one whose layer is not hit empties it.
    auto* layer = static_cast<GUILayer*>(camera->ComponentGetComponent(System::Type::Of<GUILayer>()));
    if (Object::ObjectToBool(layer))
    {
        GUIElement* element = layer->GUILayerHitTest(position);
        if (Object::ObjectToBool(element))
            current[kGuiSlot] = HitInfo{element->get_gameObject(), camera};
        else
            current[kGuiSlot] = HitInfo{nullptr, nullptr};
    }
    // With an empty event mask no ray is cast, so the physics slots keep earlier hits even if this
    // camera clears the screen.
    if (camera->get_eventMask() == 0)
        return;

    const Ray ray = camera->CameraScreenPointToRay(position);
    const float z = ray.RayGetDirection().z;
    // The clip range is stretched by the slant of the ray: far 101, near 1 and z = 0.5 give 100 /
    // 0.5 = 200. The absolute value covers a negative z, and a z near zero gets an unlimited ray
    // instead of a division by almost nothing.
    const float distance = Mathf::MathfNearlyEqual(0.0f, z)
                               ? std::numeric_limits<float>::infinity()
                               : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / z);
    TakeRayHit(current[kPhysicsSlot],
               camera->CameraRaycastTry(ray, distance, camera->get_eventMask() & camera->get_cullingMask()), camera);
    TakeRayHit(current[kPhysics2DSlot],
               camera->CameraRaycastTry2D(ray, distance, camera->get_eventMask() & camera->get_cullingMask()), camera);
}
} // namespace SendMouseEventsDetail

void HitInfo::HitInfoSendMessage(System::String* name) const
{
    // Options 1: a receiver without the method is not an error.
    ro2ded::NullCheck(target)->SendMessage(name, nullptr, 1);
}

void SendMouseEvents::SendMouseEventsStaticInit()
{
    m_LastHit = System::ArrayOf<HitInfo>::New(kHitSlots);
    m_MouseDownHit = System::ArrayOf<HitInfo>::New(kHitSlots);
    m_CurrentHit = System::ArrayOf<HitInfo>::New(kHitSlots);
    s_MouseUsed = false;
    // The order must match MessageRole, because Message uses the role as the index into this
    // array.
    const char* const names[kMessageRoleCount] = {kPressMessage, kDragMessage, kReleaseMessage, kClickMessage,
                                                  kEnterMessage, kOverMessage, kExitMessage};
    s_MessageNames = System::ArrayOf<System::String*>::New(kMessageRoleCount);
    for (int32_t i = 0; i < kMessageRoleCount; ++i)
        s_MessageNames->Data()[i] = System::String::New(names[i]);
}

void SendMouseEvents::SetMouseMoved()
{
    // Static construction sets s_MouseUsed to false, so it has to run before the flag is raised,
    // or a first call here would be undone later.
    EnsureClassConstructed();
    s_MouseUsed = true;
}

void SendMouseEvents::DoSendMouseEvents(int32_t skipRTCameras)
{
    EnsureClassConstructed();
    const Vector3 pointer = Input::InputGetMousePosition();
    const int32_t count = Camera::get_allCamerasCount();
    // The array is kept from round to round and replaced only when the number of cameras changes.
    if (m_Cameras == nullptr || m_Cameras->get_Length() != count)
        m_Cameras = System::ArrayOf<Camera*>::New(count);
    Camera::GetAllCameras(m_Cameras);
    // FindHits may leave a slot untouched, so without this reset a hit of the previous round would
    // pass for a current one.
    for (int32_t i = 0; i < kHitSlots; ++i)
        m_CurrentHit->At(i) = HitInfo{nullptr, nullptr};
    if (!s_MouseUsed)
        for (Camera* camera : *m_Cameras)
            SendMouseEventsDetail::FindHits(camera, pointer, skipRTCameras, m_CurrentHit->Data());
    for (int32_t i = 0; i < kHitSlots; ++i)
        SendMouseEventsDispatchSlot(i, m_CurrentHit->At(i));
    s_MouseUsed = false;
}

void SendMouseEvents::SendMouseEventsDispatchSlot(int32_t slot, HitInfo hit)
{
    EnsureClassConstructed();
    // References into the static arrays: what is assigned through them is what the next round
    // finds.
    HitInfo& pressed = m_MouseDownHit->At(slot);
    HitInfo& last = m_LastHit->At(slot);
    if (Input::GetMouseButtonDown(0))
    {
        if (HitInfo::HitInfoToBool(hit))
        {
            pressed = hit;
            pressed.HitInfoSendMessage(Message(kPress));
        }
    }
    else if (Input::GetMouseButton(0))
    {
        // Drag goes to the object that was pressed, whatever now lies under the pointer.
        if (HitInfo::HitInfoToBool(pressed))
            pressed.HitInfoSendMessage(Message(kDrag));
    }
    else if (HitInfo::HitInfoToBool(pressed))
    {
        // Pressed on A and let go over A sends click, then release; let go over B, A gets release
        // alone. The camera must match too.
        if (HitInfo::HitInfoCompare(hit, pressed))
            pressed.HitInfoSendMessage(Message(kClick));
        pressed.HitInfoSendMessage(Message(kRelease));
        // Emptied so that later rounds with the button up send no second release.
        pressed = HitInfo{nullptr, nullptr};
    }

    // From A to B, A gets exit, then B gets enter and over. From A to nothing only exit is sent,
    // and an unchanged hit gets only over. The same target seen through another camera counts as a
    // change.
    if (!HitInfo::HitInfoCompare(hit, last))
    {
        if (HitInfo::HitInfoToBool(last))
            last.HitInfoSendMessage(Message(kExit));
        if (HitInfo::HitInfoToBool(hit))
        {
            hit.HitInfoSendMessage(Message(kEnter));
            hit.HitInfoSendMessage(Message(kOver));
        }
    }
    else if (HitInfo::HitInfoToBool(hit))
        hit.HitInfoSendMessage(Message(kOver));
    last = hit;
}

void HitInfo::DefineClass(ro2ded::ClassBuilder<HitInfo>& c)
{
    c.NestedIn<SendMouseEvents>("HitInfo")
        .Field("target", &HitInfo::target, ro2ded::kFieldPublic)
        .Field("camera", &HitInfo::camera, ro2ded::kFieldPublic);
}
void SendMouseEvents::DefineClass(ro2ded::ClassBuilder<SendMouseEvents>& c)
{
    // The names are what the runtime finds the members by; the dispatch and static construction
    // helpers are not registered.
    c.Name(kEngineAssembly, kEngineNamespace, "SendMouseEvents")
        .StaticField("s_MouseUsed", &SendMouseEvents::s_MouseUsed, ro2ded::kFieldPrivate)
        .StaticField("m_LastHit", &SendMouseEvents::m_LastHit, ro2ded::kFieldPrivate)
        .StaticField("m_MouseDownHit", &SendMouseEvents::m_MouseDownHit, ro2ded::kFieldPrivate)
        .StaticField("m_CurrentHit", &SendMouseEvents::m_CurrentHit, ro2ded::kFieldPrivate)
        .StaticField("m_Cameras", &SendMouseEvents::m_Cameras, ro2ded::kFieldPrivate)
        .StaticField("s_MessageNames", &SendMouseEvents::s_MessageNames, ro2ded::kFieldPrivate)
        .Method("SetMouseMoved", &SendMouseEvents::SetMouseMoved)
        .Method("DoSendMouseEvents", &SendMouseEvents::DoSendMouseEvents);
}
} // namespace DazazEngine

/*
 * Keeps one process-wide set of element instance ids, draws those elements over a camera's image
 * and finds the one under a screen point. Adding or removing an element only queues a request;
 * GUILayer::Render applies the queue before it draws, while HitTest reads the set as last applied.
 * InitializeClass creates the registry and hooks drawing into the camera, and CleanupClass undoes
 * both, so requests made outside that span are dropped.
 */
#include "Runtime/Text/GUILayer.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Text/GUIElement.h"
#include "Runtime/core/object/ClassRegistration.h"

IMPLEMENT_REGISTER_CLASS(GUILayer, 92, 0);

namespace GUILayer_cpp
{
struct GUIElementRegistry
{
    // Ids are held instead of pointers, so each use resolves them anew and skips those that give
    // null. The set's order also settles ties between equal depths.
    std::set<InstanceID> elements;
    // (true for add, element)
    std::vector<std::pair<bool, InstanceID>> pending;
};
GUIElementRegistry* gGUIElements = nullptr;

// The camera's GUI layer draws after the camera's scene when it is enabled.
void RenderCameraGUILayer(Camera& camera, ShaderPassContext& context)
{
    GUILayer* layer = camera.GetGameObject().QueryComponent<GUILayer>();
    if (layer == nullptr || !layer->GetEnabled())
        return;
    layer->Render(camera.GetCullingMask(), context, camera.GetScreenViewportRect());
}

float LocalZ(GUIElement& element)
{
    return element.GetGameObject().GetTransform()->GetLocalPosition().z;
}
} // namespace GUILayer_cpp

namespace gui_elements
{
void RequestAdd(GUIElement& element)
{
    if (GUILayer_cpp::gGUIElements != nullptr)
        GUILayer_cpp::gGUIElements->pending.emplace_back(true, element.GetInstanceID());
}

void RequestRemove(GUIElement& element)
{
    if (GUILayer_cpp::gGUIElements != nullptr)
        GUILayer_cpp::gGUIElements->pending.emplace_back(false, element.GetInstanceID());
}

void ApplyPending()
{
    GUILayer_cpp::GUIElementRegistry* registry = GUILayer_cpp::gGUIElements;
    if (registry == nullptr)
        return;
    // Requests run in the order they were made, so the last one for an element decides: add,
    // remove, add leaves it in the set. A repeated add or the removal of an absent id changes
    // nothing.
    for (const auto& [add, id] : registry->pending)
    {
        if (add)
            registry->elements.insert(id);
        else
            registry->elements.erase(id);
    }
    registry->pending.clear();
}

size_t ElementCount()
{
    return GUILayer_cpp::gGUIElements != nullptr ? GUILayer_cpp::gGUIElements->elements.size() : 0;
}
} // namespace gui_elements

void GUIElement::AddToManager()
{
    gui_elements::RequestAdd(*this);
}

void GUIElement::RemoveFromManager()
{
    gui_elements::RequestRemove(*this);
}

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf r = GetScreenRect(cameraRect);
    // With x 10 and width 5, 10 is inside and 15 is not, so rectangles that touch do not share a
    // point. A zero or negative size holds no point.
    return point.x >= r.x && point.x < r.x + r.width && point.y >= r.y && point.y < r.y + r.height;
}

GUILayer::GUILayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

GUILayer::~GUILayer() = default;

void GUILayer::InitializeClass()
{
    if (GUILayer_cpp::gGUIElements == nullptr)
        GUILayer_cpp::gGUIElements = new GUILayer_cpp::GUIElementRegistry();
    GetCameraRenderSeams().renderGUILayer = &GUILayer_cpp::RenderCameraGUILayer;
}

void GUILayer::CleanupClass()
{
    // The hook is cleared only while it still points here, so another function installed since
    // then stays.
    if (GetCameraRenderSeams().renderGUILayer == &GUILayer_cpp::RenderCameraGUILayer)
        GetCameraRenderSeams().renderGUILayer = nullptr;
    delete GUILayer_cpp::gGUIElements;
    GUILayer_cpp::gGUIElements = nullptr;
}

void GUILayer::Render(UInt32 cullingMask, ShaderPassContext& context, const Rectf& cameraRect)
{
    // Applied before the empty check; otherwise an empty set would return early and the first
    // queued add would not get in.
    gui_elements::ApplyPending();
    GUILayer_cpp::GUIElementRegistry* registry = GUILayer_cpp::gGUIElements;
    if (registry == nullptr || registry->elements.empty())
        return;
    std::vector<GUIElement*> elements;
    elements.reserve(registry->elements.size());
    for (InstanceID id : registry->elements)
        if (GUIElement* element = PPtr<GUIElement>::FromInstanceID(id).Get())
            elements.push_back(element);
    // Later elements draw over earlier ones, so the greater z ends on top. The stable sort keeps
    // id order for equal z, so ties do not flicker between frames.
    std::stable_sort(elements.begin(), elements.end(),
                     [](GUIElement* a, GUIElement* b) { return GUILayer_cpp::LocalZ(*a) < GUILayer_cpp::LocalZ(*b); });

    GfxDevice& device = GetGfxDevice();
    const bool srgbWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    for (GUIElement* element : elements)
        if ((cullingMask & (1u << element->GetGameObject().GetLayer())) != 0)
            element->RenderGUIElement(cameraRect, context);
    device.SetSRGBWrite(srgbWrite);
}

GUIElement* GUILayer::HitTest(const Vector3f& screenPoint)
{
    GUILayer_cpp::GUIElementRegistry* registry = GUILayer_cpp::gGUIElements;
    Camera* camera = GetGameObject().QueryComponent<Camera>();
    ScreenManager* screen = GetScreenManager();
    if (registry == nullptr || camera == nullptr || screen == nullptr)
        return nullptr;
    // An empty viewport holds no screen point.
    const Rectf cameraRect = camera->GetScreenViewportRect();
    // Written as a negated test so that a NaN size is refused too.
    if (!(cameraRect.width > 0.0f) || !(cameraRect.height > 0.0f))
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPoint.x, screenPoint.y, camera->GetNear()));
    if (viewport.x < 0.0f || viewport.x >= 1.0f || viewport.y < 0.0f || viewport.y >= 1.0f)
        return nullptr;
    // The viewport fraction becomes pixels of the whole screen: 0.25 on a screen 800 wide gives
    // 200.
    const Vector2f point(float(screen->GetWidth()) * viewport.x, float(screen->GetHeight()) * viewport.y);
    // Layer 2 is never hit.
    const UInt32 mask = camera->GetCullingMask() & ~(1u << 2);
    GUIElement* best = nullptr;
    float bestZ = 0.0f;
    for (InstanceID id : registry->elements)
    {
        GUIElement* element = PPtr<GUIElement>::FromInstanceID(id).Get();
        if (element == nullptr || (mask & (1u << element->GetGameObject().GetLayer())) == 0)
            continue;
        if (!element->HitTest(point, cameraRect))
            continue;
        const float z = GUILayer_cpp::LocalZ(*element);
        // The strict comparison lets the first of equal z win, which is the one with the smaller
        // id.
        if (best == nullptr || z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

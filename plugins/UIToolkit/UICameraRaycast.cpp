/*
 * Finds the object under a screen point. RaycastPointer calls Raycast, which tries the cameras in
 * list order and hands the ray to the search for that camera's raycastMode; the first hit ends it.
 * The two UI searches collect several candidates in hitList, sort them by depth and take the first
 * that is visible. Results come back through shared fields such as rayHitObject, lastHitPoint and
 * currentEngineCamera, not as return values, so they must be read before the next raycast.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "managed/engine/GeometryUtility.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Physics2D.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/UIAnchoredRect.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::GameObject;
using DazazEngine::Vector3;

namespace ui_camera_raycast
{
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

// The widget and rectangle tests every candidate passes.
bool PassesWidgetTests(GameObject* go, Vector3 worldPoint)
{
    // A live widget on the object itself settles the matter, without a look at parent rectangles:
    // it must be visible, and its hitCheck, if set, must accept the point.
    UIWidget* widget = go->GetComponent<UIWidget>();
    if (ui_camera_raycast::Alive(widget))
    {
        if (!widget->get_isVisible())
            return false;
        return widget->hitCheck == nullptr || widget->hitCheck->Invoke(worldPoint);
    }
    // Without a widget, a rectangle found among the parents with an alpha below 0.001 makes the
    // object unhittable; with no rectangle it can be hit.
    UIAnchoredRect* rect = UITools::FindInParents<UIAnchoredRect>(go);
    return rect == nullptr || rect->finalAlpha >= 0.001f;
}

// The body of type Body at or above t; a UI panel on the way ends the search.
template <typename Body> Body* FindOwner(DazazEngine::Transform* t)
{
    for (; Alive(t); t = t->TransformGetParent())
    {
        GameObject* go = t->get_gameObject();
        // Tested before the body at each level, so an object carrying both a panel and a body
        // gives null.
        if (Alive(go->GetComponent<UIPanel>()))
            return nullptr;
        Body* body = go->GetComponent<Body>();
        if (Alive(body))
            return body;
    }
    return nullptr;
}

bool InUnitRange(float v)
{
    return !std::isnan(v) && v >= 0.0f && v <= 1.0f;
}
} // namespace ui_camera_raycast

// Puts larger depths first: 12 sorts before 5. Equal depths give 0, which leaves their order to
// the sort.
int32_t UICamera::CompareHitDepth(DepthEntry a, DepthEntry b)
{
    if (b.depth < a.depth)
        return -1;
    if (b.depth > a.depth)
        return 1;
    return 0;
}

bool UICamera::IsPointVisible(GameObject* go, Vector3 worldPoint)
{
    // Each panel up the chain must show the point, as an outer panel can clip what an inner one
    // lets through. An object under no panel counts as visible.
    UIPanel* panel = UITools::FindInParents<UIPanel>(go);
    // A chain of parents is finite, but a corrupt link must not hang input.
    for (int32_t guard = 0; ui_camera_raycast::Alive(panel) && guard < 100000; ++guard)
    {
        if (!panel->IsVisiblePoint(worldPoint))
            return false;
        panel = panel->get_parentPanel();
    }
    return true;
}

DazazEngine::Rigidbody* UICamera::FindBodyOwner(DazazEngine::Transform* t)
{
    return ui_camera_raycast::FindOwner<DazazEngine::Rigidbody>(t);
}

DazazEngine::Rigidbody2D* UICamera::FindBody2DOwner(DazazEngine::Transform* t)
{
    return ui_camera_raycast::FindOwner<DazazEngine::Rigidbody2D>(t);
}

bool UICamera::RaycastPlane2D(DazazEngine::Ray ray, Vector3& point)
{
    // The z = 0 plane, facing the camera.
    DazazEngine::Plane plane;
    plane.PlaneConstructWithDistance(Vector3{0.0f, 0.0f, -1.0f}, 0.0f);
    float enter = 0.0f;
    if (!plane.PlaneRaycast(ray, enter))
        return false;
    point = ray.RayGetPoint(enter);
    return true;
}

bool UICamera::Raycast(Vector3 screenPoint)
{
    if (hitList == nullptr)
        hitList = ro2ded::New<GrowableList<DepthEntry>>();
    GrowableList<UICamera*>* cameras = List();
    for (int32_t i = 0; i < cameras->size; ++i)
    {
        UICamera* c = cameras->Get(i);
        if (!ui_camera_raycast::Alive(c) || !c->get_enabled() || !c->get_gameObject()->get_activeInHierarchy())
            continue;
        DazazEngine::Camera* cam = c->get_cachedCamera();
        if (!ui_camera_raycast::Alive(cam))
            continue;
        // Set before the display and viewport tests, so after a miss on every camera it still
        // names the last live camera tried.
        currentEngineCamera = cam;
        if (cam->get_targetDisplay() != 0)
            continue;
        const Vector3 v = cam->CameraScreenToViewportPoint(screenPoint);
        // Viewport coordinates run from 0 to 1 across the camera's view, so a point outside is
        // left to the next camera; both edges count as inside.
        if (!ui_camera_raycast::InUnitRange(v.x) || !ui_camera_raycast::InUnitRange(v.y))
            continue;
        const DazazEngine::Ray ray = cam->CameraScreenPointToRay(screenPoint);
        // A layer must be in both masks: 0110 and 0011 leave only 0010.
        const int32_t mask = cam->get_cullingMask() & c->receiverMask;
        // Without a positive raycastRange the ray spans the depth of the view: near 0.5 and far
        // 1000 give 999.5. Only the 3D searches take this limit.
        const float distance =
            c->raycastRange > 0.0f ? c->raycastRange : cam->get_farClipPlane() - cam->get_nearClipPlane();
        bool hit = false;
        if (c->raycastMode == World3D)
            hit = RaycastWorld3D(c, ray, distance, mask);
        else if (c->raycastMode == World2D)
            hit = RaycastWorld2D(c, ray, mask);
        else if (c->raycastMode == UI2D)
            hit = RaycastUI2D(ray, mask);
        else if (c->raycastMode == UI3D)
            hit = RaycastUI3D(ray, distance, mask);
        if (hit)
            return true;
    }
    return false;
}

bool UICamera::RaycastWorld3D(UICamera* c, const DazazEngine::Ray& ray, float distance, int32_t mask)
{
    if (!DazazEngine::Physics::RaycastRayHit(ray, lastRaycastHit, distance, mask, 0))
        return false;
    lastHitPoint = lastRaycastHit.m_Point;
    rayHitObject = lastRaycastHit.m_Collider->get_gameObject();
    if (c->hitCollidersDirectly)
        return true;
    // A hit on a part is credited to the body found by climbing its parents. With no body, or a
    // panel in the way, the collider's own object stays the result.
    DazazEngine::Rigidbody* body = FindBodyOwner(rayHitObject->get_transform());
    if (body != nullptr)
        rayHitObject = body->get_gameObject();
    return true;
}

bool UICamera::RaycastWorld2D(UICamera* c, const DazazEngine::Ray& ray, int32_t mask)
{
    Vector3 point;
    if (!RaycastPlane2D(ray, point))
        return false;
    DazazEngine::Collider2D* collider =
        DazazEngine::Physics2D::Physics2DOverlapPointMask(DazazEngine::Vector2{point.x, point.y}, mask);
    if (!ui_camera_raycast::Alive(collider))
        return false;
    lastHitPoint = point;
    rayHitObject = collider->get_gameObject();
    if (c->hitCollidersDirectly)
        return true;
    DazazEngine::Rigidbody2D* body = FindBody2DOwner(rayHitObject->get_transform());
    if (body != nullptr)
        rayHitObject = body->get_gameObject();
    return true;
}

bool UICamera::RaycastUI2D(const DazazEngine::Ray& ray, int32_t mask)
{
    Vector3 point;
    if (!RaycastPlane2D(ray, point))
        return false;
    // The overlaps share this one point, since they are tested on the same plane. It is written
    // before any collider is tested, so it changes even when the search finds nothing.
    lastHitPoint = point;
    DazazEngine::Collider2DArray* overlaps =
        DazazEngine::Physics2D::Physics2DOverlapPointAllMask(DazazEngine::Vector2{point.x, point.y}, mask);
    const int32_t found = overlaps != nullptr ? overlaps->get_Length() : 0;
    if (found > 1)
    {
        for (int32_t h = 0; h < found; ++h)
        {
            DazazEngine::Collider2D* collider = overlaps->Data()[h];
            if (!ui_camera_raycast::Alive(collider))
                continue;
            GameObject* go = collider->get_gameObject();
            if (!ui_camera_raycast::PassesWidgetTests(go, lastHitPoint))
                continue;
            const int32_t depth = UITools::LowestRaycastDepth(go);
            if (depth == INT_MAX)
                continue;
            // The entry's 3D hit keeps what it held.
            scratchHit.depth = depth;
            scratchHit.point = lastHitPoint;
            scratchHit.target = go;
            hitList->Add(scratchHit);
        }
        std::stable_sort(hitList->buffer->Data(), hitList->buffer->Data() + hitList->size,
                         [](const DepthEntry& a, const DepthEntry& b) { return CompareHitDepth(a, b) < 0; });
        // Entries now run from the largest depth down, with equal depths in the order found, so
        // the search can stop at the first visible one.
        for (int32_t h = 0; h < hitList->size; ++h)
        {
            const DepthEntry& entry = hitList->buffer->Data()[h];
            if (IsEntryVisible(entry))
            {
                rayHitObject = entry.target;
                hitList->Clear();
                return true;
            }
        }
        hitList->Clear();
        return false;
    }
    if (found == 1)
    {
        // With a single overlap there is nothing to rank, so no depth is asked for and hitList is
        // not used.
        DazazEngine::Collider2D* collider = overlaps->Data()[0];
        if (!ui_camera_raycast::Alive(collider))
            return false;
        GameObject* go = collider->get_gameObject();
        if (!ui_camera_raycast::PassesWidgetTests(go, lastHitPoint) || !IsPointVisible(go, lastHitPoint))
            return false;
        rayHitObject = go;
        return true;
    }
    return false;
}

bool UICamera::RaycastUI3D(const DazazEngine::Ray& ray, float distance, int32_t mask)
{
    DazazEngine::RaycastHitArray* hits = DazazEngine::Physics::RaycastAllRay(ray, distance, mask, 0);
    const int32_t count = hits != nullptr ? hits->get_Length() : 0;
    if (count > 1)
    {
        for (int32_t h = 0; h < count; ++h)
        {
            const DazazEngine::RaycastHit& hit = hits->Data()[h];
            if (!ui_camera_raycast::Alive(hit.m_Collider))
                continue;
            GameObject* go = hit.m_Collider->get_gameObject();
            if (!ui_camera_raycast::PassesWidgetTests(go, hit.m_Point))
                continue;
            const int32_t depth = UITools::LowestRaycastDepth(go);
            if (depth == INT_MAX)
                continue;
            // Each collider is struck at its own point, so unlike in the 2D search a candidate
            // carries its own point and hit record.
            scratchHit.depth = depth;
            scratchHit.hit = hit;
            scratchHit.point = hit.m_Point;
            scratchHit.target = go;
            hitList->Add(scratchHit);
        }
        // The list's own exchange sort is quadratic; a stable merge sort
        // with the same comparison gives the same order.
        std::stable_sort(hitList->buffer->Data(), hitList->buffer->Data() + hitList->size,
                         [](const DepthEntry& a, const DepthEntry& b) { return CompareHitDepth(a, b) < 0; });
        for (int32_t h = 0; h < hitList->size; ++h)
        {
            const DepthEntry& entry = hitList->buffer->Data()[h];
            if (IsEntryVisible(entry))
            {
                // entry refers into the list's buffer, so its fields are copied out before Clear.
                // Both exits clear the list, because the next search adds to it without emptying
                // it first.
                lastRaycastHit = entry.hit;
                rayHitObject = entry.target;
                lastHitPoint = entry.point;
                hitList->Clear();
                return true;
            }
        }
        hitList->Clear();
        return false;
    }
    if (count == 1)
    {
        const DazazEngine::RaycastHit& hit = hits->Data()[0];
        if (!ui_camera_raycast::Alive(hit.m_Collider))
            return false;
        GameObject* go = hit.m_Collider->get_gameObject();
        if (!ui_camera_raycast::PassesWidgetTests(go, hit.m_Point) || !IsPointVisible(go, hit.m_Point))
            return false;
        lastRaycastHit = hit;
        lastHitPoint = hit.m_Point;
        rayHitObject = go;
        return true;
    }
    return false;
}

void UICamera::RaycastPointer(PointerState* pointer)
{
    ro2ded::NullCheck(pointer);
    // A miss can leave rayHitObject from an earlier raycast, so it is replaced on every miss.
    // eventObserver steps in when the hit or the fallback is null or destroyed.
    if (!Raycast(Vector3{pointer->position.x, pointer->position.y, 0.0f}))
        rayHitObject = fallbackTarget;
    if (!ui_camera_raycast::Alive(rayHitObject))
        rayHitObject = eventObserver;
    // The old object moves to previousUnderPointer before the new one is stored. Calling this
    // twice in one frame would lose the object from the frame before, and with it the hover and
    // drag changes worked out from the pair.
    pointer->previousUnderPointer = pointer->underPointer;
    pointer->underPointer = rayHitObject;
    lastPointerPosition = pointer->position;
}

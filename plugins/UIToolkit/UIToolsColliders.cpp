/*
 * Gives a UI object a box collider and sizes it to what the object shows.
 * AddColliderToWidgetInactive refits a box that is already there or adds a trigger box, 3D or 2D
 * depending on the event camera of the object's layer, while FitColliderOf only refits. Both end
 * in FitBoxCollider or FitBoxCollider2D, which take the rectangle from a UIWidget on the same
 * object or, without one, from the bounds of the content below it.
 */
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

void UITools::AddColliderToWidgetInactive(GameObject* go, bool includeInactive)
{
    if (!DazazEngine::Object::ObjectToBool(go))
        return;
    // The lookup is by the base type, so a sphere or mesh collider also counts as present and ends
    // the call before a box is added.
    DazazEngine::Collider* existing = go->GetComponent<DazazEngine::Collider>();
    if (DazazEngine::Object::ObjectToBool(existing))
    {
        // Another kind of 3D collider stays as it is.
        if (auto* box = ro2ded::As<DazazEngine::BoxCollider>(existing))
            FitBoxCollider(box, includeInactive);
        return;
    }
    if (auto* flat = go->GetComponent<DazazEngine::BoxCollider2D>(); DazazEngine::Object::ObjectToBool(flat))
    {
        FitBoxCollider2D(flat, includeInactive);
        return;
    }
    UICamera* camera = UICamera::EventCameraForLayer(go->get_layer());
    // 2D physics queries do not see 3D colliders, so the box has to match the camera's ray mode.
    // With no event camera for the layer the choice falls to a 3D box.
    const bool flatRays =
        camera != nullptr && (camera->raycastMode == UICamera::World2D || camera->raycastMode == UICamera::UI2D);
    DazazEngine::BoxCollider* box = nullptr;
    DazazEngine::BoxCollider2D* flat = nullptr;
    if (flatRays)
    {
        // A refused add leaves the pointer null, and then neither fit at the end runs.
        flat = go->AddComponent<DazazEngine::BoxCollider2D>();
        if (flat != nullptr)
            flat->set_isTrigger(true);
    }
    else
    {
        box = go->AddComponent<DazazEngine::BoxCollider>();
        if (box != nullptr)
            box->set_isTrigger(true);
    }
    // Reached only when a box was to be added; refitting an existing collider leaves the widget's
    // flag as it was.
    if (UIWidget* widget = go->GetComponent<UIWidget>(); DazazEngine::Object::ObjectToBool(widget))
        widget->autoResizeBoxCollider = true;
    if (box != nullptr)
        FitBoxCollider(box, includeInactive);
    else if (flat != nullptr)
        FitBoxCollider2D(flat, includeInactive);
}

void UITools::FitColliderOf(GameObject* go, bool includeInactive)
{
    if (!DazazEngine::Object::ObjectToBool(go))
        return;
    if (auto* box = go->GetComponent<DazazEngine::BoxCollider>(); DazazEngine::Object::ObjectToBool(box))
        FitBoxCollider(box, includeInactive);
    else if (auto* flat = go->GetComponent<DazazEngine::BoxCollider2D>(); DazazEngine::Object::ObjectToBool(flat))
        FitBoxCollider2D(flat, includeInactive);
}

void UITools::FitBoxCollider(DazazEngine::BoxCollider* box, bool includeInactive)
{
    if (!DazazEngine::Object::ObjectToBool(box))
        return;
    Vector3 center, size;
    // With a widget on the object itself, includeInactive plays no part; it matters only for the
    // bounds search in the other branch.
    UIWidget* widget = box->GetComponent<UIWidget>();
    if (DazazEngine::Object::ObjectToBool(widget))
    {
        const Vector4 r = widget->get_drawRegion();
        if (r.x == 0.0f && r.y == 0.0f && r.z == 1.0f && r.w == 1.0f)
        {
            System::ArrayOf<Vector3>* c = widget->get_localCorners();
            // Corners 0 and 2 are diagonal opposites. With (-50, -20) and (50, 20) the centre is
            // (0, 0) and the size 100 x 40.
            const Vector3 lo = c->Data()[0], hi = c->Data()[2];
            center = Vector3{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
            size = Vector3{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
        }
        else
        {
            // Used when only part of the widget is drawn: x and z are the horizontal edges, y and
            // w the vertical ones. Edges (-50, -20, 0, 20) give centre (-25, 0) and size 50 x 40.
            const Vector4 d = widget->get_drawingDimensions();
            center = Vector3{(d.x + d.z) * 0.5f, (d.y + d.w) * 0.5f, 0.0f};
            size = Vector3{d.z - d.x, d.w - d.y, 0.0f};
        }
    }
    else
    {
        DazazEngine::Transform* t = box->get_transform();
        // The object is both the reference and the content, because a collider's centre and size
        // are in its own local space.
        const DazazEngine::Bounds b = UIMath::RelativeWidgetBounds(t, t, includeInactive, true);
        center = b.get_center();
        const Vector3 s = b.get_size();
        // The box is flattened to zero depth, but the centre keeps the z of the bounds.
        size = Vector3{s.x, s.y, 0.0f};
    }
    box->BoxColliderSetCenter(center);
    box->BoxColliderSetSize(size);
}

void UITools::FitBoxCollider2D(DazazEngine::BoxCollider2D* box, bool includeInactive)
{
    if (!DazazEngine::Object::ObjectToBool(box))
        return;
    Vector2 offset, size;
    UIWidget* widget = box->GetComponent<UIWidget>();
    if (DazazEngine::Object::ObjectToBool(widget))
    {
        // A 2D box always takes the whole rectangle, whatever part is drawn.
        System::ArrayOf<Vector3>* c = widget->get_localCorners();
        const Vector3 lo = c->Data()[0], hi = c->Data()[2];
        offset = Vector2{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
        size = Vector2{hi.x - lo.x, hi.y - lo.y};
    }
    else
    {
        DazazEngine::Transform* t = box->get_transform();
        const DazazEngine::Bounds b = UIMath::RelativeWidgetBounds(t, t, includeInactive, true);
        const Vector3 centre = b.get_center(), s = b.get_size();
        offset = Vector2{centre.x, centre.y};
        size = Vector2{s.x, s.y};
    }
    box->Collider2DSetOffset(offset);
    box->BoxCollider2DSetSize(size);
}

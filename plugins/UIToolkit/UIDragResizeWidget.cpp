/*
 * Resizes a widget by dragging a handle. The start of a drag records the widget's plane, position
 * and size and the point hit; each later event goes back to that record and applies the whole
 * distance since then. OnDrag therefore relies on a successful OnDragStart, which the dragging
 * flag stands for.
 */
#include "plugins/UIToolkit/UIDragResizeWidget.h"

#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Quaternion;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

void UIDragResizeWidget::OnDragStart()
{
    if (!Live(target))
        return;
    auto* corners = target->get_worldCorners();
    const Vector3* c = corners->Data();
    planePoint = c[0];
    // Two edges that meet in corner 0 span the plane. With corner 1 at (0, 100, 0) and corner 3 at
    // (200, 0, 0) from it, the normal is (0, 0, -1).
    planeNormal = Vector3::Vector3Cross(c[1] - c[0], c[3] - c[0]).Vector3Normalized();
    Vector3 hit;
    // If the ray misses, dragging stays false and the events that follow do nothing.
    if (!UIMath::RayHitsPlane(UICamera::get_pointerRay(), planePoint, planeNormal, hit))
        return;
    rayHit = hit;
    startLocalPosition = target->get_cachedTransform()->TransformGetLocalPosition();
    startWidth = target->get_width();
    startHeight = target->get_height();
    dragging = true;
}

void UIDragResizeWidget::OnDrag(Vector2)
{
    if (!dragging || !Live(target))
        return;
    Vector3 hit;
    if (!UIMath::RayHitsPlane(UICamera::get_pointerRay(), planePoint, planeNormal, hit))
        return;
    DazazEngine::Transform* t = target->get_cachedTransform();
    // Starting over from the recorded state keeps rounding and the size limits from adding up from
    // event to event: going past a limit and coming back gives the same size again.
    t->TransformSetLocalPosition(startLocalPosition);
    target->set_width(startWidth);
    target->set_height(startHeight);
    // The widget is moved for a moment just to turn the world distance into its parent's space.
    // Undoing its rotation then gives the change along its own axes: for a widget turned 90
    // degrees about z, 10 upwards becomes 10 in x.
    t->TransformSetPosition(t->TransformGetPosition() + (hit - rayHit));
    Vector3 change = Quaternion::QuaternionInverse(t->TransformGetLocalRotation()) *
                     (t->TransformGetLocalPosition() - startLocalPosition);
    // Takes the trial move back, so that the resize starts from the original place.
    t->TransformSetLocalPosition(startLocalPosition);
    UIMath::ResizeFromPivot(target, static_cast<UIWidgetPivot>(pivot), change.x, change.y, minWidth, minHeight,
                            maxWidth, maxHeight);
    // Anchored children follow as they do after a screen resize; widgets
    // without the handler are fine.
    if (updateAnchors)
        target->BroadcastMessage(System::String::New(uitoolkit::kScreenResizedMessage), nullptr, 1);
}

void UIDragResizeWidget::DefineClass(ro2ded::ClassBuilder<UIDragResizeWidget>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIDragResizeWidget")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("target", &UIDragResizeWidget::target)
        .Field("pivot", &UIDragResizeWidget::pivot)
        .Field("minWidth", &UIDragResizeWidget::minWidth)
        .Field("minHeight", &UIDragResizeWidget::minHeight)
        .Field("maxWidth", &UIDragResizeWidget::maxWidth)
        .Field("maxHeight", &UIDragResizeWidget::maxHeight)
        .Field("updateAnchors", &UIDragResizeWidget::updateAnchors)
        .Method("OnDragStart", &UIDragResizeWidget::OnDragStart)
        .Method("OnDrag", &UIDragResizeWidget::OnDrag)
        .Method("OnDragEnd", &UIDragResizeWidget::OnDragEnd);
}

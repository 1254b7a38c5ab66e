/*
 * Measures scroll content by walking the Transform tree and growing one min/max pair with the
 * corners of widgets and clipping panels, all converted to the local space of relativeTo.
 * ExclusionGetBounds takes the base class's bounds slot, trims the result by the panel's soft edge
 * and caches it. CalculateBounds seeds the pair and Accumulate recurses. AddExclusion does not
 * reset the cache, so exclusions belong before the first read.
 */
#include "game/Utilities/ExclusionScrollView.h"

#include <algorithm>
#include <cfloat>

#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Bounds;
using DazazEngine::Matrix4x4;
using DazazEngine::Transform;
using DazazEngine::Vector3;

namespace exclusion_scroll_view
{
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

// A box of zero size, used both as the result for empty content and as the seed that Encapsulate
// grows.
Bounds Box(Vector3 centre)
{
    Bounds b{};
    b.BoundsConstruct(centre, Vector3{0.0f, 0.0f, 0.0f});
    return b;
}

void AddCorners(System::ArrayOf<Vector3>* corners, const Matrix4x4& toLocal, Vector3& min, Vector3& max, bool& found)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 p = toLocal.Matrix4x4MultiplyPoint3x4(corners->Data()[i]);
        min = Vector3{std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = Vector3{std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
        found = true;
    }
}
} // namespace exclusion_scroll_view

void ExclusionScrollView::AddExclusion(Transform* t)
{
    if (!exclusions->Contains(t))
        exclusions->Add(t);
}

Bounds ExclusionScrollView::ExclusionGetBounds()
{
    if (boundsValid)
        return boundsCache;
    boundsValid = true;
    transformCache = get_transform();
    Bounds b = CalculateBounds(transformCache, transformCache, false, true);
    if (!exclusion_scroll_view::Alive(panel))
        panel = GetComponent<UIPanel>();
    if (panel == nullptr)
        ro2ded::RaiseNullReferenceException();
    const DazazEngine::Vector2 soft = panel->get_clipSoftness();
    // The soft edge lies on both sides of each axis, hence the factor 2. Softness (4, 10) turns a
    // size of 300 x 500 into 292 x 480 around the same centre.
    b.set_size(b.get_size() - Vector3{2.0f * soft.x, 2.0f * soft.y, 0.0f});
    boundsCache = b;
    return boundsCache;
}

Bounds ExclusionScrollView::CalculateBounds(Transform* relativeTo, Transform* content, bool considerInactive,
                                            bool visitWidgetChildren)
{
    if (!exclusion_scroll_view::Alive(content) || !exclusion_scroll_view::Alive(relativeTo))
        return exclusion_scroll_view::Box(Vector3{0.0f, 0.0f, 0.0f});
    const Matrix4x4 toLocal = relativeTo->TransformGetWorldToLocalMatrix();
    // Inverted extremes, so the first corner replaces both ends. They are meaningful only once
    // found is true, which is why the empty case returns before a box is built from them.
    Vector3 min{FLT_MAX, FLT_MAX, FLT_MAX};
    Vector3 max{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool found = false;
    Accumulate(content, considerInactive, true, toLocal, min, max, found, visitWidgetChildren);
    if (!found)
        return exclusion_scroll_view::Box(Vector3{0.0f, 0.0f, 0.0f});
    // Starts as a point at min and is stretched to max: min (-10, 0, 0) and max (30, 20, 0) give
    // centre (10, 10, 0) and size (40, 20, 0).
    Bounds b = exclusion_scroll_view::Box(min);
    b.Encapsulate(max);
    return b;
}

void ExclusionScrollView::Accumulate(Transform* t, bool considerInactive, bool isRoot, Matrix4x4 toLocal, Vector3& min,
                                     Vector3& max, bool& found, bool visitWidgetChildren)
{
    if (!exclusion_scroll_view::Alive(t))
        return;
    // An excluded Transform skips the whole block, including the activity and panel tests, so its
    // children are visited even when it is inactive itself.
    if (!exclusions->Contains(t))
    {
        if (!considerInactive && !UITools::GetActive(t->get_gameObject()))
            return;
        bool clipped = false;
        // The root's own panel is not looked at; otherwise a clipping scroll panel would add its
        // visible window to the bounds of the content.
        if (!isRoot)
        {
            UIPanel* p = t->GetComponent<UIPanel>();
            if (exclusion_scroll_view::Alive(p))
            {
                // A disabled panel takes its whole subtree out of the bounds.
                if (!p->get_enabled())
                    return;
                if (p->get_clipping() != UIPanelClipping::None)
                {
                    exclusion_scroll_view::AddCorners(p->get_worldCorners(), toLocal, min, max, found);
                    // Keeps the widget on the same object from being added as well; the children
                    // are still walked below.
                    clipped = true;
                }
            }
        }
        if (!clipped)
        {
            UIWidget* w = t->GetComponent<UIWidget>();
            if (exclusion_scroll_view::Alive(w) && w->get_enabled())
            {
                exclusion_scroll_view::AddCorners(w->get_worldCorners(), toLocal, min, max, found);
                // Matters only for the Transform passed in by the caller, because the recursion
                // always passes true. With false, a root that has an enabled widget yields just
                // that widget's four corners.
                if (!visitWidgetChildren)
                    return;
            }
        }
    }
    for (int32_t i = 0, count = t->get_childCount(); i < count; ++i)
        Accumulate(t->GetChild(i), considerInactive, false, toLocal, min, max, found, true);
}

void ExclusionScrollView::DefineClass(ro2ded::ClassBuilder<ExclusionScrollView>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ExclusionScrollView")
        .Parent<UIScrollView>()
        .Constructor<>()
        .Field("exclusions", &ExclusionScrollView::exclusions)
        .Method("AddExclusion", &ExclusionScrollView::AddExclusion)
        .Method("CalculateBounds", &ExclusionScrollView::CalculateBounds)
        .Method("Accumulate", &ExclusionScrollView::Accumulate)
        .Override(UIScrollView::getBoundsSlot, &ExclusionScrollView::ExclusionGetBounds);
}

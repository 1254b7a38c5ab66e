/*
 * Groups a panel's widgets into draw calls and keeps their clipping, visibility, order and
 * placement up to date. Enabled panels sit in one static list sorted by depth, and the first
 * LateUpdate of a frame updates them all. For each panel that means the clip transform, the layer
 * and the widgets, followed by either a full rebuild or a refill of the dirty draw calls; a second
 * pass then assigns render queues and places the draw calls. Setters mostly just raise flags that
 * this update consumes. Cached alpha and clip data carry the frame they were made in, and -1 marks
 * them stale.
 */
#include "plugins/UIToolkit/UIPanel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "Runtime/scripting/StoredFieldRules.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/SystemInfo.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/SpringPosition.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIDrawCall.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Mathf;
using DazazEngine::Matrix4x4;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

namespace ui_panel
{
// Changes up to 0.001 count as none. A NaN difference compares false and so counts as no change
// too.
inline bool Differs(float a, float b)
{
    return std::fabs(a - b) > 0.001f;
}

// Insertion sort: stable, and the lists are short and mostly sorted.
template <typename T, typename Compare> void SortList(GrowableList<T*>* list, Compare compare)
{
    // A list without a buffer has nothing to sort, and there is no storage to take a pointer to.
    if (list->buffer == nullptr)
        return;
    T** items = list->buffer->Data();
    for (int32_t i = 1; i < list->size; ++i)
    {
        T* item = items[i];
        int32_t j = i - 1;
        // The strict comparison stops at equal items, which is what keeps their order.
        while (j >= 0 && compare(item, items[j]) < 0)
        {
            items[j + 1] = items[j];
            --j;
        }
        items[j + 1] = item;
    }
}
} // namespace ui_panel

using uitoolkit_live::Live;

// Statics.

GrowableList<UIPanel*>* UIPanel::AllPanels()
{
    // Made on first use, so callers need no null test and the list can be dropped by ForgetStatics
    // at any time.
    if (allPanels == nullptr)
        allPanels = ro2ded::New<GrowableList<UIPanel*>>();
    return allPanels;
}

// One array of four serves all panels. Corners returned from it hold until the next corner query
// on any panel, so a caller that needs them longer must copy them.
System::ArrayOf<Vector3>* UIPanel::CornerBuffer()
{
    if (mCorners == nullptr)
        mCorners = System::ArrayOf<Vector3>::New(4);
    return mCorners;
}

// The list and buffers come back on next use. The frame of -1 matches no real frame, so the next
// update is not skipped.
void UIPanel::ForgetStatics()
{
    allPanels = nullptr;
    mTemp = nullptr;
    mCorners = nullptr;
    lastUpdateFrame = -1;
}

// Data, clipping and visibility.

void UIPanel::set_depth(int32_t value)
{
    if (mDepth == value)
        return;
    mDepth = value;
    // Render queues are handed out in list order, so the list has to be sorted again before the
    // next update.
    ui_panel::SortList(AllPanels(), &UIPanel::ComparePanels);
}

// The value is clamped before the comparison: setting 1.5 on a panel already at 1 is no change. A
// real change drops the cached alpha, has visibility checked again and marks the draw calls dirty,
// so that the widgets write their buffers anew.
void UIPanel::PanelSetAlpha(float value)
{
    const float a = Mathf::MathfClampUnit(value);
    if (a == mAlpha)
        return;
    mAlphaFrame = -1;
    mRecheckVisibility = true;
    const float previous = mAlpha;
    mAlpha = a;
    for (int32_t i = 0; i < drawCalls->size; ++i)
    {
        UIDrawCall* dc = drawCalls->Get(i);
        if (dc != nullptr)
            dc->isDirty = true;
    }
    // Children are included only when the panel comes out of invisibility: 0 to 0.5 passes true,
    // 0.5 to 0.7 passes false.
    Invalidate(previous <= 0.001f && a > 0.001f);
}

void UIPanel::set_sortingOrder(int32_t value)
{
    if (mSortingOrder == value)
        return;
    mSortingOrder = value;
    // Applied to the existing draw calls at once instead of waiting for the next frame's update.
    PlaceDrawCalls();
}

void UIPanel::set_sortingLayerName(System::String* value)
{
    if (System::String::Equals(mSortingLayerName, value))
        return;
    mSortingLayerName = value;
    PlaceDrawCalls();
}

void UIPanel::set_clipping(Clipping value)
{
    if (mClipping == value)
        return;
    mRecheckVisibility = true;
    mClipping = value;
    // The view size depends on the clipping mode, so bounds already worked out in this frame no
    // longer hold.
    mTransformFrame = -1;
}

void UIPanel::set_clipTexture(DazazEngine::Texture2D* value)
{
    if (DazazEngine::Object::ObjectNotEqual(mClipTexture, value))
        mClipTexture = value;
}

// The comparison is with the stored offset, so steps too small to count add up until together they
// exceed the tolerance. Listeners are called last, when the offset and the stale marks are already
// in place.
void UIPanel::set_clipOffset(Vector2 value)
{
    if (!ui_panel::Differs(mClipOffset.x, value.x) && !ui_panel::Differs(mClipOffset.y, value.y))
        return;
    mClipOffset = value;
    InvalidateClipping();
    if (onClipMove != nullptr)
        onClipMove->Invoke(this);
}

// The region is centre x, centre y, width and height. A scroll view on the same object applies its
// bar values before the listeners hear of the change.
void UIPanel::set_baseClipRegion(Vector4 value)
{
    if (!ui_panel::Differs(mClipRegion.x, value.x) && !ui_panel::Differs(mClipRegion.y, value.y) &&
        !ui_panel::Differs(mClipRegion.z, value.z) && !ui_panel::Differs(mClipRegion.w, value.w))
        return;
    mRecheckVisibility = true;
    mClipRegion = value;
    mTransformFrame = -1;
    UIScrollView* sv = get_gameObject()->GetComponent<UIScrollView>();
    if (Live(sv))
        sv->ApplyBarValues();
    if (onClipMove != nullptr)
        onClipMove->Invoke(this);
}

void UIPanel::set_clipSoftness(Vector2 value)
{
    const float dx = mClipSoftness.x - value.x;
    const float dy = mClipSoftness.y - value.y;
    // Compares squared lengths, so a change shorter than 0.00001 is ignored, and so is a NaN,
    // which fails the test.
    if (dx * dx + dy * dy >= 1e-10f)
        mClipSoftness = value;
}

// Region (10, 0, 200, 100) with offset (5, -20) gives (15, -20, 200, 100). Without clipping the
// stored region and offset play no part and the result is the screen size centred on the origin.
Vector4 UIPanel::get_finalClipRegion()
{
    const Vector2 size = GetViewSize();
    if (mClipping != Clipping::None)
        return Vector4{mClipRegion.x + mClipOffset.x, mClipRegion.y + mClipOffset.y, size.x, size.y};
    return Vector4{0.0f, 0.0f, size.x, size.y};
}

// Counts this panel and its ancestors, but only the modes SoftClip and TextureMask; CullOnly and
// ConstrainOnly add nothing. The guard ends the walk even if the parent links form a ring.
int32_t UIPanel::get_clipCount()
{
    int32_t count = 0;
    UIPanel* p = this;
    for (int32_t guard = 0; p != nullptr && guard < 100000; ++guard)
    {
        if (p->mClipping == Clipping::SoftClip || p->mClipping == Clipping::TextureMask)
            ++count;
        p = p->mParentPanel;
    }
    return count;
}

Vector2 UIPanel::GetViewSize()
{
    if (mClipping != Clipping::None)
        return Vector2{mClipRegion.z, mClipRegion.w};
    return UITools::GetScreenSize();
}

// Each call finds the direct child panels in the static list and recurses into them, so the whole
// subtree is marked. Nested panels need this because their widgets are tested against the panels
// above as well.
void UIPanel::InvalidateClipping()
{
    mRecheckVisibility = true;
    mTransformFrame = -1;
    GrowableList<UIPanel*>* panels = AllPanels();
    for (int32_t i = 0; i < panels->size; ++i)
    {
        UIPanel* p = panels->Get(i);
        if (p != this && p != nullptr && p->mParentPanel == this)
            p->InvalidateClipping();
    }
}

// Multiplies the parent's final alpha by this panel's own, at most once per frame number: a parent
// at 0.5 and a panel at 0.8 give 0.4. Later calls in the same frame return the stored value unless
// a change has set mAlphaFrame back to -1.
float UIPanel::PanelCalculateFinalAlpha(int32_t frameID)
{
    if (mAlphaFrame != frameID)
    {
        mAlphaFrame = frameID;
        UIAnchoredRect* pt = get_parent();
        finalAlpha = Live(pt) ? pt->CalculateFinalAlpha(frameID) * mAlpha : mAlpha;
    }
    return finalAlpha;
}

void UIPanel::PanelInvalidate(bool includeChildren)
{
    // Dropped before the base spreads the change, so that whoever asks for the alpha from there on
    // gets a fresh value.
    mAlphaFrame = -1;
    BaseInvalidate(includeChildren);
}

// Corner order is bottom left, top left, top right, bottom right. A clip region 200 x 100 centred
// on 0 with offset (10, 0) spans x from -90 to 110 and y from -50 to 50. The unclipped branch asks
// PanelWorldCorners and the clipped branch of that method asks this one, so the two never call
// each other in circles.
System::ArrayOf<Vector3>* UIPanel::PanelLocalCorners()
{
    if (mClipping == Clipping::None)
    {
        System::ArrayOf<Vector3>* corners = PanelWorldCorners();
        Transform* wt = get_cachedTransform();
        // Converted in place: the world corners just computed in the shared buffer are overwritten
        // with local ones.
        for (int32_t i = 0; i < 4; ++i)
            corners->Data()[i] = wt->TransformInverseTransformPoint(corners->Data()[i]);
        return corners;
    }
    const float x0 = mClipOffset.x + mClipRegion.x - 0.5f * mClipRegion.z;
    const float y0 = mClipOffset.y + mClipRegion.y - 0.5f * mClipRegion.w;
    const float x1 = x0 + mClipRegion.z;
    const float y1 = y0 + mClipRegion.w;
    Vector3* c = CornerBuffer()->Data();
    c[0] = Vector3{x0, y0, 0.0f};
    c[1] = Vector3{x0, y1, 0.0f};
    c[2] = Vector3{x1, y1, 0.0f};
    c[3] = Vector3{x1, y0, 0.0f};
    return mCorners;
}

// Takes the corners from the clip region if there is one, otherwise from the anchor camera's view,
// otherwise from the screen size centred on the origin.
System::ArrayOf<Vector3>* UIPanel::PanelWorldCorners()
{
    if (mClipping != Clipping::None)
    {
        PanelLocalCorners();
        Transform* wt = get_cachedTransform();
        for (int32_t i = 0; i < 4; ++i)
            mCorners->Data()[i] = wt->TransformTransformPoint(mCorners->Data()[i]);
        return mCorners;
    }
    DazazEngine::Camera* camera = get_anchorCamera();
    if (Live(camera))
    {
        // Copied into the panel's own buffer, so that the in-place conversion in PanelLocalCorners
        // does not alter the array that came from UITools.
        System::ArrayOf<Vector3>* viewCorners = UITools::GetCameraCornersAt(camera, CameraDepth());
        Vector3* c = CornerBuffer()->Data();
        for (int32_t i = 0; i < 4; ++i)
            c[i] = viewCorners->Data()[i];
        return mCorners;
    }
    const Vector2 size = GetViewSize();
    const float x0 = -0.5f * size.x;
    const float y0 = -0.5f * size.y;
    const float x1 = x0 + size.x;
    const float y1 = y0 + size.y;
    Vector3* c = CornerBuffer()->Data();
    c[0] = Vector3{x0, y0, 0.0f};
    c[1] = Vector3{x0, y1, 0.0f};
    c[2] = Vector3{x1, y1, 0.0f};
    c[3] = Vector3{x1, y0, 0.0f};
    // The rectangle built from the screen size ignores the panel's position unless this flag asks
    // for it.
    if (shiftByPosition)
    {
        const Vector3 p = get_cachedTransform()->TransformGetPosition();
        for (int32_t i = 0; i < 4; ++i)
            c[i] = c[i] + p;
    }
    return mCorners;
}

// Returns the midpoints of the left, top, right and bottom edges in that order, in world space or,
// given a live relativeTo, in its local space. A clipped panel uses its clip region. An unclipped
// one uses the camera's sides moved by its own position when shiftByPosition is set, and leaves
// other cases to the base. The array is reused, so the values hold only until it is filled again.
System::ArrayOf<Vector3>* UIPanel::PanelGetSides(Transform* relativeTo)
{
    if (mClipping != Clipping::None)
    {
        const float x0 = mClipOffset.x + mClipRegion.x - 0.5f * mClipRegion.z;
        const float y0 = mClipOffset.y + mClipRegion.y - 0.5f * mClipRegion.w;
        const float x1 = x0 + mClipRegion.z;
        const float y1 = y0 + mClipRegion.w;
        const float cx = (x0 + x1) * 0.5f;
        const float cy = (y0 + y1) * 0.5f;
        Transform* wt = get_cachedTransform();
        Vector3* s = SideBuffer()->Data();
        s[0] = wt->TransformTransformPoint(Vector3{x0, cy, 0.0f});
        s[1] = wt->TransformTransformPoint(Vector3{cx, y1, 0.0f});
        s[2] = wt->TransformTransformPoint(Vector3{x1, cy, 0.0f});
        s[3] = wt->TransformTransformPoint(Vector3{cx, y0, 0.0f});
        if (Live(relativeTo))
        {
            for (int32_t i = 0; i < 4; ++i)
                s[i] = relativeTo->TransformInverseTransformPoint(s[i]);
        }
        return sides;
    }
    DazazEngine::Camera* camera = get_anchorCamera();
    if (!Live(camera) || !shiftByPosition)
        return BaseGetSides(relativeTo);
    System::ArrayOf<Vector3>* viewSides = UITools::GetCameraSidesAt(camera, CameraDepth());
    const Vector3 p = get_cachedTransform()->TransformGetPosition();
    Vector3* s = SideBuffer()->Data();
    for (int32_t i = 0; i < 4; ++i)
    {
        s[i] = viewSides->Data()[i] + p;
        if (Live(relativeTo))
            s[i] = relativeTo->TransformInverseTransformPoint(s[i]);
    }
    return sides;
}

// Refreshes the matrix and the local clip bounds that the visibility tests read. It runs once a
// frame, except that it repeats while mMoved is set or after a change has put mTransformFrame back
// to -1.
void UIPanel::UpdateClipTransform()
{
    const int32_t frame = DazazEngine::Time::get_frameCount();
    if (!mMoved && mTransformFrame == frame)
        return;
    mTransformFrame = frame;
    worldToLocal = get_cachedTransform()->TransformGetWorldToLocalMatrix();
    const Vector2 size = GetViewSize();
    const Vector2 half{size.x * 0.5f, size.y * 0.5f};
    const Vector2 centre{mClipOffset.x + mClipRegion.x, mClipOffset.y + mClipRegion.y};
    mClipMin = Vector2{centre.x - half.x, centre.y - half.y};
    mClipMax = Vector2{centre.x + half.x, centre.y + half.y};
}

// Tests the quad's bounding box in panel space against the clip bounds. A rotated quad can
// therefore count as visible when only its box overlaps, and a box that just touches an edge
// counts too.
bool UIPanel::IsVisibleQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d)
{
    UpdateClipTransform();
    a = worldToLocal.Matrix4x4MultiplyPoint3x4(a);
    b = worldToLocal.Matrix4x4MultiplyPoint3x4(b);
    c = worldToLocal.Matrix4x4MultiplyPoint3x4(c);
    d = worldToLocal.Matrix4x4MultiplyPoint3x4(d);
    const float minX = std::min({a.x, b.x, c.x, d.x});
    const float maxX = std::max({a.x, b.x, c.x, d.x});
    const float minY = std::min({a.y, b.y, c.y, d.y});
    const float maxY = std::max({a.y, b.y, c.y, d.y});
    return !(maxX < mClipMin.x || maxY < mClipMin.y || minX > mClipMax.x || minY > mClipMax.y);
}

// The alpha tested is the panel's own, not the product with its parents. Panels that do not cull
// accept every point; the others include their edges.
bool UIPanel::IsVisiblePoint(Vector3 worldPos)
{
    if (mAlpha < 0.001f)
        return false;
    if (mClipping == Clipping::None || mClipping == Clipping::ConstrainOnly)
        return true;
    UpdateClipTransform();
    const Vector3 pos = worldToLocal.Matrix4x4MultiplyPoint3x4(worldPos);
    return pos.x >= mClipMin.x && pos.x <= mClipMax.x && pos.y >= mClipMin.y && pos.y <= mClipMax.y;
}

// The widget must pass each culling panel from this one up to the topmost. Its corners are fetched
// once, and only when a panel actually needs the test.
bool UIPanel::IsVisibleWidget(UIWidget* w)
{
    // A missing widget is the caller's fault: a managed exception, not a crash.
    ro2ded::NullCheck(w);
    System::ArrayOf<Vector3>* corners = nullptr;
    UIPanel* p = this;
    for (int32_t guard = 0; Live(p) && guard < 100000; ++guard, p = p->mParentPanel)
    {
        // Panels without culling are passed over unless the widget asks to be hidden off screen;
        // the unclipped bounds then have the screen's size. The continue still moves on to the
        // parent, as that step is in the loop header.
        if ((p->mClipping == Clipping::None || p->mClipping == Clipping::ConstrainOnly) && !w->hideIfOffScreen)
            continue;
        if (corners == nullptr)
            corners = w->get_worldCorners();
        const Vector3* c = corners->Data();
        if (!p->IsVisibleQuad(c[0], c[1], c[2], c[3]))
            return false;
    }
    return true;
}

// Climbs from this panel towards the widget's panel. It gives up as soon as neither the current
// panel nor an ancestor clips, so true means the widget's panel was reached before clipping ran
// out.
bool UIPanel::ClipsWidget(UIWidget* w)
{
    if (!Live(w) || !Live(w->panel))
        return false;
    UIPanel* p = this;
    for (int32_t guard = 0; Live(p) && guard < 100000; ++guard, p = p->mParentPanel)
    {
        if (p == w->panel)
            return true;
        if (p->get_clipCount() == 0)
            return false;
    }
    return false;
}

int32_t UIPanel::ComparePanels(UIPanel* a, UIPanel* b)
{
    // A destroyed panel compares equal to anything, so sorting does not read its depth.
    if (a == b || !Live(a) || !Live(b))
        return 0;
    if (a->mDepth < b->mDepth)
        return -1;
    if (a->mDepth > b->mDepth)
        return 1;
    // Panels of equal depth are ordered by instance ID, which keeps the list order from depending
    // on the order of enabling.
    return a->GetInstanceID() < b->GetInstanceID() ? -1 : 1;
}

// Panels at depths 3 and 7 give 8. With no panel the result is 0, and a highest depth of INT_MAX
// wraps round to INT_MIN.
int32_t UIPanel::NextFreeDepth()
{
    int64_t highest = INT_MIN;
    GrowableList<UIPanel*>* panels = AllPanels();
    for (int32_t i = 0; i < panels->size; ++i)
    {
        UIPanel* p = panels->Get(i);
        if (p != nullptr)
            highest = std::max<int64_t>(highest, p->mDepth);
    }
    // The managed sum wraps; the smallest start value also gives 0.
    return highest == INT_MIN ? 0 : static_cast<int32_t>(static_cast<uint32_t>(highest) + 1u);
}

// Frame update and draw calls.

void UIPanel::LateUpdate()
{
    // Each enabled panel gets here every frame; the frame check in UpdateAllPanels lets only the
    // first call do the work.
    UpdateAllPanels();
}

// Works in two passes, because a panel's render queue depends on how many draw calls the panels
// before it ended up with, and that is settled only once they have been updated.
void UIPanel::UpdateAllPanels()
{
    const int32_t frame = DazazEngine::Time::get_frameCount();
    if (lastUpdateFrame == frame)
        return;
    lastUpdateFrame = frame;
    GrowableList<UIPanel*>* panels = AllPanels();
    for (int32_t i = 0; i < panels->size; ++i)
    {
        UIPanel* p = panels->Get(i);
        if (p != nullptr)
            p->UpdatePanel();
    }
    // Queues are counted in 64 bits and stored wrapped, as the managed sums
    // wrap.
    int64_t rq = 3000;
    for (int32_t i = 0; i < panels->size; ++i)
    {
        UIPanel* p = panels->Get(i);
        if (p == nullptr)
            continue;
        // An automatic panel takes the next free queues: starting at 3000, one with 4 draw calls
        // uses 3000 to 3003 and the following panel begins at 3004.
        if (p->renderQueue == RenderQueue::Automatic)
        {
            p->startingRenderQueue = static_cast<int32_t>(static_cast<uint32_t>(rq));
            p->PlaceDrawCalls();
            rq += p->drawCalls->size;
        }
        else if (p->renderQueue == RenderQueue::StartAt)
        {
            p->PlaceDrawCalls();
            // The panel keeps its own start and can only push the counter up. A start of 3100 with
            // 2 draw calls moves it to at least 3102, while a start of 2500 leaves it as it is.
            if (p->drawCalls->size != 0)
                rq = std::max<int64_t>(rq, static_cast<int64_t>(p->startingRenderQueue) + p->drawCalls->size);
        }
        else
        {
            p->PlaceDrawCalls();
            // All draw calls of an explicit panel share one queue, so only that one is stepped
            // over.
            if (p->drawCalls->size != 0)
                rq = std::max<int64_t>(rq, static_cast<int64_t>(p->startingRenderQueue) + 1);
        }
    }
}

// Clearing the frame lets the update run a second time within a frame. It covers all panels,
// though only this one is marked for a rebuild.
void UIPanel::Refresh()
{
    mRebuildPending = true;
    lastUpdateFrame = -1;
    GrowableList<UIPanel*>* panels = AllPanels();
    if (panels->size > 0 && panels->Get(0) != nullptr)
        UpdateAllPanels();
}

// Has the existing draw calls filled again without regrouping the widgets, which is less work than
// a rebuild.
void UIPanel::MarkDrawCallsDirty()
{
    for (int32_t i = 0; i < drawCalls->size; ++i)
    {
        UIDrawCall* dc = drawCalls->Get(i);
        if (dc != nullptr)
            dc->isDirty = true;
    }
    Invalidate(true);
}

// The moved flag is read first because the clip transform and the widget pass depend on it, and is
// cleared only at the end. The widget pass comes before the rebuild test, since AssignDrawCall may
// ask for a rebuild while it runs.
void UIPanel::UpdatePanel()
{
    Transform* t = get_cachedTransform();
    mMoved = t->get_hasChanged();
    UpdateClipTransform();
    SyncLayer();
    UpdateWidgets();
    if (mRebuildPending)
    {
        mRebuildPending = false;
        RebuildDrawCalls();
    }
    else
    {
        // The index advances only past draw calls that stay, as removal brings the next one to the
        // same place. A refill that returns false produced no vertices, so that draw call is
        // destroyed.
        for (int32_t i = 0; i < drawCalls->size;)
        {
            UIDrawCall* dc = drawCalls->Get(i);
            if (!Live(dc) || (dc->isDirty && !RefillDrawCall(dc)))
            {
                UIDrawCall::Destroy(dc);
                drawCalls->RemoveAt(i);
                continue;
            }
            ++i;
        }
    }
    // AddWidget only raises the flag, so adding many widgets in a frame costs one refresh of the
    // bars.
    if (mScrollBarsPending)
    {
        mScrollBarsPending = false;
        UIScrollView* sv = get_gameObject()->GetComponent<UIScrollView>();
        if (Live(sv))
            sv->RefreshBars(true);
    }
    if (mMoved)
    {
        mMoved = false;
        // Clears the transform's own flag, so that the next frame sees only movement made after
        // this point.
        t->set_hasChanged(false);
    }
}

// Passes a changed layer of the panel's object on to its draw calls and to the widgets parented
// directly to this panel. Widgets under another rect keep their layer here.
void UIPanel::SyncLayer()
{
    const int32_t layer = get_cachedGameObject()->get_layer();
    if (mLayer == layer)
        return;
    mLayer = layer;
    for (int32_t i = 0; i < widgets->size; ++i)
    {
        UIWidget* w = widgets->Get(i);
        if (Live(w) && w->get_parent() == this)
            w->get_gameObject()->set_layer(layer);
    }
    ResetAnchors();
    for (int32_t i = 0; i < drawCalls->size; ++i)
    {
        UIDrawCall* dc = drawCalls->Get(i);
        if (Live(dc))
            dc->get_gameObject()->set_layer(layer);
    }
}

// Brings transforms, visibility and geometry of the panel's widgets up to date and connects
// changed ones to draw calls. With cullDuringScroll off, a drag of this panel's scroll view forces
// all widgets visible, so none are switched on and off as they cross the edge.
void UIPanel::UpdateWidgets()
{
    const int32_t cc = get_clipCount();
    bool forced = false;
    if (!cullDuringScroll)
    {
        GrowableList<UIScrollView*>* views = UIScrollView::ActiveViews();
        for (int32_t i = 0; i < views->size; ++i)
        {
            UIScrollView* sv = views->Get(i);
            if (sv != nullptr && sv->panel == this && sv->get_isDragging())
                forced = true;
        }
    }
    // Both the start and the end of such a drag call for a recheck; without the one at the end,
    // widgets would stay visible outside the clip area.
    if (mAllVisible != forced)
    {
        mAllVisible = forced;
        mRecheckVisibility = true;
    }
    const int32_t frame = DazazEngine::Time::get_frameCount();
    bool changed = false;
    for (int32_t i = 0; i < widgets->size; ++i)
    {
        UIWidget* w = widgets->Get(i);
        if (w == nullptr || w->panel != this || !w->get_enabled())
            continue;
        // UpdateTransform must stay first in this condition: behind another term it would be
        // skipped whenever that term is true, and the widget's transform would not be updated.
        if (w->UpdateTransform(frame) || mRecheckVisibility || (mMoved && !keepAllVisible))
        {
            if (!forced)
            {
                const bool byAlpha = w->CalculateCumulativeAlpha(frame) > 0.001f;
                // The quad test is left out when its result is already known: everything is kept
                // visible, or no panel from here up clips and the widget does not ask to be hidden
                // off screen.
                const bool byPanel = (keepAllVisible || (cc == 0 && !w->hideIfOffScreen)) ? true : IsVisibleWidget(w);
                w->UpdateVisibility(byAlpha, byPanel);
            }
            else
                w->UpdateVisibility(true, true);
        }
        if (w->UpdateGeometry(frame))
        {
            changed = true;
            // A pending rebuild regroups every widget anyway, so work on single draw calls would
            // be wasted.
            if (!mRebuildPending)
            {
                if (Live(w->drawCall))
                    w->drawCall->isDirty = true;
                else
                    AssignDrawCall(w);
            }
        }
    }
    // Raised once per pass, however many widgets changed.
    if (changed && onGeometryChanged != nullptr)
        onGeometryChanged->Invoke();
    // Cleared after the loop, because each widget has to see the flag.
    mRecheckVisibility = false;
}

// Appends the widget's geometry to the draw call and records the link that RefillDrawCall and
// RemoveWidget follow. Render callbacks collect in mRenderCallbacks until the draw call is
// finished.
void UIPanel::WriteWidget(UIWidget* w, UIDrawCall* dc)
{
    w->drawCall = dc;
    if (writeNormals)
        w->WriteToBuffers(dc->vertexList, dc->uvList, dc->colorList, dc->normalList, dc->tangentList);
    else
        w->WriteToBuffers(dc->vertexList, dc->uvList, dc->colorList, nullptr, nullptr);
    if (w->onRender != nullptr)
        mRenderCallbacks = ro2ded::Combine(mRenderCallbacks, w->onRender);
}

void UIPanel::FinishDrawCall(UIDrawCall* dc, int32_t count)
{
    drawCalls->Add(dc);
    dc->UpdateGeometry(count);
    dc->onRender = mRenderCallbacks;
    // Emptied so that the next draw call does not inherit the callbacks of this one's widgets.
    mRenderCallbacks = nullptr;
}

// Throws away the old draw calls and groups the widgets again in sorted order. A group ends where
// material, texture or shader changes, so widgets with materials A, A, B, A make three draw calls.
// Merging the last A with the first two would draw it beneath B.
void UIPanel::RebuildDrawCalls()
{
    for (int32_t i = drawCalls->size - 1; i >= 0; --i)
        UIDrawCall::Destroy(drawCalls->Get(i));
    drawCalls->Clear();
    // Grouping follows the list order, so a pending sort has to be done before the loop.
    if (mSortPending)
        SortWidgets();
    DazazEngine::Material* mat = nullptr;
    DazazEngine::Texture* tex = nullptr;
    DazazEngine::Shader* sdr = nullptr;
    UIDrawCall* dc = nullptr;
    int32_t count = 0;
    for (int32_t i = 0; i < widgets->size; ++i)
    {
        UIWidget* w = widgets->Get(i);
        if (w == nullptr)
            continue;
        if (!w->get_isVisible() || !w->get_hasVertices())
        {
            // Unlinked, so that UpdateWidgets finds it a draw call again when its geometry changes
            // later.
            w->drawCall = nullptr;
            continue;
        }
        DazazEngine::Material* mt = w->get_material();
        DazazEngine::Texture* tx = w->get_mainTexture();
        DazazEngine::Shader* sd = w->get_shader();
        if (DazazEngine::Object::ObjectNotEqual(mat, mt) || DazazEngine::Object::ObjectNotEqual(tex, tx) ||
            DazazEngine::Object::ObjectNotEqual(sdr, sd))
        {
            if (Live(dc) && dc->vertexList->size != 0)
            {
                FinishDrawCall(dc, count);
                dc = nullptr;
                count = 0;
            }
            mat = mt;
            tex = tx;
            sdr = sd;
        }
        // Without a material, texture or shader there is nothing to draw the widget with.
        if (mat == nullptr && tex == nullptr && sdr == nullptr)
            continue;
        if (dc == nullptr)
        {
            dc = UIDrawCall::Create(this, mat, tex, sdr);
            dc->depthStart = w->depth;
            dc->depthEnd = dc->depthStart;
            dc->panel = this;
        }
        else
        {
            // The range of depths is kept because AssignDrawCall builds its windows from it and
            // RemoveWidget checks its ends.
            dc->depthStart = std::min(dc->depthStart, w->depth);
            dc->depthEnd = std::max(dc->depthEnd, w->depth);
        }
        WriteWidget(w, dc);
        ++count;
    }
    // The last group has no following change to close it, so it is finished here.
    if (Live(dc) && dc->vertexList->size != 0)
        FinishDrawCall(dc, count);
}

// Rewrites one draw call from the widgets linked to it and leaves the other draw calls alone.
// False means there is nothing to draw, and UpdatePanel then destroys the draw call.
bool UIPanel::RefillDrawCall(UIDrawCall* dc)
{
    if (!Live(dc))
        return false;
    dc->isDirty = false;
    int32_t count = 0;
    for (int32_t i = 0; i < widgets->size;)
    {
        UIWidget* w = widgets->Get(i);
        if (!Live(w))
        {
            // Destroyed widgets are dropped from the list in passing; the index stays, as the next
            // widget moves into this place.
            widgets->RemoveAt(i);
            continue;
        }
        if (w->drawCall == dc)
        {
            if (w->get_isVisible() && w->get_hasVertices())
            {
                WriteWidget(w, dc);
                ++count;
            }
            else
                w->drawCall = nullptr;
        }
        ++i;
    }
    if (dc->vertexList->size == 0)
        return false;
    dc->UpdateGeometry(count);
    dc->onRender = mRenderCallbacks;
    mRenderCallbacks = nullptr;
    return true;
}

// Looks for an existing draw call that the widget can join without a rebuild. Each draw call
// accepts depths between the end of the one before and the start of the one after. With ranges 0
// to 2 and 5 to 8, the first accepts anything up to 4, so depth 3 is decided there. If material or
// texture differ, no later draw call is tried and a rebuild is requested. Null means either that
// or an invisible widget.
UIDrawCall* UIPanel::AssignDrawCall(UIWidget* w)
{
    DazazEngine::Material* mat = w->get_material();
    DazazEngine::Texture* tex = w->get_mainTexture();
    const int64_t depth = w->depth;
    for (int32_t i = 0; i < drawCalls->size; ++i)
    {
        UIDrawCall* dc = drawCalls->Get(i);
        // Windows are computed in 64 bits: the range ends sit at the 32-bit
        // limits.
        const int64_t start = i == 0 ? INT_MIN : static_cast<int64_t>(drawCalls->Get(i - 1)->depthEnd) + 1;
        const int64_t end =
            i + 1 == drawCalls->size ? INT_MAX : static_cast<int64_t>(drawCalls->Get(i + 1)->depthStart) - 1;
        if (start > depth || end < depth)
            continue;
        if (DazazEngine::Object::ObjectEqual(dc->get_baseMaterial(), mat) &&
            DazazEngine::Object::ObjectEqual(dc->get_mainTexture(), tex))
        {
            if (!w->get_isVisible())
                return nullptr;
            w->drawCall = dc;
            if (w->get_hasVertices())
                dc->isDirty = true;
            return dc;
        }
        // The first window that holds the depth settles the matter; a later match could change the
        // drawing order.
        break;
    }
    mRebuildPending = true;
    return nullptr;
}

// Keeps the widget list sorted while adding, then tries to fit the widget into an existing draw
// call. With a sort already pending the list order cannot be relied on, so the widget is appended
// and the whole list sorted.
UIDrawCall* UIPanel::AddWidget(UIWidget* w)
{
    mScrollBarsPending = true;
    if (widgets->size == 0)
        widgets->Add(w);
    else if (mSortPending)
    {
        widgets->Add(w);
        SortWidgets();
    }
    else if (UIWidget::CompareWithinPanel(w, widgets->Get(0)) == -1)
        widgets->Insert(0, w);
    else
    {
        // Searches from the back for the last widget that the new one does not precede and goes in
        // behind it, so it follows its equals. The test before this branch showed that it does not
        // precede the first widget, so the search ends there at the latest.
        for (int32_t i = widgets->size - 1; i >= 0; --i)
        {
            if (UIWidget::CompareWithinPanel(w, widgets->Get(i)) == -1)
                continue;
            widgets->Insert(i + 1, w);
            break;
        }
    }
    return AssignDrawCall(w);
}

void UIPanel::RemoveWidget(UIWidget* w)
{
    // The widget leaves the list even when it has no draw call; the rest applies only to one that
    // is being drawn.
    if (!widgets->Remove(w) || !Live(w->drawCall))
        return;
    const int32_t depth = w->depth;
    // At either end of the range the draw call's recorded depths may no longer be right, so a
    // rebuild works them out anew. A widget from the middle needs only the refill.
    if (depth == w->drawCall->depthStart || depth == w->drawCall->depthEnd)
        mRebuildPending = true;
    w->drawCall->isDirty = true;
    w->drawCall = nullptr;
}

void UIPanel::SortWidgets()
{
    mSortPending = false;
    ui_panel::SortList(widgets, &UIWidget::CompareWithinPanel);
}

// Copies the panel's position, rotation, scale, queue, sorting and clip texture to its draw calls,
// after working out drawCallClipRange. That range is the centre plus half the size: a region of
// 200 x 100 gives 100 and 50 in z and w.
void UIPanel::PlaceDrawCalls()
{
    Transform* t = get_cachedTransform();
    const bool ortho = get_usesOrthographicCamera();
    if (mClipping != Clipping::None)
    {
        const Vector4 cr = get_finalClipRegion();
        drawCallClipRange = Vector4{cr.x, cr.y, cr.z * 0.5f, cr.w * 0.5f};
    }
    else
        drawCallClipRange = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const Vector2 screen = UITools::GetScreenSize();
    // An unclipped panel was given zeros above and a region can have no extent; half the screen
    // size stands in for either.
    if (drawCallClipRange.z == 0.0f)
        drawCallClipRange.z = screen.x * 0.5f;
    if (drawCallClipRange.w == 0.0f)
        drawCallClipRange.w = screen.y * 0.5f;
    if (mHalfPixelOffset)
    {
        drawCallClipRange.x -= 0.5f;
        drawCallClipRange.y += 0.5f;
    }
    Vector3 pos;
    if (ortho)
    {
        Transform* parent = t->TransformGetParent();
        pos = t->TransformGetLocalPosition();
        // A clipped panel is rounded to whole units in its parent's space before the conversion to
        // world space, so scrolling does not leave it between units.
        if (mClipping != Clipping::None)
        {
            pos.x = static_cast<float>(Mathf::MathfRoundToInt(pos.x));
            pos.y = static_cast<float>(Mathf::MathfRoundToInt(pos.y));
        }
        if (Live(parent))
            pos = parent->TransformTransformPoint(pos);
        pos = pos + get_drawCallOffset();
    }
    else
        pos = t->TransformGetPosition();
    const DazazEngine::Quaternion rot = t->TransformGetRotation();
    const Vector3 scale = t->TransformGetLossyScale();
    for (int32_t i = 0; i < drawCalls->size; ++i)
    {
        UIDrawCall* dc = drawCalls->Get(i);
        // The try is inside the loop, so a managed exception from one draw call is logged and the
        // remaining ones are still placed.
        try
        {
            Transform* dt = ro2ded::NullCheck(dc)->get_cachedTransform();
            dt->TransformSetPosition(pos);
            dt->TransformSetRotation(rot);
            dt->TransformSetLocalScale(scale);
            // Draw calls take consecutive queues from the start, or all the same one in explicit
            // mode. The unsigned sum wraps instead of overflowing.
            dc->set_renderQueue(
                renderQueue == RenderQueue::Explicit
                    ? startingRenderQueue
                    : static_cast<int32_t>(static_cast<uint32_t>(startingRenderQueue) + static_cast<uint32_t>(i)));
            dc->alwaysOnScreen =
                keepAllVisible && (mClipping == Clipping::None || mClipping == Clipping::ConstrainOnly);
            dc->set_sortingOrder(mSortingOrder);
            dc->set_sortingLayerName(mSortingLayerName);
            dc->clipTexture = mClipTexture;
        }
        catch (const ro2ded::ManagedException& e)
        {
            // A destroyed draw call gets a message naming the objects involved; for a live one the
            // exception itself is logged.
            if (!Live(dc))
            {
                System::ArrayOf<System::Object*>* args = System::ArrayOf<System::Object*>::New(5);
                args->Data()[0] = dc;
                args->Data()[1] = this;
                args->Data()[2] = get_cachedTransform();
                args->Data()[3] = get_cachedGameObject();
                args->Data()[4] = mParentPanel;
                GameLog::LogError(System::String::Format(System::String::New(uitoolkit::kDeadDrawCallText), args));
            }
            else
                GameLog::LogException(e.GetException());
        }
    }
}

bool UIPanel::get_usesOrthographicCamera()
{
    DazazEngine::Camera* camera = get_anchorCamera();
    return Live(camera) && camera->get_orthographic();
}

// Scales the screen size by the root's adjustment for the screen height: 1280 x 720 with a factor
// of 1.5 becomes 1920 x 1080. Without a root it stays in pixels.
Vector2 UIPanel::GetWindowSize()
{
    Vector2 size = UITools::GetScreenSize();
    UIRoot* rt = get_root();
    if (Live(rt))
        size = size * rt->GetPixelSizeAdjustment(Mathf::MathfRoundToInt(size.y));
    return size;
}

// Gives the shift that PlaceDrawCalls adds under an orthographic camera. An axis is shifted when
// its window size is even on a half-pixel device, or odd on any other. With a pixel size of 1, a
// height of 720 and an orthographic size of 1, the shift is 1 / 720, half of the 2 / 720 units
// that one pixel covers.
Vector3 UIPanel::get_drawCallOffset()
{
    DazazEngine::Camera* camera = get_anchorCamera();
    if (!Live(camera) || !camera->get_orthographic())
        return Vector3{0.0f, 0.0f, 0.0f};
    const Vector2 size = GetWindowSize();
    UIRoot* rt = get_root();
    const float pixelSize = Live(rt) ? rt->get_pixelSizeAdjustment() : 1.0f;
    const float mod = (pixelSize / size.y) / camera->get_orthographicSize();
    const bool x = ((Mathf::MathfRoundToInt(size.x) & 1) == 0) == mHalfPixelOffset;
    const bool y = ((Mathf::MathfRoundToInt(size.y) & 1) == 0) == mHalfPixelOffset;
    return Vector3{x ? -mod : 0.0f, y ? mod : 0.0f, 0.0f};
}

// Life cycle, anchoring, constraint and lookup.

void UIPanel::PanelAwake()
{
    mStarted = false;
    mGameObject = get_gameObject();
    mTransform = get_transform();
    const int32_t platform = DazazEngine::Application::get_platform();
    mHalfPixelOffset = false;
    // The offset stays off unless the platform is one of these, the device version holds the
    // marker and the shader level is below 40.
    if (platform == 2 || platform == 10 || platform == 7)
    {
        System::String* version = DazazEngine::SystemInfo::get_graphicsDeviceVersion();
        const std::string text = version != nullptr ? ro2ded::ToUtf8(version) : std::string();
        mHalfPixelOffset = text.find(uitoolkit::kHalfPixelDeviceMarker) != std::string::npos &&
                           DazazEngine::SystemInfo::get_graphicsShaderLevel() < 40;
    }
}

void UIPanel::PanelOnStart()
{
    // SyncLayer compares with this value, so it acts only when the layer changes after the start.
    mLayer = get_cachedGameObject()->get_layer();
}

void UIPanel::PanelOnEnable()
{
    mRebuildPending = true;
    mTransformFrame = -1;
    mAlphaFrame = -1;
    OnStart();
    BaseOnEnable();
    // Reset a second time, because the calls above may have cached a clip transform for this
    // frame.
    mTransformFrame = -1;
}

void UIPanel::PanelOnInit()
{
    // A panel already in the static list has been set up, so calling this again does nothing.
    if (AllPanels()->Contains(this))
        return;
    BaseOnInit();
    FindParentPanel();
    // A top panel seen by a 3D event camera needs a rigidbody so that the
    // colliders below it move as one body instead of being rebuilt as statics.
    DazazEngine::GameObject* go = get_cachedGameObject();
    if (!Live(go->GetComponent<DazazEngine::Rigidbody>()) && mParentPanel == nullptr)
    {
        DazazEngine::Camera* cam = get_anchorCamera();
        UICamera* events = Live(cam) ? cam->get_gameObject()->GetComponent<UICamera>() : nullptr;
        if (Live(events) && events->raycastMode < UICamera::World2D)
        {
            auto* body = go->AddComponent<DazazEngine::Rigidbody>();
            if (Live(body))
            {
                // Kinematic and without gravity, the body is not moved by the physics simulation.
                body->set_isKinematic(true);
                body->set_useGravity(false);
            }
        }
    }
    mRebuildPending = true;
    mTransformFrame = -1;
    mAlphaFrame = -1;
    AllPanels()->Add(this);
    // Appending ignores depth, so the order that the queue pass relies on is restored here.
    ui_panel::SortList(AllPanels(), &UIPanel::ComparePanels);
}

// Takes the panel out of the static list and destroys its draw calls; the widgets stay in its own
// list for the next time it is enabled.
void UIPanel::PanelOnDisable()
{
    for (int32_t i = 0; i < drawCalls->size; ++i)
    {
        UIDrawCall* dc = drawCalls->Get(i);
        if (Live(dc))
            UIDrawCall::Destroy(dc);
    }
    drawCalls->Clear();
    AllPanels()->Remove(this);
    mTransformFrame = -1;
    mAlphaFrame = -1;
    // When the last panel goes, the remaining draw calls are released, and the frame is cleared so
    // that a panel enabled later in the same frame is still updated.
    if (AllPanels()->size == 0)
    {
        UIDrawCall::ReleaseAll();
        lastUpdateFrame = -1;
    }
    BaseOnDisable();
}

void UIPanel::FindParentPanel()
{
    // The search starts at the parent, as the panel would otherwise find itself. A panel at the
    // top of the hierarchy has no parent panel.
    Transform* up = get_cachedTransform()->TransformGetParent();
    mParentPanel = Live(up) ? UITools::FindInParents<UIPanel>(up->get_gameObject()) : nullptr;
}

void UIPanel::PanelParentHasChanged()
{
    BaseParentHasChanged();
    FindParentPanel();
}

// Works out the four edges in the parent's space from the anchors and stores them as the clip
// region. Without clipping there is no region to fit, so nothing happens.
void UIPanel::PanelOnAnchor()
{
    if (mClipping == Clipping::None)
        return;
    Transform* trans = get_cachedTransform();
    Transform* parent = trans->TransformGetParent();
    const Vector2 size = GetViewSize();
    const Vector3 offset = trans->TransformGetLocalPosition();
    const float ox = offset.x + mClipOffset.x;
    const float oy = offset.y + mClipOffset.y;
    // Not limited to 0 to 1, so a relative value outside that range places the edge beyond the
    // target.
    const auto lerp = [](float a, float b, float t) { return b * t + (1.0f - t) * a; };
    float lt, bt, rt, tt;
    // With one target for all four anchors its sides are fetched once. Between sides at -400 and
    // 400, a relative of 0.5 and an absolute of 10 put an edge at 10.
    if (DazazEngine::Object::ObjectEqual(leftAnchor->target, bottomAnchor->target) &&
        DazazEngine::Object::ObjectEqual(leftAnchor->target, rightAnchor->target) &&
        DazazEngine::Object::ObjectEqual(leftAnchor->target, topAnchor->target))
    {
        System::ArrayOf<Vector3>* s = leftAnchor->GetSides(parent);
        if (s != nullptr)
        {
            const Vector3* sd = s->Data();
            lt = lerp(sd[0].x, sd[2].x, leftAnchor->relative) + static_cast<float>(leftAnchor->absolute);
            rt = lerp(sd[0].x, sd[2].x, rightAnchor->relative) + static_cast<float>(rightAnchor->absolute);
            bt = lerp(sd[3].y, sd[1].y, bottomAnchor->relative) + static_cast<float>(bottomAnchor->absolute);
            tt = lerp(sd[3].y, sd[1].y, topAnchor->relative) + static_cast<float>(topAnchor->absolute);
        }
        else
        {
            // A target that yields no sides counts as a point, from which each edge keeps its
            // absolute distance.
            const Vector3 q = GetLocalPos(leftAnchor, parent);
            lt = q.x + static_cast<float>(leftAnchor->absolute);
            bt = q.y + static_cast<float>(bottomAnchor->absolute);
            rt = q.x + static_cast<float>(rightAnchor->absolute);
            tt = q.y + static_cast<float>(topAnchor->absolute);
        }
    }
    else
    {
        const auto side = [&](SideAnchor* a, bool horizontal, float current)
        {
            // An edge without a live target stays where it is; the current values passed in below
            // are already in the parent's space.
            if (!Live(a->target))
                return current;
            System::ArrayOf<Vector3>* s = a->GetSides(parent);
            if (s != nullptr)
            {
                const Vector3* sd = s->Data();
                return (horizontal ? lerp(sd[0].x, sd[2].x, a->relative) : lerp(sd[3].y, sd[1].y, a->relative)) +
                       static_cast<float>(a->absolute);
            }
            const Vector3 q = GetLocalPos(a, parent);
            return (horizontal ? q.x : q.y) + static_cast<float>(a->absolute);
        };
        lt = side(leftAnchor, true, ox + mClipRegion.x - size.x * 0.5f);
        rt = side(rightAnchor, true, ox + mClipRegion.x + size.x * 0.5f);
        bt = side(bottomAnchor, false, oy + mClipRegion.y - size.y * 0.5f);
        tt = side(topAnchor, false, oy + mClipRegion.y + size.y * 0.5f);
    }
    // Takes the panel's position and clip offset out again, as the region is stored without them.
    // Edges at -100 and 100 with ox = 25 become -125 and 75: centre -25, width 200.
    lt -= ox;
    rt -= ox;
    bt -= oy;
    tt -= oy;
    const float cx = Mathf::MathfLerp(lt, rt, 0.5f);
    const float cy = Mathf::MathfLerp(bt, tt, 0.5f);
    float w = rt - lt;
    float h = tt - bt;
    // The region is kept at least 2 units wide and high, and no smaller than the softness.
    const float minx = std::max(2.0f, mClipSoftness.x);
    const float miny = std::max(2.0f, mClipSoftness.y);
    if (w < minx)
        w = minx;
    if (h < miny)
        h = miny;
    set_baseClipRegion(Vector4{cx, cy, w, h});
}

// Sizes are rounded and then lowered to an even number of at least 2: a width of 101.2 becomes 101
// and then 100. Anchored edges receive the position and size as given, without that rounding.
void UIPanel::PanelSetRect(float x, float y, float width, float height)
{
    // Saturated: a script's NaN or huge size must not reach a plain conversion.
    int32_t w = std::max(2, Mathf::MathfFloorToInt(width + 0.5f) & ~1);
    int32_t h = std::max(2, Mathf::MathfFloorToInt(height + 0.5f) & ~1);
    // The stored centre is the corner as given, rounded.
    set_baseClipRegion(
        Vector4{std::floor(x + 0.5f), std::floor(y + 0.5f), static_cast<float>(w), static_cast<float>(h)});
    if (get_isAnchored())
    {
        Transform* parent = get_cachedTransform()->TransformGetParent();
        if (Live(leftAnchor->target))
            leftAnchor->SetHorizontal(parent, x);
        if (Live(rightAnchor->target))
            rightAnchor->SetHorizontal(parent, x + width);
        if (Live(bottomAnchor->target))
            bottomAnchor->SetVertical(parent, y);
        if (Live(topAnchor->target))
            topAnchor->SetVertical(parent, y + height);
    }
}

// Finds the move that brings the rectangle inside the clip area. Soft edges narrow the area only
// with SoftClip and padSoftEdges: a 200 x 100 region at the origin with softness (10, 5) leaves
// -90 to 90 by -45 to 45.
Vector3 UIPanel::PanelGetConstrainOffset(Vector2 min, Vector2 max)
{
    const Vector4 cr = get_finalClipRegion();
    Vector2 areaMin{cr.x - cr.z * 0.5f, cr.y - cr.w * 0.5f};
    Vector2 areaMax{cr.x + cr.z * 0.5f, cr.y + cr.w * 0.5f};
    if (padSoftEdges && mClipping == Clipping::SoftClip)
    {
        areaMin = Vector2{areaMin.x + mClipSoftness.x, areaMin.y + mClipSoftness.y};
        areaMax = Vector2{areaMax.x - mClipSoftness.x, areaMax.y - mClipSoftness.y};
    }
    const Vector2 d = UIMath::ConstrainRect(min, max, areaMin, areaMax);
    return Vector3{d.x, d.y, 0.0f};
}

// Moves the target back inside the panel and returns false when no move is needed. The immediate
// form also shifts the caller's bounds to match; the animated one leaves them as they were, since
// the target has not moved yet.
bool UIPanel::ConstrainTargetToBoundsWith(Transform* target, DazazEngine::Bounds& targetBounds, bool immediate)
{
    Vector3 bmin = targetBounds.get_min();
    Vector3 bmax = targetBounds.get_max();
    float ps = 1.0f;
    if (mClipping == Clipping::None)
    {
        UIRoot* rt = get_root();
        if (Live(rt))
            ps = rt->get_pixelSizeAdjustment();
    }
    // Without clipping the area is in screen pixels, so the bounds are divided by the root's pixel
    // size for the test and the resulting offset is multiplied back.
    if (ps != 1.0f)
    {
        bmin = bmin / ps;
        bmax = bmax / ps;
    }
    const Vector3 offset = GetConstrainOffset(Vector2{bmin.x, bmin.y}, Vector2{bmax.x, bmax.y}) * ps;
    if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z <= 0.0f)
        return false;
    if (immediate)
    {
        target->TransformSetLocalPosition(target->TransformGetLocalPosition() + offset);
        targetBounds.set_center(targetBounds.get_center() + offset);
        SpringPosition* sp = target->GetComponent<SpringPosition>();
        if (Live(sp))
            sp->set_enabled(false);
    }
    else
    {
        SpringPosition* sp =
            SpringPosition::Begin(target->get_gameObject(), target->TransformGetLocalPosition() + offset, 13.0f);
        sp->useUnscaledTime = true;
        sp->useWorldSpace = false;
    }
    return true;
}

// Measures the target's widgets relative to this panel first; the shifted bounds are not handed
// back to the caller.
bool UIPanel::ConstrainTargetToBounds(Transform* target, bool immediate)
{
    DazazEngine::Bounds bounds = UIMath::RelativeWidgetBounds(get_cachedTransform(), target, false, true);
    return ConstrainTargetToBoundsWith(target, bounds, immediate);
}

// Returns the nearest panel at or above the transform. If there is none, it climbs to the root of
// the hierarchy and creates one for that root when asked to, otherwise it returns null.
UIPanel* UIPanel::FindWith(Transform* t, bool createIfMissing, int32_t layer)
{
    if (!Live(t))
        return nullptr;
    UIPanel* p = UITools::FindInParents<UIPanel>(t);
    if (p != nullptr)
        return p;
    while (Live(t->TransformGetParent()))
        t = t->TransformGetParent();
    return createIfMissing ? UITools::FindOrCreateUIPanelFor(t, false, layer) : nullptr;
}

// Class records.

void DefineClass(ro2ded::ClassBuilder<UIPanelClipping>& c)
{
    c.NestedIn<UIPanel>("Clipping");
    c.Value("None", UIPanelClipping::None);
    c.Value("TextureMask", UIPanelClipping::TextureMask);
    c.Value("CullOnly", UIPanelClipping::CullOnly);
    c.Value("SoftClip", UIPanelClipping::SoftClip);
    c.Value("ConstrainOnly", UIPanelClipping::ConstrainOnly);
}

void DefineClass(ro2ded::ClassBuilder<UIPanelRenderQueue>& c)
{
    c.NestedIn<UIPanel>("RenderQueue");
    c.Value("Automatic", UIPanelRenderQueue::Automatic);
    c.Value("StartAt", UIPanelRenderQueue::StartAt);
    c.Value("Explicit", UIPanelRenderQueue::Explicit);
}

void UIPanelClipMoveCallback::DefineClass(ro2ded::ClassBuilder<UIPanelClipMoveCallback>& c)
{
    c.NestedIn<UIPanel>("ClipMoveCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &UIPanelClipMoveCallback::Invoke);
}

void UIPanelGeometryCallback::DefineClass(ro2ded::ClassBuilder<UIPanelGeometryCallback>& c)
{
    c.NestedIn<UIPanel>("GeometryCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &UIPanelGeometryCallback::Invoke);
}

// Both clip region names lead to the same pair of functions, and so do the two names for
// cumulative clipping. Methods registered more than once under a name, such as IsVisible and Find,
// are overloads that differ in their parameters.
void UIPanel::DefineClass(ro2ded::ClassBuilder<UIPanel>& c)
{
    // Of the private state, the panel's clipping, alpha, depth and sorting
    // order are stored (kept through SerializeField); the rest is worked out
    // at run time.
    c.Name(uitoolkit::kAssembly, "", "UIPanel")
        .Parent<UIAnchoredRect>()
        .Field("onGeometryChanged", &UIPanel::onGeometryChanged)
        .Field("reservedFlag", &UIPanel::reservedFlag)
        .Field("writeNormals", &UIPanel::writeNormals)
        .Field("fixedWidgets", &UIPanel::fixedWidgets)
        .Field("cullDuringScroll", &UIPanel::cullDuringScroll)
        .Field("keepAllVisible", &UIPanel::keepAllVisible)
        .Field("shiftByPosition", &UIPanel::shiftByPosition)
        .Field("padSoftEdges", &UIPanel::padSoftEdges)
        .Field("renderQueue", &UIPanel::renderQueue)
        .Field("startingRenderQueue", &UIPanel::startingRenderQueue)
        .Field("widgets", &UIPanel::widgets)
        .Field("drawCalls", &UIPanel::drawCalls)
        .Field("worldToLocal", &UIPanel::worldToLocal)
        .Field("drawCallClipRange", &UIPanel::drawCallClipRange)
        .Field("onClipMove", &UIPanel::onClipMove)
        .Field("mClipTexture", &UIPanel::mClipTexture, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mAlpha", &UIPanel::mAlpha, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mClipping", &UIPanel::mClipping, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mClipRegion", &UIPanel::mClipRegion, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        // A stored clip region that is not finite is refused as a script's
        // is: the panel keeps its default region.
        .StoredRule({-std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 0})
        .Field("mClipSoftness", &UIPanel::mClipSoftness, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mDepth", &UIPanel::mDepth, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mSortingOrder", &UIPanel::mSortingOrder, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mSortingLayerName", &UIPanel::mSortingLayerName, ro2ded::kFieldPrivate)
        .Field("mRebuildPending", &UIPanel::mRebuildPending, ro2ded::kFieldPrivate)
        .Field("mRecheckVisibility", &UIPanel::mRecheckVisibility, ro2ded::kFieldPrivate)
        .Field("mClipOffset", &UIPanel::mClipOffset, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mTransformFrame", &UIPanel::mTransformFrame, ro2ded::kFieldPrivate)
        .Field("mAlphaFrame", &UIPanel::mAlphaFrame, ro2ded::kFieldPrivate)
        .Field("mLayer", &UIPanel::mLayer, ro2ded::kFieldPrivate)
        .Field("mClipMin", &UIPanel::mClipMin, ro2ded::kFieldPrivate)
        .Field("mClipMax", &UIPanel::mClipMax, ro2ded::kFieldPrivate)
        .Field("mHalfPixelOffset", &UIPanel::mHalfPixelOffset, ro2ded::kFieldPrivate)
        .Field("mSortPending", &UIPanel::mSortPending, ro2ded::kFieldPrivate)
        .Field("mScrollBarsPending", &UIPanel::mScrollBarsPending, ro2ded::kFieldPrivate)
        .Field("mParentPanel", &UIPanel::mParentPanel, ro2ded::kFieldPrivate)
        .Field("mMoved", &UIPanel::mMoved, ro2ded::kFieldPrivate)
        .Field("mRenderCallbacks", &UIPanel::mRenderCallbacks, ro2ded::kFieldPrivate)
        .Field("mAllVisible", &UIPanel::mAllVisible, ro2ded::kFieldPrivate)
        .StaticField("allPanels", &UIPanel::allPanels)
        .StaticField("mTemp", &UIPanel::mTemp, ro2ded::kFieldPrivate)
        .StaticField("mCorners", &UIPanel::mCorners, ro2ded::kFieldPrivate)
        .StaticField("lastUpdateFrame", &UIPanel::lastUpdateFrame, ro2ded::kFieldPrivate)
        .Method("get_depth", &UIPanel::get_depth)
        .Method("set_depth", &UIPanel::set_depth)
        .Method("get_sortingOrder", &UIPanel::get_sortingOrder)
        .Method("set_sortingOrder", &UIPanel::set_sortingOrder)
        .Method("get_sortingLayerName", &UIPanel::get_sortingLayerName)
        .Method("set_sortingLayerName", &UIPanel::set_sortingLayerName)
        .Method("get_clipping", &UIPanel::get_clipping)
        .Method("set_clipping", &UIPanel::set_clipping)
        .Method("get_clipTexture", &UIPanel::get_clipTexture)
        .Method("set_clipTexture", &UIPanel::set_clipTexture)
        .Method("get_clipOffset", &UIPanel::get_clipOffset)
        .Method("set_clipOffset", &UIPanel::set_clipOffset)
        .Method("get_baseClipRegion", &UIPanel::get_baseClipRegion)
        .Method("set_baseClipRegion", &UIPanel::set_baseClipRegion)
        .Method("get_clipRegionAlias", &UIPanel::get_baseClipRegion)
        .Method("set_clipRegionAlias", &UIPanel::set_baseClipRegion)
        .Method("get_clipSoftness", &UIPanel::get_clipSoftness)
        .Method("set_clipSoftness", &UIPanel::set_clipSoftness)
        .Method("get_finalClipRegion", &UIPanel::get_finalClipRegion)
        .Method("get_width", &UIPanel::get_width)
        .Method("get_height", &UIPanel::get_height)
        .Method("get_parentPanel", &UIPanel::get_parentPanel)
        .Method("get_clipCount", &UIPanel::get_clipCount)
        .Method("get_hasClipping", &UIPanel::get_hasClipping)
        .Method("get_hasCumulativeClipping", &UIPanel::get_hasCumulativeClipping)
        .Method("get_cumulativeClippingAlias", &UIPanel::get_hasCumulativeClipping)
        .Override(canBeAnchoredSlot, &UIPanel::PanelCanBeAnchored)
        .Override(getAlphaSlot, &UIPanel::PanelGetAlpha)
        .Override(setAlphaSlot, &UIPanel::PanelSetAlpha)
        .Override(CalculateFinalAlphaSlot, &UIPanel::PanelCalculateFinalAlpha)
        .Override(localCornersSlot, &UIPanel::PanelLocalCorners)
        .Override(worldCornersSlot, &UIPanel::PanelWorldCorners)
        .Override(InvalidateSlot, &UIPanel::PanelInvalidate)
        .Override(GetSidesSlot, &UIPanel::PanelGetSides)
        .Override(OnEnableSlot, &UIPanel::PanelOnEnable)
        .Override(OnInitSlot, &UIPanel::PanelOnInit)
        .Override(OnDisableSlot, &UIPanel::PanelOnDisable)
        .Override(AwakeSlot, &UIPanel::PanelAwake)
        .Override(OnAnchorSlot, &UIPanel::PanelOnAnchor)
        .Override(SetRectSlot, &UIPanel::PanelSetRect)
        .Override(ParentHasChangedSlot, &UIPanel::PanelParentHasChanged)
        .Override(OnStartSlot, &UIPanel::PanelOnStart)
        .Virtual("GetConstrainOffset", GetConstrainOffsetSlot, &UIPanel::PanelGetConstrainOffset)
        .Method("GetViewSize", &UIPanel::GetViewSize)
        .Method("InvalidateClipping", &UIPanel::InvalidateClipping)
        .Method("IsVisible", &UIPanel::IsVisibleQuad)
        .Method("IsVisible", &UIPanel::IsVisiblePoint)
        .Method("IsVisible", &UIPanel::IsVisibleWidget)
        .Method("ClipsWidget", &UIPanel::ClipsWidget)
        .Method("ComparePanels", &UIPanel::ComparePanels)
        .Method("CompareByDepth", &UIPanel::CompareByDepth)
        .Method("NextFreeDepth", &UIPanel::NextFreeDepth)
        .Method("UpdateClipTransform", &UIPanel::UpdateClipTransform)
        .Method("LateUpdate", &UIPanel::LateUpdate)
        .Method("Refresh", &UIPanel::Refresh)
        .Method("RequestRebuild", &UIPanel::RequestRebuild)
        .Method("MarkDrawCallsDirty", &UIPanel::MarkDrawCallsDirty)
        .Method("AddWidget", &UIPanel::AddWidget)
        .Method("RemoveWidget", &UIPanel::RemoveWidget)
        .Method("SortWidgets", &UIPanel::SortWidgets)
        .Method("AssignDrawCall", &UIPanel::AssignDrawCall)
        .Method("PlaceDrawCalls", &UIPanel::PlaceDrawCalls)
        .Method("get_drawCallOffset", &UIPanel::get_drawCallOffset)
        .Method("get_usesOrthographicCamera", &UIPanel::get_usesOrthographicCamera)
        .Method("get_halfPixelOffset", &UIPanel::get_halfPixelOffset)
        .Method("GetWindowSize", &UIPanel::GetWindowSize)
        .Method("FindParentPanel", &UIPanel::FindParentPanel)
        .Method("ConstrainTargetToBounds", &UIPanel::ConstrainTargetToBoundsWith)
        .Method("ConstrainTargetToBounds", &UIPanel::ConstrainTargetToBounds)
        .Method("Find", &UIPanel::Find)
        .Method("Find", &UIPanel::FindCreate)
        .Method("Find", &UIPanel::FindWith);
}

/*
 * Shows a long list of entries through a small set of child slots that are moved and refilled as
 * the panel scrolls, and springs the panel so that one slot rests at the centre. A slot's position
 * decides its data index, so each path places a slot first and then calls UpdateSlot. Panel clip
 * moves are hooked to relayout, which moves slots that fell too far behind and then shapes them
 * with the offset and scale curves. Drag ends lead to Recentre, which picks a slot and hands it to
 * SnapAt. An itemCount of -1 means there is no list, and most layout steps then do nothing.
 */
#include "game/Utilities/CenteringWrapList.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/log/ValueContract.h"
#include "game/Utilities/GameScrollView.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIProgressBar.h"
#include "plugins/UIToolkit/UIRecyclingWrapContent.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/UIWrapContent.h"

using DazazEngine::Bounds;
using DazazEngine::Mathf;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

namespace centering_wrap_list_detail
{
constexpr float kPickingDampening = 9.0f;
constexpr float kPickingHorizon = 2.0f;
constexpr float kPickingScale = 0.01f;
// Strengths for the springs started by ResetPositions, JumpToIndex and JumpTo in that order;
// snapping uses the snapStrength field instead.
constexpr float kShrinkSpringStrength = 6.0f;
constexpr float kJumpSpringStrength = 14.0f;
constexpr float kJumpToSpringStrength = 6.0f;
// One step of centreShift moves the centre by this much along x, so a centreShift of 5 adds 0.5.
constexpr float kCentreShiftUnit = 0.1f;

// Corners 0 and 2 lie diagonally opposite, so their average is the middle of the panel in world
// space.
Vector3 CornerMid(UIPanel* panel)
{
    const Vector3* c = panel->get_worldCorners()->Data();
    return (c[0] + c[2]) * 0.5f;
}

// True modulo: -1 wraps to count - 1.
int32_t Wrap(int32_t index, int32_t count)
{
    // Keeps a count of 0 out of the remainder below, where it would divide by zero, and leaves the
    // index unwrapped when there is no list.
    if (count <= 0)
        return index;
    // The C++ remainder takes the sign of the index: -7 with a count of 5 gives -2, and adding 5
    // gives 3.
    const int32_t m = index % count;
    return m < 0 ? m + count : m;
}

Bounds Box(Vector3 centre, Vector3 size)
{
    Bounds b{};
    b.BoundsConstruct(centre, size);
    return b;
}
} // namespace centering_wrap_list_detail

namespace detail = centering_wrap_list_detail;

DazazEngine::AnimationCurve* CenteringWrapList::DefaultCurve()
{
    auto* keys = System::ArrayOf<DazazEngine::Keyframe>::New(2);
    keys->Data()[0] = DazazEngine::Keyframe{0.0f, 0.0f, 0.0f, 1.0f};
    keys->Data()[1] = DazazEngine::Keyframe{1.0f, 1.0f, 1.0f, 0.0f};
    return ro2ded::New<DazazEngine::AnimationCurve>(keys);
}

int32_t CenteringWrapList::DataIndexAt(Vector3 local, bool wrap)
{
    // itemSpacing is the divisor here and must not be 0.
    const float s = float(itemSpacing);
    // Vertical lists run downwards, hence the minus sign: with a spacing of 100, a slot at y =
    // -300 holds entry 3. Without wrapping the result may be negative or beyond the last entry.
    const int32_t index = horizontal ? Mathf::MathfRoundToInt(local.x / s) : -Mathf::MathfRoundToInt(local.y / s);
    return wrap && loopIndices ? detail::Wrap(index, itemCount) : index;
}

bool CenteringWrapList::CacheScrollView()
{
    // The lookups are repeated on each call until Start clears firstLayout; after that the stored
    // references are kept as they are.
    if (firstLayout)
    {
        cachedTransform = get_transform();
        panel = UITools::FindInParents<UIPanel>(get_gameObject());
        if (Live(panel))
        {
            scrollView = panel->GetComponent<GameScrollView>();
            // Assigned, not combined, so this list replaces a clip-move handler set on the panel
            // earlier.
            panel->onClipMove = UIPanel::ClipMoveCallback::Create(this, &CenteringWrapList::RelayoutOnClipMove);
        }
    }
    if (!Live(scrollView))
        return false;
    // The axis is taken from the scroll view each time. A view that moves in both directions or in
    // a custom way gives false, and horizontal keeps its previous value.
    if (scrollView->movement == GameScrollView::Movement::Horizontal)
        horizontal = true;
    else if (scrollView->movement == GameScrollView::Movement::Vertical)
        horizontal = false;
    else
        return false;
    return true;
}

GameScrollView* CenteringWrapList::GetScrollView()
{
    if (!Live(scrollView))
        CacheScrollView();
    // The lookup may have failed, so callers must still test the result with Live.
    return scrollView;
}

UIPanel* CenteringWrapList::GetPanel()
{
    if (!Live(panel))
        CacheScrollView();
    return panel;
}

float CenteringWrapList::GetSlotScale()
{
    // 0 stands for not looked up yet. Without a UIRoot above, it stays 0 and the search is
    // repeated on the next call.
    if (slotScale == 0.0f)
    {
        UIRoot* root = UITools::FindInParents<UIRoot>(get_gameObject());
        if (Live(root))
            slotScale = root->get_transform()->TransformGetLocalScale().x;
    }
    return slotScale;
}

void CenteringWrapList::SortSlots(bool byName)
{
    // Must come first: it provides cachedTransform for the loop and horizontal for the choice of
    // comparison.
    if (!CacheScrollView())
        return;
    // The slots are collected afresh, so children added or removed since the last sort are taken
    // into account and none is listed twice.
    slots->Clear();
    for (int32_t i = 0, n = cachedTransform->get_childCount(); i < n; ++i)
        slots->Add(cachedTransform->GetChild(i));
    if (byName)
        slots->Sort(UIGrid::ByName());
    else
        slots->Sort(horizontal ? UIGrid::ByHorizontal() : UIGrid::ByVertical());
    ResetPositions();
}

void CenteringWrapList::ResetPositions()
{
    const int32_t n = slots->get_Count();
    Vector3 start{};
    // The first slot's coordinate along the axis anchors the row, and the other axis is set to 0.
    // Starting at 0 with a spacing of 100, slots go to x = 0, 100, 200, or to y = 0, -100, -200.
    if (n > 0)
        start = slots->get_Item(0)->TransformGetLocalPosition();
    const float s = float(itemSpacing);
    for (int32_t i = 0; i < n; ++i)
    {
        Transform* t = slots->get_Item(i);
        t->TransformSetLocalPosition(horizontal ? Vector3{start.x + float(i) * s, 0.0f, 0.0f}
                                                : Vector3{0.0f, start.y - float(i) * s, 0.0f});
        // Runs after the move because the data index is read back from the slot's position.
        UpdateSlot(t, i);
    }
    // Goes on just for a list that became shorter. After a reset previousCount is -1, so the next
    // count is not taken for a shrink.
    if (!hideOutOfRange || itemCount == -1 || itemCount >= previousCount || !Live(panel) || !Live(scrollView))
        return;
    const Vector2 clip = panel->get_clipOffset();
    // The view is still at its start, so nothing has to be scrolled back.
    if (horizontal ? clip.x <= 0.0f : clip.y >= 0.0f)
        return;
    // The list shrank while scrolled away from its start: spring back by the
    // removed entries' length.
    const float removed = float(previousCount - itemCount) * s;
    // The panel sits at the negative of its clip offset. In a vertical list with a spacing of 100
    // that shrinks from 10 to 7 entries at clip y = -500, the target y is 500 - 300 = 200.
    Vector3 target = Vector3{-clip.x, -clip.y, 0.0f} + Vector3{1.0f, -1.0f, 0.0f} * removed;
    const Vector3 here = panel->get_transform()->TransformGetLocalPosition();
    // An axis that cannot scroll keeps the panel's present coordinate, which discards the removed
    // length added to it above.
    if (!scrollView->get_canScrollHorizontally())
        target.x = here.x;
    if (!scrollView->get_canScrollVertically())
        target.y = here.y;
    // A vertical list scrolled by less than the removed length stops at its start: 200 - 300 gives
    // -100, which becomes 0.
    if (target.x < 0.0f)
        target.x = 0.0f;
    else if (target.y < 0.0f)
        target.y = 0.0f;
    SpringPanel::Begin(panel->get_gameObject(), target, detail::kShrinkSpringStrength);
}

void CenteringWrapList::ListUpdateSlot(Transform* slot, int32_t slotIndex)
{
    // With nobody to fill the slot, or no list, it is hidden so that it does not show old content.
    if (onItemInit == nullptr || itemCount == -1)
    {
        slot->get_gameObject()->SetActive(false);
        return;
    }
    const int32_t data = DataIndexAt(slot->TransformGetLocalPosition(), true);
    // The callback runs before the range test below, so when indices do not loop it can receive
    // one below 0 or past the last entry and must cope with it.
    onItemInit->Invoke(slot->get_gameObject(), slotIndex, data);
    if (hideOutOfRange)
        slot->get_gameObject()->SetActive(data >= 0 && data < itemCount);
}

void CenteringWrapList::Relayout()
{
    if (itemCount == -1 || !Live(panel) || !Live(scrollView))
        return;
    const int32_t n = slots->get_Count();
    // The slots together cover one span, centred on the view. Five slots with a spacing of 100
    // give a half of 250 and a span of 500.
    const float half = float(itemSpacing) * float(n) * 0.5f;
    const float span = half * 2.0f;
    const Vector3* world = panel->get_worldCorners()->Data();
    // Slot positions are local to this transform, so the panel's world corners are brought into
    // the same space before comparing.
    const Vector3 c0 = cachedTransform->TransformInverseTransformPoint(world[0]);
    const Vector3 c2 = cachedTransform->TransformInverseTransformPoint(world[2]);
    const Vector3 centre = (c0 + c2) * 0.5f + Vector3{1.0f, 0.0f, 0.0f} * (centreShift * detail::kCentreShiftUnit);
    bool allInRange = true;
    for (int32_t j = 0; j < n; ++j)
    {
        Transform* t = slots->get_Item(j);
        Vector3 p = t->TransformGetLocalPosition();
        const float d = horizontal ? p.x - centre.x : p.y - centre.y;
        // A slot more than half a span behind jumps to the other end: at -260 from the centre it
        // moves by 500 to 240. It moves one span at most per call.
        if (d < -half || d > half)
        {
            (horizontal ? p.x : p.y) += d < -half ? span : -span;
            // The index is worked out for the new place before the slot is moved. If no entry
            // belongs there, the slot stays where it is and keeps its content.
            const int32_t data = DataIndexAt(p, true);
            if (data >= 0 && data < itemCount)
            {
                t->TransformSetLocalPosition(p);
                UpdateSlot(t, j);
            }
            else
                allInRange = false;
        }
        else if (firstLayout)
            UpdateSlot(t, j);
    }
    // As long as the wrapped slots find entries the view may scroll freely; once one cannot move
    // on, an end of the list is near and the view is held inside the panel.
    scrollView->keepInsidePanel = !allInRange;
    // Slots have moved, so bounds measured before are out of date.
    scrollView->InvalidateBounds();
    ShapeSlots();
}

void CenteringWrapList::ShapeSlots()
{
    if (!Live(panel))
        return;
    const Vector3* world = panel->get_worldCorners()->Data();
    // Stored in the field because the comparison used by the sort and JumpToIndex read it too.
    centrePoint = detail::CornerMid(panel) + Vector3{1.0f, 0.0f, 0.0f} * (centreShift * detail::kCentreShiftUnit);
    const Vector3 centre = centrePoint;
    const bool h = horizontal;
    // Reorders slots itself, so the slot index passed to UpdateSlot and OnSlotShaped is a place in
    // the current order and not a fixed number for a child.
    slots->Sort(UIGrid::TransformComparison::Create(this, &CenteringWrapList::CompareByCentreDistance));
    const float s = GetSlotScale();
    const float spacing = float(itemSpacing);
    // A slot's own box is one spacing wide and this one 1.4, so a slot fits when its middle is
    // within 0.2 of a spacing sideways. With a spacing of 100 and a scale of 1, a slot at 20 spans
    // -30 to 70, inside -70 to 70.
    centreBox = detail::Box(centre, Vector3{s * spacing * 1.4f, s * (spacing * 5.0f), 0.0f});
    const float reach = h ? world[2].x - centre.x : world[0].y - centre.y;
    for (int32_t i = 0, n = slots->get_Count(); i < n; ++i)
    {
        Transform* t = slots->get_Item(i);
        const Vector3 wp = t->TransformGetPosition();
        float dist = wp.x - centre.x;
        if (symmetricCurves)
            dist = std::fabs(dist);
        // In a horizontal list the curves see 0 at the centre and 1 at the right edge. A slot
        // halfway to the left edge gives -0.5, or 0.5 with symmetricCurves, so the curves must
        // cover negative input when that is off.
        dist /= reach;
        const float o = offsetCurve->Evaluate(dist);
        const float k = scaleCurve->Evaluate(dist);
        Vector3 lp = t->TransformGetLocalPosition();
        // The curve moves the slot across the scroll axis; the coordinate along it decides the
        // data index and must stay as it is.
        if (h)
            lp.y = o * curveOffsetAmount;
        else
            lp.x = o * curveOffsetAmount;
        t->TransformSetLocalPosition(lp);
        const Vector3 ls = t->TransformGetLocalScale();
        // Replaces the x and y scale outright instead of multiplying them, so repeated calls do
        // not add up.
        t->TransformSetLocalScale(Vector3{k * curveScaleAmount, k * curveScaleAmount, ls.z});
        // Not wrapped, so centreIndex and the index given to OnSlotShaped can lie outside the list
        // when indices loop.
        const int32_t data = DataIndexAt(lp, false);
        const Bounds box = detail::Box(t->TransformGetPosition(), Vector3{s * spacing, s, 0.0f});
        const Vector3 mn = box.get_min();
        const Vector3 mx = box.get_max();
        // If no slot fits, centreIndex keeps its former value; if several do, the last one in
        // order wins.
        if (centreBox.Contains(Vector3{mn.x, mx.y, 0.0f}) && centreBox.Contains(Vector3{mx.x, mn.y, 0.0f}) &&
            centreBox.Contains(mn) && centreBox.Contains(mx))
            centreIndex = data;
        OnSlotShaped(i, data, t->get_gameObject());
    }
}

int32_t CenteringWrapList::CompareByCentreDistance(Transform* a, Transform* b)
{
    const float da = a->TransformGetPosition().x - centrePoint.x;
    const float db = b->TransformGetPosition().x - centrePoint.x;
    // The offsets are signed, so slots left of the centre come before those on the right and the
    // result is an order by world x, not by nearness.
    return da < db ? -1 : (da > db ? 1 : 0);
}

void CenteringWrapList::SetCount(int32_t count, bool reset)
{
    itemCount = count;
    if (!reset)
    {
        SortByMovement();
        Relayout();
        // Updated last, since ResetPositions compares it with itemCount to notice a shrink.
        previousCount = count;
        return;
    }
    // Slots go back to the origin before sorting, because ResetPositions starts the row from where
    // the first slot stands.
    for (int32_t i = 0, n = slots->get_Count(); i < n; ++i)
        slots->get_Item(i)->TransformSetLocalPosition(Vector3{});
    SortByMovement();
    if (Live(panel))
    {
        // Position and clip offset are cleared together; changing one alone would shift the
        // visible window against its content.
        panel->get_transform()->TransformSetLocalPosition(Vector3{});
        panel->set_clipOffset(Vector2{0.0f, 0.0f});
    }
    // Marks that there is no earlier count to compare with.
    previousCount = -1;
}

void CenteringWrapList::PlaceFrom(int32_t start)
{
    if (itemCount == -1)
        return;
    const int32_t n = slots->get_Count();
    // Wide arithmetic: the start may be any index a script passes.
    if (n < itemCount)
    {
        // Keeps the last slots filled: with 5 slots and 20 entries, a start of 18 becomes 15. A
        // negative start is not raised here.
        if (int64_t(itemCount) - start < int64_t(n) + 1)
            start = itemCount - n;
    }
    else
        start = 0;
    bool allInRange = true;
    const float s = float(itemSpacing);
    for (int32_t i = 0; i < n; ++i)
    {
        const int64_t data = int64_t(start) + i;
        // Slots without an entry keep their place and content, for example those left over when
        // there are more slots than entries.
        if (data < 0 || data >= itemCount)
        {
            allInRange = false;
            continue;
        }
        Transform* t = slots->get_Item(i);
        Vector3 p = t->TransformGetLocalPosition();
        if (horizontal)
            p.x = s * float(data);
        else
            p.y = -float(data) * s;
        t->TransformSetLocalPosition(p);
        UpdateSlot(t, i);
    }
    if (Live(scrollView))
    {
        scrollView->keepInsidePanel = !allInRange;
        scrollView->InvalidateBounds();
    }
}

void CenteringWrapList::JumpToIndex(int32_t index, bool animated)
{
    // GetPanel may run the lookup that also fills scrollView, so it has to be evaluated first.
    if (!Live(GetPanel()) || !Live(scrollView))
        return;
    const Vector2 clip = panel->get_clipOffset();
    Transform* pt = panel->get_transform();
    const Vector3 local = pt->TransformGetLocalPosition();
    // Where the view centre and the shifted centre fall in the panel's space
    // (as a unit-scale child of the panel would sit).
    const Vector3 a = pt->TransformInverseTransformPoint(detail::CornerMid(panel));
    const Vector3 b = pt->TransformInverseTransformPoint(centrePoint);
    // How far centreShift moves the centre, in the panel's own units; it is added to the scroll
    // distance below.
    const Vector3 shift = b - a;
    const float spacing = float(itemSpacing);
    const Vector2 view = panel->GetViewSize();
    if (horizontal)
    {
        // The distance is capped so that the last entries fill the view. With 20 entries at a
        // spacing of 100 and a view of 450, index 3 scrolls 300 and index 18 scrolls 1550, not
        // 1800. A list shorter than the view gives 0.
        const float s = std::min(spacing * float(index), std::max(0.0f, spacing * float(itemCount) - view.x));
        MoveToPlace(index, animated, Vector2{shift.x + s, clip.y}, Vector3{shift.x - s, local.y, local.z});
    }
    else
    {
        const float s = std::min(spacing * float(index), std::max(0.0f, spacing * float(itemCount) - view.y));
        // Signs are opposite to the horizontal case: going down the list moves the clip down and
        // the panel up.
        MoveToPlace(index, animated, Vector2{clip.x, shift.y - s}, Vector3{local.x, shift.y + s, local.z});
    }
}

void CenteringWrapList::MoveToPlace(int32_t index, bool animated, Vector2 clip, Vector3 position)
{
    if (animated)
    {
        // The animated way leaves clip and index unused here and passes control to OnJumpFinished
        // once the spring ends.
        SpringPanel* sp = SpringPanel::Begin(panel->get_gameObject(), position, detail::kJumpSpringStrength);
        sp->finishedCallback = SpringPanel::OnFinished::Create(this, &CenteringWrapList::OnJumpFinished);
        return;
    }
    // The panel and its clip offset change together, then the bars are refreshed, and the slots
    // are placed last for the new view.
    panel->get_transform()->TransformSetLocalPosition(position);
    panel->set_clipOffset(clip);
    scrollView->RefreshBars(false);
    PlaceFrom(index);
}

void CenteringWrapList::JumpTo(bool animated, float clipX, float clipY, float x, float y, float z)
{
    if (!Live(GetPanel()) || !Live(scrollView))
        return;
    const Vector3 position{x, y, z};
    if (animated)
    {
        SpringPanel::Begin(panel->get_gameObject(), position, detail::kJumpToSpringStrength);
        return;
    }
    panel->get_transform()->TransformSetLocalPosition(position);
    panel->set_clipOffset(Vector2{clipX, clipY});
    scrollView->RefreshBars(false);
    const float s = float(itemSpacing);
    // The start entry comes from the panel coordinate: in a vertical list y = 350 with a spacing
    // of 100 gives 3. The quotient is limited to the int32_t range, because converting a larger
    // double directly is undefined in C++.
    PlaceFrom(SaturateToInt32(std::floor(double(horizontal ? x : y) / double(s))));
}

void CenteringWrapList::ClearCallbacks()
{
    // From here on ListUpdateSlot hides the slots it is given, until a new onItemInit is set.
    onItemInit = nullptr;
    onSnapTarget = nullptr;
    onSnapFinished = nullptr;
}

Vector3 CenteringWrapList::ViewCentre()
{
    // Goes through the scroll view's panel without testing it, so callers must check both with
    // Live first.
    return detail::CornerMid(scrollView->panel) + Vector3{1.0f, 0.0f, 0.0f} * (centreShift * detail::kCentreShiftUnit);
}

void CenteringWrapList::Recentre()
{
    if (!snapEnabled)
        return;
    // The first layout caches the scroll view before the first recentring,
    // so the hook-up below keys on its own flag, not on a missing cache:
    // otherwise releases and drag ends never recentre.
    if (!Live(scrollView) || !scrollViewHooked)
    {
        if (!Live(scrollView))
            scrollView = UITools::FindInParents<GameScrollView>(get_gameObject());
        if (!Live(scrollView))
        {
            System::String* text = System::String::Concat(
                System::String::Concat(UITools::ShortTypeNameOf(System::Type::Of<CenteringWrapList>()),
                                       System::String::New(uitoolkit::kCentringNeedsScrollViewText)),
                System::String::Concat(UITools::ShortTypeNameOf(System::Type::Of<GameScrollView>()),
                                       System::String::New(uitoolkit::kCentringNeedsScrollViewTail)));
            GameLog::LogWarningWithContext(text, this);
            // Without a scroll view there is nothing to centre; disabling also makes
            // OnDragFinished do nothing.
            set_enabled(false);
            return;
        }
        // Set before the handlers are attached so they are added once; a second Combine would
        // recentre twice for each release.
        scrollViewHooked = true;
        scrollView->centeringComponent = this;
        // Combined, so other listeners of the scroll view stay attached, whereas the bars' single
        // drag-end callbacks below are replaced.
        scrollView->onDragStop = ro2ded::Combine(
            scrollView->onDragStop, GameScrollView::Notification::Create(this, &CenteringWrapList::OnDragFinished));
        if (Live(scrollView->horizontalBar))
            scrollView->horizontalBar->onDragEnd =
                UIProgressBar::DragEndCallback::Create(this, &CenteringWrapList::OnDragFinished);
        if (Live(scrollView->verticalBar))
            scrollView->verticalBar->onDragEnd =
                UIProgressBar::DragEndCallback::Create(this, &CenteringWrapList::OnDragFinished);
    }
    Transform* t = get_transform();
    if (!Live(scrollView->panel) || t->get_childCount() == 0)
        return;
    const Vector3 centre = ViewCentre();
    Vector3 velocity = scrollView->get_momentum() * scrollView->momentumFactor;
    const Vector3 travel = UIMath::DampVelocity(velocity, detail::kPickingDampening, detail::kPickingHorizon);
    // Looks ahead along the remaining momentum: content still moving right brings in a slot from
    // the left, so the point searched lies left of the centre. A travel of 50 shifts it by 0.5.
    const Vector3 picking = centre - travel * detail::kPickingScale;

    TransformList* candidates = nullptr;
    UIGrid* grid = GetComponent<UIGrid>();
    if (Live(grid))
        candidates = grid->GetChildList();
    else
    {
        candidates = ro2ded::New<TransformList>();
        for (int32_t i = 0, n = t->get_childCount(); i < n; ++i)
            candidates->Add(t->GetChild(i));
    }
    // Neighbours are counted among the active candidates, so an inactive
    // slot in between is never the page flipped to.
    TransformList* active = ro2ded::New<TransformList>();
    for (int32_t i = 0, n = candidates->get_Count(); i < n; ++i)
    {
        Transform* c = candidates->get_Item(i);
        if (Live(c) && c->get_gameObject()->get_activeInHierarchy())
            active->Add(c);
    }
    Transform* nearest = nullptr;
    int32_t nearestActive = -1;
    float best = INFINITY;
    for (int32_t i = 0, n = active->get_Count(); i < n; ++i)
    {
        // Squared lengths order the same way as lengths. On a tie the earlier candidate stays.
        const float d = (active->get_Item(i)->TransformGetPosition() - picking).Vector3LengthSquared();
        if (d < best)
        {
            best = d;
            nearest = active->get_Item(i);
            nearestActive = i;
        }
    }
    PointerState* pointer = UICamera::activePointer;
    // Page flipping is for short drags, where the nearest slot is still the one snapped to before.
    // A threshold of 0 turns it off.
    if (pageFlipThreshold > 0.0f && pointer != nullptr && Live(snappedObject) && nearest != nullptr &&
        nearest->get_gameObject() == snappedObject)
    {
        const Vector3 delta = t->TransformGetRotation() * Vector3{pointer->totalDelta.x, pointer->totalDelta.y, 0.0f};
        float amount;
        if (scrollView->movement == GameScrollView::Movement::Horizontal)
            amount = delta.x;
        else if (scrollView->movement == GameScrollView::Movement::Vertical)
            amount = delta.y;
        else
            amount = delta.Vector3Length();
        // With five active slots, going on from index 4 leads to 0 if a wrapping component is
        // present and otherwise stays at 4. A positive drag goes to the previous slot, a negative
        // one to the next.
        const int32_t last = active->get_Count() - 1;
        const bool wraps = Live(GetComponent<UIWrapContent>()) || Live(GetComponent<UIRecyclingWrapContent>());
        if (amount > pageFlipThreshold)
            nearest = active->get_Item(nearestActive > 0 ? nearestActive - 1 : (wraps ? last : 0));
        else if (amount < -pageFlipThreshold)
            nearest = active->get_Item(nearestActive < last ? nearestActive + 1 : (wraps ? 0 : last));
    }
    // Snaps to the real centre, not to the look-ahead point. With no active slot nearest is null,
    // and SnapAt then clears snappedObject.
    SnapAt(nearest, centre);
}

void CenteringWrapList::SnapAt(Transform* target, Vector3 centre)
{
    if (Live(target) && Live(scrollView) && Live(scrollView->panel))
    {
        UIPanel* p = scrollView->panel;
        Transform* pt = p->get_transform();
        snappedObject = target->get_gameObject();
        // Both points are taken into panel space before subtracting, so the difference has the
        // units of the panel's local position.
        Vector3 offset = pt->TransformInverseTransformPoint(target->TransformGetPosition()) -
                         pt->TransformInverseTransformPoint(centre);
        if (!scrollView->get_canScrollHorizontally())
            offset.x = 0.0f;
        if (!scrollView->get_canScrollVertically())
            offset.y = 0.0f;
        // The panel moves against the offset: at x = -200 with the target 30 right of the centre,
        // it springs to -230.
        SpringPanel* sp = SpringPanel::Begin(
            p->get_gameObject(), pt->TransformGetLocalPosition() - Vector3{offset.x, offset.y, 0.0f}, snapStrength);
        // Needed here as well as in Start, because Start recentres before it reaches its own
        // creation of the callback.
        if (springFinished == nullptr)
            springFinished = SpringPanel::OnFinished::Create(this, &CenteringWrapList::OnSpringFinished);
        sp->finishedCallback = springFinished;
    }
    else
        snappedObject = nullptr;
    // Also called with null when there was no target, so listeners learn that nothing is snapped.
    if (onSnapTarget != nullptr)
        onSnapTarget->Invoke(snappedObject);
}

void CenteringWrapList::SnapTo(Transform* slot)
{
    if (Live(scrollView) && Live(scrollView->panel))
        SnapAt(slot, ViewCentre());
    // Fires at once, while the spring may still be running; OnSpringFinished fires it again at the
    // end, so listeners must accept two calls for one snap.
    if (onSnapFinished != nullptr)
        onSnapFinished->Invoke(snappedObject);
}

void CenteringWrapList::OnSpringFinished()
{
    if (onSnapFinished != nullptr)
        onSnapFinished->Invoke(snappedObject);
    OnSnapDone(snappedObject);
}

void CenteringWrapList::OnDragFinished()
{
    // The handlers stay attached while the component is disabled, so the state is tested on each
    // call.
    if (get_enabled())
        Recentre();
}

void CenteringWrapList::Start()
{
    SortByMovement();
    Relayout();
    // Cleared after Relayout, which fills slots that need no move just while this is set.
    firstLayout = false;
    Recentre();
    if (springFinished == nullptr)
        springFinished = SpringPanel::OnFinished::Create(this, &CenteringWrapList::OnSpringFinished);
}

void CenteringWrapList::OnEnable()
{
    if (Live(scrollView))
    {
        // Restores the link that OnDisable removed. Before the first lookup scrollView is null and
        // this does nothing; Start does the first recentring.
        scrollView->centeringComponent = this;
        Recentre();
    }
}

void CenteringWrapList::OnDisable()
{
    if (Live(scrollView))
        scrollView->centeringComponent = nullptr;
}

void CenteringWrapList::OnValidate()
{
    // Recentre compares with both the threshold and its negative, so a value of -40 is stored as
    // 40.
    pageFlipThreshold = std::fabs(pageFlipThreshold);
}

void CenteringWrapList::ItemInit::DefineClass(ro2ded::ClassBuilder<ItemInit>& c)
{
    // Built by hand as a sealed multicast delegate nested in the list class, with the delegate
    // flag and an Invoke method.
    c.NestedIn<CenteringWrapList>("ItemInit").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &ItemInit::Invoke);
}

void CenteringWrapList::ObjectCallback::DefineClass(ro2ded::ClassBuilder<ObjectCallback>& c)
{
    c.NestedIn<CenteringWrapList>("ObjectCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &ObjectCallback::Invoke);
}

void CenteringWrapList::DefineClass(ro2ded::ClassBuilder<CenteringWrapList>& c)
{
    // The three virtual entries tie names to slot numbers, so a derived class can replace how
    // slots are filled, shaped or reported as snapped. scrollViewHooked has no field entry and
    // remains native state.
    c.Name("Assembly-CSharp.dll", "", "CenteringWrapList")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("offsetCurve", &CenteringWrapList::offsetCurve)
        .Field("scaleCurve", &CenteringWrapList::scaleCurve)
        .Field("hideOutOfRange", &CenteringWrapList::hideOutOfRange)
        .Field("itemSpacing", &CenteringWrapList::itemSpacing)
        .Field("centreShift", &CenteringWrapList::centreShift)
        .Field("curveOffsetAmount", &CenteringWrapList::curveOffsetAmount)
        .Field("curveScaleAmount", &CenteringWrapList::curveScaleAmount)
        .Field("symmetricCurves", &CenteringWrapList::symmetricCurves)
        .Field("loopIndices", &CenteringWrapList::loopIndices)
        .Field("itemCount", &CenteringWrapList::itemCount)
        .Field("snapEnabled", &CenteringWrapList::snapEnabled)
        .Field("snapStrength", &CenteringWrapList::snapStrength)
        .Field("pageFlipThreshold", &CenteringWrapList::pageFlipThreshold)
        .Field("onItemInit", &CenteringWrapList::onItemInit)
        .Field("onSnapTarget", &CenteringWrapList::onSnapTarget)
        .Field("onSnapFinished", &CenteringWrapList::onSnapFinished)
        .Field("slots", &CenteringWrapList::slots, ro2ded::kFieldPrivate)
        .Field("previousCount", &CenteringWrapList::previousCount, ro2ded::kFieldPrivate)
        .Field("firstLayout", &CenteringWrapList::firstLayout, ro2ded::kFieldPrivate)
        .Field("horizontal", &CenteringWrapList::horizontal, ro2ded::kFieldPrivate)
        .Field("scrollView", &CenteringWrapList::scrollView, ro2ded::kFieldPrivate)
        .Field("panel", &CenteringWrapList::panel, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &CenteringWrapList::cachedTransform, ro2ded::kFieldPrivate)
        .Field("centrePoint", &CenteringWrapList::centrePoint, ro2ded::kFieldPrivate)
        .Field("centreBox", &CenteringWrapList::centreBox, ro2ded::kFieldPrivate)
        .Field("centreIndex", &CenteringWrapList::centreIndex, ro2ded::kFieldPrivate)
        .Field("slotScale", &CenteringWrapList::slotScale, ro2ded::kFieldPrivate)
        .Field("springFinished", &CenteringWrapList::springFinished, ro2ded::kFieldPrivate)
        .Field("snappedObject", &CenteringWrapList::snappedObject, ro2ded::kFieldPrivate)
        .Virtual("UpdateSlot", UpdateSlotSlot, &CenteringWrapList::ListUpdateSlot)
        .Virtual("OnSlotShaped", OnSlotShapedSlot, &CenteringWrapList::ListOnSlotShaped)
        .Virtual("OnSnapDone", OnSnapDoneSlot, &CenteringWrapList::ListOnSnapDone)
        .Method("GetScrollView", &CenteringWrapList::GetScrollView)
        .Method("GetPanel", &CenteringWrapList::GetPanel)
        .Method("GetSlotScale", &CenteringWrapList::GetSlotScale)
        .Method("GetSnappedObject", &CenteringWrapList::GetSnappedObject)
        .Method("SnapTo", &CenteringWrapList::SnapTo)
        .Method("JumpToIndex", &CenteringWrapList::JumpToIndex)
        .Method("JumpTo", &CenteringWrapList::JumpTo)
        .Method("ClearCallbacks", &CenteringWrapList::ClearCallbacks)
        .Method("Recentre", &CenteringWrapList::Recentre)
        .Method("SortAlphabetically", &CenteringWrapList::SortAlphabetically)
        .Method("SortByMovement", &CenteringWrapList::SortByMovement)
        .Method("SetCount", &CenteringWrapList::SetCount)
        .Method("Relayout", &CenteringWrapList::Relayout)
        .Method("EmptyHook", &CenteringWrapList::EmptyHook)
        .Method("Start", &CenteringWrapList::Start)
        .Method("OnEnable", &CenteringWrapList::OnEnable)
        .Method("OnDisable", &CenteringWrapList::OnDisable)
        .Method("OnValidate", &CenteringWrapList::OnValidate);
}

/*
 * Scrolls a ring of child objects along a curve-drawn path by means of one number, the offset.
 * Init lists the children once; after that Refresh turns the offset into a path position for each
 * child, places it, records the position and notes a child that lies inside the front area. Drag
 * writes the offset directly, while clicks, indexes and snapping work out a target from the
 * recorded positions and tween the offset to it. Those positions are as old as the last Refresh,
 * so Init has to run Refresh and SetCenterPoint before it brings a child to the front.
 */
#include "game/Utilities/UICarouselView.h"

#include <cmath>

#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/TweenTypes.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Bounds;
using DazazEngine::Object;
using DazazEngine::Transform;
using DazazEngine::Vector3;

namespace ui_carousel_view
{
// Into [0, 1): a path position that went once round either way.
float Wrap(float p)
{
    if (p >= 1.0f)
        p = std::fmod(p, 1.0f);
    // Only one turn is added, so p must not be below -1 on entry: 1.25 gives 0.25 and -0.25 gives
    // 0.75. Refresh keeps to this by taking fmod first.
    if (p < 0.0f)
        p += 1.0f;
    return p;
}

Bounds BoxAt(Vector3 centre, float w, float h)
{
    Bounds b;
    b.BoundsConstruct(centre, Vector3{w, h, 0.0f});
    return b;
}
} // namespace ui_carousel_view

DazazEngine::AnimationCurve* UICarouselView::DefaultCurve()
{
    // Two keys, (0, 0) and (1, 1), joined with slope 1: a straight line. Each call builds a new
    // curve, so carousels do not share one.
    auto* keys = System::ArrayOf<DazazEngine::Keyframe>::New(2);
    keys->Data()[0] = DazazEngine::Keyframe{0.0f, 0.0f, 0.0f, 1.0f};
    keys->Data()[1] = DazazEngine::Keyframe{1.0f, 1.0f, 1.0f, 0.0f};
    return ro2ded::New<DazazEngine::AnimationCurve>(keys);
}

// Moves nothing itself: the children follow at the next Refresh, so a hook called from here still
// finds the old positions. Tweens write through this too, which runs the hook on their steps as
// well.
void UICarouselView::set_offset(float value)
{
    offset = value;
    OnOffsetChanged(value);
}

float UICarouselView::get_pageFraction()
{
    // With 4 children this is 0.25, a quarter of the path or 25 units of offset. An empty list
    // gives infinity, since the division is in floats.
    return 1.0f / static_cast<float>(ro2ded::NullCheck(items)->get_Count());
}

// Takes in the direct children present at this moment; one added later is not scrolled until Init
// runs again and rebuilds both collections.
void UICarouselView::Init(float centerPoint)
{
    items = ro2ded::New<System::Collections::Generic::List<Transform*>>();
    pathPositions = ro2ded::New<System::Collections::Generic::Dictionary<Transform*, float>>();
    Transform* t = get_transform();
    for (int32_t i = 0, n = t->get_childCount(); i < n; ++i)
    {
        Transform* child = t->GetChild(i);
        items->Add(child);
        // Refresh updates only keys that already exist, so every child needs an entry before the
        // first pass.
        pathPositions->set_Item(child, 0.0f);
    }
    // The last call needs the positions from Refresh and the centre from SetCenterPoint. With
    // offset 0 and centre 0.75, child 0 stands at 0 and the tween goes to -25, which wraps to
    // 0.75.
    Refresh();
    SetCenterPoint(centerPoint);
    BringIndexToFront(0);
}

float UICarouselView::GetRootScale()
{
    // 0 means not read yet. The scale is kept after the first read, so a later change of the
    // root's scale is not noticed. The x scale serves for both width and height.
    if (rootScale == 0.0f)
    {
        UIRoot* root = GetComponentInParent<UIRoot>();
        rootScale = ro2ded::NullCheck(root)->get_gameObject()->get_transform()->TransformGetLocalScale().x;
    }
    return rootScale;
}

void UICarouselView::Refresh()
{
    if (items == nullptr)
        return;
    const int32_t n = items->get_Count();
    for (int32_t i = 0; i < n; ++i)
    {
        Transform* item = items->get_Item(i);
        // fmod keeps the sign and drops whole turns, so the sum stays between -1 and 2, which Wrap
        // can handle. Offset 130 with 4 children puts child 3 at 0.3 + 0.75 = 1.05, so at 0.05.
        const float p =
            ui_carousel_view::Wrap(std::fmod(offset, kTurn) / kTurn + static_cast<float>(i) / static_cast<float>(n));
        float q = p;
        if (curveSpacing != nullptr)
        {
            // The spacing curve gives a shift that is added to p, not a new position: p 0.75 with
            // a shift of 0.5 is drawn at 0.25. Shifts of a whole turn or more are cut down first
            // to stay in Wrap's range.
            const float c = curveSpacing->Evaluate(std::fabs(p));
            q = ui_carousel_view::Wrap(p + (std::fabs(c) < 1.0f ? c : std::fmod(c, 1.0f)));
        }
        item->TransformSetLocalPosition(Vector3{curveX->Evaluate(q) * radius, curveY->Evaluate(q) * radius, 0.0f});
        float known = 0.0f;
        // Records p from before the spacing shift. The offset moves p evenly, 0.01 for each unit,
        // and ShortestOffsetTo counts on that.
        if (pathPositions->TryGetValue(item, known))
            pathPositions->set_Item(item, p);
        const float s = GetRootScale();
        // Read after the local position is set, so the box is the child's new place in world
        // space.
        const Bounds box = ui_carousel_view::BoxAt(item->TransformGetPosition(), itemSize.x * s, itemSize.y * s);
        const Vector3 lo = box.get_min();
        const Vector3 hi = box.get_max();
        const bool inFront = frontArea.Contains(Vector3{lo.x, hi.y, 0.0f}) &&
                             frontArea.Contains(Vector3{hi.x, lo.y, 0.0f}) && frontArea.Contains(lo) &&
                             frontArea.Contains(hi);
        // The whole box has to fit, not just its centre. A child that leaves the area remains
        // frontChild until another one enters, so the callback fires on a change and not on each
        // frame.
        if (inFront && item != frontChild)
        {
            frontChild = item;
            if (onFrontChanged != nullptr)
                onFrontChanged->Invoke(item->get_gameObject());
        }
    }
}

// Places a temporary object on the path so that the engine turns the local point into a world
// position. The front area is computed only here, so it reflects where the carousel stood, and its
// scale, at the time of the call.
void UICarouselView::SetCenterPoint(float x)
{
    centrePoint = x;
    auto* probe = ro2ded::New<DazazEngine::GameObject>(System::String::New(kCentreObjectName));
    Transform* t = probe->get_transform();
    t->TransformSetParent(get_transform());
    t->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
    t->TransformSetLocalPosition(Vector3{curveX->Evaluate(x) * radius, curveY->Evaluate(x) * radius, 0.0f});
    const float s = GetRootScale();
    // At 1.3 times the item size, a 100 unit item has 15 units of slack on each side, before the
    // root scale.
    frontArea = ui_carousel_view::BoxAt(t->TransformGetPosition(), itemSize.x * kFrontAreaScale * s,
                                        itemSize.y * kFrontAreaScale * s);
    Object::ObjectDestroy(probe);
}

// Expects x and the centre point in [0, 1). A negative result moves the child back along the path,
// a positive one forward; exactly half a turn goes forward.
float UICarouselView::ShortestOffsetTo(float x)
{
    const float c = centrePoint;
    if (x == c)
        return 0.0f;
    // Just past the centre: with centre 0.75, a child at 0.9 goes back by 15.
    if (x > c && x < c + 0.5f)
        return -(x - c) * kTurn;
    // Past the centre but across the seam at 1: with centre 0.75, a child at 0.1 goes back by 25 +
    // 10 = 35.
    if (c + 0.5f > 1.0f && x >= 0.0f && x < c + 0.5f - 1.0f)
        return -(1.0f - c + x) * kTurn;
    // Forward, directly or across the seam: from 0.5 to 0.75 is 25, and from 0.9 to a centre of
    // 0.2 is 30.
    return x < c ? (c - x) * kTurn : (c + 1.0f - x) * kTurn;
}

// An object that is not in the list, or a call before Init, is ignored.
void UICarouselView::BringToFront(Transform* item)
{
    const int32_t index = items != nullptr ? items->IndexOf(item) : -1;
    if (index >= 0)
        BringIndexToFront(index);
}

void UICarouselView::BringIndexToFront(int32_t index)
{
    if (items == nullptr || index < 0 || index >= items->get_Count())
        return;
    float position = 0.0f;
    if (!pathPositions->TryGetValue(items->get_Item(index), position))
        return;
    // The target is relative to the current offset and is not wrapped, so it can grow past 100 or
    // below 0; Refresh removes the whole turns.
    TweenOffsetTo(offset + ShortestOffsetTo(position), kBringDuration);
}

void UICarouselView::SnapToNearest()
{
    if (items == nullptr)
        return;
    // An item already on the centre point wins: there is nothing to move.
    bool chosen = false;
    float best = 0.0f;
    for (int32_t i = 0, n = items->get_Count(); i < n; ++i)
    {
        float position = 0.0f;
        if (!pathPositions->TryGetValue(items->get_Item(i), position))
            continue;
        const float s = ShortestOffsetTo(position);
        // The first child is taken whatever its distance, because best starts at 0 and nothing
        // could beat that. On a tie the earlier child stays. At offset 10 with 4 children and
        // centre 0.75 the distances are -35, 40, 15 and -10, so the offset returns to 0.
        if (!chosen || std::fabs(s) < std::fabs(best))
        {
            chosen = true;
            best = s;
        }
    }
    // The negated test stops on NaN as well as on 0. No tween means no OnTweenComplete, so the
    // callbacks stay silent here.
    if (!chosen || !(std::fabs(best) > 0.0f))
        return;
    TweenOffsetTo(offset + best, kSnapDuration);
}

void UICarouselView::TweenOffsetTo(float target, float duration)
{
    auto* tween = Tweening::TweenFactory::To(Tweening::ValueReader<float>::Create(this, &UICarouselView::get_offset),
                                             Tweening::ValueWriter<float>::Create(this, &UICarouselView::set_offset),
                                             target, duration);
    Tweening::TweenSetup::SetCompleteHandler(tween,
                                             Tweening::TweenHandler::Create(this, &UICarouselView::OnTweenComplete));
    Tweening::TweenSetup::SetKillOnComplete(tween, true);
}

void UICarouselView::OnTweenComplete()
{
    // The front child may be missing or destroyed, so handlers have to accept null.
    DazazEngine::GameObject* front = Object::ObjectToBool(frontChild) ? frontChild->get_gameObject() : nullptr;
    // Fires here even if the same child was already reported by Refresh. It comes before the
    // settled callback, whose field is read afterwards, so a handler that calls ClearCallbacks
    // also cancels the second call.
    if (onFrontChanged != nullptr)
        onFrontChanged->Invoke(front);
    if (onFrontSettled != nullptr)
        onFrontSettled->Invoke(front);
}

void UICarouselView::Press(bool pressed)
{
    if (!pressed)
        SnapToNearest();
}

void UICarouselView::Drag(float delta)
{
    // At the default sensitivity of 0.02 a drag of 50 moves the offset by 1, a hundredth of a
    // turn.
    set_offset(offset + delta * dragSensitivity);
}

void UICarouselView::ClearCallbacks()
{
    onFrontChanged = nullptr;
    onFrontSettled = nullptr;
}

// Returns the offset change for travelling a given way round, even if it is the longer one, and
// does not apply it. From 0.5 to a centre of 0.75, direction 1 gives 25 and -1 gives -75. The size
// of direction multiplies the result, so 0 gives no movement.
float UICarouselView::OffsetInDirection(int32_t direction, float position)
{
    if (direction < 0)
        return -ui_carousel_view::Wrap(position - centrePoint) * kTurn * static_cast<float>(-direction);
    return ui_carousel_view::Wrap(centrePoint - position) * kTurn * static_cast<float>(direction);
}

void UICarouselCenterOnClick::OnClick()
{
    // The carousel knows only its direct children, so this has to sit on one of them; from deeper
    // down BringToFront finds no index and does nothing.
    UICarouselView* view = UITools::FindInParents<UICarouselView>(get_gameObject());
    if (Object::ObjectToBool(view) && view->get_enabled())
        view->BringToFront(get_transform());
}

void UICarouselView::FrontChangedCallback::DefineClass(ro2ded::ClassBuilder<FrontChangedCallback>& c)
{
    c.NestedIn<UICarouselView>("FrontChangedCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &FrontChangedCallback::Invoke);
}

void UICarouselView::FrontSettledCallback::DefineClass(ro2ded::ClassBuilder<FrontSettledCallback>& c)
{
    c.NestedIn<UICarouselView>("FrontSettledCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &FrontSettledCallback::Invoke);
}

void UICarouselView::DefineClass(ro2ded::ClassBuilder<UICarouselView>& c)
{
    // OnOffsetChanged gets a virtual slot with an empty base version, so without an override the
    // call in set_offset has no effect.
    c.Name("Assembly-CSharp.dll", "", "UICarouselView")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("curveX", &UICarouselView::curveX)
        .Field("curveY", &UICarouselView::curveY)
        .Field("curveSpacing", &UICarouselView::curveSpacing)
        .Field("radius", &UICarouselView::radius)
        .Field("itemSize", &UICarouselView::itemSize)
        .Field("dragSensitivity", &UICarouselView::dragSensitivity)
        .Field("onFrontChanged", &UICarouselView::onFrontChanged)
        .Field("onFrontSettled", &UICarouselView::onFrontSettled)
        .Field("offset", &UICarouselView::offset, ro2ded::kFieldPrivate)
        .Field("items", &UICarouselView::items, ro2ded::kFieldPrivate)
        .Field("pathPositions", &UICarouselView::pathPositions, ro2ded::kFieldPrivate)
        .Field("centrePoint", &UICarouselView::centrePoint, ro2ded::kFieldPrivate)
        .Field("frontArea", &UICarouselView::frontArea, ro2ded::kFieldPrivate)
        .Field("frontChild", &UICarouselView::frontChild, ro2ded::kFieldPrivate)
        .Field("rootScale", &UICarouselView::rootScale, ro2ded::kFieldPrivate)
        .Virtual("OnOffsetChanged", OnOffsetChangedSlot, &UICarouselView::OnOffsetChangedImpl)
        .Method("get_offset", &UICarouselView::get_offset)
        .Method("set_offset", &UICarouselView::set_offset)
        .Method("get_pageFraction", &UICarouselView::get_pageFraction)
        .Method("Start", &UICarouselView::Start)
        .Method("Update", &UICarouselView::Update)
        .Method("Init", &UICarouselView::Init)
        .Method("Refresh", &UICarouselView::Refresh)
        .Method("SetCenterPoint", &UICarouselView::SetCenterPoint)
        .Method("BringToFront", &UICarouselView::BringToFront)
        .Method("BringIndexToFront", &UICarouselView::BringIndexToFront)
        .Method("SnapToNearest", &UICarouselView::SnapToNearest)
        .Method("Press", &UICarouselView::Press)
        .Method("Drag", &UICarouselView::Drag)
        .Method("ClearCallbacks", &UICarouselView::ClearCallbacks)
        .Method("OffsetInDirection", &UICarouselView::OffsetInDirection);
}

void UICarouselCenterOnClick::DefineClass(ro2ded::ClassBuilder<UICarouselCenterOnClick>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UICarouselCenterOnClick")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("OnClick", &UICarouselCenterOnClick::OnClick);
}

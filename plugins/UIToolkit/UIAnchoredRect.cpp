/*
 * Keeps a rectangle's four sides attached to other objects and maintains the tree of rects this
 * depends on. A side anchor stores a target, a relative position between the target's sides and a
 * pixel offset. OnInit enters a rect in its parent's child list, and OnDisable takes it out again.
 * ResetAnchors caches what the targets resolve to, after which RunAnchorUpdate brings the target
 * rects up to date and calls OnAnchor, which derived classes implement to do the layout. A frame
 * stamp keeps the anchors from being worked out again in the same frame unless an update is
 * forced. Side positions come in the order left, top, right, bottom and may sit in one buffer
 * shared by all rects.
 */
#include "plugins/UIToolkit/UIAnchoredRect.h"

#include <algorithm>
#include <cmath>

#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Camera;
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector3;

// Side anchors.

namespace
{
// Whole pixels from a float that may come from a script: a plain conversion
// is undefined for NaN and values beyond the 32-bit range.
int32_t NearestPixel(float value)
{
    // Halves go up, towards positive infinity: 2.5 becomes 3 and -2.5 becomes -2.
    return DazazEngine::Mathf::MathfFloorToInt(value + 0.5f);
}
} // namespace

void UIAnchoredRectSideAnchor::Set(float rel, float abs)
{
    relative = rel;
    absolute = NearestPixel(abs);
}

// Sets the target alone; the cached rect and camera still belong to the previous target until the
// owning rect runs ResetAnchors.
void UIAnchoredRectSideAnchor::SetTarget(Transform* t, float rel, float abs)
{
    target = t;
    Set(rel, abs);
}

// Compares the offsets by magnitude but stores the winner with its sign: offsets of -4, 9 and 20
// select the first pair and store -4.
void UIAnchoredRectSideAnchor::SetToNearestOf(float rel0, float rel1, float rel2, float abs0, float abs1, float abs2)
{
    const float a0 = std::fabs(abs0);
    const float a1 = std::fabs(abs1);
    const float a2 = std::fabs(abs2);
    if (a0 < a1 && a0 < a2)
        Set(rel0, abs0);
    else if (a1 < a0 && a1 < a2)
        Set(rel1, abs1);
    else
        Set(rel2, abs2);
}

// Works backwards from a wanted local x to the pixel offset, leaving target and relative position
// unchanged. If the target's sides lie at -100 and 100 and relative is 0.25, the reference point
// is -50; a localX of -38.4 is 11.6 away and is stored as 12.
void UIAnchoredRectSideAnchor::SetHorizontal(Transform* parent, float localX)
{
    float p;
    if (UIAnchoredRect::IsLive(rect))
    {
        // The array may be the shared side buffer, so its values are read at once, before another
        // GetSides call can overwrite them.
        System::ArrayOf<Vector3>* s = rect->GetSides(parent);
        const float t = std::clamp(relative, 0.0f, 1.0f);
        p = s->Data()[0].x + (s->Data()[2].x - s->Data()[0].x) * t;
    }
    else
    {
        // Without a live rect the target's own position is the reference point and relative plays
        // no part. The target must be set in this case.
        Vector3 w = ro2ded::NullCheck(target)->TransformGetPosition();
        if (UIAnchoredRect::IsLive(parent))
            w = parent->TransformInverseTransformPoint(w);
        p = w.x;
    }
    absolute = NearestPixel(localX - p);
}

// The vertical counterpart of SetHorizontal: relative runs from the bottom side (index 3) up to
// the top side (index 1).
void UIAnchoredRectSideAnchor::SetVertical(Transform* parent, float localY)
{
    float p;
    if (UIAnchoredRect::IsLive(rect))
    {
        System::ArrayOf<Vector3>* s = rect->GetSides(parent);
        const float t = std::clamp(relative, 0.0f, 1.0f);
        p = s->Data()[3].y + (s->Data()[1].y - s->Data()[3].y) * t;
    }
    else
    {
        Vector3 w = ro2ded::NullCheck(target)->TransformGetPosition();
        if (UIAnchoredRect::IsLive(parent))
            w = parent->TransformInverseTransformPoint(w);
        p = w.y;
    }
    absolute = NearestPixel(localY - p);
}

// Prefers the target's rect, then a camera on the target. Returns null for a missing target or one
// with neither, so callers have to check the result.
System::ArrayOf<Vector3>* UIAnchoredRectSideAnchor::GetSides(Transform* relativeTo)
{
    if (!UIAnchoredRect::IsLive(target))
        return nullptr;
    if (UIAnchoredRect::IsLive(rect))
        return rect->GetSides(relativeTo);
    Camera* camera = target->GetComponent<Camera>();
    if (UIAnchoredRect::IsLive(camera))
        return UITools::GetCameraSidesIn(camera, relativeTo);
    return nullptr;
}

// Two pairs of methods share a runtime name, Set and SetToNearest, and differ in their parameters.
void UIAnchoredRectSideAnchor::DefineClass(ro2ded::ClassBuilder<UIAnchoredRectSideAnchor>& c)
{
    c.NestedIn<UIAnchoredRect>("SideAnchor")
        .Parent<System::Object>()
        .Field("target", &UIAnchoredRectSideAnchor::target)
        .Field("relative", &UIAnchoredRectSideAnchor::relative)
        .Field("absolute", &UIAnchoredRectSideAnchor::absolute)
        .Field("rect", &UIAnchoredRectSideAnchor::rect)
        .Field("targetCamera", &UIAnchoredRectSideAnchor::targetCamera)
        .Constructor<>()
        .ConstructorBody(&UIAnchoredRectSideAnchor::ConstructWithRelative)
        .Method("Set", &UIAnchoredRectSideAnchor::Set)
        .Method("Set", &UIAnchoredRectSideAnchor::SetTarget)
        .Method("SetToNearest", &UIAnchoredRectSideAnchor::SetToNearest)
        .Method("SetToNearest", &UIAnchoredRectSideAnchor::SetToNearestOf)
        .Method("SetHorizontal", &UIAnchoredRectSideAnchor::SetHorizontal)
        .Method("SetVertical", &UIAnchoredRectSideAnchor::SetVertical)
        .Method("GetSides", &UIAnchoredRectSideAnchor::GetSides);
}

void DefineClass(ro2ded::ClassBuilder<UIAnchoredRectAnchorUpdate>& c)
{
    c.NestedIn<UIAnchoredRect>("AnchorUpdate");
    c.Value("OnEnable", UIAnchoredRectAnchorUpdate::OnEnable);
    c.Value("OnUpdate", UIAnchoredRectAnchorUpdate::OnUpdate);
    c.Value("OnStart", UIAnchoredRectAnchorUpdate::OnStart);
}

// The rect.

System::ArrayOf<Vector3>* UIAnchoredRect::SideBuffer()
{
    // Created on first use and then reused by all rects. The contents last until the next call
    // that fills the buffer.
    if (sides == nullptr)
        sides = System::ArrayOf<Vector3>::New(4);
    return sides;
}

GameObject* UIAnchoredRect::get_cachedGameObject()
{
    if (DazazEngine::Object::ObjectEqual(mGameObject, nullptr))
        mGameObject = get_gameObject();
    return mGameObject;
}

Transform* UIAnchoredRect::get_cachedTransform()
{
    if (DazazEngine::Object::ObjectEqual(mTransform, nullptr))
        mTransform = get_transform();
    return mTransform;
}

// Resolves the anchors first if that has not happened yet, which also marks an anchor update as
// pending.
Camera* UIAnchoredRect::get_anchorCamera()
{
    if (!mAnchorsCached)
        ResetAnchors();
    return mAnchorCamera;
}

bool UIAnchoredRect::get_isFullyAnchored()
{
    return IsLive(leftAnchor->target) && IsLive(rightAnchor->target) && IsLive(topAnchor->target) &&
           IsLive(bottomAnchor->target);
}

// One live target is enough, but the class must also allow anchoring at present;
// get_isFullyAnchored does not ask that.
bool UIAnchoredRect::get_isAnchored()
{
    return (IsLive(leftAnchor->target) || IsLive(rightAnchor->target) || IsLive(topAnchor->target) ||
            IsLive(bottomAnchor->target)) &&
           get_canBeAnchored();
}

bool UIAnchoredRect::BaseIsAnchoredHorizontally()
{
    return IsLive(leftAnchor->target) || IsLive(rightAnchor->target);
}

bool UIAnchoredRect::BaseIsAnchoredVertically()
{
    return IsLive(bottomAnchor->target) || IsLive(topAnchor->target);
}

// Caches the nearest rect above this one. The flag is separate from the pointer so that finding no
// parent is remembered too, and the hierarchy is not searched again on each call. OnInit,
// OnDisable and ParentHasChanged clear it.
UIAnchoredRect* UIAnchoredRect::get_parent()
{
    if (!mParentFound)
    {
        mParentFound = true;
        Transform* up = get_cachedTransform()->TransformGetParent();
        mParent = IsLive(up) ? UITools::FindInParents<UIAnchoredRect>(up) : nullptr;
    }
    return mParent;
}

// Climbs to the topmost rect and caches the root there, so the rects below share one lookup. As
// with the parent, a search that found nothing is remembered as well.
UIRoot* UIAnchoredRect::get_root()
{
    UIAnchoredRect* top = this;
    // Bounded so that a parent cycle (which a hierarchy cannot form, but a
    // stale cache might) cannot hang the frame.
    for (int32_t guard = 0; guard < 100000; ++guard)
    {
        UIAnchoredRect* up = top->get_parent();
        if (!IsLive(up))
            break;
        top = up;
    }
    if (!top->mRootFound)
    {
        top->mRootFound = true;
        top->mRoot = UITools::FindInParents<UIRoot>(top->get_cachedGameObject());
    }
    return top->mRoot;
}

// Finds how far in front of the camera this rect's plane lies by casting a ray along the view
// direction. With the camera at the origin looking along +z and an unrotated rect at z = 10, denom
// is -1, distance is 10 and the result is 10.
float UIAnchoredRect::CameraDepth()
{
    Camera* camera = get_anchorCamera();
    if (!IsLive(camera))
        return 0.0f;
    // Halfway between the clip planes: near 1 and far 9 give 5. An orthographic camera shows the
    // same extent at any depth, so it needs no ray.
    const float fallback = DazazEngine::Mathf::MathfLerp(camera->get_nearClipPlane(), camera->get_farClipPlane(), 0.5f);
    if (camera->get_orthographic())
        return fallback;
    Transform* t = get_cachedTransform();
    const Vector3 normal = t->TransformGetRotation() * Vector3{0.0f, 0.0f, -1.0f};
    const Vector3 point = t->TransformGetPosition();
    Transform* ct = camera->get_transform();
    const Vector3 origin = ct->TransformGetPosition();
    const Vector3 direction = ct->TransformGetRotation() * Vector3{0.0f, 0.0f, 1.0f};
    const float denom = Vector3::Vector3Dot(direction, normal);
    // The view direction runs almost parallel to the plane, and dividing by so small a value would
    // give a huge or infinite depth.
    if (std::fabs(denom) < 1e-6f)
        return fallback;
    const float distance = -Vector3::Vector3Dot(normal, point);
    const float enter = -(Vector3::Vector3Dot(origin, normal) + distance) / denom;
    // A plane behind the camera, or through it, gives no usable depth.
    return enter > 0.0f ? enter : fallback;
}

// Marks this rect as changed and, on request, the whole subtree. Children are reached through the
// virtual Invalidate so that their overrides run too.
void UIAnchoredRect::BaseInvalidate(bool includeChildren)
{
    mChanged = true;
    if (!includeChildren)
        return;
    for (int32_t i = 0; i < mChildren->size; ++i)
    {
        UIAnchoredRect* child = mChildren->Get(i);
        if (child != nullptr)
            child->Invalidate(true);
    }
}

// A rect with a camera reports the sides of the camera's view at its own depth. Without one, the
// four entries are all the rect's position, so relative makes no difference for anything anchored
// to it.
System::ArrayOf<Vector3>* UIAnchoredRect::BaseGetSides(Transform* relativeTo)
{
    Camera* camera = get_anchorCamera();
    if (IsLive(camera))
        return UITools::GetCameraSidesAtIn(camera, CameraDepth(), relativeTo);
    System::ArrayOf<Vector3>* buffer = SideBuffer();
    const Vector3 p = get_cachedTransform()->TransformGetPosition();
    for (int32_t i = 0; i < 4; ++i)
        buffer->Data()[i] = IsLive(relativeTo) ? relativeTo->TransformInverseTransformPoint(p) : p;
    return buffer;
}

// Clearing the started flag makes the first OnEnable leave initialisation to Start.
void UIAnchoredRect::BaseAwake()
{
    mStarted = false;
    mGameObject = get_gameObject();
    mTransform = get_transform();
}

// Initialises at once when re-enabled; on the first enable Start does it. That way a rect is not
// added to its parent's child list twice.
void UIAnchoredRect::BaseOnEnable()
{
    mUpdateFrame = -1;
    if (updateAnchors == AnchorUpdate::OnEnable)
    {
        // In this mode the targets are looked up afresh on each enable, and the pending flag makes
        // the next Update apply them once.
        mAnchorsCached = false;
        mAnchorsPending = true;
    }
    if (mStarted)
        OnInit();
    // OnInit is virtual, and an override that runs an anchor update would stamp the frame.
    // Clearing the stamp again lets Update still run in this frame.
    mUpdateFrame = -1;
}

// The flag is set first, so code reached from OnInit or OnStart already sees the rect as started.
void UIAnchoredRect::Start()
{
    mStarted = true;
    OnInit();
    OnStart();
}

void UIAnchoredRect::BaseOnInit()
{
    mChanged = true;
    // The cached parent must be dropped before get_parent, or a re-enabled rect could register
    // with a parent it no longer has.
    mParentFound = false;
    mRootFound = false;
    UIAnchoredRect* p = get_parent();
    if (IsLive(p))
        p->mChildren->Add(this);
}

// Called by the engine and also by rects anchored to this one, which need its geometry first. The
// frame stamp turns the later call into a no-op once the anchors have been run.
void UIAnchoredRect::Update()
{
    if (!mAnchorsCached)
        ResetAnchors();
    const int32_t frame = DazazEngine::Time::get_frameCount();
    if (frame == mUpdateFrame)
        return;
    // In the other modes anchors run just when something has marked them pending, and the pending
    // flag is cleared by that run.
    if (updateAnchors == AnchorUpdate::OnUpdate || mAnchorsPending)
        RunAnchorUpdate(frame);
    OnUpdate();
}

void UIAnchoredRect::BaseOnDisable()
{
    // Uses the cached pointer without a new search, as the entry has to leave the list it was
    // added to even if the hierarchy has changed since.
    if (IsLive(mParent))
        mParent->mChildren->Remove(this);
    mParent = nullptr;
    mRoot = nullptr;
    mParentFound = false;
    mRootFound = false;
}

// Moves the registration from the old parent's child list to the new one. If the nearest rect
// above is still the same, as when a plain object is inserted between the two, the lists stay
// untouched.
void UIAnchoredRect::BaseParentHasChanged()
{
    mParentFound = false;
    Transform* up = get_cachedTransform()->TransformGetParent();
    UIAnchoredRect* found = IsLive(up) ? UITools::FindInParents<UIAnchoredRect>(up) : nullptr;
    if (found != mParent)
    {
        if (IsLive(mParent))
            mParent->mChildren->Remove(this);
        mParent = found;
        if (IsLive(mParent))
            mParent->mChildren->Add(this);
        // A different parent chain may lead to a different root.
        mRootFound = false;
    }
}

// Looks up the rect and camera behind each target again. It has to run after a target changes,
// because the update itself trusts these cached values.
void UIAnchoredRect::ResetAnchors()
{
    mAnchorsCached = true;
    SideAnchor* anchors[4] = {leftAnchor, bottomAnchor, rightAnchor, topAnchor};
    for (SideAnchor* a : anchors)
    {
        a->rect = IsLive(a->target) ? a->target->GetComponent<UIAnchoredRect>() : nullptr;
        if (!IsLive(a->rect))
            a->rect = nullptr;
    }
    mAnchorCamera = UITools::CameraForLayer(get_cachedGameObject()->get_layer());
    // Has to follow the loop above: FindCameraFor decides by the rect cached there.
    for (SideAnchor* a : anchors)
        FindCameraFor(a);
    // Makes the next Update apply the new anchors even in a mode that does not update each frame.
    mAnchorsPending = true;
}

// A camera is kept just for targets without a rect, whose position GetLocalPos has to carry over
// from one camera's view to another. For the rest it is cleared, so no stale camera remains.
void UIAnchoredRect::FindCameraFor(SideAnchor* anchor)
{
    if (IsLive(anchor->target) && !IsLive(anchor->rect))
        anchor->targetCamera = UITools::CameraForLayer(anchor->target->get_gameObject()->get_layer());
    else
        anchor->targetCamera = nullptr;
}

void UIAnchoredRect::RunAnchorUpdate(int32_t frame)
{
    // Stamped before the targets are updated, which ends circular anchoring: if A and B are
    // anchored to each other, A updates B, and B finds A already stamped and does not call back.
    mUpdateFrame = frame;
    mAnchorsPending = false;
    bool anchored = false;
    SideAnchor* anchors[4] = {leftAnchor, bottomAnchor, rightAnchor, topAnchor};
    for (SideAnchor* a : anchors)
    {
        if (!IsLive(a->target))
            continue;
        anchored = true;
        // Targets go first, so that OnAnchor reads their positions for this frame and not the
        // last.
        if (IsLive(a->rect) && a->rect->mUpdateFrame != frame)
            a->rect->Update();
    }
    if (anchored)
        OnAnchor();
}

// Forces a layout now, whatever the update mode and even if the anchors already ran this frame. It
// does not look the targets up again; ResetAndUpdateAnchors does both.
void UIAnchoredRect::UpdateAnchors()
{
    if (!get_isAnchored())
        return;
    mUpdateFrame = -1;
    mAnchorsPending = true;
    RunAnchorUpdate(DazazEngine::Time::get_frameCount());
}

void UIAnchoredRect::ResetAndUpdateAnchors()
{
    ResetAnchors();
    UpdateAnchors();
}

// Changes the targets but keeps the relative and absolute values. A null transform detaches all
// four sides, and the rect then keeps its present geometry since UpdateAnchors returns early.
void UIAnchoredRect::SetAnchorTransform(Transform* t)
{
    leftAnchor->target = t;
    rightAnchor->target = t;
    topAnchor->target = t;
    bottomAnchor->target = t;
    ResetAnchors();
    UpdateAnchors();
}

void UIAnchoredRect::SetAnchorObject(GameObject* go)
{
    SetAnchorTransform(IsLive(go) ? go->get_transform() : nullptr);
}

// Ties each side to the same side of the target, so the numbers are signed offsets: left 10 and
// right -10 inset the rect by 10 on both sides.
void UIAnchoredRect::SetAnchorPixels(GameObject* go, int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    SetAnchorFull(go, 0.0f, left, 0.0f, bottom, 1.0f, right, 1.0f, top);
}

// Places the sides by fractions alone: 0.25 and 0.75 for left and right cover the middle half of
// the target's width.
void UIAnchoredRect::SetAnchorRelative(GameObject* go, float left, float bottom, float right, float top)
{
    SetAnchorFull(go, left, 0, bottom, 0, right, 0, top, 0);
}

// All values are stored before the reset and update, so OnAnchor does not see a half-changed set.
// With a null object the values are still stored, but no side has a target.
void UIAnchoredRect::SetAnchorFull(GameObject* go, float leftRelative, int32_t leftAbsolute, float bottomRelative,
                                   int32_t bottomAbsolute, float rightRelative, int32_t rightAbsolute,
                                   float topRelative, int32_t topAbsolute)
{
    Transform* t = IsLive(go) ? go->get_transform() : nullptr;
    leftAnchor->target = t;
    bottomAnchor->target = t;
    rightAnchor->target = t;
    topAnchor->target = t;
    leftAnchor->relative = leftRelative;
    leftAnchor->absolute = leftAbsolute;
    bottomAnchor->relative = bottomRelative;
    bottomAnchor->absolute = bottomAbsolute;
    rightAnchor->relative = rightRelative;
    rightAnchor->absolute = rightAbsolute;
    topAnchor->relative = topRelative;
    topAnchor->absolute = topAbsolute;
    ResetAnchors();
    UpdateAnchors();
}

// Same order as SetAnchorFull, with the transform directly above as the target. On an object
// without a parent the sides end up detached.
void UIAnchoredRect::SetAnchorToParent(float leftRelative, int32_t leftAbsolute, float bottomRelative,
                                       int32_t bottomAbsolute, float rightRelative, int32_t rightAbsolute,
                                       float topRelative, int32_t topAbsolute)
{
    Transform* t = get_cachedTransform()->TransformGetParent();
    leftAnchor->target = t;
    bottomAnchor->target = t;
    rightAnchor->target = t;
    topAnchor->target = t;
    leftAnchor->relative = leftRelative;
    leftAnchor->absolute = leftAbsolute;
    bottomAnchor->relative = bottomRelative;
    bottomAnchor->absolute = bottomAbsolute;
    rightAnchor->relative = rightRelative;
    rightAnchor->absolute = rightAbsolute;
    topAnchor->relative = topRelative;
    topAnchor->absolute = topAbsolute;
    ResetAnchors();
    UpdateAnchors();
}

// Measures from the parent's top-left corner with y pointing down. Left 20, top 30, width 100 and
// height 40 give offsets of 20 and 120 from the left side, and -30 and -70 from the top side.
void UIAnchoredRect::SetScreenRect(int32_t left, int32_t top, int32_t width, int32_t height)
{
    SetAnchorToParent(0.0f, left, 1.0f, -top - height, 0.0f, left + width, 1.0f, -top);
}

// Gives the place where the anchor's target appears on screen, expressed through this rect's own
// camera. If either camera is missing, it returns the rect's current local position.
Vector3 UIAnchoredRect::GetLocalPos(SideAnchor* anchor, Transform* relativeTo)
{
    if (!mAnchorsCached)
        ResetAnchors();
    if (!IsLive(mAnchorCamera) || !IsLive(anchor->targetCamera))
        return get_cachedTransform()->TransformGetLocalPosition();
    const DazazEngine::Rect r = anchor->targetCamera->CameraGetRect();
    Vector3 v = anchor->targetCamera->CameraWorldToViewportPoint(anchor->target->TransformGetPosition());
    // Maps the point from the target camera's viewport to the whole screen. For a camera covering
    // the right half (x 0.5, width 0.5), a viewport x of 0.5 becomes 0.75.
    v = Vector3{v.x * r.m_Width + r.m_XMin, v.y * r.m_Height + r.m_YMin, v.z};
    v = mAnchorCamera->CameraViewportToWorldPoint(v);
    if (IsLive(relativeTo))
        v = relativeTo->TransformInverseTransformPoint(v);
    // Snaps x and y to whole units, halves upwards; z keeps its exact value.
    v.x = std::floor(v.x + 0.5f);
    v.y = std::floor(v.y + 0.5f);
    return v;
}

// Registers the Base methods as default bodies of the virtual slots, while the abstract slots must
// be filled by derived classes. The six SetAnchor entries are overloads told apart by their
// parameters.
void UIAnchoredRect::DefineClass(ro2ded::ClassBuilder<UIAnchoredRect>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIAnchoredRect")
        .Parent<DazazEngine::MonoBehaviour>()
        .Abstract()
        .Field("leftAnchor", &UIAnchoredRect::leftAnchor)
        .Field("rightAnchor", &UIAnchoredRect::rightAnchor)
        .Field("bottomAnchor", &UIAnchoredRect::bottomAnchor)
        .Field("topAnchor", &UIAnchoredRect::topAnchor)
        .Field("updateAnchors", &UIAnchoredRect::updateAnchors)
        .Field("mGameObject", &UIAnchoredRect::mGameObject, ro2ded::kFieldFamily)
        .Field("mTransform", &UIAnchoredRect::mTransform, ro2ded::kFieldFamily)
        .Field("mChildren", &UIAnchoredRect::mChildren, ro2ded::kFieldFamily)
        .Field("mChanged", &UIAnchoredRect::mChanged, ro2ded::kFieldFamily)
        .Field("mParentFound", &UIAnchoredRect::mParentFound, ro2ded::kFieldFamily)
        .Field("mAnchorsPending", &UIAnchoredRect::mAnchorsPending, ro2ded::kFieldPrivate)
        .Field("mUpdateFrame", &UIAnchoredRect::mUpdateFrame, ro2ded::kFieldPrivate)
        .Field("mAnchorsCached", &UIAnchoredRect::mAnchorsCached, ro2ded::kFieldPrivate)
        .Field("mRoot", &UIAnchoredRect::mRoot, ro2ded::kFieldPrivate)
        .Field("mParent", &UIAnchoredRect::mParent, ro2ded::kFieldPrivate)
        .Field("mRootFound", &UIAnchoredRect::mRootFound, ro2ded::kFieldPrivate)
        .Field("mAnchorCamera", &UIAnchoredRect::mAnchorCamera, ro2ded::kFieldPrivate)
        .Field("mStarted", &UIAnchoredRect::mStarted, ro2ded::kFieldFamily)
        .Field("finalAlpha", &UIAnchoredRect::finalAlpha)
        .StaticField("sides", &UIAnchoredRect::sides, ro2ded::kFieldPrivate)
        .Method("get_cachedGameObject", &UIAnchoredRect::get_cachedGameObject)
        .Method("get_cachedTransform", &UIAnchoredRect::get_cachedTransform)
        .Method("get_anchorCamera", &UIAnchoredRect::get_anchorCamera)
        .Method("get_isFullyAnchored", &UIAnchoredRect::get_isFullyAnchored)
        .Method("get_isAnchored", &UIAnchoredRect::get_isAnchored)
        .Method("get_parent", &UIAnchoredRect::get_parent)
        .Method("get_root", &UIAnchoredRect::get_root)
        .Virtual("get_isAnchoredHorizontally", isAnchoredHorizontallySlot, &UIAnchoredRect::BaseIsAnchoredHorizontally)
        .Virtual("get_isAnchoredVertically", isAnchoredVerticallySlot, &UIAnchoredRect::BaseIsAnchoredVertically)
        .Virtual("get_canBeAnchored", canBeAnchoredSlot, &UIAnchoredRect::BaseCanBeAnchored)
        .AbstractMethod("get_alpha", getAlphaSlot)
        .AbstractMethod("set_alpha", setAlphaSlot)
        .AbstractMethod("CalculateFinalAlpha", CalculateFinalAlphaSlot)
        .AbstractMethod("get_localCorners", localCornersSlot)
        .AbstractMethod("get_worldCorners", worldCornersSlot)
        .Virtual("Invalidate", InvalidateSlot, &UIAnchoredRect::BaseInvalidate)
        .Virtual("GetSides", GetSidesSlot, &UIAnchoredRect::BaseGetSides)
        .Virtual("OnEnable", OnEnableSlot, &UIAnchoredRect::BaseOnEnable)
        .Virtual("OnInit", OnInitSlot, &UIAnchoredRect::BaseOnInit)
        .Virtual("OnDisable", OnDisableSlot, &UIAnchoredRect::BaseOnDisable)
        .Virtual("Awake", AwakeSlot, &UIAnchoredRect::BaseAwake)
        .AbstractMethod("OnAnchor", OnAnchorSlot)
        .AbstractMethod("SetRect", SetRectSlot)
        .Virtual("ParentHasChanged", ParentHasChangedSlot, &UIAnchoredRect::BaseParentHasChanged)
        .AbstractMethod("OnStart", OnStartSlot)
        .Virtual("OnUpdate", OnUpdateSlot, &UIAnchoredRect::BaseOnUpdate)
        .Method("Start", &UIAnchoredRect::Start)
        .Method("Update", &UIAnchoredRect::Update)
        .Method("ResetAnchors", &UIAnchoredRect::ResetAnchors)
        .Method("UpdateAnchors", &UIAnchoredRect::UpdateAnchors)
        .Method("ResetAndUpdateAnchors", &UIAnchoredRect::ResetAndUpdateAnchors)
        .Method("SetAnchor", &UIAnchoredRect::SetAnchorTransform)
        .Method("SetAnchor", &UIAnchoredRect::SetAnchorObject)
        .Method("SetAnchor", &UIAnchoredRect::SetAnchorPixels)
        .Method("SetAnchor", &UIAnchoredRect::SetAnchorRelative)
        .Method("SetAnchor", &UIAnchoredRect::SetAnchorFull)
        .Method("SetAnchor", &UIAnchoredRect::SetAnchorToParent)
        .Method("SetScreenRect", &UIAnchoredRect::SetScreenRect)
        .Method("GetLocalPos", &UIAnchoredRect::GetLocalPos)
        .Method("FindCameraFor", &UIAnchoredRect::FindCameraFor);
}

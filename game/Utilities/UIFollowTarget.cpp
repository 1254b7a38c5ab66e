/*
 * Moves a UI object to where a world object appears on screen. Awake and Start prepare the
 * transform and the cameras, and between OnEnable and OnDisable the dispatcher calls
 * OnQueueUpdate, which projects the target, decides on visibility and calls Place. The children
 * are toggled only when mIsVisible changes, while the OnUpdate hook runs at the end of each pass
 * that has a target and both cameras.
 */
#include "game/Utilities/UIFollowTarget.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Object;
using DazazEngine::Vector3;

void UIFollowTarget::Awake()
{
    mTrans = get_transform();
}

void UIFollowTarget::Start()
{
    // Start is the only place that looks up cameras. Whoever sets a target after this error and
    // enables the component again has to set both cameras as well.
    if (!Object::ObjectToBool(target))
    {
        GameLog::LogErrorWithContext(System::String::New(kNoTargetError), this);
        set_enabled(false);
        return;
    }
    // A camera assigned beforehand is kept. Otherwise the game camera is chosen by the target's
    // layer and the UI camera by this object's own layer.
    if (!Object::ObjectToBool(gameCamera))
        gameCamera = UITools::CameraForLayer(target->get_gameObject()->get_layer());
    if (!Object::ObjectToBool(uiCamera))
        uiCamera = UITools::CameraForLayer(get_gameObject()->get_layer());
    // Hides the children until a first pass has found a position for them.
    SetVisible(false);
}

void UIFollowTarget::SetVisible(bool visible)
{
    mIsVisible = visible;
    if (alwaysVisible)
        return;
    // Switches the children and not this object: deactivating the object would trigger OnDisable,
    // end the updates, and leave nothing to show it again.
    for (int32_t i = 0, n = mTrans->get_childCount(); i < n; ++i)
        UITools::SetActive(mTrans->GetChild(i)->get_gameObject(), visible);
}

void UIFollowTarget::OnEnable()
{
    FrameUpdateDispatcher::Register(ro2ded::AsInterface<FrameUpdateListener>(this));
}

void UIFollowTarget::OnDisable()
{
    FrameUpdateDispatcher::Unregister(ro2ded::AsInterface<FrameUpdateListener>(this));
}

void UIFollowTarget::OnQueueUpdate()
{
    // A camera that was never found (no camera draws the layer) or has gone
    // since leaves the follower where it is.
    if (!Object::ObjectToBool(target) || !Object::ObjectToBool(gameCamera) || !Object::ObjectToBool(uiCamera))
        return;
    // The offset is in world axes and does not turn with the target: (0, 2, 0) stays two units
    // above it however it is rotated.
    const Vector3 p = target->TransformGetPosition() + offset;
    const Vector3 v = gameCamera->CameraWorldToViewportPoint(p);
    if (alwaysVisible)
    {
        if (!mIsVisible)
            SetVisible(true);
        Place(v);
        return;
    }
    // A perspective camera also projects points behind it to viewport coordinates that can look
    // valid, so depth is tested first. An orthographic camera passes whatever the depth.
    const bool inFront = v.z > 0.0f || gameCamera->get_orthographic();
    if (!inFront)
    {
        if (mIsVisible)
            SetVisible(false);
        OnUpdate(false);
        return;
    }
    // Without hideOffScreen a point at x = 1.2 still counts as visible and the object is placed
    // beyond the right edge; with it the children are hidden.
    bool visible = true;
    // A point exactly on an edge is off screen.
    if (hideOffScreen)
        visible = v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f;
    if (visible != mIsVisible)
        SetVisible(visible);
    if (!visible)
    {
        // The hook still runs for a hidden object, but the position is left as it was.
        OnUpdate(false);
        return;
    }
    Place(v);
}

void UIFollowTarget::Place(Vector3 viewport)
{
    mTrans->TransformSetPosition(uiCamera->CameraViewportToWorldPoint(viewport));
    // The viewport point carries the distance from the game camera as its z, which means nothing
    // in the UI. The world position is set first, and then the local depth is put back to 0 so the
    // object stays in its parent's plane.
    Vector3 local = mTrans->TransformGetLocalPosition();
    local.z = 0.0f;
    mTrans->TransformSetLocalPosition(local);
    // Comes last so that overrides see the final position.
    OnUpdate(true);
}

void UIFollowTarget::DefineClass(ro2ded::ClassBuilder<UIFollowTarget>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UIFollowTarget")
        .Parent<DazazEngine::MonoBehaviour>()
        .Implements<FrameUpdateListener>()
        .Override(FrameUpdateListener::OnFrameUpdateSlot, &UIFollowTarget::OnQueueUpdate)
        .Override(FrameUpdateListener::GetListNodeSlot, &UIFollowTarget::get_queueNode)
        .Override(FrameUpdateListener::SetListNodeSlot, &UIFollowTarget::set_queueNode)
        .Field("queueNode", &UIFollowTarget::queueNode, ro2ded::kFieldPrivate)
        .Field("target", &UIFollowTarget::target)
        .Field("offset", &UIFollowTarget::offset)
        .Field("gameCamera", &UIFollowTarget::gameCamera)
        .Field("uiCamera", &UIFollowTarget::uiCamera)
        .Field("hideOffScreen", &UIFollowTarget::hideOffScreen)
        .Field("alwaysVisible", &UIFollowTarget::alwaysVisible, ro2ded::kFieldPrivate)
        .Field("mTrans", &UIFollowTarget::mTrans, ro2ded::kFieldPrivate)
        .Field("mIsVisible", &UIFollowTarget::mIsVisible, ro2ded::kFieldPrivate)
        .Virtual("OnUpdate", OnUpdateSlot, &UIFollowTarget::OnUpdateImpl)
        .Method("get_alwaysVisible", &UIFollowTarget::get_alwaysVisible)
        .Method("set_alwaysVisible", &UIFollowTarget::set_alwaysVisible)
        .Method("get_queueNode", &UIFollowTarget::get_queueNode)
        .Method("set_queueNode", &UIFollowTarget::set_queueNode)
        .Method("Awake", &UIFollowTarget::Awake)
        .Method("Start", &UIFollowTarget::Start)
        .Method("SetVisible", &UIFollowTarget::SetVisible)
        .Method("OnEnable", &UIFollowTarget::OnEnable)
        .Method("OnDisable", &UIFollowTarget::OnDisable)
        .Method("OnDestroy", &UIFollowTarget::OnDestroy)
        .Method("OnQueueUpdate", &UIFollowTarget::OnQueueUpdate);
}

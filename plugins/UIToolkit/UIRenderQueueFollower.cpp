/*
 * Copies a render queue and a clip rectangle onto the materials of child renderers. Refresh, run
 * on enable, collects the renderers, finds the parent widget and takes one of three routes: a
 * fixed queue without a widget, a render callback for a hookable widget, or a coroutine that reads
 * the panel's queue a frame later. The callback route ends in OnRenderQueue and the coroutine in
 * ApplyPanelQueue, and both hand the result to SetRenderQueue. OnDisable removes the callbacks and
 * forgets the widget, so the next enable starts with a new search.
 */
#include "plugins/UIToolkit/UIRenderQueueFollower.h"

#include "managed/engine/Shader.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UISpriteBase.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Vector3;
using DazazEngine::Vector4;

namespace ui_render_queue_follower
{
// Labels are hooked like sprite widgets; their class lives with the text
// widgets, so it is looked up by name.
bool IsHookable(UIWidget* w)
{
    if (ro2ded::As<UISpriteBase>(w) != nullptr)
        return true;
    RuntimeClass* label = ro2ded::FindClassInOpenedImages("", "UILabel");
    // A label class that cannot be found makes the answer false, and Refresh then takes the
    // coroutine route. The equality test accepts the label class itself, and IsSubclassOf the
    // classes derived from it.
    return label != nullptr && (w->klass == label || ro2ded::IsSubclassOf(w->klass, label));
}
} // namespace ui_render_queue_follower

// Defined in this source file, so callers elsewhere could not instantiate it. A null array simply
// ends the loop, which lets callers skip their own check.
template <typename F> void UIRenderQueueFollower::ForEachMaterial(F f)
{
    for (int32_t i = 0; renderers != nullptr && i < renderers->get_Length(); ++i)
    {
        DazazEngine::Renderer* r = renderers->Data()[i];
        // Renderers may be destroyed after the array was filled, so entries are tested on each
        // pass.
        if (!DazazEngine::Object::ObjectToBool(r))
            continue;
        DazazEngine::Material* m = r->get_material();
        if (DazazEngine::Object::ObjectToBool(m))
            f(m);
    }
}

// Builds a new delegate per call. OnDisable can still remove earlier ones, because delegates
// compare by target and method and not by identity.
UIDrawCallOnRenderCallback* UIRenderQueueFollower::Callback()
{
    return UIDrawCallOnRenderCallback::Create(this, &UIRenderQueueFollower::OnRenderQueue);
}

void UIRenderQueueFollower::Refresh()
{
    // Clearing the remembered queue makes the next OnRenderQueue write to the materials again,
    // even if the draw call's queue has not changed.
    renderQueue = 0;
    // The search runs while the array is null or empty; once filled, the same array is reused by
    // later calls.
    if (renderers == nullptr || renderers->get_Length() == 0)
    {
        // Passing true includes renderers on inactive children, so they have the right queue when
        // they are shown.
        renderers = GetComponentsInChildren<DazazEngine::Renderer>(true);
        // Without renderers nothing is hooked and no clip rectangle is computed.
        if (renderers == nullptr || renderers->get_Length() == 0)
            return;
    }
    if (!DazazEngine::Object::ObjectToBool(widget))
        widget = GetComponentInParent<UIWidget>();
    if (!DazazEngine::Object::ObjectToBool(widget))
        SetRenderQueue(kNoWidgetQueue);
    else if (ui_render_queue_follower::IsHookable(widget))
    {
        widget->onRender = ro2ded::Combine(widget->onRender, Callback());
        // The widget may already have a draw call, so the callback is attached there as well as to
        // the widget.
        if (DazazEngine::Object::ObjectToBool(widget->drawCall))
            widget->drawCall->onRender = ro2ded::Combine(widget->drawCall->onRender, Callback());
    }
    else if (get_gameObject()->get_activeInHierarchy())
    {
        // The engine starts coroutines only on active objects, hence the activeInHierarchy test on
        // this branch.
        auto* routine = ro2ded::New<FollowerPanelQueueRoutine>();
        routine->follower = this;
        MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
    }
    UpdateClip();
}

void UIRenderQueueFollower::ApplyPanelQueue()
{
    // Checked again because a frame has passed since Refresh, and OnDisable may have cleared the
    // widget meanwhile.
    if (!DazazEngine::Object::ObjectToBool(widget))
        return;
    UIPanel* p = UIPanel::Find(widget->get_cachedTransform());
    if (p != nullptr)
        SetRenderQueue(p->startingRenderQueue + queueOffset);
}

void FollowerPanelQueueRoutine::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

// The first call moves state 0 to 1 and returns true with a null current, which the scheduler
// takes as a wait of one frame. The second moves 1 to 2, applies the queue and returns false;
// later calls just return false.
bool FollowerPanelQueueRoutine::MoveNextImpl()
{
    if (state == 0)
    {
        state = 1;
        current = nullptr;
        return true;
    }
    if (state == 1)
    {
        state = 2;
        // The follower can be destroyed during the waiting frame.
        if (DazazEngine::Object::ObjectToBool(follower))
            follower->ApplyPanelQueue();
    }
    return false;
}

void UIRenderQueueFollower::OnRenderQueue(DazazEngine::Material* material)
{
    if (!DazazEngine::Object::ObjectToBool(material))
        return;
    const int32_t q = material->get_renderQueue();
    // Writes to the materials only on a change. With an offset of 5 and a draw call at 3000, the
    // first call sets 3005 and further calls do nothing until the draw call moves.
    if (renderQueue != queueOffset + q)
        SetRenderQueue(queueOffset + q);
}

void UIRenderQueueFollower::SetRenderQueue(int32_t queue)
{
    // A queue of 0 selects the fallback: with an offset of 5 it becomes 3085.
    if (queue == 0)
        queue = queueOffset + kNoWidgetQueue;
    // Holds the final queue, offset included, which is the value OnRenderQueue compares against.
    renderQueue = queue;
    ForEachMaterial([queue](DazazEngine::Material* m) { m->set_renderQueue(queue); });
}

void UIRenderQueueFollower::SetClipRect(Vector4 rect)
{
    // Created once and captured, so the loop does not allocate a string per material.
    System::String* name = System::String::New(uitoolkit::kClipRectProperty);
    ForEachMaterial([name, rect](DazazEngine::Material* m) { m->MaterialSetVector(name, rect); });
}

void UIRenderQueueFollower::UpdateClip()
{
    if (renderers == nullptr)
        return;
    if (!clipToPanel)
    {
        panel = nullptr;
        // The range -1 to 1 on both axes is the whole screen in normalised device coordinates, so
        // nothing visible is cut.
        SetClipRect(Vector4{-1.0f, -1.0f, 1.0f, 1.0f});
        return;
    }
    panel = UIPanel::Find(get_transform());
    // When the panel, camera or corners are missing, the materials keep the rectangle they had.
    if (panel == nullptr)
        return;
    System::ArrayOf<Vector3>* corners = panel->get_worldCorners();
    DazazEngine::Camera* camera = UITools::CameraForLayer(panel->get_gameObject()->get_layer());
    if (!DazazEngine::Object::ObjectToBool(camera) || corners == nullptr)
        return;
    const Vector3 a = camera->CameraWorldToViewportPoint(corners->Data()[0]);
    const Vector3 b = camera->CameraWorldToViewportPoint(corners->Data()[2]);
    // Viewport coordinates run from 0 to 1 and are stretched to -1 to 1: 0.25 becomes -0.5 and
    // 0.75 becomes 0.5. Corner 0 supplies the first pair and the opposite corner 2 the second,
    // packed as x, y, x, y.
    SetClipRect(Vector4{2.0f * a.x - 1.0f, 2.0f * a.y - 1.0f, 2.0f * b.x - 1.0f, 2.0f * b.y - 1.0f});
}

void UIRenderQueueFollower::OnDisable()
{
    if (!DazazEngine::Object::ObjectToBool(widget))
        return;
    UIDrawCallOnRenderCallback* cb = Callback();
    // RemoveAll drops all matching entries, so one disable also undoes several Refresh calls.
    widget->onRender = static_cast<UIDrawCallOnRenderCallback*>(System::Delegate::RemoveAll(widget->onRender, cb));
    if (DazazEngine::Object::ObjectToBool(widget->drawCall) && widget->drawCall->onRender != nullptr)
        widget->drawCall->onRender =
            static_cast<UIDrawCallOnRenderCallback*>(System::Delegate::RemoveAll(widget->drawCall->onRender, cb));
    // Makes the next Refresh look up the parent again, and lets a coroutine still waiting end
    // without effect.
    widget = nullptr;
}

void UIRenderQueueFollower::OnDestroy()
{
    // Materials instantiated for a renderer are not freed along with it, so they are destroyed
    // here.
    ForEachMaterial([](DazazEngine::Material* m) { DazazEngine::Object::ObjectDestroyImmediate(m); });
}

void FollowerPanelQueueRoutine::DefineClass(ro2ded::ClassBuilder<FollowerPanelQueueRoutine>& c)
{
    using System::Collections::IEnumerator;
    c.Name("Assembly-CSharp.dll", "", "FollowerPanelQueueRoutine")
        .Implements<IEnumerator>()
        .Override(IEnumerator::MoveNextSlot, &FollowerPanelQueueRoutine::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &FollowerPanelQueueRoutine::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &FollowerPanelQueueRoutine::ResetImpl);
    c.Field("follower", &FollowerPanelQueueRoutine::follower);
}

void UIRenderQueueFollower::DefineClass(ro2ded::ClassBuilder<UIRenderQueueFollower>& c)
{
    // The engine finds OnEnable, OnDisable and OnDestroy by these registered names; renaming one
    // would stop its calls.
    c.Name(uitoolkit::kAssembly, "", "UIRenderQueueFollower")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("renderers", &UIRenderQueueFollower::renderers, ro2ded::kFieldPrivate)
        .Field("renderQueue", &UIRenderQueueFollower::renderQueue, ro2ded::kFieldPrivate)
        .Field("queueOffset", &UIRenderQueueFollower::queueOffset)
        .Field("clipToPanel", &UIRenderQueueFollower::clipToPanel)
        .Field("panel", &UIRenderQueueFollower::panel, ro2ded::kFieldPrivate)
        .Field("widget", &UIRenderQueueFollower::widget, ro2ded::kFieldPrivate)
        .Method("Refresh", &UIRenderQueueFollower::Refresh)
        .Method("UpdateClip", &UIRenderQueueFollower::UpdateClip)
        .Method("SetRenderQueue", &UIRenderQueueFollower::SetRenderQueue)
        .Method("OnRenderQueue", &UIRenderQueueFollower::OnRenderQueue)
        .Method("OnEnable", &UIRenderQueueFollower::OnEnable)
        .Method("OnDisable", &UIRenderQueueFollower::OnDisable)
        .Method("OnDestroy", &UIRenderQueueFollower::OnDestroy);
}

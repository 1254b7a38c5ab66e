/*
 * Moves a transform towards a target by one spring step per update and shifts the panel's clip
 * offset the opposite way. Begin sets up the component and enables it; Update then reaches
 * PanelAdvanceTowardsPosition through the virtual slot. Once close enough, the step snaps to the
 * target, disables the component and, as its last act, invokes the finished callback. While that
 * callback runs, the static activeNotifier names the spring that called it.
 */
#include "plugins/UIToolkit/SpringPanel.h"

#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Object;
using DazazEngine::Vector3;

// Fills the cached references. The step also calls it when the transform is not usable, so a step
// does not depend on Start having run. Panel and scroll view may be missing; the step tests both.
void SpringPanel::Start()
{
    panel = GetComponent<UIPanel>();
    scrollView = GetComponent<UIScrollView>();
    cachedTransform = get_transform();
}

void SpringPanel::PanelAdvanceTowardsPosition()
{
    if (!Object::ObjectToBool(cachedTransform))
        Start();
    const float dt = RealTime::real_time_unscaled_delta();
    const Vector3 before = cachedTransform->TransformGetLocalPosition();
    Vector3 after = UIMath::SpringTowards3(before, target, strength, dt);
    const Vector3 left = after - target;
    bool finished = false;
    // The limit is on the squared distance, so the snap happens within 0.1 units: a rest of (0.06,
    // 0.06, 0) gives 0.0072 and snaps, while (0.1, 0.1, 0) gives 0.02 and goes on.
    if (left.x * left.x + left.y * left.y + left.z * left.z < 0.01f)
    {
        // Snap before moved is computed, so that the clip offset also gets the last jump;
        // otherwise the window would end up off by that rest.
        after = target;
        // Disabled ahead of the callback, so a callback that enables the spring again is not
        // undone here.
        set_enabled(false);
        finished = true;
    }
    cachedTransform->TransformSetLocalPosition(after);
    // The step really taken, including a snap. If x goes from 10 to 14, the clip offset's x falls
    // by 4.
    const Vector3 moved = after - before;
    if (Object::ObjectToBool(panel))
    {
        DazazEngine::Vector2 clip = panel->get_clipOffset();
        clip.x -= moved.x;
        clip.y -= moved.y;
        panel->set_clipOffset(clip);
    }
    if (Object::ObjectToBool(scrollView))
        scrollView->RefreshBars(false);
    // Comes after the transform, clip offset and scroll bars are updated, so the callback sees the
    // final state.
    if (finished && finishedCallback != nullptr)
    {
        activeNotifier = this;
        finishedCallback->Invoke();
        activeNotifier = nullptr;
    }
}

SpringPanel* SpringPanel::Begin(DazazEngine::GameObject* go, DazazEngine::Vector3 pos, float strength)
{
    SpringPanel* sp = UITools::AddMissingComponent<SpringPanel>(go);
    sp->target = pos;
    sp->strength = strength;
    // Drops the callback of an earlier motion, which then never hears of its end. Callers must set
    // their own after Begin returns.
    sp->finishedCallback = nullptr;
    sp->set_enabled(true);
    return sp;
}

void SpringPanel::OnFinished::DefineClass(ro2ded::ClassBuilder<OnFinished>& c)
{
    c.NestedIn<SpringPanel>("OnFinished").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &OnFinished::Invoke);
}

void SpringPanel::DefineClass(ro2ded::ClassBuilder<SpringPanel>& c)
{
    c.Name(uitoolkit::kAssembly, "", "SpringPanel")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("target", &SpringPanel::target)
        .Field("strength", &SpringPanel::strength)
        .Field("finishedCallback", &SpringPanel::finishedCallback)
        .Field("panel", &SpringPanel::panel, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &SpringPanel::cachedTransform, ro2ded::kFieldPrivate)
        .Field("scrollView", &SpringPanel::scrollView, ro2ded::kFieldPrivate)
        .StaticField("activeNotifier", &SpringPanel::activeNotifier)
        .Virtual("AdvanceTowardsPosition", AdvanceTowardsPositionSlot, &SpringPanel::PanelAdvanceTowardsPosition)
        .Method("Start", &SpringPanel::Start)
        .Method("Update", &SpringPanel::Update)
        .Method("Begin", &SpringPanel::Begin);
}

/*
 * Moves an object towards a target by one spring step per update, in local or world space and on
 * scaled or unscaled time. The first update of a motion derives a snap threshold from the distance
 * still to go, and later updates compare against it. On arrival the object is put exactly on the
 * target, listeners are told by delegate and by message, and the component disables itself. Begin
 * sets or changes the target and wakes a disabled spring with its threshold cleared.
 */
#include "plugins/UIToolkit/SpringPosition.h"

#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Object;
using DazazEngine::Vector3;

namespace spring_position
{
constexpr int32_t kDontRequireReceiver = 1;
// Both factors scale a squared distance, so the snap radius grows with their square root: about
// 3.2% of the starting distance in world space and 0.32% in local space.
constexpr float kWorldThreshold = 0.001f;
constexpr float kLocalThreshold = 0.00001f;

float SquaredDistance(Vector3 a, Vector3 b)
{
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
} // namespace spring_position

// The scroll view is looked up here alone, so setting refreshScrollView after Start has run has no
// effect.
void SpringPosition::Start()
{
    cachedTransform = get_transform();
    if (refreshScrollView)
        scrollView = UITools::FindInParents<UIScrollView>(get_gameObject());
}

void SpringPosition::Update()
{
    using spring_position::SquaredDistance;
    // Covers an update without a usable transform; unlike Start, it does not look for the scroll
    // view.
    if (!Object::ObjectToBool(cachedTransform))
        cachedTransform = get_transform();
    const float dt = useUnscaledTime ? RealTime::real_time_unscaled_delta() : DazazEngine::Time::get_deltaTime();
    const Vector3 now =
        useWorldSpace ? cachedTransform->TransformGetPosition() : cachedTransform->TransformGetLocalPosition();
    // Zero marks a motion whose threshold is not fixed yet. With 10 units to go the squared
    // distance is 100, giving 0.1 in world space (snap within about 0.32 units) or 0.001 in local
    // space (about 0.032).
    if (threshold == 0.0f)
        threshold = SquaredDistance(target, now) *
                    (useWorldSpace ? spring_position::kWorldThreshold : spring_position::kLocalThreshold);
    const Vector3 next = UIMath::SpringTowards3(now, target, strength, dt);
    // The comparison must accept equality: an object that starts on its target keeps a threshold
    // of 0, and a step that stays there has a squared distance of 0.
    const bool done = threshold >= SquaredDistance(next, target);
    const Vector3 placed = done ? target : next;
    if (useWorldSpace)
        cachedTransform->TransformSetPosition(placed);
    else
        cachedTransform->TransformSetLocalPosition(placed);
    // The final position is written before anyone is told, so listeners read the target itself and
    // not the last spring step.
    if (done)
    {
        NotifyListeners();
        set_enabled(false);
    }
    // Runs on the arriving step too, so the bars match the final position.
    if (Object::ObjectToBool(scrollView))
        scrollView->RefreshBars(true);
}

void SpringPosition::NotifyListeners()
{
    // Set around both kinds of notice, so either receiver can find out which spring has finished.
    // The delegate goes first, then the message, which needs both a live target object and a
    // non-empty name.
    activeNotifier = this;
    if (finishedCallback != nullptr)
        finishedCallback->Invoke();
    if (Object::ObjectToBool(finishedMessageTarget) && !System::String::IsNullOrEmpty(finishedMessageName))
        finishedMessageTarget->SendMessage(finishedMessageName, this, spring_position::kDontRequireReceiver);
    activeNotifier = nullptr;
}

SpringPosition* SpringPosition::Begin(DazazEngine::GameObject* go, DazazEngine::Vector3 pos, float strength)
{
    SpringPosition* sp = UITools::AddMissingComponent<SpringPosition>(go);
    sp->target = pos;
    sp->strength = strength;
    // A callback belongs to one motion: set it after Begin, since each call to Begin clears it.
    sp->finishedCallback = nullptr;
    // A spring still running keeps its threshold when retargeted. One that had stopped gets 0, so
    // its next update measures the new distance.
    if (!sp->get_enabled())
    {
        sp->threshold = 0.0f;
        sp->set_enabled(true);
    }
    return sp;
}

void SpringPosition::OnFinished::DefineClass(ro2ded::ClassBuilder<OnFinished>& c)
{
    c.NestedIn<SpringPosition>("OnFinished").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &OnFinished::Invoke);
}

void SpringPosition::DefineClass(ro2ded::ClassBuilder<SpringPosition>& c)
{
    c.Name(uitoolkit::kAssembly, "", "SpringPosition")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("target", &SpringPosition::target)
        .Field("strength", &SpringPosition::strength)
        .Field("useWorldSpace", &SpringPosition::useWorldSpace)
        .Field("useUnscaledTime", &SpringPosition::useUnscaledTime)
        .Field("refreshScrollView", &SpringPosition::refreshScrollView)
        .Field("finishedCallback", &SpringPosition::finishedCallback)
        .Field("finishedMessageTarget", &SpringPosition::finishedMessageTarget)
        .Field("finishedMessageName", &SpringPosition::finishedMessageName)
        .Field("cachedTransform", &SpringPosition::cachedTransform, ro2ded::kFieldPrivate)
        .Field("threshold", &SpringPosition::threshold, ro2ded::kFieldPrivate)
        .Field("scrollView", &SpringPosition::scrollView, ro2ded::kFieldPrivate)
        .StaticField("activeNotifier", &SpringPosition::activeNotifier)
        .Method("Start", &SpringPosition::Start)
        .Method("Update", &SpringPosition::Update)
        .Method("Begin", &SpringPosition::Begin);
}

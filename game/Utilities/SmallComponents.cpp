/*
 * Gives scene objects small behaviours such as timed destruction, blinking, replayed effects,
 * press forwarding and camera facing, and gives scripts a few helper classes. The engine enters
 * the components through messages such as Awake, OnEnable, Start and LateUpdate; delayed steps
 * come back through Invoke, by method name. Those names resolve because the DefineClass functions
 * register them with the managed runtime, along with the fields. Blinker leaves its work to a
 * coroutine class, BlinkRoutine. Many engine references are tested with Live just before use,
 * since an object can be destroyed while a pointer to it remains.
 */
#include "game/Utilities/SmallComponents.h"

#include <cmath>
#include <string>

#include "game/Core/EnumeratorClass.h"
#include "game/Utilities/PathLine.h"
#include "game/Utilities/UISnapScroller.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Animation.h"
#include "managed/engine/Animator.h"
#include "managed/engine/Camera.h"
#include "managed/engine/ParticleEmitter.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Enum.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIRecyclingWrapContent.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/UIWrapContent.h"

using DazazEngine::Vector3;
using uitoolkit_live::Live;

namespace small_components_detail
{
// Makes a managed string for engine calls. The text given to Invoke and CancelInvoke is matched to
// a method name at run time, so a renamed method needs the same change at those calls and in its
// DefineClass entry; the compiler does not notice a mismatch.
System::String* S(const char* text)
{
    return System::String::New(text);
}
} // namespace small_components_detail

void AutoDestroy::Start()
{
    Invoke(small_components_detail::S("DestroyNow"), delay);
}

// Runs from the timer that Start sets. The whole game object goes, with its children and other
// components, not this component alone.
void AutoDestroy::DestroyNow()
{
    DazazEngine::Object::ObjectDestroy(get_gameObject());
}

void PersistAcrossScenes::Awake()
{
    DazazEngine::Object::DontDestroyOnLoad(get_gameObject());
}

void Blinker::Start()
{
    // An interval of 0 means no blinking; without this test the waits would have no length and the
    // target would flip at each resumption.
    if (interval == 0.0f || !Live(target))
        return;
    auto* routine = ro2ded::New<BlinkRoutine>();
    // The owner must be set before the coroutine starts, because the engine runs a coroutine up to
    // its first yield inside the start call, and MoveNextImpl reads the owner there.
    routine->owner = this;
    // BlinkRoutine does not derive from IEnumerator in C++, hence the cast; DefineEnumeratorClass
    // sets its class up as an enumerator.
    MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
}

// Runs once per resumption and always returns true, so the routine has no end of its own. With an
// interval of 2 and an active target, the call at 0 s only makes the wait, the one at 2 s switches
// the target off and the one at 4 s switches it on again. A destroyed target is skipped while the
// waiting goes on.
bool BlinkRoutine::MoveNextImpl()
{
    if (state == 0)
        state = 1;
    else if (Live(owner->target))
        owner->target->SetActive(!owner->target->get_activeSelf());
    // A game-time wait is made once and reused, so it keeps the interval it was made with; a
    // real-time wait reads the interval anew each time.
    if (wait == nullptr || owner->realTime)
        wait = owner->realTime
                   ? static_cast<System::Object*>(ro2ded::New<DazazEngine::WaitForRealtimeSeconds>(owner->interval))
                   : static_cast<System::Object*>(ro2ded::New<DazazEngine::WaitForSeconds>(owner->interval));
    return true;
}

// Collects the components once. Play and StopAll work on these arrays, so effects added under the
// object later are not included.
void EffectReplayer::Awake()
{
    particleSystems = GetComponentsInChildren<DazazEngine::ParticleSystem>();
    animators = GetComponentsInChildren<DazazEngine::Animator>();
}

void EffectReplayer::OnEnable()
{
    // Drops a Play left pending by an earlier enabling, so that switching off and on quickly
    // leaves one timer, counted from the last enabling.
    CancelInvoke(small_components_detail::S("Play"));
    Invoke(small_components_detail::S("Play"), startDelay);
}

// Starts the effects from a cleared state and schedules the next step. The speeds are set on each
// run, so a change to the shared simulationSpeed takes effect at the next replay. A null array, as
// before Awake, and destroyed entries are passed over.
void EffectReplayer::Play()
{
    StopAll();
    for (int32_t i = 0; particleSystems != nullptr && i < particleSystems->get_Length(); ++i)
        if (DazazEngine::ParticleSystem* ps = particleSystems->Data()[i]; Live(ps))
        {
            ps->set_playbackSpeed(simulationSpeed);
            ps->Play(true);
        }
    for (int32_t i = 0; animators != nullptr && i < animators->get_Length(); ++i)
        if (DazazEngine::Animator* a = animators->Data()[i]; Live(a))
        {
            a->set_speed(simulationSpeed);
            a->PlayHash(0, -1, -INFINITY);
        }
    // Play can also be reached from scripts or a new enabling while a step is waiting. Without the
    // cancel, two NextStep timers would run side by side and use up maxPlays too soon.
    CancelInvoke(small_components_detail::S("NextStep"));
    Invoke(small_components_detail::S("NextStep"), replayInterval);
}

void EffectReplayer::NextStep()
{
    // With maxPlays 0 the test ends before the increment and the replays go on. With maxPlays 3
    // and replayInterval 5, plays start 0, 5 and 10 seconds after the first, and the step at 15
    // seconds brings playCount to 3 and finishes.
    if (maxPlays != 0 && ++playCount >= maxPlays)
    {
        Finish();
        return;
    }
    Play();
}

void EffectReplayer::Finish()
{
    StopAll();
    if (FinishedCallback* callback = onFinished; callback != nullptr)
    {
        callback->Invoke(this);
        // Cleared after the call, so a later Finish stops the effects again but does not call the
        // same handler twice.
        onFinished = nullptr;
    }
}

// Clears and stops the particle systems only. Animators are not touched here; Play deals with them
// itself.
void EffectReplayer::StopAll()
{
    for (int32_t i = 0; particleSystems != nullptr && i < particleSystems->get_Length(); ++i)
        if (DazazEngine::ParticleSystem* ps = particleSystems->Data()[i]; Live(ps))
        {
            ps->Clear(true);
            ps->Stop(true);
        }
}

void ScrollRelay::OnEnable()
{
    // Stored here and not in Start, because OnEnable runs first and FindTarget reads it. On the
    // first enabling started is still false, so the first search is left to Start.
    ownTransform = get_transform();
    // A re-enabled item may have moved under another list meanwhile.
    if (started && (autoFound || !Live(capturedTarget)))
        Invoke(small_components_detail::S("FindTarget"), 0.1f);
}

void ScrollRelay::Start()
{
    started = true;
    FindTarget();
}

// Decides between a target found here and one assigned from outside. A missing target is replaced
// by the scroller among the parents, a found one follows the item to a new list, and an assigned
// one that differs from the parent scroller is kept. On each path capturedTarget ends equal to
// target, which lets OnPress notice a later assignment.
void ScrollRelay::FindTarget()
{
    UISnapScroller* found = UITools::FindInParents<UISnapScroller>(ownTransform);
    if (!Live(target))
    {
        target = found;
        autoFound = true;
    }
    else if (autoFound && found != target)
    {
        target = found;
        capturedTarget = target;
        return;
    }
    else if (target == found)
        autoFound = true;
    capturedTarget = target;
}

void ScrollRelay::OnPress(bool isPressed)
{
    pressed = isPressed;
    // For a found target, a difference here means that target was assigned since it was last
    // captured. That choice wins: it is captured and autoFound goes false, so the release below
    // does not search again and replace it.
    if (autoFound && capturedTarget != target)
    {
        capturedTarget = target;
        autoFound = false;
    }
    if (!Live(target) || !UITools::GetActiveBehaviour(this))
        return;
    target->Press(isPressed);
    // The release has already gone to the current target, so its press is ended before the parents
    // are searched again. Searching first could send the release to a different list.
    if (!isPressed && autoFound)
    {
        target = UITools::FindInParents<UISnapScroller>(ownTransform);
        capturedTarget = target;
    }
}

void ScrollRelay::OnScroll(float delta)
{
    if (Live(target) && UITools::GetActiveBehaviour(this))
        target->Scroll(delta);
}

void ScrollRelay::OnDisable()
{
    // A press that the disabled item started would otherwise never end; but
    // recycling lists deactivate items under a drag in progress, and that
    // drag goes on.
    if (pressed && Live(capturedTarget) && !Live(capturedTarget->GetComponentInChildren<UIWrapContent>(true)) &&
        !Live(capturedTarget->GetComponentInChildren<UIRecyclingWrapContent>(true)))
    {
        // The captured scroller gets the release that the item can no longer deliver. Clearing
        // capturedTarget afterwards makes OnEnable schedule a new search, even where autoFound is
        // false.
        capturedTarget->Press(false);
        capturedTarget->ResetDragState();
        capturedTarget = nullptr;
    }
}

void PathLineRefresher::Update()
{
    if (pathLines == nullptr || pathLines->get_Count() == 0)
        return;
    // The count is read again at each step, so a list that gets shorter during a Refresh does not
    // lead the loop past its end.
    for (int32_t i = 0; i < pathLines->get_Count(); ++i)
        if (PathLine* path = pathLines->get_Item(i); path != nullptr)
            path->Refresh();
}

void PathLineRefresher::OnDestroy()
{
    if (pathLines != nullptr)
        for (int32_t i = 0; i < pathLines->get_Count(); ++i)
            if (PathLine* path = pathLines->get_Item(i); path != nullptr)
                path->Clear();
    pathLines = nullptr;
}

// Serves as a constructor body. A null or destroyed transform leaves the defaults, so state stays
// false even when s is true. No buttons are collected here; until Refresh has run, set_State works
// on an empty group.
void BehaviourGroupToggle::ConstructWithTransform(DazazEngine::Transform* t, bool s)
{
    if (!Live(t))
        return;
    target = t;
    state = s;
}

// Turns a dead object into a null transform, which ConstructWithTransform rejects, so both
// constructors treat a missing target alike.
void BehaviourGroupToggle::ConstructWithObject(DazazEngine::GameObject* o, bool s)
{
    ConstructWithTransform(Live(o) ? o->get_transform() : nullptr, s);
}

// Stores what Apply returns, not the value asked for. An empty group makes Apply return false, so
// asking for true then leaves state false.
void BehaviourGroupToggle::set_State(bool value)
{
    if (value != state)
        state = Apply(value);
}

bool BehaviourGroupToggle::Apply(bool enabled)
{
    if (behaviours == nullptr || behaviours->get_Length() == 0)
        return false;
    for (int32_t i = 0; i < behaviours->get_Length(); ++i)
    {
        UIButton* b = behaviours->Data()[i];
        // Buttons already in the wanted state are left alone, so a repeated Apply does not enable
        // or disable them again.
        if (Live(b) && b->get_enabled() != enabled)
            b->set_enabled(enabled);
    }
    return enabled;
}

// Has to run after construction, and again after ClearBehaviours, before set_State can reach any
// button. The children are searched only when the target itself has no button. The stored state is
// then pushed to the buttons found; the result of Apply is not stored, so an empty group keeps its
// state here.
void BehaviourGroupToggle::Refresh()
{
    if (!Live(target))
        return;
    behaviours = target->GetComponents<UIButton>();
    if (behaviours == nullptr || behaviours->get_Length() == 0)
        behaviours = target->GetComponentsInChildren<UIButton>();
    Apply(state);
}

void DelayedAction::Start()
{
    if (Live(target) && action != 0)
        Invoke(small_components_detail::S("Act"), delay);
}

void DelayedAction::Act()
{
    // Tested again because the target can be destroyed during the delay.
    if (!Live(target))
        return;
    // Actions 1 and 2 share a branch, as do 3 and 4, and the comparison turns the number into the
    // flag: 3 gives true and starts emission, 4 gives false and stops it. Numbers outside 1 to 6
    // do nothing.
    switch (action)
    {
    case 1:
    case 2:
        target->get_gameObject()->SetActive(action == 1);
        break;
    case 3:
    case 4:
        if (auto* emitter = target->GetComponent<DazazEngine::ParticleEmitter>(); Live(emitter))
            emitter->set_emit(action == 3);
        break;
    case 5:
        if (auto* animation = target->GetComponent<DazazEngine::Animation>(); Live(animation))
            animation->Play();
        break;
    case 6:
        if (auto* animation = target->GetComponent<DazazEngine::Animation>(); Live(animation))
            animation->Stop();
        break;
    default:
        break;
    }
}

void ContentEnvelope::Start()
{
    started = true;
    Fit();
}

// The first enabling comes before Start, which does the first fit. The started flag keeps that
// activation from fitting twice, while later enablings fit again.
void ContentEnvelope::OnEnable()
{
    if (started)
        Fit();
}

void ContentEnvelope::Fit()
{
    using small_components_detail::S;
    DazazEngine::Transform* own = get_transform();
    // This case and the next would make the envelope's own widget part of what is measured, so
    // each fit would build on the result of the one before.
    if (content == own)
    {
        GameLog::LogErrorWithContext(S("ContentEnvelope: the content is the envelope itself"), this);
        return;
    }
    if (Live(content) && own->IsChildOf(content))
    {
        GameLog::LogErrorWithContext(S("ContentEnvelope: the envelope lies inside its own content"), this);
        return;
    }
    // Measured in the space of the envelope's parent, the space in which the envelope itself is
    // placed.
    const DazazEngine::Bounds b = UIMath::RelativeWidgetBounds(own->TransformGetParent(), content, false, true);
    const Vector3 mn = b.get_min();
    const Vector3 mx = b.get_max();
    // The margins are added to the edges, so growing outwards takes negative left and bottom
    // values. With content from 10 to 110, left -5 and right 5 give x0 = 5 and x1 = 115, a width
    // of 110.
    const float x0 = mn.x + float(left);
    const float y0 = mn.y + float(bottom);
    const float x1 = mx.x + float(right);
    const float y1 = mx.y + float(top);
    if (UIWidget* widget = GetComponent<UIWidget>(); Live(widget))
        widget->SetRect(x0, y0, x1 - x0, y1 - y0);
    // Sent after the widget has its new rectangle, so receivers can read the final size. It goes
    // out even when this object has no widget.
    get_gameObject()->BroadcastMessage(S(kFittedMessage), nullptr, 1);
}

// Uses the assigned camera or, failing that, the main one. With neither, the component switches
// itself off; a camera assigned later has no effect, because cameraTransform is set only here.
void CameraFacer::Start()
{
    ownTransform = get_transform();
    if (!Live(camera))
        camera = DazazEngine::Camera::get_main();
    if (!Live(camera))
    {
        set_enabled(false);
        return;
    }
    cameraTransform = camera->get_transform();
}

// Runs after the frame's Update calls, so the object follows a camera that was turned in one of
// them without lagging a frame.
void CameraFacer::LateUpdate()
{
    if (!Live(cameraTransform))
        return;
    const Vector3 p = ownTransform->TransformGetPosition();
    const DazazEngine::Quaternion r = cameraTransform->TransformGetRotation();
    // The object is turned along the camera's direction, not towards its position, so several such
    // objects stay parallel. With an unrotated camera and the object at (1, 2, 3), the point
    // looked at is (1, 2, 4), or (1, 2, 2) with reverse. The camera's up vector below carries its
    // roll over.
    const Vector3 forward = r * (reverse ? Vector3{0.0f, 0.0f, -1.0f} : Vector3{0.0f, 0.0f, 1.0f});
    ownTransform->TransformLookAtWithUp(p + forward, r * Vector3{0.0f, 1.0f, 0.0f});
}

System::String* TextOf::Of(System::Object* value)
{
    return ro2ded::NullCheck(value)->ToString();
}

System::String* TextOf::NumberOf(System::Object* enumValue)
{
    const int64_t n = System::Enum::GetValue(ro2ded::NullCheck(enumValue));
    System::Type* underlying =
        System::Enum::GetUnderlyingType(System::Type::GetTypeObject(ro2ded::GetObjectClass(enumValue)));
    // Unsigned underlying types print their own range.
    const std::string name = underlying != nullptr ? underlying->get_FullName()->ToUtf8() : std::string();
    std::string text;
    // The value arrives in a signed 64-bit integer. A UInt64 with all bits set is held there as -1
    // and has to print as 18446744073709551615; for UInt32 the cast keeps the low 32 bits, which
    // gives 4294967295. Other types, and a missing underlying type, print as signed.
    if (name == "System.UInt64")
        text = std::to_string(uint64_t(n));
    else if (name == "System.UInt32")
        text = std::to_string(uint32_t(n));
    else
        text = std::to_string(n);
    return System::String::New(text.c_str());
}

// A fixed 12 plus 4 for each element: three values give 24, an empty array gives 12. The array
// must be set before the call.
int32_t IntArrayBody::GetSize()
{
    return 12 + 4 * ro2ded::NullCheck(values)->get_Length();
}

void AutoDestroy::DefineClass(ro2ded::ClassBuilder<AutoDestroy>& c)
{
    c.Name("Assembly-CSharp.dll", "", "AutoDestroy")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("delay", &AutoDestroy::delay)
        .Method("Start", &AutoDestroy::Start)
        .Method("DestroyNow", &AutoDestroy::DestroyNow);
}

void PersistAcrossScenes::DefineClass(ro2ded::ClassBuilder<PersistAcrossScenes>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PersistAcrossScenes")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Method("Awake", &PersistAcrossScenes::Awake);
}

void Blinker::DefineClass(ro2ded::ClassBuilder<Blinker>& c)
{
    c.Name("Assembly-CSharp.dll", "", "Blinker")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("target", &Blinker::target)
        .Field("interval", &Blinker::interval)
        .Field("realTime", &Blinker::realTime)
        .Method("Start", &Blinker::Start);
}

void BlinkRoutine::DefineClass(ro2ded::ClassBuilder<BlinkRoutine>& c)
{
    DefineEnumeratorClass(c, "BlinkRoutine");
}

// Registers the type in the form .NET gives to delegates: sealed, derived from MulticastDelegate
// and with an Invoke method. Its signature takes the replayer that finished.
void EffectReplayer::FinishedCallback::DefineClass(ro2ded::ClassBuilder<FinishedCallback>& c)
{
    c.NestedIn<EffectReplayer>("FinishedCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &FinishedCallback::Invoke);
}

void EffectReplayer::DefineClass(ro2ded::ClassBuilder<EffectReplayer>& c)
{
    // Play and NextStep have to be listed because Invoke finds them by name. StopAll is called
    // directly from C++ and needs no entry.
    c.Name("Assembly-CSharp.dll", "", "EffectReplayer")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .StaticField("simulationSpeed", &EffectReplayer::simulationSpeed)
        .Field("startDelay", &EffectReplayer::startDelay)
        .Field("maxPlays", &EffectReplayer::maxPlays)
        .Field("onFinished", &EffectReplayer::onFinished)
        .Field("replayInterval", &EffectReplayer::replayInterval)
        .Field("playCount", &EffectReplayer::playCount, ro2ded::kFieldPrivate)
        .Field("particleSystems", &EffectReplayer::particleSystems, ro2ded::kFieldPrivate)
        .Field("animators", &EffectReplayer::animators, ro2ded::kFieldPrivate)
        .Method("Awake", &EffectReplayer::Awake)
        .Method("OnEnable", &EffectReplayer::OnEnable)
        .Method("Play", &EffectReplayer::Play)
        .Method("NextStep", &EffectReplayer::NextStep)
        .Method("Finish", &EffectReplayer::Finish);
}

void ScrollRelay::DefineClass(ro2ded::ClassBuilder<ScrollRelay>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ScrollRelay")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("target", &ScrollRelay::target)
        .Field("ownTransform", &ScrollRelay::ownTransform, ro2ded::kFieldPrivate)
        .Field("capturedTarget", &ScrollRelay::capturedTarget, ro2ded::kFieldPrivate)
        .Field("autoFound", &ScrollRelay::autoFound, ro2ded::kFieldPrivate)
        .Field("started", &ScrollRelay::started, ro2ded::kFieldPrivate)
        .Field("pressed", &ScrollRelay::pressed, ro2ded::kFieldPrivate)
        .Method("OnEnable", &ScrollRelay::OnEnable)
        .Method("Start", &ScrollRelay::Start)
        .Method("FindTarget", &ScrollRelay::FindTarget)
        .Method("OnPress", &ScrollRelay::OnPress)
        .Method("OnScroll", &ScrollRelay::OnScroll)
        .Method("OnDisable", &ScrollRelay::OnDisable);
}

void PathLineRefresher::DefineClass(ro2ded::ClassBuilder<PathLineRefresher>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PathLineRefresher")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("pathLines", &PathLineRefresher::pathLines)
        .Method("Start", &PathLineRefresher::Start)
        .Method("Update", &PathLineRefresher::Update)
        .Method("OnDestroy", &PathLineRefresher::OnDestroy);
}

void BehaviourGroupToggle::DefineClass(ro2ded::ClassBuilder<BehaviourGroupToggle>& c)
{
    // The two ConstructorBody entries are the same functions that the C++ constructors call, so an
    // object starts out alike whichever side creates it.
    c.Name("Assembly-CSharp.dll", "", "BehaviourGroupToggle")
        .Parent<System::Object>()
        .Field("behaviours", &BehaviourGroupToggle::behaviours, ro2ded::kFieldPrivate)
        .Field("target", &BehaviourGroupToggle::target, ro2ded::kFieldPrivate)
        .Field("state", &BehaviourGroupToggle::state, ro2ded::kFieldPrivate)
        .ConstructorBody(&BehaviourGroupToggle::ConstructWithTransform)
        .ConstructorBody(&BehaviourGroupToggle::ConstructWithObject)
        .Method("get_State", &BehaviourGroupToggle::get_State)
        .Method("set_State", &BehaviourGroupToggle::set_State)
        .Method("Refresh", &BehaviourGroupToggle::Refresh)
        .Method("ClearBehaviours", &BehaviourGroupToggle::ClearBehaviours);
}

void DelayedAction::DefineClass(ro2ded::ClassBuilder<DelayedAction>& c)
{
    c.Name("Assembly-CSharp.dll", "", "DelayedAction")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("action", &DelayedAction::action)
        .Field("delay", &DelayedAction::delay)
        .Field("target", &DelayedAction::target)
        .Method("Start", &DelayedAction::Start)
        .Method("Act", &DelayedAction::Act);
}

void ContentEnvelope::DefineClass(ro2ded::ClassBuilder<ContentEnvelope>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ContentEnvelope")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("content", &ContentEnvelope::content)
        .Field("left", &ContentEnvelope::left)
        .Field("right", &ContentEnvelope::right)
        .Field("bottom", &ContentEnvelope::bottom)
        .Field("top", &ContentEnvelope::top)
        .Field("started", &ContentEnvelope::started, ro2ded::kFieldPrivate)
        .Method("Start", &ContentEnvelope::Start)
        .Method("OnEnable", &ContentEnvelope::OnEnable);
}

void CameraFacer::DefineClass(ro2ded::ClassBuilder<CameraFacer>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraFacer")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("camera", &CameraFacer::camera)
        .Field("reverse", &CameraFacer::reverse)
        .Field("ownTransform", &CameraFacer::ownTransform, ro2ded::kFieldPrivate)
        .Field("cameraTransform", &CameraFacer::cameraTransform, ro2ded::kFieldPrivate)
        .Method("Start", &CameraFacer::Start)
        .Method("LateUpdate", &CameraFacer::LateUpdate);
}

void TextOf::DefineClass(ro2ded::ClassBuilder<TextOf>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TextOf")
        .Parent<System::Object>()
        .Method("Of", &TextOf::Of)
        .Method("NumberOf", &TextOf::NumberOf);
}

void IntArrayBody::DefineClass(ro2ded::ClassBuilder<IntArrayBody>& c)
{
    c.Name("Assembly-CSharp.dll", "", "IntArrayBody")
        .Parent<System::Object>()
        .Constructor<>()
        .Field("values", &IntArrayBody::values)
        .Method("GetSize", &IntArrayBody::GetSize);
}

void ConstantSet::DefineClass(ro2ded::ClassBuilder<ConstantSet>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ConstantSet")
        .Parent<System::Object>()
        .Constructor<>()
        .StaticField("MinusOne", &ConstantSet::MinusOne)
        .StaticField("Zero", &ConstantSet::Zero)
        .StaticField("One", &ConstantSet::One)
        .StaticField("Two", &ConstantSet::Two);
}

// The value is stored in both cases, so after a null typeName still names the previous object's
// type. The name is the short one, without namespace. Writing the value field directly leaves
// typeName as it was.
void ObjectHolder::SetValue(System::Object* object)
{
    if (object != nullptr)
        typeName = object->GetType()->get_Name();
    value = object;
}

void ObjectHolder::DefineClass(ro2ded::ClassBuilder<ObjectHolder>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ObjectHolder")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("typeName", &ObjectHolder::typeName, ro2ded::kFieldPrivate)
        .Field("value", &ObjectHolder::value)
        .Method("get_typeName", &ObjectHolder::get_typeName)
        .Method("SetValue", &ObjectHolder::SetValue);
}

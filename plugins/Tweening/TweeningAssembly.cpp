/*
 * Describes the Tweening library to the ro2ded runtime and resets its static state when that
 * runtime shuts down. A static registration object at the end supplies both entry points:
 * RegisterTweeningClasses hands DefineTweeningClasses to the class registry under kAssembly, and
 * ForgetRuntimeState does the clean-up. DefineTweeningClasses lists the classes, whose DefineClass
 * functions fill a ClassBuilder with names, values, fields or methods, and the typed tweens follow
 * from a macro list. The clean-up drops scheduler, registry and cache state and puts
 * TweenFactory's settings back to fixed values. A new type therefore needs an entry in the lists,
 * and one that keeps static managed references needs a line in the clean-up too.
 */
#include "plugins/Tweening/TweeningAssembly.h"

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "managed/engine/Application.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/Tweening/ColorPair.h"
#include "plugins/Tweening/ColorPlugins.h"
#include "plugins/Tweening/CurveEase.h"
#include "plugins/Tweening/EaseEvaluator.h"
#include "plugins/Tweening/NumericPlugins.h"
#include "plugins/Tweening/PathTweenPlugin.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/PluginRegistry.h"
#include "plugins/Tweening/PointListTweenPlugin.h"
#include "plugins/Tweening/QuaternionComponentPlugin.h"
#include "plugins/Tweening/RectPlugins.h"
#include "plugins/Tweening/RotationTweenPlugin.h"
#include "plugins/Tweening/StartupPreparations.h"
#include "plugins/Tweening/TextTweenPlugin.h"
#include "plugins/Tweening/TweenBase.h"
#include "plugins/Tweening/TweenDebug.h"
#include "plugins/Tweening/TweenDriver.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenMath.h"
#include "plugins/Tweening/TweenPath.h"
#include "plugins/Tweening/TweenPreset.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "plugins/Tweening/TweenSettingsAsset.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/TweenShortcuts.h"
#include "plugins/Tweening/TweenValueHelpers.h"
#include "plugins/Tweening/TweeningGenericInstances.h"
#include "plugins/Tweening/VectorPlugins.h"

namespace Tweening
{
// The string is the name the runtime gets and the enumerator supplies the number, so renaming the
// C++ side alone leaves the runtime name as it was. The other chained enum definitions work the
// same way.
void DefineClass(ro2ded::ClassBuilder<TweenKind>& c)
{
    c.Name(kAssembly, kNamespace, "TweenKind")
        .Value("Value", TweenKind::Value)
        .Value("Sequence", TweenKind::Sequence)
        .Value("Callback", TweenKind::Callback);
}

void DefineClass(ro2ded::ClassBuilder<UpdateChannel>& c)
{
    c.Name(kAssembly, kNamespace, "UpdateChannel")
        .Value("Frame", UpdateChannel::Frame)
        .Value("Late", UpdateChannel::Late)
        .Value("Fixed", UpdateChannel::Fixed);
}

void DefineClass(ro2ded::ClassBuilder<LoopMode>& c)
{
    c.Name(kAssembly, kNamespace, "LoopMode")
        .Value("FromStart", LoopMode::FromStart)
        .Value("PingPong", LoopMode::PingPong)
        .Value("Cumulative", LoopMode::Cumulative);
}

void DefineClass(ro2ded::ClassBuilder<EaseKind>& c)
{
    // Position is the only link between a name and its number. Entry 0 is Unspecified, entry 6 is
    // OutQuad and entry 37 is Custom, matching EaseKind; inserting a name in the middle shifts all
    // those after it.
    static const char* const kNames[] = {
        "Unspecified", "Linear",       "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",
        "InOutQuad",   "InCubic",      "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart",
        "InQuint",     "OutQuint",     "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",
        "OutCirc",     "InOutCirc",    "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",
        "InOutBack",   "InBounce",     "OutBounce",  "InOutBounce", "Blink",        "InBlink",   "OutBlink",
        "InOutBlink",  "ZeroDuration", "Custom"};
    c.Name(kAssembly, kNamespace, "EaseKind");
    // The count is taken from the array's own size, here 38, so the loop follows the table when it
    // grows. This works only while kNames is an array and not a pointer.
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0])); ++i)
        c.Value(kNames[i], static_cast<EaseKind>(i));
}

// All gets a name of its own although its number equals Sequences and ValueTweens combined.
void DefineClass(ro2ded::ClassBuilder<AutoPlayMode>& c)
{
    c.Name(kAssembly, kNamespace, "AutoPlayMode")
        .Value("None", AutoPlayMode::None)
        .Value("Sequences", AutoPlayMode::Sequences)
        .Value("ValueTweens", AutoPlayMode::ValueTweens)
        .Value("All", AutoPlayMode::All);
}

void DefineClass(ro2ded::ClassBuilder<GotoMode>& c)
{
    c.Name(kAssembly, kNamespace, "GotoMode")
        .Value("Tick", GotoMode::Tick)
        .Value("Jump", GotoMode::Jump)
        .Value("Silent", GotoMode::Silent);
}

void DefineClass(ro2ded::ClassBuilder<StepNotice>& c)
{
    c.Name(kAssembly, kNamespace, "StepNotice")
        .Value("None", StepNotice::None)
        .Value("LoopRestart", StepNotice::LoopRestart);
}

void DefineClass(ro2ded::ClassBuilder<StartupSpecial>& c)
{
    c.Name(kAssembly, kNamespace, "StartupSpecial")
        .Value("None", StartupSpecial::None)
        .Value("LookAt", StartupSpecial::LookAt)
        .Value("Shake", StartupSpecial::Shake)
        .Value("Punch", StartupSpecial::Punch)
        .Value("CameraShake", StartupSpecial::CameraShake);
}

// Standard is the zero value, but OnlyErrors is the mode that RestoreStaticState selects.
void DefineClass(ro2ded::ClassBuilder<LogMode>& c)
{
    c.Name(kAssembly, kNamespace, "LogMode")
        .Value("Standard", LogMode::Standard)
        .Value("Detailed", LogMode::Detailed)
        .Value("OnlyErrors", LogMode::OnlyErrors);
}

void DefineClass(ro2ded::ClassBuilder<GrowthMode>& c)
{
    c.Name(kAssembly, kNamespace, "GrowthMode")
        .Value("Both", GrowthMode::Both)
        .Value("ValueTweensOnly", GrowthMode::ValueTweensOnly)
        .Value("SequencesOnly", GrowthMode::SequencesOnly);
}

void DefineClass(ro2ded::ClassBuilder<TweenFilter>& c)
{
    c.Name(kAssembly, kNamespace, "TweenFilter")
        .Value("All", TweenFilter::All)
        .Value("TagOrTarget", TweenFilter::TagOrTarget)
        .Value("TagAndTarget", TweenFilter::TagAndTarget)
        .Value("AllExceptTagsOrTargets", TweenFilter::AllExceptTagsOrTargets);
}

void DefineClass(ro2ded::ClassBuilder<TweenOperation>& c)
{
    // Thirteen names in the order of TweenOperation, linked by index as in the EaseKind table:
    // entry 3, Seek, becomes operation 3, and entry 12 is CountRunning.
    static const char* const kNames[] = {"Finish", "Kill",          "Reverse",     "Seek",      "Pause",
                                         "Play",   "RunForward",    "RunBackward", "GoToStart", "ReturnToStart",
                                         "Replay", "PauseOrResume", "CountRunning"};
    c.Name(kAssembly, kNamespace, "TweenOperation");
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0])); ++i)
        c.Value(kNames[i], static_cast<TweenOperation>(i));
}

// This delegate is not a template, so DefineDelegate is found in its base without qualification
// and the name carries no arity suffix.
void TweenHandler::DefineClass(ro2ded::ClassBuilder<TweenHandler>& c)
{
    DefineDelegate(c, kAssembly, kNamespace, "TweenHandler");
}

void CustomEaseFunction::DefineClass(ro2ded::ClassBuilder<CustomEaseFunction>& c)
{
    DefineDelegate(c, kAssembly, kNamespace, "CustomEaseFunction");
}

// Creates the list on first use, so callers never receive a null from the cached field.
// RestoreStaticState clears that field, so call this again after a runtime restart instead of
// keeping the pointer.
System::Collections::Generic::List<TweenHandler*>* TweenFactory::GizmoHandlers()
{
    if (s_GizmoHandlers == nullptr)
        s_GizmoHandlers = ro2ded::New<System::Collections::Generic::List<TweenHandler*>>();
    return s_GizmoHandlers;
}

// Called from ForgetRuntimeState to give a later runtime the same starting settings, whatever the
// previous one changed. A static added to TweenFactory needs a line here, or its last value
// carries over.
void TweenFactory::RestoreStaticState()
{
    safeMode = true;
    peakReportEnabled = false;
    timeScale = 1.0f;
    smoothedDelta = false;
    logMode = LogMode::OnlyErrors;
    gizmosEnabled = true;
    defaultUpdateChannel = UpdateChannel::Frame;
    // DelayedCall does not follow this setting; it passes its own flag, which is true unless the
    // caller says otherwise.
    defaultIgnoresTimeScale = false;
    defaultAutoPlay = AutoPlayMode::All;
    defaultKillOnComplete = true;
    defaultLoopMode = LoopMode::FromStart;
    defaultPoolable = false;
    // SteppedEaseFactory uses this ease when the caller names none, reading it at the moment the
    // function is built.
    defaultEase = EaseKind::OutQuad;
    // Together with the wave period below, this is what the shorter EasedValue overloads pass on
    // to the evaluator.
    defaultEaseStrength = 1.70158f;
    defaultEaseWavePeriod = 0.0f;
    // The peaks are measurements and not settings; they restart from zero so that one run's
    // figures do not count towards the next.
    peakValueTweens = 0;
    peakSequences = 0;
    // Only the reference is dropped; nothing is destroyed here. The initialized flag is cleared
    // along with it, so the two cannot disagree after a restart.
    driver = nullptr;
    initialized = false;
    quitting = false;
    // The old list belongs to the runtime that is ending. With null here, the next GizmoHandlers
    // call builds a new one.
    s_GizmoHandlers = nullptr;
}

// The fields are given by address, so the runtime description refers to the very variables that
// native code reads, and no copy has to be kept in step. Only these four statics get a field
// entry; the remaining settings have none.
void TweenFactory::DefineClass(ro2ded::ClassBuilder<TweenFactory>& c)
{
    c.Name(kAssembly, kNamespace, "TweenFactory")
        .StaticField("safeMode", &safeMode)
        .StaticField("timeScale", &timeScale)
        .StaticField("defaultAutoPlay", &defaultAutoPlay)
        .StaticField("defaultEase", &defaultEase);
    // Passes the same builder on, so whatever this call adds belongs to the TweenFactory class
    // named above.
    Instances::AddCreateSteps(c);
}

// The setters are templates on the tween type, and a runtime method needs one concrete function,
// so each is listed in its TweenBase form. DisallowFrom is the one entry given without a type
// argument.
void TweenSetup::DefineClass(ro2ded::ClassBuilder<TweenSetup>& c)
{
    // SetEase and SetLoops appear several times under one name, told apart by their parameter
    // lists. The casts choose an overload, because the bare address of an overloaded function has
    // no single type. A new overload becomes visible under its name only when it gets its own line
    // here.
    c.Name(kAssembly, kNamespace, "TweenSetup")
        .Method("DisallowFrom", &TweenSetup::DisallowFrom)
        .Method("SetEase", static_cast<TweenBase* (*)(TweenBase*, EaseKind)>(&TweenSetup::SetEase<TweenBase>))
        .Method("SetEase", static_cast<TweenBase* (*)(TweenBase*, EaseKind, float)>(&TweenSetup::SetEase<TweenBase>))
        .Method("SetEase",
                static_cast<TweenBase* (*)(TweenBase*, EaseKind, float, float)>(&TweenSetup::SetEase<TweenBase>))
        .Method("SetEase",
                static_cast<TweenBase* (*)(TweenBase*, CustomEaseFunction*)>(&TweenSetup::SetEase<TweenBase>))
        .Method("SetLoops",
                static_cast<TweenBase* (*)(TweenBase*, int32_t, LoopMode)>(&TweenSetup::SetLoops<TweenBase>))
        .Method("SetLoops", static_cast<TweenBase* (*)(TweenBase*, int32_t)>(&TweenSetup::SetLoops<TweenBase>))
        .Method("SetDelay", &TweenSetup::SetDelay<TweenBase>)
        .Method("SetTag", &TweenSetup::SetTag<TweenBase>)
        .Method("SetTarget", &TweenSetup::SetTarget<TweenBase>)
        .Method("SetKillOnComplete",
                static_cast<TweenBase* (*)(TweenBase*, bool)>(&TweenSetup::SetKillOnComplete<TweenBase>))
        .Method("SetPoolable", static_cast<TweenBase* (*)(TweenBase*, bool)>(&TweenSetup::SetPoolable<TweenBase>))
        .Method("SetSpeedBased", static_cast<TweenBase* (*)(TweenBase*, bool)>(&TweenSetup::SetSpeedBased<TweenBase>))
        .Method("SetRelative", static_cast<TweenBase* (*)(TweenBase*, bool)>(&TweenSetup::SetRelative<TweenBase>))
        .Method("SetStartHandler", &TweenSetup::SetStartHandler<TweenBase>)
        .Method("SetPlayHandler", &TweenSetup::SetPlayHandler<TweenBase>)
        .Method("SetPauseHandler", &TweenSetup::SetPauseHandler<TweenBase>)
        .Method("SetRewindHandler", &TweenSetup::SetRewindHandler<TweenBase>)
        .Method("SetUpdateHandler", &TweenSetup::SetUpdateHandler<TweenBase>)
        .Method("SetLoopCompleteHandler", &TweenSetup::SetLoopCompleteHandler<TweenBase>)
        .Method("SetCompleteHandler", &TweenSetup::SetCompleteHandler<TweenBase>)
        .Method("SetKillHandler", &TweenSetup::SetKillHandler<TweenBase>)
        .Method("SetWaypointHandler", &TweenSetup::SetWaypointHandler<TweenBase>);
}

// Pause and Play are templates and are listed for TweenBase; the other entries are plain functions
// whose address is unambiguous. Adding a C++ overload to one of those means its line needs a
// static_cast, as in TweenSetup.
void TweenControl::DefineClass(ro2ded::ClassBuilder<TweenControl>& c)
{
    c.Name(kAssembly, kNamespace, "TweenControl")
        .Method("Pause", &TweenControl::Pause<TweenBase>)
        .Method("Play", &TweenControl::Play<TweenBase>)
        .Method("Finish", &TweenControl::Finish)
        .Method("Kill", &TweenControl::Kill)
        .Method("Seek", &TweenControl::Seek)
        .Method("SeekWaypoint", &TweenControl::SeekWaypoint)
        .Method("Reverse", &TweenControl::Reverse)
        .Method("RunBackward", &TweenControl::RunBackward)
        .Method("RunForward", &TweenControl::RunForward)
        .Method("Replay", &TweenControl::Replay)
        .Method("GoToStart", &TweenControl::GoToStart)
        .Method("ReturnToStart", &TweenControl::ReturnToStart)
        .Method("PauseOrResume", &TweenControl::PauseOrResume)
        .Method("InitializeNow", &TweenControl::InitializeNow)
        .Method("GetLoopsDone", &TweenControl::GetLoopsDone)
        .Method("GetStartDelay", &TweenControl::GetStartDelay)
        .Method("GetDuration", &TweenControl::GetDuration)
        .Method("GetElapsed", &TweenControl::GetElapsed)
        .Method("GetElapsedFraction", &TweenControl::GetElapsedFraction)
        .Method("GetDirectionalFraction", &TweenControl::GetDirectionalFraction)
        .Method("IsAlive", &TweenControl::IsAlive)
        .Method("IsBackward", &TweenControl::IsBackward)
        .Method("IsCompleted", &TweenControl::IsCompleted)
        .Method("IsInitialized", &TweenControl::IsInitialized)
        .Method("IsPlaying", &TweenControl::IsPlaying)
        .Method("GetLoopCount", &TweenControl::GetLoopCount)
        .Method("GetPathPoint", &TweenControl::GetPathPoint)
        .Method("GetPathDrawPoints", &TweenControl::GetPathDrawPoints)
        .Method("GetPathLength", &TweenControl::GetPathLength)
        .Method("AwaitCompletion", &TweenControl::AwaitCompletion)
        .Method("AwaitRewind", &TweenControl::AwaitRewind)
        .Method("AwaitKill", &TweenControl::AwaitKill)
        .Method("AwaitLoops", &TweenControl::AwaitLoops)
        .Method("AwaitPosition", &TweenControl::AwaitPosition)
        .Method("AwaitStart", &TweenControl::AwaitStart);
}

namespace Instances
{
// Defines every typed tween in the shared instance list together with the reader and writer
// delegates for its value type. Adding an instance to that list is enough to have it defined here.
void DefineTypedTweens()
{
// The list calls this macro once per entry. S and O go unused because the alias already names the
// complete tween type, while V is needed to form the two delegates. Entries with the same V name
// the same delegate pair again.
#define DAZAZ_DEFINE_TYPED_TWEEN(Alias, V, S, O) ro2ded::DefineClasses<Alias, ValueReader<V>, ValueWriter<V>>();
    DAZAZ_TWEENING_GENERIC_INSTANCES(DAZAZ_DEFINE_TYPED_TWEEN)
#undef DAZAZ_DEFINE_TYPED_TWEEN
    // The value callbacks close by type names like the tweens that hold them;
    // other references share the object one.
    ro2ded::DefineClasses<ValueReader<System::Object*>, ValueWriter<System::Object*>>();
}
} // namespace Instances

namespace tweening_assembly
{
// Makes three batches of definitions and then the typed tweens. Enums reach their free DefineClass
// overloads and structs their static member, so a type listed here must provide one of the two.
void DefineTweeningClasses()
{
    // TweenIndexHandler stands for TweenValueHandler<int32_t>, so the int, float and object forms
    // of the value callback are all present here. A handler for another value type needs its own
    // entry.
    ro2ded::DefineClasses<TweenKind, UpdateChannel, LoopMode, EaseKind, AutoPlayMode, GotoMode, StepNotice,
                          StartupSpecial, LogMode, GrowthMode, TweenFilter, TweenOperation, TweenHandler,
                          TweenIndexHandler, TweenValueHandler<float>, TweenValueHandler<System::Object*>,
                          CustomEaseFunction, SequenceItem, TweenBase, ValueTween, TweenSequence, SequenceCallbackItem,
                          TweenFactory, TweenDebug, TweenSettingsAsset, ColorPair, TweenMath, EaseEvaluator, BounceEase,
                          BlinkEase, CurveEase, TweenScheduler, TweenSetup, TweenControl, TweenDriver, TweenWait>();
    // The option types, the plugins that animate each kind of value, and the path classes.
    // PluginRegistry is defined here as a class; its contents are run-time state that
    // ForgetRuntimeState clears.
    ro2ded::DefineClasses<AxisMask, RotationMode, ScrambleSet, EmptyOptions, FloatOptions, UnsignedOptions,
                          VectorOptions, ColorOptions, RotationOptions, RectOptions, PointListOptions, TextOptions,
                          PluginRegistry, FloatTweenPlugin, DoubleTweenPlugin, IntTweenPlugin, LongTweenPlugin,
                          UInt32TweenPlugin, UInt64TweenPlugin, Vector2TweenPlugin, Vector3TweenPlugin,
                          Vector4TweenPlugin, ColorTweenPlugin, ColorPairTweenPlugin, RotationTweenPlugin,
                          RectTweenPlugin, RectOffsetTweenPlugin, PointListTweenPlugin, TextTweenPlugin, TextScrambler,
                          StartupSpecials, PathKind, PathControlPoint, PathDecoder, LinearPathDecoder,
                          CatmullRomPathDecoder, TweenPath, TweenPreset, TweenValueHelpers, SteppedEaseFactory>();
    // The path plugin's own options are listed here, apart from the other option types, along with
    // the capture objects and the shortcuts.
    ro2ded::DefineClasses<PathPlaneMode, PathFacing, PathOptions, PathTweenPlugin, QuaternionComponentPlugin,
                          ShortcutCapture, JumpCapture, BlendCapture, TweenShortcuts>();
    // Kept as a separate call because its classes come from the macro list and not from names
    // written out here.
    Instances::DefineTypedTweens();
}

// The unused void* is there to fit the callback signature that the registration object expects;
// ForgetRuntimeState has it for the same reason.
void RegisterTweeningClasses(void*)
{
    // Passes the function's address instead of calling it, which leaves the moment of definition
    // to the registry. The name is the same kAssembly that the DefineClass functions in this file
    // use.
    ro2ded::RegisterAssembly(kAssembly, &DefineTweeningClasses);
}

// Clears state that lives in C++ statics and so would survive the runtime's end. Anything left
// behind could point to managed objects of a runtime that is gone. Each owner clears its own
// state, so a new cache should get a similar function and be called from here.
void ForgetRuntimeState(void*)
{
    TweenScheduler::ForgetAll();
    PluginRegistry::ForgetAll();
    QuaternionComponentPlugin::Forget();
    // Ease functions are delegates, which are managed objects, so cached ones must not be handed
    // out in a later runtime.
    EaseEvaluator::ForgetCachedFunctions();
    TweenPath::ForgetSharedDecoders();
    TweenPreset::ForgetShared();
    // Also drops the driver reference and the gizmo handler list, besides resetting the settings.
    TweenFactory::RestoreStaticState();
    // Set directly here because RestoreStaticState covers only TweenFactory's own statics, logMode
    // among them.
    TweenDebug::verbosity = 0;
}

// Runtime shut-down lets go of every tween, pool, cached ease and the driver,
// so that a runtime started afterwards begins with none of them.
const InitCleanupRegistration kTweeningRegistration(&RegisterTweeningClasses, &ForgetRuntimeState, 0);
} // namespace tweening_assembly
} // namespace Tweening

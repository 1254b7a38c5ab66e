/*
 * Gives the tweening library its shared vocabulary: enums with fixed numbers for modes and
 * operations, and delegate types through which tweens call back, ease, and read and write values.
 * Each enum and delegate has a DefineClass that describes it to the ro2ded runtime under kAssembly
 * and kNamespace. Those of the enums and the plain delegates are defined in TweeningAssembly.cpp,
 * while the generic delegates define theirs inline because they are templates. TypeIdentityOf
 * turns a C++ type argument into a class pointer that can be compared.
 */
#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"

// Enumerations and callback types shared by every part of the library.
namespace Tweening
{
inline constexpr const char* kAssembly = "Tweening.dll";
inline constexpr const char* kNamespace = "Tweening";

enum class TweenKind : int32_t
{
    Value = 0,
    Sequence = 1,
    Callback = 2,
};

enum class UpdateChannel : int32_t
{
    Frame = 0,
    Late = 1,
    Fixed = 2,
};

enum class LoopMode : int32_t
{
    FromStart = 0,
    PingPong = 1,
    Cumulative = 2,
};

// The numbers must run without a gap from Unspecified at 0 to Custom at 37, because the definition
// in TweeningAssembly.cpp casts the index in a name table to this type. A kind added or moved here
// needs the same change in that table, or later names attach to the wrong kinds.
enum class EaseKind : int32_t
{
    Unspecified = 0,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Blink,
    InBlink,
    OutBlink,
    InOutBlink,
    ZeroDuration,
    Custom,
};

// The values combine as bits: Sequences (1) | ValueTweens (2) gives All (3).
enum class AutoPlayMode : int32_t
{
    None = 0,
    Sequences = 1,
    ValueTweens = 2,
    All = 3,
};

enum class GotoMode : int32_t
{
    Tick = 0,
    Jump = 1,
    Silent = 2,
};

enum class StepNotice : int32_t
{
    None = 0,
    LoopRestart = 1,
};

enum class StartupSpecial : int32_t
{
    None = 0,
    LookAt = 1,
    Shake = 2,
    Punch = 3,
    CameraShake = 4,
};

enum class LogMode : int32_t
{
    Standard = 0,
    Detailed = 1,
    OnlyErrors = 2,
};

enum class GrowthMode : int32_t
{
    Both = 0,
    ValueTweensOnly = 1,
    SequencesOnly = 2,
};

enum class TweenFilter : int32_t
{
    All = 0,
    TagOrTarget = 1,
    TagAndTarget = 2,
    AllExceptTagsOrTargets = 3,
};

// Also defined from a name table by index, so the values must stay contiguous from Finish at 0 to
// CountRunning at 12.
enum class TweenOperation : int32_t
{
    Finish = 0,
    Kill = 1,
    Reverse = 2,
    Seek = 3,
    Pause = 4,
    Play = 5,
    RunForward = 6,
    RunBackward = 7,
    GoToStart = 8,
    ReturnToStart = 9,
    Replay = 10,
    PauseOrResume = 11,
    CountRunning = 12,
};

// These are free overloads because an enum cannot hold a static member; the type of the
// ClassBuilder argument picks the right one.
void DefineClass(ro2ded::ClassBuilder<TweenKind>& c);
void DefineClass(ro2ded::ClassBuilder<UpdateChannel>& c);
void DefineClass(ro2ded::ClassBuilder<LoopMode>& c);
void DefineClass(ro2ded::ClassBuilder<EaseKind>& c);
void DefineClass(ro2ded::ClassBuilder<AutoPlayMode>& c);
void DefineClass(ro2ded::ClassBuilder<GotoMode>& c);
void DefineClass(ro2ded::ClassBuilder<StepNotice>& c);
void DefineClass(ro2ded::ClassBuilder<StartupSpecial>& c);
void DefineClass(ro2ded::ClassBuilder<LogMode>& c);
void DefineClass(ro2ded::ClassBuilder<GrowthMode>& c);
void DefineClass(ro2ded::ClassBuilder<TweenFilter>& c);
void DefineClass(ro2ded::ClassBuilder<TweenOperation>& c);

// A callback with no argument; combined handlers run oldest first.
struct TweenHandler : ro2ded::DelegateType<TweenHandler, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<TweenHandler>& c);
};

// A callback taking one value (a waypoint index, a free float, an object).
template <typename T> struct TweenValueHandler : ro2ded::DelegateType<TweenValueHandler<T>, void(T)>
{
    static void DefineClass(ro2ded::ClassBuilder<TweenValueHandler>& c)
    {
        // The backtick and 1 are the .NET spelling for a generic type with one parameter. The base
        // depends on T, so an unqualified DefineDelegate would not be found in it.
        TweenValueHandler::DefineDelegate(c, kAssembly, kNamespace, "TweenValueHandler`1");
        c.template GenericArguments<T>();
    }
};
// An alias and not a new type, so it is registered as TweenValueHandler`1 with int32_t as its
// argument.
typedef TweenValueHandler<int32_t> TweenIndexHandler;

// (time, duration, strength, wave period) -> eased fraction.
struct CustomEaseFunction : ro2ded::DelegateType<CustomEaseFunction, float(float, float, float, float)>
{
    static void DefineClass(ro2ded::ClassBuilder<CustomEaseFunction>& c);
};

// How a typed tween reads and writes its target.
template <typename T> struct ValueReader : ro2ded::DelegateType<ValueReader<T>, T()>
{
    static void DefineClass(ro2ded::ClassBuilder<ValueReader>& c)
    {
        ValueReader::DefineDelegate(c, kAssembly, kNamespace, "ValueReader`1");
        c.template GenericArguments<T>();
    }
};
// Has the same signature as TweenValueHandler but is a distinct delegate class, so one cannot
// stand in for the other.
template <typename T> struct ValueWriter : ro2ded::DelegateType<ValueWriter<T>, void(T)>
{
    static void DefineClass(ro2ded::ClassBuilder<ValueWriter>& c)
    {
        ValueWriter::DefineDelegate(c, kAssembly, kNamespace, "ValueWriter`1");
        c.template GenericArguments<T>();
    }
};

// Identity of a type argument: its managed class (references name the class
// they point to), so pooled tweens match by triple and boxed replacement
// values compare exactly.
typedef ::RuntimeClass* TypeIdentity;
template <typename T> TypeIdentity TypeIdentityOf()
{
    return ro2ded::ClassOf<typename ro2ded::TypeOf<T>::Class>();
}
} // namespace Tweening

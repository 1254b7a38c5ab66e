/*
 * Keeps the tween library's global settings and state in static fields and declares the static
 * calls that create tweens and then control them. The To overloads differ in the value type their
 * getter and setter exchange, and that type fixes the value, store and options triple by which
 * CreateTyped finds a default plug-in. EnsureInitialized starts the library with the first tween
 * made during play, while the Initialize forms let a caller start it with chosen settings. Because
 * the fields outlive a runtime, RestoreStaticState has to put them back before the next one
 * begins.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/TweenTypes.h"

namespace DazazEngine
{
// Used only through pointers in this header, so the incomplete type is enough. Rect, by contrast,
// is passed by value and comes complete from ValueTypes.h.
struct RectOffset;
}
namespace System
{
struct String;
}

namespace Tweening
{
struct TweenDriver;
struct TweenBase;
struct TweenSequence;
// To takes and returns this by value in its signature. A declaration may do that with an
// incomplete type, but code that calls or defines that overload needs the full ColorPair
// definition.
struct ColorPair;
struct TweenSettingsAsset;
struct TweenPath;
// TValue is what the getter and setter exchange, TStore the form in which begin, end and delta
// values are kept, and TOptions the plug-in's settings. The first two often match, but a rotation
// pairs Quaternion with a Vector3 of Euler angles, and a path pairs Vector3 with TweenPath*.
template <typename TValue, typename TStore, typename TOptions> struct TypedTween;
template <typename TValue, typename TStore, typename TOptions> struct TweenPlugin;
template <typename T> struct ValueReader;
template <typename T> struct ValueWriter;

// The library's global settings, the defaults new tweens receive and its
// own global state. The operations over them come with the static tween API.
struct TweenFactory : System::Object
{
    static constexpr const char* version = "1.0.0";
    // Inline statics give the whole program one copy of each setting, whichever source file
    // includes this header. A field added here also needs a line in RestoreStaticState, or its
    // last value carries over into the next runtime.
    static inline bool safeMode = true;
    static inline bool peakReportEnabled = false;
    static inline float timeScale = 1.0f;
    static inline bool smoothedDelta = false;
    // Stored without touching TweenDebug::verbosity until the first SetLogMode.
    static inline LogMode logMode = LogMode::OnlyErrors;
    static inline bool gizmosEnabled = true;
    static inline UpdateChannel defaultUpdateChannel = UpdateChannel::Frame;
    static inline bool defaultIgnoresTimeScale = false;
    static inline AutoPlayMode defaultAutoPlay = AutoPlayMode::All;
    // A default only: the tick reads the tween's own killOnComplete. With true, TickFloatMove
    // returns 1 once the tween has completed and its caller must kill it, so code that wants to
    // replay a finished tween has to turn this off first.
    static inline bool defaultKillOnComplete = true;
    // With FromStart, a change of loop makes NoticeOf report LoopRestart to the plug-in. PingPong
    // instead flips direction on odd loops: part way through loop 1 BeginMove sets inverse, and
    // part way through loop 2 it does not.
    static inline LoopMode defaultLoopMode = LoopMode::FromStart;
    static inline bool defaultPoolable = false;
    static inline EaseKind defaultEase = EaseKind::OutQuad;
    static inline float defaultEaseStrength = 1.70158f;
    static inline float defaultEaseWavePeriod = 0.0f;
    // The player never runs inside the editor.
    static inline bool isEditor = false;
    static inline int32_t peakValueTweens = 0;
    static inline int32_t peakSequences = 0;
    // A raw pointer that starts out null, so code that may run before initialisation must check
    // it. It has to be cleared between runtimes, or it would still point at an object of the
    // previous one.
    static inline TweenDriver* driver = nullptr;
    static inline bool initialized = false;
    static inline bool quitting = false;

    // Gizmo drawing handlers of path tweens; made on first use.
    static System::Collections::Generic::List<TweenHandler*>* GizmoHandlers();
    // The first tween made while the application plays starts the library.
    static void EnsureInitialized();
    // A new typed tween set up with the plug-in given or the default one of
    // its triple; null (and the tween released) when none fits.
    template <typename V, typename S, typename O>
    static TypedTween<V, S, O>* CreateTyped(ValueReader<V>* reader, ValueWriter<V>* writer, S finalValue,
                                            float duration, TweenPlugin<V, S, O>* plugin = nullptr);
    // Every field as static initialisation leaves it, for the next runtime.
    static void RestoreStaticState();

    static TweenDriver* Initialize();
    static TweenDriver* Initialize(bool poolable, bool useSafeMode, LogMode mode);
    // Pointers can express a setting that was not given, a third state that the plain bool and
    // LogMode parameters of the overload above have no room for.
    static TweenDriver* InitializeWith(const bool* poolable, const bool* useSafeMode, const LogMode* mode);
    static TweenDriver* AutoInitialize();
    static TweenDriver* InitializeFrom(TweenSettingsAsset* asset, const bool* poolable, const bool* useSafeMode,
                                       const LogMode* mode);
    static LogMode GetLogMode() { return logMode; }
    // Change the mode through this call and not by assigning logMode, because writing the field
    // alone leaves TweenDebug::verbosity as it was.
    static void SetLogMode(LogMode mode);
    static void ConfigureCapacity(int32_t valueTweens, int32_t sequences);
    static void ClearEverything(bool resetSettings);
    static void ClearPools();
    static int32_t ValidateAll();

    // Short names for the signatures below. They are aliases and not new types, so a
    // DazazEngine::Vector3 getter matches the Vector3 overload without any conversion.
    typedef DazazEngine::Vector2 Vector2;
    typedef DazazEngine::Vector3 Vector3;
    typedef DazazEngine::Vector4 Vector4;
    typedef DazazEngine::Quaternion Quaternion;
    typedef DazazEngine::Color Color;
    typedef DazazEngine::Rect Rect;
    typedef DazazEngine::RectOffset RectOffset;
    typedef System::ArrayOf<Vector3> PointArray;

    // The getter and setter types select the overload, not the end value: with float accessors, an
    // end of 5 is simply converted to 5.0f.
    static TypedTween<float, float, FloatOptions>* To(ValueReader<float>* getter, ValueWriter<float>* setter, float end,
                                                      float duration);
    static TypedTween<double, double, EmptyOptions>* To(ValueReader<double>* getter, ValueWriter<double>* setter,
                                                        double end, float duration);
    // The end value is converted to an integer before the tween sees it, so passing 2.7f gives an
    // end of 2.
    static TypedTween<int32_t, int32_t, EmptyOptions>* To(ValueReader<int32_t>* getter, ValueWriter<int32_t>* setter,
                                                          int32_t end, float duration);
    // An end of -1 would arrive as 4294967295, since the conversion to unsigned wraps. This triple
    // has options of its own, unlike the 64-bit unsigned one, which uses EmptyOptions.
    static TypedTween<uint32_t, uint32_t, UnsignedOptions>*
    To(ValueReader<uint32_t>* getter, ValueWriter<uint32_t>* setter, uint32_t end, float duration);
    static TypedTween<int64_t, int64_t, EmptyOptions>* To(ValueReader<int64_t>* getter, ValueWriter<int64_t>* setter,
                                                          int64_t end, float duration);
    static TypedTween<uint64_t, uint64_t, EmptyOptions>*
    To(ValueReader<uint64_t>* getter, ValueWriter<uint64_t>* setter, uint64_t end, float duration);
    static TypedTween<System::String*, System::String*, TextOptions>*
    To(ValueReader<System::String*>* getter, ValueWriter<System::String*>* setter, System::String* end, float duration);
    static TypedTween<Vector2, Vector2, VectorOptions>* To(ValueReader<Vector2>* getter, ValueWriter<Vector2>* setter,
                                                           Vector2 end, float duration);
    static TypedTween<Vector3, Vector3, VectorOptions>* To(ValueReader<Vector3>* getter, ValueWriter<Vector3>* setter,
                                                           Vector3 end, float duration);
    static TypedTween<Vector4, Vector4, VectorOptions>* To(ValueReader<Vector4>* getter, ValueWriter<Vector4>* setter,
                                                           Vector4 end, float duration);
    // The end rotation as Euler angles in degrees.
    static TypedTween<Quaternion, Vector3, RotationOptions>*
    To(ValueReader<Quaternion>* getter, ValueWriter<Quaternion>* setter, Vector3 end, float duration);
    static TypedTween<Color, Color, ColorOptions>* To(ValueReader<Color>* getter, ValueWriter<Color>* setter, Color end,
                                                      float duration);
    static TypedTween<Rect, Rect, RectOptions>* To(ValueReader<Rect>* getter, ValueWriter<Rect>* setter, Rect end,
                                                   float duration);
    // The value here is itself a pointer, so the getter, setter and end all deal in RectOffset
    // objects, not in copies of their contents as with Rect.
    static TypedTween<RectOffset*, RectOffset*, EmptyOptions>*
    To(ValueReader<RectOffset*>* getter, ValueWriter<RectOffset*>* setter, RectOffset* end, float duration);
    static TypedTween<ColorPair, ColorPair, ColorOptions>*
    To(ValueReader<ColorPair>* getter, ValueWriter<ColorPair>* setter, ColorPair end, float duration);
    // With a plug-in the registry does not hand out: the component-wise
    // quaternion one and the path one.
    static TypedTween<Quaternion, Quaternion, EmptyOptions>*
    ToWithPlugin(TweenPlugin<Quaternion, Quaternion, EmptyOptions>* plugin, ValueReader<Quaternion>* getter,
                 ValueWriter<Quaternion>* setter, Quaternion end, float duration);
    // The accessors move a Vector3 while the end value is a whole path, so TValue and TStore
    // differ.
    static TypedTween<Vector3, TweenPath*, PathOptions>*
    ToWithPlugin(TweenPlugin<Vector3, TweenPath*, PathOptions>* plugin, ValueReader<Vector3>* getter,
                 ValueWriter<Vector3>* setter, TweenPath* end, float duration);
    // The end is a single number, yet the getter and setter still handle the full vector. The axis
    // falls back to X when it is left out.
    static TypedTween<Vector3, Vector3, VectorOptions>* ToSingleAxis(ValueReader<Vector3>* getter,
                                                                     ValueWriter<Vector3>* setter, float end,
                                                                     float duration, AxisMask axis = AxisMask::X);
    // Only the alpha end is given, but the accessors exchange a complete Color.
    static TypedTween<Color, Color, ColorOptions>* ToColorAlpha(ValueReader<Color>* getter, ValueWriter<Color>* setter,
                                                                float endAlpha, float duration);
    // There is no getter, so the starting value must be passed in, and the progress reaches the
    // caller through the setter.
    static TypedTween<float, float, FloatOptions>* ToFreeFloat(ValueWriter<float>* setter, float start, float end,
                                                               float duration);
    // Takes an array of durations in place of the single duration of the other creators.
    static TypedTween<Vector3, PointArray*, PointListOptions>* ToWaypoints(ValueReader<Vector3>* getter,
                                                                           ValueWriter<Vector3>* setter,
                                                                           PointArray* points,
                                                                           System::ArrayOf<float>* durations);
    static TypedTween<Vector3, PointArray*, PointListOptions>* CreatePunch(ValueReader<Vector3>* getter,
                                                                           ValueWriter<Vector3>* setter,
                                                                           Vector3 direction, float duration,
                                                                           int32_t vibrato, float elasticity);
    static TypedTween<Vector3, PointArray*, PointListOptions>*
    CreateShake(ValueReader<Vector3>* getter, ValueWriter<Vector3>* setter, float duration, float strength,
                int32_t vibrato, float randomness, bool ignoreZ, bool fadeOut);
    // The number of arguments separates the two shakes: eight with a single strength and the
    // ignoreZ flag, seven with a strength per axis, where no such flag exists.
    static TypedTween<Vector3, PointArray*, PointListOptions>* CreateShake(ValueReader<Vector3>* getter,
                                                                           ValueWriter<Vector3>* setter, float duration,
                                                                           Vector3 strength, int32_t vibrato,
                                                                           float randomness, bool fadeOut);
    // Sequences also count the loops crossed by moves other than a tick: in BeginMove, a jump from
    // loop 1 to loop 4 gives 3 completed steps, where another kind of tween gives 0.
    static TweenSequence* CreateSequence();

    static int32_t FinishAll(bool withHandlers);
    static int32_t Finish(System::Object* tagOrTarget, bool withHandlers);
    static int32_t FinishAllCountKilled();
    static int32_t FinishAllExceptCountKilled(System::ArrayOf<System::Object*>* except);
    static int32_t FinishCountKilled(System::Object* tagOrTarget);
    static int32_t KillAll(bool finishFirst);
    static int32_t KillAll(bool finishFirst, System::ArrayOf<System::Object*>* except);
    // There is no target-and-tag form as there is for Play. An object pointer passed second would
    // convert to bool and be read as finishFirst being true.
    static int32_t Kill(System::Object* tagOrTarget, bool finishFirst);
    static int32_t ReverseAll();
    static int32_t Reverse(System::Object* tagOrTarget);
    static int32_t SeekAll(float time, bool andPlay);
    static int32_t Seek(System::Object* tagOrTarget, float time, bool andPlay);
    static int32_t PauseAll();
    static int32_t Pause(System::Object* tagOrTarget);
    static int32_t PlayAll();
    static int32_t Play(System::Object* tagOrTarget);
    static int32_t Play(System::Object* target, System::Object* tag);
    static int32_t RunForwardAll();
    static int32_t RunForward(System::Object* tagOrTarget);
    static int32_t RunForward(System::Object* target, System::Object* tag);
    static int32_t RunBackwardAll();
    static int32_t RunBackward(System::Object* tagOrTarget);
    static int32_t RunBackward(System::Object* target, System::Object* tag);
    static int32_t ReplayAll(bool includeDelay = true);
    static int32_t Replay(System::Object* tagOrTarget, bool includeDelay = true);
    // A second argument that is an object pointer selects this form over the one taking a bool,
    // because overload resolution ranks a pointer conversion above a conversion from pointer to
    // bool.
    static int32_t Replay(System::Object* target, System::Object* tag, bool includeDelay = true);
    static int32_t GoToStartAll(bool includeDelay = true);
    static int32_t GoToStart(System::Object* tagOrTarget, bool includeDelay = true);
    static int32_t ReturnToStartAll();
    static int32_t ReturnToStart(System::Object* tagOrTarget);
    static int32_t PauseOrResumeAll();
    static int32_t PauseOrResume(System::Object* tagOrTarget);
    static bool IsRunning(System::Object* tagOrTarget);
    static int32_t CountPlaying();
    static System::Collections::Generic::List<TweenBase*>* ListPlaying();
    static System::Collections::Generic::List<TweenBase*>* ListPaused();
    static System::Collections::Generic::List<TweenBase*>* ListByTag(System::Object* tag, bool playingOnly);
    static System::Collections::Generic::List<TweenBase*>* ListByTarget(System::Object* target, bool playingOnly);

    static void DefineClass(ro2ded::ClassBuilder<TweenFactory>& c);

private:
    // Stays null until GizmoHandlers makes the list, so go through that call instead of reading
    // the field directly.
    static inline System::Collections::Generic::List<TweenHandler*>* s_GizmoHandlers = nullptr;
};
} // namespace Tweening

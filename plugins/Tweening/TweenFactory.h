#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/Tweening/TweenTypes.h"

namespace Tweening
{
struct TweenDriver;
template <typename TValue, typename TStore, typename TOptions> struct TypedTween;
template <typename TValue, typename TStore, typename TOptions> struct TweenPlugin;
template <typename T> struct ValueReader;
template <typename T> struct ValueWriter;

// The library's global settings, the defaults new tweens receive and its
// own global state. The operations over them come with the static tween API.
struct TweenFactory : System::Object
{
    static constexpr const char* version = "1.0.0";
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
    static inline bool defaultKillOnComplete = true;
    static inline LoopMode defaultLoopMode = LoopMode::FromStart;
    static inline bool defaultPoolable = false;
    static inline EaseKind defaultEase = EaseKind::OutQuad;
    static inline float defaultEaseStrength = 1.70158f;
    static inline float defaultEaseWavePeriod = 0.0f;
    // The player never runs inside the editor.
    static inline bool isEditor = false;
    static inline int32_t peakValueTweens = 0;
    static inline int32_t peakSequences = 0;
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

    static void DefineClass(ro2ded::ClassBuilder<TweenFactory>& c);

private:
    static inline System::Collections::Generic::List<TweenHandler*>* s_GizmoHandlers = nullptr;
};
} // namespace Tweening

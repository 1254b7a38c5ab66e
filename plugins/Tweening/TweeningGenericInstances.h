/*
 * Fixes the closed set of value, store and options triples that the tween library can run, and
 * turns that single list into class definitions. The aliases name the tween classes, and the list
 * macro repeats their triples so that a caller can stamp out one statement for each. The four Add
 * templates do so with a short-lived macro of their own, handing a class builder the generic
 * methods of the scheduler, the factory, the plug-in registry and the value tween. Taking a
 * method's address for a triple also instantiates it, so a new triple needs both an alias and a
 * list line to be complete.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "plugins/Tweening/ColorPair.h"
#include "plugins/Tweening/PathTweenPlugin.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/PointListTweenPlugin.h"
#include "plugins/Tweening/TweenPath.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "plugins/Tweening/TypedTween.h"

// The library's closed typed tweens: one alias and one list line per
// (read/written, stored, options) triple. The list registers each tween
// class and each generic step closed over its triple, so that closing a
// definition by type names finds it; a triple not listed stays unknown.
namespace Tweening::Instances
{
// For these four stores the triple holds the pointer type itself. The begin, final and delta
// values of such a tween are therefore references, which start out null.
typedef System::String* Text;
typedef DazazEngine::RectOffset* RectOffsetRef;
typedef TweenPath* PathRef;
typedef PointArray* PointArrayRef;
typedef TypedTween<ColorPair, ColorPair, ColorOptions> ColorPairTween;
typedef TypedTween<double, double, EmptyOptions> DoubleTween;
typedef TypedTween<int32_t, int32_t, EmptyOptions> IntTween;
typedef TypedTween<int64_t, int64_t, EmptyOptions> LongTween;
typedef TypedTween<RectOffsetRef, RectOffsetRef, EmptyOptions> RectOffsetTween;
typedef TypedTween<Text, Text, TextOptions> TextTween;
// The options type is part of a tween's identity. A float tween with EmptyOptions would be a
// different class from this one, and it is not in the list, although double and the signed
// integers do use EmptyOptions.
typedef TypedTween<float, float, FloatOptions> FloatTween;
typedef TypedTween<uint32_t, uint32_t, UnsignedOptions> UIntTween;
typedef TypedTween<uint64_t, uint64_t, EmptyOptions> ULongTween;
typedef TypedTween<DazazEngine::Color, DazazEngine::Color, ColorOptions> ColorTween;
typedef TypedTween<DazazEngine::Quaternion, DazazEngine::Quaternion, EmptyOptions> QuaternionTween;
// Value and store differ here: the target is read and written as a Quaternion, while begin, final
// and delta are kept as Vector3. QuaternionTween reads the same type but stores Quaternions, so
// the value type alone does not identify a tween class.
typedef TypedTween<DazazEngine::Quaternion, DazazEngine::Vector3, RotationOptions> EulerRotationTween;
typedef TypedTween<DazazEngine::Rect, DazazEngine::Rect, RectOptions> RectTween;
typedef TypedTween<DazazEngine::Vector2, DazazEngine::Vector2, VectorOptions> Vector2Tween;
// This tween, Vector3ArrayTween and Vector3Tween all read and write a Vector3 and differ in store
// and options. A boxed replacement value must match the store, so here it is a path and not a
// Vector3.
typedef TypedTween<DazazEngine::Vector3, PathRef, PathOptions> Vector3PathTween;
typedef TypedTween<DazazEngine::Vector3, PointArrayRef, PointListOptions> Vector3ArrayTween;
typedef TypedTween<DazazEngine::Vector3, DazazEngine::Vector3, VectorOptions> Vector3Tween;
typedef TypedTween<DazazEngine::Vector4, DazazEngine::Vector4, VectorOptions> Vector4Tween;
} // namespace Tweening::Instances

// X(alias, value, store, options): one line per closed triple, in the
// namespace Tweening::Instances.
#define DAZAZ_TWEENING_GENERIC_INSTANCES(X)                                                                            \
    X(ColorPairTween, ColorPair, ColorPair, ColorOptions)                                                              \
    X(DoubleTween, double, double, EmptyOptions)                                                                       \
    X(IntTween, int32_t, int32_t, EmptyOptions)                                                                        \
    X(LongTween, int64_t, int64_t, EmptyOptions)                                                                       \
    X(RectOffsetTween, RectOffsetRef, RectOffsetRef, EmptyOptions)                                                     \
    X(TextTween, Text, Text, TextOptions)                                                                              \
    X(FloatTween, float, float, FloatOptions)                                                                          \
    X(UIntTween, uint32_t, uint32_t, UnsignedOptions)                                                                  \
    X(ULongTween, uint64_t, uint64_t, EmptyOptions)                                                                    \
    X(ColorTween, DazazEngine::Color, DazazEngine::Color, ColorOptions)                                                \
    X(QuaternionTween, DazazEngine::Quaternion, DazazEngine::Quaternion, EmptyOptions)                                 \
    X(EulerRotationTween, DazazEngine::Quaternion, DazazEngine::Vector3, RotationOptions)                              \
    X(RectTween, DazazEngine::Rect, DazazEngine::Rect, RectOptions)                                                    \
    X(Vector2Tween, DazazEngine::Vector2, DazazEngine::Vector2, VectorOptions)                                         \
    X(Vector3PathTween, DazazEngine::Vector3, PathRef, PathOptions)                                                    \
    X(Vector3ArrayTween, DazazEngine::Vector3, PointArrayRef, PointListOptions)                                        \
    X(Vector3Tween, DazazEngine::Vector3, DazazEngine::Vector3, VectorOptions)                                         \
    X(Vector4Tween, DazazEngine::Vector4, DazazEngine::Vector4, VectorOptions)

namespace Tweening::Instances
{
// The generic steps of one triple on the classes that own them; each
// owner's DefineClass adds its own through these.
template <typename B> void AddAcquireSteps(B& c)
{
// Alias goes unused, but the list passes four arguments, so the macro has to accept it. V, S and O
// appear twice, once for the entry and once for the function address, and the two must agree.
#define DAZAZ_TWEENING_ACQUIRE(Alias, V, S, O)                                                                         \
    c.template GenericMethod<V, S, O>("AcquireValueTween", &TweenScheduler::AcquireValueTween<V, S, O>);
    // Expands to one full statement per triple; the list has no separators, so the semicolon comes
    // from the macro. The FloatTween line, for instance, registers AcquireValueTween<float, float,
    // FloatOptions>. The macro is undefined straight afterwards, so it does not leak into files
    // that include this header.
    DAZAZ_TWEENING_GENERIC_INSTANCES(DAZAZ_TWEENING_ACQUIRE)
#undef DAZAZ_TWEENING_ACQUIRE
}

// Meant for the builder of the class that owns CreateTyped, as the addresses taken are members of
// TweenFactory.
template <typename B> void AddCreateSteps(B& c)
{
#define DAZAZ_TWEENING_CREATE(Alias, V, S, O)                                                                          \
    c.template GenericMethod<V, S, O>("CreateTyped", &TweenFactory::CreateTyped<V, S, O>);
    DAZAZ_TWEENING_GENERIC_INSTANCES(DAZAZ_TWEENING_CREATE)
#undef DAZAZ_TWEENING_CREATE
}

// Registers both ways to a plug-in: GetDefault, keyed by the triple alone, and GetCustom, whose
// first template argument is the plug-in class itself.
template <typename B> void AddPluginLookups(B& c)
{
#define DAZAZ_TWEENING_LOOKUP(Alias, V, S, O)                                                                          \
    c.template GenericMethod<V, S, O>("GetDefault", &PluginRegistry::GetDefault<V, S, O>);
    // The path triple is in the list too, so it gets a GetDefault entry in addition to the
    // GetCustom entry below.
    DAZAZ_TWEENING_GENERIC_INSTANCES(DAZAZ_TWEENING_LOOKUP)
#undef DAZAZ_TWEENING_LOOKUP
    // Path tweens take their plug-in by class.
    c.template GenericMethod<PathTweenPlugin, DazazEngine::Vector3, PathRef, PathOptions>(
        "GetCustom", &PluginRegistry::GetCustom<PathTweenPlugin, DazazEngine::Vector3, PathRef, PathOptions>);
}

// Instantiates the ValueTween templates for each triple, which needs their bodies in view; they
// come from TypedTween.h. ApplyNewDurationAndRewind is a free function that they call, so it gets
// no entry of its own.
template <typename B> void AddValueTweenSteps(B& c)
{
// The seven steps form one chained statement, so only the last line carries the semicolon. A step
// added in the middle must keep the chain and the line continuation intact.
#define DAZAZ_TWEENING_STEPS(Alias, V, S, O)                                                                           \
    c.template GenericMethod<V, S, O>("Setup", &ValueTween::Setup<V, S, O>)                                            \
        .template GenericMethod<V, S, O>("RunStartup", &ValueTween::RunStartup<V, S, O>)                               \
        .template GenericMethod<V, S, O>("RunSpecialStartup", &ValueTween::RunSpecialStartup<V, S, O>)                 \
        .template GenericMethod<V, S, O>("ApplySpeedBasedDuration", &ValueTween::ApplySpeedBasedDuration<V, S, O>)     \
        .template GenericMethod<V, S, O>("ApplyNewStartValue", &ValueTween::ApplyNewStartValue<V, S, O>)               \
        .template GenericMethod<V, S, O>("ApplyNewEndValue", &ValueTween::ApplyNewEndValue<V, S, O>)                   \
        .template GenericMethod<V, S, O>("ApplyNewValues", &ValueTween::ApplyNewValues<V, S, O>);
    DAZAZ_TWEENING_GENERIC_INSTANCES(DAZAZ_TWEENING_STEPS)
#undef DAZAZ_TWEENING_STEPS
}

// Lists every tween class with the assembly, which calls it when opened.
void DefineTypedTweens();
} // namespace Tweening::Instances

#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/Tweening/EaseEvaluator.h"
#include "plugins/Tweening/TypedTween.h"

// What every value plug-in shares: how its begin value moves with
// cumulative loops, the eased fraction, snapping, and its class record.
namespace Tweening
{
// Whole loops to add to the begin value: the tween's own (cumulative mode)
// and its parent sequence's (cumulative parent), the latter times `parentScale`.
struct LoopMoves
{
    int32_t own = 0;
    int32_t parentScale = 1;
    int32_t parentSteps = 0;
    bool hasOwn = false;
    bool hasParent = false;
};

inline LoopMoves CumulativeLoopMoves(const TweenBase* t)
{
    LoopMoves moves;
    if (t->loopMode == LoopMode::Cumulative)
    {
        moves.hasOwn = true;
        moves.own = t->loopsDone - (t->completed ? 1 : 0);
    }
    const TweenBase* parent = t->parentSequence;
    if (t->inSequence && parent != nullptr && parent->loopMode == LoopMode::Cumulative)
    {
        moves.hasParent = true;
        moves.parentScale = t->loopMode == LoopMode::Cumulative ? t->loopCount : 1;
        moves.parentSteps = parent->loopsDone - (parent->completed ? 1 : 0);
    }
    return moves;
}

// b + c k, then + (c m) k', for values with a float product.
template <typename T> T AdvanceForLoops(T begin, T delta, const LoopMoves& moves)
{
    if (moves.hasOwn)
        begin = begin + delta * static_cast<float>(moves.own);
    if (moves.hasParent)
        begin = begin + (delta * static_cast<float>(moves.parentScale)) * static_cast<float>(moves.parentSteps);
    return begin;
}

// The plug-ins ease with the tween's own settings: the tween form of the
// evaluator.
inline float EasedFraction(TweenBase* t, float elapsed, float duration)
{
    return EaseEvaluator::Evaluate(t, elapsed, duration, t->easeStrength, t->easeWavePeriod);
}

// The nearest whole number, halves to the even neighbour.
inline double RoundHalfEven(double value)
{
    return std::nearbyint(value);
}
inline float SnapFloat(float value)
{
    return static_cast<float>(RoundHalfEven(static_cast<double>(value)));
}

// A whole double converted to an integer type, out-of-range values held at
// the type's ends and not-a-number taken as 0.
template <typename I> I SaturateTo(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<I>::min()))
        return std::numeric_limits<I>::min();
    if (value >= static_cast<double>(std::numeric_limits<I>::max()))
        return std::numeric_limits<I>::max();
    return static_cast<I>(value);
}

// Wrapping integer arithmetic, as the managed integers do.
template <typename I> I WrapAdd(I a, I b)
{
    typedef std::make_unsigned_t<I> U;
    return static_cast<I>(static_cast<U>(a) + static_cast<U>(b));
}
template <typename I> I WrapSubtract(I a, I b)
{
    typedef std::make_unsigned_t<I> U;
    return static_cast<I>(static_cast<U>(a) - static_cast<U>(b));
}
template <typename I> I WrapMultiply(I a, I b)
{
    typedef std::make_unsigned_t<I> U;
    return static_cast<I>(static_cast<U>(a) * static_cast<U>(b));
}

// The class record of a concrete plug-in P (deriving TweenPlugin<V, S, O> as
// P::Base) binding its seven bodies.
template <typename P> void DefinePluginClass(ro2ded::ClassBuilder<P>& c, const char* name)
{
    typedef typename P::Base Base;
    c.Name(kAssembly, kNamespace, name)
        .template Parent<Base>()
        .Override(Base::ResetSlot, &P::ResetImpl)
        .Override(Base::ApplyFromSlot, &P::ApplyFromImpl)
        .Override(Base::ToStoreValueSlot, &P::ToStoreValueImpl)
        .Override(Base::MakeEndRelativeSlot, &P::MakeEndRelativeImpl)
        .Override(Base::ComputeDeltaSlot, &P::ComputeDeltaImpl)
        .Override(Base::SpeedToDurationSlot, &P::SpeedToDurationImpl)
        .Override(Base::ApplySlot, &P::ApplyImpl);
}
} // namespace Tweening

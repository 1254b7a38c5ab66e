/*
 * Samples and edits time-sorted keyframe curves, instantiated for float, Vector3f and Quaternionf.
 * The inline evaluators in the header answer from a cached cubic while the time stays in its span,
 * and otherwise call the slow paths here, which pick a segment, refill the cache and evaluate it.
 * The segment searches are binary, so they rely on the keys being in time order. Edits that change
 * keys or wrap modes must drop the curve's own two caches, or old cubics would still be served; a
 * cache supplied by a caller is out of their reach.
 */
#include "Runtime/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Segments shorter than this are evaluated as if this long, so that the
// coefficients stay finite.
constexpr float kMinSegmentLength = 0.0001f;
// A clamped side before the curve caches this far back from the sampled time.
constexpr float kClampCacheLookBack = 1000.0f;

template <typename T> bool IsFiniteValue(const T& v)
{
    for (int i = 0; i < CurveValueTraits<T>::kComponents; ++i)
        if (!IsFinite(CurveValueTraits<T>::Component(v, i)))
            return false;
    return true;
}

// Rounding down makes this work on both sides of the range. With first 1 and range 2, time 6 gives
// 1 + (5 - 2 * 2) = 2, and time 0 gives 1 + (-1 + 2) = 2.
inline float RepeatTime(float t, float first, float range)
{
    return first + ((t - first) - range * std::floor((t - first) / range));
}

// One period is 2 * range long, and d runs from -range to range within it, so range - |d| climbs
// to the last key and comes back. With first 0 and range 2, time 3 gives d = 1 and the result 1,
// on the way back.
inline float PingPongTime(float t, float first, float range)
{
    const float d = (t - first) - 2.0f * range * std::floor((t - first) / (2.0f * range)) - range;
    return first + (range - std::fabs(d));
}
} // namespace

template <typename T> bool AnimationCurveTpl<T>::IsValid() const
{
    return !m_Curve.empty() && IsFinite(m_Curve[0].time) && IsFinite(m_Curve.back().time);
}

template <typename T> std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    // The reversed infinities are neutral when ranges are merged with min and max, so an empty
    // curve adds nothing.
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve[0].time, m_Curve.back().time);
}

template <typename T>
float AnimationCurveTpl<T>::EvaluateSlow(float t, Cache& c) const requires std::is_same_v<T, float>
{
    const int n = GetKeyCount();
    if (n == 0)
        return 0.0f;
    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    if (!IsFinite(first) || !IsFinite(last))
        return 0.0f;

    int lhs, rhs;
    if (t < first)
    {
        switch (m_PreInfinity)
        {
        case kInternalWrapRepeat:
        {
            // The offset makes the cache cover the repetition t lies in.
            const float wrapped = RepeatTime(t, first, last - first);
            FindIndexForSampling(c, wrapped, lhs, rhs);
            // With keys spanning 0 to 2 and one at 1, time -0.5 wraps to 1.5 and the offset is -2.
            // The segment 1..2 is then cached as -1..0, so nearby unwrapped times hit the cache
            // without being wrapped again.
            CalculateCacheData(c, lhs, rhs, t - wrapped);
            break;
        }
        case kInternalWrapClamp:
            // The value is constant before the first key, so the span may reach well back from t,
            // and sampling further backwards still hits the cache. Its end is exclusive, so the
            // first key's own time leaves it.
            SetConstantCache(c, t - kClampCacheLookBack, first, m_Curve[0].value);
            break;
        // Ping-pong runs some repetitions backwards, which a cache that can only be shifted in
        // time cannot express. The default mode also comes here, and neither one refills c.
        default:
            return EvaluateWithoutCache(t);
        }
    }
    else if (t >= last)
    {
        switch (m_PostInfinity)
        {
        case kInternalWrapRepeat:
        {
            const float wrapped = RepeatTime(t, first, last - first);
            // Rounding can push the wrapped time slightly outside the keys, so it is pulled back
            // in before the search, and the offset is taken from the corrected time.
            const float w = wrapped < first ? first : (wrapped > last ? last : wrapped);
            FindIndexForSampling(c, w, lhs, rhs);
            CalculateCacheData(c, lhs, rhs, t - w);
            break;
        }
        case kInternalWrapClamp:
            SetConstantCache(c, last, kInfinity, m_Curve[n - 1].value);
            break;
        default:
            return EvaluateWithoutCache(t);
        }
    }
    else
    {
        FindIndexForSampling(c, t, lhs, rhs);
        CalculateCacheData(c, lhs, rhs, 0.0f);
    }
    return c.EvaluateCubic(t);
}

// A time exactly on the last key takes the segment branch. The search then returns that key as
// both ends, and the cubic at distance 0 yields its value. The cached span is empty in that case,
// so the next sample comes through here again.
template <typename T> T AnimationCurveTpl<T>::EvaluateClampSlow(float t, Cache& c) const
{
    const int n = GetKeyCount();
    if (n == 0)
        return Traits::Zero();
    if (t > m_Curve[n - 1].time)
        SetConstantCache(c, m_Curve[n - 1].time, kInfinity, m_Curve[n - 1].value);
    else if (t < m_Curve[0].time)
        SetConstantCache(c, t - kClampCacheLookBack, m_Curve[0].time, m_Curve[0].value);
    else
    {
        int lhs, rhs;
        FindIndexForSampling(c, t, lhs, rhs);
        CalculateCacheData(c, lhs, rhs, 0.0f);
    }
    return c.EvaluateCubic(t);
}

// The index is left alone, so the last real segment remains the search hint once sampling returns
// to the keys.
template <typename T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& c, float time, float timeEnd, const T& value) const
{
    c.time = time;
    c.timeEnd = timeEnd;
    c.coeff[0] = c.coeff[1] = c.coeff[2] = Traits::Zero();
    c.coeff[3] = value;
}

// Evaluates the Hermite form directly on s from 0 to 1, and only reads m_Cache, for its index. An
// incoming or outgoing slope of +infinity holds the left value for the whole segment. When both
// ends are the same key, dx is 0 and s stays 0, which gives that key's value without a division by
// zero.
template <typename T> float AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const requires std::is_same_v<T, float>
{
    const int n = GetKeyCount();
    if (n == 0)
        return 0.0f;
    if (n == 1)
        return m_Curve[0].value;

    const float u = WrapTime(t);
    int lhs, rhs;
    FindIndexForSampling(m_Cache, u, lhs, rhs);
    const Keyframe& L = m_Curve[lhs];
    const Keyframe& R = m_Curve[rhs];
    if (L.outSlope == kInfinity || R.inSlope == kInfinity)
        return L.value;

    const float dx = R.time - L.time;
    float s = 0.0f, a = 0.0f, b = 0.0f;
    if (dx != 0.0f)
    {
        s = (u - L.time) / dx;
        // Slopes are value per unit of time, while s covers the whole segment, so they are scaled
        // by its length: a slope of 3 over a segment of length 2 becomes 6.
        a = dx * L.outSlope;
        b = dx * R.inSlope;
    }
    const float s2 = s * s;
    const float s3 = s2 * s;
    return L.value * (2.0f * s3 - 3.0f * s2 + 1.0f) + a * (s3 - 2.0f * s2 + s) + b * (s3 - s2) +
           R.value * (3.0f * s2 - 2.0f * s3);
}

// Times from the first to the last key, both included, come back unchanged. With keys from 0 to 2,
// time 3.5 becomes 2 for clamp, 0.5 for ping-pong and 1.5 for repeat; the default mode falls
// through to repeat.
template <typename T> float AnimationCurveTpl<T>::WrapTime(float t) const requires std::is_same_v<T, float>
{
    if (m_Curve.empty())
        return t;
    const float first = m_Curve[0].time;
    const float last = m_Curve.back().time;
    const float range = last - first;
    int mode;
    if (t < first)
        mode = m_PreInfinity;
    else if (t > last)
        mode = m_PostInfinity;
    else
        return t;

    if (mode == kInternalWrapClamp)
        return t < first ? first : last;
    if (mode == kInternalWrapPingPong)
        return PingPongTime(t, first, range);
    return RepeatTime(t, first, range);
}

// Needs at least one key. Playback usually moves a little at a time, so up to three segments
// either way from the hint are tried before the binary search. A time equal to a key's selects the
// segment that starts at that key.
template <typename T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float t, int& lhs, int& rhs) const
{
    const int n = GetKeyCount();
    const int hint = cache.index;
    // A caller's own cache may come from before the keys changed; a hint past
    // the end is no hint.
    if (hint != -1 && hint < n)
    {
        if (m_Curve[hint].time < t)
        {
            for (int i = 0; i < 3; ++i)
            {
                // The keys are tried in order, so the first one later than t closes the segment.
                // With hint 4 and t between keys 5 and 6, i = 1 matches and gives 5 and 6.
                if (hint + 1 + i < n && m_Curve[hint + 1 + i].time > t)
                {
                    lhs = hint + i;
                    rhs = std::min(hint + i + 1, n - 1);
                    return;
                }
            }
        }
        else
        {
            for (int i = 0; i < 3; ++i)
            {
                if (hint - i >= 0 && m_Curve[hint - i].time <= t)
                {
                    lhs = hint - i;
                    // On the last key there is no right neighbour, so both ends become that key.
                    rhs = std::min(hint - i + 1, n - 1);
                    return;
                }
            }
        }
    }

    // Upper bound: the first key later than t.
    int lo = 0, count = n;
    while (count > 0)
    {
        const int step = count / 2;
        // The negated test also moves right when t is not a number, so such a time ends on the
        // last key and the indices stay inside the array.
        if (!(t < m_Curve[lo + step].time))
        {
            lo += step + 1;
            count -= step + 1;
        }
        else
            count = step;
    }
    // A wrapped time may round to just before the first key; use the first
    // segment then rather than a key before the array.
    lhs = lo > 0 ? lo - 1 : 0;
    rhs = std::min(lhs + 1, n - 1);
}

// The coefficients are in plain time from the left key, not in a 0 to 1 fraction, so evaluation
// needs only t - cache.time. The offset moves the span but not the shape.
template <typename T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    const Keyframe& L = m_Curve[lhs];
    const Keyframe& R = m_Curve[rhs];
    cache.index = lhs;
    cache.time = L.time + timeOffset;
    cache.timeEnd = R.time + timeOffset;

    float dx = R.time - L.time;
    // Only the divisor is raised; the cached span keeps the real key times. Without this, two keys
    // at the same time would divide by zero.
    dx = dx > kMinSegmentLength ? dx : kMinSegmentLength;
    const float invDx2 = 1.0f / (dx * dx);

    bool anyStepped = false;
    for (int i = 0; i < Traits::kComponents; ++i)
    {
        const float lv = Traits::Component(L.value, i);
        const float dy = Traits::Component(R.value, i) - lv;
        const float m1 = Traits::Component(L.outSlope, i);
        const float m2 = Traits::Component(R.inSlope, i);
        // Either side can mark the step. The zeroed coefficients leave only the left value, where
        // an infinite slope would make the cubic infinite or not a number.
        const bool stepped = m1 == kInfinity || m2 == kInfinity;
        anyStepped |= stepped;
        if (stepped)
        {
            Traits::Component(cache.coeff[0], i) = 0.0f;
            Traits::Component(cache.coeff[1], i) = 0.0f;
            Traits::Component(cache.coeff[2], i) = 0.0f;
        }
        else
        {
            // For values 0 and 4, two time units apart with zero slopes, dy is 4 and invDx2 is
            // 0.25, giving -1 here and 3 for the quadratic term. At x = 1 the cubic is 2, and at x
            // = 2 it reaches 4.
            Traits::Component(cache.coeff[0], i) = (m1 * dx + m2 * dx - dy - dy) * invDx2 / dx;
            Traits::Component(cache.coeff[1], i) = (dy + 2.0f * dy - m1 * dx - m1 * dx - m2 * dx) * invDx2;
            Traits::Component(cache.coeff[2], i) = m1;
        }
        Traits::Component(cache.coeff[3], i) = lv;
    }

    // A quaternion is stepped as a whole: mixing held and moving components
    // would not be a rotation between the two keys.
    if constexpr (std::is_same_v<T, Quaternionf>)
    {
        if (anyStepped)
            cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = Traits::Zero();
    }
}

// Returns the first key not earlier than t, or the key count when all are earlier. For keys at 0,
// 1 and 2, time 1 gives 1, while the upper bound used for sampling gives 2.
template <typename T> int AnimationCurveTpl<T>::LowerBound(float t) const
{
    int lo = 0, count = GetKeyCount();
    while (count > 0)
    {
        const int step = count / 2;
        if (m_Curve[lo + step].time < t)
        {
            lo += step + 1;
            count -= step + 1;
        }
        else
            count = step;
    }
    return lo;
}

// A time on an inner key belongs to the segment that ends there, unlike in FindIndexForSampling:
// with keys at 0, 1 and 2, time 1 gives 0. The negated range test also sends a time that is not a
// number to -1.
template <typename T> int AnimationCurveTpl<T>::FindIndex(float t) const
{
    const int n = GetKeyCount();
    if (n == 0 || !(t > m_Curve[0].time && t < m_Curve[n - 1].time))
        return -1;
    const int p = LowerBound(t) - 1;
    return p < 0 ? 0 : (p > n - 2 ? n - 2 : p);
}

template <typename T> int AnimationCurveTpl<T>::FindIndex(int hint, float t) const
{
    const int n = GetKeyCount();
    if (hint != -1 && hint >= 0 && hint < n)
    {
        if (t > m_Curve[hint].time)
        {
            // The neighbours are tried only when three keys exist on that side, so the loop needs
            // no bounds checks. With hint 2 and t between keys 4 and 5, the third try returns 4.
            if (hint + 3 < n)
            {
                for (int i = 0; i < 3; ++i)
                    if (t < m_Curve[hint + 1 + i].time)
                        return hint + i;
            }
        }
        else if (hint - 3 >= 0)
        {
            for (int i = 0; i < 3; ++i)
                if (m_Curve[hint - 1 - i].time < t)
                    return hint - 1 - i;
        }
    }
    int p = LowerBound(t) - 1;
    // Times outside the keys settle on the first or last segment. With fewer than two keys the
    // result is 0, so it does not prove that a right-hand key exists.
    p = p > n - 2 ? n - 2 : p;
    return p < 0 ? 0 : p;
}

// The nearest key is one of the two around t. Past the last key the last index is returned, which
// is -1 for an empty curve.
template <typename T> int AnimationCurveTpl<T>::FindClosestKeyIndex(float t) const
{
    const int n = GetKeyCount();
    const int p = LowerBound(t);
    if (p == n)
        return n - 1;
    const int q = p > 0 ? p - 1 : 0;
    return std::fabs(m_Curve[p].time - t) < std::fabs(m_Curve[q].time - t) ? p : q;
}

template <typename T> int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    const int p = LowerBound(key.time);
    // Equal times, and a time that is not a number, are refused.
    if (p < GetKeyCount() && !(m_Curve[p].time > key.time))
        return -1;
    // Inserting at the lower bound keeps the time order the searches need. Later keys move up by
    // one, so indices held by callers shift, and neighbouring slopes are not adjusted.
    m_Curve.insert(m_Curve.begin() + p, key);
    return p;
}

// The range must satisfy 0 <= first <= last <= key count; it is not checked here.
template <typename T> void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
    InvalidateCache();
}

// Packs the kept keys towards the front in one pass, preserving their order. Slopes are not
// tested, because an infinite one marks a step. The caches are left as they are, so a direct
// caller has to invalidate them, as Assign does.
template <typename T> void AnimationCurveTpl<T>::RemoveInvalidKeys()
{
    size_t kept = 0;
    for (size_t i = 0; i < m_Curve.size(); ++i)
    {
        const Keyframe& key = m_Curve[i];
        if (!IsFinite(key.time) || !IsFiniteValue(key.value))
            continue;
        if (kept != i)
            m_Curve[kept] = key;
        ++kept;
    }
    m_Curve.resize_uninitialized(kept);
}

// The keys are not sorted here, so they must arrive in time order.
template <typename T> void AnimationCurveTpl<T>::Assign(const Keyframe* begin, const Keyframe* end)
{
    m_Curve.assign(begin, end);
    RemoveInvalidKeys();
    InvalidateCache();
}

template <typename T> void AnimationCurveTpl<T>::ScaleTime(float factor) requires std::is_same_v<T, float>
{
    for (Keyframe& key : m_Curve)
    {
        key.time *= factor;
        // Values stay the same while time stretches, so slopes shrink: with factor 2, a key at
        // time 3 with slope 4 moves to 6 with slope 2. A positive factor keeps the key order and
        // leaves stepped slopes infinite.
        key.inSlope /= factor;
        key.outSlope /= factor;
    }
    InvalidateCache();
}

template <typename T> int AnimationCurveTpl<T>::InternalWrapModeFromScripting(int scriptingValue)
{
    // Values the scripting layer does not know (negative ones included) clamp.
    switch (static_cast<unsigned>(scriptingValue))
    {
    case 0:
        return kInternalWrapDefault;
    case 1:
        return kInternalWrapClamp;
    case 2:
        return kInternalWrapRepeat;
    case 3:
        return kInternalWrapClamp;
    case 4:
        return kInternalWrapPingPong;
    default:
        return kInternalWrapClamp;
    }
}

// Not an exact inverse: both 1 and 3 are stored as clamp, and clamp reads back as 8. Setting 8
// again falls into the other function's default case and gives clamp, so the round trip is stable.
template <typename T> int AnimationCurveTpl<T>::ScriptingWrapModeFromInternal(int internalValue)
{
    switch (internalValue)
    {
    case kInternalWrapPingPong:
        return 4;
    case kInternalWrapRepeat:
        return 2;
    case kInternalWrapDefault:
        return 0;
    default:
        return 8;
    }
}

template <typename T> void AnimationCurveTpl<T>::SetPreInfinity(int scriptingValue)
{
    m_PreInfinity = InternalWrapModeFromScripting(scriptingValue);
    // A cached span can lie outside the keys and reflect the old mode; a clamped end, for example,
    // is cached up to infinity.
    InvalidateCache();
}

template <typename T> void AnimationCurveTpl<T>::SetPostInfinity(int scriptingValue)
{
    m_PostInfinity = InternalWrapModeFromScripting(scriptingValue);
    InvalidateCache();
}

template <typename T> int AnimationCurveTpl<T>::GetPreInfinity() const
{
    return ScriptingWrapModeFromInternal(m_PreInfinity);
}

template <typename T> int AnimationCurveTpl<T>::GetPostInfinity() const
{
    return ScriptingWrapModeFromInternal(m_PostInfinity);
}

template class AnimationCurveTpl<float>;

// The vector and quaternion curves are instantiated member by member: on an
// explicit instantiation of the whole class, clang 14 also instantiates the
// members whose requires-clause the value type does not meet, and fails there.
#define INSTANTIATE_CURVE_MEMBERS(T)                                                                                   \
    template bool AnimationCurveTpl<T>::IsValid() const;                                                               \
    template std::pair<float, float> AnimationCurveTpl<T>::GetRange() const;                                           \
    template T AnimationCurveTpl<T>::EvaluateClampSlow(float, Cache&) const;                                           \
    template void AnimationCurveTpl<T>::SetConstantCache(Cache&, float, float, const T&) const;                        \
    template void AnimationCurveTpl<T>::FindIndexForSampling(const Cache&, float, int&, int&) const;                   \
    template void AnimationCurveTpl<T>::CalculateCacheData(Cache&, int, int, float) const;                             \
    template int AnimationCurveTpl<T>::LowerBound(float) const;                                                        \
    template int AnimationCurveTpl<T>::FindIndex(float) const;                                                         \
    template int AnimationCurveTpl<T>::FindIndex(int, float) const;                                                    \
    template int AnimationCurveTpl<T>::FindClosestKeyIndex(float) const;                                               \
    template int AnimationCurveTpl<T>::AddKey(const Keyframe&);                                                        \
    template void AnimationCurveTpl<T>::RemoveKeys(int, int);                                                          \
    template void AnimationCurveTpl<T>::RemoveInvalidKeys();                                                           \
    template void AnimationCurveTpl<T>::Assign(const Keyframe*, const Keyframe*);                                      \
    template int AnimationCurveTpl<T>::InternalWrapModeFromScripting(int);                                             \
    template int AnimationCurveTpl<T>::ScriptingWrapModeFromInternal(int);                                             \
    template void AnimationCurveTpl<T>::SetPreInfinity(int);                                                           \
    template void AnimationCurveTpl<T>::SetPostInfinity(int);                                                          \
    template int AnimationCurveTpl<T>::GetPreInfinity() const;                                                         \
    template int AnimationCurveTpl<T>::GetPostInfinity() const;

// A member template defined in this file must also be named in the list above, or other files
// using it on these two curve types will not link.
INSTANTIATE_CURVE_MEMBERS(Vector3f)
INSTANTIATE_CURVE_MEMBERS(Quaternionf)

#undef INSTANTIATE_CURVE_MEMBERS

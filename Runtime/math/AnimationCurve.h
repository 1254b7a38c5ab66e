#pragma once

#include <limits>
#include <type_traits>
#include <utility>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

// Per-component access to the value types a curve can hold, so that one
// template serves float, Vector3f and Quaternionf curves.
template <typename T> struct CurveValueTraits;

template <> struct CurveValueTraits<float>
{
    static constexpr int kComponents = 1;
    static float& Component(float& v, int) { return v; }
    static float Component(const float& v, int) { return v; }
    static float Zero() { return 0.0f; }
};

template <> struct CurveValueTraits<Vector3f>
{
    static constexpr int kComponents = 3;
    static float& Component(Vector3f& v, int i) { return v[i]; }
    static float Component(const Vector3f& v, int i) { return v[i]; }
    static Vector3f Zero() { return Vector3f::zero; }
};

template <> struct CurveValueTraits<Quaternionf>
{
    static constexpr int kComponents = 4;
    static float& Component(Quaternionf& v, int i) { return v[i]; }
    static float Component(const Quaternionf& v, int i) { return v[i]; }
    static Quaternionf Zero() { return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f); }
};

// One key of a curve: serialized as "Keyframe" with time, value, inSlope and
// outSlope in this order. A slope of +infinity marks a stepped segment.
template <typename T> struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl() = default;
    KeyframeTpl(float inTime, const T& inValue)
        : time(inTime), value(inValue), inSlope(CurveValueTraits<T>::Zero()), outSlope(CurveValueTraits<T>::Zero())
    {
    }
    KeyframeTpl(float inTime, const T& inValue, const T& inIn, const T& inOut)
        : time(inTime), value(inValue), inSlope(inIn), outSlope(inOut)
    {
    }
};

// Internal wrap modes stored in m_PreInfinity and m_PostInfinity.
enum InternalWrapMode : SInt32
{
    kInternalWrapPingPong = 0,
    kInternalWrapRepeat = 1,
    kInternalWrapClamp = 2,
    // Behaves as repeat, always through the uncached path.
    kInternalWrapDefault = 3,
};

// Maps a time to a value through sorted keys joined by cubic Hermite segments.
// Evaluation keeps the cubic of the last segment it used in a cache and reuses
// it while the time stays inside that segment. A curve evaluated without a
// caller-supplied cache must not be evaluated from two threads at once.
template <typename T> class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef CurveValueTraits<T> Traits;
    typedef dynamic_array<Keyframe> KeyframeContainer;

    struct Cache
    {
        // Left key of the cached segment; also the search hint of the next lookup.
        SInt32 index;
        // Segment start and end plus the time offset the cache was filled with.
        float time;
        float timeEnd;
        // Cubic, quadratic, linear and constant coefficients.
        T coeff[4];

        Cache() : index(0), time(std::numeric_limits<float>::infinity()), timeEnd(time)
        {
            coeff[0] = coeff[1] = coeff[2] = coeff[3] = Traits::Zero();
        }
        // No time satisfies time <= t < timeEnd while time is +infinity.
        void Invalidate()
        {
            index = 0;
            time = std::numeric_limits<float>::infinity();
        }
        bool Contains(float t) const { return time <= t && t < timeEnd; }
        T EvaluateCubic(float t) const
        {
            const float x = t - time;
            T result;
            for (int i = 0; i < Traits::kComponents; ++i)
            {
                const float c0 = Traits::Component(coeff[0], i), c1 = Traits::Component(coeff[1], i);
                const float c2 = Traits::Component(coeff[2], i), c3 = Traits::Component(coeff[3], i);
                Traits::Component(result, i) = ((c0 * x + c1) * x + c2) * x + c3;
            }
            return result;
        }
    };

    AnimationCurveTpl()
        : m_Curve(kMemDynamicArray), m_PreInfinity(kInternalWrapClamp), m_PostInfinity(kInternalWrapClamp),
          m_RotationOrder(kRotationOrderDefault)
    {
    }

    // Keys.
    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    // Direct key access for editing code; call InvalidateCache after changes.
    Keyframe& GetKey(int index) { return m_Curve[index]; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }
    // All keys for a reader that replaces them; call InvalidateCache after.
    KeyframeContainer& GetKeysForReading() { return m_Curve; }

    // At least one key, and finite first and last key times.
    bool IsValid() const;
    // (first key time, last key time); (+infinity, -infinity) when empty.
    std::pair<float, float> GetRange() const;

    void InvalidateCache()
    {
        m_Cache.Invalidate();
        m_ClampCache.Invalidate();
    }
    const Cache& GetCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

    // Wrapped, cached evaluation. cache null means the curve's own cache.
    float Evaluate(float t, Cache* cache = nullptr) const requires std::is_same_v<T, float>
    {
        if (m_Curve.size() == 1)
            return m_Curve[0].value;
        Cache& c = cache != nullptr ? *cache : m_Cache;
        if (c.Contains(t))
            return c.EvaluateCubic(t);
        return EvaluateSlow(t, c);
    }

    // Evaluation that holds the end values outside the keys whatever the wrap
    // modes say. Callers test IsValid first. cache null means the clamp cache.
    T EvaluateClamp(float t, Cache* cache = nullptr) const
    {
        if (m_Curve.size() == 1)
            return m_Curve[0].value;
        Cache& c = cache != nullptr ? *cache : m_ClampCache;
        if (c.Contains(t))
            return c.EvaluateCubic(t);
        return EvaluateClampSlow(t, c);
    }

    // Wrapped evaluation that uses the own cache only as a search hint.
    float EvaluateWithoutCache(float t) const requires std::is_same_v<T, float>;

    // Maps a time outside the keys into the key range by the wrap modes.
    float WrapTime(float t) const requires std::is_same_v<T, float>;

    // The segment (lhs, rhs) to evaluate at t, searched near cache.index first.
    void FindIndexForSampling(const Cache& cache, float t, int& lhs, int& rhs) const;
    // Fills cache with the cubic of segment lhs..rhs, shifted by timeOffset.
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;

    // Left key of the segment strictly inside the curve that holds t; -1 when
    // t is at or outside the first or last key time.
    int FindIndex(float t) const;
    // The same, searched near hint first; never -1.
    int FindIndex(int hint, float t) const;
    // The key nearest in time (ties go to the earlier key).
    int FindClosestKeyIndex(float t) const;

    // Inserts a key in time order; -1 when a key with the same time exists.
    int AddKey(const Keyframe& key);
    // Removes the keys [first, last).
    void RemoveKeys(int first, int last);
    // Removes keys whose time or value is not finite.
    void RemoveInvalidKeys();
    // Replaces all keys by [begin, end) as given, then drops invalid keys.
    void Assign(const Keyframe* begin, const Keyframe* end);
    // Stretches the curve in time by factor (slopes shrink by it).
    void ScaleTime(float factor) requires std::is_same_v<T, float>;

    // Wrap modes as the scripting layer sees them.
    void SetPreInfinity(int scriptingValue);
    void SetPostInfinity(int scriptingValue);
    int GetPreInfinity() const;
    int GetPostInfinity() const;
    // The stored internal wrap values.
    int GetPreInfinityInternal() const { return m_PreInfinity; }
    int GetPostInfinityInternal() const { return m_PostInfinity; }
    void SetPreInfinityInternal(int value)
    {
        m_PreInfinity = value;
        InvalidateCache();
    }
    void SetPostInfinityInternal(int value)
    {
        m_PostInfinity = value;
        InvalidateCache();
    }

    int GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(int order) { m_RotationOrder = order; }

    static int InternalWrapModeFromScripting(int scriptingValue);
    static int ScriptingWrapModeFromInternal(int internalValue);

    // Editing: slopes from neighbouring keys, moving keys, loops.

    // Sets both slopes of key index from its neighbours; bias 1 takes the left
    // slope only, -1 the right one.
    void RecalculateSplineSlope(int index, float bias);
    // As above with the first and last key neighbours across the loop.
    void RecalculateSplineSlopeLoop(int index, float bias);
    // Adds a key with zero slopes and smooths it and its neighbours.
    int AddKeySmoothed(float time, float value) requires std::is_same_v<T, float>;
    // Replaces key index by key and re-sorts; returns the new index, or -1
    // with the curve unchanged when key lands on another key's time.
    int MoveKey(int index, const Keyframe& key) requires std::is_same_v<T, float>;
    // Appends a copy of the first key at time and smooths both ends as a loop.
    void AddLoopKey(float time);
    // Flips key quaternions onto one hemisphere, then smooths every key.
    void EnsureQuaternionContinuity() requires std::is_same_v<T, Quaternionf>;
    // Flips the last key onto the hemisphere of the one before it and smooths
    // it as a loop key.
    void CloseQuaternionLoop() requires std::is_same_v<T, Quaternionf>;
    // Makes every segment a straight line (does not invalidate the caches).
    void SetLinearTangents() requires std::is_same_v<T, float>;
    // Writes the part of this curve between start and end into out, with
    // times relative to start. False when this curve is not valid or the
    // range is too short, reversed or not a number; out is then untouched.
    bool CopyTimeRange(AnimationCurveTpl& out, float start, float end) const;

private:
    template <typename U>
    friend void SetCurveComponent(const AnimationCurveTpl<float>& source, int component, AnimationCurveTpl<U>& target,
                                  const U& defaultValue);

    float EvaluateSlow(float t, Cache& c) const requires std::is_same_v<T, float>;
    T EvaluateClampSlow(float t, Cache& c) const;
    void SetConstantCache(Cache& c, float time, float timeEnd, const T& value) const;
    int LowerBound(float t) const;

    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    KeyframeContainer m_Curve;
    SInt32 m_PreInfinity;
    SInt32 m_PostInfinity;
    SInt32 m_RotationOrder;
};

typedef KeyframeTpl<float> Keyframe;
typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;

// The key that, inserted at time between the keys left and right, leaves the
// curve's shape between them unchanged.
template <typename T>
KeyframeTpl<T> HermiteInterpolateKey(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float time);

// Makes component `component` of target follow the float curve source, adding
// the key times of either curve to the other where needed. defaultValue fills
// the other components when target starts empty.
template <typename T>
void SetCurveComponent(const AnimationCurve& source, int component, AnimationCurveTpl<T>& target,
                       const T& defaultValue);

// The float curve is instantiated as a whole class in AnimationCurve.cpp. The
// vector and quaternion curves are instantiated there member by member, so
// their inline members are instantiated where they are used.
extern template class AnimationCurveTpl<float>;

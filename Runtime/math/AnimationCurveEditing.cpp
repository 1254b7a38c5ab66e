// Key edits that derive slopes from neighbouring keys, move keys, close loops,
// cut time ranges and build vector curves component by component.

#include <algorithm>
#include <cmath>

#include "Runtime/math/AnimationCurve.h"

namespace
{
constexpr float kFloatInfinity = std::numeric_limits<float>::infinity();
// Time differences at or below this give a zero one-sided slope; also how
// close a moved key may come to another key.
constexpr float kSlopeTimeEpsilon = 1e-5f;
// CopyTimeRange: shorter ranges are refused, and a range end this close to a
// key uses that key unchanged.
constexpr float kCopyRangeEpsilon = 0.001f;
// SetCurveComponent: a time this close to a key is taken as that key.
constexpr float kComponentTimeEpsilon = 2e-6f;
// HermiteInterpolateKey: normalised positions outside these bounds take the
// nearer key's value with zero slopes.
constexpr float kHermiteBelow = -0.00001f;
constexpr float kHermiteAbove = 1.00001f;
// HermiteInterpolateKey: a segment not longer than this (1e-5 degrees in
// radians) gets a fixed steep slope instead of dividing by its length.
constexpr float kHermiteMinSegment = 1.7453293e-7f;
constexpr float kHermiteSteepSlope = 5729578.0f;

float OneSidedSlope(float dv, float dt)
{
    return std::fabs(dt) > kSlopeTimeEpsilon ? dv / dt : 0.0f;
}
} // namespace

template <typename T> void AnimationCurveTpl<T>::RecalculateSplineSlope(int i, float bias)
{
    const int n = GetKeyCount();
    if (n < 2)
        return;
    Keyframe& key = m_Curve[i];
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        float slope;
        if (i == 0)
            slope = (Traits::Component(m_Curve[1].value, c) - Traits::Component(m_Curve[0].value, c)) /
                    (m_Curve[1].time - m_Curve[0].time);
        else if (i == n - 1)
            slope = (Traits::Component(m_Curve[i].value, c) - Traits::Component(m_Curve[i - 1].value, c)) /
                    (m_Curve[i].time - m_Curve[i - 1].time);
        else
        {
            const float left =
                OneSidedSlope(Traits::Component(m_Curve[i].value, c) - Traits::Component(m_Curve[i - 1].value, c),
                              m_Curve[i].time - m_Curve[i - 1].time);
            const float right =
                OneSidedSlope(Traits::Component(m_Curve[i + 1].value, c) - Traits::Component(m_Curve[i].value, c),
                              m_Curve[i + 1].time - m_Curve[i].time);
            slope = (1.0f + bias) * 0.5f * left + (1.0f - bias) * 0.5f * right;
        }
        Traits::Component(key.inSlope, c) = slope;
        Traits::Component(key.outSlope, c) = slope;
    }
    InvalidateCache();
}

template <typename T> void AnimationCurveTpl<T>::RecalculateSplineSlopeLoop(int i, float bias)
{
    const int n = GetKeyCount();
    if (n < 2)
        return;
    // The first and the last key stand for the same point of the loop, so the
    // neighbours across the seam skip it.
    const int next = i + 1 == n ? 1 : i + 1;
    const int prev = i == 0 ? n - 2 : i - 1;
    Keyframe& key = m_Curve[i];
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        const float value = Traits::Component(key.value, c);
        const float left =
            OneSidedSlope(value - Traits::Component(m_Curve[prev].value, c), key.time - m_Curve[prev].time);
        const float right =
            OneSidedSlope(Traits::Component(m_Curve[next].value, c) - value, m_Curve[next].time - key.time);
        const float slope = (1.0f + bias) * 0.5f * left + (1.0f - bias) * 0.5f * right;
        Traits::Component(key.inSlope, c) = slope;
        Traits::Component(key.outSlope, c) = slope;
    }
    InvalidateCache();
}

template <typename T>
int AnimationCurveTpl<T>::AddKeySmoothed(float time, float value) requires std::is_same_v<T, float>
{
    const int i = AddKey(Keyframe(time, value));
    if (i == -1)
        return -1;
    if (i > 0)
        RecalculateSplineSlope(i - 1, 0.0f);
    RecalculateSplineSlope(i, 0.0f);
    if (i + 1 < GetKeyCount())
        RecalculateSplineSlope(i + 1, 0.0f);
    return i;
}

template <typename T>
int AnimationCurveTpl<T>::MoveKey(int index, const Keyframe& key) requires std::is_same_v<T, float>
{
    const Keyframe original = m_Curve[index];
    InvalidateCache();
    m_Curve.erase(m_Curve.begin() + index);
    const int n = GetKeyCount();

    // A key dropped right next to another one keeps its old time rather than
    // making a segment too short to evaluate.
    Keyframe moved = key;
    const int d = FindIndex(key.time);
    if (d >= 0)
    {
        auto collides = [&](int k) { return std::fabs(key.time - m_Curve[k].time) < kSlopeTimeEpsilon; };
        if ((d >= 1 && collides(std::min(d - 1, n - 1))) || collides(std::min(d, n - 1)) ||
            (d + 1 < n && collides(std::min(d + 1, n - 1))) || collides(n - 1))
            moved.time = original.time;
    }

    const int result = AddKey(moved);
    if (result == -1)
    {
        // Landing exactly on another key's time: put the key back where it
        // was so a refused move loses nothing.
        AddKey(original);
    }
    return result;
}

template <typename T> void AnimationCurveTpl<T>::AddLoopKey(float time)
{
    if (!IsValid())
        return;
    const Keyframe& firstKey = m_Curve[0];
    AddKey(Keyframe(time, firstKey.value, firstKey.outSlope, firstKey.outSlope));
    RecalculateSplineSlopeLoop(0, 0.0f);
    RecalculateSplineSlopeLoop(GetKeyCount() - 1, 0.0f);
}

template <typename T> void AnimationCurveTpl<T>::EnsureQuaternionContinuity() requires std::is_same_v<T, Quaternionf>
{
    if (!IsValid())
        return;
    // Neighbouring keys on opposite hemispheres would interpolate the long way
    // round; the first key is compared with the last one, for loops.
    Quaternionf reference = m_Curve.back().value;
    for (Keyframe& key : m_Curve)
    {
        if (Dot(reference, key.value) < 0.0f)
            key.value = -key.value;
        reference = key.value;
    }
    for (int i = 0; i < GetKeyCount(); ++i)
        RecalculateSplineSlope(i, 0.0f);
}

template <typename T> void AnimationCurveTpl<T>::CloseQuaternionLoop() requires std::is_same_v<T, Quaternionf>
{
    const int n = GetKeyCount();
    if (n < 2)
        return;
    if (Dot(m_Curve[n - 2].value, m_Curve[n - 1].value) < 0.0f)
        m_Curve[n - 1].value = -m_Curve[n - 1].value;
    RecalculateSplineSlopeLoop(n - 1, 0.0f);
}

template <typename T> void AnimationCurveTpl<T>::SetLinearTangents() requires std::is_same_v<T, float>
{
    const int n = GetKeyCount();
    for (int i = 0; i + 1 < n; ++i)
    {
        const float s = (m_Curve[i].value - m_Curve[i + 1].value) / (m_Curve[i].time - m_Curve[i + 1].time);
        m_Curve[i].outSlope = s;
        m_Curve[i + 1].inSlope = s;
    }
}

template <typename T> bool AnimationCurveTpl<T>::CopyTimeRange(AnimationCurveTpl& out, float start, float end) const
{
    if (!IsValid())
        return false;
    const float first = m_Curve[0].time;
    const float last = m_Curve.back().time;
    const float s = start < first ? first : std::min(start, last);
    const float e = end < first ? first : std::min(end, last);
    // A reversed range would leave the keys out of time order, and a range
    // that is not a number has no segment to cut from.
    if (!(e - s > kCopyRangeEpsilon))
        return false;
    int gs = FindClosestKeyIndex(s);
    int ge = FindClosestKeyIndex(e);

    KeyframeContainer keys(kMemDynamicArray);
    keys.reserve(static_cast<size_t>(std::max(ge - gs, 0) + 3));

    if (std::fabs(s - m_Curve[gs].time) <= kCopyRangeEpsilon)
    {
        keys.push_back(m_Curve[gs]);
        ++gs;
    }
    else
    {
        const int m = FindIndex(s);
        keys.push_back(HermiteInterpolateKey(m_Curve[m], m_Curve[m + 1], s));
        if (s > m_Curve[gs].time)
            ++gs;
    }

    if (std::fabs(e - m_Curve[ge].time) <= kCopyRangeEpsilon)
        keys.push_back(m_Curve[ge]);
    else
    {
        const int m = FindIndex(e);
        keys.push_back(HermiteInterpolateKey(m_Curve[m], m_Curve[m + 1], e));
        if (e > m_Curve[ge].time)
            ++ge;
    }

    if (gs < ge)
        keys.insert(keys.begin() + 1, m_Curve.begin() + gs, m_Curve.begin() + ge);

    // Relative to the requested start, not to the clamped one.
    for (Keyframe& key : keys)
        key.time -= start;

    out.Assign(keys.begin(), keys.end());
    out.InvalidateCache();
    return out.IsValid();
}

template <typename T>
KeyframeTpl<T> HermiteInterpolateKey(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float time)
{
    typedef CurveValueTraits<T> Traits;
    const float dx = right.time - left.time;
    const float u = (time - left.time) / dx;
    if (u < kHermiteBelow)
        return KeyframeTpl<T>(time, left.value);
    if (u > kHermiteAbove)
        return KeyframeTpl<T>(time, right.value);

    const float u2 = u * u;
    const float u3 = u2 * u;
    KeyframeTpl<T> key;
    key.time = time;
    bool anyStepped = false;
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        const float lv = Traits::Component(left.value, c);
        const float rv = Traits::Component(right.value, c);
        const float lOut = Traits::Component(left.outSlope, c);
        const float rIn = Traits::Component(right.inSlope, c);
        float slope, value;
        if (lOut == kFloatInfinity || rIn == kFloatInfinity)
        {
            anyStepped = true;
            slope = kFloatInfinity;
            value = lv;
        }
        else
        {
            slope = dx > kHermiteMinSegment
                        ? ((6.0f * u - 6.0f * u2) * rv + dx * rIn * (3.0f * u2 - 2.0f * u) +
                           (3.0f * u2 - 4.0f * u + 1.0f) * dx * lOut + (6.0f * u2 - 6.0f * u) * lv) /
                              dx
                        : kHermiteSteepSlope;
            value = lv * (2.0f * u3 - 3.0f * u2 + 1.0f) + dx * lOut * (u3 - 2.0f * u2 + u) + dx * rIn * (u3 - u2) +
                    rv * (3.0f * u2 - 2.0f * u3);
        }
        Traits::Component(key.value, c) = value;
        Traits::Component(key.inSlope, c) = slope;
        Traits::Component(key.outSlope, c) = slope;
    }
    // A stepped quaternion holds the whole rotation, not single components.
    if constexpr (std::is_same_v<T, Quaternionf>)
    {
        if (anyStepped)
            key.value = left.value;
    }
    return key;
}

namespace
{
struct ComponentSample
{
    float value, inSlope, outSlope;
};

// source's value and slopes at time t, snapping to a key within the tolerance.
ComponentSample SampleComponentSource(const AnimationCurve& source, int& hint, float t)
{
    const int n = source.GetKeyCount();
    if (n >= 2 && source.IsValid())
    {
        const int seg = source.FindIndex(hint, t);
        hint = seg;
        const Keyframe& a = source.GetKey(seg);
        const Keyframe& b = source.GetKey(seg + 1);
        if (std::fabs(t - a.time) <= kComponentTimeEpsilon)
            return ComponentSample{a.value, a.inSlope, a.outSlope};
        if (std::fabs(t - b.time) <= kComponentTimeEpsilon)
            return ComponentSample{b.value, b.inSlope, b.outSlope};
        const Keyframe k = HermiteInterpolateKey(a, b, t);
        return ComponentSample{k.value, k.inSlope, k.outSlope};
    }
    if (n == 1 && source.IsValid())
        return ComponentSample{source.GetKey(0).value, 0.0f, 0.0f};
    return ComponentSample{0.0f, 0.0f, 0.0f};
}
} // namespace

template <typename T>
void SetCurveComponent(const AnimationCurve& source, int component, AnimationCurveTpl<T>& target, const T& defaultValue)
{
    typedef CurveValueTraits<T> Traits;
    typedef KeyframeTpl<T> TargetKey;

    if (component == 0)
    {
        auto wrap = [](int v) { return static_cast<unsigned>(v) > 3u ? int(kInternalWrapClamp) : v; };
        target.SetPreInfinityInternal(wrap(source.GetPreInfinityInternal()));
        target.SetPostInfinityInternal(wrap(source.GetPostInfinityInternal()));
        target.InvalidateCache();
    }

    const int sourceCount = source.GetKeyCount();
    if (target.GetKeyCount() > 0)
    {
        // Give the target a key at every key time of the source.
        int hint = 0;
        for (int j = 0; j < sourceCount; ++j)
        {
            const float t = source.GetKey(j).time;
            if (target.GetKeyCount() >= 2 && target.IsValid())
            {
                const int seg = target.FindIndex(hint, t);
                hint = seg;
                const TargetKey& a = target.GetKey(seg);
                const TargetKey& b = target.GetKey(seg + 1);
                if (std::fabs(t - a.time) <= kComponentTimeEpsilon || std::fabs(t - b.time) <= kComponentTimeEpsilon)
                    continue;
                const TargetKey k = HermiteInterpolateKey(a, b, t);
                target.AddKey(k);
                hint = 0;
            }
            else
            {
                const TargetKey& firstKey = target.GetKey(0);
                target.AddKey(TargetKey(t, firstKey.value, firstKey.inSlope, firstKey.outSlope));
            }
        }

        // Then make the component follow the source at every target key.
        hint = 0;
        for (int j = 0; j < target.GetKeyCount(); ++j)
        {
            TargetKey& key = target.GetKey(j);
            const ComponentSample s = SampleComponentSource(source, hint, key.time);
            Traits::Component(key.value, component) = s.value;
            Traits::Component(key.inSlope, component) = s.inSlope;
            Traits::Component(key.outSlope, component) = s.outSlope;
        }
        target.InvalidateCache();
        return;
    }

    // An empty target takes one key per source key, in the source's order.
    target.m_Curve.clear();
    target.m_Curve.reserve(static_cast<size_t>(sourceCount));
    for (int j = 0; j < sourceCount; ++j)
    {
        const Keyframe& src = source.GetKey(j);
        TargetKey key(src.time, defaultValue);
        Traits::Component(key.value, component) = src.value;
        Traits::Component(key.inSlope, component) = src.inSlope;
        Traits::Component(key.outSlope, component) = src.outSlope;
        target.m_Curve.push_back(key);
    }
    target.InvalidateCache();
    target.SetRotationOrder(source.GetRotationOrder());
}

template void AnimationCurveTpl<float>::RecalculateSplineSlope(int, float);
template void AnimationCurveTpl<Quaternionf>::RecalculateSplineSlope(int, float);
template void AnimationCurveTpl<float>::RecalculateSplineSlopeLoop(int, float);
template void AnimationCurveTpl<Vector3f>::RecalculateSplineSlopeLoop(int, float);
template void AnimationCurveTpl<Quaternionf>::RecalculateSplineSlopeLoop(int, float);
template int AnimationCurveTpl<float>::AddKeySmoothed(float, float);
template int AnimationCurveTpl<float>::MoveKey(int, const KeyframeTpl<float>&);
template void AnimationCurveTpl<float>::AddLoopKey(float);
template void AnimationCurveTpl<Vector3f>::AddLoopKey(float);
template void AnimationCurveTpl<Quaternionf>::AddLoopKey(float);
template void AnimationCurveTpl<Quaternionf>::EnsureQuaternionContinuity();
template void AnimationCurveTpl<Quaternionf>::CloseQuaternionLoop();
template void AnimationCurveTpl<float>::SetLinearTangents();
template bool AnimationCurveTpl<float>::CopyTimeRange(AnimationCurveTpl<float>&, float, float) const;
template bool AnimationCurveTpl<Vector3f>::CopyTimeRange(AnimationCurveTpl<Vector3f>&, float, float) const;
template bool AnimationCurveTpl<Quaternionf>::CopyTimeRange(AnimationCurveTpl<Quaternionf>&, float, float) const;
template KeyframeTpl<float> HermiteInterpolateKey(const KeyframeTpl<float>&, const KeyframeTpl<float>&, float);
template KeyframeTpl<Vector3f> HermiteInterpolateKey(const KeyframeTpl<Vector3f>&, const KeyframeTpl<Vector3f>&, float);
template KeyframeTpl<Quaternionf> HermiteInterpolateKey(const KeyframeTpl<Quaternionf>&,
                                                        const KeyframeTpl<Quaternionf>&, float);
template void SetCurveComponent(const AnimationCurve&, int, AnimationCurveTpl<Vector3f>&, const Vector3f&);
template void SetCurveComponent(const AnimationCurve&, int, AnimationCurveTpl<Quaternionf>&, const Quaternionf&);

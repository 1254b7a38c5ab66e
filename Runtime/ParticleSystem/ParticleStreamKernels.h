#pragma once

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Loops over one particle stream four floats at a time, for the step's hot
// passes (the compiler does not vectorise them on its own at the build's
// optimisation level). Ranges are [from, to); no alignment is assumed.
namespace particle_stream_kernels
{
// v += d.
inline void Add(float* v, size_t from, size_t to, float d)
{
    size_t i = from;
#if defined(__SSE2__)
    const __m128 d4 = _mm_set1_ps(d);
    for (; i + 4 <= to; i += 4)
        _mm_storeu_ps(v + i, _mm_add_ps(_mm_loadu_ps(v + i), d4));
#endif
    for (; i < to; ++i)
        v[i] += d;
}

// position += (velocity + animated) * dt.
inline void Integrate(float* position, const float* velocity, const float* animated, size_t from, size_t to, float dt)
{
    size_t i = from;
#if defined(__SSE2__)
    const __m128 dt4 = _mm_set1_ps(dt);
    for (; i + 4 <= to; i += 4)
    {
        const __m128 v = _mm_add_ps(_mm_loadu_ps(velocity + i), _mm_loadu_ps(animated + i));
        _mm_storeu_ps(position + i, _mm_add_ps(_mm_loadu_ps(position + i), _mm_mul_ps(v, dt4)));
    }
#endif
    for (; i < to; ++i)
        position[i] += (velocity[i] + animated[i]) * dt;
}

// age = min(age + scale * inverseLifetime, cap); answers whether any value
// ends above limit.
inline bool Age(float* age, const float* inverseLifetime, size_t from, size_t to, float scale, float cap, float limit)
{
    size_t i = from;
    bool above = false;
#if defined(__SSE2__)
    const __m128 s4 = _mm_set1_ps(scale), c4 = _mm_set1_ps(cap), l4 = _mm_set1_ps(limit);
    __m128 any = _mm_setzero_ps();
    for (; i + 4 <= to; i += 4)
    {
        const __m128 a =
            _mm_min_ps(_mm_add_ps(_mm_loadu_ps(age + i), _mm_mul_ps(_mm_loadu_ps(inverseLifetime + i), s4)), c4);
        _mm_storeu_ps(age + i, a);
        any = _mm_or_ps(any, _mm_cmpgt_ps(a, l4));
    }
    above = _mm_movemask_ps(any) != 0;
#endif
    for (; i < to; ++i)
    {
        age[i] = std::min(age[i] + scale * inverseLifetime[i], cap);
        above |= age[i] > limit;
    }
    return above;
}

// The first index from `from` whose value is above limit, or to.
inline size_t FindAbove(const float* values, size_t from, size_t to, float limit)
{
    size_t i = from;
#if defined(__SSE2__)
    const __m128 l4 = _mm_set1_ps(limit);
    for (; i + 4 <= to; i += 4)
        if (_mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(values + i), l4)) != 0)
            break;
#endif
    for (; i < to; ++i)
        if (values[i] > limit)
            return i;
    return to;
}

// The smallest and largest of values[0, n) into lo and hi (kept when n is 0).
inline void MinMax(const float* values, size_t n, float& lo, float& hi)
{
    size_t i = 0;
#if defined(__SSE2__)
    if (n >= 8)
    {
        __m128 lo0 = _mm_set1_ps(lo), lo1 = lo0, hi0 = _mm_set1_ps(hi), hi1 = hi0;
        for (; i + 8 <= n; i += 8)
        {
            const __m128 a = _mm_loadu_ps(values + i), b = _mm_loadu_ps(values + i + 4);
            lo0 = _mm_min_ps(lo0, a);
            lo1 = _mm_min_ps(lo1, b);
            hi0 = _mm_max_ps(hi0, a);
            hi1 = _mm_max_ps(hi1, b);
        }
        float l[4], h[4];
        _mm_storeu_ps(l, _mm_min_ps(lo0, lo1));
        _mm_storeu_ps(h, _mm_max_ps(hi0, hi1));
        for (int k = 0; k < 4; ++k)
        {
            lo = std::min(lo, l[k]);
            hi = std::max(hi, h[k]);
        }
    }
#endif
    for (; i < n; ++i)
    {
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
    }
}
} // namespace particle_stream_kernels

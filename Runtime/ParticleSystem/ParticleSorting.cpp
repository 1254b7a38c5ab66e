/*
 * Orders a system's particles for drawing by giving each a float key and sorting index and key
 * pairs on it. The key is a depth along the view's third axis or a value made from the age
 * percentage, and one comparison of raw bits serves both.
 */
#include "Runtime/ParticleSystem/ParticleSorting.h"

#include <algorithm>
#include <bit>
#include <cmath>

bool SortParticles(int sortMode, const Matrix4x4f& systemToView, const ParticleBuffer& particles,
                   ParticleSortRecord* records)
{
    const size_t count = particles.GetCount();
    if (sortMode == kParticleSortNone || count == 0)
        return false;
    // Depths from here up are clamped to it, so each distance key has its sign bit set and a
    // larger pattern means farther: -5 sorts before -2.
    constexpr float kNearest = -1.1920929e-7f;
    if (sortMode == kParticleSortDistance)
    {
        Vector3f n(systemToView.Get(2, 0), systemToView.Get(2, 1), systemToView.Get(2, 2));
        const float length = std::sqrt(Dot(n, n));
        if (length > 0.0f)
            n = n / length;
        Matrix4x4f viewToSystem;
        if (!systemToView.InvertAffine(viewToSystem))
            viewToSystem = Matrix4x4f::identity;
        const float d = -Dot(n, viewToSystem.GetPosition());
        for (size_t i = 0; i < count; ++i)
        {
            const float depth =
                n.x * particles.position[0][i] + n.y * particles.position[1][i] + n.z * particles.position[2][i] + d;
            // A NaN depth sorts as the nearest.
            records[i] = {UInt32(i), depth < kNearest ? depth : kNearest};
        }
    }
    else
        for (size_t i = 0; i < count; ++i)
        {
            const float age = particles.agePercent[i];
            float key = age;
            // Age 90 gives key 10 and age 30 gives key 70, so the older one comes later.
            if (sortMode == kParticleSortOldestInFront)
                key = 100.0f - age > 0.0f ? 100.0f - age : 0.0f;
            records[i] = {UInt32(i), key};
        }
    // Greater bit patterns first: descending for positive keys, farthest
    // first for the negative depths.
    std::sort(records, records + count,
              [](const ParticleSortRecord& a, const ParticleSortRecord& b)
              { return std::bit_cast<UInt32>(a.key) > std::bit_cast<UInt32>(b.key); });
    // With 5 particles, records 5 to 7 repeat record 4.
    const size_t padded = (count + 3) & ~size_t(3);
    for (size_t i = count; i < padded; ++i)
        records[i] = records[count - 1];
    return true;
}
